// A fresh folder per test, removed afterwards, and small helpers to make and read files in it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "velq-file-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  // The folder's name followed by a separator and the leaf.
  std::string In(const std::string& leaf) const { return dir_ + "/" + leaf; }
  void Make(const std::string& leaf, const std::string& content = "") const {
    std::ofstream(In(leaf), std::ios::binary) << content;
  }
  std::string Contents(const std::string& leaf) const {
    std::ifstream in(In(leaf), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& leaf) const { return std::filesystem::exists(In(leaf)); }

  // Runs a check where file modes apply: directly, or for a privileged user in a child process that
  // gives up its rights. The check's result (0 for success) is returned.
  int WithoutRights(const std::function<int()>& check) const {
    if (geteuid() != 0) return check();
    chmod(dir_.c_str(), 0777);
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 ? check() : 100);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -2;
    return WEXITSTATUS(status);
  }

  std::string dir_;
};

// A child process and two pipes through which it and the test take turns, one byte at a time.
class ChildTurns {
 public:
  ChildTurns() {
    if (pipe(toChild_) != 0 || pipe(toParent_) != 0) toChild_[0] = -1;
  }
  ~ChildTurns() {
    for (int fd : {toChild_[0], toChild_[1], toParent_[0], toParent_[1]}) close(fd);
  }
  // Runs body in a child process that ends with body's result as its exit status; FALSE when the
  // child could not be started.
  bool Start(const std::function<int(ChildTurns&)>& body) {
    if (toChild_[0] < 0) return false;
    child_ = fork();
    if (child_ == 0) {
      inChild_ = true;
      _exit(body(*this));
    }
    return child_ > 0;
  }
  // From either side to the other.
  bool Send(char c) { return write(inChild_ ? toParent_[1] : toChild_[1], &c, 1) == 1; }
  char Receive() {
    char c = 0;
    return read(inChild_ ? toChild_[0] : toParent_[0], &c, 1) == 1 ? c : '\0';
  }
  // The child's exit status, -1 when it did not exit normally.
  int Wait() {
    int status = 0;
    if (waitpid(child_, &status, 0) != child_ || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

 private:
  int toChild_[2] = {-1, -1};
  int toParent_[2] = {-1, -1};
  pid_t child_ = -1;
  bool inChild_ = false;
};
