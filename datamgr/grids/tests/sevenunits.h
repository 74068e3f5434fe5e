// The measures the grid definitions' tests lay their columns out with: text 7 units wide a
// character, pixels of 15 units.
#pragma once

#include <cstring>

#include "datamgr/grids/gridparts.h"

class SevenUnits : public PartMeasures {
 public:
  int PixelTwips() override { return 15; }
  DWORD TextWidth(const RTextStyle&, LPCSTR text) override {
    return 7 * static_cast<DWORD>(std::strlen(text));
  }
};
