// Writing records of built-in tables: the file bytes of each field type, values the field cannot
// hold refused, the append with its end mark, header count and companion counter, the checksum
// kept in step, deletes, read-only tables, and the tables read by other programs' readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/builtin/builtin.h"
#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/tests/writerecord_fixture.h"
#include "datamgr/enginestatus.h"
#include "expr/tests/testhost.h"

using namespace dbftest;
using namespace writetest;

namespace {

const std::vector<Field> kEveryType = {
    {kValueNumber, 6, 2, "PRICE"}, {kValueText, 10, 0, "NAME"}, {kValueDate, 8, 0, "BORN"},
    {kValueBoolean, 1, 0, "OK"},   {kValueTime, 8, 0, "AT"},    {kValueNumber, 4, 0, "QTY"},
};

class WriteEntries : public WriteTest {};

TEST_F(WriteEntries, FieldsAreEncodedAsTheTableFileHoldsThem) {
  OpenTableRecord* t = Make("ENC.DBF", kEveryType);
  ASSERT_NE(t, nullptr);
  struct Case {
    double price;
    const char* name;
    WORD y, m, d;
    WORD ok;
    LONG at;
    double qty;
    const char* expected;
  } cases[] = {
      {12.5, "AB", 1990, 5, 17, 1, 13 * 360000 + 45 * 6000 + 150, 42,
       "    12.50AB        19900517T13450150  42"},
      {-3.257, "Zed", 2000, 2, 29, 0, 0, -1, "    -3.26Zed       20000229F00000000  -1"},
      {0.5, "x", 1, 1, 1, 0, 8639999, 0, "     0.50x         00010101F23595999   0"},
  };
  DWORD p = 0;
  for (const Case& c : cases) {
    Record r(t);
    r.Number(0, c.price).Text(1, c.name).Date(2, c.y, c.m, c.d).Bool(3, c.ok).Long(4, c.at).Number(5, c.qty);
    ASSERT_EQ(BuiltinInsertRecord(t, r.data()), 0) << c.expected;
    EXPECT_EQ(r.Position(), ++p);
    EXPECT_EQ(FileRecord(t, Path("ENC.DBF"), p), std::string(" ") + c.expected);
  }
  // Blanks: spaces over each field's width.
  Record blank(t);
  ASSERT_EQ(BuiltinInsertRecord(t, blank.data()), 0);
  EXPECT_EQ(FileRecord(t, Path("ENC.DBF"), 4), std::string(1 + 9 + 10 + 8 + 1 + 8 + 4, ' '));
}

TEST_F(WriteEntries, ValuesTheFieldCannotHoldAreRefusedAndNothingIsWritten) {
  OpenTableRecord* t = Make("WIDE.DBF", kEveryType);
  ASSERT_NE(t, nullptr);
  Record good(t);
  good.Number(0, 1).Text(1, "keep").Number(5, 1);
  ASSERT_EQ(BuiltinInsertRecord(t, good.data()), 0);
  std::string before = ReadAll(Path("WIDE.DBF"));
  struct Case {
    const char* what;
    void (*set)(Record&);
  } cases[] = {
      {"number too wide", [](Record& r) { r.Number(5, 12345); }},
      {"negative without room", [](Record& r) { r.Number(5, -1234); }},
      {"decimals overflow", [](Record& r) { r.Number(0, 999999.999); }},
      {"not a number", [](Record& r) { r.Number(0, NAN); }},
      {"year past 9999", [](Record& r) { r.Long(2, TODATE(9999, 12, 31) + 1); }},
      {"day 0", [](Record& r) { r.Long(2, 0); }},
      {"time past midnight", [](Record& r) { r.Long(4, 8640000); }},
      {"negative time", [](Record& r) { r.Long(4, -5); }},
  };
  for (const Case& c : cases) {
    Record r(t);
    r.Number(0, 1).Text(1, "new").Number(5, 1);
    c.set(r);
    EXPECT_EQ(BuiltinInsertRecord(t, r.data()), kValueDoesNotFit) << c.what;
    r.SetPosition(1);
    EXPECT_EQ(BuiltinModifyRecord(t, r.data()), kValueDoesNotFit) << c.what;
    EXPECT_EQ(ReadAll(Path("WIDE.DBF")), before) << c.what;
  }
  char digits[9];
  EXPECT_TRUE(DateToDigits(TODATE(9999, 12, 31), digits));
  EXPECT_STREQ(digits, "99991231");
  EXPECT_FALSE(TimeToDigits(8640000, digits));
  EXPECT_STREQ(digits, "        ");
}

TEST_F(WriteEntries, InsertAppendsWithEndMarkCountAndCounter) {
  std::vector<std::string> rows;
  rows.reserve(10);
  for (int i = 0; i < 10; ++i) rows.push_back(" " + std::string(9, static_cast<char>('a' + i)));
  OpenTableRecord* t = Make("TEN.DBF", {{kValueText, 9, 0, "NAME"}}, kTableDbase3, rows);
  ASSERT_NE(t, nullptr);
  SelectTable(t);
  BYTE counter[4];
  ASSERT_EQ(ReadCompanion(kCxRecordCounter, counter, 4), 0);
  DWORD before = ReadLE32(counter);
  Record r(t);
  r.Text(0, "eleventh");
  ASSERT_EQ(BuiltinInsertRecord(t, r.data()), 0);
  EXPECT_EQ(r.Position(), 11u);
  std::string file = ReadAll(Path("TEN.DBF"));
  size_t end = t->headerLength + 11u * t->fileRecordLength;
  ASSERT_EQ(file.size(), end + 1);
  EXPECT_EQ(file.substr(end - t->fileRecordLength, t->fileRecordLength), " eleventh ");
  EXPECT_EQ(static_cast<BYTE>(file[end]), 0x1A);
  EXPECT_EQ(ReadLE32(file.data() + 4), 11u);
  SelectTable(t);
  ASSERT_EQ(ReadCompanion(kCxRecordCounter, counter, 4), 0);
  EXPECT_EQ(ReadLE32(counter), before + 1);
}

TEST_F(WriteEntries, ChecksumFollowsModifyAndDelete) {
  std::vector<std::string> rows = {"    1Ann  ", "    2Bob  ", "    3Cy   "};
  OpenTableRecord* t =
      Make("SUM.DBF", {{kValueNumber, 4, 0, "ID"}, {kValueText, 5, 0, "NAME"}}, kTableDbase3, rows);
  ASSERT_NE(t, nullptr);
  SelectTable(t);
  WORD position = 0;
  ASSERT_EQ(BuildIndex(0, nullptr, 1, &position, nullptr), 0);
  auto checksum = [&] {
    SelectTable(t);
    BYTE sums[kChecksumSize];
    EXPECT_EQ(ReadCompanion(kCxChecksum, sums, kChecksumSize), 0);
    return std::vector<BYTE>(sums, sums + kChecksumSize);
  };
  auto expected = [&](const std::vector<std::pair<DWORD, std::string>>& live) {
    std::vector<BYTE> sums(kChecksumSize, 0);
    for (auto& [p, image] : live)
      AddRecordChecksum(sums.data(), p, reinterpret_cast<const BYTE*>(image.data()), t->fileRecordLength);
    return sums;
  };
  std::vector<BYTE> start = checksum();
  EXPECT_EQ(start, expected({{1, rows[0]}, {2, rows[1]}, {3, rows[2]}}));
  // The same bytes again: the sums do not move.
  Record same(t);
  same.Number(0, 2).Text(1, "Bob");
  same.SetPosition(2);
  ASSERT_EQ(BuiltinModifyRecord(t, same.data()), 0);
  EXPECT_EQ(checksum(), start);
  Record changed(t);
  changed.Number(0, 7).Text(1, "Dora");
  changed.SetPosition(2);
  ASSERT_EQ(BuiltinModifyRecord(t, changed.data()), 0);
  EXPECT_EQ(checksum(), expected({{1, rows[0]}, {2, "    7Dora "}, {3, rows[2]}}));
  DWORD gone = 1;
  ASSERT_EQ(BuiltinDeleteRecord(t, 1, &gone), 0);
  EXPECT_EQ(checksum(), expected({{2, "    7Dora "}, {3, rows[2]}}));
  EXPECT_EQ(FileRecord(t, Path("SUM.DBF"), 1), "*   1Ann  ");
  // The index follows: searching it for the old key finds nothing, the new one its record.
  std::vector<BYTE> buffer(static_cast<std::size_t>(t->memoryRecordLength) * 4);
  WORD count = 4;
  ASSERT_EQ(BuiltinReadFirst(t, position + 1, &count, buffer.data()), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(ReadLE32(buffer.data()), 3u);                          // key 3
  EXPECT_EQ(ReadLE32(buffer.data() + t->memoryRecordLength), 2u);  // key 7
  // A deleted record cannot be rewritten or deleted again; the deleted count stays right.
  changed.SetPosition(1);
  EXPECT_EQ(BuiltinModifyRecord(t, changed.data()), kRecordGone);
  EXPECT_EQ(BuiltinDeleteRecord(t, 1, &gone), kRecordGone);
  DWORD live = 0;
  ASSERT_EQ(BuiltinRecordCount(t, &live, 0), 0);
  EXPECT_EQ(live, 2u);
  changed.SetPosition(0);
  EXPECT_EQ(BuiltinModifyRecord(t, changed.data()), kRecordGone);
  changed.SetPosition(4);
  EXPECT_EQ(BuiltinModifyRecord(t, changed.data()), kRecordGone);
}

TEST_F(WriteEntries, ReadOnlyTableIsLeftAlone) {
  std::string path = Path("RO.DBF");
  MakeTable(path, {{kValueText, 4, 0, "NAME"}}, kTableDbase3, {" abcd"});
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t, kOpenReadOnly), 0);
  opened_.push_back(t);
  std::string before = ReadAll(path);
  Record r(t);
  r.Text(0, "wxyz");
  EXPECT_EQ(BuiltinInsertRecord(t, r.data()), kEngineNoPermission);
  r.SetPosition(1);
  EXPECT_EQ(BuiltinModifyRecord(t, r.data()), kEngineNoPermission);
  DWORD p = 1;
  EXPECT_EQ(BuiltinDeleteRecord(t, 1, &p), kEngineNoPermission);
  EXPECT_EQ(ReadAll(path), before);
}

// Every field type, memos and a deleted record, as python3-dbfread, python3-dbf and Perl XBase
// read them.
TEST_F(WriteEntries, OtherReadersSeeWhatWasWritten) {
  std::vector<Field> fields = {{kValueText, 12, 0, "NAME"},   {kValueNumber, 5, 0, "QTY"},
                               {kValueNumber, 6, 2, "PRICE"}, {kValueDate, 8, 0, "BORN"},
                               {kValueBoolean, 1, 0, "OK"},   {kValueMemo, 10, 0, "NOTES"}};
  for (WORD type : {kTableDbase3, kTableDbase4, kTableFoxPro}) {
    std::string name = "OUT" + std::to_string(type) + ".DBF";
    OpenTableRecord* t = Make(name, fields, type);
    ASSERT_NE(t, nullptr);
    struct Row {
      const char* name;
      double qty, price;
      WORD y, m, d, ok;
      const char* memo;
    } rows[] = {{"Ann", 4, 12.5, 1990, 5, 17, 1, "first memo"},
                {"Gone", 1, 1, 2000, 1, 1, 0, "deleted"},
                {"Bob", -11, 0.25, 2001, 12, 1, 0, ""}};
    // Lines of other readers' length: the engine breaks longer ones with soft breaks, which
    // those readers keep as they are.
    std::string longMemo;
    for (int line = 0; line < 12; ++line) longMemo += std::string(60, static_cast<char>('a' + line)) + "\r\n";
    rows[2].memo = longMemo.c_str();
    for (const Row& row : rows) {
      Record r(t);
      r.Text(0, row.name)
          .Number(1, row.qty)
          .Number(2, row.price)
          .Date(3, row.y, row.m, row.d)
          .Bool(4, row.ok);
      ASSERT_EQ(BuiltinInsertRecord(t, r.data()), 0);
      PutMemo(t, r.Position(), 5, row.memo);
    }
    DWORD gone = 2;
    ASSERT_EQ(BuiltinDeleteRecord(t, 1, &gone), 0);
    Close(t);
    std::string path = Path(name);
    std::string expected =
        "Ann|4|12.5|1990-05-17|True|first memo\nBob|-11|0.25|2001-12-01|False|" + longMemo + "\n";
    // dbfread takes a dBASE IV value's length word for the data alone (it includes the 8-byte
    // block header), so it reads the block's padding after the text too.
    if (HavePythonModule("dbfread")) {
      std::string got = RunCommand(
          "/usr/bin/python3 -c \"import dbfread,sys\n"
          "for r in dbfread.DBF(sys.argv[1]):\n"
          " print('|'.join(str(r[k]).rstrip('\\0') for k in ('NAME','QTY','PRICE','BORN','OK','NOTES')))\" " +
          path);
      EXPECT_EQ(got, expected) << name;
      std::string deleted = RunCommand(
          "/usr/bin/python3 -c \"import dbfread,sys\n"
          "print([r['NAME'] for r in dbfread.DBF(sys.argv[1]).deleted])\" " +
          path);
      EXPECT_EQ(deleted, "['Gone']\n") << name;
    }
    // python3-dbf has no dBASE IV tables.
    if (HavePythonModule("dbf") && type != kTableDbase4) {
      std::string got = RunCommand(
          "/usr/bin/python3 -c \"import dbf,sys\n"
          "t=dbf.Table(sys.argv[1]); t.open()\n"
          "for r in t:\n"
          " print('|'.join(str(x).strip() for x in (r.name,int(r.qty),r.price,r.born,r.ok,r.notes.strip())) "
          "+ "
          "('|D' if dbf.is_deleted(r) else ''))\" " +
          path);
      EXPECT_EQ(got,
                "Ann|4|12.5|1990-05-17|True|first "
                "memo\nGone|1|1.0|2000-01-01|False|deleted|D\nBob|-11|0.25|2001-12-01|False|" +
                    longMemo.substr(0, longMemo.size() - 2) + "\n")
          << name;
    }
    if (std::system("perl -MXBase -e 1 >/dev/null 2>&1") == 0) {
      std::string got = RunCommand(
          "perl -MXBase -e 'my $t = XBase->new($ARGV[0]) or die XBase->errstr; "
          "for my $i (0 .. $t->last_record) { my @r = $t->get_record($i); "
          "print join(\"|\", @r), \"\\n\"; }' " +
          path);
      EXPECT_EQ(
          got,
          "0|Ann|4|12.5|19900517|1|first memo\n1|Gone|1|1|20000101|0|deleted\n0|Bob|-11|0.25|20011201|0|" +
              longMemo + "\n")
          << name;
    }
  }
}

}  // namespace

namespace {

SHORT LookupFieldK(LPCSTR /*table*/, LPCSTR field, DWORD* fieldId, WORD* valueType, WORD* length,
                   WORD* caseSensitive, ExprContext /*context*/) {
  if (std::strcmp(field, "K") != 0) return -1;
  *fieldId = 0;
  *valueType = EXPR_NUMBER;
  *length = 8;
  *caseSensitive = 0;
  return 0;
}

TEST_F(WriteEntries, IndexEntryFindsOrBuildsTheFieldsIndex) {
  OpenTableRecord* t =
      Make("KEYS.DBF", {{kValueNumber, 4, 0, "K"}}, kTableDbase3, {"    3", "    1", "    2"});
  ASSERT_NE(t, nullptr);
  ASSERT_NE(testhost::Start(), nullptr);
  std::vector<BYTE> code(200);
  WORD size = static_cast<WORD>(code.size());
  WORD span = 0;
  ASSERT_EQ(EXPRPARSE("K", &size, code.data(), &LookupFieldK, nullptr, &span, 0), 0);
  ExprList* keys = nullptr;
  ASSERT_EQ(EXPRCREATES(&keys), 0);
  ASSERT_EQ(EXPRADDS(code.data(), size, EXPR_NUMBER, 8, 1, &keys), 0);
  WORD number = 0;
  ASSERT_EQ(BuiltinIndex(t, keys, &number, 1, 0, 0), 0);
  EXPECT_EQ(number, 1);
  WORD again = 0;
  ASSERT_EQ(BuiltinIndex(t, keys, &again, 1, 0, 0), 0);
  EXPECT_EQ(again, number);  // found, not built twice
  std::vector<BYTE> buffer(static_cast<std::size_t>(t->memoryRecordLength) * 3);
  WORD count = 3;
  ASSERT_EQ(BuiltinReadFirst(t, number, &count, buffer.data()), 0);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(ReadLE32(buffer.data()), 2u);
  EXPECT_EQ(ReadLE32(buffer.data() + std::ptrdiff_t{2} * t->memoryRecordLength), 1u);
  EXPRDELS(keys);
}

}  // namespace
