// The folder fixture of the kernel's file tests, with the settings folder and the temporary folder
// pointing into it so that nothing of the user's own is touched.
#pragma once

#include "platform/kernel/tests/file_testdir.h"

class DosFileTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    setenv("VELQUIST_HOME", dir_.c_str(), 1);
    setenv("TMPDIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    TempFolderTest::TearDown();
  }
};
