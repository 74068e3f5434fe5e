// The option words a view record keeps (five 16-bit words, stored as bytes in file order).
#pragma once

#include <cstddef>

#include "datamgr/documents/viewrecord.h"

inline constexpr int kViewOptionWords = 5;

// Nonzero when any of the view's option words is set; 0 for no view.
inline BOOL AnyViewOptionSet(const ViewRecord* view) {
  if (view == nullptr) return FALSE;
  for (int i = 0; i < kViewOptionWords; ++i)
    if ((view->options[std::size_t{2} * i] | (view->options[std::size_t{2} * i + 1] << 8)) != 0) return TRUE;
  return FALSE;
}
