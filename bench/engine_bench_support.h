// What the engine benchmarks share: tables written through the engine's header writer with their
// records appended in large pieces, the engine started without sharing and tables opened in it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/run_folder.h"
#include "bench/stopwatch.h"
#include "datamgr/builtin/builtin.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tests/tablefiles.h"
#include "kernel/file.h"

namespace bench {

using TableField = tablefiles::Field;
using tablefiles::FieldEntries;
using tablefiles::FinishTable;

// Creates the table with the fields and leaves the file where its first record goes (over the end
// mark the header writer put); *length is the file record's length. HFILE_ERROR when it failed.
inline HFILE CreateTable(const std::string& path, const TableField* fields, size_t count, WORD* length) {
  std::vector<BYTE> entries = FieldEntries(fields, count);
  HFILE file = _lcreat(path.c_str(), 0);
  if (file == HFILE_ERROR) return file;
  if (WriteDbfHeader(file, entries.data(), static_cast<WORD>(count), kTableDbase3, TRUE, length) != 0) {
    _lclose(file);
    return HFILE_ERROR;
  }
  _llseek(file, -1, FILE_END);
  return file;
}

// Adds a file record of n characters to the pieces gathered so far, and writes them once they reach
// flushAt bytes or the record is the last one; false when the record is not `length` long or the
// write failed.
inline bool AppendRecord(HFILE file, std::string* piece, const char* row, int n, WORD length, size_t flushAt,
                         bool last) {
  if (n != length) {
    std::fprintf(stderr, "record length %d, expected %u\n", n, length);
    return false;
  }
  piece->append(row, static_cast<size_t>(n));
  if (piece->size() < flushAt && !last) return true;
  bool ok = _lwrite(file, piece->data(), static_cast<UINT>(piece->size())) == piece->size();
  piece->clear();
  return ok;
}

// The record count of a benchmark: its first argument or VELQ_BENCH_RECORDS when above 1, else the
// default.
inline DWORD BenchRecordCount(int argc, char** argv, DWORD fallback) {
  const char* size = argc > 1 ? argv[1] : std::getenv("VELQ_BENCH_RECORDS");
  return size != nullptr && std::atol(size) > 1 ? static_cast<DWORD>(std::atol(size)) : fallback;
}

// A folder of the run's own in the temporary folder (its name from the stem), made the settings
// folder (VELQUIST_HOME) and removed when the run ends; the run stops when it cannot be made.
inline std::string BenchSettingsFolder(const char* stem) {
  std::string dir = MakeRunFolder(stem);
  if (dir.empty()) {
    std::perror("the benchmark's folder could not be made");
    std::exit(1);
  }
  setenv("VELQUIST_HOME", dir.c_str(), 1);
  return dir;
}

// The engine over the settings folder VELQUIST_HOME names, tables opened without sharing.
inline bool StartEngine() {
  if (BuiltinInitDB(nullptr) != 0) return false;
  *GetEngineSharing() = EngineSharing{kNoSharing, 0, 0};
  return true;
}

// The table opened as dBASE III and made the current one; nullptr when it did not open.
inline OpenTableRecord* OpenCurrentTable(const std::string& path) {
  TableOpenOptions options{};
  options.type = kTableDbase3;
  OpenTableRecord* t = nullptr;
  if (OpenTable(0, path.c_str(), &t, &options, nullptr) != 0) return nullptr;
  SelectTable(t);
  return t;
}

}  // namespace bench
