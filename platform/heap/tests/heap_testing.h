// Helpers shared by the tests of memory and of what is built on it.
#pragma once

#include <cstddef>

#include "heap.h"

namespace heap_testing {

inline bool AllZero(const void* p, std::size_t n) {
  const auto* b = static_cast<const BYTE*>(p);
  for (std::size_t i = 0; i < n; ++i)
    if (b[i] != 0) return false;
  return true;
}

}  // namespace heap_testing
