// What an open reads once must still be what the files hold: the record count however the file
// ends, headers of every length whether or not the table is shared, and the companion's start read
// afresh at each open, so a change another program made between two opens is seen at the second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/builtin/builtin.h"
#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/enginestatus.h"
#include "kernel/file.h"

using namespace dbftest;

namespace {

class FreshReadsTest : public EngineDir {
 protected:
  // A table of three records of a text field of 6 and a number field of 4 (11-byte records).
  std::string ThreeRecords(const std::string& name) {
    std::string path = Path(name);
    MakeTable(path, {{kValueText, 6, 0, "Name"}, {kValueNumber, 4, 0, "Qty"}}, kTableDbase3,
              {" Ann      1", " Bob      2", " Cy       3"});
    return path;
  }
  // The record count, read twice as the program reads it before most changes: the same both times.
  static DWORD CountOf(OpenTableRecord* t) {
    DWORD first = 0;
    DWORD again = 0;
    EXPECT_EQ(ReadRecordCount(t, &first), 0);
    EXPECT_EQ(ReadRecordCount(t, &again), 0);
    EXPECT_EQ(first, again);
    return first;
  }
  static void SetHeaderCount(std::string* bytes, DWORD count) {
    for (int i = 0; i < 4; ++i) (*bytes)[4 + i] = static_cast<char>(count >> (8 * i) & 0xFF);
  }
};

struct CountCase {
  const char* what;
  DWORD headerCount;
  int extraRecords;     // records added after the three (negative: bytes cut from the third)
  bool endMark;         // the file ends with the end-of-file mark after its records
  const char* trailer;  // bytes after the mark
  DWORD expected;
};

TEST_F(FreshReadsTest, TheRecordCountFollowsTheFileHoweverItEnds) {
  const CountCase cases[] = {
      {"counted records and the mark", 3, 0, true, "", 3},
      {"counted records without the mark", 3, 0, false, "", 3},
      {"two appended records the header does not count", 3, 2, true, "", 5},
      {"a count past the records there are", 5, 0, true, "", 3},
      {"bytes after the mark, less than a record", 3, 0, true, "xyz", 3},
      {"a header count of nothing", 0, 0, true, "", 3},
      {"the last record cut short", 3, -4, false, "", 2},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = ThreeRecords("COUNT.DBF");
    std::string bytes = ReadAll(path);
    ASSERT_EQ(bytes.back(), '\x1A');
    bytes.pop_back();
    for (int i = 0; i < c.extraRecords; ++i) bytes += " Dee      4";
    if (c.extraRecords < 0) bytes.resize(bytes.size() - static_cast<size_t>(-c.extraRecords));
    if (c.endMark) bytes += '\x1A';
    bytes += c.trailer;
    SetHeaderCount(&bytes, c.headerCount);
    WriteAll(path, bytes);
    OpenTableRecord* t = nullptr;
    ASSERT_EQ(Open(path, &t), 0);
    EXPECT_EQ(CountOf(t), c.expected);
    ASSERT_EQ(CloseTable(t), 0);
  }
}

TEST_F(FreshReadsTest, HeadersOfEveryLengthOpenWithAllTheirFieldsSharedOrNot) {
  // 125 fields fit the first page read with their header; 128 and 200 do not.
  for (const bool shared : {false, true}) {
    for (const WORD fields : {WORD{2}, WORD{125}, WORD{128}, WORD{200}}) {
      SCOPED_TRACE(std::to_string(fields) + (shared ? " fields, shared" : " fields"));
      *GetEngineSharing() = shared ? EngineSharing{1, 0, 1} : EngineSharing{0, 0, 0};
      std::vector<std::string> names;
      std::vector<Field> list;
      names.reserve(fields);
      for (WORD f = 0; f < fields; ++f) names.push_back("F" + std::to_string(f + 1));
      for (WORD f = 0; f < fields; ++f) list.push_back({kValueText, 2, 0, names[f].c_str()});
      const std::string path = Path("WIDE" + std::to_string(fields) + ".DBF");
      std::string record = " ";
      for (WORD f = 0; f < fields; ++f) record += "ab";
      MakeTable(path, list, kTableDbase3, {record, record});
      OpenTableRecord* t = nullptr;
      ASSERT_EQ(Open(path, &t), 0);
      EXPECT_EQ(t->openedShared, shared ? 1 : 0);
      EXPECT_EQ(t->fieldCount, fields);
      EXPECT_EQ(t->headerLength, 32u + 32u * fields + 1u);
      EXPECT_EQ(CountOf(t), 2u);
      ASSERT_EQ(CloseTable(t), 0);
    }
  }
  *GetEngineSharing() = EngineSharing{0, 0, 0};
}

TEST_F(FreshReadsTest, AHeaderLengthCuttingTheFieldsShortGetsItsErrorAndNothingIsWritten) {
  const std::string path = ThreeRecords("SHORT.DBF");
  std::string bytes = ReadAll(path);
  // The header's length ends it right after the first field: the byte behind it starts the second
  // field's descriptor, so the records would be read from inside the descriptors.
  bytes[8] = 64;
  bytes[9] = 0;
  WriteAll(path, bytes);
  OpenTableRecord* t = nullptr;
  EXPECT_EQ(Open(path, &t), kEngineDamaged);
  EXPECT_EQ(ReadAll(path), bytes);
}

TEST_F(FreshReadsTest, AHeaderWithNothingBehindItOpensEmpty) {
  const std::string path = Path("BARE.DBF");
  MakeTable(path, {{kValueText, 6, 0, "Name"}}, kTableDbase3);
  std::string bytes = ReadAll(path);
  ASSERT_EQ(bytes.back(), '\x1A');
  bytes.pop_back();
  WriteAll(path, bytes);
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  EXPECT_EQ(CountOf(t), 0u);
  ASSERT_EQ(CloseTable(t), 0);
}

TEST_F(FreshReadsTest, TheCompanionIsReadAfreshAtEachOpen) {
  const std::string path = ThreeRecords("FRESH.DBF");
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  EXPECT_EQ(t->textIsAnsi, 0);
  ASSERT_EQ(CloseTable(t), 0);
  // Another program marks the companion's text as ANSI between the two opens.
  const std::string companion = Path("FRESH.VDX");
  std::string bytes = ReadAll(companion);
  ASSERT_GE(bytes.size(), size_t{kCxHeaderSize});
  bytes[kCxOptions] = static_cast<char>(bytes[kCxOptions] | 1);
  WriteAll(companion, bytes);
  ASSERT_EQ(Open(path, &t), 0);
  EXPECT_EQ(t->textIsAnsi, 1);
  // Read through the engine after the open, the companion's header is the file's.
  BYTE options[4] = {};
  SelectTable(t);
  ASSERT_EQ(ReadCompanion(kCxOptions, options, 4), 0);
  EXPECT_EQ(options[0] & 1, 1);
  bytes[kCxOptions] = static_cast<char>(bytes[kCxOptions] & ~1);
  WriteAll(companion, bytes);
  ASSERT_EQ(ReadCompanion(kCxOptions, options, 4), 0);
  EXPECT_EQ(options[0] & 1, 0);
  ASSERT_EQ(CloseTable(t), 0);
}

TEST_F(FreshReadsTest, AForeignFileUnderTheCompanionsNameIsNeverWritten) {
  const std::string path = ThreeRecords("FOREIGN.DBF");
  const std::string foreign(200, 'Q');
  WriteAll(Path("FOREIGN.VDX"), foreign);
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  EXPECT_STREQ(t->companionExtension, ".OYZ");
  ASSERT_EQ(CloseTable(t), 0);
  EXPECT_EQ(ReadAll(Path("FOREIGN.VDX")), foreign);
  // Opened again, the ".OYZ" made the first time is found before the foreign file.
  ASSERT_EQ(Open(path, &t), 0);
  EXPECT_STREQ(t->companionExtension, ".OYZ");
  EXPECT_EQ(t->companionUnusable, 0);
  ASSERT_EQ(CloseTable(t), 0);
  EXPECT_EQ(ReadAll(Path("FOREIGN.VDX")), foreign);
}

}  // namespace
