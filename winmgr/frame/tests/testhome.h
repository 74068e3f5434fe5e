// A private settings folder for a test program (VELQUIST_HOME), so nothing touches the user's own
// settings and a running program of the user is never taken for a first instance.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Registered once by including this header (kWinmgrTestHome). The folder is the program's alone:
// a further registration shares it rather than making one that nothing removes.
class WinmgrTestHome : public ::testing::Environment {
 public:
  void SetUp() override {
    if (users_++ > 0) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "velq-winmgr-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    setenv("VELQUIST_HOME", dir_.c_str(), 1);
    unsetenv("VELQUIST_TRACE_FILE");
  }
  void TearDown() override {
    if (users_ == 0 || --users_ > 0) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  static const std::string& Dir() { return dir_; }

 private:
  static inline std::string dir_;
  static inline int users_ = 0;
};

inline ::testing::Environment* const kWinmgrTestHome =
    ::testing::AddGlobalTestEnvironment(new WinmgrTestHome);

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
