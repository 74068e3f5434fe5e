// Reads of several records by position in one call ("ReadRecords"): each record as a read of it alone
// gives it, in the order asked (repeats, near and far neighbours, through the record buffers too),
// deleted records, positions 0 and past the count left out, records a shortened file lacks are past
// its count, "ReadRecord" still asks for exactly one record, and a field list decodes only its fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/recordbuffer.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/enginestatus.h"

using namespace dbftest;

namespace {

const std::vector<Field> kFields = {
    {kValueNumber, 6, 0, "KEY"}, {kValueText, 12, 0, "NAME"}, {kValueNumber, 7, 2, "AMOUNT"}};
constexpr int kRecords = 3000;

// Record i: its number, a name and an amount; every seventh is deleted.
std::vector<std::string> Rows(int n) {
  std::vector<std::string> rows;
  for (int i = 1; i <= n; ++i) {
    char row[64];
    std::snprintf(row, sizeof row, "%c%6d%-12s%10.2f", i % 7 == 0 ? '*' : ' ', i,
                  ("name" + std::to_string(i)).c_str(), i * 1.25);
    rows.push_back(row);
  }
  return rows;
}

class ReadPositionsTest : public EngineDir {
 protected:
  void SetUp() override {
    EngineDir::SetUp();
    path_ = Path("POSITION.DBF");
    MakeTable(path_, kFields, kTableDbase3, Rows(kRecords));
    ASSERT_EQ(Open(path_, &table_), 0);
  }
  void TearDown() override {
    if (table_ != nullptr) CloseTable(table_);
    EngineDir::TearDown();
  }
  // The memory records a read of each position alone gives, the deleted ones and others left out.
  std::vector<BYTE> OneByOne(const std::vector<DWORD>& positions) {
    const size_t length = table_->memoryRecordLength;
    std::vector<BYTE> out;
    std::vector<BYTE> one(length);
    for (DWORD p : positions) {
      // From zeros as the records read together, so that the bytes behind a text compare too.
      std::fill(one.begin(), one.end(), BYTE{0});
      WORD count = 1;
      if (BuiltinReadRecord(table_, &count, &p, one.data(), 0) == 0 && count == 1)
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
  }
  std::vector<BYTE> Together(std::vector<DWORD> positions, WORD* count, SHORT* status) {
    std::vector<BYTE> out((positions.size() + 1) * table_->memoryRecordLength, 0);
    *count = static_cast<WORD>(positions.size());
    *status = BuiltinReadRecords(table_, count, positions.data(), out.data());
    out.resize(std::size_t{*count} * table_->memoryRecordLength);
    return out;
  }
  std::string path_;
  OpenTableRecord* table_ = nullptr;
};

TEST_F(ReadPositionsTest, RecordsComeAsSingleReadsGiveThemInTheOrderAsked) {
  const std::vector<std::vector<DWORD>> cases = {
      {5, 6, 8, 12, 13, 30, 2999, 3000},          // near neighbours, a deleted one, the last
      {3000, 1, 1500, 2, 1499},                   // far apart, out of order
      {9, 9, 10, 9},                              // repeats
      {0, 4, 3001, 14, 0xFFFFFFFF, 7, 21, 22},    // nothing there, deleted
      {1, 600, 1200, 1800, 2400, 2999, 40, 41}};  // spans beyond one read
  for (bool buffered : {false, true}) {
    SelectTable(table_);
    if (buffered) {
      ASSERT_EQ(StartRecordBuffers(3, 4096), 0);
    }
    for (const std::vector<DWORD>& positions : cases) {
      SCOPED_TRACE(std::to_string(buffered) + " " + std::to_string(positions[0]));
      WORD count = 0;
      SHORT status = -1;
      const std::vector<BYTE> together = Together(positions, &count, &status);
      EXPECT_EQ(status, 0);
      const std::vector<BYTE> expected = OneByOne(positions);
      EXPECT_EQ(std::size_t{count} * table_->memoryRecordLength, expected.size());
      EXPECT_EQ(together, expected);
    }
    if (buffered) {
      ASSERT_EQ(FlushRecordBuffers(table_), 0);
    }
  }
}

TEST_F(ReadPositionsTest, AShortenedFileLacksItsLastRecordsAndReadRecordStaysForOne) {
  // The file loses its last 100 records and a half (the header still counts them).
  const std::uintmax_t length = table_->fileRecordLength;
  CloseTable(table_);
  table_ = nullptr;
  const std::uintmax_t size = std::filesystem::file_size(path_);
  std::filesystem::resize_file(path_, size - 1 - 100 * length - length / 2);
  ASSERT_EQ(Open(path_, &table_), 0);
  WORD count = 0;
  SHORT status = -1;
  const std::vector<DWORD> positions = {2890, 2898, 2899, 2900, 2950, 3000, 1};
  const std::vector<BYTE> together = Together(positions, &count, &status);
  EXPECT_EQ(status, 0);
  // What the file holds whole comes, in order: 2890, 2899 (2898 is deleted), then record 1.
  ASSERT_EQ(count, 3);
  EXPECT_EQ(ReadLE32(together.data()), 2890u);
  EXPECT_EQ(ReadLE32(together.data() + table_->memoryRecordLength), 2899u);
  EXPECT_EQ(ReadLE32(together.data() + std::size_t{2} * table_->memoryRecordLength), 1u);
  EXPECT_EQ(together, OneByOne(positions));
  std::vector<BYTE> buffer(std::size_t{4} * table_->memoryRecordLength);
  DWORD two[] = {5, 6};
  count = 2;
  EXPECT_EQ(BuiltinReadRecord(table_, &count, two, buffer.data(), 1), kEngineCannotServe);
  count = 0;
  EXPECT_EQ(BuiltinReadRecord(table_, &count, two, buffer.data(), 0), kEngineCannotServe);
}

TEST_F(ReadPositionsTest, AFieldListDecodesOnlyItsFieldsAndLeavesTheOtherSlotsAlone) {
  const std::vector<DWORD> positions = {3, 7, 8, 2000, 4};
  const size_t length = table_->memoryRecordLength;
  const std::vector<BYTE> whole = OneByOne(positions);
  const WORD listed[] = {2};
  const WORD none[] = {0};
  const WORD unknown[] = {3};
  struct Case {
    ReadFieldList list;
    SHORT status;
  };
  const Case cases[] = {{{1, listed}, 0}, {{0, none}, 0}, {{1, unknown}, kFieldIndexInvalid}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list.count);
    std::vector<BYTE> out(positions.size() * length, 0xEE);
    WORD count = static_cast<WORD>(positions.size());
    ASSERT_EQ(BuiltinReadRecords(table_, &count, positions.data(), out.data(), &c.list), c.status);
    if (c.status != 0) continue;
    ASSERT_EQ(count, 4);  // 7 is deleted
    FieldEntry amount{};
    LoadFieldEntry(table_->fieldEntries + std::size_t{2} * kFieldEntrySize, &amount);
    for (WORD i = 0; i < count; ++i) {
      const BYTE* got = out.data() + i * length;
      const BYTE* expected = whole.data() + i * length;
      EXPECT_EQ(ReadLE32(got), ReadLE32(expected));
      for (size_t b = 4; b < length; ++b) {
        const bool inAmount = c.list.count == 1 && b >= amount.memoryOffset && b < amount.memoryOffset + 9u;
        EXPECT_EQ(got[b], inAmount ? expected[b] : BYTE{0xEE}) << "record " << i << " byte " << b;
      }
    }
  }
}

}  // namespace
