// The database-type table: the built-in types as the filler leaves them, the order of the table, the
// 516-byte record of the driver interface, lookups and failures of the build.
#include <gtest/gtest.h>

#include <cstring>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/tests/driver_fixture.h"
#include "heap.h"

namespace {

// One row per built-in type, holding only what differs between them; values common to all four are
// checked directly in the test.
struct BuiltinCase {
  int index;
  LPCSTR module;
  WORD code;
  LPCSTR display;
  LPCSTR extension;
  LPCSTR filter;
  LPCSTR indexExtension;
  LPCSTR indexDescription;
  // Only the beginning of the index filter block, since the block goes on with the filters of
  // further index kinds.
  LPCSTR indexFiltersStart;
  WORD outsideIndexes;
};

// The index is the type's place in the table, so the rows also fix the order of the built-in
// types.
constexpr BuiltinCase kBuiltins[] = {
    {0, "dbase3", 1, "dBASE III+", "dbf", "dBASE III+ (*.DBF)|*.DBF|", "ndx", "dBASE III+ Index",
     "dBASE III+ Indexes (*.NDX)|*.NDX|", 1},
    {1, "dbase4", 7, "dBASE IV", "dbf", "dBASE IV (*.DBF)|*.DBF|", "mdx", "dBASE IV Index",
     "dbase IV Indexes (*.MDX)|*.MDX|", 1},
    {2, "Foxpro", 9, "Foxpro", "dbf", "Foxpro (*.DBF)|*.DBF|", "idx", "Foxpro Index",
     "Foxpro 2.0 Indexes (*.IDX)|*.IDX|", 1},
    {3, "Query", 10, "Query", "qry", "Query (*.QRY)|*.QRY|", "ndx", "dBASE III+ Index",
     "dBASE III+ Indexes (*.NDX)|*.NDX|", 0},
};

using DatabaseTypeTable = DriverFolder;

TEST_F(DatabaseTypeTable, BuiltinTypesAsTheFillerLeavesThem) {
  ASSERT_EQ(Build(), 0);
  // No modules and no formats yet: the four built-in types alone.
  ASSERT_EQ(GetDatabaseTypeCount(), 4);
  for (const BuiltinCase& c : kBuiltins) {
    SCOPED_TRACE(c.display);
    const DatabaseType& t = *GetDatabaseType(c.index);
    EXPECT_STREQ(t.moduleName, c.module);
    EXPECT_EQ(t.typeCode, c.code);
    EXPECT_EQ(t.subtype, 0);
    EXPECT_STREQ(t.displayName, c.display);
    EXPECT_STREQ(GetTypeExtensionList(t), c.extension);
    EXPECT_STREQ(t.filter, c.filter);
    EXPECT_STREQ(t.indexExtension, c.indexExtension);
    EXPECT_STREQ(t.indexDescription, c.indexDescription);
    // Stops the test on null, because the next two checks read through the pointer.
    ASSERT_NE(t.indexFilterBlock, nullptr);
    EXPECT_EQ(std::strncmp(t.indexFilterBlock, c.indexFiltersStart, std::strlen(c.indexFiltersStart)), 0);
    EXPECT_NE(std::strstr(t.indexFilterBlock, "Foxpro Compound Indexes (*.CDX)|*.CDX|"), nullptr);
    // Building the table loads no driver for the built-in types.
    EXPECT_EQ(t.driverSlot, kSlotNotLoaded);
    EXPECT_EQ(t.moduleWord, 0);
    EXPECT_EQ(t.entryKind, kEntryKindDatabase);
    EXPECT_EQ(t.dialogFlags, 32);
    EXPECT_EQ(t.maxFields, 255);
    EXPECT_EQ(t.canCompress, 1);
    EXPECT_EQ(t.needsExtension, 1);
    EXPECT_EQ(t.capability228, 1);
    EXPECT_EQ(t.passwords, 1);
    EXPECT_EQ(t.outsideIndexes, c.outsideIndexes);
    EXPECT_EQ(t.browseFlags, 0);
    EXPECT_EQ(t.usesConnection, 0);
    EXPECT_TRUE(IsFileDatabaseType(t));
    // Starts at 2 because entries 0 (number) and 1 (text) have limits of their own, checked
    // separately below.
    for (int k = 2; k < kFieldTypeLimitCount; ++k) {
      const FieldTypeLimits& l = t.fieldLimits[k];
      EXPECT_EQ(l.maxWidth, -1);
      EXPECT_EQ(l.maxDecimals, -1);
      EXPECT_EQ(l.thirdLimit, -1);
      EXPECT_EQ(l.maxNameLength, 32);
      EXPECT_EQ(l.flag1, 1);
      EXPECT_EQ(l.flag2, 1);
    }
    EXPECT_EQ(t.fieldLimits[1].maxWidth, 254);
  }
  const FieldTypeLimits& number = GetDatabaseType(0)->fieldLimits[0];
  EXPECT_EQ(number.maxWidth, 19);
  EXPECT_EQ(number.maxDecimals, 16);
  EXPECT_EQ(number.thirdLimit, 20);
  // The Query type differs from dBASE III+ here: its number entry has -1 in all three places
  // instead of 19, 16 and 20.
  const FieldTypeLimits& queryNumber = GetDatabaseType(3)->fieldLimits[0];
  EXPECT_EQ(queryNumber.maxWidth, -1);
  EXPECT_EQ(queryNumber.maxDecimals, -1);
  EXPECT_EQ(queryNumber.thirdLimit, -1);
}

TEST_F(DatabaseTypeTable, TypeIdsAndLookups) {
  ASSERT_EQ(Build(), 0);
  DWORD id = 0;
  EXPECT_EQ(GetDatabaseTypeId(&id, 1), 1);
  // The id holds the code in its low word and the subtype in its high word, so dBASE IV with code
  // 7 and subtype 0 gives 7.
  EXPECT_EQ(id, 7u);
  WORD index = 99;
  EXPECT_TRUE(FindDatabaseType(&index, 9, 0));
  EXPECT_EQ(index, 2);
  // Code and subtype must both match: code 9 exists, but only with subtype 0.
  EXPECT_FALSE(FindDatabaseType(&index, 9, 1));
  EXPECT_FALSE(FindDatabaseType(&index, 2, 0));
}

TEST_F(DatabaseTypeTable, TwoModulesOfOneCodeFindTheLowerIndex) {
  AddModule("dbtest");
  // The same module under a second file name, so both report code 50. They take places 4 and 5
  // behind the four built-in types, and a lookup by code stops at the first.
  AddModule("dbtest", "dbtwin.so");
  ASSERT_EQ(Build(), 0);
  ASSERT_EQ(GetDatabaseTypeCount(), 6);
  EXPECT_EQ(GetDatabaseType(4)->typeCode, 50);
  EXPECT_EQ(GetDatabaseType(5)->typeCode, 50);
  EXPECT_EQ(IndexOfCode(50), 4);
}

TEST_F(DatabaseTypeTable, ProgramFolderThatCannotBeEnteredFails) {
  SetDriverDirectoryForTests((root_ / "missing").c_str());
  // Table and count start with values a failed build must overwrite; otherwise the null and 0
  // checked below would prove nothing.
  DatabaseType* table = reinterpret_cast<DatabaseType*>(1);
  WORD count = 9;
  EXPECT_EQ(BuildDatabaseTypeTable(GetModuleHandle(nullptr), &table, &count), -5);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(table, nullptr);
}

TEST_F(DatabaseTypeTable, NoMemoryForTheBuiltinRecords) {
  MemDebugFailureGuard guard;
  // Makes allocations fail from the first one on; -1 below switches this off again before the
  // table is looked at.
  MemDebugFailAfter(0);
  EXPECT_EQ(Build(), -1000);
  MemDebugFailAfter(-1);
  EXPECT_EQ(GetDatabaseTypeCount(), 0);
}

TEST_F(DatabaseTypeTable, RebuildFreesTheEarlierTable) {
  ASSERT_EQ(Build(), 0);
  ASSERT_EQ(Build(), 0);
  // Still four and not eight: a second build replaces the table instead of adding to it.
  EXPECT_EQ(GetDatabaseTypeCount(), 4);
  EXPECT_EQ(FreeDatabaseTypes(), 0);
  EXPECT_EQ(GetDatabaseTypeCount(), 0);
  EXPECT_EQ(GetDatabaseType(0), nullptr);
}

// Pins the byte offsets that driver modules read and write, so moving a field in the record must
// fail here.
TEST_F(DatabaseTypeTable, RecordLayoutOfTheDriverInterface) {
  ASSERT_EQ(Build(), 0);
  BYTE record[kDatabaseTypeRecordSize];
  WriteDatabaseTypeRecord(*GetDatabaseType(0), record);
  EXPECT_EQ(ReadLE16(record + 0), 19);    // number: width
  EXPECT_EQ(ReadLE16(record + 2), 16);    // decimals
  EXPECT_EQ(ReadLE16(record + 14), 254);  // text: width
  // Limit entries are 14 bytes each, and the name length lies 6 bytes into an entry. For the
  // eighth entry that is 6 + 98 = 104, and the entries end at 112, where the next checked word
  // lies.
  EXPECT_EQ(ReadLE16(record + 6 + std::ptrdiff_t{14} * 7), 32);
  EXPECT_EQ(ReadLE16(record + 112), 1);
  // A stored -1 reads back as 0xFFFF through the unsigned word.
  EXPECT_EQ(ReadLE16(record + 118), 0xFFFF);
  EXPECT_EQ(ReadLE16(record + 128), 32);
  EXPECT_EQ(ReadLE16(record + 216), 1);
  EXPECT_EQ(ReadLE16(record + 226), 1);
  EXPECT_STREQ(reinterpret_cast<char*>(record + 257), "dbase3");
  EXPECT_STREQ(reinterpret_cast<char*>(record + 270), "dBASE III+");
  EXPECT_STREQ(reinterpret_cast<char*>(record + 338), "dbf");
  EXPECT_EQ(ReadLE16(record + 342), 255);
  EXPECT_STREQ(reinterpret_cast<char*>(record + 348), "dBASE III+ (*.DBF)|*.DBF|");
  EXPECT_STREQ(reinterpret_cast<char*>(record + 428), "ndx");
  EXPECT_EQ(ReadLE32(record + 334), 0u);
  EXPECT_EQ(ReadLE32(record + 496), 0u);

  // Read back: every field the same; unterminated texts are cut to their fields.
  DatabaseType copy{};
  ReadDatabaseTypeRecord(record, &copy);
  EXPECT_STREQ(copy.displayName, "dBASE III+");
  EXPECT_EQ(copy.fieldLimits[0].thirdLimit, 20);
  // The slot must come back as a signed -1, not as 65535.
  EXPECT_EQ(copy.driverSlot, -1);
  // Fills the 64-byte name and the 4-byte extension to their last byte, leaving no terminator.
  // Reading has to give up the last character of each, which leaves 63 and 3.
  std::memset(record + 270, 'x', 64);
  std::memset(record + 338, 'y', 4);
  ReadDatabaseTypeRecord(record, &copy);
  EXPECT_EQ(std::strlen(copy.displayName), 63u);
  EXPECT_STREQ(copy.defaultExtension, "yyy");
}

}  // namespace
