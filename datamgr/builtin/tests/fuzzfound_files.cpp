// Damaged companion and memo files that once hung, over-read or over-allocated in the engine, each
// the smallest change to a sound file that showed it: a slot count near the top of its word,
// expression key lists whose words point outside the list, memo lengths past the file's end and an
// empty memo value read as the first characters of a text.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/tests/fuzzfound_keys.h"
#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/builtin/tests/writerecord_fixture.h"
#include "datamgr/enginestatus.h"
#include "expr/tests/testhost.h"
#include "expr/velqexpr.h"

using namespace dbftest;
using namespace writetest;

namespace {

const std::vector<Field> kKeyed = {{kValueNumber, 6, 0, "KEY"}, {kValueText, 8, 0, "NAME"}};

class FuzzFoundTest : public WriteTest {
 protected:
  // A table of 30 keyed records and its companion, closed again.
  std::string Keyed(const std::string& name) {
    std::string path = Path(name);
    MakeTable(path, kKeyed, kTableDbase3, KeyedRows(30, 0, "N", 8, 7));
    OpenTableRecord* t = OpenPath(path);
    if (t != nullptr) Close(t);
    return path;
  }
  static std::string CompanionOf(const std::string& table) {
    return table.substr(0, table.size() - 4) + ".VDX";
  }
};

// A slot count the loop over slot batches could not pass once stepped in a word: the open ends with
// the read failure (no table has that many slots) instead of going round for ever.
TEST_F(FuzzFoundTest, SlotCountsNearTheWordLimitEnd) {
  for (WORD slots : {WORD{65521}, WORD{65535}}) {
    std::string path = Keyed("SLOTS" + std::to_string(slots) + ".DBF");
    std::string companion = ReadAll(CompanionOf(path));
    WriteLE16(companion.data() + kCxSlotCount, slots);
    WriteAll(CompanionOf(path), companion);
    std::string table = ReadAll(path);
    auto open = std::async(std::launch::async, [&] {
      OpenTableRecord* t = nullptr;
      SHORT status = Open(path, &t);
      if (t != nullptr) CloseTable(t);
      return status;
    });
    if (open.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << "the open of " << slots << " slots does not end";
      std::_Exit(1);  // the open still runs: the future could not be left behind
    }
    EXPECT_EQ(open.get(), kCompanionReadFailed) << slots;
    EXPECT_EQ(ReadAll(path), table);
  }
}

// An expression index as the engine stores it comes back at the next open; one whose stored list
// is damaged is left out, never evaluated, and the table reads as before.
TEST_F(FuzzFoundTest, DamagedExpressionKeyListsAreLeftOut) {
  ASSERT_NE(testhost::Start(), nullptr);
  std::string path = Keyed("EXPR.DBF");
  {
    OpenTableRecord* t = OpenPath(path);
    ASSERT_NE(t, nullptr);
    SelectTable(t);
    ExprList* keys = fuzzfound::ParseKeyList("0-KEY", &fuzzfound::LookupKeyField, EXPR_NUMBER, 8);
    ASSERT_NE(keys, nullptr);
    WORD position = 0;
    ASSERT_EQ(BuildIndex(-1, keys, 3, &position, nullptr), 0);
    EXPRDELS(keys);
    Close(t);
  }
  const std::string sound = ReadAll(CompanionOf(path));
  // The slot of the expression index and where its list lies.
  size_t slot = 0;
  for (size_t at = kCxSlotTable; at + kIndexSlotSize <= sound.size(); at += kIndexSlotSize) {
    if (ReadLE32(sound.data() + at) != 0 && ReadLE16(sound.data() + at + 10) >= 4) {
      slot = at;
      break;
    }
  }
  ASSERT_NE(slot, 0u);
  const size_t list = ReadLE16(sound.data() + slot + 8);
  const WORD length = ReadLE16(sound.data() + slot + 10) / 4;
  const size_t entry = list + offsetof(ExprList, entries);

  struct Case {
    const char* what;
    size_t at;  // the word changed
    WORD value;
    BOOL kept;
  } cases[] = {
      {"sound", 0, 0, TRUE},
      {"size word", list + offsetof(ExprList, size), static_cast<WORD>(length + 40), FALSE},
      {"entry count", list + offsetof(ExprList, count), 9000, FALSE},
      {"no entry", list + offsetof(ExprList, count), 0, FALSE},
      {"code offset", entry + offsetof(ExprListEntry, codeOffset), 0xFFF0, FALSE},
      {"code length", entry + offsetof(ExprListEntry, codeLength), 0x7FFF, FALSE},
      {"code cut short", entry + offsetof(ExprListEntry, codeLength), 1, FALSE},
      {"list length", slot + 10, static_cast<WORD>(4 * 6 + 3), FALSE},
  };
  for (const Case& c : cases) {
    std::string damaged = sound;
    if (c.at != 0) WriteLE16(damaged.data() + c.at, c.value);
    WriteAll(CompanionOf(path), damaged);
    OpenTableRecord* t = OpenPath(path);
    ASSERT_NE(t, nullptr) << c.what;
    WORD expressions = 0;
    for (WORD i = 0; i < t->indexCount; ++i)
      expressions += t->indexEntries[i].keyKind == kExpressionKey && t->indexEntries[i].state == kIndexUsable;
    EXPECT_EQ(expressions, c.kept ? 1 : 0) << c.what;
    EXPECT_EQ(LiveRecords(t).size(), 30u) << c.what;
    Close(t);
  }
}

// A page store whose first block, block counter or free lists point into the header's own areas
// or past its pages: the indexes start afresh behind the areas, so that a new index neither writes
// over the slots and field table nor loses a record. A sound store keeps its index.
TEST_F(FuzzFoundTest, DamagedPageStoresStartAfresh) {
  std::string path = Keyed("PAGES.DBF");
  {
    OpenTableRecord* t = OpenPath(path);
    ASSERT_NE(t, nullptr);
    SelectTable(t);
    WORD position = 0;
    ASSERT_EQ(BuildIndex(0, nullptr, 3, &position, nullptr), 0);
    Close(t);
  }
  const std::string sound = ReadAll(CompanionOf(path));
  struct Case {
    const char* what;
    UINT at;
    DWORD value;
    UINT width;  // 2 or 4 bytes
    BOOL kept;   // the index built before is still there
  } cases[] = {
      {"sound", kCxBlockCounter, ReadLE32(sound.data() + kCxBlockCounter), 4, TRUE},
      {"counter 0", kCxBlockCounter, 0, 4, FALSE},
      {"counter in the header", kCxBlockCounter, 1, 4, FALSE},
      {"free block in the header", kCxFreeOneBlock, 1, 4, FALSE},
      {"free run past the counter", kCxFreeFourBlock, 0x00FFFFFF, 4, FALSE},
      {"first block in the slots", kCxFirstPageBlock, 0, 2, FALSE},
      {"first block far out", kCxFirstPageBlock, 60000, 2, FALSE},
      {"key area past the pages", kCxKeyCapacity, 0xFFFF, 2, FALSE},
  };
  for (const Case& c : cases) {
    std::string damaged = sound;
    if (c.width == 4)
      WriteLE32(damaged.data() + c.at, c.value);
    else
      WriteLE16(damaged.data() + c.at, static_cast<WORD>(c.value));
    WriteAll(CompanionOf(path), damaged);
    OpenTableRecord* t = OpenPath(path);
    ASSERT_NE(t, nullptr) << c.what;
    BYTE kinds[2] = {9, 9};
    ASSERT_EQ(BuiltinGetIndexes(t, kinds), 0) << c.what;
    EXPECT_EQ(kinds[0] != 0, c.kept) << c.what;
    SelectTable(t);
    WORD position = 0;
    ASSERT_EQ(BuildIndex(1, nullptr, 3, &position, nullptr), 0) << c.what;
    std::vector<BYTE> records(size_t{t->memoryRecordLength} * 100);
    WORD count = 100;
    EXPECT_EQ(BuiltinReadFirst(t, static_cast<WORD>(position + 1), &count, records.data()), 0) << c.what;
    EXPECT_EQ(count, 30) << c.what;
    Close(t);
    // The slots and field table survived the new pages: the next open finds the new index.
    EXPECT_LT(ReadAll(CompanionOf(path)).size(), sound.size() + std::size_t{64} * 1024u) << c.what;
    t = OpenPath(path);
    ASSERT_NE(t, nullptr) << c.what;
    ASSERT_EQ(BuiltinGetIndexes(t, kinds), 0) << c.what;
    EXPECT_NE(kinds[1], 0) << c.what;
    Close(t);
  }
}

std::string Block(std::string bytes, size_t size) {
  bytes.resize(size, '\0');
  return bytes;
}

// Memo values whose stored length the file cannot hold are read failures, found before any memory
// is taken for them; an empty value reads empty, also as the first characters of a text.
TEST_F(FuzzFoundTest, MemoLengthsPastTheFileAreReadFailures) {
  const std::string dbase4 =
      Block(std::string("\x02\0\0\0", 4) + std::string(16, '\0') + std::string("\x00\x02", 2), 512);
  const std::string fox = Block(std::string("\0\0\0\x0A\0\0\0\x40", 8), 512);
  struct Case {
    const char* what;
    WORD type;
    std::string memo;  // the file; the value is at block 1 (dBASE) or 8 (FoxPro)
    DWORD block;
    SHORT status;
    const char* text;
  } cases[] = {
      {"dBASE IV huge", kTableDbase4, dbase4 + Block(std::string("\xFF\xFF\x08\x00\x00\x00\x00\x60", 8), 512),
       1, kMemoReadFailed, ""},
      {"dBASE IV one past", kTableDbase4,
       dbase4 + std::string("\xFF\xFF\x08\x00\x0D\x00\x00\x00"
                            "abcd",
                            12),
       1, kMemoReadFailed, ""},
      {"dBASE IV whole", kTableDbase4,
       dbase4 + std::string("\xFF\xFF\x08\x00\x0C\x00\x00\x00"
                            "abcd",
                            12),
       1, kEngineOk, "abcd"},
      {"dBASE IV empty", kTableDbase4,
       dbase4 + Block(std::string("\xFF\xFF\x08\x00\x08\x00\x00\x00", 8), 512), 1, kEngineOk, ""},
      {"FoxPro huge", kTableFoxPro, fox + Block(std::string("\0\0\0\x01\x50\0\0\0", 8), 64), 8,
       kMemoReadFailed, ""},
      {"FoxPro whole", kTableFoxPro, fox + std::string("\0\0\0\x01\0\0\0\x03xyz", 11), 8, kEngineOk, "xyz"},
  };
  const std::vector<Field> fields = {{kValueText, 4, 0, "NAME"}, {kValueMemo, 10, 0, "NOTES"}};
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "LEN" + std::to_string(n++) + ".DBF";
    char digits[16];
    std::snprintf(digits, sizeof digits, "%10u", c.block);
    OpenTableRecord* t = Make(name, fields, c.type, {std::string(" abc ") + digits});
    ASSERT_NE(t, nullptr) << c.what;
    Close(t);
    char memo[kDosMaxPath + 8];
    MemoFileName(c.type, Path(name).c_str(), memo);
    WriteAll(memo, c.memo);
    t = OpenPath(Path(name), c.type);
    ASSERT_NE(t, nullptr) << c.what;
    std::vector<BYTE> slot = {0, 0, 0, 0, 0};
    WriteLE32(slot.data() + 1, c.block);
    SHORT status = 1;
    EXPECT_EQ(GetMemo(t, 1, 1, slot.data(), &status), c.text) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    SelectTable(t);
    char start[16];
    std::memset(start, 'x', sizeof start);
    DWORD count = sizeof start;
    EXPECT_EQ(ReadMemoStart(c.block, &count, start), c.status) << c.what;
    if (c.status == kEngineOk) {
      EXPECT_EQ(count, std::strlen(c.text)) << c.what;
      EXPECT_STREQ(start, c.text) << c.what;
    }
    EXPECT_EQ(LiveRecords(t).size(), 1u) << c.what;
    Close(t);
  }
}

// New values go at the end of the memo file whatever its header's next free block says: a damaged
// header once had a value written over another record's, or two gigabytes past the end.
TEST_F(FuzzFoundTest, NewMemoValuesGoToTheFileEnd) {
  std::string firstText;
  for (int i = 0; i < 50; ++i) firstText += "first value line\r\n";
  std::string secondText;
  for (int i = 0; i < 80; ++i) secondText += "second\r\n";
  const std::vector<Field> fields = {{kValueText, 4, 0, "NAME"}, {kValueMemo, 10, 0, "NOTES"}};
  struct Case {
    WORD type;
    DWORD next;  // the header's next free block, as the layout stores it
  } cases[] = {
      {kTableDbase3, 1},          {kTableDbase3, 0x00F00000}, {kTableDbase4, 1},
      {kTableDbase4, 0x00F00000}, {kTableFoxPro, 1},          {kTableFoxPro, 0x00F00000},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "END" + std::to_string(n++) + ".DBF";
    OpenTableRecord* t =
        Make(name, fields, c.type, {" one " + std::string(10, ' '), " two " + std::string(10, ' ')});
    ASSERT_NE(t, nullptr);
    std::vector<BYTE> first = PutMemo(t, 1, 1, firstText);
    Close(t);
    char memo[kDosMaxPath + 8];
    MemoFileName(c.type, Path(name).c_str(), memo);
    std::string file = ReadAll(memo);
    const size_t size = file.size();
    if (c.type == kTableFoxPro) {
      for (int i = 0; i < 4; ++i) file[i] = static_cast<char>(c.next >> (24 - 8 * i));
    } else {
      WriteLE32(file.data(), c.next);
    }
    WriteAll(memo, file);
    t = OpenPath(Path(name), c.type);
    ASSERT_NE(t, nullptr);
    std::vector<BYTE> second = PutMemo(t, 2, 1, secondText);
    EXPECT_EQ(GetMemo(t, 1, 1, first.data()), firstText) << name;
    EXPECT_EQ(GetMemo(t, 2, 1, second.data()), secondText) << name;
    Close(t);
    EXPECT_LT(ReadAll(memo).size(), size + 2048) << name;
    // Another program's reader finds both values too.
    if (tablework::HaveDbfModules()) {
      EXPECT_EQ(tablework::Python("import dbfread\n"
                                  "t = dbfread.DBF('" +
                                  Path(name) +
                                  "', load=True)\n"
                                  "print(' '.join('%s:%d:%s' % (r['NAME'], len(r['NOTES'].rstrip('\\x00')), "
                                  "r['NOTES'][:5]) for r in t.records))\n"),
                "one:" + std::to_string(firstText.size()) +
                    ":first two:" + std::to_string(secondText.size()) + ":secon\n")
          << name;
    }
  }
}

}  // namespace
