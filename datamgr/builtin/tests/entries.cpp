// The built-in engine's entries: the entries handed to driver modules, the login's sharing
// settings, the record count through the companion file, field-name comparison, table options,
// the commit of pending work and a second initialisation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datamgr/builtin/builtin.h"
#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/engine/builtinentries.h"
#include "datamgr/enginestatus.h"
#include "datamgr/tables/copytable.h"
#include "datamgr/tables/createtable.h"

using namespace dbftest;

namespace {

void Sentinel() {}

TEST(BuiltinEntries, FillsOnlyItsEntries) {
  DriverEntryTable table{};
  for (DriverProc& e : table.entries) e = &Sentinel;
  ASSERT_EQ(FillBuiltinEntries(nullptr, &table), 0);
  EXPECT_EQ(table.entries[kEntryOpenTable], reinterpret_cast<DriverProc>(&BuiltinOpenTable));
  EXPECT_EQ(table.entries[kEntryRecordCount], reinterpret_cast<DriverProc>(&BuiltinRecordCount));
  EXPECT_EQ(table.entries[kEntryListNext], reinterpret_cast<DriverProc>(&BuiltinListNext));
  for (int e : {kEntryDBLogin, kEntryUnlockRecord, kEntryIsLocal, kEntrySetPassword, kEntryCompactTable})
    EXPECT_EQ(table.entries[e], &Sentinel) << e;
  FillBuiltinProgramEntries(nullptr, &table);
  EXPECT_EQ(table.entries[kEntryDBLogin], reinterpret_cast<DriverProc>(&BuiltinDBLogin));
  EXPECT_EQ(table.entries[kEntryGetPassword], reinterpret_cast<DriverProc>(&BuiltinGetPassword));
  EXPECT_EQ(table.entries[kEntryRenameTable], reinterpret_cast<DriverProc>(&BuiltinRenameTable));
  EXPECT_EQ(table.entries[kEntryCompactTable], reinterpret_cast<DriverProc>(&BuiltinCompactTable));
}

TEST(BuiltinEntries, CmpFldNm) {
  EXPECT_EQ(BuiltinCmpFldNm(0, 0, "Amount", "AMOUNT"), 1);
  EXPECT_EQ(BuiltinCmpFldNm(0, 0, "caf\xe9", "CAF\xc9"), 1);
  EXPECT_EQ(BuiltinCmpFldNm(0, 0, "Amount", "Amount2"), 0);
}

class BuiltinTest : public EngineDir {
 protected:
  std::string Table(const std::string& name) {
    std::string path = Path(name);
    MakeTable(path, {{kValueText, 3, 0, "Code"}}, kTableDbase3, {" AAA", "*BBB", " CCC", "*DDD", " EEE"});
    return path;
  }
};

TEST_F(BuiltinTest, LoginSharingMethod) {
  struct Case {
    const char* text;
    SHORT method;
  } cases[] = {{"DBASE3", 0}, {"DBASE4", 1}, {"NONE", kNoSharing}, {nullptr, kNoSharing}, {"dbase 3+", 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(BuiltinDBLogin(0, reinterpret_cast<LPARAM>(c.text), 1, 0, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(GetEngineSharing()->method, c.method) << (c.text ? c.text : "(none)");
    EXPECT_EQ(GetEngineSharing()->checkForeignChanges, 1);
    EXPECT_EQ(GetEngineSharing()->shareLocal, 0);
  }
  // The share-local switch is the fourth value, where the program's logins put it; the third (a path
  // for other types) is not read.
  ASSERT_EQ(BuiltinDBLogin(0, reinterpret_cast<LPARAM>("DBASE4"), 0, 1, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(GetEngineSharing()->shareLocal, 0);
  ASSERT_EQ(BuiltinDBLogin(0, reinterpret_cast<LPARAM>("DBASE4"), 0, 0, 1, 0, nullptr, nullptr), 0);
  EXPECT_EQ(GetEngineSharing()->shareLocal, IsFileSharingLoaded() ? 1 : 0);
}

TEST_F(BuiltinTest, RecordCountCountsDeletedOnce) {
  std::string path = Table("COUNT.DBF");
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  DWORD count = 0;
  ASSERT_EQ(BuiltinRecordCount(t, &count, 0), 0);
  EXPECT_EQ(count, 3u);
  BYTE stored[4];
  ASSERT_EQ(ReadCompanion(kCxDeletedCount, stored, 4), 0);
  EXPECT_EQ(ReadLE32(stored), 2u);
  // The stored count is answered from now on.
  WriteLE32(stored, 1);
  ASSERT_EQ(WriteCompanion(kCxDeletedCount, stored, 4), 0);
  ASSERT_EQ(BuiltinRecordCount(t, &count, 0), 0);
  EXPECT_EQ(count, 4u);
  // A stored count larger than the table is not believed.
  WriteLE32(stored, 9);
  ASSERT_EQ(WriteCompanion(kCxDeletedCount, stored, 4), 0);
  ASSERT_EQ(BuiltinRecordCount(t, &count, 0), 0);
  EXPECT_EQ(count, 3u);
  CloseTable(t);
}

TEST_F(BuiltinTest, TableOptionsAndLists) {
  std::string path = Table("OPT.DBF");
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  WORD value = 9;
  ASSERT_EQ(BuiltinGetTableOptions(t, 1, &value), 0);
  EXPECT_EQ(value, 1);  // a companion made for a foreign table assumes the DOS set
  ASSERT_EQ(BuiltinSetTableOptions(t, 1, 0), 0);
  ASSERT_EQ(BuiltinGetTableOptions(t, 1, &value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(t->textIsAnsi, 1);
  EXPECT_EQ(BuiltinSetTableOptions(t, 2, 0), kEngineCannotServe);
  EXPECT_EQ(BuiltinGetTableOptions(t, 2, &value), kEngineCannotServe);
  WORD size = 100;
  WORD length = 9;
  char buffer[100];
  ASSERT_EQ(BuiltinGetExtIdx(t, &size, &length, buffer), 0);
  EXPECT_EQ(length, 0);
  BYTE password[kPasswordSize];
  EXPECT_EQ(BuiltinGetPassword(t, 3, password), kEngineCannotServe);
  WORD count = 5;
  EXPECT_EQ(BuiltinList(t, 1, nullptr, &count, nullptr), kNoSuchIndex);
  EXPECT_EQ(count, 0);
  CloseTable(t);
  ASSERT_EQ(Open(path, &t, kOpenReadOnly), 0);
  EXPECT_EQ(BuiltinSetTableOptions(t, 1, 1), kEngineNoPermission);
  CloseTable(t);
}

TEST_F(BuiltinTest, ExecEndCommitsAndStampsTheCompanion) {
  ASSERT_EQ(BuiltinDBLogin(0, reinterpret_cast<LPARAM>("DBASE3"), 0, 0, 1, 0, nullptr, nullptr), 0);
  std::string path = Table("EXEC.DBF");
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  ASSERT_EQ(t->lockingActive, 1);
  BYTE zero[kStampSize] = {};
  ASSERT_EQ(WriteCompanion(kCxLastWrite, zero, kStampSize), 0);
  BYTE other[kStampSize] = {9};
  ASSERT_EQ(WriteCompanion(kCxIndexSet, other, kStampSize), 0);  // another program built an index
  t->headerDirty = 1;
  ASSERT_EQ(BuiltinExecEnd(), 0);
  EXPECT_EQ(t->headerDirty, 0);
  BYTE stamp[kStampSize];
  SelectTable(t);
  ASSERT_EQ(ReadCompanion(kCxLastWrite, stamp, kStampSize), 0);
  EXPECT_GT(CompareStamps(stamp, zero), 0);
  BYTE now[kStampSize];
  MakeStampNow(now);
  EXPECT_GT(CompareStamps(stamp, now), 0);  // a second ahead at least
  CloseTable(t);
}

TEST_F(BuiltinTest, InitAgainClosesEveryFile) {
  std::string path = Table("AGAIN.DBF");
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  ASSERT_EQ(BuiltinInitDB(nullptr), 0);
  EXPECT_EQ(t->dbfHandle, HFILE_ERROR);
  EXPECT_EQ(t->companionHandle, HFILE_ERROR);
  EXPECT_EQ(FirstOpenTable(), nullptr);
  EXPECT_EQ(GetFileSlotCount(), kOpenFileSlots);
  EXPECT_EQ(CloseTable(t), 0);  // the record itself is still the caller's to close
  ASSERT_EQ(InitFileTable(0), 0);
  EXPECT_EQ(GetFileSlotCount(), 0);
  EXPECT_EQ(AllocFileSlot(), kAllFileSlotsInUse);
}

}  // namespace
