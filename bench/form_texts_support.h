// What the benchmarks of a form of ten field texts share with their SQLite and cairo peer: the
// people table beside its SQLite copy, made once, and the peer's drawing of a row's column texts
// over their boxes as the form draws its fields.
#pragma once

#include <cairo.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/customer_table_support.h"
#include "bench/engine_bench_support.h"
#include "bench/engine_start.h"
#include "wintypes.h"

namespace bench {

// The form: ten texts a line apart, each over a box of the text's width, the fields taken in turn.
inline constexpr int kFormTexts = 10;
inline constexpr WORD kFormFields = 4;
inline constexpr int kFormLine = 36, kFormBoxWidth = 400, kFormBoxHeight = 24;

// The files a run of records works on in its settings folder: the table (stem.DBF), its SQLite copy
// (stem.sqlite) and the document's path (stem.vlq).
struct PeopleFiles {
  std::string stem;
  std::string path;
  std::string sqlitePath;
  std::string documentPath;
};
// The files made when missing and the engine started: false, the reason printed, when either failed.
inline bool PreparePeopleBench(const char* folder, DWORD records, PeopleFiles* files) {
  files->stem = BenchSettingsFolder(folder) + "/N" + std::to_string(records);
  files->path = files->stem + ".DBF";
  files->sqlitePath = files->stem + ".sqlite";
  files->documentPath = files->stem + ".vlq";
  if (!EnsurePeopleTables(files->path, files->sqlitePath, records)) return false;
  if (StartEngineAndTypes()) return true;
  std::fprintf(stderr, "the engine could not be started\n");
  return false;
}

// The statement's row drawn as the form's texts: each box filled white, its column's text over it.
inline void DrawRowTexts(cairo_t* cr, sqlite3_stmt* s) {
  for (int t = 0; t < kFormTexts; ++t) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, t * kFormLine, kFormBoxWidth, kFormBoxHeight);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, t % kFormFields));
    cairo_move_to(cr, 10, 18 + t * kFormLine);
    cairo_show_text(cr, text ? text : "");
  }
}

}  // namespace bench
