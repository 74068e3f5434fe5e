// Saving over a document file: a failed write at any point, a refused rename, a file another has
// open, and the program killed at each step of putting the new file in place leave the old file
// whole under the document's name (or, once the new one is in place, the new one), and a failure
// leaves no "SAVE....VLQ" file behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/documents/tests/holdelsewhere.h"
#include "datamgr/tables/tableswap.h"
#include "kernel/filefault.h"
#include "utils/resource_ids.h"

using namespace docfiletest;

namespace {

int g_stopAt = -1;
bool g_kill = false;

void StopAtStep(int step) {
  if (step != g_stopAt) return;
  if (g_kill) raise(SIGKILL);
  _exit(0);
}

class SafeSave : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    vlq_ = Path("s.vlq");
    ASSERT_NE(MakeDocument(vlq_, 1), nullptr);
    ASSERT_EQ(Save(), 0);
    old_ = dbftest::ReadAll(vlq_);
    // The document changes, so that the new file differs from the old.
    GetCurrentDocumentData()->displayWord = 0x4321;
    newBlocks_ = BlocksInMemory();
    ASSERT_NE(newBlocks_, DocumentStream(vlq_));
    GetCurrentDocumentData()->modified = 1;
    ResetShownMessages();
  }
  void TearDown() override {
    SetFileFault(0, false);
    SetTableSwapFault(0);
    SetFileReplaceStepHook(nullptr);
    DocFileTest::TearDown();
  }
  // The blocks the document writes, written into a storage in memory.
  static std::string BlocksInMemory() {
    ILockBytes* medium = nullptr;
    IStorage* target = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, &medium))) return {};
    std::string blocks;
    if (SUCCEEDED(StgCreateDocfileOnILockBytes(medium, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                               &target))) {
      if (WriteDocumentStorage(target) == 0) blocks = StreamOf(target, "DOCUMENT");
      target->Release();
    }
    medium->Release();
    return blocks;
  }
  std::vector<std::string> SaveFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("SAVE", 0) == 0) names.push_back(name);
    }
    return names;
  }
  void ExpectOldFileAlone() {
    EXPECT_EQ(dbftest::ReadAll(vlq_), old_);
    EXPECT_TRUE(SaveFiles().empty());
    EXPECT_EQ(GetCurrentDocumentData()->modified, 1);
  }

  std::string vlq_;
  std::string old_;
  std::string newBlocks_;
};

TEST_F(SafeSave, AFailedWriteAtAnyPointLeavesTheOldFile) {
  for (bool sticky : {false, true}) {
    SCOPED_TRACE(sticky);
    long n = 1;
    for (; n < 1000; ++n) {
      SCOPED_TRACE(n);
      ResetShownMessages();
      SetFileFault(n, sticky);
      const int status = Save();
      const long made = FileFaultCount();
      SetFileFault(0, false);
      if (status == 0) {
        ASSERT_LT(made, n) << "the save succeeded through a failed write";
        break;
      }
      EXPECT_EQ(Shown(), std::vector<UINT>{static_cast<UINT>(status)});
      ExpectOldFileAlone();
    }
    ASSERT_GT(n, 1);
    EXPECT_EQ(DocumentStream(vlq_), newBlocks_);
    EXPECT_EQ(GetCurrentDocumentData()->modified, 0);
    // The next round starts from the old file again.
    dbftest::WriteAll(vlq_, old_);
    GetCurrentDocumentData()->modified = 1;
  }
}

TEST_F(SafeSave, ARefusedRenameLeavesTheOldFile) {
  SetTableSwapFault(1);
  EXPECT_EQ(Save(), IDS_ERR_DOCUMENT_WRITE);
  EXPECT_EQ(Shown(), std::vector<UINT>{IDS_ERR_DOCUMENT_WRITE});
  ExpectOldFileAlone();
}

TEST_F(SafeSave, AFileHeldElsewhereIsNotReplaced) {
  HFILE held = _lopen(vlq_.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
  ASSERT_NE(held, HFILE_ERROR);
  EXPECT_EQ(Save(), IDS_ERR_DOCUMENT_WRITE);
  _lclose(held);
  ExpectOldFileAlone();
}

TEST_F(SafeSave, ANewDocumentThatFailsLeavesNoFile) {
  ASSERT_EQ(SetDocumentPath(GetCurrentDocumentData(), Path("new.vlq").c_str()), 0);
  SetFileFault(1, false);
  EXPECT_EQ(Save(), IDS_ERR_DOCUMENT_WRITE);
  SetFileFault(0, false);
  EXPECT_FALSE(fs::exists(Path("new.vlq")));
  EXPECT_TRUE(SaveFiles().empty());
  EXPECT_EQ(Save(), 0);
  EXPECT_TRUE(fs::exists(Path("new.vlq")));
  EXPECT_TRUE(SaveFiles().empty());
}

TEST_F(SafeSave, ADocumentDeepInTheFolderTreeIsSavedOverItsOldFile) {
  const fs::path deep = root_ / std::string(70, 'd') / std::string(70, 'e');
  fs::create_directories(deep);
  const std::string path = (deep / "deep.vlq").string();
  ASSERT_GT(path.size(), 145u);
  ASSERT_EQ(SetDocumentPath(GetCurrentDocumentData(), path.c_str()), 0);
  ASSERT_EQ(Save(), 0);
  GetCurrentDocumentData()->displayWord = 0x1111;
  EXPECT_EQ(Save(), 0);
  EXPECT_EQ(DocumentStream(path), BlocksInMemory());
  EXPECT_EQ(std::distance(fs::directory_iterator(deep), fs::directory_iterator()), 1);
}

TEST_F(SafeSave, KilledAtEachStepOfThePutInPlace) {
  for (bool kill : {false, true}) {
    for (int step = 0; step <= 4; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step << (kill ? " killed" : " exited"));
      dbftest::WriteAll(vlq_, old_);
      for (const std::string& name : SaveFiles()) fs::remove(root_ / name);
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        g_stopAt = step;
        g_kill = kill;
        SetFileReplaceStepHook(&StopAtStep);
        Save();
        _exit(3);
      }
      int wait = 0;
      ASSERT_EQ(waitpid(child, &wait, 0), child);
      if (kill) {
        EXPECT_TRUE(WIFSIGNALED(wait));
      } else {
        EXPECT_TRUE(WIFEXITED(wait) && WEXITSTATUS(wait) == 0);
      }
      // Before the rename the old file stands, after it the new one; never neither.
      if (step < 3) {
        EXPECT_EQ(dbftest::ReadAll(vlq_), old_);
      } else {
        EXPECT_EQ(DocumentStream(vlq_), newBlocks_);
      }
    }
  }
}

// Saves killed at the put in place (the new file whole, then also the old one linked aside) and work
// files planted beside the document: the next open removes every one that nobody holds and that is
// empty, no compound file, the document itself or a document naming it; the one another program
// holds stays until it lets go, when the next save removes it. Names of other forms, and the whole
// work file of another document, stay.
TEST_F(SafeSave, LeftoversOfKilledSavesGoWithTheNextOpenOrSaveUnlessHeld) {
  for (int step : {0, 2}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      g_stopAt = step;
      g_kill = true;
      SetFileReplaceStepHook(&StopAtStep);
      Save();
      _exit(3);
    }
    int wait = 0;
    ASSERT_EQ(waitpid(child, &wait, 0), child);
    ASSERT_TRUE(WIFSIGNALED(wait));
  }
  // The second save took away what the first left; its own new file and the old one linked aside stay.
  ASSERT_EQ(SaveFiles().size(), 2u);
  dbftest::WriteAll(Path("SAVE1A2B.VLQ"), "");
  dbftest::WriteAll(Path("SAVE3C.VLQ"), std::string(700, 'x'));
  dbftest::WriteAll(Path("save4d.vlq"), std::string(600, '\xD0'));
  dbftest::WriteAll(Path("SAVE5E.VLQ"), std::string(100, 'h'));
  dbftest::WriteAll(Path("SAVEZZ.VLQ"), "");
  dbftest::WriteAll(Path("SAVE12.TXT"), "");
  // A whole work file of another document beside this one.
  std::string other = DocumentStream(vlq_);
  const size_t named = other.find(vlq_);
  ASSERT_NE(named, std::string::npos);
  other[named + vlq_.size() - 5] = 't';
  WriteStreamFile(Path("SAVE99.VLQ"), other);
  const std::string held = Path("SAVE5E.VLQ");
  // The holder is forked with no table open, so that it holds none of their files.
  FreeDocumentData(GetCurrentDocumentData(), TRUE);
  SetCurrentDocument(nullptr);
  const pid_t holder = holdtest::HoldElsewhere(
      [&] { return _lopen(held.c_str(), OF_READWRITE | OF_SHARE_EXCLUSIVE) != HFILE_ERROR; });
  ASSERT_NE(holder, 0);
  struct Release {
    pid_t child;
    ~Release() {
      if (child != 0) holdtest::EndHolding(child);
    }
  } release{holder};
  auto sorted = [this] {
    std::vector<std::string> names = SaveFiles();
    std::sort(names.begin(), names.end());
    return names;
  };
  ResetShownMessages();
  ASSERT_TRUE(Open(vlq_)) << testing::PrintToString(Shown());
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(sorted(), (std::vector<std::string>{"SAVE12.TXT", "SAVE5E.VLQ", "SAVE99.VLQ", "SAVEZZ.VLQ"}));
  holdtest::EndHolding(holder);
  release.child = 0;
  GetCurrentDocumentData()->displayWord = 0x2222;
  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(sorted(), (std::vector<std::string>{"SAVE12.TXT", "SAVE99.VLQ", "SAVEZZ.VLQ"}));
  EXPECT_EQ(DocumentStream(vlq_), BlocksInMemory());
}

}  // namespace
