// Items of record lists read and overwritten by number, in memory and in the file: numbers outside 1 to
// the count change nothing, only the record part of an item is copied, runs of items come in one read at
// the caller's stride, and file faults are reported.
#include <gtest/gtest.h>
#include <cstddef>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/builtin/tempindex.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/enginestatus.h"
#include "kernel/file.h"
#include "kernel/filefault.h"
#include "kernel/memory.h"
#include "utils/memory.h"

namespace {

// Runs the calls that read and overwrite items of a record list on four known items, held in
// memory or in a temporary file. SetUp builds the list by hand in the form the test parameter
// picks, and Stored fetches its bytes without the calls under test, so that a test can compare
// them with Items. Where a byte copied too far matters, the buffer is filled with 0x55 first, a
// value that no item holds. TearDown closes the list and checks that its temporary file is gone.
constexpr WORD kRecord = 6;
constexpr WORD kKey = 3;
constexpr WORD kItem = kRecord + kKey;
constexpr DWORD kCount = 4;

// Item n: record bytes 10n + i, key bytes 0xE0 + n.
std::vector<BYTE> Items() {
  std::vector<BYTE> items(std::size_t{kCount} * kItem);
  // Item 2, for example, fills offsets 9 to 17 with 20 to 25 and three bytes 0xE2. The key bytes
  // differ from item to item, so a key moved to the wrong item shows.
  for (DWORD n = 1; n <= kCount; ++n)
    for (WORD i = 0; i < kItem; ++i)
      items[(n - 1) * kItem + i] = static_cast<BYTE>(i < kRecord ? 10 * n + i : 0xE0 + n);
  return items;
}

// The parameter chooses where the items live: true for a file, false for memory.
class ItemTest : public dbftest::EngineDir, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    EngineDir::SetUp();
    // The base class has to set up dir_ first, and the variable has to be in place before
    // MakeTempFileName runs, so that the temporary file lands in the test's own directory.
    setenv("TMPDIR", dir_.c_str(), 1);
    // The block starts zeroed, so memory stays null when the items go to a file; Stored tells the
    // two forms apart by that.
    handle_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(EngineRecordList));
    auto* list = static_cast<EngineRecordList*>(GlobalLock(handle_));
    list->count = kCount;
    list->keyLength = kKey;
    list->itemLength = kItem;
    list->recordLength = kRecord;
    list->file = HFILE_ERROR;
    const std::vector<BYTE> items = Items();
    if (GetParam()) {
      char name[kDosMaxPath] = {};
      list->unique = static_cast<WORD>(MakeTempFileName("VLQ", 0, name));
      name_ = name;
      list->file = _lopen(name, OF_READWRITE | OF_SHARE_EXCLUSIVE);
      ASSERT_EQ(_lwrite(list->file, items.data(), static_cast<UINT>(items.size())), items.size());
    } else {
      list->memory = static_cast<BYTE*>(AllocGlobalBlock(static_cast<DWORD>(items.size())));
      std::copy(items.begin(), items.end(), list->memory);
    }
    GlobalUnlock(handle_);
  }
  void TearDown() override {
    // A test that ended early may have left a fault set, which must not reach the closing calls.
    SetFileFault(0, false);
    // Closing has to succeed and remove the file even after a test that closed the list's file
    // handle itself.
    EXPECT_EQ(CloseEngineWorkFile(handle_, 1), 0);
    EXPECT_EQ(GetCurrentRecordList(), nullptr);
    if (!name_.empty()) {
      EXPECT_FALSE(std::filesystem::exists(name_));
    }
    unsetenv("TMPDIR");
    EngineDir::TearDown();
  }
  // Every item as stored, keys included.
  std::vector<BYTE> Stored() {
    auto* list = static_cast<EngineRecordList*>(GlobalLock(handle_));
    std::vector<BYTE> bytes(std::size_t{kCount} * kItem);
    if (list->memory != nullptr) {
      std::copy(list->memory, list->memory + bytes.size(), bytes.begin());
    } else {
      // This moves the file position, so the calls under test cannot count on finding it where
      // they left it. A read that falls short leaves zeros in the bytes and fails the comparison.
      _llseek(list->file, 0, FILE_BEGIN);
      _lread(list->file, bytes.data(), static_cast<UINT>(bytes.size()));
    }
    GlobalUnlock(handle_);
    return bytes;
  }
  DWORD Count() {
    auto* list = static_cast<EngineRecordList*>(GlobalLock(handle_));
    DWORD count = list->count;
    GlobalUnlock(handle_);
    return count;
  }
  HGLOBAL handle_ = nullptr;
  std::string name_;
};

TEST_P(ItemTest, ReadsTheRecordOfEachItem) {
  for (DWORD n = 1; n <= kCount; ++n) {
    // The buffer has room for a whole item, so a call that copied the key as well would overwrite
    // the last three bytes and be seen.
    std::vector<BYTE> buffer(kItem, 0x55);
    ASSERT_EQ(ReadRecordListItem(handle_, n, buffer.data()), 0) << n;
    for (WORD i = 0; i < kRecord; ++i) EXPECT_EQ(buffer[i], 10 * n + i) << n;
    for (WORD i = kRecord; i < kItem; ++i) EXPECT_EQ(buffer[i], 0x55) << "the key is not copied";
  }
  EXPECT_EQ(GetCurrentRecordList(), handle_);
}

TEST_P(ItemTest, NumbersOutsideTheListChangeNothing) {
  // Number 0 is the edge where n - 1 wraps round in a DWORD, 5 is the first past the end, and the
  // largest DWORD would overflow an offset computed before the range is checked.
  for (DWORD n : {DWORD{0}, kCount + 1, DWORD{0xFFFFFFFF}}) {
    std::vector<BYTE> buffer(kRecord, 0x55);
    EXPECT_EQ(ReadRecordListItem(handle_, n, buffer.data()), kPastRecordListEnd) << n;
    EXPECT_EQ(buffer, std::vector<BYTE>(kRecord, 0x55));
    EXPECT_EQ(WriteRecordListItem(handle_, n, buffer.data()), kPastRecordListEnd) << n;
    EXPECT_EQ(Stored(), Items());
    // A write to number 5 must not append: the count stays 4.
    EXPECT_EQ(Count(), kCount);
  }
}

TEST_P(ItemTest, OverwritesTheRecordAndKeepsTheKey) {
  const std::vector<BYTE> record(kRecord, 0x77);
  ASSERT_EQ(WriteRecordListItem(handle_, 3, record.data()), 0);
  std::vector<BYTE> expected = Items();
  // Item 3 starts at 2 * 9 = 18, so bytes 18 to 23 change and its key at 24 to 26 stays 0xE3.
  std::fill_n(expected.begin() + std::ptrdiff_t{2} * kItem, kRecord, 0x77);
  EXPECT_EQ(Stored(), expected);
  EXPECT_EQ(Count(), kCount);
  std::vector<BYTE> buffer(kRecord);
  ASSERT_EQ(ReadRecordListItem(handle_, 3, buffer.data()), 0);
  EXPECT_EQ(buffer, record);
}

TEST_P(ItemTest, ReadsARunOfItemsAtTheCallersStride) {
  // From item 2 on, more than the list holds: the three there are, 8 bytes apart.
  constexpr WORD kStride = 8;
  // The three records go to offsets 0, 8 and 16. The two bytes between records and the room for
  // the fourth and fifth must keep their 0x55.
  std::vector<BYTE> buffer(std::size_t{5} * kStride, 0x55);
  DWORD got = 99;
  ASSERT_EQ(ReadRecordListItems(handle_, 2, 5, buffer.data(), kStride, &got), 0);
  EXPECT_EQ(got, 3u);
  for (DWORD k = 0; k < 5; ++k)
    for (WORD i = 0; i < kStride; ++i)
      EXPECT_EQ(buffer[k * kStride + i], k < got && i < kRecord ? 10 * (k + 2) + i : 0x55) << k << " " << i;
  // A stride shorter than the record cuts each record to it.
  std::vector<BYTE> cut(std::size_t{2} * 4, 0x55);
  // Item 3 holds 30 to 35 and item 4 holds 40 to 45; with a stride of 4 the last two bytes of each
  // are dropped, so the next record is not overrun.
  ASSERT_EQ(ReadRecordListItems(handle_, 3, 2, cut.data(), 4, &got), 0);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(cut, (std::vector<BYTE>{30, 31, 32, 33, 40, 41, 42, 43}));
  for (DWORD first : {DWORD{0}, kCount + 1}) {
    EXPECT_EQ(ReadRecordListItems(handle_, first, 2, buffer.data(), kStride, &got), kPastRecordListEnd);
    EXPECT_EQ(got, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(MemoryAndFile, ItemTest, ::testing::Bool());

// A class of its own lets the file fault tests run with the parameter true only, since a list in
// memory has no file to fail.
class ItemFileTest : public ItemTest {};

TEST_P(ItemFileTest, AFailedWriteIsReportedAndChangesNothing) {
  const std::vector<BYTE> record(kRecord, 0x77);
  // Set right before the call, so that its first write is the one that fails, and cleared before
  // the stored bytes are looked at.
  SetFileFault(1, false);
  EXPECT_EQ(WriteRecordListItem(handle_, 2, record.data()), kTempFileWriteFailed);
  SetFileFault(0, false);
  EXPECT_EQ(Stored(), Items());
}

TEST_P(ItemFileTest, AShortOrClosedFileIsReported) {
  // Cut inside item 3: items 1 and 2 still read, 3 and 4 no longer.
  auto* list = static_cast<EngineRecordList*>(GlobalLock(handle_));
  // Item 3 covers bytes 18 to 26, so a cut at 20 leaves two bytes of it. Writing zero bytes cuts
  // the file at the current position. The list's count stays 4, so the numbers 3 and 4 are still
  // in range and fail as reads, not as past the end.
  ASSERT_EQ(_llseek(list->file, 2 * kItem + 2, FILE_BEGIN), 2 * kItem + 2);
  ASSERT_EQ(_lwrite(list->file, nullptr, 0), 0u);
  GlobalUnlock(handle_);
  std::vector<BYTE> buffer(kRecord);
  EXPECT_EQ(ReadRecordListItem(handle_, 2, buffer.data()), 0);
  EXPECT_EQ(ReadRecordListItem(handle_, 3, buffer.data()), kTempFileReadFailed);
  EXPECT_EQ(ReadRecordListItem(handle_, 4, buffer.data()), kTempFileReadFailed);
  // A run that reaches into the cut fails whole; one before it still reads.
  std::vector<BYTE> run(std::size_t{3} * kRecord);
  DWORD got = 99;
  // Items 1 to 3 need 27 bytes and 20 are there; got must be 0 although two items could have been
  // read.
  EXPECT_EQ(ReadRecordListItems(handle_, 1, 3, run.data(), kRecord, &got), kTempFileReadFailed);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(ReadRecordListItems(handle_, 1, 2, run.data(), kRecord, &got), 0);
  EXPECT_EQ(got, 2u);
  // A file the list no longer holds open: no read, no write, no crash.
  list = static_cast<EngineRecordList*>(GlobalLock(handle_));
  _lclose(list->file);
  // The handle is marked as closed so that no later call, the closing in TearDown included, uses
  // it again.
  list->file = HFILE_ERROR;
  GlobalUnlock(handle_);
  EXPECT_EQ(ReadRecordListItem(handle_, 1, buffer.data()), kTempFileReadFailed);
  EXPECT_EQ(WriteRecordListItem(handle_, 1, buffer.data()), kTempFileWriteFailed);
  EXPECT_EQ(ReadRecordListItems(handle_, 1, 2, run.data(), kRecord, &got), kTempFileReadFailed);
}

INSTANTIATE_TEST_SUITE_P(File, ItemFileTest, ::testing::Values(true));

}  // namespace
