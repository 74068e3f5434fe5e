// What the engine answers when the system refuses it: a table file that cannot be deleted (made
// immutable, which refuses even the superuser) gives -25 with the other files kept, and a process out
// of file handles gives -5015 from opening a table and from taking a temporary name.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/enginestatus.h"
#include "datamgr/tables/createtable.h"
#include "datamgr/tables/temptable.h"

using namespace dbftest;

namespace {

class RefusalTest : public tablework::Fixture {
 protected:
  void TearDown() override {
    if (!immutable_.empty()) std::system(("chattr -i '" + immutable_ + "' 2>/dev/null").c_str());
    tablework::Fixture::TearDown();
  }
  bool MakeImmutable(const std::string& path) {
    if (std::system(("chattr +i '" + path + "' 2>/dev/null").c_str()) != 0) return false;
    immutable_ = path;
    return true;
  }
  OpenTableRecord* Make(const std::string& path) {
    std::vector<BYTE> entries = Entries({{kValueText, 4, 0, "A"}, {kValueMemo, 10, 0, "M"}});
    TableOpenOptions options{};
    options.type = kTableDbase3;
    OpenTableRecord* t = nullptr;
    EXPECT_EQ(CreateTable(path.c_str(), 2, entries.data(), &t, &options), 0);
    return t;
  }
  std::string immutable_;
};

// Runs call with no file handle left to the process, then gives the handles back.
template <typename Call>
SHORT WithoutFileHandles(Call call) {
  rlimit saved{};
  getrlimit(RLIMIT_NOFILE, &saved);
  int lowestFree = dup(0);
  close(lowestFree);
  rlimit none = saved;
  none.rlim_cur = static_cast<rlim_t>(lowestFree);
  setrlimit(RLIMIT_NOFILE, &none);
  SHORT status = call();
  setrlimit(RLIMIT_NOFILE, &saved);
  return status;
}

TEST_F(RefusalTest, ATableFileThatCannotBeDeletedGivesMinus25AndKeepsItsFiles) {
  std::string path = Path("kept.dbf");
  OpenTableRecord* t = Make(path);
  ASSERT_NE(t, nullptr);
  std::string before = FileList();
  if (!MakeImmutable(path)) {
    CloseTable(t);
    GTEST_SKIP() << "chattr cannot make files immutable here";
  }
  EXPECT_EQ(DeleteTable(t), kDeleteFailed);
  EXPECT_EQ(FileList(), before);
}

TEST_F(RefusalTest, NoFileHandleLeftGivesMinus5015) {
  std::string path = Path("people.dbf");
  OpenTableRecord* made = Make(path);
  ASSERT_NE(made, nullptr);
  CloseTable(made);
  std::string files = FileList();

  OpenTableRecord* t = nullptr;
  EXPECT_EQ(WithoutFileHandles([&] { return EngineDir::Open(path, &t); }), kTooManyOpenFiles);
  EXPECT_EQ(t, nullptr);

  char name[kDosMaxPath + 8];
  std::snprintf(name, sizeof name, "%s", Path("x.dbf").c_str());
  EXPECT_EQ(WithoutFileHandles([&] { return CreateUniqueFile(name, "velq", "dbf"); }), kTooManyOpenFiles);

  // With the handles back, both work and nothing was left behind by the refusals.
  ASSERT_EQ(EngineDir::Open(path, &t), 0);
  CloseTable(t);
  EXPECT_EQ(FileList(), files);
}

}  // namespace
