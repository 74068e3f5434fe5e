#include "datamgr/documents/griditems.h"

WORD GetGridItemWord(const GridDataItem* item) {
  return item ? item->word : WORD{0};
}
