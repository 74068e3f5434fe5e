// A program folder of the tests' own: the settings and driver folder in a temporary directory, and
// the database-type table built from the program's own types, freed again at the end. ProgramFolder
// serves fixtures that derive from another; EngineHome is the fixture of its own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/driver.h"
#include "kernel.h"
#include "utils/message.h"

struct ProgramFolder {
  // Fails the test (and answers false) when the folder or the type table cannot be made.
  bool Create() {
    char pattern[] = "/tmp/velq-docs-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      ADD_FAILURE() << "no temporary folder";
      return false;
    }
    root = pattern;
    std::filesystem::create_directories(root / "bin");
    setenv("VELQUIST_HOME", root.c_str(), 1);
    SetDriverDirectoryForTests((root / "bin").c_str());
    DatabaseType* types = nullptr;
    WORD count = 0;
    const bool built = BuildDatabaseTypeTable(GetModuleHandle(nullptr), &types, &count) == 0;
    EXPECT_TRUE(built) << "the database-type table";
    ResetShownMessages();
    return built;
  }
  void Remove() {
    ResetShownMessages();
    FreeDatabaseTypes();
    SetDriverDirectoryForTests(nullptr);
    if (!root.empty()) std::filesystem::remove_all(root);
  }

  std::filesystem::path root;
};

class EngineHome : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Create());
    root_ = folder_.root;
  }
  void TearDown() override { folder_.Remove(); }

  ProgramFolder folder_;
  std::filesystem::path root_;
};
