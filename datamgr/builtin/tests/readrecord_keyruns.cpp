// Reading a table through a field's index whose keys repeat (blanks among them) in runs longer
// than a leaf holds: forwards and backwards, in batches, every record comes once and a backward read
// is the forward read reversed. A backward read used to start on the first leaf of the last run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/indexcursor.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "expr/tests/testhost.h"

using namespace dbftest;

namespace {

constexpr int kRecords = 3000;
const std::vector<Field> kFields = {
    {kValueNumber, 6, 0, "AMOUNT"}, {kValueBoolean, 1, 0, "PAID"}, {kValueText, 8, 0, "NAME"}};

// Every third AMOUNT is blank, PAID cycles through T, F and blank, NAME is blank every fifth record.
std::vector<std::string> Rows() {
  std::vector<std::string> rows;
  for (int i = 1; i <= kRecords; ++i) {
    char amount[8];
    if (i % 3 == 0)
      std::snprintf(amount, sizeof amount, "%6s", "");
    else
      std::snprintf(amount, sizeof amount, "%6d", (i * 37) % 101);
    const char paid = "TF "[i % 3 == 1 ? 0 : i % 7 == 0 ? 2 : 1];
    char name[12];
    std::snprintf(name, sizeof name, "%-8s", i % 5 == 0 ? "" : ("N" + std::to_string(i % 13)).c_str());
    rows.push_back(std::string(" ") + amount + paid + name);
  }
  return rows;
}

class KeyRunsTest : public EngineDir, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    EngineDir::SetUp();
    ASSERT_NE(testhost::Start(), nullptr);
    std::string name = "KEYRUN" + std::to_string(GetParam()) + ".DBF";
    MakeTable(Path(name.c_str()), kFields, kTableDbase3, Rows());
    ASSERT_EQ(Open(Path(name.c_str()), &table_), 0);
    buffer_.resize(static_cast<size_t>(kMaxIndexBatch + 10) * table_->memoryRecordLength);
  }
  void TearDown() override {
    SetCurrentIndex(nullptr);
    if (table_ != nullptr) CloseTable(table_);
    EngineDir::TearDown();
  }

  // The whole read, one call per batch, each handing back the last record delivered.
  std::vector<DWORD> Read(WORD number, BOOL forward) {
    std::vector<DWORD> got;
    FieldEntry field{};
    LoadFieldEntry(table_->fieldEntries + static_cast<std::size_t>(GetParam()) * kFieldEntrySize, &field);
    const WORD slot = field.memoryOffset;
    const WORD length = table_->memoryRecordLength;
    WORD count = kMaxIndexBatch;
    SHORT status = forward ? BuiltinReadFirst(table_, number, &count, buffer_.data())
                           : BuiltinReadLast(table_, number, &count, buffer_.data());
    for (int calls = 0; calls < kRecords; ++calls) {
      EXPECT_EQ(status, 0);
      if (status != 0 || count == 0) break;
      for (WORD i = 0; i < count; ++i)
        got.push_back(ReadLE32(buffer_.data() + static_cast<std::ptrdiff_t>(i) * length));
      const BYTE* last = buffer_.data() + static_cast<std::ptrdiff_t>(count - 1) * length;
      // A caller hands back the indexed field's slot of the last record, as the record set does.
      std::vector<BYTE> key(last + slot, last + length);
      key.resize(kMaxKeyLength, 0);
      DWORD position = got.back();
      count = kMaxIndexBatch;
      status = forward ? BuiltinReadNext(table_, number, key.data(), &position, &count, buffer_.data())
                       : BuiltinReadPrev(table_, number, key.data(), &position, &count, buffer_.data());
    }
    return got;
  }

  OpenTableRecord* table_ = nullptr;
  std::vector<BYTE> buffer_;
};

TEST_P(KeyRunsTest, BackwardReadIsTheForwardReadReversed) {
  SelectTable(table_);
  WORD position = 0;
  ASSERT_EQ(BuildIndex(static_cast<SHORT>(GetParam()), nullptr, 1, &position, nullptr), 0);
  const WORD number = static_cast<WORD>(position + 1);
  std::vector<DWORD> forward = Read(number, TRUE);
  std::vector<DWORD> backward = Read(number, FALSE);
  EXPECT_EQ(forward.size(), static_cast<size_t>(kRecords));
  std::vector<DWORD> sorted = forward;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  std::reverse(backward.begin(), backward.end());
  ASSERT_EQ(backward.size(), forward.size());
  EXPECT_EQ(backward, forward);
}

INSTANTIATE_TEST_SUITE_P(Fields, KeyRunsTest, ::testing::Values(0, 1, 2));

}  // namespace
