// The feeding's fetch of a record's values from its table's buffer in place: after walks whose
// batches decode only the fields asked so far, a field asked for the first time is still the record's
// value as python3-dbfread reads the file, never a slot the batch left undecoded, and a blank stays
// blank.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/tests/navigation_fixture.h"
#include "testing/outsidetools.h"

namespace {

constexpr int kRecords = 260;  // more rows than a cursor's value blocks
constexpr WORD kQty = 2;
constexpr WORD kPrice = 3;
constexpr WORD kWeight = 4;

class Sumfeed2TableValues : public navtest::NavigationTable {
 protected:
  // Record i: NAME "N<i>", QTY 10 * i, PRICE i / 4 with two decimals, WEIGHT i * 3 (blank for every
  // 7th); every 9th record deleted.
  void OpenTable() {
    std::vector<std::string> rows;
    rows.reserve(kRecords);
    for (int i = 1; i <= kRecords; ++i) {
      char row[64];
      const std::string weight = i % 7 == 0 ? "" : std::to_string(3 * i);
      std::snprintf(row, sizeof row, "%c%-8s%4d%8.2f%6s", i % 9 == 0 ? '*' : ' ',
                    ("N" + std::to_string(i)).c_str(), 10 * i, i / 4.0, weight.c_str());
      rows.emplace_back(row);
    }
    const std::string path = (root_ / "VALUES.DBF").string();
    dbftest::MakeTable(path,
                       {{kValueText, 8, 0, "NAME"},
                        {kValueNumber, 4, 0, "QTY"},
                        {kValueNumber, 5, 2, "PRICE"},
                        {kValueNumber, 6, 0, "WEIGHT"}},
                       kTableDbase3, rows);
    OpenOn(path, 0);
    ASSERT_FALSE(HasFatalFailure());
    state_.directRead = 1;
  }

  // Each live record's QTY, PRICE and WEIGHT as python3-dbfread reads the file, in file order.
  std::vector<std::vector<std::optional<double>>> Outside() {
    const std::string out = dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "for r in dbfread.DBF(sys.argv[1]):\n"
        "  print(' '.join('-' if r[k] is None else repr(float(r[k])) for k in ('QTY', 'PRICE', "
        "'WEIGHT')))\" " +
        path_);
    std::vector<std::vector<std::optional<double>>> records;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::optional<double>> fields;
      std::istringstream parts(line);
      for (std::string part; parts >> part;)
        fields.push_back(part == "-" ? std::nullopt : std::optional<double>(std::stod(part)));
      records.push_back(fields);
    }
    return records;
  }

  // The field of the current record as the feeding fetches it: nullopt for a blank.
  std::optional<double> Fetch(WORD field) {
    TableValueContext context{{doc_, kAnyTable, kDocumentReferences, record_.data()}, nullptr, nullptr, 0};
    SetTableValues(&context, 1, false);
    double value = -12345;
    BYTE* to = reinterpret_cast<BYTE*>(&value);
    WORD blank = 0;
    EXPECT_EQ(FetchTableFieldValue(MakeFieldId(1, field), &to, &blank, ToExprContext(&context.base)), 0);
    return blank ? std::nullopt : std::optional<double>(value);
  }

  // Whether the table's buffer holds the current record without the field decoded.
  bool Undecoded(WORD field) {
    const TableDescriptor& t = doc_->tables[0];
    return t.workRecord[0] == kSliceSomeFields && std::memcmp(t.workRecord + 1, Slice() + 1, 4) == 0 &&
           t.workRecord[t.fields[field - 1].valueOffset] == kSlotNotDecoded;
  }

  static size_t LiveIndex(long r) { return static_cast<size_t>(r - 1 - (r - 1) / 9); }
};

TEST_F(Sumfeed2TableValues, AFieldAskedForTheFirstTimeAfterPartialBatchesIsTheRecordsValue) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread");
  OpenTable();
  ASSERT_FALSE(HasFatalFailure());
  const auto outside = Outside();
  ASSERT_EQ(outside.size(), static_cast<size_t>(kRecords - kRecords / 9));
  // Each walk asks for one more field than the walk before, from the record the case names on, so
  // that the batches before it decoded only the fields asked so far.
  struct Case {
    const char* what;
    WORD field;
    long from;
  } cases[] = {{"QTY alone", kQty, 1},
               {"PRICE from record 100 on", kPrice, 100},
               {"WEIGHT, with its blanks, from record 200 on", kWeight, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t seen = 0;
    int undecoded = 0;
    for (int r = Step(kStepFirst); r == 1; r = Step(kStepNext), ++seen) {
      const long at = Current();
      const auto& want = outside[LiveIndex(at)];
      for (WORD field = kQty; field <= c.field; ++field) {
        if (field == c.field && at < c.from) continue;
        if (Undecoded(field)) ++undecoded;
        ASSERT_EQ(Fetch(field), want[field - kQty]) << "record " << at << " field " << field;
      }
    }
    EXPECT_EQ(seen, outside.size());
    // The new field was met undecoded in a partial image.
    if (c.field != kQty) {
      EXPECT_GT(undecoded, 0);
    }
  }
}

}  // namespace
