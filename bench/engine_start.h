// The expression library and the engine's table of database types started as the program starts
// them, for the benchmarks that open tables through the engine.
#pragma once

#include "bench/expr_bench_support.h"
#include "datamgr/engine/dbtypes.h"
#include "kernel.h"

namespace bench {

inline bool StartEngineAndTypes() {
  DatabaseType* types = nullptr;
  WORD count = 0;
  return StartLibrary() && BuildDatabaseTypeTable(GetModuleHandle(nullptr), &types, &count) == 0;
}

}  // namespace bench
