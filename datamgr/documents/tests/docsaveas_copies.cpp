// Save As of a two-table document: alone under a new name, or with exact copies of its databases
// (read back by python3-dbfread); the same target twice asked again, the source itself refused, a
// cancelled second dialog, a missing copier and a failed write all leaving the document on its old
// files and every file the user chose to replace as it was.
#include <deque>
#include <filesystem>
#include <string>

#include "datamgr/documents/docsave.h"
#include "datamgr/documents/docsave_ids.h"
#include "datamgr/documents/docsaveas.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "kernel/filefault.h"
#include "testing/outsidetools.h"
#include "utils/resource_ids.h"

using namespace docfiletest;

namespace {

// The dialogs' answers: the document's name and choice, then one name per database dialog (an
// empty name cancels). An existing file chosen comes back opened, as the dialog's OK check has it.
std::string g_documentName;
WORD g_choice = kChoiceExactCopy;
// An accepted dialog takes one name from the front. An empty name, or an empty queue, cancels, and
// "!" makes the dialog fail; neither of these removes its entry.
std::deque<std::string> g_databaseNames;
int g_databaseRuns = 0;
// The write the copier arms to fail once the copies are made (0: none).
long g_faultAt = 0;

int ChooseDocument(OpenRequest* request, WORD* choice) {
  if (g_documentName.empty()) return 0;
  lstrcpyn(request->fileName, g_documentName.c_str(), sizeof request->fileName);
  *choice = g_choice;
  return 1;
}

int ChooseDatabase(OpenRequest* request) {
  ++g_databaseRuns;
  // A failing dialog: its extended error.
  if (!g_databaseNames.empty() && g_databaseNames.front() == "!") return -0x3003;
  if (g_databaseNames.empty() || g_databaseNames.front().empty()) return 0;
  lstrcpyn(request->fileName, g_databaseNames.front().c_str(), sizeof request->fileName);
  g_databaseNames.pop_front();
  // The handle stays open when this returns and passes to the code that ran the dialog. A name
  // with no file behind it leaves fileHandle as it was.
  if (std::filesystem::exists(request->fileName)) request->fileHandle = _lopen(request->fileName, OF_READ);
  return 1;
}

// Copies each target's table whole under a work name, puts it in place and switches the document.
int CopyByFiles(DocumentData* d, DocumentData* wc) {
  for (WORD i = 0; i < wc->tableCount; ++i) {
    // Targets are numbered from 1, so table index 0 asks for target 1. A null target means that
    // this table is not copied and stays where it is.
    const TableCopyTarget* target = GetTableCopyTarget(wc, static_cast<WORD>(i + 1));
    if (!target) continue;
    // The copy is made beside the target and renamed over it only when complete, so a copy that
    // fails halfway does not damage a file the user chose to replace.
    const std::string work = target->fileName + ".part";
    std::error_code error;
    std::filesystem::copy_file(GetTableFileName(&d->tables[i]), work, error);
    if (error) return 0;
    std::filesystem::rename(work, target->fileName, error);
    if (error) return 0;
    BYTE options[12] = {0x08};
    // The copy is opened in wc, not in d. Until the swap below the document keeps its own tables,
    // so a return of 0 from any table leaves it on its sources.
    if (OpenTableThroughDriver(0, 0, target->fileName.c_str(), &wc->tables[i].openTable, options) != 0)
      return 0;
  }
  // The swap waits until every copy is made and open. Afterwards d holds the copies and wc the old
  // tables, which lets the caller go back to them if saving the document fails.
  for (WORD i = 0; i < wc->tableCount; ++i)
    if (GetTableCopyTarget(wc, static_cast<WORD>(i + 1))) std::swap(d->tables[i], wc->tables[i]);
  // The fault is armed only now, so the writes it counts are those that follow the copying.
  if (g_faultAt) SetFileFault(g_faultAt, false);
  return 1;
}

class SaveAs : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    const SaveAsDialogs dialogs{ChooseDocument, ChooseDatabase};
    SetSaveAsDialogs(&dialogs);
    previous_ = SetDocumentTableCopier(CopyByFiles);
    g_documentName = Path("new.vlq");
    g_choice = kChoiceExactCopy;
    g_databaseNames.clear();
    g_databaseRuns = 0;
    vlq_ = Path("old.vlq");
    ASSERT_NE(MakeDocument(vlq_, 2), nullptr);
    // The file is written first, so old_ holds the bytes that must survive. The modified mark
    // comes after it, because a save clears that mark.
    ASSERT_EQ(Save(), 0);
    old_ = dbftest::ReadAll(vlq_);
    t0_ = Path("T0.DBF");
    t1_ = Path("T1.DBF");
    GetCurrentDocumentData()->modified = 1;
    ResetShownMessages();
  }
  // g_faultAt and the fault are both cleared, since a test that ends early can leave either set.
  // The copier is put back as well, because one test replaces it with null.
  void TearDown() override {
    g_faultAt = 0;
    SetFileFault(0, false);
    SetDocumentTableCopier(previous_);
    SetSaveAsDialogs(nullptr);
    DocFileTest::TearDown();
  }
  static DocumentData* Doc() { return GetCurrentDocumentData(); }
  // Says that a Save As which did not succeed left no trace: same path, same open tables, old file
  // unchanged, still modified, and nothing under the new name. It looks at g_documentName, so that
  // must still be the name the attempt used.
  void ExpectOnOldFiles() {
    DocumentData* d = Doc();
    EXPECT_EQ(std::string(d->path), vlq_);
    EXPECT_EQ(std::string(GetTableFileName(&d->tables[0])), t0_);
    EXPECT_EQ(std::string(GetTableFileName(&d->tables[1])), t1_);
    EXPECT_NE(d->tables[0].openTable, nullptr);
    EXPECT_EQ(d->modified, 1);
    EXPECT_EQ(dbftest::ReadAll(vlq_), old_);
    EXPECT_FALSE(fs::exists(g_documentName));
  }
  // Prints the records as dictionaries, so comparing two results compares field names and values
  // and not the bytes of the files.
  static std::string Records(const std::string& path) {
    return dbftest::RunCommand("/usr/bin/python3 -c \"import dbfread; print([dict(r) for r in dbfread.DBF('" +
                               path + "', load=True).records])\"");
  }

  DocumentTableCopier previous_ = nullptr;
  std::string vlq_, old_, t0_, t1_;
};

TEST_F(SaveAs, TheDocumentAloneTakesTheNewNameAndLeavesTheOldFile) {
  g_choice = kChoiceDocumentOnly;
  EXPECT_EQ(SaveDocumentAs(Doc(), nullptr, nullptr, 0), 1);
  EXPECT_EQ(std::string(Doc()->path), g_documentName);
  // The file carries the document's name inside it, so the new name has to be in place before the
  // stream is written.
  EXPECT_NE(DocumentStream(g_documentName).find("new.vlq"), std::string::npos);
  EXPECT_EQ(dbftest::ReadAll(vlq_), old_);
  EXPECT_EQ(g_databaseRuns, 0);
  EXPECT_EQ(std::string(GetTableFileName(&Doc()->tables[0])), t0_);
}

TEST_F(SaveAs, AReadOnlyDocumentIsNotWrittenOverItsOwnFile) {
  Doc()->openOptions = kDocumentOpenedReadOnly;
  g_choice = kChoiceDocumentOnly;
  // The chosen name is the document's own path, which is refused; the same call succeeds below
  // once the name is new.
  g_documentName = vlq_;
  EXPECT_EQ(SaveDocumentAs(Doc(), nullptr, nullptr, 0), 0);
  EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ERR_FILE_READ_ONLY});
  EXPECT_EQ(dbftest::ReadAll(vlq_), old_);
  g_documentName = Path("new.vlq");
  EXPECT_EQ(SaveDocumentAs(Doc(), nullptr, nullptr, 0), 1);
  EXPECT_TRUE(fs::exists(g_documentName));
}

TEST_F(SaveAs, ExactCopiesReadLikeTheirSourcesAndTheDocumentMovesToThem) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  const std::string c0 = Path("C0.DBF"), c1 = Path("C1.DBF");
  g_databaseNames = {c0, c1};
  EXPECT_EQ(SaveDocumentAs(Doc(), nullptr, nullptr, 0), 1);
  EXPECT_EQ(g_databaseRuns, 2);
  EXPECT_EQ(std::string(Doc()->path), g_documentName);
  EXPECT_EQ(std::string(GetTableFileName(&Doc()->tables[0])), c0);
  EXPECT_EQ(std::string(GetTableFileName(&Doc()->tables[1])), c1);
  EXPECT_EQ(Doc()->modified, 0);
  EXPECT_EQ(Records(c0), Records(t0_));
  EXPECT_EQ(Records(c1), Records(t1_));
  // The two tables differ, so copies made from the wrong source would be noticed, and so would a
  // reader that printed the same for every file.
  EXPECT_NE(Records(c1), Records(c0));
  EXPECT_EQ(dbftest::ReadAll(vlq_), old_);
}

TEST_F(SaveAs, TheSameTargetTwiceIsAskedAgain) {
  const std::string c0 = Path("C0.DBF"), c1 = Path("C1.DBF");
  // The first table takes C0. The second is offered C0 too, gets the message and is asked again,
  // and takes C1: three runs for two tables.
  g_databaseNames = {c0, c0, c1};
  EXPECT_EQ(SaveDocumentAs(Doc(), nullptr, nullptr, 0), 1);
  EXPECT_EQ(g_databaseRuns, 3);
  EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ERR_ALREADY_SAVING_INTO});
  EXPECT_EQ(std::string(GetTableFileName(&Doc()->tables[1])), c1);
}

TEST_F(SaveAs, RefusalsAndCancelsLeaveTheDocumentAndTheFilesAsTheyWere) {
  const std::string kept = Path("KEPT.DBF");
  struct Case {
    const char* what;
    std::deque<std::string> names;
    bool copier;
    std::vector<UINT> shown;
  } cases[] = {
      {"the source itself", {t0_}, true, {IDS_ERR_SAVE_OVER_ITSELF}},
      {"the second dialog cancelled", {kept, ""}, true, {}},
      {"no copier", {kept, Path("C1.DBF")}, false, {}},
      {"a failing dialog", {kept, "!"}, true, {IDS_ERR_DIALOG_INTERNAL}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is written anew for each row. Three of the rows choose it for the first table and
    // then stop, at the second dialog or for want of a copier, so it must come out unchanged.
    dbftest::WriteAll(kept, "a database the user chose to replace");
    const std::string before = dbftest::ReadAll(kept);
    ResetShownMessages();
    g_databaseNames = c.names;
    SetDocumentTableCopier(c.copier ? CopyByFiles : nullptr);
    EXPECT_EQ(SaveDocumentAs(Doc(), nullptr, nullptr, 0), 0);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(dbftest::ReadAll(kept), before);
    // The row without a copier does choose C1.DBF, so choosing a name alone must not create the
    // file.
    EXPECT_FALSE(fs::exists(Path("C1.DBF")));
    ExpectOnOldFiles();
  }
}

TEST_F(SaveAs, AFailedWriteTakesTheDocumentBackAndRemovesTheCopies) {
  // C0.DBF is a database the user chose to replace.
  const std::string c0 = Path("C0.DBF"), c1 = Path("C1.DBF");
  dbftest::WriteAll(c0, "an older database");
  long n = 1;
  // When the fault strikes, the copies are already in place and the document has switched to them.
  // Failing must therefore undo finished work: the tables go back, C0.DBF gets its old bytes
  // again, and C1.DBF, which was not there before, is removed.
  for (; n < 1000; ++n) {
    SCOPED_TRACE(n);
    ResetShownMessages();
    // The dialogs use up the names, so every pass fills the queue again.
    g_databaseNames = {c0, c1};
    g_faultAt = n;
    const int saved = SaveDocumentAs(Doc(), nullptr, nullptr, 0);
    const long made = FileFaultCount();
    g_faultAt = 0;
    SetFileFault(0, false);
    if (saved) {
      ASSERT_LT(made, n) << "the save succeeded through a failed write";
      break;
    }
    ExpectOnOldFiles();
    EXPECT_EQ(dbftest::ReadAll(c0), "an older database");
    EXPECT_FALSE(fs::exists(c1));
  }
  // At least one pass must have failed, or the undoing was never tried.
  ASSERT_GT(n, 1);
  EXPECT_EQ(std::string(GetTableFileName(&Doc()->tables[0])), c0);
  EXPECT_EQ(dbftest::ReadAll(c0), dbftest::ReadAll(t0_));
  // Nothing is left beside the files but the tables.
  for (const auto& e : fs::directory_iterator(root_))
    EXPECT_TRUE(e.path().extension() == ".DBF" || e.path().extension() == ".VDX" ||
                e.path().extension() == ".vlq" || e.is_directory())
        << e.path();
}

TEST_F(SaveAs, ATransferFileLeavesTheDocumentOnItsFilesAndNoTargetFolder) {
  const std::string tmp = (root_ / "tmp").string();
  fs::create_directories(tmp);
  // Temporary files go to a folder of the test's own, so finding it empty afterwards shows that
  // the copies were cleared away.
  setenv("TMPDIR", tmp.c_str(), 1);
  std::string name = Path("pack.vlq");
  // The name is handed in, so no dialog is needed for the document, and the databases are not
  // asked for either. The result is written beside that name with the last letter changed:
  // pack.vlq gives pack.vlT.
  EXPECT_EQ(SaveDocumentAs(Doc(), &name, nullptr, kCopyExact | kSaveModeTransferFile), 1);
  unsetenv("TMPDIR");
  EXPECT_EQ(g_databaseRuns, 0);
  EXPECT_TRUE(fs::exists(Path("pack.vlT"))) << name;
  EXPECT_TRUE(fs::is_empty(tmp)) << "the copies and their folder are gone";
  // The transfer file carries the copies, as other programs read them.
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("olefile") && dbftest::HavePythonModule("dbfread"),
                    "python3-olefile or python3-dbfread is not installed");
  const std::string out = Path("out.dbf");
  // The first table has 3 records and the second 4, so swapped streams would give the wrong
  // counts.
  for (const auto& [stream, records] : {std::pair{"TABLE_1", "3"}, std::pair{"TABLE_2", "4"}}) {
    SCOPED_TRACE(stream);
    // The script takes one table's DBF stream out of the container, writes it to out.dbf over the
    // previous one, and prints how many records dbfread finds there.
    std::string script = "import olefile, dbfread; o = olefile.OleFileIO('";
    script += Path("pack.vlT");
    script += "'); open('";
    script += out;
    script += "', 'wb').write(o.openstream(['DATA', '";
    script += stream;
    script += "', 'DBF']).read()); print(len(dbfread.DBF('";
    script += out;
    script += "', load=True).records))";
    const std::string count = dbftest::RunCommand("/usr/bin/python3 -c \"" + script + "\"");
    EXPECT_EQ(count, std::string(records) + "\n");
  }
  EXPECT_EQ(std::string(Doc()->path), vlq_);
  EXPECT_EQ(std::string(GetTableFileName(&Doc()->tables[0])), t0_);
  // Although the call returned 1, the document itself was not saved, so it stays modified and on
  // its old files.
  EXPECT_EQ(Doc()->modified, 1);
}

}  // namespace
