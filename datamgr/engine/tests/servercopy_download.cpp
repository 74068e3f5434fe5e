// The local copy of a selection, through a test module whose selection keeps an extra byte behind a
// text of 255 characters and has memo values on some rows: the fields behind the text land in place,
// memo values are written only where a row holds a reference, the server's names are kept, and the
// selection is closed whether the copy succeeds or fails (no local table left then).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/servercopy.h"
#include "datamgr/engine/tests/driver_fixture.h"
#include "kernel/codepage.h"
#include "kernel/filefault.h"

namespace {

class Download : public DriverFolder {
 protected:
  void SetUp() override {
    DriverFolder::SetUp();
    temp_ = root_ / "temp";
    std::filesystem::create_directories(temp_);
    setenv("TMPDIR", temp_.c_str(), 1);
    AddModule("dbselect");
    ASSERT_EQ(Build(), 0);
    type_ = IndexOfCode(110);
    ASSERT_GE(type_, 0);
    state_ = StateOf("dbselect.so");
    ASSERT_NE(state_, nullptr);
    *state_ = TestDriverState{};
    state_->selectRows = 3;
  }
  void TearDown() override {
    SetFileFault(0, false);
    if (table_ != nullptr) CallCloseTable(table_);
    unsetenv("TMPDIR");
    DriverFolder::TearDown();
  }

  size_t LocalFiles() const {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp_)) n += entry.is_regular_file();
    return n;
  }
  WORD Slot(WORD field) const {
    return ReadLE16(table_->fieldEntries + static_cast<std::ptrdiff_t>(field) * 51 + 41);
  }

  std::filesystem::path temp_;
  int type_ = -1;
  TestDriverState* state_ = nullptr;
  OpenTableHead* table_ = nullptr;
};

TEST_F(Download, TheRowsLandFieldByFieldWithTheirMemos) {
  BYTE options[12] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_EQ(DownloadServerTable(type_, 1, &table_, "SELECT", options), 0);
  EXPECT_EQ(state_->selectCalls, 1);
  EXPECT_EQ(state_->closeSelectCalls, 1);
  EXPECT_EQ(state_->memoReads, 2) << "only the two rows that hold a memo reference";
  EXPECT_EQ(ReadLE32(options), kDownloadedOpenFlags);
  for (int i = 4; i < 12; ++i) EXPECT_EQ(options[i], 0) << i;
  ASSERT_EQ(table_->fieldCount, 4);
  EXPECT_STREQ(reinterpret_cast<const char*>(table_->fieldEntries + 51 + 6), "A RATHER LONG TEXT FIELD NAME");
  DWORD count = 0;
  ASSERT_EQ(GetTableRecordCount(table_, &count, 0), 0);
  ASSERT_EQ(count, 3u);
  std::vector<BYTE> record(table_->memoryRecordLength);
  for (DWORD i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    WORD one = 1;
    ASSERT_EQ(CallReadRecord(table_, &one, &i, record.data(), 0), 0);
    double id = 0;
    std::memcpy(&id, record.data() + Slot(0) + 1, sizeof id);
    EXPECT_EQ(id, static_cast<double>(i));
    const std::string text(reinterpret_cast<const char*>(record.data() + Slot(1) + 1));
    EXPECT_EQ(text, std::string(254, static_cast<char>('a' + i % 26)) + "Z");
    EXPECT_EQ(ReadLE32(record.data() + Slot(3) + 1), 738000 + i) << "the date behind the long text in place";
    BYTE* memo = record.data() + Slot(2);
    if (i % 2 == 0) {
      EXPECT_NE(memo[0] & 0x80, 0) << "no reference, no memo";
      continue;
    }
    char value[64] = {};
    DWORD length = sizeof value;
    DWORD total = 0;
    BYTE memoState[16];
    ASSERT_EQ(CallReadMemo(table_, &i, 2, memo, &length, reinterpret_cast<BYTE*>(value), &total, memoState),
              0);
    EXPECT_STREQ(value, ("memo of row " + std::to_string(i)).c_str());
  }
  // Changes are refused; the copy goes with its close.
  EXPECT_EQ(CallInsertRecord(table_, record.data()), kEngineNoPermission);
  EXPECT_GT(LocalFiles(), 0u);
  EXPECT_EQ(CallCloseTable(table_), 0);
  table_ = nullptr;
  EXPECT_EQ(LocalFiles(), 0u);
}

TEST_F(Download, AnEmptySelectionGivesAnEmptyTable) {
  state_->selectRows = 0;
  BYTE options[12] = {};
  ASSERT_EQ(DownloadServerTable(type_, 1, &table_, "SELECT", options), 0);
  DWORD count = 9;
  EXPECT_EQ(GetTableRecordCount(table_, &count, 0), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(state_->closeSelectCalls, 1);
}

TEST_F(Download, AFailureAtAnyLocalWriteClosesTheSelectionAndLeavesNoTable) {
  BYTE options[12] = {};
  SetFileFault(0, false);
  ASSERT_EQ(DownloadServerTable(type_, 1, &table_, "SELECT", options), 0);
  CallCloseTable(table_);
  table_ = nullptr;
  const long writes = FileFaultCount();
  ASSERT_GT(writes, 3);
  for (long n = 1; n <= writes; ++n) {
    SCOPED_TRACE(n);
    *state_ = TestDriverState{};
    state_->selectRows = 3;
    SetFileFault(n, true);
    EXPECT_NE(DownloadServerTable(type_, 1, &table_, "SELECT", options), 0);
    SetFileFault(0, false);
    EXPECT_EQ(table_, nullptr);
    EXPECT_EQ(state_->closeSelectCalls, 1);
    EXPECT_EQ(LocalFiles(), 0u);
  }
}

TEST_F(Download, ARefusedSelectionIsReturned) {
  state_->status = -7003;
  BYTE options[12] = {};
  EXPECT_EQ(DownloadServerTable(type_, 1, &table_, "SELECT", options), -7003);
  EXPECT_EQ(table_, nullptr);
  EXPECT_EQ(state_->closeSelectCalls, 0);
  EXPECT_EQ(LocalFiles(), 0u);
}

}  // namespace
