// Saving a document under its name or a chosen one, and deleting a document with its databases:
// what is asked, what is refused, and that a refused or failed step leaves every file as it was.
#include "datamgr/documents/docsave.h"
#include "datamgr/documents/docsave_ids.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/documents/tests/holdelsewhere.h"
#include "kernel/filefault.h"
#include "utils/resource_ids.h"

using namespace docfiletest;

namespace {

// What the Save dialog answers: the name to choose (empty: Cancel), and how often it ran.
std::string g_chosen;
int g_dialogRuns = 0;

// Returns 0 for Cancel and 1 with the name copied into the request, cut to the size of its buffer.
// A cancelled run is counted too.
int ChooseName(OpenRequest* request) {
  ++g_dialogRuns;
  if (g_chosen.empty()) return 0;
  lstrcpyn(request->fileName, g_chosen.c_str(), sizeof request->fileName);
  return 1;
}

using holdtest::EndHolding;
using holdtest::HoldElsewhere;

class DocSave : public DocFileTest {
 protected:
  // The document exists only in memory after this: nothing is at vlq_ until a test saves it. With
  // g_chosen empty, a dialog that runs is cancelled unless the test names a file.
  void SetUp() override {
    DocFileTest::SetUp();
    previous_ = SetSaveDocumentDialogRunner(ChooseName);
    g_chosen.clear();
    g_dialogRuns = 0;
    vlq_ = Path("d.vlq");
    ASSERT_NE(MakeDocument(vlq_, 1), nullptr);
  }
  // The fault is cleared first, because a failed ASSERT inside the fault loop can leave it armed
  // and the clean-up and later tests would then meet it.
  void TearDown() override {
    SetFileFault(0, false);
    SetSaveDocumentDialogRunner(previous_);
    DocFileTest::TearDown();
  }
  // A file at the path whose bytes the tests compare.
  std::string Existing(const std::string& name) {
    std::string path = Path(name);
    dbftest::WriteAll(path, "an older file of " + name);
    return path;
  }

  SaveDocumentDialogRunner previous_ = nullptr;
  std::string vlq_;
};

TEST_F(DocSave, TheDialogRunsOnlyForADocumentWithoutItsOwnFileOrOpenedReadOnly) {
  struct Case {
    BYTE saved;
    // Only the low bit of saved spares the dialog: 0x80 alone still asks. A document opened
    // read-only asks even with that bit set.
    BYTE openOptions;
    int runs;
  } cases[] = {{0x01, 0, 0}, {0x00, 0, 1}, {0x80, 0, 1}, {0x01, kDocumentOpenedReadOnly, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.saved} << " " << int{c.openOptions});
    DocumentData* d = GetCurrentDocumentData();
    // The row before may have moved the document to other.vlq, so each row puts the first path
    // back.
    SetDocumentPath(d, vlq_.c_str());
    d->saved = c.saved;
    d->openOptions = c.openOptions;
    d->modified = 1;
    g_dialogRuns = 0;
    g_chosen = Path("other.vlq");
    EXPECT_EQ(SaveDocumentData(d), 1);
    EXPECT_EQ(g_dialogRuns, c.runs);
    const std::string written = c.runs ? g_chosen : vlq_;
    EXPECT_EQ(d->path, written);
    EXPECT_FALSE(DocumentStream(written).empty());
    EXPECT_EQ(d->saved, 1);
    EXPECT_EQ(d->modified, 0);
    EXPECT_EQ(d->openOptions & kDocumentOpenedReadOnly, 0);
    // Each row starts without the file, so the stream check cannot be met by what an earlier row
    // wrote.
    fs::remove(written);
  }
}

TEST_F(DocSave, CancellingTheDialogWritesNothing) {
  DocumentData* d = GetCurrentDocumentData();
  d->modified = 1;
  EXPECT_EQ(SaveDocumentData(d), 0);
  EXPECT_EQ(g_dialogRuns, 1);
  EXPECT_FALSE(fs::exists(vlq_));
  EXPECT_EQ(d->modified, 1);
  // Cancelling is not an error: no message appears, and the document still counts as modified.
  EXPECT_TRUE(Shown().empty());
}

TEST_F(DocSave, AReadOnlyDocumentIsNotSavedOverItsOwnFile) {
  DocumentData* d = GetCurrentDocumentData();
  ASSERT_EQ(Save(), 0);
  const std::string before = dbftest::ReadAll(vlq_);
  d->openOptions = kDocumentOpenedReadOnly;
  // The document in memory now differs from its file, so a write over vlq_ would show in the byte
  // comparison.
  d->displayWord = 0x7777;
  // The name compares without regard to case.
  std::string upper = vlq_;
  // Only the last five characters, "d.vlq", change case; the folder keeps its spelling. The
  // refusal must therefore come from comparing names, even where the file system sees two
  // different files.
  upper.replace(upper.size() - 5, 5, "D.VLQ");
  for (const std::string& own : {vlq_, upper}) {
    SCOPED_TRACE(own);
    ResetShownMessages();
    g_chosen = own;
    EXPECT_EQ(SaveDocumentData(d), 0);
    EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ERR_FILE_READ_ONLY});
    EXPECT_EQ(dbftest::ReadAll(vlq_), before);
    EXPECT_EQ(d->path, vlq_);
  }
  g_chosen = Path("copy.vlq");
  EXPECT_EQ(SaveDocumentData(d), 1);
  EXPECT_EQ(dbftest::ReadAll(vlq_), before);
  EXPECT_NE(DocumentStream(g_chosen), DocumentStream(vlq_));
}

TEST_F(DocSave, AChosenFileSomeoneHoldsIsRefusedAndKept) {
  const std::string target = Existing("held.vlq");
  const std::string before = dbftest::ReadAll(target);
  // Another program holds the file.
  const pid_t child = HoldElsewhere(
      [&target] { return _lopen(target.c_str(), OF_READ | OF_SHARE_DENY_WRITE) != HFILE_ERROR; });
  ASSERT_NE(child, 0);
  g_chosen = target;
  DocumentData* d = GetCurrentDocumentData();
  EXPECT_EQ(SaveDocumentData(d), 0);
  EndHolding(child);
  EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ERR_CANNOT_DELETE_IN_USE});
  EXPECT_EQ(dbftest::ReadAll(target), before);
  EXPECT_EQ(d->path, vlq_);
  EXPECT_EQ(d->saved, 0);
}

TEST_F(DocSave, AFailedWriteAtAnyPointKeepsTheChosenFileAndTheOldName) {
  const std::string target = Existing("over.vlq");
  const std::string before = dbftest::ReadAll(target);
  DocumentData* d = GetCurrentDocumentData();
  g_chosen = target;
  long n = 1;
  // Each pass makes write number n fail. If a save needed 5 writes, passes 1 to 5 would fail and
  // pass 6 would succeed with made at 5, below n. A success with made at n or more would mean that
  // a failed write went unnoticed.
  for (; n < 1000; ++n) {
    SCOPED_TRACE(n);
    ResetShownMessages();
    d->modified = 1;
    SetFileFault(n, false);
    const int saved = SaveDocumentData(d);
    const long made = FileFaultCount();
    SetFileFault(0, false);
    if (saved) {
      ASSERT_LT(made, n) << "the save succeeded through a failed write";
      break;
    }
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_EQ(dbftest::ReadAll(target), before);
    EXPECT_EQ(d->path, vlq_);
    EXPECT_EQ(d->modified, 1);
  }
  // With n still 1 no write would have failed and the loop would have shown nothing. If it ran out
  // at 1000 instead, the path check below would fail, since the document would still be on vlq_.
  ASSERT_GT(n, 1);
  EXPECT_EQ(d->path, target);
  EXPECT_FALSE(DocumentStream(target).empty());
}

TEST_F(DocSave, ARequestsFileIsDeletedThroughWhatOpenedIt) {
  // A document file the request holds open.
  const std::string file = Existing("gone.vlq");
  OpenRequest request{};
  request.typeIndex = -1;
  lstrcpyn(request.fileName, file.c_str(), sizeof request.fileName);
  request.fileHandle = _lopen(file.c_str(), OF_READ);
  ASSERT_NE(request.fileHandle, HFILE_ERROR);
  EXPECT_EQ(DeleteRequestFile(&request), 0);
  // The handle is closed and zeroed along with the deletion, so the request does not keep a stale
  // one.
  EXPECT_EQ(request.fileHandle, 0);
  EXPECT_FALSE(fs::exists(file));
  // A table the request has open goes through its driver.
  const std::string table = MakeDbf("GONE.DBF", 2);
  OpenRequest opened{};
  opened.typeIndex = 1;
  lstrcpyn(opened.fileName, table.c_str(), sizeof opened.fileName);
  BYTE options[12] = {0x08};
  ASSERT_EQ(OpenTableThroughDriver(0, 0, table.c_str(), &opened.openTable, options), 0);
  EXPECT_EQ(DeleteRequestFile(&opened), 0);
  EXPECT_EQ(opened.openTable, nullptr);
  EXPECT_FALSE(fs::exists(table));
  // Nothing there: the DOS error.
  EXPECT_EQ(DeleteRequestFile(&request), 2);
}

// ---- Deleting ----

class DocDelete : public DocFileTest {
 protected:
  // A saved document over T0.DBF twice (one alias group) and T1.DBF.
  void SetUp() override {
    DocFileTest::SetUp();
    vlq_ = Path("del.vlq");
    DocumentData* d = MakeDocument(vlq_, 3);
    ASSERT_NE(d, nullptr);
    TableDescriptor& second = d->tables[1];
    // The second table is closed before it gets the file name of the first and is opened again on
    // T0.DBF. The document then stands on T0, T0 and T2, and T1.DBF can be removed because none of
    // its tables uses it.
    CallCloseTable(second.openTable);
    second.openTable = nullptr;
    ASSERT_EQ(SetTableFileName(d, &second, GetTableFileName(&d->tables[0])), 0);
    BYTE options[12] = {0x08};
    ASSERT_EQ(OpenTableThroughDriver(0, 0, GetTableFileName(&second), &second.openTable, options), 0);
    std::snprintf(second.name, sizeof second.name, "T0:2");
    d->tables[0].tableFlags = 0x0100;
    second.tableFlags = 0x0100;
    fs::remove(Path("T1.DBF"));
    ASSERT_EQ(Save(), 0);
    t0_ = Path("T0.DBF");
    t2_ = Path("T2.DBF");
    ResetShownMessages();
  }
  // Gives 0 when the deletion went through, or the answer that stopped it, such as kAnswerCancel.
  int Delete(BOOL all = FALSE) {
    OpenRequest request{};
    return DeleteDocumentFiles(GetCurrentDocumentData(), &request, all);
  }
  // Queues the answers in the order in which the questions will come: the document first, then its
  // database files.
  static void Answer(std::initializer_list<int> answers) {
    for (int a : answers) ShowMessageAnswer(a);
  }

  std::string vlq_, t0_, t2_;
};

TEST_F(DocDelete, ATableFileSharedByTwoTablesIsAskedForOnce) {
  // Yes for the document, Yes for T0 and No for T2: three tables lead to two database questions.
  // No to a database only keeps that file, and the deletion goes on.
  Answer({kAnswerYes, kAnswerYes, kAnswerNo});
  EXPECT_EQ(Delete(), 0);
  EXPECT_EQ(Shown(),
            (std::vector<UINT>{IDS_ASK_DELETE_FILE, IDS_ASK_DELETE_DATABASE, IDS_ASK_DELETE_DATABASE}));
  EXPECT_FALSE(fs::exists(vlq_));
  EXPECT_FALSE(fs::exists(t0_));
  EXPECT_TRUE(fs::exists(t2_));
  // The tables are closed in any case, also the one whose file was kept.
  for (WORD i = 0; i < 3; ++i) EXPECT_EQ(GetCurrentDocumentData()->tables[i].openTable, nullptr);
}

// All questions come before the first deletion: in the last row the document and T0 already have a
// Yes, yet Cancel at T2 keeps both. No stops everything only at the document's own question.
TEST_F(DocDelete, StoppingLeavesEveryFile) {
  struct Case {
    std::vector<int> answers;
    size_t asked;
  } cases[] = {
      {{kAnswerNo}, 1}, {{kAnswerYes, kAnswerCancel}, 2}, {{kAnswerYes, kAnswerYes, kAnswerCancel}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    ResetShownMessages();
    // A row queues exactly as many answers as it expects questions, so none is left over for the
    // next row.
    for (int a : c.answers) ShowMessageAnswer(a);
    EXPECT_EQ(Delete(), c.answers.back());
    EXPECT_EQ(Shown().size(), c.asked);
    EXPECT_TRUE(fs::exists(vlq_));
    EXPECT_TRUE(fs::exists(t0_));
    EXPECT_TRUE(fs::exists(t2_));
  }
}

TEST_F(DocDelete, ADocumentFileSomeoneHoldsIsNotDeleted) {
  HFILE held = _lopen(vlq_.c_str(), OF_READ | OF_SHARE_DENY_NONE);
  ASSERT_NE(held, HFILE_ERROR);
  Delete();
  _lclose(held);
  // The error is the only message, so the hold is noticed before the user is asked anything. Even
  // a hold that denies others nothing is enough.
  EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ERR_CANNOT_DELETE_IN_USE});
  EXPECT_TRUE(fs::exists(vlq_));
  EXPECT_TRUE(fs::exists(t0_));
}

TEST_F(DocDelete, AllTablesDeletesEveryWritableOneWithoutAsking) {
  Answer({kAnswerYes});
  EXPECT_EQ(Delete(TRUE), 0);
  EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ASK_DELETE_FILE});
  EXPECT_FALSE(fs::exists(vlq_));
  EXPECT_FALSE(fs::exists(t0_));
  EXPECT_FALSE(fs::exists(t2_));
}

TEST_F(DocDelete, TablesOthersHoldAreNamedInOneMessageAndKept) {
  // Another program has both table files open.
  const pid_t child = HoldElsewhere([this] {
    OpenTableHead* a = nullptr;
    OpenTableHead* b = nullptr;
    BYTE options[12] = {0x08};
    return OpenTableThroughDriver(0, 0, t0_.c_str(), &a, options) == 0 &&
           OpenTableThroughDriver(0, 0, t2_.c_str(), &b, options) == 0;
  });
  ASSERT_NE(child, 0);
  Answer({kAnswerYes, kAnswerYes, kAnswerYes});
  Delete();
  EndHolding(child);
  const std::vector<UINT> shown = Shown();
  // Three questions and then one error at index 3, which names both held files. The second table
  // on T0.DBF is not listed under its own name, T0:2.
  ASSERT_EQ(shown.size(), 4u);
  const std::string text = GetShownMessageText(3);
  EXPECT_NE(text.find("T0"), std::string::npos) << text;
  EXPECT_NE(text.find("T2"), std::string::npos) << text;
  EXPECT_EQ(text.find("T0:2"), std::string::npos) << text;
  EXPECT_TRUE(fs::exists(t0_));
  EXPECT_TRUE(fs::exists(t2_));
  // Tables that cannot be deleted do not save the document file, which is gone by then.
  EXPECT_FALSE(fs::exists(vlq_));
}

}  // namespace
