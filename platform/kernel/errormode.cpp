#include <atomic>

#include "kernel.h"

namespace {
std::atomic<UINT> g_errorMode{0};
}

UINT SetErrorMode(UINT mode) {
  return g_errorMode.exchange(mode);
}
