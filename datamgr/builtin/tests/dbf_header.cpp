// The .DBF header: field names made for DBF files, the header written at create, the descriptors
// read at open (unknown letters, markers, terminators), record counts of messy files, and the
// created file read back by an independent reader.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/enginestatus.h"
#include "heap.h"
#include "testing/outsidetools.h"
#include "utils/memory.h"

using namespace dbftest;

namespace {

struct NameCase {
  std::vector<std::pair<const char*, WORD>> fields;
  std::vector<const char*> expected;
};

class DbfFieldNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DbfFieldNames, MadeUniqueAndShort) {
  const NameCase& c = GetParam();
  std::vector<BYTE> descriptors(32 * c.fields.size(), 0);
  for (size_t i = 0; i < c.fields.size(); ++i) {
    MakeDbfFieldName(descriptors.data(), static_cast<WORD>(i), c.fields[i].first, c.fields[i].second);
    EXPECT_STREQ(reinterpret_cast<const char*>(&descriptors[32 * i]), c.expected[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DbfFieldNames,
    ::testing::Values(NameCase{{{"2nd date", kValueDate}}, {"_ND_DATE"}},
                      NameCase{{{"Amount", kValueNumber}, {"Amount", kValueNumber}, {"amount", kValueNumber}},
                               {"AMOUNT", "AMOUNT2", "AMOUNT3"}},
                      NameCase{{{"Start of shift", kValueTime}}, {"START_OTM9"}},
                      NameCase{{{"Start of shift", kValueTime}, {"Start of shift", kValueTime}},
                               {"START_OTM9", "START_2TM9"}},
                      NameCase{{{"Photo", kValuePicture}}, {"PHOTOPC9"}},
                      NameCase{{{"ABCDEFGHIJKL", kValueText}, {"ABCDEFGHIJ", kValueText}},
                               {"ABCDEFGHIJ", "ABCDEFGHI2"}},
                      NameCase{{{"caf\xe9 bar", kValueText}}, {"CAF__BAR"}}));

TEST(DbfFieldNames, CounterGrowsIntoTwoDigits) {
  std::vector<BYTE> descriptors(std::size_t{32} * 12, 0);
  std::set<std::string> names;
  for (WORD i = 0; i < 12; ++i) {
    MakeDbfFieldName(descriptors.data(), i, "LONGNAME10", kValueText);
    std::string name(reinterpret_cast<const char*>(&descriptors[std::size_t{32} * i]));
    EXPECT_LE(name.size(), 10u);
    EXPECT_TRUE(names.insert(name).second) << name;
  }
  EXPECT_STREQ(reinterpret_cast<const char*>(&descriptors[std::size_t{32} * 1]), "LONGNAME12");
  EXPECT_STREQ(reinterpret_cast<const char*>(&descriptors[std::size_t{32} * 9]), "LONGNAME11");
}

class DbfCreate : public EngineDir {};

std::string Header(const std::string& path) {
  return ReadAll(path);
}

TEST_F(DbfCreate, VersionByteByTypeAndMemo) {
  struct Case {
    WORD type;
    bool memo;
    BYTE version;
  } cases[] = {{kTableDbase3, false, 0x03}, {kTableDbase4, false, 0x03}, {kTableFoxPro, false, 0x03},
               {kTableDbase3, true, 0x83},  {kTableDbase4, true, 0x8B},  {kTableFoxPro, true, 0xF5}};
  for (const Case& c : cases) {
    std::string path = Path("V.DBF");
    std::vector<Field> fields = {{kValueText, 5, 0, "Name"}};
    if (c.memo) fields.push_back({kValuePicture, 0, 0, "Photo"});
    MakeTable(path, fields, c.type);
    std::string h = Header(path);
    EXPECT_EQ(static_cast<BYTE>(h[0]), c.version) << c.type << c.memo;
  }
}

TEST_F(DbfCreate, DescriptorsLengthsAndEndBytes) {
  std::string path = Path("L.DBF");
  MakeTable(path,
            {{kValueNumber, 20, 18, "Big"},
             {kValueNumber, 0, 0x8000, "Default"},
             {kValueText, 0, 0, "Empty"},
             {kValueText, 300, 0, "Wide"},
             {kValueDouble, 12, 3, "Dbl"},
             {kValueBoolean, 9, 0, "Flag"}},
            kTableDbase3);
  std::string h = Header(path);
  const BYTE* b = reinterpret_cast<const BYTE*>(h.data());
  WORD headerLength = ReadLE16(b + 8);
  EXPECT_EQ(headerLength, 32 + 6 * 32 + 1);
  EXPECT_EQ(b[headerLength - 1], 0x0D);
  EXPECT_EQ(b[headerLength], 0x1A);
  EXPECT_EQ(h.size(), headerLength + 1u);
  struct Expect {
    char letter;
    BYTE length;
    BYTE decimals;
  } expect[] = {{'N', 20, 17}, {'N', 20, 6}, {'C', 1, 0}, {'C', 255, 0}, {'X', 12, 3}, {'L', 1, 0}};
  UINT total = 1;
  for (int i = 0; i < 6; ++i) {
    const BYTE* d = b + 32 + std::ptrdiff_t{32} * i;
    EXPECT_EQ(d[11], expect[i].letter) << i;
    EXPECT_EQ(d[16], expect[i].length) << i;
    EXPECT_EQ(d[17], expect[i].decimals) << i;
    total += expect[i].letter == 'X' ? 8 : expect[i].length;
  }
  EXPECT_EQ(ReadLE16(b + 10), total);
}

TEST_F(DbfCreate, RefusesBadTypesAndLongRecords) {
  HFILE file = _lcreat(Path("X.DBF").c_str(), 0);
  WORD length = 0;
  std::vector<BYTE> bad = Entries({{8, 1, 0, "Odd"}});
  EXPECT_EQ(WriteDbfHeader(file, bad.data(), 1, kTableDbase3, TRUE, &length), kFieldTypeInvalid);
  std::vector<Field> wide;
  wide.reserve(17);
  for (int i = 0; i < 17; ++i) wide.push_back({kValueText, 255, 0, "T"});
  std::vector<BYTE> long_ = Entries(wide);
  EXPECT_EQ(WriteDbfHeader(file, long_.data(), 17, kTableDbase3, TRUE, &length), kEngineRecordTooLong);
  std::vector<Field> many(256, Field{kValueBoolean, 1, 0, "B"});
  std::vector<BYTE> manyBytes = Entries(many);
  EXPECT_EQ(WriteDbfHeader(file, manyBytes.data(), 256, kTableDbase3, TRUE, &length), kEngineRecordTooLong);
  std::vector<Field> most(255, Field{kValueBoolean, 1, 0, "B"});
  std::vector<BYTE> mostBytes = Entries(most);
  EXPECT_EQ(WriteDbfHeader(file, mostBytes.data(), 255, kTableDbase3, TRUE, &length), 0);
  _lclose(file);
}

// A header built by hand: descriptors of (name, letter, length, decimals).
std::string HandHeader(const std::vector<std::tuple<const char*, char, BYTE, BYTE>>& fields, bool terminator,
                       WORD extra, WORD* recordLength) {
  std::string h(32, '\0');
  h[0] = 0x03;
  UINT length = 1;
  for (const auto& [name, letter, len, dec] : fields) {
    std::string d(32, '\0');
    std::memcpy(d.data(), name, std::strlen(name));
    d[11] = letter;
    d[16] = static_cast<char>(len);
    d[17] = static_cast<char>(dec);
    h += d;
    length += letter == 'X' ? 8 : len;
  }
  if (terminator) h += '\x0D';
  h.append(extra, '\0');
  WriteLE16(h.data() + 8, static_cast<WORD>(h.size()));
  WriteLE16(h.data() + 10, static_cast<WORD>(length));
  *recordLength = static_cast<WORD>(length);
  return h;
}

FieldEntry EntryAt(const DbfFieldLayout& layout, WORD i) {
  FieldEntry e;
  LoadFieldEntry(layout.entries + static_cast<std::size_t>(i) * kFieldEntrySize, &e);
  return e;
}

TEST(DbfRead, UnknownLettersSkippedWithTheirBytes) {
  WORD r = 0;
  std::string h = HandHeader({{"NAME", 'c', 10, 0},
                              {"GEN", 'G', 10, 0},
                              {"BIN", 'B', 8, 0},
                              {"PRICE", 'N', 8, 2},
                              {"STARTTM9", 'C', 8, 0},
                              {"PICPC9", 'M', 10, 0},
                              {"WHEN", 'd', 8, 0},
                              {"DBL", 'X', 14, 4},
                              {"LOWX", 'x', 8, 0},
                              {"OK", 'L', 1, 0}},
                             true, 0, &r);
  DbfFieldLayout layout{};
  ASSERT_EQ(ParseDbfFields(reinterpret_cast<const BYTE*>(h.data()), static_cast<WORD>(h.size()), r, &layout),
            0);
  EXPECT_TRUE(layout.hasUnsupportedFields);
  EXPECT_TRUE(layout.hasMemoFields);
  ASSERT_EQ(layout.fieldCount, 7);
  struct Expect {
    const char* name;
    WORD type, width, decimals, fileOffset, memoryOffset;
    SHORT isDouble;
  } expect[] = {{"NAME", kValueText, 10, 0, 1, 4, 0},   {"PRICE", kValueNumber, 5, 2, 29, 16, 0},
                {"START", kValueTime, 8, 0, 37, 25, 0}, {"PIC", kValuePicture, 10, 0, 45, 30, 0},
                {"WHEN", kValueDate, 8, 0, 55, 35, 0},  {"DBL", kValueNumber, 14, 4, 63, 40, -1},
                {"OK", kValueBoolean, 1, 0, 79, 49, 0}};
  for (WORD i = 0; i < 7; ++i) {
    FieldEntry e = EntryAt(layout, i);
    EXPECT_STREQ(e.name, expect[i].name);
    EXPECT_EQ(e.type, expect[i].type) << i;
    EXPECT_EQ(e.width, expect[i].width) << i;
    EXPECT_EQ(e.decimals, expect[i].decimals) << i;
    EXPECT_EQ(e.fileOffset, expect[i].fileOffset) << i;
    EXPECT_EQ(e.memoryOffset, expect[i].memoryOffset) << i;
    EXPECT_EQ(e.isDouble, expect[i].isDouble) << i;
    EXPECT_EQ(e.fieldNumber, i);
  }
  EXPECT_EQ(layout.memoryRecordLength, 52);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(layout.dbfNames + std::size_t{2} * kDbfNameSize)),
            "STARTTM9");
  FreeDbfFieldLayout(&layout);
}

TEST(DbfRead, TerminatorMissingOrPadded) {
  for (bool terminator : {false, true}) {
    for (WORD extra : {0, 1, 31, 263}) {
      WORD r = 0;
      std::string h = HandHeader({{"A", 'C', 3, 0}, {"B", 'N', 4, 0}}, terminator, extra, &r);
      DbfFieldLayout layout{};
      ASSERT_EQ(
          ParseDbfFields(reinterpret_cast<const BYTE*>(h.data()), static_cast<WORD>(h.size()), r, &layout),
          0);
      // Without a terminator, zero padding of a whole step reads as one more (unknown) descriptor.
      EXPECT_EQ(layout.fieldCount, 2) << terminator << " " << extra;
      FreeDbfFieldLayout(&layout);
    }
  }
}

TEST(DbfRead, Refusals) {
  WORD r = 0;
  std::string general = HandHeader({{"G", 'G', 10, 0}}, true, 0, &r);
  DbfFieldLayout layout{};
  EXPECT_EQ(ParseDbfFields(reinterpret_cast<const BYTE*>(general.data()), static_cast<WORD>(general.size()),
                           r, &layout),
            kEndOfIndex);
  std::string ok = HandHeader({{"A", 'C', 10, 0}}, true, 0, &r);
  const BYTE* b = reinterpret_cast<const BYTE*>(ok.data());
  WORD h = static_cast<WORD>(ok.size());
  EXPECT_EQ(ParseDbfFields(b, h, 40000, &layout), kEngineRecordTooLong);
  EXPECT_EQ(ParseDbfFields(b, h, 5, &layout), kEngineDamaged);  // fields beyond the record
  EXPECT_EQ(ParseDbfFields(b, h, 0, &layout), kEngineDamaged);
  EXPECT_EQ(ParseDbfFields(b, 20, r, &layout), kEngineDamaged);
  EXPECT_EQ(ParseDbfFields(b, h, 30, &layout), kEngineDamaged);  // a record longer than its fields
  FreeDbfFieldLayout(&layout);

  BYTE start[16] = {0x8B};
  DbfHeaderStart s{};
  EXPECT_EQ(ParseDbfHeaderStart(start, 15, kTableDbase3, &s), kEngineDamaged);
  WriteLE16(start + 8, 32768);
  EXPECT_EQ(ParseDbfHeaderStart(start, 16, kTableDbase3, &s), kEngineDamaged);
  WriteLE16(start + 8, 65);
  ASSERT_EQ(ParseDbfHeaderStart(start, 16, kTableDbase3, &s), 0);
  EXPECT_EQ(s.tableType, kTableDbase4);
  EXPECT_TRUE(s.memoIsDbt);
  start[15] = 1;
  EXPECT_EQ(ParseDbfHeaderStart(start, 16, kTableDbase3, &s), kEngineEncrypted);
}

TEST(DbfRead, VersionByteDecidesTheType) {
  struct Case {
    BYTE version;
    WORD asked, type;
    bool memo, dbt;
  } cases[] = {{0x03, kTableFoxPro, kTableFoxPro, false, false},
               {0x83, kTableFoxPro, kTableDbase3, true, true},
               {0x8B, kTableDbase3, kTableDbase4, true, true},
               {0xF5, kTableDbase3, kTableFoxPro, true, false},
               {0x30, kTableDbase4, kTableDbase4, false, false}};
  for (const Case& c : cases) {
    BYTE start[16] = {c.version};
    DbfHeaderStart s{};
    ASSERT_EQ(ParseDbfHeaderStart(start, 16, c.asked, &s), 0);
    EXPECT_EQ(s.tableType, c.type) << int(c.version);
    EXPECT_EQ(s.hasMemoFile, c.memo);
    EXPECT_EQ(s.memoIsDbt, c.dbt);
  }
}

TEST(DbfRead, RecordCountFromTheFile) {
  struct Case {
    DWORD header, size;
    int after;
    DWORD expected;
  } cases[] = {
      {3, 100 + 30, -1, 3},   {3, 100 + 31, 0x1A, 3}, {0, 100 + 31, 0x20, 3}, {9, 100 + 31, -1, 3},
      {2, 100 + 30, 0x20, 3}, {2, 100 + 31, 0x1A, 2}, {5, 100, -1, 0},        {1, 100 + 25, 0x20, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReconcileRecordCount(c.header, c.size, 100, 10, c.after), c.expected)
        << c.header << " " << c.size;
}

TEST_F(DbfCreate, ReadBackByDbfread) {
  VELQ_REQUIRE_TOOL(HavePythonModule("dbfread"), "python3-dbfread is not installed");
  std::string path = Path("PEOPLE.DBF");
  MakeTable(path,
            {{kValueText, 8, 0, "Name"},
             {kValueNumber, 5, 2, "Price"},
             {kValueDate, 8, 0, "Born"},
             {kValueBoolean, 1, 0, "OK"},
             {kValueTime, 8, 0, "Start of shift"}},
            kTableDbase3,
            {std::string(" ") + "Ann     " + "    4.50" + "19900517" + "T" + "12345678",
             std::string("*") + "Bob     " + "   -1.25" + "20011201" + "F" + "00000000"});
  std::string out =
      RunCommand("/usr/bin/python3 -c \"import dbfread; t = dbfread.DBF('" + path +
                 "', load=True); print([(f.name, f.type, f.length, f.decimal_count) for f in t.fields]); "
                 "print([list(r.values()) for r in t.records]); print(len(t.deleted))\"");
  EXPECT_EQ(out,
            "[('NAME', 'C', 8, 0), ('PRICE', 'N', 8, 2), ('BORN', 'D', 8, 0), ('OK', 'L', 1, 0), "
            "('START_OTM9', 'C', 8, 0)]\n"
            "[['Ann', 4.5, datetime.date(1990, 5, 17), True, '12345678']]\n1\n");
  if (!HavePythonModule("dbf")) return;
  out = RunCommand("/usr/bin/python3 -c \"import dbf; t = dbf.Table('" + path +
                   "'); t.open(); print(t.field_names); "
                   "print([[str(v).strip() for v in r] + [dbf.is_deleted(r)] for r in t]); t.close()\"");
  EXPECT_EQ(out,
            "['name', 'price', 'born', 'ok', 'start_otm9']\n"
            "[['Ann', '4.5', '1990-05-17', 'True', '12345678', False], "
            "['Bob', '-1.25', '2001-12-01', 'False', '00000000', True]]\n");
}

}  // namespace
