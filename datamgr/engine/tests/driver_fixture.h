// A temporary program folder holding copies of the test driver modules, the database-type table built
// from it, and access to a copied module's state (the test opens the same file, so it shares the
// module's statics with the program's load).
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/driver.h"
#include "datamgr/engine/tests/driver_module/testdriver.h"
#include "kernel/resource.h"
#include "utils/message.h"

class DriverFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velq-drivers-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    bin_ = root_ / "bin";
    std::filesystem::create_directories(bin_);
    setenv("VELQUIST_HOME", root_.c_str(), 1);
    SetDriverDirectoryForTests(bin_.c_str());
    ResetShownMessages();
  }

  void TearDown() override {
    FreeDatabaseTypes();
    for (void* handle : handles_) dlclose(handle);
    SetDriverDirectoryForTests(nullptr);
    SetClientLibraryFoldersForTests(nullptr);
    ResetShownMessages();
    std::filesystem::remove_all(root_);
  }

  // Copies a built module into the folder (under another name when given).
  void AddModule(const std::string& module, const std::string& as = std::string(),
                 const std::filesystem::path& folder = std::filesystem::path()) {
    std::filesystem::path target = (folder.empty() ? bin_ : folder) / (as.empty() ? module + ".so" : as);
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(std::filesystem::path(VELQ_TEST_DRIVER_DIR) / (module + ".so"), target,
                               std::filesystem::copy_options::overwrite_existing);
  }

  // The state of a module file in the folder.
  TestDriverState* StateOf(const std::string& file) {
    void* handle = dlopen((bin_ / file).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    handles_.push_back(handle);
    auto get = reinterpret_cast<TestDriverStateProc>(dlsym(handle, "GetTestDriverState"));
    return get != nullptr ? get() : nullptr;
  }

  SHORT Build() {
    DatabaseType* table = nullptr;
    WORD count = 0;
    return BuildDatabaseTypeTable(GetModuleHandle(nullptr), &table, &count);
  }

  // The index of the first type of that code, or -1.
  static int IndexOfCode(WORD code, WORD subtype = 0) {
    WORD index = 0;
    return FindDatabaseType(&index, code, subtype) ? index : -1;
  }

  std::filesystem::path root_;
  std::filesystem::path bin_;
  std::vector<void*> handles_;
};
