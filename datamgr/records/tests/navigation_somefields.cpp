// Stepping decodes only the fields asked for one by one: every field of every record is still the
// record's value the moment it is asked for (python3-dbfread reads the same file), after such partial
// batches, after an edit through the view and after another program changed records; no reader is
// ever served a slot that was not decoded, and a reader of whole records gets whole records.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/tests/navigation_fixture.h"
#include "expr/velqexpr.h"
#include "testing/outsidetools.h"

namespace {

constexpr WORD kFields = 6;  // NAME, QTY, PRICE, DAY, PAID, NOTE
constexpr WORD kQty = 2;

struct SomeFieldsCase {
  const char* name;
  bool throughSet;
};

class SumstepSomeFields : public navtest::NavigationTable,
                          public ::testing::WithParamInterface<SomeFieldsCase> {
 protected:
  static constexpr int kRecords = 260;  // more rows than a cursor's value blocks: some wait in its file

  // Record i: NAME "N<i>", QTY 10 * i, PRICE i / 4 with two decimals, DAY in 1990 + i % 30, PAID for
  // odd i, NOTE "note <i>" (blank for every 11th); every 9th record deleted.
  static std::string Row(int i, const char* name, int qty) {
    char row[64];
    std::snprintf(row, sizeof row, "%c%-8s%4d%8.2f%04d%02d%02d%c%-12s", i % 9 == 0 ? '*' : ' ', name, qty,
                  i / 4.0, 1990 + i % 30, 1 + i % 12, 1 + i % 28, i % 2 ? 'T' : 'F',
                  i % 11 == 0 ? "" : ("note " + std::to_string(i)).c_str());
    return row;
  }

  void OpenCase() {
    path_ = (root_ / "SOME.DBF").string();
    std::vector<std::string> rows;
    rows.reserve(kRecords);
    for (int i = 1; i <= kRecords; ++i) rows.push_back(Row(i, ("N" + std::to_string(i)).c_str(), 10 * i));
    dbftest::MakeTable(path_,
                       {{kValueText, 8, 0, "NAME"},
                        {kValueNumber, 4, 0, "QTY"},
                        {kValueNumber, 5, 2, "PRICE"},
                        {kValueDate, 8, 0, "DAY"},
                        {kValueBoolean, 1, 0, "PAID"},
                        {kValueText, 12, 0, "NOTE"}},
                       kTableDbase3, rows);
    OpenOn(path_, 0);
    ASSERT_FALSE(HasFatalFailure());
    state_.directRead = 1;
    if (!GetParam().throughSet) return;
    std::vector<DWORD> all;
    all.reserve(kRecords);
    for (DWORD r = 1; r <= kRecords; ++r) all.push_back(r);
    MakeSet(all);
  }

  // Every live record's fields as python3-dbfread reads the file now, in file order, each as Text
  // gives ours.
  std::vector<std::vector<std::string>> Outside() {
    const std::string out = dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "for r in dbfread.DBF(sys.argv[1], encoding='latin-1'):\n"
        "  d=r['DAY']\n"
        "  print('|'.join([r['NAME'], '%.2f' % r['QTY'], '%.2f' % r['PRICE'], '%d %d %d' % (d.year, "
        "d.month, d.day), 'T' if r['PAID'] else 'F', r['NOTE'] or '']))\" " +
        path_);
    std::vector<std::vector<std::string>> records;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> fields;
      std::istringstream parts(line);
      for (std::string part; std::getline(parts, part, '|');) fields.push_back(part);
      if (line.back() == '|') fields.emplace_back();
      // The date as our day number.
      int y = 0, m = 0, d = 0;
      std::sscanf(fields[3].c_str(), "%d %d %d", &y, &m, &d);
      fields[3] = std::to_string(TODATE(static_cast<WORD>(y), static_cast<WORD>(m), static_cast<WORD>(d)));
      records.push_back(fields);
    }
    return records;
  }

  // One field of the current record as LocateFieldValue serves it; a slot never decoded fails.
  std::string Text(WORD field) {
    const BYTE* slot = LocateFieldValue(MakeFieldId(1, field), record_.data());
    if (!slot) return "<none>";
    EXPECT_NE(slot[0], kSlotNotDecoded) << "record " << Current() << " field " << field;
    const BYTE* v = slot + 1;
    char text[64] = "";
    switch (field) {
      case 2:
      case 3: {
        double d = 0;
        std::memcpy(&d, v, 8);
        std::snprintf(text, sizeof text, "%.2f", d);
        break;
      }
      case 4:
        std::snprintf(text, sizeof text, "%d", static_cast<int>(v[0] | v[1] << 8 | v[2] << 16 | v[3] << 24));
        break;
      case 5:
        return (slot[0] & 0x80) ? "?" : v[0] ? "T" : "F";
      default:
        std::snprintf(text, sizeof text, "%s", reinterpret_cast<const char*>(v));
        break;
    }
    return text;
  }

  // Every field of the current record, asked for from field `first` on, in turn.
  std::vector<std::string> Whole(WORD first) {
    std::vector<std::string> fields(kFields);
    for (WORD k = 0; k < kFields; ++k) {
      const WORD field = static_cast<WORD>((first - 1 + k) % kFields + 1);
      fields[field - 1] = Text(field);
    }
    return fields;
  }

  // The cached rows whose images hold some of their record's fields.
  int RowsWithSomeFields() {
    int some = 0;
    const TableCursor* c = GetTableCursor(1);
    for (CursorRow* row = c->newestRow; IsRealRow(row); row = row->older)
      if (row != c->editRow && row->values && GetValueImage(row->values)[0] == kSliceSomeFields) ++some;
    return some;
  }

  // Steps first to last asking for QTY alone, as a summary over it does: the QTYs.
  std::vector<std::string> WalkAskingQty() {
    std::vector<std::string> qty;
    for (int r = Step(kStepFirst); r == 1; r = Step(kStepNext)) qty.push_back(Text(kQty));
    return qty;
  }

  // The index in file order of the live record r.
  static size_t LiveIndex(long r) { return static_cast<size_t>(r - 1 - (r - 1) / 9); }
};

TEST_P(SumstepSomeFields, EveryFieldAfterPartialBatchesIsTheRecordsValue) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread");
  OpenCase();
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<std::vector<std::string>> outside = Outside();
  ASSERT_EQ(outside.size(), static_cast<size_t>(kRecords - kRecords / 9));
  std::vector<std::string> qty;
  qty.reserve(outside.size());
  for (const auto& r : outside) qty.push_back(r[kQty - 1]);
  EXPECT_EQ(WalkAskingQty(), qty);
  // The batches after the first decoded QTY alone.
  EXPECT_GT(RowsWithSomeFields(), 0);
  EXPECT_FALSE(GetTableCursor(1)->wholeRecords);

  // Back to the first record, every field asked for in a turn that starts elsewhere each record.
  size_t seen = 0;
  for (int r = Step(kStepLast); r == 1; r = Step(kStepPrevious), ++seen) {
    const long at = Current();
    ASSERT_EQ(Whole(static_cast<WORD>(at % kFields + 1)), outside[LiveIndex(at)]) << "record " << at;
  }
  EXPECT_EQ(seen, outside.size());
  // Forward again, now that every field was asked for: whole records, the same values.
  seen = 0;
  for (int r = Step(kStepFirst); r == 1; r = Step(kStepNext), ++seen)
    ASSERT_EQ(Whole(1), outside[LiveIndex(Current())]) << "record " << Current();
  EXPECT_EQ(seen, outside.size());
}

// A reader of whole records (the record cache's plain read, as an edit's start uses) never gets a
// row's partial image: the record is read whole first, and later batches bring whole records.
TEST_P(SumstepSomeFields, AWholeRecordReaderGetsWholeRecords) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread");
  OpenCase();
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<std::vector<std::string>> outside = Outside();
  ASSERT_EQ(WalkAskingQty().size(), outside.size());
  ASSERT_GT(RowsWithSomeFields(), 0);
  const int partial = RowsWithSomeFields();
  // Back over the rows: each read whole through the cache; its image's values are the record's.
  const TableDescriptor& t = doc_->tables[0];
  int rows = 0;
  for (int r = Step(kStepLast); r == 1 && rows < 120; r = Step(kStepPrevious), ++rows) {
    std::vector<BYTE> image(t.recordLength, 0);
    ASSERT_EQ(AccessRowCache(Slice(), 1, image.data(), kRowCacheRead), 1);
    ASSERT_EQ(image[0], kSlicePresent) << "record " << Current();
    for (WORD f = 0; f < kFields; ++f)
      ASSERT_NE(image[t.fields[f].valueOffset], kSlotNotDecoded) << "record " << Current() << " field " << f;
    ASSERT_EQ(Whole(1), outside[LiveIndex(Current())]) << "record " << Current();
  }
  EXPECT_TRUE(GetTableCursor(1)->wholeRecords);
  EXPECT_LT(RowsWithSomeFields(), partial);
  // Batches from now on read whole records.
  BatchFields fields;
  EXPECT_EQ(ChooseBatchFields(1, kEntryReadRecords, &fields), nullptr);
}

// The batches' field lists: ids alone until a value is asked for, then the fields asked for one by one,
// whole records once every field was.
TEST_P(SumstepSomeFields, BatchesDecodeTheFieldsAskedFor) {
  OpenCase();
  ASSERT_FALSE(HasFatalFailure());
  BatchFields fields;
  const ReadFieldList* list = ChooseBatchFields(1, kEntryReadRecords, &fields);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 0);
  WalkAskingQty();
  list = ChooseBatchFields(1, kEntryReadRecords, &fields);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 1);
  EXPECT_EQ(list->fields[0], doc_->tables[0].fields[kQty - 1].driverFieldNumber);
  EXPECT_EQ(fields.undecodedCount, kFields - 1);
  ASSERT_EQ(Step(kStepFirst), 1);
  Whole(1);
  EXPECT_EQ(ChooseBatchFields(1, kEntryReadRecords, &fields), nullptr);
  EXPECT_FALSE(GetTableCursor(1)->wholeRecords);
}

// An edit through the view after partial batches writes the record whole: the file holds the typed
// value and every other field as it was, and every field read back is the file's.
TEST_P(SumstepSomeFields, AnEditAfterPartialBatchesWritesAndReadsWholeRecords) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread");
  OpenCase();
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<std::vector<std::string>> before = Outside();
  ASSERT_EQ(WalkAskingQty().size(), before.size());
  // To record 120 (live), whose row holds QTY alone.
  int r = Step(kStepFirst);
  while (r == 1 && Current() != 120) r = Step(kStepNext);
  ASSERT_EQ(Current(), 120);
  ASSERT_GT(RowsWithSomeFields(), 0);
  ASSERT_TRUE(AdjustRowUseCount(record_.data(), 1, 1));
  WORD flags = 0;
  TableEditContext context{record_.data(), &flags, 0};
  ASSERT_EQ(WalkJoinTree(1, 0, &BeginTableEdit, &context), 1);
  BOOL changed = FALSE;
  ASSERT_EQ(StoreFieldText(record_.data(), MakeFieldId(1, 6), "typed", &changed), 1);
  EXPECT_TRUE(changed);
  ASSERT_EQ(WriteEditedRecord(nullptr), 1);
  AdjustRowUseCount(record_.data(), 1, -1);

  std::vector<std::vector<std::string>> expected = before;
  expected[LiveIndex(120)][5] = "typed";
  const std::vector<std::vector<std::string>> after = Outside();
  ASSERT_EQ(after, expected) << "only the typed field changed in the file";
  EXPECT_EQ(Whole(3), after[LiveIndex(120)]);
  for (r = Step(kStepFirst); r == 1; r = Step(kStepNext))
    ASSERT_EQ(Whole(static_cast<WORD>(Current() % kFields + 1)), after[LiveIndex(Current())])
        << "record " << Current();
}

// Another program changes records, some whose rows hold QTY alone, some not read yet: a field not
// decoded is read the moment it is asked for, and with it the whole record as the file holds it then.
TEST_P(SumstepSomeFields, FieldsAskedAfterAnotherProgramChangedTheRecordAreTheFilesThen) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread");
  OpenCase();
  ASSERT_FALSE(HasFatalFailure());
  // Stepped to record 150 asking QTY: the rows from the second batch on hold QTY alone.
  int r = Step(kStepFirst);
  while (r == 1 && Current() != 150) {
    Text(kQty);
    r = Step(kStepNext);
  }
  ASSERT_EQ(Current(), 150);
  ASSERT_GT(RowsWithSomeFields(), 0);
  // Records 100 (read, QTY alone), 150 (current) and 200 (not read) rewritten by another program.
  std::string script =
      "import sys\nf=open(sys.argv[1],'r+b')\nh=f.read(12)\n"
      "hl=h[8]|h[9]<<8\nrl=h[10]|h[11]<<8\n";
  for (int i : {100, 150, 200}) {
    script +=
        "f.seek(hl+" + std::to_string(i - 1) + "*rl)\nf.write(b'" + Row(i, "CHANGED", 7000 + i) + "')\n";
  }
  script += "f.close()\n";
  dbftest::RunCommand("/usr/bin/python3 -c \"" + script + "\" " + path_);
  const std::vector<std::vector<std::string>> outside = Outside();
  ASSERT_EQ(outside[LiveIndex(150)][0], "CHANGED");

  // Each changed record read from a field its row did not decode: all its fields are the file's now.
  for (long at : {100L, 150L, 200L}) {
    r = Step(kStepFirst);
    while (r == 1 && Current() != at) r = Step(kStepNext);
    ASSERT_EQ(Current(), at);
    ASSERT_EQ(Whole(1), outside[LiveIndex(at)]) << "record " << at;
  }
}

INSTANTIATE_TEST_SUITE_P(Reads, SumstepSomeFields,
                         ::testing::Values(SomeFieldsCase{"RecordOrder", false},
                                           SomeFieldsCase{"RecordSet", true}),
                         [](const ::testing::TestParamInfo<SomeFieldsCase>& p) { return p.param.name; });

}  // namespace
