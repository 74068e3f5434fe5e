// dbodbc.so runs no driver queries: it exports none of the query entries, nor SearchCount or
// RelativeRead, so the dispatch answers that they are missing and finds over its tables are done by
// the program's own scans.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

TEST(OdbcQueryEntries, NoneIsExported) {
  void* module = dlopen(VELQ_DBODBC_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  EXPECT_NE(dlsym(module, "DBInfo"), nullptr);
  EXPECT_NE(dlsym(module, "Search"), nullptr);
  for (const char* name : {"ExtCreate", "ExtAddExpr", "ExtAddJoin", "ExtCombine", "ExtJoinTrue",
                           "SearchCount", "RelativeRead"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(dlsym(module, name), nullptr);
  }
  dlclose(module);
}

}  // namespace
