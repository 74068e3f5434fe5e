// The module scan, the usability table, the version test, loading and binding, and the same-file test,
// all through real modules loaded from a temporary program folder.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "datamgr/engine/driver.h"
#include "datamgr/engine/tests/driver_fixture.h"
#include "heap.h"
#include "kernel/codepage.h"

namespace {

using DriverModules = DriverFolder;

// Returns a set, so a type code listed twice shows up once here; tests that care about duplicates
// also compare GetDatabaseTypeCount.
std::set<WORD> CodesFrom(int first) {
  std::set<WORD> codes;
  for (int i = first; i < GetDatabaseTypeCount(); ++i) codes.insert(GetDatabaseType(i)->typeCode);
  return codes;
}

TEST_F(DriverModules, ScanFindsModulesByPatternAndListsOnlyGoodOnes) {
  for (const char* module : {"dbtest", "dbmulti", "dbbare", "dbnoinfo", "db31", "dbfail"}) AddModule(module);
  AddModule("dbtest", "xdbtest.so");   // does not match "db*.so"
  AddModule("dbtest", "dbtest.so.1");  // nor does this
  AddModule("dbbare", "DBNMP3.SO");    // never a driver, in any case
  ASSERT_EQ(Build(), 0);
  // dbtest 50, dbmulti 60 to 62, dbbare 70; no type of the module without "DBInfo", of version 3.1 or
  // whose "DBInfo" fails, and no second dbbare from the refused name.
  EXPECT_EQ(CodesFrom(kBuiltinTypeCount), (std::set<WORD>{50, 60, 61, 62, 70}));
  // One type from dbtest, three from dbmulti and one from dbbare make 5. The count catches a
  // module listed twice, which the set above would hide.
  EXPECT_EQ(GetDatabaseTypeCount(), kBuiltinTypeCount + 5);
  EXPECT_EQ(GetShownMessageCount(), 0);

  // The three types of one module are consecutive; only the first names the module; one slot.
  const int multi = IndexOfCode(60);
  // Stops the test here if code 60 is not listed, because the index is used to reach three records
  // below.
  ASSERT_GE(multi, kBuiltinTypeCount);
  const DatabaseType& first = *GetDatabaseType(multi);
  EXPECT_STREQ(first.moduleName, "dbmulti.so");
  EXPECT_NE(first.moduleHandle, nullptr);
  for (int k = 1; k < 3; ++k) {
    const DatabaseType& later = *GetDatabaseType(multi + k);
    EXPECT_EQ(later.typeCode, 60 + k);
    EXPECT_STREQ(later.moduleName, "");
    // For the later types this word holds the index of their module's first type: with the first
    // at N, both N + 1 and N + 2 hold N.
    EXPECT_EQ(later.moduleWord, multi);
    EXPECT_EQ(later.driverSlot, first.driverSlot);
    EXPECT_EQ(later.versionMS, 0x00030000u);
  }
  // The module gives subtype 1 to its type number 3 alone, which is code 62, and that subtype
  // makes it a server type and not a file type.
  EXPECT_EQ(GetDatabaseType(multi + 2)->subtype, 1);
  EXPECT_FALSE(IsFileDatabaseType(*GetDatabaseType(multi + 2)));

  // What the program set stays, whatever the module wrote over it.
  const DatabaseType& test = *GetDatabaseType(IndexOfCode(50));
  // The module's DBInfo wrote "scribble" as the module name and 77 as the slot, so these checks
  // fail if the program does not put its own values back.
  EXPECT_STREQ(test.moduleName, "dbtest.so");
  EXPECT_NE(test.driverSlot, 77);
  EXPECT_GE(test.driverSlot, 0);
  EXPECT_EQ(test.versionLS, 7u);
  EXPECT_EQ(test.entryKind, kEntryKindDatabase);
  // DBInfo replaces the digit of "Test 0" with the number of the type asked for, so 1 shows that
  // types are asked for from 1, not 0.
  EXPECT_STREQ(test.displayName, "Test 1");
  EXPECT_STREQ(GetTypeExtensionList(test), "tst");
  EXPECT_EQ(test.fileSize, std::filesystem::file_size(bin_ / "dbtest.so"));
}

TEST_F(DriverModules, SecondFolderIsTheLibraryFolderBesideTheProgram) {
  AddModule("dbtest");
  AddModule("dbbare", "", root_ / "lib" / "velquist");
  // This is dbmulti under the name dbtest.so. If the copy in the library folder won or were added
  // as well, codes 60 to 62 would appear below.
  AddModule("dbmulti", "dbtest.so", root_ / "lib" / "velquist");  // the program folder's comes first
  ASSERT_EQ(Build(), 0);
  EXPECT_EQ(CodesFrom(kBuiltinTypeCount), (std::set<WORD>{50, 70}));
  // Loading has to look in the second folder too, since dbbare is not in the program folder.
  EXPECT_EQ(LoadDriver(IndexOfCode(70)), 0);
}

TEST_F(DriverModules, UsabilityByClientLibraries) {
  const std::filesystem::path libs = root_ / "libs";
  std::filesystem::create_directories(libs);
  const std::string folder = libs.string() + "/";
  const LPCSTR folders[] = {folder.c_str(), ""};
  SetClientLibraryFoldersForTests(folders);
  struct Case {
    std::vector<std::string> present;
    LPCSTR module;
    BOOL usable;
  };
  // Names match in any case. dbnmp3 stays refused even with both libraries present, dbocn needs
  // both of them, and a module with no known needs is usable. For dbqry, libclntsh.so counts only
  // together with libclntshcore.so, while libclntsh.so.11.1 is enough alone.
  const Case cases[] = {
      {{}, "dbnmp3.so", 0},
      {{"libodbc.so.2", "libodbcinst.so.2"}, "DbNmP3.So", 0},
      {{}, "dbother.so", 1},
      {{}, "dbocn.so", 0},
      {{"libodbc.so.2"}, "dbocn.so", 0},
      {{"libodbc.so.2", "libodbcinst.so.2"}, "DBOCN.SO", 1},
      {{"libclntsh.so"}, "dbqry.so", 0},
      {{"libclntsh.so", "libclntshcore.so"}, "dbqry.so", 1},
      {{"libclntsh.so.11.1"}, "dbqry.so", 1},
      {{"libsybdb.so.5"}, "dbmsq.so", 1},
      {{}, "dbibm2.so", 0},
      {{"libdb2.so.1"}, "dbibm2.so", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    // Empties the folder before each case. Otherwise libodbcinst.so.2 from the second case would
    // still be there in the fifth and make dbocn usable.
    std::filesystem::remove_all(libs);
    std::filesystem::create_directories(libs);
    // The files hold just "x" and could not be loaded as libraries, so the answer has to come from
    // their presence.
    for (const std::string& name : c.present) std::ofstream(libs / name) << "x";
    EXPECT_EQ(IsDriverUsable(c.module), c.usable);
  }
}

TEST_F(DriverModules, VersionEntryTakesOnlyThreePointZero) {
  AddModule("dbtest");
  AddModule("db31");
  AddModule("dbbare");
  DWORD ms = 0;
  DWORD ls = 0;
  EXPECT_TRUE(GetDriverVersion((bin_ / "dbtest.so").c_str(), &ms, &ls));
  EXPECT_EQ(ms, 0x00030000u);
  EXPECT_EQ(ls, 7u);
  // Cleared so that the values read from dbtest cannot pass for an answer about db31, whose
  // version 0x00030001 is refused without being handed out.
  ms = ls = 0;
  EXPECT_FALSE(GetDriverVersion((bin_ / "db31.so").c_str(), &ms, &ls));
  EXPECT_EQ(ms, 0u);
  EXPECT_FALSE(GetDriverVersion((bin_ / "missing.so").c_str(), &ms, &ls));
  std::ofstream(bin_ / "dbjunk.so") << "not a shared object";
  EXPECT_FALSE(GetDriverVersion((bin_ / "dbjunk.so").c_str(), &ms, &ls));
}

TEST_F(DriverModules, JunkFileNamedLikeAModuleIsSkipped) {
  // The name matches "db*.so", so the scan does pick the file up and has to get past the failed
  // load without failing the build.
  std::ofstream(bin_ / "dbjunk.so") << "not a shared object";
  AddModule("dbbare");
  ASSERT_EQ(Build(), 0);
  EXPECT_EQ(CodesFrom(kBuiltinTypeCount), (std::set<WORD>{70}));
}

// A listed type whose module is not loaded yet, as the type cache lists them.
int AppendUnloadedType(LPCSTR module) {
  // The order matters: reserve room, fill the record just past the current end, then commit it.
  // The count grows only at the commit, so the index taken in between is that of the new type.
  EXPECT_EQ(ReserveDatabaseTypes(1, 0), 0);
  const int index = GetDatabaseTypeCount();
  DatabaseType* type = GetDatabaseTypeSlotRecord(index);
  lstrcpyn(type->moduleName, module, kModuleNameSize);
  // None of the test modules reports code 55, so looking up a module's own code does not find this
  // record.
  type->typeCode = 55;
  type->driverSlot = kSlotNotLoaded;
  type->entryKind = kEntryKindDatabase;
  CommitDatabaseTypes(1);
  return index;
}

TEST_F(DriverModules, LoadDriverResults) {
  AddModule("dbtest");
  AddModule("dbnoinfo");
  ASSERT_EQ(Build(), 0);
  // Type 0 is built in: loading it needs no module file and marks it with the built-in slot.
  EXPECT_EQ(LoadDriver(0), 0);
  EXPECT_EQ(GetDatabaseType(0)->driverSlot, kSlotBuiltin);
  EXPECT_EQ(GetDatabaseType(0)->moduleWord, kModuleWordInUse);

  // A missing file and, below, a module that loads but has no "DBInfo" give the same code, -3002.
  EXPECT_EQ(LoadDriver(AppendUnloadedType("dbgone.so")), -3002);
  const int noInfo = AppendUnloadedType("dbnoinfo.so");
  EXPECT_EQ(LoadDriver(noInfo), -3002);
  EXPECT_EQ(GetDatabaseType(noInfo)->driverSlot, kSlotNotLoaded);
  EXPECT_EQ(GetDatabaseType(noInfo)->moduleWord, 0);

  // A failing InitDB fails the load with its code and leaves the type listed and unloaded.
  TestDriverState* state = StateOf("dbtest.so");
  ASSERT_NE(state, nullptr);
  state->initStatus = -77;
  const int again = AppendUnloadedType("dbtest.so");
  // Taken before the failing load, because that load still uses up a slot. With a count of n
  // before, the new slot is number n and the count becomes n + 1.
  const WORD slots = GetDriverSlotCount();
  EXPECT_EQ(LoadDriver(again), -77);
  EXPECT_EQ(GetDatabaseType(again)->driverSlot, kSlotNotLoaded);
  EXPECT_EQ(GetDatabaseType(again)->moduleHandle, nullptr);
  // Its slot keeps no entry into the module.
  ASSERT_EQ(GetDriverSlotCount(), slots + 1);
  for (DriverProc entry : GetDriverEntryTable(static_cast<SHORT>(slots))->entries) EXPECT_EQ(entry, nullptr);
  state->initStatus = 0;
  // The same record can be loaded again after a failure once InitDB answers 0.
  EXPECT_EQ(LoadDriver(again), 0);
  EXPECT_GE(GetDatabaseType(again)->driverSlot, 0);

  // The type of code 14 gets the program's status word in place of the frame variable.
  EXPECT_EQ(state->frameVariable, &GetDriverProgramVariables().mainFrame);
  const int statusType = AppendUnloadedType("dbtest.so");
  // The code must be set before the load, since it decides which pointer DBInfo is given.
  GetDatabaseType(statusType)->typeCode = kTypeStatusWordCode;
  EXPECT_EQ(LoadDriver(statusType), 0);
  EXPECT_EQ(state->frameVariable, &GetDriverProgramVariables().statusWord);

  // Appended before memory is made to fail, because reserving the record may itself need memory.
  const int noMemory = AppendUnloadedType("dbtest.so");
  {
    MemDebugFailureGuard guard;
    MemDebugFailAfter(0);
    EXPECT_EQ(LoadDriver(noMemory), -1000);
  }
  EXPECT_EQ(GetDatabaseType(noMemory)->moduleHandle, nullptr);
  EXPECT_EQ(GetDatabaseType(noMemory)->driverSlot, kSlotNotLoaded);

  // Comes last because it redirects the module lookup for the rest of the test. A missing folder
  // gives -5, unlike a missing file in an existing folder, which gives -3002.
  SetDriverDirectoryForTests((root_ / "gone").c_str());
  EXPECT_EQ(LoadDriver(AppendUnloadedType("dbtest.so")), -5);
}

TEST_F(DriverModules, FailingInitDuringTheScanLeavesTheModuleUnlisted) {
  AddModule("dbtest");
  TestDriverState* state = StateOf("dbtest.so");
  ASSERT_NE(state, nullptr);
  // Set before Build, as the scan itself calls InitDB. One module that fails to start does not
  // fail the build; its types are just left out.
  state->initStatus = -1;
  ASSERT_EQ(Build(), 0);
  EXPECT_EQ(GetDatabaseTypeCount(), kBuiltinTypeCount);
}

TEST_F(DriverModules, BindingByExactNames) {
  AddModule("dbtest");
  AddModule("dbbare");
  ASSERT_EQ(Build(), 0);
  const DriverEntryTable* test = GetDriverEntryTable(GetDatabaseType(IndexOfCode(50))->driverSlot);
  ASSERT_NE(test, nullptr);
  for (int entry : {kEntryInitDB, kEntryExitDB, kEntryExecEnd, kEntryOpenTable, kEntryCloseTable,
                    kEntryReadNext, kEntryReadMemo, kEntryDBLogin, kEntryIsSameTable, kEntryRecordSize}) {
    EXPECT_NE(test->entries[entry], nullptr) << GetDriverEntryName(entry);
  }
  // DBTEST exports none of these, so their entries stay null; callers have to expect gaps in the
  // table of a working driver.
  for (int entry : {kEntryReadFirst, kEntryInsertRecord, kEntryIndex, kEntryFieldList, kEntryReserved}) {
    EXPECT_EQ(test->entries[entry], nullptr) << entry;
  }
  const DriverEntryTable* bare = GetDriverEntryTable(GetDatabaseType(IndexOfCode(70))->driverSlot);
  ASSERT_NE(bare, nullptr);
  // dbbare does export DriverVersion and DBInfo, so this also shows that neither of them is kept
  // in the entry table.
  for (DriverProc entry : bare->entries) EXPECT_EQ(entry, nullptr);

  // Symbol lookup is case-sensitive, so the mixed spelling matters: "INSERTRECORD" and "FieldList"
  // must be written exactly as modules export them.
  EXPECT_STREQ(GetDriverEntryName(kEntryInsertRecord), "INSERTRECORD");
  EXPECT_STREQ(GetDriverEntryName(kEntryIndex), "INDEX");
  EXPECT_STREQ(GetDriverEntryName(kEntryFieldList), "FieldList");
  EXPECT_STREQ(GetDriverEntryName(kEntryReadFields), "ReadFields");
  EXPECT_STREQ(GetDriverEntryName(kEntryReadRecords), "ReadRecords");
  EXPECT_STREQ(GetDriverEntryName(kEntryCopyRecords), "CopyRecords");
  EXPECT_EQ(GetDriverEntryName(23), nullptr);
  EXPECT_EQ(GetDriverEntryName(kEntryReserved), nullptr);
  int named = 0;
  // Each comparison adds 0 or 1, so numbers without a name, such as 23 and the reserved one, are
  // left out of the 88.
  for (int entry = 0; entry < kDriverEntryCount; ++entry) named += GetDriverEntryName(entry) != nullptr;
  EXPECT_EQ(named, 88);
}

TEST_F(DriverModules, ShutdownEndsEveryLoadedModule) {
  AddModule("dbtest");
  TestDriverState* state = StateOf("dbtest.so");
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(Build(), 0);
  // Fetching the state above does not run InitDB; the single call comes from the build.
  EXPECT_EQ(state->initCalls, 1);
  FreeDatabaseTypes();
  // The state lives inside the module, so reading it after the types are freed relies on the
  // module still being mapped.
  EXPECT_EQ(state->exitCalls, 1);
  EXPECT_EQ(GetDriverSlotCount(), 0);
}

TEST_F(DriverModules, RunningOutOfMemoryAnywhereInTheBuildFailsCleanly) {
  AddModule("dbmulti");
  AddModule("dbtest");
  MemDebugFailureGuard guard;
  bool succeeded = false;
  // Each round lets one more allocation succeed, which moves the failure step by step through the
  // whole build until a build gets through.
  for (long n = 0; n < 200 && !succeeded; ++n) {
    SCOPED_TRACE(n);
    MemDebugFailAfter(n);
    const SHORT status = Build();
    // Failing is switched off before the checks and the clean-up, so that they run with normal
    // memory.
    MemDebugFailAfter(-1);
    if (status == 0) {
      succeeded = true;
      EXPECT_EQ(GetDatabaseTypeCount(), kBuiltinTypeCount + 4);
    } else {
      EXPECT_EQ(status, -1000);
      EXPECT_EQ(GetDatabaseTypeCount(), 0);
    }
    // Runs after failed rounds too, so the next build starts from an empty table.
    FreeDatabaseTypes();
  }
  // Without this, 200 failing rounds in a row would pass unnoticed.
  EXPECT_TRUE(succeeded);
}

bool AnyProbeLeft(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // The extension has to be exactly ".db", so the people.dbf files in these folders do not count
    // as leftovers.
    if (entry.path().extension() == ".db") return true;
  }
  return false;
}

TEST_F(DriverModules, SamePathTest) {
  const std::filesystem::path a = root_ / "a";
  const std::filesystem::path b = root_ / "b";
  std::filesystem::create_directories(a);
  std::filesystem::create_directories(b);
  std::ofstream(a / "people.dbf") << "x";
  std::ofstream(b / "people.dbf") << "x";
  const std::string pa = (a / "people.dbf").string();
  const std::string pb = (b / "people.dbf").string();
  // Goes through b and back into a, with the file name in capitals. The texts differ even when
  // case is ignored, yet the file is the same one.
  const std::string pa2 = (root_ / "b" / ".." / "a" / "PEOPLE.DBF").string();
  std::string upper = pa;
  // The cast keeps bytes above 127 from reaching toupper as negative values, which is undefined.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  EXPECT_EQ(IsSamePath(pa.c_str(), upper.c_str()), 1);  // equal texts: no probe needed
  EXPECT_EQ(IsSamePath(pa.c_str(), (a / "other.dbf").c_str()), 0);
  EXPECT_EQ(IsSamePath(pa.c_str(), pb.c_str()), 0);
  EXPECT_EQ(IsSamePath(pa.c_str(), pa2.c_str()), 1);
  EXPECT_FALSE(AnyProbeLeft(a));
  EXPECT_FALSE(AnyProbeLeft(b));
  // A folder that does not exist gives a negative code, neither 0 nor 1, so a caller that treats
  // any non-zero answer as "same" would be wrong here.
  EXPECT_LT(IsSamePath(pa.c_str(), (root_ / "none" / "people.dbf").c_str()), 0);
}

}  // namespace
