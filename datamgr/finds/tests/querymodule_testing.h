// The query test module "dbquery.so" put beside the program in a test's folder and loaded as a
// database type of its own, with its state reset for the test.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "datamgr/engine/tests/driver_module/querydriver.h"
#include "utils/dosfile.h"

namespace querymoduletest {

// Copies the module into root/bin, adds its type and loads it: *type its type index, *handle the
// module, *driver its state (cleared).
inline void LoadQueryModule(const std::filesystem::path& root, WORD* type, void** handle,
                            QueryDriverState** driver) {
  const std::filesystem::path module = root / "bin" / "dbquery.so";
  std::filesystem::copy_file(std::filesystem::path(VELQ_TEST_DRIVER_DIR) / "dbquery.so", module);
  BYTE find[kDosFindBufferSize];
  ASSERT_EQ(DosFindFirstEntry(module.c_str(), 0x27, find), kDosOk);
  DWORD ms = 0, ls = 0;
  ASSERT_TRUE(GetDriverVersion(module.c_str(), &ms, &ls));
  ASSERT_EQ(AddDriverTypes(find, GetDatabaseProgramInstance(), ms, ls), 0);
  ASSERT_TRUE(FindDatabaseType(type, kQueryDriverTypeCode, 0));
  ASSERT_EQ(LoadDriver(*type), 0);
  *handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  ASSERT_NE(*handle, nullptr);
  auto get = reinterpret_cast<QueryDriverStateProc>(dlsym(*handle, "GetQueryDriverState"));
  ASSERT_NE(get, nullptr);
  *driver = get();
  **driver = QueryDriverState{};
}

// The document's table opened again through the module (its type index queryType), or through the
// built-in engine; path the table's file.
inline void UseQueryModule(DocumentData* document, WORD table, const std::string& path, WORD queryType,
                           bool module) {
  TableDescriptor* t = &document->tables[table - 1];
  const WORD type = module ? queryType : 0;
  if (t->typeIndex == type) return;
  ASSERT_EQ(CallCloseTable(t->openTable), 0);
  t->openTable = nullptr;
  BYTE options[12] = {0x08};
  ASSERT_EQ(OpenTableThroughDriver(type, 0, path.c_str(), &t->openTable, options), 0);
  t->typeIndex = type;
}

}  // namespace querymoduletest
