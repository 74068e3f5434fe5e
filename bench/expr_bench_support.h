// What the formula-library benchmarks share: starting the library as a host would, a stopwatch, and
// SQLite's status check.
#pragma once

#include <sqlite3.h>

#include <cstdio>

#include "bench/stopwatch.h"
#include "expr/velqexpr.h"
#include "kernel.h"

namespace bench {

inline bool StartLibrary() {
  static BYTE bits[256];
  static ResourceItem item{10, nullptr, 26996, nullptr, bits, sizeof bits};
  HINSTANCE host = RegisterResourceTable("", &item, 1);
  ExprSettings* settings = nullptr;
  if (EXPRINIT(host, &settings, nullptr, 1) != 0 || !settings) return false;
  settings->decimalSep = '.';
  settings->listSep = ',';
  settings->thousandSep = ',';
  return true;
}

inline bool Check(int rc, sqlite3* db, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
  return false;
}

}  // namespace bench
