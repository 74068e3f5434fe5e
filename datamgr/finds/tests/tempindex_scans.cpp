// Scans over temporary indexes in their own work files: filled from keys and read back in key and
// record order across many 512-byte pages, entries taken out while the scan reads, and the engine's
// own index working state left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tempindex.h"
#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/enginestatus.h"
#include "datamgr/finds/tablescan.h"
#include "expr/tests/testhost.h"
#include "expr/velqexpr.h"

using namespace dbftest;

namespace {

using Pair = std::pair<DWORD, DWORD>;  // key value, record number

class TempScanTest : public tablework::Fixture {
 protected:
  void SetUp() override {
    tablework::Fixture::SetUp();
    MakeTable(Path("scan.dbf"), {{kValueText, 2, 0, "Code"}}, kTableDbase3, {" AB", " CD"});
    table_ = Open(Path("scan.dbf"));
    ASSERT_NE(table_, nullptr);
    table_->driverSlot = kBuiltinDriverSlot;
    work_.handles[0] = work_.handles[1] = HFILE_ERROR;
    ASSERT_EQ(CreateTempIndexFile(&work_, &entry_, &unique_, 0), 0);
    void* scan = nullptr;
    ASSERT_EQ(CreateTableScan(&work_.stores[0], 1, table_, 5, nullptr, &scan), 0);
    scan_ = static_cast<TempIndexScan*>(scan);
  }
  void TearDown() override {
    FreeTableScan(scan_);
    DeleteTempIndexFile(&work_, MAKELONG(entry_, unique_), 0);
    CloseTable(table_);
    tablework::Fixture::TearDown();
  }
  // Byte keys compare as unsigned bytes: the value goes in big-endian.
  void Add(DWORD value, DWORD record) {
    std::fill(key_, key_ + sizeof key_, 0);
    key_[0] = static_cast<BYTE>(value >> 8);
    key_[1] = static_cast<BYTE>(value);
    ASSERT_EQ(AddTempIndexScanKey(scan_, key_, record), 0) << value << "/" << record;
    reference_.push_back({value, record});
  }
  DWORD ValueAtCursor() const { return (DWORD{scan_->workArea[0]} << 8) | scan_->workArea[1]; }
  std::vector<Pair> ReadScan() {
    std::vector<Pair> out;
    DWORD record = 0;
    SHORT status = 0;
    while ((status = ReadTempIndexScan(scan_, &record)) == 0 && out.size() <= reference_.size())
      out.push_back({ValueAtCursor(), record});
    EXPECT_EQ(status, kEndOfIndex);
    return out;
  }
  std::vector<Pair> Sorted() {
    std::vector<Pair> r = reference_;
    std::sort(r.begin(), r.end());
    return r;
  }
  void FillShuffled(DWORD pairs, DWORD keys) {
    std::vector<Pair> all;
    for (DWORD i = 1; i <= pairs; ++i) all.push_back({(i * 37) % keys, i});
    std::shuffle(all.begin(), all.end(), std::mt19937(7));
    for (const Pair& p : all) Add(p.first, p.second);
  }

  OpenTableRecord* table_ = nullptr;
  TempIndexFiles work_{};
  SHORT entry_ = -1;
  WORD unique_ = 0;
  TempIndexScan* scan_ = nullptr;
  BYTE key_[16] = {};
  std::vector<Pair> reference_;
};

TEST_F(TempScanTest, AScanGivesTheRecordsInKeyOrderAcrossManyPages) {
  // Few keys with long record lists make continuation leaves; many keys make splits and new roots.
  struct Case {
    DWORD pairs;
    DWORD keys;
  } cases[] = {{1, 1}, {600, 600}, {900, 3}, {1500, 97}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairs);
    reference_.clear();
    FillShuffled(c.pairs, c.keys);
    ASSERT_EQ(StartTableScan(scan_), 0);
    EXPECT_EQ(scan_->atEnd, 0);
    EXPECT_EQ(ReadScan(), Sorted());
    EXPECT_EQ(scan_->atEnd, 1);
    // The pages live in the work file, 512 bytes each, none in the table's companion.
    EXPECT_GT(work_.stores[0].blockCounter, c.pairs > 100 ? 3u : 1u);
    EXPECT_EQ(_llseek(work_.handles[0], 0, FILE_END) % 512, 0);
    // Emptied again for the next case, the pages go back to the store.
    for (const Pair& p : reference_) {
      std::fill(key_, key_ + sizeof key_, 0);
      key_[0] = static_cast<BYTE>(p.first >> 8);
      key_[1] = static_cast<BYTE>(p.first);
      SetCurrentIndex(scan_->index);
      ASSERT_EQ(RemoveIndexKey(key_, p.second), 0);
    }
    SetCurrentIndex(nullptr);
    EXPECT_EQ(scan_->descriptor.rootPage, kNoPage);
  }
}

TEST_F(TempScanTest, CuttingTheFileBackKeepsEveryPageInUse) {
  FillShuffled(1500, 97);
  const LONG inUse = static_cast<LONG>(work_.stores[0].blockCounter) * 512;
  // Pages given back at the end leave the file longer than the pages in use.
  const std::vector<BYTE> freed(4096, 0xEE);
  ASSERT_EQ(_llseek(work_.handles[0], 0, FILE_END), inUse);
  ASSERT_EQ(_lwrite(work_.handles[0], freed.data(), static_cast<UINT>(freed.size())), freed.size());
  ASSERT_EQ(TruncateTempIndexFile(&work_.stores[0]), 0);
  EXPECT_EQ(_llseek(work_.handles[0], 0, FILE_END), inUse);
  ASSERT_EQ(StartTableScan(scan_), 0);
  EXPECT_EQ(ReadScan(), Sorted());
  // A store whose file is closed cannot be cut.
  TempPageStore closed = work_.stores[0];
  closed.file = HFILE_ERROR;
  EXPECT_EQ(TruncateTempIndexFile(&closed), -1);
}

TEST_F(TempScanTest, TakingEntriesOutWhileReadingKeepsTheRestInOrder) {
  FillShuffled(1200, 7);  // runs of about 170 record numbers continue over several leaves
  std::vector<Pair> expected = Sorted();
  ASSERT_EQ(StartTableScan(scan_), 0);
  // Nothing has been read yet: there is no entry to take out.
  EXPECT_EQ(RemoveTempIndexScanEntry(scan_), kEndOfIndex);
  std::vector<Pair> read;
  std::vector<Pair> kept;
  DWORD record = 0;
  for (size_t i = 0; ReadTempIndexScan(scan_, &record) == 0 && i <= expected.size(); ++i) {
    read.push_back({ValueAtCursor(), record});
    if (i % 3 != 1) {
      ASSERT_EQ(RemoveTempIndexScanEntry(scan_), 0) << i;
      // Once taken out, it cannot be taken out twice.
      EXPECT_EQ(RemoveTempIndexScanEntry(scan_), kEndOfIndex);
    } else {
      kept.push_back(read.back());
    }
  }
  EXPECT_EQ(read, expected);
  reference_ = kept;
  ASSERT_EQ(StartTableScan(scan_), 0);
  EXPECT_EQ(ReadScan(), kept);
  // Taking out everything that is left empties the tree; a new start is at its end at once.
  ASSERT_EQ(StartTableScan(scan_), 0);
  while (ReadTempIndexScan(scan_, &record) == 0) ASSERT_EQ(RemoveTempIndexScanEntry(scan_), 0);
  EXPECT_EQ(scan_->descriptor.rootPage, kNoPage);
  ASSERT_EQ(StartTableScan(scan_), 0);
  EXPECT_EQ(scan_->atEnd, 1);
  EXPECT_EQ(ReadTempIndexScan(scan_, &record), kEndOfIndex);
}

TEST_F(TempScanTest, TheEnginesOwnIndexStateIsLeftAsItWas) {
  FillShuffled(50, 10);
  IndexDescriptor other{};
  other.slot = -1;
  other.rootPage = kNoPage;
  SetCurrentIndex(&other);
  IndexWorkState* w = GetIndexWorkState();
  w->leafPage = 1234;
  w->group = 3;
  w->position = 2;
  ASSERT_EQ(StartTableScan(scan_), 0);
  DWORD record = 0;
  ASSERT_EQ(ReadTempIndexScan(scan_, &record), 0);
  ASSERT_EQ(RemoveTempIndexScanEntry(scan_), 0);
  EXPECT_EQ(GetCurrentIndex(), &other);
  EXPECT_EQ(w->leafPage, 1234u);
  EXPECT_EQ(w->group, 3);
  EXPECT_EQ(w->position, 2);
  SetCurrentIndex(nullptr);
}

TEST_F(TempScanTest, RemoveScanEntryOnAMovedEntryIsRefused) {
  FillShuffled(20, 20);
  ASSERT_EQ(StartTableScan(scan_), 0);
  DWORD record = 0;
  ASSERT_EQ(ReadTempIndexScan(scan_, &record), 0);
  // Not the record standing there.
  ScanPosition p{1, scan_->index, {}, scan_->page, scan_->group, scan_->reference, record + 1000};
  EXPECT_EQ(RemoveScanEntry(&p), kEndOfIndex);
  p.record = record;
  EXPECT_EQ(RemoveScanEntry(&p), 0);
  p.index = nullptr;
  EXPECT_EQ(RemoveScanEntry(&p), kNoSuchIndex);
}

SHORT LookupKey(LPCSTR, LPCSTR field, DWORD* fieldId, WORD* valueType, WORD* length, WORD* caseSensitive,
                ExprContext) {
  if (std::strcmp(field, "KEY") != 0) return -1;
  *fieldId = 0;
  *valueType = EXPR_NUMBER;
  *length = 8;
  *caseSensitive = 0;
  return 0;
}

// The number the context points at, into the place whose address the destination holds.
SHORT KeyValue(DWORD, LPVOID destination, WORD* blank, ExprContext context) {
  std::memcpy(*static_cast<BYTE**>(destination), reinterpret_cast<const double*>(context), sizeof(double));
  *blank = 0;
  return 0;
}

// A key expression orders the scan through the expression library: "0-KEY" reads the largest first.
TEST_F(TempScanTest, AnExpressionKeyOrdersByTheExpressionsValue) {
  ASSERT_NE(testhost::Start(), nullptr);
  std::vector<BYTE> code(200);
  WORD size = static_cast<WORD>(code.size());
  WORD span = 0;
  ExprList* keys = nullptr;
  ASSERT_EQ(EXPRPARSE("0-KEY", &size, code.data(), &LookupKey, nullptr, &span, 0), 0);
  ASSERT_EQ(EXPRCREATES(&keys), 0);
  ASSERT_EQ(EXPRADDS(code.data(), size, EXPR_NUMBER, 8, 1, &keys), 0);
  void* scan = nullptr;
  ASSERT_EQ(CreateTableScan(&work_.stores[0], 3, table_, 0, keys, &scan), 0);
  auto* byValue = static_cast<TempIndexScan*>(scan);
  EXPECT_EQ(byValue->descriptor.keyKind, kExpressionKey);
  std::vector<std::pair<double, DWORD>> expected;
  for (DWORD p = 1; p <= 400; ++p) {
    double value = static_cast<double>((p * 7919) % 211) - 100.5;
    BYTE* key = nullptr;
    ASSERT_EQ(EXPREVALS(keys, &KeyValue, reinterpret_cast<ExprContext>(&value), &key), 0);
    ASSERT_EQ(AddTempIndexScanKey(byValue, key, p), 0) << p;
    expected.push_back({-value, p});
  }
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(StartTableScan(byValue), 0);
  std::vector<DWORD> got;
  DWORD record = 0;
  while (ReadTempIndexScan(byValue, &record) == 0 && got.size() <= expected.size()) got.push_back(record);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i].second) << i;
  FreeTableScan(byValue);
  EXPRDELS(keys);
}

TEST_F(TempScanTest, AScanWithoutAWorkFileTouchesNoOtherFile) {
  void* scan = nullptr;
  ASSERT_EQ(CreateTableScan(nullptr, 2, table_, 5, nullptr, &scan), 0);
  auto* bare = static_cast<TempIndexScan*>(scan);
  auto contents = [this] {
    std::string all;
    for (const std::string& f : Files()) all += f + ":" + ReadAll(Path(f)) + "|";
    return all;
  };
  std::string before = contents();
  BYTE key[16] = {1};
  DWORD record = 0;
  EXPECT_EQ(AddTempIndexScanKey(bare, key, 1), kEngineCannotServe);
  EXPECT_EQ(bare->descriptor.rootPage, kNoPage);
  EXPECT_EQ(StartTableScan(bare), 0);  // empty: at its end
  EXPECT_EQ(ReadTempIndexScan(bare, &record), kEndOfIndex);
  EXPECT_EQ(contents(), before);
  FreeTableScan(bare);
}

}  // namespace
