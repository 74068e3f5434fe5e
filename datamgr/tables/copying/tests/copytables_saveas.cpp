// Save As of a two-table document with exact copies made by the table copying: the copies read like
// their sources (python3-dbfread), and a failed write at any point of the copying or of the document
// leaves the document on its old files, the database the user chose to replace as it was and no
// copy behind.
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "datamgr/documents/docsave.h"
#include "datamgr/documents/docsaveas.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/records/tests/tablewrites_testing.h"
#include "datamgr/tables/copying/copytables.h"
#include "datamgr/tables/tableswap.h"
#include "kernel/filefault.h"
#include "testing/outsidetools.h"

using namespace docfiletest;

namespace {

// Runs whole Save As calls on real files in a test folder, with both dialogs replaced by functions
// that answer from g_documentName and the queue g_databaseNames. SetUp makes and saves a document;
// a test then queues one database name a table, calls SaveDocumentAs and checks table names, open
// tables, files on disk and shown messages. Failures come from SetFileFault, which makes writes
// fail from a chosen count on, or from a hook that disturbs a chosen open of a table. The larger
// fixture takes the same path with 50 tables.
std::string g_documentName;
std::deque<std::string> g_databaseNames;

// Answers the document dialog with g_documentName and the exact copy choice, so every Save As here
// goes through the table copier.
int ChooseDocument(OpenRequest* request, WORD* choice) {
  lstrcpyn(request->fileName, g_documentName.c_str(), sizeof request->fileName);
  *choice = kChoiceExactCopy;
  return 1;
}

// Answers one database dialog with the name at the front of the queue and removes it, so names
// must be queued in table order. An empty queue gives 0, meaning nothing was chosen.
int ChooseDatabase(OpenRequest* request) {
  if (g_databaseNames.empty()) return 0;
  lstrcpyn(request->fileName, g_databaseNames.front().c_str(), sizeof request->fileName);
  g_databaseNames.pop_front();
  // A name that already exists is handed back with its file open for reading, while for a new name
  // fileHandle stays as the caller left it.
  if (std::filesystem::exists(request->fileName)) request->fileHandle = _lopen(request->fileName, OF_READ);
  return 1;
}

// The names the folder holds, exactly as the system spells them.
std::set<std::string> Listed(const std::string& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    names.insert(e.path().filename().string());
  return names;
}

// The fixture keeps the first document's path in vlq_ and its bytes in old_, so that a test can
// show that a Save As, successful or failed, left that file alone.
class SaveAsCopies : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    const SaveAsDialogs dialogs{ChooseDocument, ChooseDatabase};
    SetSaveAsDialogs(&dialogs);
    previous_ = SetDocumentTableCopier(&CopyDocumentTables);
    g_documentName = Path("new.vlq");
    vlq_ = Path("old.vlq");
    // Tables() is virtual and SetUp runs after construction, so a derived fixture's count is the
    // one used here.
    ASSERT_NE(MakeDocument(vlq_, Tables()), nullptr);
    ASSERT_EQ(Save(), 0);
    old_ = dbftest::ReadAll(vlq_);
    // Set after the first save, so that the Save As starts from a document marked as changed.
    GetCurrentDocumentData()->modified = 1;
    ResetShownMessages();
  }
  void TearDown() override {
    // The write fault goes off first, so that the cleanup below and the next test do not run with
    // failing writes.
    SetFileFault(0, false);
    SetDocumentTableCopier(previous_);
    SetSaveAsDialogs(nullptr);
    DocFileTest::TearDown();
  }
  virtual int Tables() const { return 2; }
  static DocumentData* Doc() { return GetCurrentDocumentData(); }
  // Returns the records as the text Python prints, so comparing two results compares field names,
  // values and record order at once.
  static std::string Records(const std::string& path) {
    return dbftest::RunCommand("/usr/bin/python3 -c \"import dbfread; print([dict(r) for r in dbfread.DBF('" +
                               path + "', load=True).records])\"");
  }
  // Table numbers count from 1 and the array from 0: File(2) is the name held by tables[1].
  std::string File(WORD table) const { return GetTableFileName(&Doc()->tables[table - 1]); }

  DocumentTableCopier previous_ = nullptr;
  std::string vlq_, old_;
};

TEST_F(SaveAsCopies, TheCopiesReadLikeTheirSourcesAndTheDocumentMovesToThem) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  const std::string c0 = Path("C0.DBF"), c1 = Path("C1.DBF");
  g_databaseNames = {c0, c1};
  ASSERT_EQ(SaveDocumentAs(Doc(), nullptr, nullptr, 0), 1);
  EXPECT_EQ(std::string(Doc()->path), g_documentName);
  EXPECT_EQ(File(1), c0);
  EXPECT_EQ(File(2), c1);
  EXPECT_EQ(Records(c0), Records(Path("T0.DBF")));
  EXPECT_EQ(Records(c1), Records(Path("T1.DBF")));
  // The two sources differ, so copies swapped between the tables, or two reads that both gave
  // nothing, would not pass.
  EXPECT_NE(Records(c0), Records(c1));
  EXPECT_EQ(dbftest::ReadAll(vlq_), old_);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

// Moves the first failing write forward by one each round until a save gets through. If a save
// made 40 writes, rounds 1 to 40 would fail and round 41 would succeed with 40 writes made, fewer
// than n. The document stays on its old files after each failed round, so each round starts from
// the same state.
TEST_F(SaveAsCopies, AFailedWriteAnywhereLeavesTheOldFilesAndNoCopy) {
  const std::string c0 = Path("C0.DBF"), c1 = Path("C1.DBF");
  // C0.DBF exists beforehand and C1.DBF does not, so one run covers both a replaced database and a
  // new one.
  dbftest::WriteAll(c0, "an older database");
  long n = 1;
  for (; n < 2000; ++n) {
    SCOPED_TRACE(n);
    // Refilled every round, because the dialogs take names off the queue and a failed save may
    // leave some behind.
    g_databaseNames = {c0, c1};
    // Every write from the n-th on fails, as on a full disk.
    SetFileFault(n, true);
    const int saved = SaveDocumentAs(Doc(), nullptr, nullptr, 0);
    // The count is read while the fault is still set, since the next SetFileFault starts a new
    // one.
    const long made = FileFaultCount();
    SetFileFault(0, false);
    if (saved) {
      ASSERT_LT(made, n) << "the save succeeded through a failed write";
      break;
    }
    EXPECT_EQ(std::string(Doc()->path), vlq_);
    EXPECT_EQ(File(1), Path("T0.DBF"));
    EXPECT_EQ(File(2), Path("T1.DBF"));
    EXPECT_NE(Doc()->tables[0].openTable, nullptr);
    EXPECT_NE(Doc()->tables[1].openTable, nullptr);
    EXPECT_EQ(dbftest::ReadAll(vlq_), old_);
    EXPECT_EQ(dbftest::ReadAll(c0), "an older database");
    EXPECT_FALSE(fs::exists(c1));
    EXPECT_FALSE(fs::exists(g_documentName));
    // Nor any side file of a copy.
    for (const std::string& name : Listed(Path(""))) EXPECT_TRUE(name == "C0.DBF" || name[0] != 'C') << name;
  }
  // At least one round must have failed; otherwise the fault never reached the save and the checks
  // in the loop never ran.
  ASSERT_GT(n, 1);
  EXPECT_EQ(File(1), c0);
  EXPECT_EQ(File(2), c1);
}

TEST_F(SaveAsCopies, EachCopyIsMadeUnderTheNameTheDocumentKeeps) {
  fs::create_directory(Path("copies"));
  const struct { std::string first, second; } cases[] = {{"UP.DBF", "low.dbf"}, {"Mixed.Dbf", "LAST.dbf"}};
  // The second round copies from the files of the first, because the document has moved to them by
  // then.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    g_databaseNames = {Path("copies/" + c.first), Path("copies/" + c.second)};
    ASSERT_EQ(SaveDocumentAs(Doc(), nullptr, nullptr, 0), 1);
    const std::set<std::string> names = Listed(Path("copies"));
    // The lookup compares exact spelling, so a copy made as up.dbf would not count as UP.DBF.
    EXPECT_EQ(names.count(c.first), 1u);
    EXPECT_EQ(names.count(c.second), 1u);
    EXPECT_EQ(File(1), Path("copies/" + c.first));
    EXPECT_EQ(File(2), Path("copies/" + c.second));
  }
}

TEST_F(SaveAsCopies, ATargetTypedWithoutItsExtensionIsRecordedAsTheFileMade) {
  fs::create_directory(Path("copies"));
  // A name without an extension gains .dbf, and a foreign extension is replaced: other.txt becomes
  // other.dbf.
  const struct { std::string typed, made; } cases[] = {{"NEWT", "NEWT.dbf"}, {"other.txt", "other.dbf"}};
  g_databaseNames = {Path("copies/" + cases[0].typed), Path("copies/" + cases[1].typed)};
  ASSERT_EQ(SaveDocumentAs(Doc(), nullptr, nullptr, 0), 1);
  const std::set<std::string> listed = Listed(Path("copies"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(listed.count(c.made), 1u);
    EXPECT_EQ(listed.count(c.typed), 0u);
  }
  for (WORD i = 1; i <= 2; ++i) EXPECT_EQ(File(i), Path("copies/" + cases[i - 1].made));
  // Opening the saved document anew shows that the names written into it lead to the files made,
  // not just those held in memory.
  ASSERT_TRUE(Open(g_documentName));
  EXPECT_EQ(GetShownMessageCount(), 0);
  for (WORD i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(File(i), Path("copies/" + cases[i - 1].made));
    EXPECT_NE(Doc()->tables[i - 1].openTable, nullptr);
    // i counts from 1 here, so table 1 has 3 records and table 2 has 4.
    EXPECT_EQ(Doc()->tables[i - 1].recordCount, 2 + i);
  }
  // Opening the document must neither add a file to the folder nor take one away.
  EXPECT_EQ(Listed(Path("copies")), listed);
}

TEST_F(SaveAsCopies, ATableReplacedByANameTypedWithoutItsExtensionComesBackWhenTheSaveFails) {
  fs::create_directory(Path("copies"));
  // The seven records set this table apart from the source T0.DBF, which has three.
  const std::string old = MakeDbf("copies/OLD.DBF", 7);
  const std::string before = dbftest::ReadAll(old);
  long n = 1;
  for (; n < 2000; ++n) {
    SCOPED_TRACE(n);
    // The typed name copies/OLD does not exist as such, so ChooseDatabase opens no handle for it.
    // That OLD.DBF is about to be replaced shows only once the extension is added.
    g_databaseNames = {Path("copies/OLD"), Path("copies/C1.DBF")};
    SetFileFault(n, true);
    const int saved = SaveDocumentAs(Doc(), nullptr, nullptr, 0);
    SetFileFault(0, false);
    if (saved) break;
    EXPECT_EQ(File(1), Path("T0.DBF"));
    // Stops the test at once, because later rounds compare against the same old table and mean
    // nothing once it is damaged.
    ASSERT_EQ(dbftest::ReadAll(old), before);
    EXPECT_EQ(Listed(Path("copies")), std::set<std::string>{"OLD.DBF"});
  }
  ASSERT_GT(n, 1);
  EXPECT_EQ(File(1), old);
  EXPECT_NE(dbftest::ReadAll(old), before);
}

// A document of as many tables as it can hold, which fill the engine's table of open files.
class SaveAsManyTables : public SaveAsCopies {
 protected:
  static constexpr int kTables = 50;
  int Tables() const override { return kTables; }
  static std::string Copy(int i) {
    // The buffer is sized for the longest int, so the name is never cut short. Copy(7) gives
    // C07.DBF, while Source(7) gives T7.DBF without the padding.
    char name[sizeof "C-2147483648.DBF"];
    std::snprintf(name, sizeof name, "C%02d.DBF", i);
    return name;
  }
  std::string Source(int i) const { return Path("T" + std::to_string(i) + ".DBF"); }
  // Every file's records as python3-dbfread reads them, one line a file, in one run.
  std::vector<std::string> ReadEach(const std::vector<std::string>& paths) const {
    // One Python run reads all the files, rather than one process a file. Printed lists escape
    // line breaks inside values, so each file gives exactly one line.
    std::string script = "import dbfread\nfor p in [";
    for (const std::string& p : paths) script += "'" + p + "',";
    script += "]: print([dict(r) for r in dbfread.DBF(p, load=True).records])\n";
    const std::string scriptFile = Path("read.py");
    dbftest::WriteAll(scriptFile, script);
    const std::string read = dbftest::RunCommand("/usr/bin/python3 " + scriptFile);
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = read.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(read.substr(at, end - at));
    // Line i belongs to path i only while every file has printed its line. A file that cannot be
    // read ends the script early, and the whole output is then shown.
    EXPECT_EQ(lines.size(), paths.size()) << read;
    return lines;
  }
  // The Save As dialogs will choose a copy of every table in the folder, made here.
  void ChooseCopiesIn(const std::string& folder) const {
    // A folder that already exists is no error, so a test may choose the same folder again after a
    // failed save. Names left over from that save are dropped below.
    fs::create_directory(Path(folder));
    g_databaseNames.clear();
    for (int i = 0; i < kTables; ++i) g_databaseNames.push_back(Path(folder + "/" + Copy(i)));
  }
  std::vector<std::string> Sources() const {
    std::vector<std::string> paths;
    paths.reserve(kTables);
    for (int i = 0; i < kTables; ++i) paths.push_back(Source(i));
    return paths;
  }
};

TEST_F(SaveAsManyTables, EveryTableIsCopiedAndTheDocumentOpensAgainOnItsCopies) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  ChooseCopiesIn("copies");
  ASSERT_EQ(SaveDocumentAs(Doc(), nullptr, nullptr, 0), 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
  const std::set<std::string> names = Listed(Path("copies"));
  for (int i = 0; i < kTables; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(File(static_cast<WORD>(i + 1)), Path("copies/" + Copy(i)));
    EXPECT_EQ(names.count(Copy(i)), 1u);
    EXPECT_NE(Doc()->tables[i].openTable, nullptr);
  }
  std::vector<std::string> copies;
  copies.reserve(kTables);
  for (int i = 0; i < kTables; ++i) copies.push_back(Path("copies/" + Copy(i)));
  const std::vector<std::string> read = ReadEach(copies);
  const std::vector<std::string> sources = ReadEach(Sources());
  ASSERT_EQ(read.size(), sources.size());
  for (int i = 0; i < kTables; ++i) EXPECT_EQ(read[i], sources[i]) << i;
  // The first and last tables have different record counts, so equal results above cannot come
  // from every file reading alike.
  EXPECT_NE(read.front(), read.back());

  ASSERT_TRUE(Open(g_documentName));
  EXPECT_EQ(GetShownMessageCount(), 0);
  ASSERT_EQ(Doc()->tableCount, kTables);
  for (int i = 0; i < kTables; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(File(static_cast<WORD>(i + 1)), Path("copies/" + Copy(i)));
    EXPECT_NE(Doc()->tables[i].openTable, nullptr);
    EXPECT_EQ(Doc()->tables[i].recordCount, 3 + i);
  }
}

TEST_F(SaveAsManyTables, AFailedDocumentWriteHandsEveryTableBackAndTheNextSaveAsWorks) {
  // Makes the folder, queues a copy for each table and saves under the given document name.
  // Separate folders keep the three saves from replacing each other's files.
  const auto saveInto = [&](const std::string& folder, const std::string& document) {
    fs::create_directory(Path(folder));
    g_documentName = Path(document);
    g_databaseNames.clear();
    for (int i = 0; i < kTables; ++i) g_databaseNames.push_back(Path(folder + "/" + Copy(i)));
    return SaveDocumentAs(Doc(), nullptr, nullptr, 0);
  };
  // Starts the write count at zero with nothing failing, so that the first save measures how many
  // writes a save makes.
  SetFileFault(0, false);
  ASSERT_EQ(saveInto("first", "first.vlq"), 1);
  // The same Save As again makes as many writes: its last one, the document's, fails.
  SetFileFault(FileFaultCount(), true);
  EXPECT_EQ(saveInto("second", "second.vlq"), 0);
  SetFileFault(0, false);
  EXPECT_EQ(GetShownMessageCount(), 1) << "the failed write is said once";
  EXPECT_EQ(std::string(Doc()->path), Path("first.vlq"));
  for (int i = 0; i < kTables; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(File(static_cast<WORD>(i + 1)), Path("first/" + Copy(i)));
    EXPECT_NE(Doc()->tables[i].openTable, nullptr);
  }
  // The test made the folder itself, so it is still there, but no copy may remain in it.
  EXPECT_TRUE(Listed(Path("second")).empty());
  EXPECT_FALSE(fs::exists(Path("second.vlq")));
  // Nothing of the failed save holds an entry of the table of open files.
  ResetShownMessages();
  ASSERT_EQ(saveInto("third", "third.vlq"), 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(File(kTables), Path("third/" + Copy(kTables - 1)));
}

TEST_F(SaveAsManyTables, TablesWithMemosAreCopiedWholeWhenTheDocumentIsFull) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf is not installed");
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  // The last tables become tables with a memo field, whose memo files want entries of their own.
  constexpr int kMemoTables = 3;
  const std::string memos =
      writetest::MakeMemoTable(root_, {"first note", "a second note of several words", "", "last"});
  // With 50 tables these are the indexes 47, 48 and 49. Each table is closed before its file is
  // overwritten, and its fields are loaded and laid out again because the new file has another
  // structure.
  for (int i = kTables - kMemoTables; i < kTables; ++i) {
    TableDescriptor* t = &Doc()->tables[i];
    CallCloseTable(t->openTable);
    t->openTable = nullptr;
    fs::copy_file(memos, Source(i), fs::copy_options::overwrite_existing);
    fs::copy_file(WithFileExtension(memos, ".DBT"), WithFileExtension(Source(i), ".DBT"));
    ASSERT_EQ(ReopenTable(t), 0);
    ASSERT_TRUE(LoadTableFields(t, FALSE));
    ASSERT_TRUE(LayoutTableRecord(t));
  }
  // The record slices are laid out after the loop, once all three changed tables have their new
  // record layouts.
  ASSERT_NE(LayoutRecordSlices(), nullptr);
  ChooseCopiesIn("copies");
  ASSERT_EQ(SaveDocumentAs(Doc(), nullptr, nullptr, 0), 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
  for (int i = kTables - kMemoTables; i < kTables; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(File(static_cast<WORD>(i + 1)), Path("copies/" + Copy(i)));
    EXPECT_NE(Doc()->tables[i].openTable, nullptr);
    EXPECT_EQ(writetest::DbfreadMemoRows(Path("copies/" + Copy(i))), writetest::DbfreadMemoRows(memos));
  }
  // A table without a memo is checked too, since it was copied in the same save.
  EXPECT_EQ(ReadEach({Path("copies/" + Copy(0))}), ReadEach({Source(0)}));
}

// The hook is a plain function that receives just the table, so the count of opens and the chosen
// open are passed to it through these globals.
int g_handOverOpens = 0;
int g_damageAt = 0;

// Save As with the hook called before each open of the hand-overs; the opens are counted from 1 and
// the hook acts at the chosen one.
int SaveAsHooked(void (*hook)(const TableDescriptor*), int chosenOpen) {
  // The count and the chosen open are set before the hook goes in, and the hook is removed right
  // after the save, so that opens made by later checks are not counted.
  g_handOverOpens = 0;
  g_damageAt = chosenOpen;
  SetHandOverHook(hook);
  const int saved = SaveDocumentAs(GetCurrentDocumentData(), nullptr, nullptr, 0);
  SetHandOverHook(nullptr);
  return saved;
}

// Damages the file of the table about to be opened at the chosen open of the hand-overs.
void DamageChosenOpen(const TableDescriptor* opening) {
  // The count is raised before the comparison, so the first open is 1, and it goes on rising
  // afterwards, so the damage is done just once in a save.
  if (++g_handOverOpens == g_damageAt) dbftest::WriteAll(GetTableFileName(opening), "not a table");
}

TEST_F(SaveAsManyTables, AFailureInTheMiddleOfTheSwitchHandsEveryTableBackWithNothingLost) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  const std::vector<std::string> before = ReadEach(Sources());
  ChooseCopiesIn("copies");
  // kTables / 2 is 25, and the 25th open is that of table 25, whose copy is C24.DBF. By then 24
  // tables have already moved to their copies and must be handed back.
  const int saved = SaveAsHooked(&DamageChosenOpen, kTables / 2);
  EXPECT_EQ(saved, 0);
  // The count may pass the chosen open, because the opens that hand the tables back are counted as
  // well.
  ASSERT_GE(g_handOverOpens, g_damageAt) << "the switch never reached the middle";
  ASSERT_EQ(GetShownMessageCount(), 1) << "the failed open is said once";
  // Of the copy that would not open, not of its source.
  EXPECT_NE(std::string(GetShownMessageText(0)).find(Copy(g_damageAt - 1)), std::string::npos)
      << GetShownMessageText(0);
  EXPECT_EQ(std::string(Doc()->path), vlq_);
  for (int i = 0; i < kTables; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(File(static_cast<WORD>(i + 1)), Source(i));
    EXPECT_NE(Doc()->tables[i].openTable, nullptr);
  }
  // Reads all the sources again, to show that closing and reopening them changed no records.
  EXPECT_EQ(ReadEach(Sources()), before);
  EXPECT_EQ(dbftest::ReadAll(vlq_), old_);
  EXPECT_FALSE(fs::exists(g_documentName));
  for (const std::string& name : Listed(Path("copies"))) ADD_FAILURE() << name << " is left";

  // Nothing of the failed switch holds an entry of the table of open files.
  ResetShownMessages();
  g_databaseNames.clear();
  for (int i = 0; i < kTables; ++i) g_databaseNames.push_back(Path("copies/" + Copy(i)));
  // Saves to the same folder under the same names, which also shows that the failed attempt blocks
  // none of them.
  ASSERT_EQ(SaveDocumentAs(Doc(), nullptr, nullptr, 0), 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
  for (int i = 0; i < kTables; ++i) EXPECT_NE(Doc()->tables[i].openTable, nullptr) << i;
  EXPECT_EQ(File(kTables), Path("copies/" + Copy(kTables - 1)));
}

// The path of a table file moved out of the way. MoveChosenOpenAway sets it itself, while
// DamageChosenOpenAndMoveItsSource expects the test to have set it before the save.
std::string g_movedFrom;

// Moves the file of the table about to be opened at the chosen open of the hand-overs out of the way,
// as another program might in that moment.
void MoveChosenOpenAway(const TableDescriptor* opening) {
  // Returns at every open but the chosen one, so the file is moved once and later opens find their
  // files in place.
  if (++g_handOverOpens != g_damageAt) return;
  g_movedFrom = GetTableFileName(opening);
  fs::rename(g_movedFrom, g_movedFrom + ".away");
}

TEST_F(SaveAsManyTables, Engine50ASourceThatCannotBeOpenedAgainAfterAFailedWriteIsSaidAndStaysMissing) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  const std::vector<std::string> before = ReadEach(Sources());
  // A first Save As counts the writes; the same Save As again fails at its last, the document's, and
  // every table goes back, the chosen one's file having gone in the moment.
  ChooseCopiesIn("probe");
  g_documentName = Path("probe.vlq");
  SetFileFault(0, false);
  // This save succeeds, so the document now stands on probe.vlq and the copies in probe, which
  // become the sources of the failing save.
  ASSERT_EQ(SaveDocumentAs(Doc(), nullptr, nullptr, 0), 1);
  const long writes = FileFaultCount();
  ChooseCopiesIn("copies");
  g_documentName = Path("new.vlq");
  // Kept as a string of its own, to compare with the document's path after the failing save.
  const std::string probeDocument = Doc()->path;
  ResetShownMessages();
  g_movedFrom.clear();
  SetFileFault(writes, true);
  // The hand-back's seventh open: table 7's own file.
  const int saved = SaveAsHooked(&MoveChosenOpenAway, kTables + 7);
  // The fault ends here, so the later reopening and saving write normally.
  SetFileFault(0, false);
  EXPECT_EQ(saved, 0);
  ASSERT_FALSE(g_movedFrom.empty()) << "the hand-back never reached the chosen table";
  // Message 0 is the failed write and message 1 names the table that could not be opened again.
  ASSERT_EQ(GetShownMessageCount(), 2) << "the failed write and the table that stays closed";
  EXPECT_NE(std::string(GetShownMessageText(1)).find(g_movedFrom), std::string::npos)
      << GetShownMessageText(1);
  EXPECT_EQ(std::string(Doc()->path), probeDocument);
  for (int i = 0; i < kTables; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(File(static_cast<WORD>(i + 1)), Path("probe/" + Copy(i)));
    // Exactly the moved table is closed, though it keeps its file name, which is what lets
    // ReopenTable find it later.
    EXPECT_EQ(Doc()->tables[i].openTable != nullptr, File(static_cast<WORD>(i + 1)) != g_movedFrom);
  }
  for (const std::string& name : Listed(Path("copies"))) ADD_FAILURE() << name << " is left";
  // Once its file is back the table opens again, and nothing of it was lost.
  fs::rename(g_movedFrom + ".away", g_movedFrom);
  TableDescriptor* missing = &Doc()->tables[6];
  // Confirms that open 57 was the one meant: 50 opens for the copies, then the seventh of the
  // hand-back, which is table 7 at index 6.
  ASSERT_EQ(File(7), g_movedFrom);
  ASSERT_EQ(ReopenTable(missing), 0);
  ResetShownMessages();
  ChooseCopiesIn("copies");
  ASSERT_EQ(SaveDocumentAs(Doc(), nullptr, nullptr, 0), 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
  std::vector<std::string> copies;
  copies.reserve(kTables);
  for (int i = 0; i < kTables; ++i) copies.push_back(Path("copies/" + Copy(i)));
  // These are copies of copies, and they must still read like the original sources taken at the
  // start.
  EXPECT_EQ(ReadEach(copies), before);
}

// Damages the copy about to be opened at the chosen open of the switch, and moves its source away.
void DamageChosenOpenAndMoveItsSource(const TableDescriptor* opening) {
  // Both changes fall in the same open: the copy can no longer be opened, and its source is gone
  // when the hand-back wants it.
  if (++g_handOverOpens != g_damageAt) return;
  dbftest::WriteAll(GetTableFileName(opening), "not a table");
  fs::rename(g_movedFrom, g_movedFrom + ".away");
}

TEST_F(SaveAsManyTables, Engine50ASourceThatCannotBeOpenedAgainAfterAFailedSwitchIsSaidAndStaysMissing) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  const std::vector<std::string> before = ReadEach(Sources());
  ChooseCopiesIn("copies");
  // Index 24, T24.DBF, is the source of C24.DBF, the copy met at the 25th open. It is set before
  // the save because the hook is given only the copy.
  g_movedFrom = Source(kTables / 2 - 1);
  const int saved = SaveAsHooked(&DamageChosenOpenAndMoveItsSource, kTables / 2);
  EXPECT_EQ(saved, 0);
  ASSERT_EQ(GetShownMessageCount(), 2) << "the copy that would not open and the source that stays closed";
  EXPECT_NE(std::string(GetShownMessageText(0)).find(Copy(g_damageAt - 1)), std::string::npos)
      << GetShownMessageText(0);
  EXPECT_NE(std::string(GetShownMessageText(1)).find(g_movedFrom), std::string::npos)
      << GetShownMessageText(1);
  EXPECT_EQ(std::string(Doc()->path), vlq_);
  for (int i = 0; i < kTables; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(File(static_cast<WORD>(i + 1)), Source(i));
    // g_damageAt - 1 is 24, so that table alone stays closed and the other 49 are open on their
    // sources.
    EXPECT_EQ(Doc()->tables[i].openTable != nullptr, i != g_damageAt - 1);
  }
  for (const std::string& name : Listed(Path("copies"))) ADD_FAILURE() << name << " is left";
  fs::rename(g_movedFrom + ".away", g_movedFrom);
  EXPECT_EQ(ReadEach(Sources()), before);
  // The table opens again once its file is back in place, and it must be open before the next save
  // copies it.
  ASSERT_EQ(ReopenTable(&Doc()->tables[g_damageAt - 1]), 0);
  ResetShownMessages();
  ChooseCopiesIn("copies");
  ASSERT_EQ(SaveDocumentAs(Doc(), nullptr, nullptr, 0), 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

}  // namespace
