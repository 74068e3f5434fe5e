// Searching built-in tables through an index: every mode against a sorted list of the keys, the
// batches of 100 with the continuation point, unknown modes, and the key-entry search while
// another program holds every record locked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/searchindex.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/builtin/tests/writerecord_fixture.h"
#include "datamgr/enginestatus.h"

using namespace dbftest;
using namespace writetest;

namespace {

// Compares index searches on built-in tables with a plain sorted list of the same keys. Keyed
// builds a one-field table with an index and remembers its keys and index number; Expected derives
// from them the record positions a mode should deliver, and Search and SearchIdx fetch what the
// engine delivers as records or as key entries. Keyed therefore has to run first, and keys_ has to
// be brought up to date when a test changes the table. The longer tests go on from batch to batch
// by handing back the last position, and for key entries the last key.
class SearchTest : public WriteTest {
 protected:
  // A table whose field K holds keys[i] in record i + 1, with an index over K.
  OpenTableRecord* Keyed(const std::string& name, const std::vector<int>& keys) {
    std::vector<std::string> rows;
    for (int k : keys) {
      // A blank flag byte and four places for field K make the whole record, so the format has to
      // match the field given to Make below.
      char row[16];
      std::snprintf(row, sizeof row, " %4d", k);
      rows.push_back(row);
    }
    OpenTableRecord* t = Make(name, {{kValueNumber, 4, 0, "K"}}, kTableDbase3, rows);
    if (t == nullptr) return nullptr;
    SelectTable(t);
    WORD position = 0;
    EXPECT_EQ(BuildIndex(0, nullptr, 1, &position, nullptr), 0);
    // Searches number the indexes from 1, while indexEntries is counted from 0, hence the number_
    // - 1 further down.
    number_ = static_cast<WORD>(position + 1);
    keys_ = keys;
    return t;
  }
  // The (key, position) pairs in index order.
  std::vector<std::pair<int, DWORD>> Sorted() const {
    std::vector<std::pair<int, DWORD>> s;
    for (size_t i = 0; i < keys_.size(); ++i) s.push_back({keys_[i], static_cast<DWORD>(i + 1)});
    // Pairs sort by key and then by position, so records with equal keys are expected in the order
    // of their record numbers.
    std::sort(s.begin(), s.end());
    return s;
  }
  std::vector<DWORD> Expected(WORD mode, int key) const {
    std::vector<DWORD> out;
    auto s = Sorted();
    if (mode == 6) std::reverse(s.begin(), s.end());
    for (auto& [k, p] : s) {
      // Mode 0 takes equal keys, 1 greater, 2 greater or equal, 3 less, 4 less or equal; 5 and 6
      // take all entries, 6 from the end backwards.
      BOOL take = mode == 0   ? k == key
                  : mode == 1 ? k > key
                  : mode == 2 ? k >= key
                  : mode == 3 ? k < key
                  : mode == 4 ? k <= key
                              : TRUE;
      // In a sorted list the matches lie side by side, so the first miss after them ends the run.
      // Modes 1 and 2, and mode 0 before its first match, have to skip the smaller keys instead:
      // for 1, 1, 5, 5, 7 and mode 0 with key 5, the ones are skipped and the 7 stops the loop.
      if (take) {
        out.push_back(p);
      } else if (mode == 3 || mode == 4 || (mode == 0 && !out.empty())) {
        break;
      }
    }
    return out;
  }
  std::vector<DWORD> Search(OpenTableRecord* t, WORD mode, int key, WORD want, SHORT* status) {
    std::vector<BYTE> k = NumberKey(key);
    // Room for 100 records, the most that one call delivers, whatever want asks for. The position
    // stands in the first four bytes of each record in memory.
    std::vector<BYTE> buffer(static_cast<size_t>(t->memoryRecordLength) * 100);
    WORD count = want;
    *status = BuiltinSearch(t, number_, k.data(), mode, &count, buffer.data());
    std::vector<DWORD> p;
    for (WORD i = 0; i < count; ++i)
      p.push_back(ReadLE32(buffer.data() + static_cast<std::ptrdiff_t>(i) * t->memoryRecordLength));
    return p;
  }
  std::vector<DWORD> SearchIdx(OpenTableRecord* t, WORD mode, int key, WORD want, SHORT* status,
                               std::vector<BYTE>* entries = nullptr) {
    std::vector<BYTE> k = NumberKey(key);
    WORD length = t->indexEntries[number_ - 1].keyLength;
    // An entry is a position of 4 bytes followed by the key. The byte added keeps the buffer from
    // being empty when want is 0.
    std::vector<BYTE> buffer(static_cast<size_t>(want) * (4 + length) + 1);
    WORD count = want;
    *status = BuiltinSearchIdx(t, number_, k.data(), mode, &count, buffer.data());
    std::vector<DWORD> p;
    for (WORD i = 0; i < count; ++i)
      p.push_back(ReadLE32(buffer.data() + static_cast<std::ptrdiff_t>(i) * (4 + length)));
    if (entries != nullptr)
      entries->assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count) * (4 + length));
    return p;
  }
  WORD number_ = 0;
  std::vector<int> keys_;
};

TEST_F(SearchTest, EveryModeDeliversItsEntriesInIndexOrder) {
  std::vector<int> keys;
  for (int i = 1; i <= 40; ++i) keys.push_back((i * 7) % 10 * 10);  // 0, 10, ... 90, each four times
  OpenTableRecord* t = Keyed("MODES.DBF", keys);
  ASSERT_NE(t, nullptr);
  // The keys asked for lie on, between and outside the stored ones: 35 falls into a gap, nothing
  // is above 90 or below 0, and modes 2 with -1 and 4 with 99 take everything. Modes 18 and 19 are
  // expected to answer as mode 0 does.
  struct Case {
    WORD mode;
    int key;
  } cases[] = {{0, 30}, {0, 35}, {0, -5}, {1, 30}, {1, 90}, {2, 30},  {2, 91}, {2, -1}, {3, 30},
               {3, 0},  {4, 30}, {4, -1}, {5, 0},  {6, 0},  {19, 50}, {18, 0}, {1, -1}, {4, 99}};
  for (const Case& c : cases) {
    WORD mode = c.mode >= 18 ? 0 : c.mode;
    std::vector<DWORD> expected = Expected(mode, c.key);
    SHORT status = 1;
    EXPECT_EQ(Search(t, c.mode, c.key, 100, &status), expected) << c.mode << " " << c.key;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(SearchIdx(t, c.mode, c.key, 100, &status), expected) << c.mode << " " << c.key;
    EXPECT_EQ(status, 0);
  }
  // The key entries carry each position's key.
  SHORT status = 1;
  std::vector<BYTE> entries;
  std::vector<DWORD> p = SearchIdx(t, 0, 30, 10, &status, &entries);
  ASSERT_EQ(p.size(), 4u);
  WORD length = t->indexEntries[number_ - 1].keyLength;
  std::vector<BYTE> thirty = NumberKey(30);
  for (size_t i = 0; i < p.size(); ++i)
    EXPECT_EQ(std::memcmp(entries.data() + i * (4 + length) + 4, thirty.data(), length), 0);
  // Unknown modes.
  EXPECT_TRUE(Search(t, 7, 0, 10, &status).empty());
  EXPECT_EQ(status, kEngineCannotServe);
  EXPECT_TRUE(SearchIdx(t, 7, 0, 10, &status).empty());
  EXPECT_EQ(status, kEngineCannotServe);
  // Going on with an unknown mode is answered differently from starting with one: the status is 0
  // and the count comes back as 0, where the first search reports kEngineCannotServe.
  std::vector<BYTE> key = NumberKey(30);
  WORD count = 10;
  DWORD last = 1;
  std::vector<BYTE> buffer(static_cast<std::size_t>(t->memoryRecordLength) * 10);
  EXPECT_EQ(BuiltinSearchNext(t, number_, key.data(), key.data(), &last, 7, &count, buffer.data()), 0);
  EXPECT_EQ(count, 0);
  // Asking for no records is no error.
  count = 0;
  EXPECT_EQ(BuiltinSearch(t, number_, key.data(), 0, &count, buffer.data()), 0);
  // The assignment yields count itself, so its address can be passed on after it is set to 5.
  EXPECT_EQ(BuiltinSearch(t, 99, key.data(), 0, &(count = 5), buffer.data()), kNoSuchIndex);
}

TEST_F(SearchTest, EqualKeysComeInBatchesOfAHundredAndGoOnWithoutSeeking) {
  std::vector<int> keys(140, 5);
  // The records at 0, 14 and so on up to 126 get key 1, which leaves 130 records with key 5,
  // scattered over the table so that index order and table order differ.
  for (int i = 0; i < 10; ++i) keys[static_cast<std::size_t>(i) * 14] = 1;
  OpenTableRecord* t = Keyed("EQUAL.DBF", keys);
  ASSERT_NE(t, nullptr);
  std::vector<DWORD> expected = Expected(0, 5);
  ASSERT_EQ(expected.size(), 130u);
  std::vector<BYTE> key = NumberKey(5);
  std::vector<BYTE> buffer(static_cast<size_t>(t->memoryRecordLength) * 100);
  // Asking for 250 must give 100, the limit of one batch, although 130 records match.
  WORD count = 250;
  ASSERT_EQ(BuiltinSearch(t, number_, key.data(), 0, &count, buffer.data()), 0);
  ASSERT_EQ(count, 100);
  // The position of the last record delivered is what the next call goes on from, so it is read
  // out before the buffer is filled again.
  DWORD last = ReadLE32(buffer.data() + std::ptrdiff_t{99} * t->memoryRecordLength);
  EXPECT_EQ(last, expected[99]);
  // The batch was full: the continuation point holds the cursor, not the end mark.
  EXPECT_NE(t->continuation.entry, -1);
  EXPECT_EQ(t->continuation.position, last);
  count = 100;
  ASSERT_EQ(BuiltinSearchNext(t, number_, key.data(), key.data(), &last, 0, &count, buffer.data()), 0);
  ASSERT_EQ(count, 30);
  for (WORD i = 0; i < 30; ++i)
    EXPECT_EQ(ReadLE32(buffer.data() + static_cast<std::ptrdiff_t>(i) * t->memoryRecordLength),
              expected[100 + i]);
  // The end was reached: going on delivers nothing.
  last = expected.back();
  count = 100;
  ASSERT_EQ(BuiltinSearchNext(t, number_, key.data(), key.data(), &last, 0, &count, buffer.data()), 0);
  EXPECT_EQ(count, 0);
  // Without a continuation point the same comes from a seek.
  t->continuation.position = 0;
  last = expected[99];
  count = 100;
  ASSERT_EQ(BuiltinSearchNext(t, number_, key.data(), key.data(), &last, 0, &count, buffer.data()), 0);
  EXPECT_EQ(count, 30);
  // The key entries go on the same way, forwards and (mode 6) backwards.
  WORD length = t->indexEntries[number_ - 1].keyLength;
  std::vector<BYTE> entries(static_cast<size_t>(200) * (4 + length));
  // Backwards over 140 entries, the first 70 are sorted[139] down to sorted[70], all with key 5.
  // The rest starts inside that run, so the position is needed besides the key to find the place.
  count = 70;
  ASSERT_EQ(BuiltinSearchIdx(t, number_, key.data(), 6, &count, entries.data()), 0);
  ASSERT_EQ(count, 70);
  std::vector<std::pair<int, DWORD>> sorted = Sorted();
  EXPECT_EQ(ReadLE32(entries.data()), sorted.back().second);
  last = ReadLE32(entries.data() + std::ptrdiff_t{69} * (4 + length));
  std::vector<BYTE> lastKey(entries.begin() + std::ptrdiff_t{69} * (4 + length) + 4,
                            entries.begin() + std::ptrdiff_t{70} * (4 + length));
  // The key taken from the entry is only as long as the index key; it is filled with zeros to the
  // full kMaxKeyLength before it is passed on.
  lastKey.resize(kMaxKeyLength, 0);
  count = 200;
  ASSERT_EQ(BuiltinSearchNextIdx(t, number_, key.data(), lastKey.data(), &last, 6, &count, entries.data()),
            0);
  // 200 were asked for and 70 are left: sorted[69] down to sorted[0], across the change from key 5
  // to key 1.
  ASSERT_EQ(count, 70);
  for (WORD i = 0; i < 70; ++i)
    EXPECT_EQ(ReadLE32(entries.data() + static_cast<std::ptrdiff_t>(i) * (4 + length)), sorted[69 - i].second)
        << i;
}

// Another program appends records (without touching the companion file) between two batches of one
// run of key-entry reads: the batch after it finds the index out of date and brings the new records.
TEST_F(SearchTest, findindexRecordsAppendedByAnotherProgramDuringARunAreFound) {
  std::vector<int> keys(20);
  for (int i = 0; i < 20; ++i) keys[i] = i;
  OpenTableRecord* t = Keyed("RUN.DBF", keys);
  ASSERT_NE(t, nullptr);
  const WORD length = t->indexEntries[number_ - 1].keyLength;
  const std::size_t entry = 4u + length;
  // Both cases use the same table, and the one without a change comes first, while the table still
  // has its 20 records.
  struct Case {
    const char* what;
    int appended;  // records the other program appends after the second batch
  } cases[] = {{"nothing changes", 0}, {"two records appended", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Mode 2 with a key below all others runs over the whole index: 8, 8 and 4 entries when
    // nothing changes, and 8, 8 and 6 with two records appended.
    const std::vector<BYTE> key = NumberKey(-1);
    std::vector<BYTE> entries(100 * entry);
    std::vector<DWORD> found;
    WORD count = 8;
    ASSERT_EQ(BuiltinSearchIdx(t, number_, key.data(), 2, &count, entries.data()), 0);
    for (int batch = 0; count > 0; ++batch) {
      for (WORD i = 0; i < count; ++i) found.push_back(ReadLE32(entries.data() + i * entry));
      // Batches count from 0, so this runs once the second batch has been noted and before the
      // third is asked for.
      if (batch == 1 && c.appended > 0) {
        std::string bytes = ReadAll(Path("RUN.DBF"));
        ASSERT_EQ(bytes.back(), '\x1A');
        // The end mark has to go before the new rows and come back after them, or it would stand
        // in the middle of the records.
        bytes.pop_back();
        for (int a = 0; a < c.appended; ++a) {
          char row[16];
          // The new keys, 120 and 121, are greater than the ones present, so they lie ahead of the
          // point the run has reached and can still be delivered.
          std::snprintf(row, sizeof row, " %4d", 100 + static_cast<int>(keys.size()) + a);
          bytes += row;
        }
        bytes += '\x1A';
        // The record count in the header of a DBF file stands at offset 4 and has to cover the new
        // rows, 20 + 2 = 22.
        WriteLE32(bytes.data() + 4, static_cast<DWORD>(keys.size() + c.appended));
        ASSERT_EQ(_llseek(t->dbfHandle, 0, FILE_BEGIN), 0);
        ASSERT_EQ(_lwrite(t->dbfHandle, bytes.data(), static_cast<UINT>(bytes.size())), bytes.size());
        // keys grows with each step, so its own size already counts up; adding a as well would
        // give other keys than the rows written above.
        for (int a = 0; a < c.appended; ++a) keys.push_back(100 + static_cast<int>(keys.size()));
      }
      // count is above 0 inside the loop, so count - 1 does not wrap. Position and key are copied
      // out here because the next call overwrites entries.
      const std::size_t at = std::size_t{count - 1u} * entry;
      DWORD last = ReadLE32(entries.data() + at);
      std::vector<BYTE> lastKey(entries.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                entries.begin() + static_cast<std::ptrdiff_t>(at + entry));
      lastKey.resize(kMaxKeyLength, 0);
      count = 8;
      ASSERT_EQ(
          BuiltinSearchNextIdx(t, number_, key.data(), lastKey.data(), &last, 2, &count, entries.data()), 0);
    }
    // Expected works from keys_, which must include the appended records. As the lists are
    // compared whole, an entry delivered twice or out of order fails too.
    keys_ = keys;
    EXPECT_EQ(found, Expected(2, -1));
  }
}

TEST_F(SearchTest, KeyEntrySearchWorksWhileEveryRecordIsLocked) {
  *GetEngineSharing() = EngineSharing{0, 0, 1};
  std::vector<int> keys;
  // Each of the keys 0 to 3 occurs five times, so the search for 2 has five entries to deliver.
  for (int i = 1; i <= 20; ++i) keys.push_back(i % 4);
  OpenTableRecord* t = Keyed("LOCKED.DBF", keys);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->lockingActive, 1);
  std::string before = ReadAll(Path("LOCKED.DBF"));
  // A second handle that denies nothing to others stands for the other program; its locks are
  // separate from those of the table's own handle.
  HFILE other = _lopen(Path("LOCKED.DBF").c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
  ASSERT_NE(other, HFILE_ERROR);
  for (DWORD p = 1; p <= keys.size(); ++p) {
    LockRegion r = RecordRegion(0, t->headerLength, t->fileRecordLength, p);
    ASSERT_EQ(DosLockFile(other, r.offset, r.length), 0u);
  }
  // A short wait lets a search that does try to lock a record give up soon.
  SetLockWait(5);
  SHORT status = 1;
  EXPECT_EQ(SearchIdx(t, 0, 2, 100, &status), Expected(0, 2));
  EXPECT_EQ(status, 0);
  // The bytes must be the same as before the search, so delivering key entries writes nothing to
  // the table.
  EXPECT_EQ(ReadAll(Path("LOCKED.DBF")), before);
  // The wait applies beyond this table, so it is set again for the tests that follow.
  SetLockWait(100);
  _lclose(other);
}

}  // namespace
