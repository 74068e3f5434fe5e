// The table copies a transfer file carries: written into a compound file the test makes, read by
// python3-olefile and python3-dbfread as the original tables, expanded under names no file has yet,
// never outside the document's folder (nor through a link planted there, nor into the shared
// temporary folder), and taken away again whole when any write fails.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/memofile.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/doctransfer.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/documents/tests/docfile_testing.h"
#include "kernel/filefault.h"
#include "testing/outsidetools.h"
#include "utils/resource_ids.h"
#include "utils/status.h"

namespace {

using docfiletest::DocFileTest;
using vlqtest::Quote;
namespace fs = std::filesystem;

// One record for MakeTable. The name must fit the eight characters of the text field: the padding
// there widens a short name but does not cut a long one, which would push the memo column out of
// place.
struct Row {
  std::string name;
  std::string memo;  // empty: none
};

// The file names of a folder, sorted.
std::set<std::string> FilesIn(const fs::path& folder) {
  // Subfolders are listed by name too, but not entered, so a folder holding just "deep" gives
  // {"deep"}. Being a set, the result does not depend on the order in which the directory is read.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Runs the helper script with the arguments as given, so callers quote their own paths. Error
// output is joined to the normal output: a script that fails shows its message in the compared
// text, and an "extract" that should be silent no longer equals "".
std::string Tool(const std::string& arguments) {
  return dbftest::RunCommand("/usr/bin/python3 " + Quote(vlqtest::ToolsFolder() + "/transfer_streams.py") +
                             " " + arguments + " 2>&1");
}

// Builds documents whose tables are real files opened through their drivers, writes those tables
// into a compound file and expands them again. WriteTransferFile and Expand each open and release
// the root storage themselves, so a test can expand one written file many times and hand it to
// other readers in between.
class Transfer : public DocFileTest {
 protected:
  void TearDown() override {
    // A test that stops at a failed ASSERT between two SetFileFault calls leaves the fault set. It
    // is cleared before the base class does its own cleaning up, and so that the next test does
    // not inherit it.
    SetFileFault(0, false);
    DocFileTest::TearDown();
  }

  // Turns a database type code into the index the driver calls take. A code that is not found is
  // recorded as a failure, and the index then stays 0.
  static WORD TypeIndex(WORD code) {
    WORD index = 0;
    EXPECT_TRUE(FindDatabaseType(&index, code, 0));
    return index;
  }

  // A table of a text field and, with memos, a memo field, its values written through the engine.
  std::string MakeTable(const std::string& name, WORD tableType, WORD typeIndex, const std::vector<Row>& rows,
                        bool memos) {
    std::string path = Path(name);
    std::vector<dbftest::Field> fields = {{kValueText, 8, 0, "NAME"}};
    // The width of ten matches the ten blanks put into each record below; changing one without the
    // other shifts the record.
    if (memos) fields.push_back({kValueMemo, 10, 0, "NOTES"});
    std::vector<std::string> records;
    for (const Row& r : rows) {
      char record[32];
      // The leading blank is the dBASE mark of a record that is not deleted. BOLT with memos gives
      // that blank, "BOLT" padded to eight and ten blanks for a memo not yet written: 19
      // characters and the terminator, within the 32 of the buffer.
      std::snprintf(record, sizeof record, " %-8s%s", r.name.c_str(), memos ? "          " : "");
      records.emplace_back(record);
    }
    dbftest::MakeTable(path, fields, tableType, records);
    if (!memos) return path;
    // The table is first written with blank memo columns. Its memo file is made next, before the
    // driver opens the table, so that the memo writes below have a file to go to.
    EXPECT_EQ(CreateMemoFile(tableType, path.c_str()), 0);
    OpenTableHead* t = nullptr;
    BYTE options[kOpenParameterSize] = {kOpenParamPlain};
    EXPECT_EQ(OpenTableThroughDriver(typeIndex, 0, path.c_str(), &t, options), 0);
    // The failed open is already recorded by the check above; the path is still returned so that
    // callers can go on without a null handle being used here.
    if (!t) return path;
    DWORD position = 0;
    for (const Row& r : rows) {
      // Counted before the empty memos are skipped, so that it stays the record's number, from 1.
      // With BOLT, NUT and WASHER the memos go to records 1 and 3, NUT having none.
      ++position;
      if (r.memo.empty()) continue;
      BYTE slot[5] = {0x80};
      // The length takes in the terminating zero: the 33 characters of BOLT's memo are handed over
      // as 34 bytes.
      EXPECT_EQ(CallWriteMemo(t, &position, 1, slot, static_cast<DWORD>(r.memo.size() + 1),
                              reinterpret_cast<const BYTE*>(r.memo.c_str())),
                0);
    }
    // The table is closed again because MakeDocument opens the file itself, and the tests compare
    // the files' bytes.
    EXPECT_EQ(CallCloseTable(t), 0);
    return path;
  }

  // A new current document at the path whose tables are the files given (name, file, type index,
  // alias group), each opened through its driver.
  struct TableSpec {
    std::string name;
    std::string file;
    WORD typeIndex;
    // Stored in the high byte of tableFlags, so group 1 becomes 0x0100. Tables of the same file
    // and group are uses of one file, which is carried once; the tests give 0 to a table that
    // stands alone.
    BYTE group;
  };
  DocumentData* MakeDocument(const std::string& path, const std::vector<TableSpec>& specs) {
    DocumentData* d = NewDocumentData(path.c_str(), 0);
    EXPECT_NE(d, nullptr);
    if (!d) return nullptr;
    SetCurrentDocument(d);
    const WORD n = static_cast<WORD>(specs.size());
    // The table array the new document came with is given up for one of the wanted size from the
    // same pool. The new one is zero-filled, so members not set below, such as connectionNumber,
    // start at 0.
    FreeSubmem(d->tables);
    d->tables = static_cast<TableDescriptor*>(
        AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(sizeof(TableDescriptor) * n), d->pool));
    d->tableCount = n;
    for (WORD i = 0; i < n; ++i) {
      TableDescriptor* t = &d->tables[i];
      const TableSpec& spec = specs[i];
      // Ids count from 1 while the array counts from 0. The storages in the transfer file are
      // numbered the same way: tables[2] is "TABLE_3".
      t->tableId = static_cast<WORD>(i + 1);
      EXPECT_EQ(SetTableFileName(d, t, spec.file.c_str()), 0);
      lstrcpyn(t->name, spec.name.c_str(), sizeof t->name);
      t->tableFlags = static_cast<WORD>(spec.group << 8);
      t->typeIndex = spec.typeIndex;
      GetDatabaseTypeId(&t->typeId, spec.typeIndex);
      BYTE options[kOpenParameterSize] = {kOpenParamPlain};
      // Each table gets an open of its own, even when two specs name the same file, so INVENTORY
      // and INVENTORY:2 hold separate handles.
      EXPECT_EQ(OpenTableThroughDriver(spec.typeIndex, 0, spec.file.c_str(), &t->openTable, options), 0);
      EXPECT_TRUE(LoadTableFields(t, FALSE));
    }
    return d;
  }

  // The inventory (with memos), a second use of its file, and a FoxPro table with memos.
  DocumentData* InventoryDocument(const std::string& documentPath) {
    const WORD dbase = TypeIndex(1);
    const WORD fox = TypeIndex(9);
    // The rows cover three memo cases: a short one, none at all, and one of 700 characters, which
    // is longer than a single 512-byte block of a dBASE III memo file.
    const std::string inventory = MakeTable(
        "INVENTORY.DBF", kTableDbase3, dbase,
        {{"BOLT", "Zinc plated, sold by the hundred."}, {"NUT", ""}, {"WASHER", std::string(700, 'w')}},
        true);
    // The line break inside GEAR's memo shows whether the bytes of a memo come through unchanged.
    const std::string parts = MakeTable("PARTS.DBF", kTableFoxPro, fox,
                                        {{"GEAR", "Forty teeth\r\nsteel"}, {"AXLE", "Hardened"}}, true);
    // The first two entries share file and group, so the written file has TABLE_1 and TABLE_3 but
    // no TABLE_2.
    return MakeDocument(
        documentPath,
        {{"INVENTORY", inventory, dbase, 1}, {"INVENTORY:2", inventory, dbase, 1}, {"PARTS", parts, fox, 0}});
  }

  // The inventory document with its tables written into "STOCK.VLT"; null after a failure.
  DocumentData* WrittenInventory() {
    DocumentData* d = InventoryDocument(Path("STOCK.VLQ"));
    // A null document skips the write. Either failure ends in a null answer, which the tests stop
    // at with ASSERT_NE.
    if (d && WriteTransferFile(Path("STOCK.VLT"), d) != 0) {
      ADD_FAILURE() << "the transfer file was not written";
      return nullptr;
    }
    return d;
  }

  // Writes the document's tables into a new compound file: WriteTransferTables' answer.
  static int WriteTransferFile(const std::string& path, DocumentData* d) {
    // The -99 returned when the file cannot be made stands apart from the statuses the tests
    // expect, so it fails their comparison instead of passing for an answer of
    // WriteTransferTables.
    IStorage* root = nullptr;
    EXPECT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root),
              S_OK);
    if (!root) return -99;
    const int status = WriteTransferTables(root, d);
    // Committed even after a failed write; the status kept above is what counts. Releasing the
    // root then ends the exclusive hold, so that Expand and the outside tools can open the file.
    EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root->Release();
    return status;
  }

  // Expands the transfer file's tables for the document: ExtractTransferTables' answer.
  static int Expand(const std::string& transferFile, DocumentData* d) {
    // The root is opened for reading, so expanding cannot change the transfer file and the loops
    // below can reuse it for every case.
    IStorage* root = nullptr;
    EXPECT_EQ(
        StgOpenStorage(transferFile.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root),
        S_OK);
    if (!root) return -99;
    const int status = ExtractTransferTables(root, d);
    root->Release();
    return status;
  }

  // A stream of a child of "DATA" (empty when there is none).
  static std::string DataStream(const std::string& transferFile, const char* child, const char* stream) {
    // A missing child or stream gives the same empty string as a stream of no bytes, so a
    // comparison with "" does not tell the two apart.
    IStorage* root = nullptr;
    if (FAILED(StgOpenStorage(transferFile.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                              &root)))
      return {};
    std::string bytes;
    IStorage* data = nullptr;
    IStorage* table = nullptr;
    // The children are opened share-exclusive because compound files demand that of nested
    // storages, whatever the root's own mode. When the first open fails the second is not tried,
    // and both pointers stay null for the releases below.
    if (SUCCEEDED(root->OpenStorage("DATA", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &data)) &&
        SUCCEEDED(data->OpenStorage(child, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &table)))
      bytes = StreamOf(table, stream);
    if (table) table->Release();
    if (data) data->Release();
    root->Release();
    return bytes;
  }

  // Parent folders are made as needed and a folder that exists already is no error.
  fs::path Folder(const std::string& name) const {
    fs::path folder = root_ / name;
    fs::create_directories(folder);
    return folder;
  }
};

TEST_F(Transfer, OutsideReadersSeeEachFileOnceAndTheTablesAsTheyAre) {
  VELQ_REQUIRE_TOOL(vlqtest::HaveOlefile(), "python3-olefile is not installed");
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  DocumentData* d = WrittenInventory();
  ASSERT_NE(d, nullptr);
  const std::string file = Path("STOCK.VLT");
  for (WORD i = 0; i < d->tableCount; ++i)
    EXPECT_NE(d->tables[i].openTable, nullptr) << "reopened: " << i + 1;

  std::istringstream listed(Tool("list " + Quote(file)));
  std::set<std::string> streams;
  for (std::string line; std::getline(listed, line);) streams.insert(line);
  // No "DATA/TABLE_2" appears, since that table is the second use of the inventory's file. The
  // memo stream is named for the table's kind: DBT for the dBASE table, FPT for the FoxPro one.
  EXPECT_EQ(streams, (std::set<std::string>{"DATA/TABLE_1/DBF", "DATA/TABLE_1/VDX", "DATA/TABLE_1/DBT",
                                            "DATA/TABLE_3/DBF", "DATA/TABLE_3/VDX", "DATA/TABLE_3/FPT"}));

  struct Copy {
    const char* child;
    const char* original;
    const char* memo;
  } copies[] = {{"TABLE_1", "INVENTORY", "DBT"}, {"TABLE_3", "PARTS", "FPT"}};
  const fs::path out = Folder("out");
  for (const Copy& c : copies) {
    const std::string base = (out / c.original).string();
    // The script puts each stream beside the others under the original's base name, so that
    // dbfread finds the memo file next to the table.
    EXPECT_EQ(Tool("extract " + Quote(file) + " " + c.child + " " + Quote(base)), "");
    EXPECT_EQ(dbftest::ReadAll(base + ".VDX"), dbftest::ReadAll(Path(std::string(c.original) + ".VDX")));
    EXPECT_EQ(dbftest::ReadAll(base + "." + c.memo),
              dbftest::ReadAll(Path(std::string(c.original) + "." + c.memo)));
    // The table files are compared by the records an outside reader gets from them, whereas the
    // companion and memo files above are compared byte by byte.
    const std::string copied = Tool("records " + Quote(base + ".DBF"));
    EXPECT_EQ(copied, Tool("records " + Quote(Path(std::string(c.original) + ".DBF")))) << c.child;
    // Equal output alone would also hold if both reads had lost their memos, so a known memo text
    // must be in it. The tool prints a line break in escaped form, hence the doubled backslashes.
    EXPECT_NE(copied.find(c.memo[0] == 'D' ? "Zinc plated, sold by the hundred." : "Forty teeth\\r\\nsteel"),
              std::string::npos)
        << copied;
  }
}

TEST_F(Transfer, ExpandsBesideTheDocumentAndPointsTheAliasGroupAtOneCopy) {
  DocumentData* d = WrittenInventory();
  ASSERT_NE(d, nullptr);
  const std::string file = Path("STOCK.VLT");
  const fs::path moved = Folder("moved");
  // The target folder is taken from the document's path, so the path has to be set before Expand;
  // the transfer file itself stays where it was written.
  ASSERT_EQ(SetDocumentPath(d, (moved / "STOCK.VLT").c_str()), 0);
  // Cleared so that the transfer flag checked below can only have been set by this Expand.
  d->flags = 0;
  ASSERT_EQ(Expand(file, d), 0);
  EXPECT_TRUE(d->flags & kDocTransferFile);
  EXPECT_EQ(FilesIn(moved), (std::set<std::string>{"INVENTORY.DBF", "INVENTORY.VDX", "INVENTORY.DBT",
                                                   "PARTS.DBF", "PARTS.VDX", "PARTS.FPT"}));
  EXPECT_EQ(std::string(GetTableFileName(&d->tables[0])), (moved / "INVENTORY.DBF").string());
  EXPECT_EQ(std::string(GetTableFileName(&d->tables[1])), (moved / "INVENTORY.DBF").string());
  EXPECT_EQ(std::string(GetTableFileName(&d->tables[2])), (moved / "PARTS.DBF").string());
  for (const char* name : {"INVENTORY.DBF", "INVENTORY.VDX", "INVENTORY.DBT", "PARTS.DBF", "PARTS.FPT"})
    EXPECT_EQ(dbftest::ReadAll((moved / name).string()), dbftest::ReadAll(Path(name))) << name;
  // The copies open as tables of their own.
  OpenTableHead* t = nullptr;
  BYTE options[kOpenParameterSize] = {kOpenParamPlain};
  ASSERT_EQ(OpenTableThroughDriver(TypeIndex(9), 0, GetTableFileName(&d->tables[2]), &t, options), 0);
  DWORD count = 0;
  EXPECT_EQ(GetTableRecordCount(t, &count, 0), 0);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(CallCloseTable(t), 0);
}

TEST_F(Transfer, TakenNamesGiveNumberedOnes) {
  DocumentData* d = WrittenInventory();
  ASSERT_NE(d, nullptr);
  const std::string file = Path("STOCK.VLT");
  // A stem is taken when a table, companion or memo file of that name exists, in either letter
  // case, even if this table would not need that extension: a lone INVENTORY.FPT blocks the dBASE
  // table. In the last case INVENTORY, INVEN_2 and INVEN_3 are each blocked by a different
  // extension, which leaves INVEN_4.
  struct Case {
    std::vector<std::string> present;
    const char* expected;
  } cases[] = {
      {{"INVENTORY.DBF"}, "INVEN_2"},
      {{"INVENTORY.DBF", "INVEN_2.VDX"}, "INVEN_3"},
      {{"inventory.dbt"}, "INVEN_2"},
      {{"INVENTORY.FPT"}, "INVEN_2"},
      {{"INVENTORY.OYZ", "INVEN_2.DBF", "INVEN_3.DBT"}, "INVEN_4"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets a new folder; files expanded by an earlier case would otherwise count as
    // taken names. The tables still point at the earlier copies, which does not matter because the
    // stem comes from the table's name and not from its file name.
    const fs::path folder = Folder("case" + std::to_string(++n));
    for (const std::string& name : c.present) dbftest::WriteAll((folder / name).string(), "in the way");
    ASSERT_EQ(SetDocumentPath(d, (folder / "STOCK.VLT").c_str()), 0);
    ASSERT_EQ(Expand(file, d), 0) << c.expected;
    const std::string stem = c.expected;
    EXPECT_EQ(std::string(GetTableFileName(&d->tables[0])), (folder / (stem + ".DBF")).string());
    EXPECT_EQ(std::string(GetTableFileName(&d->tables[1])), (folder / (stem + ".DBF")).string());
    for (const char* extension : {".DBF", ".VDX", ".DBT"})
      EXPECT_EQ(dbftest::ReadAll((folder / (stem + extension)).string()),
                dbftest::ReadAll(Path(std::string("INVENTORY") + extension)))
          << stem << extension;
    for (const std::string& name : c.present)
      EXPECT_EQ(dbftest::ReadAll((folder / name).string()), "in the way");
  }
}

TEST_F(Transfer, AFailedWriteAnywhereLeavesNoExpandedFile) {
  DocumentData* d = WrittenInventory();
  ASSERT_NE(d, nullptr);
  const std::string file = Path("STOCK.VLT");
  const fs::path folder = Folder("faults");
  dbftest::WriteAll((folder / "INVENTORY.DBF").string(), "in the way");
  ASSERT_EQ(SetDocumentPath(d, (folder / "STOCK.VLT").c_str()), 0);
  // Kept both to check that a failed expansion leaves the tables' file names alone and to put them
  // back after the successful one.
  std::vector<std::string> names;
  for (WORD i = 0; i < d->tableCount; ++i) names.emplace_back(GetTableFileName(&d->tables[i]));

  // A run without a fault comes first: the number of writes it makes tells how many places there
  // are to fail.
  SetFileFault(0, false);
  ASSERT_EQ(Expand(file, d), 0);
  const long writes = FileFaultCount();
  ASSERT_GE(writes, 5);
  // The folder goes back to its starting state, so that the failing runs choose the same names and
  // make the same writes as the counted one.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename() != "INVENTORY.DBF") fs::remove(entry.path());
  }
  // The successful run pointed the tables at copies that are now deleted.
  for (WORD i = 0; i < d->tableCount; ++i) SetTableFileName(d, &d->tables[i], names[i].c_str());

  for (long k = 1; k <= writes; ++k) {
    d->flags = 0;
    // Write k fails alone and later ones succeed, unlike on a full disk. The early values break
    // off the first file, the late ones come when other files are already complete and have to be
    // removed too.
    SetFileFault(k, false);
    EXPECT_EQ(Expand(file, d), IDS_ERR_EXPAND_TRANSFER) << "write " << k;
    // Switched off before the checks, so that the test's own file work runs without a fault.
    SetFileFault(0, false);
    EXPECT_EQ(FilesIn(folder), std::set<std::string>{"INVENTORY.DBF"}) << "write " << k;
    EXPECT_EQ(dbftest::ReadAll((folder / "INVENTORY.DBF").string()), "in the way");
    EXPECT_FALSE(d->flags & kDocTransferFile);
    for (WORD i = 0; i < d->tableCount; ++i)
      EXPECT_EQ(std::string(GetTableFileName(&d->tables[i])), names[i])
          << "write " << k << " table " << i + 1;
  }
}

TEST_F(Transfer, StoredNamesNeverLeaveTheDocumentsFolder) {
  const WORD dbase = TypeIndex(1);
  const std::string plain = MakeTable("PLAIN.DBF", kTableDbase3, dbase, {{"ONE", ""}}, false);
  DocumentData* d = MakeDocument(Path("NAMES.VLQ"), {{"PLAIN", plain, dbase, 0}});
  ASSERT_NE(d, nullptr);
  const std::string file = Path("NAMES.VLT");
  ASSERT_EQ(WriteTransferFile(file, d), 0);
  // What follows the last slash, backslash or colon is kept, the extension is dropped and
  // characters such as * ? | become underscores. So "../../x/../OUT" gives OUT, RUN.EXE gives RUN,
  // and "..", which leaves nothing to use, gives TABLE.
  struct Case {
    const char* stored;
    const char* expected;
  } cases[] = {
      {"..\\..\\EVIL", "EVIL"}, {"a/b", "b"},           {"../../x/../OUT", "OUT"}, {"C:\\TMP\\Z", "Z"},
      {"..", "TABLE"},          {"A*B?C|D", "A_B_C_D"}, {"RUN.EXE", "RUN"},        {"x:y", "y"},
  };
  // Listed before the loop, to be compared with the same folder at the end.
  const std::set<std::string> above = FilesIn(root_);
  int n = 0;
  for (const Case& c : cases) {
    // The document lies two levels below the root folder, so "..\..\EVIL" followed literally would
    // land in the root folder and a single step up beside "deep". Both places are checked.
    const fs::path folder = Folder("names" + std::to_string(++n)) / "deep";
    fs::create_directories(folder);
    // The name is changed in the document and not in the transfer file, which is written once and
    // serves every case.
    lstrcpyn(d->tables[0].name, c.stored, sizeof d->tables[0].name);
    ASSERT_EQ(SetDocumentPath(d, (folder / "NAMES.VLT").c_str()), 0);
    ASSERT_EQ(Expand(file, d), 0) << c.stored;
    const std::string stem = c.expected;
    EXPECT_EQ(std::string(GetTableFileName(&d->tables[0])), (folder / (stem + ".DBF")).string()) << c.stored;
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{stem + ".DBF", stem + ".VDX"})) << c.stored;
    EXPECT_EQ(FilesIn(folder.parent_path()), std::set<std::string>{"deep"}) << c.stored;
  }
  std::set<std::string> now = FilesIn(root_);
  // The test's own case folders are taken out of the listing; anything else new in the root folder
  // was written outside the document's folder.
  for (int i = 1; i <= n; ++i) now.erase("names" + std::to_string(i));
  EXPECT_EQ(now, above);
}

TEST_F(Transfer, WithoutADocumentPathTheTablesGoToANewPrivateFolderUnderTheTemporaryOne) {
  DocumentData* d = WrittenInventory();
  ASSERT_NE(d, nullptr);
  const fs::path temporary = Folder("temporary");
  const char* previous = std::getenv("TMPDIR");
  // Copied because the pointer from getenv may no longer hold the old value once setenv has
  // changed the variable.
  const std::string kept = previous ? previous : "";
  setenv("TMPDIR", temporary.c_str(), 1);
  ASSERT_EQ(SetDocumentPath(d, ""), 0);
  // Kept and asserted after the environment is restored: an ASSERT here would leave the test with
  // TMPDIR still changed.
  const int status = Expand(Path("STOCK.VLT"), d);
  // A variable that was not set is removed again, which is not the same as setting it to an empty
  // string.
  if (previous) {
    setenv("TMPDIR", kept.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  ASSERT_EQ(status, 0);
  // One new folder and nothing else beside it; only its owner may look into it.
  const std::set<std::string> made = FilesIn(temporary);
  // Must hold before the first name is taken from the set below.
  ASSERT_EQ(made.size(), 1u);
  const fs::path folder = temporary / *made.begin();
  ASSERT_TRUE(fs::is_directory(folder));
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"INVENTORY.DBF", "INVENTORY.VDX", "INVENTORY.DBT",
                                                    "PARTS.DBF", "PARTS.VDX", "PARTS.FPT"}));
  EXPECT_EQ(std::string(GetTableFileName(&d->tables[0])), (folder / "INVENTORY.DBF").string());
  EXPECT_EQ(std::string(GetTableFileName(&d->tables[2])), (folder / "PARTS.DBF").string());
  EXPECT_EQ(dbftest::ReadAll((folder / "PARTS.FPT").string()), dbftest::ReadAll(Path("PARTS.FPT")));
}

TEST_F(Transfer, ASymbolicLinkPlantedAtTheFirstNameIsNeverWrittenThrough) {
  DocumentData* d = WrittenInventory();
  ASSERT_NE(d, nullptr);
  const fs::path folder = Folder("planted");
  const fs::path elsewhere = Folder("elsewhere");
  dbftest::WriteAll((elsewhere / "victim").string(), "keep me");
  // One link leads to a file that exists and two lead nowhere. A dangling link must count as a
  // taken name as well: a test for existence that follows links would call the name free, and
  // creating the file would then make the link's target. The second case puts the link at the
  // companion's name instead of the table's.
  struct Case {
    const char* name;
    fs::path target;
  } cases[] = {
      {"INVENTORY.DBF", elsewhere / "victim"},
      {"INVENTORY.VDX", elsewhere / "missing"},
      {"INVENTORY.DBF", elsewhere / "dangling"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path in = folder / std::to_string(++n);
    fs::create_directories(in);
    fs::create_symlink(c.target, in / c.name);
    ASSERT_EQ(SetDocumentPath(d, (in / "STOCK.VLT").c_str()), 0);
    ASSERT_EQ(Expand(Path("STOCK.VLT"), d), 0);
    EXPECT_EQ(std::string(GetTableFileName(&d->tables[0])), (in / "INVEN_2.DBF").string());
    EXPECT_TRUE(fs::is_symlink(in / c.name));
  }
  EXPECT_EQ(dbftest::ReadAll((elsewhere / "victim").string()), "keep me");
  // Neither "missing" nor "dangling" has come into being, so no write went through a link.
  EXPECT_EQ(FilesIn(elsewhere), std::set<std::string>{"victim"});
}

TEST_F(Transfer, ADamagedTransferStorageIsRefusedWithItsMessageAndLeavesNothingBehind) {
  DocumentData* d = WrittenInventory();
  ASSERT_NE(d, nullptr);
  std::vector<std::string> names;
  for (WORD i = 0; i < d->tableCount; ++i) names.emplace_back(GetTableFileName(&d->tables[i]));
  // The table and companion streams are required. A missing memo stream is accepted, since a table
  // without memos is stored in just that way. Damage to TABLE_3 shows up when TABLE_1 can already
  // have been expanded, so its files must go as well.
  struct Case {
    const char* child;    // under "DATA"
    const char* element;  // removed from the child; null: the child itself becomes a stream
    int status;
  } cases[] = {
      {"TABLE_1", "DBF", IDS_ERR_EXPAND_TRANSFER},   {"TABLE_1", "VDX", IDS_ERR_EXPAND_TRANSFER},
      {"TABLE_3", "VDX", IDS_ERR_EXPAND_TRANSFER},   {"TABLE_3", nullptr, IDS_ERR_EXPAND_TRANSFER},
      {"TABLE_1", nullptr, IDS_ERR_EXPAND_TRANSFER}, {"TABLE_1", "DBT", 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.child) + "/" + (c.element ? c.element : "(stream)"));
    const std::string spoilt = Path("spoilt" + std::to_string(++n) + ".VLT");
    fs::copy_file(Path("STOCK.VLT"), spoilt);
    IStorage* root = nullptr;
    ASSERT_EQ(
        StgOpenStorage(spoilt.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
        S_OK);
    IStorage* data = nullptr;
    ASSERT_EQ(root->OpenStorage("DATA", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &data),
              S_OK);
    if (c.element) {
      IStorage* child = nullptr;
      ASSERT_EQ(
          data->OpenStorage(c.child, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &child),
          S_OK);
      ASSERT_EQ(child->DestroyElement(c.element), S_OK);
      child->Release();
    } else {
      // A stream takes the place of the storage under the same name, so the name is still there
      // but cannot be opened as a storage.
      ASSERT_EQ(data->DestroyElement(c.child), S_OK);
      IStream* stream = nullptr;
      ASSERT_EQ(
          data->CreateStream(c.child, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream),
          S_OK);
      stream->Release();
    }
    data->Release();
    // A count of 0 means that nothing else holds the root, so the exclusive open has ended before
    // Expand opens the file.
    ASSERT_EQ(root->Release(), 0u);
    const fs::path folder = Folder("damaged" + std::to_string(n));
    ASSERT_EQ(SetDocumentPath(d, (folder / "STOCK.VLT").c_str()), 0);
    d->flags = 0;
    EXPECT_EQ(Expand(spoilt, d), c.status);
    if (c.status == 0) {
      EXPECT_TRUE(d->flags & kDocTransferFile);
      // The table comes out without its memo file, and the expansion still counts as done.
      EXPECT_EQ(FilesIn(folder).count("INVENTORY.DBT"), 0u);
      EXPECT_EQ(FilesIn(folder).count("INVENTORY.DBF"), 1u);
    } else {
      EXPECT_TRUE(FilesIn(folder).empty());
      EXPECT_FALSE(d->flags & kDocTransferFile);
    }
    for (WORD i = 0; i < d->tableCount; ++i) {
      if (c.status != 0) {
        EXPECT_EQ(std::string(GetTableFileName(&d->tables[i])), names[i]);
      }
      // A successful expansion points the tables at its copies; the first names are put back so
      // that each case starts alike.
      SetTableFileName(d, &d->tables[i], names[i].c_str());
    }
  }
}

TEST_F(Transfer, ATableWithoutMemoFileHasNoMemoStream) {
  const WORD dbase = TypeIndex(1);
  const std::string plain = MakeTable("PLAIN.DBF", kTableDbase3, dbase, {{"ONE", ""}, {"TWO", ""}}, false);
  DocumentData* d = MakeDocument(Path("PLAIN.VLQ"), {{"PLAIN", plain, dbase, 0}});
  ASSERT_NE(d, nullptr);
  const std::string file = Path("PLAIN.VLT");
  ASSERT_EQ(WriteTransferFile(file, d), 0);
  // Here the stream is compared directly with the file: the table travels byte for byte.
  EXPECT_EQ(DataStream(file, "TABLE_1", "DBF"), dbftest::ReadAll(plain));
  EXPECT_FALSE(DataStream(file, "TABLE_1", "VDX").empty());
  EXPECT_EQ(DataStream(file, "TABLE_1", "DBT"), "");
  EXPECT_EQ(DataStream(file, "TABLE_1", "FPT"), "");
  const fs::path folder = Folder("plain");
  ASSERT_EQ(SetDocumentPath(d, (folder / "PLAIN.VLT").c_str()), 0);
  ASSERT_EQ(Expand(file, d), 0);
  EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"PLAIN.DBF", "PLAIN.VDX"}));
}

TEST_F(Transfer, TheCompanionTravelsFromItsOwnFileBesideAForeignOne) {
  const WORD dbase = TypeIndex(1);
  const std::string foreign = "Not ours: an index file of another program.";
  const std::string path = MakeTable("FOREIGN.DBF", kTableDbase3, dbase, {{"ONE", ""}}, false);
  // Written before MakeDocument opens the table, so that the driver finds the .VDX name occupied
  // and keeps its own companion as .OYZ, which is asserted below.
  dbftest::WriteAll(Path("FOREIGN.VDX"), foreign);
  DocumentData* d = MakeDocument(Path("FOREIGN.VLQ"), {{"FOREIGN", path, dbase, 0}});
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(fs::exists(Path("FOREIGN.OYZ")));
  const std::string file = Path("FOREIGN.VLT");
  ASSERT_EQ(WriteTransferFile(file, d), 0);
  // The stream is called VDX whatever the file was called: it holds the .OYZ file's bytes and not
  // the foreign file's.
  EXPECT_EQ(DataStream(file, "TABLE_1", "VDX"), dbftest::ReadAll(Path("FOREIGN.OYZ")));
  const fs::path folder = Folder("foreign");
  ASSERT_EQ(SetDocumentPath(d, (folder / "FOREIGN.VLT").c_str()), 0);
  ASSERT_EQ(Expand(file, d), 0);
  // Nothing foreign lies in the new folder, so the companion gets its usual .VDX name there.
  EXPECT_EQ(dbftest::ReadAll((folder / "FOREIGN.VDX").string()), dbftest::ReadAll(Path("FOREIGN.OYZ")));
  OpenTableHead* t = nullptr;
  BYTE options[kOpenParameterSize] = {kOpenParamPlain};
  ASSERT_EQ(OpenTableThroughDriver(dbase, 0, (folder / "FOREIGN.DBF").c_str(), &t, options), 0);
  EXPECT_EQ(CallCloseTable(t), 0);
  // Checked after the table was opened and closed: the driver took the .VDX as its own and made no
  // .OYZ beside it.
  EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"FOREIGN.DBF", "FOREIGN.VDX"}));
}

TEST_F(Transfer, FailedWritesAnswerTheirStatusAndTheTablesOpenAgain) {
  DocumentData* d = WrittenInventory();
  ASSERT_NE(d, nullptr);
  // A storage opened for reading takes no child: a stream failure, and both uses of the file open again.
  const std::string file = Path("STOCK.VLT");
  IStorage* root = nullptr;
  ASSERT_EQ(StgOpenStorage(file.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root),
            S_OK);
  // The read-only root fails the write before anything is stored, and the tables must still be
  // usable afterwards, which the loop below checks by counting records.
  EXPECT_EQ(WriteTransferTables(root, d), kStreamWriteFailed);
  root->Release();
  for (WORD i = 0; i < 2; ++i) {
    ASSERT_NE(d->tables[i].openTable, nullptr) << i + 1;
    DWORD count = 0;
    EXPECT_EQ(GetTableRecordCount(d->tables[i].openTable, &count, 0), 0);
    EXPECT_EQ(count, 3u);
  }
  // A table file that is gone is an internal error; the table then cannot open again.
  fs::copy_file(Path("PARTS.DBF"), Path("GONE.DBF"));
  // Table 3 is pointed at a copy that is then deleted, so the original PARTS.DBF is left alone.
  ASSERT_EQ(SetTableFileName(d, &d->tables[2], Path("GONE.DBF").c_str()), 0);
  fs::remove(Path("GONE.DBF"));
  IStorage* other = nullptr;
  ASSERT_EQ(StgCreateDocfile(Path("OTHER.VLT").c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                             0, &other),
            S_OK);
  IStorage* data = nullptr;
  // WriteTransferTable works inside the "DATA" storage, so the test has to make that storage
  // itself when it calls for single tables.
  ASSERT_EQ(other->CreateStorage("DATA", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &data),
            S_OK);
  // The last argument counts tables from 1, so 3 is tables[2], the one whose file is gone.
  EXPECT_EQ(WriteTransferTable(data, d, 3), kStreamInternal);
  EXPECT_EQ(d->tables[2].openTable, nullptr);
  // A later use of an alias group carries nothing and stays open.
  EXPECT_EQ(WriteTransferTable(data, d, 2), 0);
  EXPECT_NE(d->tables[1].openTable, nullptr);
  data->Release();
  other->Release();
}

TEST_F(Transfer, AServerTableCarriesNothing) {
  const WORD dbase = TypeIndex(1);
  const std::string plain = MakeTable("PLAIN.DBF", kTableDbase3, dbase, {{"ONE", ""}}, false);
  DocumentData* d = MakeDocument(Path("SERVER.VLQ"), {{"PLAIN", plain, dbase, 0}});
  ASSERT_NE(d, nullptr);
  // As stored, a server table names its connection.
  d->tables[0].connectionNumber = 1;
  // Kept to show that the table is not closed and opened again on the way: the very same handle
  // must be there after the write.
  OpenTableHead* open = d->tables[0].openTable;
  const std::string file = Path("SERVER.VLT");
  EXPECT_EQ(WriteTransferFile(file, d), 0);
  EXPECT_EQ(d->tables[0].openTable, open);
  EXPECT_EQ(DataStream(file, "TABLE_1", "DBF"), "");
  const fs::path folder = Folder("server");
  ASSERT_EQ(SetDocumentPath(d, (folder / "SERVER.VLT").c_str()), 0);
  // Having nothing to expand is no failure: the answer is 0, the folder stays empty and the table
  // keeps its file name.
  EXPECT_EQ(Expand(file, d), 0);
  EXPECT_TRUE(FilesIn(folder).empty());
  EXPECT_EQ(std::string(GetTableFileName(&d->tables[0])), plain);
  // Put back before the document is torn down, because the table was opened as a local file
  // without a connection.
  d->tables[0].connectionNumber = 0;
}

}  // namespace
