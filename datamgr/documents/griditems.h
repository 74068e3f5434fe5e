// A data item of the worksheet grid: its data and the word kept beside it, nonzero when the item
// holds data (the grid's cell comparison lets an item with word 0 or no data match unseen).
#pragma once

#include "wintypes.h"

struct GridDataItem {
  LPVOID data;
  WORD word;
};

WORD GetGridItemWord(const GridDataItem* item);
