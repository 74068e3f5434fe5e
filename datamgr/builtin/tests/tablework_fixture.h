// Shared pieces of the table-maintenance tests (create, restructure, copy, compact): tables made by
// python3-dbf, read back by python3-dbfread, and the engine's own open and close.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"

namespace tablework {

inline bool HaveDbfModules() {
  return dbftest::HavePythonModule("dbf") && dbftest::HavePythonModule("dbfread");
}

// Runs a Python program (given on standard input) with the Debian interpreter; its output.
inline std::string Python(const std::string& program) {
  std::string file = std::filesystem::temp_directory_path() / ("velq-py-" + std::to_string(getpid()) + ".py");
  dbftest::WriteAll(file, program);
  std::string out = dbftest::RunCommand("/usr/bin/python3 " + file + " 2>&1");
  std::filesystem::remove(file);
  return out;
}

// Every record of a table as python3-dbfread sees it, one line each: the values joined by "|",
// deleted records (read with their flag) prefixed by "*". The reader takes the length word of a
// dBASE IV memo block for the text's length alone and so reads 8 zero bytes too many: they go.
inline std::string ReadWithDbfread(const std::string& path) {
  return Python(
      "import dbfread\n"
      "t = dbfread.DBF('" +
      path +
      "', load=True, ignore_missing_memofile=False)\n"
      "v = lambda r: '|'.join(str(x).rstrip('\\x00') for x in r.values())\n"
      "for r in t.deleted: print('*' + v(r))\n"
      "for r in t.records: print(v(r))\n");
}

inline std::string FieldsWithDbfread(const std::string& path) {
  return Python(
      "import dbfread\n"
      "t = dbfread.DBF('" +
      path +
      "')\n"
      "print(' '.join('%s:%s%d.%d' % (f.name, f.type, f.length, f.decimal_count) for f in t.fields))\n");
}

class Fixture : public dbftest::EngineDir {
 protected:
  void SetUp() override {
    EngineDir::SetUp();
    setenv("TMPDIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    EngineDir::TearDown();
  }
  OpenTableRecord* Open(const std::string& path, WORD type = kTableDbase3) {
    TableOpenOptions options{};
    options.type = type;
    OpenTableRecord* t = nullptr;
    SHORT status = OpenTable(0, path.c_str(), &t, &options, nullptr);
    EXPECT_EQ(status, 0) << path;
    return t;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string FileList() const {
    std::string out;
    for (const std::string& n : Files()) out += n + " ";
    return out;
  }
};

}  // namespace tablework
