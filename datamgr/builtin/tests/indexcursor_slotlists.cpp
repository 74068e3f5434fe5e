// An expression index whose stored key list was damaged after the table was opened: reading its slot
// with the list fails as a companion read (the caller's list untouched), and the next read through
// the index builds it again from the list the engine holds, so the records still come in key order
// and the slot holds a whole list once more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/builtin.h"
#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/indexcursor.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/tests/fuzzfound_keys.h"
#include "datamgr/builtin/tests/writerecord_fixture.h"
#include "datamgr/builtin/writerecord.h"
#include "datamgr/enginestatus.h"
#include "expr/tests/testhost.h"
#include "expr/velqexpr.h"
#include "utils/memory.h"

using namespace dbftest;
using namespace writetest;

namespace {

constexpr int kRecords = 30;
const std::vector<Field> kKeyed = {{kValueNumber, 6, 0, "KEY"}, {kValueText, 8, 0, "NAME"}};

// Where the companion's expression slot lies (0 for none).
size_t ExpressionSlot(const std::string& companion) {
  for (size_t at = kCxSlotTable; at + kIndexSlotSize <= companion.size(); at += kIndexSlotSize) {
    if (ReadLE32(companion.data() + at) != 0 && ReadLE16(companion.data() + at + 10) >= 4) return at;
  }
  return 0;
}

bool SlotListSound(const std::string& companion, size_t slot) {
  const size_t list = ReadLE16(companion.data() + slot + 8);
  const WORD length = static_cast<WORD>(ReadLE16(companion.data() + slot + 10) / 4);
  if (list + length > companion.size()) return false;
  return StoredKeyListSound(reinterpret_cast<const BYTE*>(companion.data() + list), length) != FALSE;
}

class SlotListTest : public WriteTest {
 protected:
  void SetUp() override {
    WriteTest::SetUp();
    ASSERT_NE(testhost::Start(), nullptr);
  }
  // The record positions in the order of the index over 0-KEY: the keys falling.
  static std::vector<DWORD> KeyOrder() {
    std::vector<std::pair<int, DWORD>> keyed;
    for (int i = 1; i <= kRecords; ++i) keyed.emplace_back(-((i * 37) % 101), static_cast<DWORD>(i));
    std::sort(keyed.begin(), keyed.end());
    std::vector<DWORD> out;
    out.reserve(keyed.size());
    for (const auto& k : keyed) out.push_back(k.second);
    return out;
  }
  static std::vector<DWORD> ReadInIndexOrder(OpenTableRecord* t, WORD number, SHORT* status) {
    std::vector<BYTE> buffer(static_cast<size_t>(t->memoryRecordLength) * (kRecords + 5));
    WORD count = kRecords + 5;
    *status = BuiltinReadFirst(t, number, &count, buffer.data());
    std::vector<DWORD> out;
    for (WORD i = 0; *status == 0 && i < count; ++i)
      out.push_back(ReadLE32(buffer.data() + static_cast<std::ptrdiff_t>(i) * t->memoryRecordLength));
    return out;
  }
};

TEST_F(SlotListTest, DamagedListReadsAsFailureAndTheIndexIsBuiltAgain) {
  struct Case {
    const char* what;
    WORD mode;  // 1 kept current (rebuilt by the read), 3 when needed (the caller asks for it again)
    // The damage, given the file, the slot's offset, the list's offset and length.
    void (*damage)(std::string* file, size_t slot, size_t list, WORD length);
  } cases[] = {
      {"list cut short", 1,
       [](std::string* f, size_t slot, size_t, WORD length) {
         WriteLE16(f->data() + slot + 10, static_cast<WORD>((length - 6) * 4 | 1));
       }},
      {"list past the file's end", 1,
       [](std::string* f, size_t slot, size_t, WORD) {
         WriteLE16(f->data() + slot + 8, static_cast<WORD>(f->size() - 4));
       }},
      {"code offset outside the list", 1,
       [](std::string* f, size_t, size_t list, WORD) {
         WriteLE16(f->data() + list + offsetof(ExprList, entries) + offsetof(ExprListEntry, codeOffset),
                   0xFFF0);
       }},
      {"entry table outside the list", 1,
       [](std::string* f, size_t, size_t list, WORD) {
         WriteLE16(f->data() + list + offsetof(ExprList, count), 9000);
       }},
      {"code length outside the list, built when needed", 3,
       [](std::string* f, size_t, size_t list, WORD) {
         WriteLE16(f->data() + list + offsetof(ExprList, entries) + offsetof(ExprListEntry, codeLength),
                   0x7FFF);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "SLOT" + std::to_string(++n) + ".DBF";
    const std::string path = Path(name);
    const std::string companion = path.substr(0, path.size() - 4) + ".VDX";
    OpenTableRecord* t = Make(name, kKeyed, kTableDbase3, KeyedRows(kRecords, 0, "N", 8, 7));
    ASSERT_NE(t, nullptr);
    ExprList* keys = fuzzfound::ParseKeyList("0-KEY", &fuzzfound::LookupKeyField, EXPR_NUMBER, 8);
    ASSERT_NE(keys, nullptr);
    WORD number = 0;
    ASSERT_EQ(BuiltinIndex(t, keys, &number, c.mode, 0, 0), 0);
    SHORT status = 0;
    ASSERT_EQ(ReadInIndexOrder(t, number, &status), KeyOrder());

    std::string file = ReadAll(companion);
    const size_t slot = ExpressionSlot(file);
    ASSERT_NE(slot, 0u);
    ASSERT_TRUE(SlotListSound(file, slot));
    c.damage(&file, slot, ReadLE16(file.data() + slot + 8),
             static_cast<WORD>(ReadLE16(file.data() + slot + 10) / 4));
    WriteAll(companion, file);

    // The slot with its list: a read failure, and the caller's list is left as it was.
    SelectTable(t);
    ASSERT_EQ(OpenCompanionFile(), 0);
    const WORD held = static_cast<WORD>(keys->size);
    auto* list = static_cast<BYTE*>(AllocGlobalBlock(held));
    ASSERT_NE(list, nullptr);
    std::memcpy(list, keys, held);
    BYTE* slotList = list;
    DWORD identity = 0;
    DWORD root = 0;
    WORD word = 0;
    WORD options = 0;
    const auto slotNumber = static_cast<SHORT>((slot - kCxSlotTable) / kIndexSlotSize);
    EXPECT_EQ(ReadIndexSlot(slotNumber, &identity, &root, &word, &options, &slotList), kCompanionReadFailed);
    EXPECT_EQ(slotList, list);
    EXPECT_EQ(std::memcmp(slotList, keys, held), 0);
    FreeGlobalBlock(slotList);

    std::vector<DWORD> order = ReadInIndexOrder(t, number, &status);
    if (c.mode == 3) {
      // An index made when needed is not rebuilt by a read: the caller builds it again.
      EXPECT_EQ(status, kNoSuchIndex);
      ASSERT_EQ(BuiltinIndex(t, keys, &number, c.mode, 0, 0), 0);
      order = ReadInIndexOrder(t, number, &status);
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(order, KeyOrder());
    const std::string rebuilt = ReadAll(companion);
    const size_t again = ExpressionSlot(rebuilt);
    ASSERT_NE(again, 0u);
    EXPECT_TRUE(SlotListSound(rebuilt, again));
    EXPRDELS(keys);
    Close(t);
  }
}

// A slot over one field carries no list: the caller's list is not read or touched.
TEST_F(SlotListTest, SingleFieldSlotLeavesTheListAlone) {
  OpenTableRecord* t = Make("ONE.DBF", kKeyed, kTableDbase3, KeyedRows(kRecords, 0, "N", 8, 7));
  ASSERT_NE(t, nullptr);
  ExprList* keys = fuzzfound::ParseKeyList("KEY", &fuzzfound::LookupKeyField, EXPR_NUMBER, 8);
  ASSERT_NE(keys, nullptr);
  WORD number = 0;
  ASSERT_EQ(BuiltinIndex(t, keys, &number, 1, 0, 0), 0);
  SelectTable(t);
  ASSERT_EQ(OpenCompanionFile(), 0);
  DWORD identity = 0;
  DWORD root = 0;
  WORD word = 0xAAAA;
  WORD options = 0xAAAA;
  BYTE marker = 7;
  BYTE* list = &marker;
  ASSERT_EQ(ReadIndexSlot(t->indexEntries[number - 1].slot, &identity, &root, &word, &options, &list), 0);
  EXPECT_EQ(list, &marker);
  EXPECT_EQ(word, 0u);
  EXPECT_EQ(options, 1u);
  EXPRDELS(keys);
  Close(t);
}

}  // namespace
