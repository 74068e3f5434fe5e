// Opening and closing built-in tables: foreign files, the shared record of one file under several
// names, read-only and missing memo files, sharing rules, passwords, the header date at close, the
// table of open files filling up, and damaged files that must never crash nor be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/builtin.h"
#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/enginestatus.h"
#include "heap.h"
#include "kernel/file.h"
#include "testing/outsidetools.h"

using namespace dbftest;
namespace fs = std::filesystem;

namespace {

class OpenTableTest : public EngineDir {
 protected:
  std::string Copy(const char* name) {
    std::string target = Path(name);
    fs::copy_file(FixturePath(name), target, fs::copy_options::overwrite_existing);
    return target;
  }
  std::string SimpleTable(const std::string& name, WORD type = kTableDbase3) {
    std::string path = Path(name);
    MakeTable(path, {{kValueText, 6, 0, "Name"}, {kValueNumber, 4, 0, "Qty"}}, type,
              {" Ann      1", " Bob      2", "*Cy       3"});
    return path;
  }
  static std::string FieldList(const OpenTableRecord* t) {
    std::string out;
    for (WORD i = 0; i < t->fieldCount; ++i) {
      FieldEntry e;
      LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize, &e);
      out += std::string(e.name) + ":" + std::to_string(e.type) + "/" + std::to_string(e.width) + "/" +
             std::to_string(e.decimals) + "@" + std::to_string(e.fileOffset) + " ";
    }
    return out;
  }
  // The bytes of field i of record p (from 1) as the file holds them.
  static std::string RawValue(OpenTableRecord* t, DWORD p, WORD i, WORD length) {
    FieldEntry e;
    LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize, &e);
    std::string value(length, '\0');
    _llseek(t->dbfHandle, static_cast<LONG>(t->headerLength + (p - 1) * t->fileRecordLength + e.fileOffset),
            FILE_BEGIN);
    _lread(t->dbfHandle, value.data(), length);
    return value;
  }
};

struct ForeignCase {
  const char* file;
  WORD askedType;
  WORD typeCode;
  const char* fields;
  DWORD records;
  WORD field;
  const char* firstValue;
};

class ForeignTables : public OpenTableTest, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignTables, OpenWithTheirFields) {
  const ForeignCase& c = GetParam();
  std::string path = Copy(c.file);
  std::string memo = std::string(c.file).substr(0, std::strlen(c.file) - 4);
  for (const char* ext : {".DBT", ".FPT"})
    if (fs::exists(FixturePath((memo + ext).c_str()))) Copy((memo + ext).c_str());
  std::string before = ReadAll(path);
  OpenTableRecord* t = nullptr;
  TableOpenOptions out{};
  ASSERT_EQ(Open(path, &t, 0, c.askedType, &out), 0);
  EXPECT_EQ(out.type, c.typeCode);
  EXPECT_EQ(out.flags, 0u);
  EXPECT_EQ(FieldList(t), c.fields);
  DWORD count = 0;
  ASSERT_EQ(ReadRecordCount(t, &count), 0);
  EXPECT_EQ(count, c.records);
  EXPECT_EQ(RawValue(t, 1, c.field, static_cast<WORD>(std::strlen(c.firstValue))), c.firstValue);
  EXPECT_EQ(CloseTable(t), 0);
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_TRUE(fs::exists(Path(memo + ".VDX")));
}

INSTANTIATE_TEST_SUITE_P(
    Writers, ForeignTables,
    ::testing::Values(
        ForeignCase{"GDALPTS.DBF", kTableDbase3, 1, "NAME:1/80/0@1 COUNT:0/9/0@81 PRICE:0/8/15@90 ", 3, 2,
                    "       1.500000000000000"},
        ForeignCase{"PYDB3.DBF", kTableFoxPro, 1,
                    "NAME:1/12/0@1 QTY:0/5/0@13 PRICE:0/5/2@18 BORN:2/8/0@26 OK:5/1/0@34 NOTES:4/10/0@35 ", 2,
                    3, "19900517"},
        ForeignCase{"PYFOX.DBF", kTableDbase3, 9,
                    "NAME:1/12/0@1 QTY:0/5/0@13 PRICE:0/5/2@18 BORN:2/8/0@26 OK:5/1/0@34 NOTES:4/10/0@35 ", 2,
                    0, "Ann"},
        ForeignCase{"PLXBASE.DBF", kTableDbase4, 7, "CITY:1/16/0@1 POP:0/9/0@17 FOUNDED:2/8/0@26 ", 2, 0,
                    "Lisbon"}));

TEST_F(OpenTableTest, FixturesRegenerateAlike) {
  std::string script = FixturePath("make_fixtures.sh");
  VELQ_REQUIRE_TOOL(
      std::system("command -v ogr2ogr >/dev/null && /usr/bin/python3 -c 'import dbf' 2>/dev/null && "
                  "perl -MXBase -e 1 2>/dev/null") == 0,
      "GDAL, python3-dbf or libdbd-xbase-perl is not installed");
  std::string fresh = Path("fresh");
  ASSERT_EQ(std::system(("sh '" + script + "' '" + fresh + "'").c_str()), 0);
  for (const char* name : {"GDALPTS.DBF", "PYDB3.DBF", "PYFOX.DBF", "PLXBASE.DBF"}) {
    std::string kept = Copy(name);
    OpenTableRecord* a = nullptr;
    OpenTableRecord* b = nullptr;
    ASSERT_EQ(Open(kept, &a), 0) << name;
    ASSERT_EQ(Open(fresh + "/" + name, &b), 0) << name;
    EXPECT_EQ(FieldList(a), FieldList(b)) << name;
    EXPECT_EQ(RawValue(a, 1, 0, 3), RawValue(b, 1, 0, 3)) << name;
    CloseTable(a);
    CloseTable(b);
  }
}

TEST_F(OpenTableTest, OneRecordForOneFileUnderAnySpelling) {
  std::string path = SimpleTable("SHARED.DBF");
  fs::create_directory(Path("sub"));
  ASSERT_EQ(link(path.c_str(), Path("sub/OTHER.DBF").c_str()), 0);
  OpenTableRecord* a = nullptr;
  ASSERT_EQ(Open(path, &a), 0);
  for (const std::string& other :
       {Path("shared.dbf"), Path("sub/../Shared.Dbf"), Path("SHARED"), Path("sub/OTHER.DBF")}) {
    OpenTableRecord* b = nullptr;
    ASSERT_EQ(Open(other, &b), 0) << other;
    EXPECT_EQ(a, b) << other;
  }
  EXPECT_EQ(a->openCount, 5);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CloseTable(a), 0);
  EXPECT_EQ(FirstOpenTable(), a);
  EXPECT_EQ(CloseTable(a), 0);
  EXPECT_EQ(FirstOpenTable(), nullptr);
}

TEST_F(OpenTableTest, SaveAsFindOpenTableByAnyNameOfItsFile) {
  const std::string path = SimpleTable("KEPT.DBF");
  const std::string gone = SimpleTable("GONE.DBF");
  SimpleTable("CLOSED.DBF");
  OpenTableRecord* kept = nullptr;
  OpenTableRecord* left = nullptr;
  ASSERT_EQ(Open(path, &kept), 0);
  ASSERT_EQ(Open(gone, &left), 0);
  // The second table's file goes from under it, as another program may take it away.
  ASSERT_EQ(rename(gone.c_str(), Path("ELSEWHERE.DBF").c_str()), 0);
  const struct {
    std::string name;
    OpenTableRecord* found;
  } cases[] = {{Path("kept.dbf"), kept},    {Path("KEPT"), kept},         {Path("sub/../Kept.Dbf"), kept},
               {Path("gone.dbf"), left},    {Path("GONE.DBF"), left},     {Path("CLOSED.DBF"), nullptr},
               {Path("NEW.DBF"), nullptr},  {Path("GONE2.DBF"), nullptr}, {Path("ELSEWHERE.DBF"), left},
               {Path("KEPTX.DBF"), nullptr}};
  fs::create_directory(Path("sub"));
  for (const auto& c : cases) EXPECT_EQ(FindOpenTable(c.name.c_str()), c.found) << c.name;
  EXPECT_EQ(CloseTable(left), 0);
  EXPECT_EQ(CloseTable(kept), 0);
}

// A table deep in folders opens under its whole name, by that name or another spelling of it, read
// only too; its records are read from it and python3-dbfread reads the file the close left.
TEST_F(OpenTableTest, ATableInADeepFolderOpensUnderItsWholeName) {
  for (std::size_t length : {120u, 140u, 150u, 300u, 1200u}) {
    std::string folder = "deep";
    while (Path(folder).size() + 12 < length) folder += "/folder-part";
    fs::create_directories(Path(folder));
    const std::string path = SimpleTable(folder + "/TABLE.DBF");
    SCOPED_TRACE(path.size());
    for (DWORD flags : {DWORD{0}, DWORD{kOpenReadOnly}}) {
      OpenTableRecord* t = nullptr;
      ASSERT_EQ(Open(path, &t, flags), 0);
      EXPECT_EQ(std::string(t->path), path);
      OpenTableRecord* again = nullptr;
      ASSERT_EQ(Open(Path(folder + "/table"), &again), 0);
      EXPECT_EQ(again, t);
      EXPECT_EQ(FieldList(t).substr(0, 5), "NAME:");
      EXPECT_EQ(CloseTable(t), 0);
      EXPECT_EQ(CloseTable(t), 0);
    }
    if (dbftest::HavePythonModule("dbfread")) {
      EXPECT_EQ(dbftest::RunCommand("/usr/bin/python3 -c \"import dbfread,sys\n"
                                    "print([r['NAME'] for r in dbfread.DBF(sys.argv[1])])\" '" +
                                    path + "'"),
                "['Ann', 'Bob']\n");
    }
    fs::remove_all(Path("deep"));
  }
}

TEST_F(OpenTableTest, ReadOnlyAndMissingMemoAreOutFlags) {
  std::string path = SimpleTable("RO.DBF");
  OpenTableRecord* t = nullptr;
  TableOpenOptions out{};
  ASSERT_EQ(Open(path, &t, kOpenReadOnly, kTableDbase3, &out), 0);
  EXPECT_EQ(out.flags, kOpenReadOnly);
  EXPECT_EQ(t->readOnly, 1);
  CloseTable(t);

  if (geteuid() != 0) {  // the superuser may write whatever the mode says
    chmod(path.c_str(), 0444);
    ASSERT_EQ(Open(path, &t, 0, kTableDbase3, &out), 0);
    EXPECT_EQ(out.flags & kOpenReadOnly, kOpenReadOnly);
    CloseTable(t);
    chmod(path.c_str(), 0644);
  }

  std::string memo = Copy("PYDB3.DBF");
  ASSERT_EQ(Open(memo, &t, 0, kTableDbase3, &out), 0);
  EXPECT_EQ(out.flags, kOpenMemoMissing);
  EXPECT_EQ(t->hasMemoFields, 1);
  CloseTable(t);
}

TEST_F(OpenTableTest, Refusals) {
  OpenTableRecord* t = nullptr;
  EXPECT_EQ(Open(Path("NONE.DBF"), &t), kEngineNotFound);
  EXPECT_EQ(Open(Path("nodir/NONE.DBF"), &t), kEngineNotFound);
  EXPECT_EQ(t, nullptr);
  // A name longer than a table's path is found nowhere, and nothing is written past its room.
  const std::string longer = Path(std::string(kTablePathSize + 20, 'L') + ".DBF");
  EXPECT_EQ(FindOpenTable(longer.c_str()), nullptr);
  EXPECT_EQ(Open(longer, &t), kEngineNotFound);
  EXPECT_EQ(t, nullptr);

  std::string general = Path("GEN.DBF");
  std::string h(32 + 32 + 1, '\0');
  h[0] = 3;
  WriteLE16(h.data() + 8, static_cast<WORD>(h.size()));
  WriteLE16(h.data() + 10, 11);
  std::memcpy(h.data() + 32, "PIC", 3);
  h[32 + 11] = 'G';
  h[32 + 16] = 10;
  h[64] = 0x0D;
  WriteAll(general, h);
  EXPECT_EQ(Open(general, &t), kEndOfIndex);

  std::string encrypted = SimpleTable("ENC.DBF");
  std::string bytes = ReadAll(encrypted);
  bytes[15] = 1;
  WriteAll(encrypted, bytes);
  EXPECT_EQ(Open(encrypted, &t), kEngineEncrypted);
  EXPECT_EQ(FirstOpenTable(), nullptr);
  for (WORD i = 0; i < GetFileSlotCount(); ++i) EXPECT_EQ(GetFileSlot(static_cast<SHORT>(i))->lastUse, 0u);
}

TEST_F(OpenTableTest, SharedOnlyWhenAskedAndNeverFoxPro) {
  std::string dbase = SimpleTable("DB.DBF");
  std::string fox = SimpleTable("FOX.DBF");
  OpenTableRecord* a = nullptr;
  OpenTableRecord* b = nullptr;
  ASSERT_EQ(Open(dbase, &a), 0);
  EXPECT_EQ(a->openedShared, 0);  // a local drive without local sharing
  CloseTable(a);
  ASSERT_EQ(BuiltinDBLogin(0, reinterpret_cast<LPARAM>("DBASE4"), 1, 0, 1, 0, nullptr, nullptr), 0);
  ASSERT_EQ(Open(dbase, &a), 0);
  ASSERT_EQ(Open(fox, &b, 0, kTableFoxPro), 0);
  EXPECT_EQ(a->openedShared, 1);
  EXPECT_EQ(a->lockingActive, 1);
  EXPECT_EQ(a->sharingMethod, 1);
  EXPECT_EQ(b->openedShared, 0);
  EXPECT_EQ(BuiltinIsLocal(a), 0);
  EXPECT_EQ(BuiltinIsLocal(b), 1);
  CloseTable(a);
  CloseTable(b);
  ASSERT_EQ(BuiltinDBLogin(0, reinterpret_cast<LPARAM>("NONE"), 0, 0, 1, 0, nullptr, nullptr), 0);
  ASSERT_EQ(Open(dbase, &a), 0);
  EXPECT_EQ(a->openedShared, 0);
  CloseTable(a);
}

// Masked forms as the password prompt gives them.
BYTE g_answer[kPasswordSize];
SHORT g_promptStatus = 0;
int g_prompts = 0;
SHORT Prompt(LPCSTR, BYTE* value) {
  ++g_prompts;
  std::memcpy(value, g_answer, kPasswordSize);
  return g_promptStatus;
}

std::vector<BYTE> Masked(const char* text) {
  std::vector<BYTE> v(kPasswordSize, 0);
  v[0] = static_cast<BYTE>(std::strlen(text));
  for (size_t i = 0; i < std::strlen(text); ++i) v[1 + i] = static_cast<BYTE>(std::toupper(text[i]) ^ 0x5A);
  return v;
}

TEST_F(OpenTableTest, PasswordsDecideAccess) {
  std::string path = SimpleTable("PW.DBF");
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  std::vector<BYTE> readOnly = Masked("reader");
  std::vector<BYTE> full = Masked("writer");
  ASSERT_EQ(BuiltinSetPassword(t, 1, readOnly.data(), nullptr), 0);
  ASSERT_EQ(BuiltinSetPassword(t, 2, full.data(), nullptr), 0);
  std::vector<BYTE> wrongOld = Masked("guess");
  EXPECT_EQ(BuiltinSetPassword(t, 2, full.data(), wrongOld.data()), kEngineNoPermission);
  BYTE got[kPasswordSize];
  ASSERT_EQ(BuiltinGetPassword(t, 1, got), 0);
  EXPECT_EQ(std::memcmp(got, readOnly.data(), kPasswordSize), 0);
  CloseTable(t);

  SetTablePasswordPrompt(&Prompt);
  struct Case {
    const char* typed;
    SHORT prompt;
    SHORT status;
    DWORD flags;
  } cases[] = {{"WRITER", 0, 0, 0},
               {"reader", 0, 0, kOpenReadOnly},
               {"writex", 0, kEngineNoPermission, 0},
               {"writer2", 0, kEngineNoPermission, 0},
               {"", 0, kEngineNoPermission, 0},
               {"writer", kCancelled, kCancelled, 0}};
  for (const Case& c : cases) {
    std::vector<BYTE> typed = Masked(c.typed);
    std::memcpy(g_answer, typed.data(), kPasswordSize);
    g_promptStatus = c.prompt;
    TableOpenOptions out{};
    SHORT status = Open(path, &t, 0, kTableDbase3, &out);
    EXPECT_EQ(status, c.status) << c.typed;
    if (status == 0) {
      EXPECT_EQ(out.flags, c.flags) << c.typed;
      CloseTable(t);
    }
    EXPECT_EQ(FirstOpenTable(), nullptr);
  }
  SetTablePasswordPrompt(nullptr);
  EXPECT_EQ(Open(path, &t), kOutOfMemory);  // no prompt can be shown

  // Only a read-only password: the right one opens for reading only.
  SetTablePasswordPrompt(&Prompt);
  std::memcpy(g_answer, readOnly.data(), kPasswordSize);
  g_promptStatus = 0;
  ASSERT_EQ(Open(path, &t), 0);
  std::vector<BYTE> none(kPasswordSize, 0);
  EXPECT_EQ(BuiltinSetPassword(t, 2, none.data(), nullptr), kEngineNoPermission);  // read-only now
  CloseTable(t);
}

TEST_F(OpenTableTest, CloseMovesTheHeaderDateOnlyForward) {
  std::string path = SimpleTable("DATE.DBF");
  DosClock today;
  GetDosClock(&today);
  struct Case {
    BYTE year, month, day;
    bool moves;
  } cases[] = {{90, 1, 1, true}, {199, 12, 31, false}};
  for (const Case& c : cases) {
    std::string bytes = ReadAll(path);
    bytes[1] = static_cast<char>(c.year);
    bytes[2] = static_cast<char>(c.month);
    bytes[3] = static_cast<char>(c.day);
    WriteAll(path, bytes);
    OpenTableRecord* t = nullptr;
    ASSERT_EQ(Open(path, &t), 0);
    t->tableChanged = 1;
    ASSERT_EQ(CloseTable(t), 0);
    std::string after = ReadAll(path);
    if (c.moves) {
      EXPECT_EQ(static_cast<BYTE>(after[1]), today.year - 1900);
      EXPECT_EQ(static_cast<BYTE>(after[2]), today.month);
      EXPECT_EQ(static_cast<BYTE>(after[3]), today.day);
    } else {
      EXPECT_EQ(after, bytes);
    }
  }
}

TEST_F(OpenTableTest, OpenFilesTableFillsUp) {
  std::vector<OpenTableRecord*> open;
  SHORT status = 0;
  for (int i = 0; i < 60 && status == 0; ++i) {
    std::string path = SimpleTable("T" + std::to_string(i) + ".DBF");
    OpenTableRecord* t = nullptr;
    status = Open(path, &t);
    if (status == 0) open.push_back(t);
  }
  EXPECT_EQ(status, kAllFileSlotsInUse);
  EXPECT_EQ(open.size(), 50u);
  for (WORD i = 0; i < kOpenFileSlots; ++i)
    EXPECT_EQ(GetFileSlot(static_cast<SHORT>(i))->kind, kSlotTableFile);
  // Companions of the first tables were closed to make room; they come back on demand.
  OpenTableRecord* first = open.front();
  EXPECT_EQ(first->companionSlot, -1);
  CloseTable(open.back());
  open.pop_back();
  SelectTable(first);
  EXPECT_EQ(OpenCompanionFile(), 0);
  EXPECT_STREQ(first->companionExtension, ".VDX");
  EXPECT_GE(first->companionSlot, 0);
  for (OpenTableRecord* t : open) EXPECT_EQ(CloseTable(t), 0);
}

// Plain handles in the table of open files: the least recently used one not in use goes first.
TEST_F(OpenTableTest, LeastRecentlyUsedIsClosedFirst) {
  std::string path = SimpleTable("LRU.DBF");
  std::vector<HFILE> handles(kOpenFileSlots);
  for (WORD i = 0; i < kOpenFileSlots; ++i) {
    SHORT index = AllocFileSlot();
    ASSERT_EQ(index, static_cast<SHORT>(i));
    handles[i] = _lopen(path.c_str(), OF_READ);
    OpenFileSlot* slot = GetFileSlot(index);
    slot->kind = kSlotPlainHandle;
    slot->handleWord = &handles[i];
    slot->inUse = i == 1 ? 1 : 0;
  }
  TouchFileSlot(0);
  SHORT taken = AllocFileSlot();  // slot 0 was touched, slot 1 is in use: slot 2 goes
  EXPECT_EQ(taken, 2);
  EXPECT_EQ(handles[2], HFILE_ERROR);
  EXPECT_NE(handles[0], HFILE_ERROR);
  EXPECT_EQ(AllocFileSlot(), 3);  // taken, not yet filled in
  EXPECT_EQ(CloseFileSlot(1), 0);
  EXPECT_EQ(handles[1], HFILE_ERROR);
  EXPECT_EQ(CloseAllFileSlots(), 0);
  for (HFILE h : handles) EXPECT_EQ(h, HFILE_ERROR);
}

// Memory running out at any allocation of an open answers -1000 and leaves nothing behind.
TEST_F(OpenTableTest, OutOfMemoryAtEveryStep) {
  std::string path = Copy("PYDB3.DBF");
  Copy("PYDB3.DBT");
  std::string before = ReadAll(path);
  OpenTableRecord* warm = nullptr;
  ASSERT_EQ(Open(path, &warm), 0);  // the engine's shared page buffer stays from here on
  CloseTable(warm);
  for (long n = 0; n < 400; ++n) {
    fs::remove(Path("PYDB3.VDX"));
    size_t live = MemDebugLiveBlocks();
    OpenTableRecord* t = nullptr;
    SHORT status;
    {
      MemDebugFailureGuard guard;
      MemDebugFailAfter(n);
      status = Open(path, &t);
    }
    if (status == 0) {
      EXPECT_EQ(CloseTable(t), 0);
      EXPECT_EQ(MemDebugLiveBlocks(), live);
      EXPECT_GT(n, 4);  // the open allocates several blocks, each refused once
      break;
    }
    EXPECT_TRUE(status == kOutOfMemory || status == kCompanionUnavailable) << n << " gave " << status;
    EXPECT_EQ(MemDebugLiveBlocks(), live) << n;
    EXPECT_EQ(FirstOpenTable(), nullptr);
    EXPECT_EQ(ReadAll(path), before);
  }
}

// Every cut of the header and first record, and every damaged header field, answers a clear status
// and leaves the file as it was.
TEST_F(OpenTableTest, DamagedFilesNeverCrashNorChange) {
  std::string source = SimpleTable("SRC.DBF");
  std::string whole = ReadAll(source);
  WORD headerLength = ReadLE16(whole.data() + 8);
  WORD recordLength = ReadLE16(whole.data() + 10);
  std::string path = Path("CUT.DBF");
  auto check = [&](const std::string& bytes, const std::string& what) {
    WriteAll(path, bytes);
    fs::remove(Path("CUT.VDX"));
    fs::remove(Path("CUT.OYZ"));
    OpenTableRecord* t = nullptr;
    SHORT status = Open(path, &t);
    EXPECT_TRUE(status == 0 || status == kEngineDamaged || status == kEndOfIndex ||
                status == kEngineRecordTooLong || status == kEngineEncrypted)
        << what << " gave " << status;
    if (status == 0) {
      DWORD count = 0;
      EXPECT_EQ(ReadRecordCount(t, &count), 0) << what;
      EXPECT_LE(headerLength + count * DWORD{recordLength}, bytes.size()) << what;
      EXPECT_EQ(CloseTable(t), 0);
    }
    EXPECT_EQ(ReadAll(path), bytes) << what;
    EXPECT_EQ(FirstOpenTable(), nullptr) << what;
  };
  for (size_t cut = 0; cut <= headerLength + recordLength + 1u; ++cut)
    check(whole.substr(0, cut), "cut at " + std::to_string(cut));

  struct Flip {
    size_t offset;
    std::vector<BYTE> bytes;
  } flips[] = {{0, {0x00}},
               {0, {0xFF}},
               {0, {0x8B}},
               {4, {0xFF, 0xFF, 0xFF, 0xFF}},
               {4, {0, 0, 0, 0}},
               {8, {0, 0}},
               {8, {1, 0}},
               {8, {31, 0}},
               {8, {33, 0}},
               {8, {0xFF, 0xFF}},
               {8, {0x00, 0x80}},
               {8, {static_cast<BYTE>(whole.size() + 1), 0}},
               {10, {0, 0}},
               {10, {1, 0}},
               {10, {0xFF, 0xFF}},
               {10, {0xFF, 0x7F}},
               {15, {1}},
               {32 + 11, {'?'}},
               {32 + 16, {0xFF}},
               {64 + 16, {0}},
               {static_cast<size_t>(headerLength - 1), {0x20}}};
  for (const Flip& f : flips) {
    std::string bytes = whole;
    for (size_t i = 0; i < f.bytes.size(); ++i) bytes[f.offset + i] = static_cast<char>(f.bytes[i]);
    check(bytes, "flip at " + std::to_string(f.offset));
  }
}

}  // namespace
