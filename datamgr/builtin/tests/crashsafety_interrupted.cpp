// A write interrupted at any point: a small script of inserts, rewrites, memo writes and a delete is
// stopped at its n-th write or commit (and every later one fails too, as when the program dies
// there), for every n; the table then reopens with each record and memo either old or new, and its
// record count is that of the records the file holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "datamgr/builtin/builtin.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/tests/writerecord_fixture.h"
#include "datamgr/enginestatus.h"

using namespace dbftest;
using namespace writetest;
namespace fs = std::filesystem;

namespace {

const std::vector<Field> kFields = {
    {kValueNumber, 4, 0, "N"}, {kValueText, 8, 0, "NAME"}, {kValueMemo, 10, 0, "NOTES"}};

class CrashTest : public WriteTest {
 protected:
  struct Version {
    double n;
    std::string name;
  };
  // What each position may hold after the script ran in part: record versions (empty: none of
  // them may be missing) and memo values.
  struct Allowed {
    std::vector<Version> versions;
    std::set<std::string> memos;
    BOOL mayBeMissing = FALSE;
    BOOL mayBeDeleted = FALSE;
  };

  void Build(const std::string& path, WORD type) {
    MakeTable(path, kFields, type);
    ASSERT_EQ(CreateMemoFile(type, path.c_str()), 0);
    OpenTableRecord* t = OpenPath(path, type);
    ASSERT_NE(t, nullptr);
    SelectTable(t);
    WORD position = 0;
    ASSERT_EQ(BuildIndex(0, nullptr, 1, &position, nullptr), 0);
    for (int i = 1; i <= 3; ++i) {
      Record r(t);
      r.Number(0, i).Text(1, "old" + std::to_string(i));
      ASSERT_EQ(BuiltinInsertRecord(t, r.data()), 0);
      PutMemo(t, r.Position(), 2, ShortLines(std::size_t{300} * i, static_cast<char>('a' + i)));
    }
    Close(t);
  }

  // The script; its results are not looked at (writes fail from some point on).
  void Script(OpenTableRecord* t) {
    Record r4(t);
    r4.Number(0, 4).Text(1, "new4");
    BuiltinInsertRecord(t, r4.data());
    DWORD p4 = 4;
    std::vector<BYTE> slot = {0x80, 0, 0, 0, 0};
    std::string m4 = ShortLines(700, 'x');
    BuiltinWriteMemo(t, &p4, 2, slot.data(), static_cast<DWORD>(m4.size() + 1),
                     reinterpret_cast<const BYTE*>(m4.c_str()));
    // Record 2: new fields and a longer memo.
    std::vector<BYTE> buffer(t->memoryRecordLength);
    WORD count = 1;
    DWORD p2 = 2;
    if (BuiltinReadRecord(t, &count, &p2, buffer.data(), 0) == 0) {
      Record r2(t);
      std::memcpy(r2.data(), buffer.data(), buffer.size());
      r2.Number(0, 20).Text(1, "new2");
      BuiltinModifyRecord(t, r2.data());
      std::string m2 = ShortLines(1500, 'y');
      BuiltinWriteMemo(t, &p2, 2, r2.Slot(2), static_cast<DWORD>(m2.size() + 1),
                       reinterpret_cast<const BYTE*>(m2.c_str()));
    }
    DWORD p3 = 3;
    BuiltinDeleteRecord(t, 1, &p3);
    // Record 1: a shorter memo.
    count = 1;
    DWORD p1 = 1;
    if (BuiltinReadRecord(t, &count, &p1, buffer.data(), 0) == 0) {
      Record r1(t);
      std::memcpy(r1.data(), buffer.data(), buffer.size());
      std::string m1 = "short";
      BuiltinWriteMemo(t, &p1, 2, r1.Slot(2), 6, reinterpret_cast<const BYTE*>(m1.c_str()));
    }
    BuiltinExecEnd();
  }

  std::vector<Allowed> Expectations() {
    std::vector<Allowed> a(4);
    a[0].versions = {{1, "old1"}};
    a[0].memos = {ShortLines(300, 'b'), "short"};
    a[1].versions = {{2, "old2"}, {20, "new2"}};
    a[1].memos = {ShortLines(600, 'c'), ShortLines(1500, 'y')};
    a[2].versions = {{3, "old3"}};
    a[2].memos = {ShortLines(900, 'd')};
    a[2].mayBeDeleted = TRUE;
    a[3].versions = {{4, "new4"}};
    a[3].memos = {"", ShortLines(700, 'x')};
    a[3].mayBeMissing = TRUE;
    return a;
  }

  // Reopens the table and checks it against what the script allows.
  void Check(const std::string& path, WORD type, long n) {
    OpenTableRecord* t = OpenPath(path, type);
    ASSERT_NE(t, nullptr) << n;
    std::string file = ReadAll(path);
    DWORD records = 0;
    ASSERT_EQ(ReadRecordCount(t, &records), 0);
    DWORD whole = static_cast<DWORD>((file.size() - t->headerLength) / t->fileRecordLength);
    EXPECT_EQ(records, whole) << "write " << n;
    EXPECT_GE(records, 3u) << "write " << n;
    std::vector<Allowed> allowed = Expectations();
    std::vector<BYTE> buffer(t->memoryRecordLength);
    std::vector<DWORD> live;
    for (DWORD p = 1; p <= 4; ++p) {
      const Allowed& a = allowed[p - 1];
      if (p > records) {
        EXPECT_TRUE(a.mayBeMissing) << "record " << p << " write " << n;
        continue;
      }
      WORD count = 1;
      SHORT status = BuiltinReadRecord(t, &count, &p, buffer.data(), 0);
      if (status == kRecordGone) {
        EXPECT_TRUE(a.mayBeDeleted) << "record " << p << " write " << n;
        continue;
      }
      ASSERT_EQ(status, 0) << "record " << p << " write " << n;
      live.push_back(p);
      Record r(t);
      std::memcpy(r.data(), buffer.data(), buffer.size());
      double number = NumberOf(r.Slot(0));
      std::string name(reinterpret_cast<char*>(r.Slot(1) + 1));
      BOOL known = FALSE;
      for (const Version& v : a.versions) known = known || (v.n == number && v.name == name);
      EXPECT_TRUE(known) << "record " << p << " holds " << number << " " << name << " write " << n;
      SHORT memoStatus = 1;
      std::string memo = GetMemo(t, p, 2, r.Slot(2), &memoStatus);
      EXPECT_EQ(memoStatus, 0) << "record " << p << " write " << n;
      EXPECT_TRUE(a.memos.count(memo)) << "record " << p << " memo of " << memo.size() << " write " << n;
    }
    // The index, rebuilt where it fell behind, lists exactly the live records.
    std::vector<BYTE> all(static_cast<size_t>(t->memoryRecordLength) * 10);
    WORD count = 10;
    ASSERT_EQ(BuiltinReadFirst(t, 1, &count, all.data()), 0) << n;
    std::vector<DWORD> indexed;
    for (WORD i = 0; i < count; ++i)
      indexed.push_back(ReadLE32(all.data() + static_cast<std::ptrdiff_t>(i) * t->memoryRecordLength));
    std::sort(indexed.begin(), indexed.end());
    EXPECT_EQ(indexed, live) << "write " << n;
    Close(t);
  }
};

TEST_F(CrashTest, EveryInterruptedWriteLeavesOldOrNew) {
  for (WORD type : {kTableDbase3, kTableDbase4, kTableFoxPro}) {
    fs::path base = fs::path(dir_) / ("base" + std::to_string(type));
    fs::create_directories(base);
    std::string basePath = (base / "T.DBF").string();
    Build(basePath, type);
    // A clean run counts the writes.
    fs::path work = fs::path(dir_) / ("work" + std::to_string(type));
    auto fresh = [&] {
      fs::remove_all(work);
      fs::copy(base, work);
      return (work / "T.DBF").string();
    };
    std::string path = fresh();
    OpenTableRecord* t = OpenPath(path, type);
    ASSERT_NE(t, nullptr);
    SetFileFault(0, false);
    Script(t);
    Close(t);
    long writes = FileFaultCount();
    ASSERT_GT(writes, 10);
    Check(path, type, 0);
    for (long n = 1; n <= writes; ++n) {
      path = fresh();
      t = OpenPath(path, type);
      ASSERT_NE(t, nullptr);
      SetFileFault(n, true);
      Script(t);
      Close(t);
      SetFileFault(0, false);
      Check(path, type, n);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
