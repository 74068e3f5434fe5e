// The mark of an index file's change under way: held while its holder lives (another program's, or
// another handle's of this one), left over once the holder died without ending it, gone once ended.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/components/kix3/changemark.h"

namespace fs = std::filesystem;

namespace {

class MarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("velq-mark-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    index_ = (dir_ / "T.NDX").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  bool Marked() const { return fs::exists(index_ + ".chg"); }

  fs::path dir_;
  std::string index_;
};

TEST_F(MarkTest, HeldWhileItsHolderLivesAndGoneWhenEnded) {
  IndexChangeMark change;
  IndexChangeMark other;
  EXPECT_EQ(other.TakeOver(index_), kMarkNone);
  ASSERT_EQ(change.Begin(index_), 0);
  EXPECT_TRUE(Marked());
  EXPECT_EQ(change.Begin(index_), 0);  // already set
  EXPECT_EQ(other.TakeOver(index_), kMarkHeld);
  EXPECT_FALSE(other.Set());
  change.End();
  EXPECT_FALSE(Marked());
  EXPECT_EQ(other.TakeOver(index_), kMarkNone);
}

TEST_F(MarkTest, AMarkNobodyHoldsIsLeftOverUntilEnded) {
  {
    IndexChangeMark change;
    ASSERT_EQ(change.Begin(index_), 0);
  }  // let go without ending, as a program that stops half-way
  EXPECT_TRUE(Marked());
  IndexChangeMark rebuild;
  EXPECT_EQ(rebuild.TakeOver(index_), kMarkLeftOver);
  // While the rebuild holds it, it is another's change under way.
  IndexChangeMark other;
  EXPECT_EQ(other.TakeOver(index_), kMarkHeld);
  rebuild.End();
  EXPECT_FALSE(Marked());
}

TEST_F(MarkTest, AKilledProgramsMarkIsLeftOver) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    alarm(30);
    IndexChangeMark change;
    char c = change.Begin(index_) == 0 ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  IndexChangeMark other;
  EXPECT_EQ(other.TakeOver(index_), kMarkHeld);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(other.TakeOver(index_), kMarkLeftOver);
  other.End();
  EXPECT_FALSE(Marked());
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
