// The formula library's exports.
#pragma once

#include "wintypes.h"

#define EXPRAPI extern "C" __attribute__((visibility("default")))

// The library's version as major * 256 + minor.
EXPRAPI WORD EXPRVERSION();
