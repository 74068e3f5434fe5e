// The indexes a run of the engine built, read in index order by a later run: every kind of index
// (a single field of each key type, several fields, an expression, descending parts) loads from the
// companion file with the key length it was written with, and delivers its records as the run that
// built it did.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/builtin/tests/fuzzfound_keys.h"
#include "datamgr/builtin/tests/indexorder_reads.h"
#include "expr/tests/testhost.h"
#include "expr/velqexpr.h"

using namespace dbftest;

namespace {

const std::vector<Field> kFields = {{kValueText, 10, 0, "NAME"},
                                    {kValueNumber, 6, 0, "AMOUNT"},
                                    {kValueDate, 8, 0, "DAY"},
                                    {kValueBoolean, 1, 0, "OK"}};
constexpr int kRecords = 700;  // more than a leaf's keys, so that the trees have branches

std::vector<std::string> Rows() {
  std::vector<std::string> rows;
  for (int i = 1; i <= kRecords; ++i) {
    char row[64];
    std::snprintf(row, sizeof row, " %-10s%6d%04d%02d%02d%c", ("N" + std::to_string((i * 37) % 53)).c_str(),
                  (i * 13) % 101 - 50, 1990 + i % 30, 1 + i % 12, 1 + i % 28, i % 3 == 0 ? 'T' : 'F');
    rows.push_back(row);
  }
  return rows;
}

SHORT LookupFields(LPCSTR, LPCSTR field, DWORD* fieldId, WORD* valueType, WORD* length, WORD* caseSensitive,
                   ExprContext) {
  for (size_t i = 0; i < kFields.size(); ++i) {
    if (std::strcmp(field, kFields[i].name) != 0) continue;
    *fieldId = static_cast<DWORD>(i);
    *valueType = kFields[i].type;
    *length = kFields[i].type == kValueText ? kFields[i].width : 8;
    *caseSensitive = 0;
    return 0;
  }
  return -1;
}

ExprList* KeyList(const std::vector<fuzzfound::KeyPart>& parts) {
  return fuzzfound::ParseKeyParts(parts, &LookupFields);
}

std::vector<DWORD> ReadInOrder(OpenTableRecord* t, WORD number, SHORT* status) {
  std::vector<DWORD> got = indexorder::ReadInOrder(t, number, kRecords, status);
  return *status == 0 ? got : std::vector<DWORD>{};
}

std::string Joined(const std::vector<DWORD>& positions) {
  std::string out;
  for (DWORD p : positions) out += std::to_string(p) + " ";
  return out;
}

// The later run: this test program started again with VELQ_LATER_TABLE set opens the table with an
// engine of its own (nothing of the building run is inherited) and writes, for every index the
// companion file lists, a line "slot: status: positions" to VELQ_LATER_OUT.
int RunLaterRun() {
  const char* path = std::getenv("VELQ_LATER_TABLE");
  if (path == nullptr) return 0;
  if (testhost::Start() == nullptr || BuiltinInitDB(nullptr) != 0) _exit(2);
  *GetEngineSharing() = EngineSharing{0, 0, 0};
  OpenTableRecord* t = nullptr;
  TableOpenOptions options{};
  if (OpenTable(0, path, &t, &options, nullptr) != 0) _exit(3);
  std::ofstream out(std::getenv("VELQ_LATER_OUT"));
  for (WORD i = 0; i < t->indexCount; ++i) {
    if (t->indexEntries[i].state == kIndexFree) continue;
    const SHORT slot = t->indexEntries[i].slot;
    SHORT status = 0;
    std::vector<DWORD> order = ReadInOrder(t, static_cast<WORD>(i + 1), &status);
    out << slot << ": " << status << ": " << Joined(order) << "\n";
  }
  out.close();
  CloseTable(t);
  BuiltinExitDB(nullptr);
  _exit(0);
}

const int kLaterRun = RunLaterRun();

struct Kind {
  const char* name;
  SHORT field;                            // a single-field index, or -1 for the parts
  std::vector<fuzzfound::KeyPart> parts;  // an expression index
  WORD mode;                              // 1 rebuilt when found stale, 3 built on demand
};

class LaterRunTest : public EngineDir {
 protected:
  void SetUp() override {
    EngineDir::SetUp();
    ASSERT_NE(testhost::Start(), nullptr);
  }
  void TearDown() override {
    SetCurrentIndex(nullptr);
    if (table_ != nullptr) CloseTable(table_);
    EngineDir::TearDown();
  }

  // The lines the later run wrote, by slot.
  std::vector<std::string> LaterRun() {
    const std::string out = Path("later.txt");
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("VELQ_LATER_TABLE", Path("T.DBF").c_str(), 1);
      setenv("VELQ_LATER_OUT", out.c_str(), 1);
      char self[] = "later";
      char* argv[] = {self, nullptr};
      execv("/proc/self/exe", argv);
      _exit(5);
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<std::string> lines;
    std::istringstream in(ReadAll(out));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  OpenTableRecord* table_ = nullptr;
};

TEST_F(LaterRunTest, EveryKindOfIndexReadsInALaterRunAsInTheRunThatBuiltIt) {
  const std::vector<Kind> kinds = {
      {"text field", 0, {}, 3},
      {"number field", 1, {}, 1},
      {"date field", 2, {}, 3},
      {"boolean field", 3, {}, 3},
      {"several fields", -1, {{"NAME", EXPR_TEXT, 10, 1}, {"AMOUNT", EXPR_NUMBER, 8, 1}}, 3},
      {"expression", -1, {{"0-AMOUNT", EXPR_NUMBER, 8, 1}}, 1},
      {"descending parts", -1, {{"NAME", EXPR_TEXT, 10, 0}, {"DAY", EXPR_DATE, 8, 0}}, 3},
      {"descending and ascending", -1, {{"OK", EXPR_BOOLEAN, 2, 0}, {"AMOUNT", EXPR_NUMBER, 8, 1}}, 1},
  };
  MakeTable(Path("T.DBF"), kFields, kTableDbase3, Rows());
  ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
  std::vector<std::string> expected;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    ExprList* keys = kind.field < 0 ? KeyList(kind.parts) : nullptr;
    ASSERT_TRUE(kind.field >= 0 || keys != nullptr);
    SelectTable(table_);
    WORD position = 0;
    ASSERT_EQ(BuildIndex(kind.field, keys, kind.mode, &position, nullptr), 0);
    EXPRDELS(keys);
    SHORT status = 0;
    std::vector<DWORD> order = ReadInOrder(table_, static_cast<WORD>(position + 1), &status);
    ASSERT_EQ(status, 0);
    std::vector<DWORD> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), static_cast<size_t>(kRecords));
    for (int i = 0; i < kRecords; ++i) ASSERT_EQ(sorted[i], static_cast<DWORD>(i + 1));
    expected.push_back(std::to_string(table_->indexEntries[position].slot) + ": 0: " + Joined(order));
  }
  SetCurrentIndex(nullptr);
  CloseTable(table_);
  table_ = nullptr;
  std::vector<std::string> later = LaterRun();
  ASSERT_EQ(later.size(), kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(later[i], expected[i]) << kinds[i].name;
}

}  // namespace
