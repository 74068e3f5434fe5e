// A chosen file another program holds exclusive: the hook hears SHAREVISTRING and its answer decides
// (warn and stay, stay silently, or take the name); without a hook the dialog warns.
#include <sys/wait.h>

#include "kernel/file.h"
#include "platform/commdlg/tests/filedlg_support.h"

using namespace filedlgtest;

namespace {

// A child process that opens the file exclusive and holds it until told to let go.
class ExclusiveHolder {
 public:
  explicit ExclusiveHolder(const std::string& name) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      HFILE file = _lopen(name.c_str(), OF_READWRITE | OF_SHARE_EXCLUSIVE);
      char state = file != HFILE_ERROR ? 'y' : 'n';
      if (write(ready[1], &state, 1) != 1) _exit(1);
      char any;
      while (read(release[0], &any, 1) < 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char state = 'n';
    held_ = read(ready[0], &state, 1) == 1 && state == 'y';
    close(ready[0]);
  }
  ~ExclusiveHolder() { Release(); }
  bool held() const { return held_; }
  void Release() {
    if (pid_ <= 0) return;
    close(release_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

struct ShareLog {
  int violations = 0;
  std::string file;  // the record's name when the hook is asked
  UINT_PTR answer = OFN_SHAREWARN;
};
ShareLog gShare;

UINT_PTR CALLBACK ShareHook(HWND, UINT msg, WPARAM, LPARAM lParam) {
  static const UINT share = RegisterWindowMessage(SHAREVISTRING);
  if (msg != share) return 0;
  ++gShare.violations;
  gShare.file = reinterpret_cast<OPENFILENAME*>(lParam)->lpstrFile;
  return gShare.answer;
}

class ShareViolationTest : public FileDialogTest {
 protected:
  void SetUp() override {
    FileDialogTest::SetUp();
    gShare = ShareLog();
    folder_.File("held.vlq");
    StartIn(folder_);
    record_.Filter(kVelquistFilter);
    record_.ofn.Flags = OFN_FILEMUSTEXIST;
  }
  void UseHook(UINT_PTR answer) {
    record_.ofn.Flags |= OFN_ENABLEHOOK;
    record_.ofn.lpfnHook = ShareHook;
    gShare.answer = answer;
  }
  TempFolder folder_;
};

TEST_F(ShareViolationTest, TheHooksAnswerDecides) {
  ExclusiveHolder holder(folder_.path() + "/held.vlq");
  ASSERT_TRUE(holder.held());
  struct Case {
    UINT_PTR answer;
    BOOL chosen;
    size_t warnings;
  } cases[] = {{OFN_SHAREWARN, FALSE, 1}, {OFN_SHARENOWARN, FALSE, 0}, {OFN_SHAREFALLTHROUGH, TRUE, 0}};
  for (const Case& c : cases) {
    UseHook(c.answer);
    gShare.violations = 0;
    Boxes().clear();
    record_.file[0] = '\0';
    Then([](HWND dialog) { TypeName(dialog, "held.vlq"); });
    EXPECT_EQ(GetOpenFileName(&record_.ofn), c.chosen) << c.answer;
    EXPECT_EQ(gShare.violations, 1) << c.answer;
    EXPECT_EQ(gShare.file, folder_.dos("held.vlq")) << c.answer;
    ASSERT_EQ(Boxes().size(), c.warnings) << c.answer;
    if (c.warnings) {
      EXPECT_NE(Boxes()[0].find("\nThis file is in use."), std::string::npos);
    }
  }
}

TEST_F(ShareViolationTest, WithoutAHookTheDialogWarnsAndOnceTheFileIsFreeTakesIt) {
  ExclusiveHolder holder(folder_.path() + "/held.vlq");
  ASSERT_TRUE(holder.held());
  Then([](HWND dialog) { TypeName(dialog, "held.vlq"); });
  EXPECT_FALSE(GetOpenFileName(&record_.ofn));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].substr(0, Boxes()[0].find('\n')), folder_.dos("held.vlq"));

  // OFN_SHAREAWARE leaves sharing to the caller.
  record_.ofn.Flags |= OFN_SHAREAWARE;
  Then([](HWND dialog) { TypeName(dialog, "held.vlq"); });
  EXPECT_TRUE(GetOpenFileName(&record_.ofn));

  holder.Release();
  record_.ofn.Flags &= ~static_cast<DWORD>(OFN_SHAREAWARE);
  UseHook(OFN_SHAREWARN);
  Boxes().clear();
  Then([](HWND dialog) { TypeName(dialog, "held.vlq"); });
  EXPECT_TRUE(GetOpenFileName(&record_.ofn));
  EXPECT_EQ(gShare.violations, 0);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
