// A companion file with one byte of its index pages changed, opened again: every read of the table
// in the order of one of its indexes delivers each live record exactly once (the index as it was,
// or made again), or is refused. None delivers a record twice, one that is deleted or none of some
// record while it answers success, and the table file stays as it was. The trees that writes kept,
// continuation leaves and all, are taken as they are at the next open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/builtin/tests/indexorder_reads.h"
#include "datamgr/builtin/tests/writerecord_fixture.h"

using namespace dbftest;

namespace {

const std::vector<Field> kFields = {{kValueNumber, 6, 0, "KEY"}, {kValueText, 8, 0, "NAME"}};
constexpr int kRecords = 700;  // a few leaves and a branch above them for each index
constexpr int kDeletedEvery = 7;
constexpr int kChanges = 400;

class DamagedPagesTest : public writetest::WriteTest {};

TEST_F(DamagedPagesTest, EveryReadDeliversEachRecordOnceOrIsRefused) {
  const std::string table = Path("T.DBF");
  const std::string companion = Path("T.VDX");
  MakeTable(table, kFields, kTableDbase3, KeyedRows(kRecords, kDeletedEvery, "N", 8, 777));
  std::vector<DWORD> live;
  for (int i = 1; i <= kRecords; ++i)
    if (i % kDeletedEvery != 0) live.push_back(static_cast<DWORD>(i));
  {
    OpenTableRecord* t = nullptr;
    ASSERT_EQ(Open(table, &t), 0);
    SelectTable(t);
    WORD position = 0;
    // One index rebuilt when it is found damaged, one built on demand only, which is then refused.
    ASSERT_EQ(BuildIndex(0, nullptr, 1, &position, nullptr), 0);
    ASSERT_EQ(BuildIndex(1, nullptr, 3, &position, nullptr), 0);
    SetCurrentIndex(nullptr);
    CloseTable(t);
  }
  const std::string tableBytes = ReadAll(table);
  const std::string sound = ReadAll(companion);
  const size_t pages =
      static_cast<size_t>(ReadLE16(reinterpret_cast<const BYTE*>(sound.data()) + kCxFirstPageBlock)) *
      kCompanionBlockSize;
  ASSERT_GT(sound.size(), pages + 4 * static_cast<size_t>(kCompanionLeafSize));

  int refused = 0;
  int whole = 0;
  for (int k = 0; k < kChanges; ++k) {
    // Spread over the whole page area, every bit of a byte in turn.
    const size_t at = pages + (static_cast<size_t>(k) * 7919) % (sound.size() - pages);
    std::string damaged = sound;
    damaged[at] = static_cast<char>(damaged[at] ^ (1 << (k % 8)));
    WriteAll(companion, damaged);
    WriteAll(table, tableBytes);
    OpenTableRecord* t = nullptr;
    ASSERT_EQ(Open(table, &t), 0) << at;
    for (SHORT field : {SHORT{0}, SHORT{1}}) {
      SelectTable(t);
      WORD position = 0;
      if (FindIndexDescriptor(field, &position) != 0) {
        ++refused;
        continue;
      }
      SHORT status = 0;
      std::vector<DWORD> got = indexorder::ReadInOrder(t, static_cast<WORD>(position + 1), kRecords, &status);
      if (status != 0) {
        ++refused;
        continue;
      }
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, live) << "byte " << at << " of the companion, bit " << k % 8 << ", index on field "
                           << field;
      ++whole;
    }
    SetCurrentIndex(nullptr);
    CloseTable(t);
    EXPECT_EQ(ReadAll(table), tableBytes) << at;
  }
  // Most changes fall where the trees keep nothing, or are found and mended.
  EXPECT_GT(whole, refused);
}

TEST_F(DamagedPagesTest, TreesKeptByWritesAreTakenAsTheyAreAtTheNextOpen) {
  OpenTableRecord* t = Make("W.DBF", kFields);
  ASSERT_NE(t, nullptr);
  SelectTable(t);
  WORD position = 0;
  ASSERT_EQ(BuildIndex(0, nullptr, 1, &position, nullptr), 0);
  ASSERT_EQ(BuildIndex(1, nullptr, 3, &position, nullptr), 0);
  // Two names only: each one's records run over several leaves.
  constexpr int kWritten = 2500;
  for (int i = 1; i <= kWritten; ++i) {
    writetest::Record r(t);
    r.Number(0, (i * 37) % 101).Text(1, i % 2 ? "odd" : "even");
    ASSERT_EQ(BuiltinInsertRecord(t, r.data()), 0);
  }
  for (int i = 3; i <= kWritten; i += 9) {
    writetest::Record r(t);
    r.Number(0, (i * 53) % 97).Text(1, i % 4 ? "odd" : "even");
    r.SetPosition(static_cast<DWORD>(i));
    ASSERT_EQ(BuiltinModifyRecord(t, r.data()), 0);
  }
  std::vector<DWORD> live;
  for (int i = 1; i <= kWritten; ++i) {
    DWORD p = static_cast<DWORD>(i);
    if (i % 11 == 0)
      ASSERT_EQ(BuiltinDeleteRecord(t, 1, &p), 0);
    else
      live.push_back(p);
  }
  std::vector<DWORD> identities;
  for (WORD i = 0; i < t->indexCount; ++i) identities.push_back(t->indexEntries[i].identity);
  SetCurrentIndex(nullptr);
  Close(t);

  t = OpenPath(Path("W.DBF"));
  ASSERT_NE(t, nullptr);
  for (SHORT field : {SHORT{0}, SHORT{1}}) {
    SelectTable(t);
    ASSERT_EQ(FindIndexDescriptor(field, &position), 0);
    SHORT status = 0;
    std::vector<DWORD> got = indexorder::ReadInOrder(t, static_cast<WORD>(position + 1), kWritten, &status);
    ASSERT_EQ(status, 0) << field;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, live) << field;
  }
  // Neither was found damaged and made again.
  std::vector<DWORD> now;
  for (WORD i = 0; i < t->indexCount; ++i) now.push_back(t->indexEntries[i].identity);
  EXPECT_EQ(now, identities);
}

}  // namespace
