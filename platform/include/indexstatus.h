// The status codes the index modules share with the database engine that drives them (16-bit; 0 is
// success). The engine's own codes are in datamgr/enginestatus.h, which includes this header.
#pragma once

#include "wintypes.h"

inline constexpr SHORT kEngineNotFound = -1001;     // the file cannot be opened
inline constexpr SHORT kEngineDamaged = -1002;      // damaged, or an expression the module cannot evaluate
inline constexpr SHORT kEngineWriteFailed = -1029;  // a companion or index file could not be written
// An operation, a search mode or a kind of index the module or driver does not offer.
inline constexpr SHORT kEngineCannotServe = -2008;
