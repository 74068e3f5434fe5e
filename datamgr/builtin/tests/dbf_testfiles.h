// Shared pieces of the engine's table tests: a temporary folder with the engine initialised, tables
// written through the header writer, whole-file reads, and the Debian readers run as programs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/builtin/builtin.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tests/tablefiles.h"
#include "kernel/file.h"

namespace dbftest {

using tablefiles::Field;

inline std::vector<BYTE> Entries(const std::vector<Field>& fields) {
  return tablefiles::FieldEntries(fields);
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A table with the fields and the records (each the whole file record, deletion flag first).
inline void MakeTable(const std::string& path, const std::vector<Field>& fields, WORD tableType,
                      const std::vector<std::string>& records = {}) {
  HFILE file = _lcreat(path.c_str(), 0);
  ASSERT_NE(file, HFILE_ERROR);
  std::vector<BYTE> entries = Entries(fields);
  WORD length = 0;
  ASSERT_EQ(WriteDbfHeader(file, entries.data(), static_cast<WORD>(fields.size()), tableType, TRUE, &length),
            0);
  _llseek(file, -1, FILE_END);
  for (const std::string& r : records) {
    ASSERT_EQ(r.size(), length);
    _lwrite(file, r.data(), static_cast<UINT>(r.size()));
  }
  tablefiles::FinishTable(file, static_cast<DWORD>(records.size()));
}

// n file records of a number field of 6 and a text field of nameWidth: record i holds (i * 37) % 101,
// so that keys repeat and equal keys are ordered by position, and the prefix followed by
// i % nameModulo; every deletedEvery-th record is deleted (0: none).
inline std::vector<std::string> KeyedRows(int n, int deletedEvery, const char* prefix, int nameWidth,
                                          int nameModulo) {
  std::vector<std::string> rows;
  for (int i = 1; i <= n; ++i) {
    char row[64];
    std::snprintf(row, sizeof row, "%c%6d%-*s", deletedEvery && i % deletedEvery == 0 ? '*' : ' ',
                  (i * 37) % 101, nameWidth, (prefix + std::to_string(i % nameModulo)).c_str());
    rows.push_back(row);
  }
  return rows;
}

// Runs a shell command and answers its standard output.
inline std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  pclose(pipe);
  return out;
}

inline bool HavePythonModule(const char* module) {
  return std::system((std::string("/usr/bin/python3 -c 'import ") + module + "' >/dev/null 2>&1").c_str()) ==
         0;
}

inline std::string FixturePath(const char* name) {
  const char* data = std::getenv("VELQ_TEST_DATA");
  return std::string(data != nullptr ? data : "datamgr/builtin/tests/data") + "/dbf/" + name;
}

// A temporary folder as the settings folder and the tables' home, with the engine initialised.
class EngineDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velq-engine-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("VELQUIST_HOME", dir_.c_str(), 1);
    ASSERT_EQ(BuiltinInitDB(nullptr), 0);
    *GetEngineSharing() = EngineSharing{0, 0, 0};
    SetTablePasswordPrompt(nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(BuiltinExitDB(nullptr), 0);
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  SHORT Open(const std::string& path, OpenTableRecord** table, DWORD flags = 0, WORD type = kTableDbase3,
             TableOpenOptions* out = nullptr) {
    TableOpenOptions options{};
    options.flags = flags;
    options.type = type;
    SHORT status = OpenTable(0, path.c_str(), table, &options, nullptr);
    if (out != nullptr) *out = options;
    return status;
  }

  std::string dir_;
};

}  // namespace dbftest
