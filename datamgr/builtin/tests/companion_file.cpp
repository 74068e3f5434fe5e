// The companion index file: its layout at creation, foreign and newer files, older layouts and
// ".INF" settings carried over, index slots written and loaded, the reset of the index area, the
// record-count check and the field table kept in step with the table.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/builtin.h"
#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/builtin/tests/fuzzfound_keys.h"
#include "datamgr/enginestatus.h"
#include "expr/tests/testhost.h"
#include "expr/velqexpr.h"

using namespace dbftest;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

WORD W(const std::string& b, size_t at) {
  return ReadLE16(b.data() + at);
}
DWORD D(const std::string& b, size_t at) {
  return ReadLE32(b.data() + at);
}

class CompanionTest : public EngineDir {
 protected:
  std::string Table(const std::string& name, int fields, int records = 3) {
    std::vector<Field> list;
    names_.clear();
    names_.reserve(fields);
    for (int i = 0; i < fields; ++i) {
      names_.push_back("F" + std::to_string(i));
      list.push_back({kValueBoolean, 1, 0, names_.back().c_str()});
    }
    std::vector<std::string> rows(records, " " + std::string(fields, 'T'));
    std::string path = Path(name);
    MakeTable(path, list, kTableDbase3, rows);
    return path;
  }
  std::vector<std::string> names_;
};

TEST_F(CompanionTest, LayoutAtCreation) {
  struct Case {
    int fields;
    WORD slots;
  } cases[] = {{10, 60}, {49, 99}, {50, 100}, {120, 240}};
  for (const Case& c : cases) {
    std::string path = Table("L" + std::to_string(c.fields) + ".DBF", c.fields);
    OpenTableRecord* t = nullptr;
    ASSERT_EQ(Open(path, &t), 0);
    CloseTable(t);
    std::string b = ReadAll(Path("L" + std::to_string(c.fields) + ".VDX"));
    ASSERT_GE(b.size(), 192u);
    WORD fieldTable = static_cast<WORD>(16 * (c.slots + 12));
    EXPECT_EQ(W(b, 0), 3);
    EXPECT_EQ(b.substr(4, 4), "VELQ");
    EXPECT_EQ(W(b, 105), c.slots);
    EXPECT_EQ(W(b, 26), fieldTable);
    EXPECT_EQ(W(b, 103), c.fields);
    EXPECT_EQ(W(b, 107), fieldTable + 90 * c.fields);
    EXPECT_EQ(W(b, 111), 1024);
    EXPECT_EQ(W(b, 113), W(b, 107) + 1024);
    EXPECT_EQ(W(b, 117), 4096);
    EXPECT_EQ(W(b, 119), 1024);
    EXPECT_EQ(W(b, 121), 4096);
    WORD firstBlock = static_cast<WORD>((W(b, 113) + 4096 - 1) / 1024 + 1);
    EXPECT_EQ(W(b, 8), firstBlock);
    EXPECT_EQ(D(b, 10), firstBlock);
    EXPECT_EQ(D(b, 14), 0xFFFFFFFFu);
    EXPECT_EQ(D(b, 18), 0xFFFFFFFFu);
    EXPECT_EQ(D(b, 123), 0xFFFFFFFFu);
    EXPECT_EQ(D(b, 127), 3u);
    EXPECT_EQ(b.substr(84, 3), "enu");
    EXPECT_EQ(b.size(), fieldTable + 90u * c.fields);
    EXPECT_EQ(b.substr(192, std::size_t{16} * c.slots), std::string(std::size_t{16} * c.slots, '\0'));
    // Field entries, per-field entries (0xFF), then the names as the file has them.
    FieldEntry e;
    LoadFieldEntry(reinterpret_cast<const BYTE*>(b.data()) + fieldTable + 51, &e);
    EXPECT_STREQ(e.name, "F1");
    EXPECT_EQ(e.type, kValueBoolean);
    EXPECT_EQ(b.substr(fieldTable + 51 * c.fields, 28), std::string(28, '\xFF'));
    EXPECT_EQ(b.substr(fieldTable + 79 * c.fields + 11, 3), std::string("F1\0", 3));
  }
}

TEST_F(CompanionTest, ForeignVdxIsNeverWritten) {
  std::string path = Table("FOREIGN.DBF", 3);
  std::string foreign = "Not ours: an index file of another program.";
  WriteAll(Path("FOREIGN.VDX"), foreign);
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  EXPECT_STREQ(t->companionExtension, ".OYZ");
  EXPECT_EQ(t->companionUnusable, 0);
  CloseTable(t);
  EXPECT_EQ(ReadAll(Path("FOREIGN.VDX")), foreign);
  EXPECT_EQ(W(ReadAll(Path("FOREIGN.OYZ")), 0), 3);
  ASSERT_EQ(Open(path, &t), 0);
  EXPECT_STREQ(t->companionExtension, ".OYZ");
  CloseTable(t);
  EXPECT_EQ(ReadAll(Path("FOREIGN.VDX")), foreign);
}

TEST_F(CompanionTest, NewerLayoutRefusedOlderReplaced) {
  std::string path = Table("VER.DBF", 3);
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  CloseTable(t);
  std::string good = ReadAll(Path("VER.VDX"));
  std::string newer = good;
  WriteLE16(newer.data(), 4);
  WriteAll(Path("VER.VDX"), newer);
  std::string table = ReadAll(path);
  EXPECT_EQ(Open(path, &t), kCompanionTooNew);
  EXPECT_EQ(ReadAll(Path("VER.VDX")), newer);
  EXPECT_EQ(ReadAll(path), table);
  std::string older = good;
  WriteLE16(older.data(), 2);
  WriteAll(Path("VER.VDX"), older);
  ASSERT_EQ(Open(path, &t), 0);
  EXPECT_STREQ(t->companionExtension, ".VDX");
  CloseTable(t);
  EXPECT_EQ(W(ReadAll(Path("VER.VDX")), 0), 3);
}

// An old per-field block: field entries of 47 bytes (type, width, decimals first), then 28 bytes each.
std::string OldFields(const std::vector<std::vector<WORD>>& fields) {
  std::string out;
  for (const auto& f : fields) {
    std::string e(47, '\0');
    WriteLE16(e.data(), f[0]);
    WriteLE16(e.data() + 2, f[1]);
    WriteLE16(e.data() + 4, f[2]);
    out += e;
  }
  for (size_t i = 0; i < fields.size(); ++i) out += std::string(28, static_cast<char>('a' + i));
  return out;
}

TEST_F(CompanionTest, VersionOneSettingsCarriedOver) {
  std::string path = Table("OLD.DBF", 3);
  std::string v1(100, '\0');
  WriteLE16(v1.data(), 1);
  WriteLE16(v1.data() + 95, 3);
  WriteLE16(v1.data() + 18, 100);
  v1[38] = 1;  // text in the Windows set
  // The third field was a text field then.
  v1 += OldFields({{kValueBoolean, 1, 0}, {kValueBoolean, 1, 0}, {kValueText, 1, 0}});
  WriteAll(Path("OLD.VDX"), v1);
  OpenTableRecord* t = nullptr;
  EXPECT_EQ(Open(path, &t), kOldCompanionNeedsConvert);
  EXPECT_EQ(ReadAll(Path("OLD.VDX")), v1);
  ASSERT_EQ(Open(path, &t, kOpenAllowConvert), 0);
  EXPECT_EQ(t->textIsAnsi, 1);
  CloseTable(t);
  std::string b = ReadAll(Path("OLD.VDX"));
  ASSERT_EQ(W(b, 0), 3);
  EXPECT_EQ(D(b, 46), 1u);
  size_t perField = W(b, 26) + 51 * 3;
  EXPECT_EQ(b.substr(perField, 28), std::string(28, 'a'));
  EXPECT_EQ(b.substr(perField + 28, 28), std::string(28, 'b'));
  EXPECT_EQ(W(b, perField + 56), 0xFFFF);
}

TEST_F(CompanionTest, InfSettingsCarriedOverAndOldFilesDeleted) {
  std::string path = Table("INFT.DBF", 2);
  std::string inf(10, '\0');
  WriteLE16(inf.data() + 6, 10);
  inf += std::string("\x02\x00", 2);
  inf += OldFields({{kValueBoolean, 1, 0}, {kValueBoolean, 1, 0}});
  WriteAll(Path("INFT.INF"), inf);
  for (const char* ext : {".I00", ".I3F", ".IFF"}) WriteAll(Path(std::string("INFT") + ext), "old index");
  WriteAll(Path("INFT.I0G"), "not one of them");
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t, kOpenAllowConvert), 0);
  CloseTable(t);
  for (const char* ext : {".INF", ".I00", ".I3F", ".IFF"})
    EXPECT_FALSE(fs::exists(Path(std::string("INFT") + ext)));
  EXPECT_TRUE(fs::exists(Path("INFT.I0G")));
  std::string b = ReadAll(Path("INFT.VDX"));
  EXPECT_EQ(D(b, 46), 1u);
  EXPECT_EQ(b.substr(W(b, 26) + 51 * 2 + 28, 28), std::string(28, 'b'));
}

TEST_F(CompanionTest, SlotsWrittenLoadedAndReset) {
  std::string path = Table("IDX.DBF", 4);
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  SelectTable(t);
  ASSERT_EQ(OpenCompanionFile(), 0);
  IndexDescriptor single{};
  single.slot = 0;
  single.identity = 7;
  single.fieldIndex = 2;
  single.rootPage = 0xFFFFFFFF;
  single.options = 1;
  ASSERT_EQ(WriteIndexSlot(&single), 0);
  // An expression list as the formula library makes it: only a whole one is loaded again.
  ASSERT_NE(testhost::Start(), nullptr);
  ExprList* keys = fuzzfound::ParseKeyList("1", nullptr, EXPR_NUMBER, 8);
  ASSERT_NE(keys, nullptr);
  std::vector<BYTE> list(reinterpret_cast<BYTE*>(keys), reinterpret_cast<BYTE*>(keys) + keys->size);
  EXPRDELS(keys);
  IndexDescriptor expr{};
  expr.slot = 1;
  expr.identity = 8;
  expr.fieldIndex = -1;
  expr.keyKind = kExpressionKey;
  expr.options = 3;
  expr.expression = list.data();
  expr.expressionLength = static_cast<WORD>(list.size());
  ASSERT_EQ(WriteIndexSlot(&expr), 0);
  SHORT free = -1;
  ASSERT_EQ(FindFreeIndexSlot(&free), 0);
  EXPECT_EQ(free, 2);
  ASSERT_EQ(WriteIndexCounter(8), 0);
  DWORD next = 0;
  ASSERT_EQ(NextIndexIdentity(&next), 0);
  EXPECT_EQ(next, 9u);

  // The key-expression area refuses what does not fit and keeps its used count.
  BYTE used[2];
  WriteLE16(used, 4090);
  ASSERT_EQ(WriteCompanion(kCxKeyUsed, used, 2), 0);
  IndexDescriptor big = expr;
  big.slot = 2;
  EXPECT_EQ(WriteIndexSlot(&big), kKeyAreaFull);
  ASSERT_EQ(ReadCompanion(kCxKeyUsed, used, 2), 0);
  EXPECT_EQ(ReadLE16(used), 4090);
  WriteLE16(used, 10);
  ASSERT_EQ(WriteCompanion(kCxKeyUsed, used, 2), 0);

  // A changed index-set stamp makes the next synchronisation load the slots.
  BYTE stamp[kStampSize] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(WriteCompanion(kCxIndexSet, stamp, kStampSize), 0);
  ASSERT_EQ(SyncWithCompanion(FALSE, FALSE), 0);
  ASSERT_EQ(t->indexCount, 2);
  EXPECT_EQ(t->indexEntries[0].fieldIndex, 2);
  EXPECT_EQ(t->indexEntries[0].keyKind, kValueBoolean);
  EXPECT_EQ(t->indexEntries[0].keyLength, 3);
  EXPECT_EQ(t->indexEntries[1].keyKind, kExpressionKey);
  ASSERT_EQ(t->indexEntries[1].expressionLength, list.size());
  EXPECT_EQ(t->indexEntries[1].expression[0], 0);  // the stored list's handle word is not kept
  EXPECT_EQ(std::memcmp(t->indexEntries[1].expression + 2, list.data() + 2, list.size() - 2), 0);
  BYTE kinds[4];
  ASSERT_EQ(BuiltinGetIndexes(t, kinds), 0);
  EXPECT_EQ(std::vector<BYTE>(kinds, kinds + 4), (std::vector<BYTE>{0, 0, 1, 0}));

  // Dropping one index clears its slot; dropping all cuts the file back to the first page block.
  EXPECT_EQ(BuiltinDeleteIndex(t, 3), kNoSuchIndex);
  ASSERT_EQ(BuiltinDeleteIndex(t, 1), 0);
  ASSERT_EQ(BuiltinGetIndexes(t, kinds), 0);
  EXPECT_EQ(kinds[2], 0);
  BYTE page[1024] = {};
  ASSERT_EQ(WriteCompanion(40 * 1024, page, sizeof page), 0);
  ASSERT_EQ(BuiltinDeleteIndex(t, 0), 0);
  EXPECT_EQ(t->indexEntries[1].state, kIndexStale);
  CloseTable(t);
  std::string b = ReadAll(Path("IDX.VDX"));
  EXPECT_EQ(b.size(), W(b, 8) * 1024u);
  EXPECT_EQ(W(b, 115), 0);
  EXPECT_EQ(D(b, 10), W(b, 8));
  EXPECT_EQ(b.substr(192, 32), std::string(32, '\0'));
}

TEST_F(CompanionTest, RecordCountCheckResetsAfterForeignAppends) {
  std::string path = Table("CNT.DBF", 2, 3);
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  SelectTable(t);
  ASSERT_EQ(OpenCompanionFile(), 0);
  ASSERT_EQ(CheckRecordCountStamp(), 0);
  BYTE counter[4];
  ASSERT_EQ(ReadCompanion(kCxRecordCounter, counter, 4), 0);
  EXPECT_EQ(ReadLE32(counter), 3u);
  // Another program appends two records.
  std::string bytes = ReadAll(path);
  bytes.pop_back();
  bytes += " TT TT\x1A";
  WriteLE32(bytes.data() + 4, 5);
  HFILE h = t->dbfHandle;
  _llseek(h, 0, FILE_BEGIN);
  _lwrite(h, bytes.data(), static_cast<UINT>(bytes.size()));
  ASSERT_EQ(CheckRecordCountStamp(), 0);
  ASSERT_EQ(ReadCompanion(kCxRecordCounter, counter, 4), 0);
  EXPECT_EQ(ReadLE32(counter), 5u);
  CloseTable(t);
}

TEST_F(CompanionTest, FieldTableFollowsTheTableAndKeepsLongNames) {
  std::string path = Table("FLD.DBF", 3);
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  SelectTable(t);
  ASSERT_EQ(OpenCompanionFile(), 0);
  BYTE header[kCxHeaderSize];
  ASSERT_EQ(ReadCompanion(0, header, kCxHeaderSize), 0);
  // A long name as the create entry leaves it, and a per-field entry of the second field.
  WORD fieldTable = ReadLE16(header + kCxFieldTable);
  ASSERT_EQ(WriteCompanion(fieldTable + 6, "Long first name", 16), 0);
  std::string seq(28, 's');
  ASSERT_EQ(WriteCompanion(fieldTable + 51 * 3 + 28, seq.data(), 28), 0);
  CloseTable(t);

  ASSERT_EQ(Open(path, &t), 0);
  EXPECT_STREQ(FieldEntryName(t->fieldEntries), "Long first name");
  CloseTable(t);
  std::string unchanged = ReadAll(Path("FLD.VDX"));

  // The table gains a field in front: the companion's field table is rewritten around it.
  MakeTable(path,
            {{kValueText, 4, 0, "NEW"},
             {kValueBoolean, 1, 0, "F0"},
             {kValueBoolean, 1, 0, "F1"},
             {kValueBoolean, 1, 0, "F2"}},
            kTableDbase3);
  ASSERT_EQ(Open(path, &t), 0);
  EXPECT_STREQ(FieldEntryName(t->fieldEntries + kFieldEntrySize), "Long first name");
  CloseTable(t);
  std::string b = ReadAll(Path("FLD.VDX"));
  EXPECT_NE(b, unchanged);
  EXPECT_EQ(W(b, 103), 4);
  EXPECT_EQ(W(b, 105), 54);
  WORD table = W(b, 26);
  EXPECT_EQ(table, 16 * (54 + 12));
  EXPECT_EQ(b.substr(table + 51 * 4, 28), std::string(28, '\xFF'));
  EXPECT_EQ(b.substr(table + 51 * 4 + 28 * 2, 28), seq);
  EXPECT_EQ(b.substr(table + 79 * 4, 4), "NEW\0"s);
}

TEST_F(CompanionTest, AFullDiskWhileTheCompanionIsMadeFailsTheOpenRatherThanOpeningWithoutIt) {
  std::string path = Table("FULL.DBF", 3);
  const std::string before = ReadAll(path);
  // The disk fills up while the companion is written.
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  small.rlim_cur = 600;
  signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  OpenTableRecord* t = nullptr;
  SHORT status = Open(path, &t);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(status, kEngineWriteFailed);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(FirstOpenTable(), nullptr);
  EXPECT_FALSE(fs::exists(Path("FULL.VDX")));
  EXPECT_FALSE(fs::exists(Path("FULL.OYZ")));
  EXPECT_EQ(ReadAll(path), before);
  // With room again the table opens and its companion is made.
  ASSERT_EQ(Open(path, &t), 0);
  EXPECT_EQ(t->companionUnusable, 0);
  CloseTable(t);
  EXPECT_TRUE(fs::exists(Path("FULL.VDX")));
}

TEST_F(CompanionTest, TruncatedCompanionIsAReadFailure) {
  std::string path = Table("TRUNC.DBF", 3);
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  CloseTable(t);
  std::string b = ReadAll(Path("TRUNC.VDX"));
  WriteAll(Path("TRUNC.VDX"), b.substr(0, 200));
  std::string table = ReadAll(path);
  EXPECT_EQ(Open(path, &t), kCompanionReadFailed);
  EXPECT_EQ(ReadAll(path), table);
  EXPECT_EQ(FirstOpenTable(), nullptr);
}

TEST_F(CompanionTest, OtherLanguageOrForeignChangesResetTheIndexes) {
  std::string path = Table("LANG.DBF", 3);
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  IndexDescriptor single{};
  single.slot = 0;
  single.identity = 1;
  single.fieldIndex = 1;
  single.options = 1;
  auto addIndex = [&]() {
    SelectTable(t);
    ASSERT_EQ(OpenCompanionFile(), 0);
    ASSERT_EQ(WriteIndexSlot(&single), 0);
    BYTE stamp[kStampSize] = {7, 7, 7, 7, 7, 7, 7, 7};
    ASSERT_EQ(WriteCompanion(kCxIndexSet, stamp, kStampSize), 0);
  };
  addIndex();
  CloseTable(t);
  auto slotUsed = [&]() { return D(ReadAll(Path("LANG.VDX")), 192) != 0; };
  ASSERT_TRUE(slotUsed());

  WriteAll(Path("WIN.INI"), "[intl]\nsLanguage=deu\n");
  ASSERT_EQ(Open(path, &t), 0);
  CloseTable(t);
  EXPECT_FALSE(slotUsed());
  EXPECT_EQ(ReadAll(Path("LANG.VDX")).substr(84, 3), "deu");

  // The table file is newer than the companion's last-write stamp: another program changed it.
  ASSERT_EQ(Open(path, &t), 0);
  addIndex();
  BYTE old[kStampSize] = {0xC6, 0x07, 1, 1, 0, 0, 0, 0};  // 1990
  ASSERT_EQ(WriteCompanion(kCxLastWrite, old, kStampSize), 0);
  CloseTable(t);  // no index loaded and no locking: the stamp stays as it is
  EXPECT_EQ(ReadAll(Path("LANG.VDX")).substr(kCxLastWrite, kStampSize),
            std::string(reinterpret_cast<const char*>(old), kStampSize));
  ASSERT_TRUE(slotUsed());
  GetEngineSharing()->checkForeignChanges = 1;
  ASSERT_EQ(Open(path, &t), 0);
  EXPECT_EQ(t->indexEntries[0].state, kIndexStale);
  CloseTable(t);
  EXPECT_FALSE(slotUsed());
}

// A document opening its tables reads the language once; the open after it sees a changed setting.
TEST_F(CompanionTest, TheLanguageIsReadOnceWhileHeldAndAgainAfter) {
  std::string first = Table("ONE.DBF", 3);
  std::string second = Table("TWO.DBF", 3);
  WriteAll(Path("WIN.INI"), "[intl]\nsLanguage=deu\n");
  OpenTableRecord* t = nullptr;
  {
    const LanguageHeld held;
    ASSERT_EQ(Open(first, &t), 0);
    CloseTable(t);
    WriteAll(Path("WIN.INI"), "[intl]\nsLanguage=fra\n");
    ASSERT_EQ(Open(second, &t), 0);
    CloseTable(t);
  }
  EXPECT_EQ(ReadAll(Path("ONE.VDX")).substr(kCxLanguage, 3), "deu");
  EXPECT_EQ(ReadAll(Path("TWO.VDX")).substr(kCxLanguage, 3), "deu");
  ASSERT_EQ(Open(second, &t), 0);
  CloseTable(t);
  EXPECT_EQ(ReadAll(Path("TWO.VDX")).substr(kCxLanguage, 3), "fra");
}

TEST_F(CompanionTest, HeaderRefreshTrustsOnlyTheIndexJustBuilt) {
  std::string path = Table("REF.DBF", 3);
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  SelectTable(t);
  ASSERT_EQ(OpenCompanionFile(), 0);
  for (SHORT i = 0; i < 2; ++i) {
    IndexDescriptor d{};
    d.slot = i;
    d.identity = static_cast<DWORD>(i + 1);
    d.fieldIndex = i;
    d.options = 1;
    ASSERT_EQ(WriteIndexSlot(&d), 0);
    ASSERT_GE(AddIndexDescriptor(t, d), 0);
  }
  BYTE checksum[kChecksumSize];
  ASSERT_EQ(ReadCompanion(kCxChecksum, checksum, kChecksumSize), 0);
  // The same checksum keeps every index.
  ASSERT_EQ(RefreshCompanionHeader(checksum, &t->indexEntries[1]), 0);
  EXPECT_EQ(t->indexEntries[0].state, kIndexUsable);
  checksum[3] ^= 0x55;
  ASSERT_EQ(RefreshCompanionHeader(checksum, &t->indexEntries[1]), 0);
  EXPECT_EQ(t->indexEntries[0].state, kIndexStale);
  EXPECT_EQ(t->indexEntries[0].slot, -1);
  EXPECT_EQ(t->indexEntries[1].state, kIndexUsable);
  BYTE header[kCxHeaderSize];
  ASSERT_EQ(ReadCompanion(0, header, kCxHeaderSize), 0);
  EXPECT_EQ(std::memcmp(header + kCxChecksum, checksum, kChecksumSize), 0);
  EXPECT_EQ(std::memcmp(header + kCxLastWrite, header + kCxIndexSet, kStampSize), 0);
  EXPECT_EQ(std::memcmp(t->companionLayoutStamp, header + kCxIndexSet, kStampSize), 0);
  EXPECT_EQ(ReadLE16(header + kCxVersion), kCompanionVersion);
  CloseTable(t);
  std::string b = ReadAll(Path("REF.VDX"));
  EXPECT_EQ(D(b, 192), 0u);
  EXPECT_EQ(D(b, 208), 2u);
}

}  // namespace
