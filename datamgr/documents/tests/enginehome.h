// A program folder of the tests' own: the settings and driver folder in a temporary directory, and
// the database-type table built from the program's own types, freed again at the end.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/driver.h"
#include "kernel.h"
#include "utils/message.h"

class EngineHome : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velq-docs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ / "bin");
    setenv("VELQUIST_HOME", root_.c_str(), 1);
    SetDriverDirectoryForTests((root_ / "bin").c_str());
    DatabaseType* types = nullptr;
    WORD count = 0;
    ASSERT_EQ(BuildDatabaseTypeTable(GetModuleHandle(nullptr), &types, &count), 0);
    ResetShownMessages();
  }
  void TearDown() override {
    ResetShownMessages();
    FreeDatabaseTypes();
    SetDriverDirectoryForTests(nullptr);
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path root_;
};
