// A program folder holding the engine's key-field test module "dbkeys" (a server type whose driver
// reports the key fields a test marks), the database-type table built from it, and the module's
// state. For the dialogs' tests over a server table; they are built with VELQ_TEST_DRIVER_DIR.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/driver.h"
#include "datamgr/engine/tests/driver_module/testdriver.h"
#include "kernel.h"

namespace keymoduletest {

inline constexpr WORD kKeysCode = 100;

struct KeyModuleFolder {
  // Fails the test (and answers false) when the folder, the module or the type table cannot be made.
  bool Start(const char* folder, LPCSTR modulesDirectory) {
    std::string pattern = std::string("/tmp/") + folder + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "no temporary folder";
      return false;
    }
    root = pattern;
    std::filesystem::create_directories(root / "bin");
    std::filesystem::copy_file(std::filesystem::path(modulesDirectory) / "dbkeys.so",
                               root / "bin" / "dbkeys.so");
    setenv("VELQUIST_HOME", root.c_str(), 1);
    SetDriverDirectoryForTests((root / "bin").c_str());
    module = dlopen((root / "bin" / "dbkeys.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    auto get = module ? reinterpret_cast<TestDriverStateProc>(dlsym(module, "GetTestDriverState")) : nullptr;
    if (get == nullptr) {
      ADD_FAILURE() << "the key-field module";
      return false;
    }
    driver = get();
    *driver = TestDriverState{};
    DatabaseType* types = nullptr;
    WORD count = 0;
    WORD index = 0;
    if (BuildDatabaseTypeTable(GetModuleHandle(nullptr), &types, &count) != 0 ||
        !FindDatabaseType(&index, kKeysCode, 0)) {
      ADD_FAILURE() << "the database-type table";
      return false;
    }
    typeIndex = index;
    return true;
  }
  void Stop() {
    FreeDatabaseTypes();
    if (module) dlclose(module);
    module = nullptr;
    SetDriverDirectoryForTests(nullptr);
    if (!root.empty()) std::filesystem::remove_all(root);
    root.clear();
  }

  std::filesystem::path root;
  void* module = nullptr;
  TestDriverState* driver = nullptr;
  int typeIndex = -1;
};

}  // namespace keymoduletest
