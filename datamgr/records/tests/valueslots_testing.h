// Value slots of the record tests (flag byte, bit 7 blank, then the value), made for a field.
#pragma once

#include <cstring>
#include <vector>

#include "datamgr/documents/documentdata.h"

namespace slottest {

// A text value of the field, cut to its length; null: blank.
inline std::vector<BYTE> TextSlot(const FieldDescriptor& field, const char* text) {
  std::vector<BYTE> slot(field.valueSize + 1u, 0);
  if (!text)
    slot[0] = 0x80;
  else
    std::strncpy(reinterpret_cast<char*>(slot.data() + 1), text, field.length);
  return slot;
}

inline std::vector<BYTE> NumberSlot(double value, bool blank = false) {
  std::vector<BYTE> slot(9, 0);
  slot[0] = blank ? 0x80 : 0;
  std::memcpy(slot.data() + 1, &value, sizeof value);
  return slot;
}

}  // namespace slottest
