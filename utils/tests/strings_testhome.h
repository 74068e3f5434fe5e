// A private settings folder for a test program: VELQUIST_HOME points at a fresh temporary folder so
// that nothing is read from or written to the user's own settings.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

class TestSettingsHome : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "velq-strings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    setenv("VELQUIST_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

 private:
  std::string dir_;
};

// Registers the environment before main runs the tests.
inline ::testing::Environment* const kTestSettingsHome =
    ::testing::AddGlobalTestEnvironment(new TestSettingsHome);
