// Excel worksheets: the heading-row scan, rows read as records (dates, times, carried times, code
// pages), the label writer, and cut files; the values are those python3-xlrd and gnumeric read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "datamgr/transfer/excelfiles.h"
#include "datamgr/transfer/excelrows.h"
#include "kernel/file.h"
#include "utils/status.h"
#include "worksheet_testing.h"

namespace {

using worksheettest::FieldLayout;
using worksheettest::FieldSpec;
using worksheettest::IsBlank;
using worksheettest::LongAt;
using worksheettest::NumberAt;
using worksheettest::TextAt;

// The column number bound to a field that has no worksheet column of its own. The tests give it to
// time fields, which can then be filled only from the fraction of a neighbouring date cell.
constexpr WORD kNoColumn = 0x8000;

// Keeps one reader state per test, with the open handle, the field entries and the temporary file
// that go with it. The usual order is open, ScanHeading, BindFields, ReadAll. A test that reads
// several files calls Close and then resets layout_ between them, in that order.
class ExcelWorksheet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // No SYSTEM.INI of the user's: the system's DOS code page is 437.
    const std::string home = ::testing::TempDir() + "sheets_excel_home_" + std::to_string(getpid());
    std::system(("mkdir -p '" + home + "'").c_str());
    // The last argument replaces a value the environment already has, so the suite does not run
    // with the user's own folder.
    setenv("VELQUIST_HOME", home.c_str(), 1);
  }
  void OpenFile(const std::string& path) {
    InitExcelFileState(&state_);
    // Tests run side by side read the same fixtures: each lets the others read too.
    state_.handle = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(state_.handle, HFILE_ERROR) << path;
    // ReadExcelHeadingRecord and WriteExcelLabelCell take no state argument, so they depend on
    // this call.
    SetCurrentExcelState(&state_);
  }
  void OpenFixture(const char* name) { OpenFile(worksheettest::Fixture(name)); }
  void OpenBytes(const std::string& bytes) {
    temp_ = worksheettest::TempName(".xls");
    worksheettest::WriteBytes(temp_, bytes);
    OpenFile(temp_);
  }
  // Runs after a failed ASSERT as well, so a test that stops midway still gives up its handle and
  // temporary file.
  void TearDown() override {
    Close();
    if (!temp_.empty()) std::remove(temp_.c_str());
  }
  // May be called twice: the first call leaves HFILE_ERROR and null entries behind, so the one
  // from TearDown finds nothing to release. A handle of 0 counts as not opened, because state_
  // starts zero-filled.
  void Close() {
    if (state_.handle != HFILE_ERROR && state_.handle != 0) _lclose(state_.handle);
    state_.handle = HFILE_ERROR;
    // layout_ tells who owns the entries. Without it they came from the scan and are freed here;
    // with it they lie inside the layout, which frees them itself. Resetting layout_ before Close
    // would make the entries look like the scan's.
    if (state_.head.fieldEntries && !layout_) FreeExcelColumns(&state_);
    state_.head.fieldEntries = nullptr;
    state_.head.fieldCount = 0;
    SetCurrentExcelState(nullptr);
  }
  // Runs the scan as OpenTable does: until the end-of-file flag; its failure or 0.
  SHORT ScanHeading() {
    state_.currentRow = kExcelNoRow;
    // A status of 0 only says that one record went well. The flag in the state ends the loop, and
    // a failure leaves it at once.
    while (!state_.endOfFile) {
      const SHORT status = ReadExcelHeadingRecord();
      if (status != 0) return status;
    }
    return 0;
  }
  std::map<WORD, std::string> Columns() const {
    std::map<WORD, std::string> names;
    for (WORD i = 0; i < state_.head.fieldCount; ++i) {
      const BYTE* e = state_.head.fieldEntries + std::size_t{i} * kDriverFieldEntrySize;
      // Keyed by the worksheet column stored in the entry, not by the entry's position, so a
      // column without a heading shows as a gap in the map.
      names[EntryWordAt(e, fieldentry::kNumber)] = reinterpret_cast<const char*>(e + fieldentry::kName);
    }
    return names;
  }
  // Replaces the columns the scan found with a layout chosen by the test. The entries it finds are
  // released as scan-made, so call it at most once between a scan and Close. Afterwards the state
  // only points into layout_, which has to stay alive during every read.
  void BindFields(const std::vector<FieldSpec>& fields) {
    if (state_.head.fieldEntries) FreeExcelColumns(&state_);
    layout_ = std::make_unique<FieldLayout>(fields);
    state_.head.fieldCount = static_cast<WORD>(fields.size());
    state_.head.fieldEntries = layout_->entries.data();
    state_.head.memoryRecordLength = layout_->recordLength;
  }
  // The offset of a field's slot within a record; i is the position in the BindFields list, not
  // the worksheet column.
  WORD Slot(int i) const { return layout_->slots[static_cast<std::size_t>(i)]; }
  // Every record from the start, read room records a call; the failure, if any, in *status.
  std::vector<std::vector<BYTE>> ReadAll(WORD room, SHORT* status) {
    std::vector<std::vector<BYTE>> records;
    std::vector<BYTE> buffer(std::size_t{room} * layout_->recordLength);
    WORD count = room;
    *status = ReadExcelRowsFromStart(&state_.head, 0, &count, buffer.data());
    // Only a batch of 0 ends the reading, not a short one: 3 records in a buffer for 10 are kept,
    // and one more call is made.
    while (*status == 0 && count > 0) {
      for (WORD r = 0; r < count; ++r)
        records.emplace_back(buffer.begin() + std::ptrdiff_t{r} * layout_->recordLength,
                             buffer.begin() + (std::ptrdiff_t{r} + 1) * layout_->recordLength);
      // count goes in as the buffer's room in records and comes back as the number delivered, so
      // it must be set again before each call. The buffer is reused too, which is why the records
      // were copied out above.
      count = room;
      *status = ReadExcelRows(&state_.head, 0, nullptr, nullptr, &count, buffer.data());
    }
    return records;
  }

  ExcelFileState state_{};
  std::unique_ptr<FieldLayout> layout_;
  std::string temp_;
};

TEST_F(ExcelWorksheet, TheFirstLabelsRowIsTheHeading) {
  OpenFixture("heading_row3.xls");
  ASSERT_EQ(ScanHeading(), 0);
  // Rows count from 0, so the heading is the sheet's fourth row and the data starts in the fifth.
  EXPECT_EQ(state_.currentRow, 3);
  EXPECT_EQ(state_.firstDataRow, 4);
  // The number in the heading row names no column.
  const std::map<WORD, std::string> expected = {{0, "Name"}, {2, "Born"}, {3, "Start"}};
  EXPECT_EQ(Columns(), expected);
}

// The cells xlrd reads in the data rows: row, column, xlrd's cell type and value.
struct XlrdCell {
  int row;
  int column;
  int type;
  // For a text cell (type 1) the hex digits of its cp1252 bytes, for others Python's repr of the
  // value.
  std::string value;
};

// Writes a small Python script, runs it and splits its output at white space, four items a cell.
// Texts travel as hex, since a space inside one would upset the split. Numbers go through repr,
// which loses no digits: serial 61 arrives as "61.0". Empty cells have type 0 and are not printed.
// firstRow counts from 0.
std::vector<XlrdCell> XlrdCells(const std::string& file, int firstRow) {
  const std::string script =
      "import xlrd\n"
      "s = xlrd.open_workbook('" +
      file +
      "', logfile=open('/dev/null', 'w')).sheet_by_index(0)\n"
      "for r in range(" +
      std::to_string(firstRow) +
      ", s.nrows):\n"
      "    for c, cell in enumerate(s.row(r)):\n"
      "        if cell.ctype:\n"
      "            print(r, c, cell.ctype, repr(cell.value) if cell.ctype != 1 else "
      "cell.value.encode('cp1252').hex())\n";
  const std::string py = worksheettest::TempName(".py");
  worksheettest::WriteBytes(py, script);
  std::vector<XlrdCell> cells;
  std::istringstream out(worksheettest::RunCommand("/usr/bin/python3 '" + py + "'"));
  std::remove(py.c_str());
  // Extraction fails at the end of the output or at an item that does not fit, and that ends the
  // loop. A script that fails therefore shows up as too few cells, so the tests that index the
  // result assert its size first.
  for (XlrdCell c; out >> c.row >> c.column >> c.type >> c.value;) cells.push_back(c);
  return cells;
}

std::string FromHex(const std::string& hex) {
  std::string out;
  // Two digits make one byte: "416461" gives "Ada". A single digit left at the end is ignored.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

TEST_F(ExcelWorksheet, RowsBecomeRecordsAsXlrdReadsThem) {
  VELQ_REQUIRE_TOOL(worksheettest::HaveXlrd(), "python3-xlrd");
  const std::string file = worksheettest::Fixture("heading_row3.xls");
  OpenFile(file);
  ASSERT_EQ(ScanHeading(), 0);
  // Name, a count, the date born, the time started; column 1 has no heading but is bound all the same.
  BindFields({{EXPR_TEXT, 20, 0}, {EXPR_NUMBER, 8, 1}, {EXPR_DATE, 4, 2}, {EXPR_TIME, 4, 3}});
  SHORT status = 0;
  const auto records = ReadAll(10, &status);
  ASSERT_EQ(status, 0);

  // xlrd's cells of the data rows, one expected record for each row with a cell in columns 0 to 3.
  std::map<int, std::vector<std::string>> rows;
  for (const XlrdCell& c : XlrdCells(file, 4)) {
    // One row holds nothing but a text in column 7. No field is bound there, so the row must not
    // be expected as a record.
    if (c.column > 3) continue;
    auto& row = rows[c.row];
    // Fields without a cell stay empty strings, the same form a blank field is given in got below.
    row.resize(4);
    if (c.column == 0) {
      row[0] = FromHex(c.value);
    } else {
      const double x = std::stod(c.value);
      if (c.column == 1) row[1] = std::to_string(x);
      // The whole part of a serial is the day and the fraction the time of day: 61 gives 693655,
      // and 0.5 gives 4320000 hundredths of a second.
      if (c.column == 2) row[2] = std::to_string(static_cast<long>(std::floor(x)) + 693594);
      if (c.column == 3) row[3] = std::to_string(std::lround((x - std::floor(x)) * 8640000));
    }
  }
  ASSERT_EQ(records.size(), rows.size());
  std::size_t n = 0;
  // The map runs through its rows in ascending order, as the records come, so n pairs each record
  // with its row.
  for (const auto& [row, values] : rows) {
    const std::vector<BYTE>& r = records[n++];
    const std::string got[4] = {
        IsBlank(r.data(), Slot(0)) ? "" : TextAt(r.data(), Slot(0)),
        IsBlank(r.data(), Slot(1)) ? "" : std::to_string(NumberAt(r.data(), Slot(1))),
        IsBlank(r.data(), Slot(2)) ? "" : std::to_string(LongAt(r.data(), Slot(2))),
        IsBlank(r.data(), Slot(3)) ? "" : std::to_string(LongAt(r.data(), Slot(3))),
    };
    for (int f = 0; f < 4; ++f)
      EXPECT_EQ(got[f], values[static_cast<std::size_t>(f)]) << "row " << row << " field " << f;
  }
  // The edges, spelled out: serial 61 is 1 March 1900, 0 is 30 December 1899, 0.5 is noon.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(LongAt(records[0].data(), Slot(2)), 693655u);
  EXPECT_TRUE(IsBlank(records[0].data(), Slot(1)));
  EXPECT_TRUE(IsBlank(records[0].data(), Slot(3)));
  EXPECT_EQ(LongAt(records[1].data(), Slot(2)), 693594u);
  EXPECT_EQ(LongAt(records[1].data(), Slot(3)), 4320000u);
  EXPECT_DOUBLE_EQ(NumberAt(records[2].data(), Slot(1)), 2.5);
  EXPECT_TRUE(IsBlank(records[2].data(), Slot(0)));
}

TEST_F(ExcelWorksheet, GnumericSeesTheSameRows) {
  VELQ_REQUIRE_TOOL(worksheettest::HaveSsconvert(), "gnumeric's ssconvert");
  const std::vector<std::string> lines = worksheettest::SplitLines(
      worksheettest::RunCommand("ssconvert -T Gnumeric_stf:stf_assistant -O 'format=raw separator=,' '" +
                                worksheettest::Fixture("heading_row3.xls") + "' fd://1 2>/dev/null"));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "2024,,,,,,,");
  // Line n is worksheet row n. The 12 in column 1 is the number in the heading row that names no
  // column.
  EXPECT_EQ(lines[3], "Name,12,Born,Start,,,,");
  EXPECT_EQ(lines[4], "Ada,,61,,,,,");
  EXPECT_EQ(lines[5], ",,,,,,,beyond");
  EXPECT_EQ(lines[6], "Bob,42,0,0.5,,,,");
  EXPECT_EQ(lines[7], ",2.5,,,,,,");
}

TEST_F(ExcelWorksheet, RecordsComeInBatchesOfTheBufferRoom) {
  OpenFixture("heading_row3.xls");
  ASSERT_EQ(ScanHeading(), 0);
  BindFields({{EXPR_TEXT, 20, 0}, {EXPR_NUMBER, 8, 1}});
  SHORT status = 0;
  // With room for one record the reader has to keep its place from call to call; with room for 50
  // it can deliver all at once. Both must give the same bytes.
  const auto ones = ReadAll(1, &status);
  ASSERT_EQ(status, 0);
  const auto all = ReadAll(50, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(ones, all);
  ASSERT_EQ(all.size(), 3u);
  // Bob is the second record although his row is two below Ada's: the row between has no cell in a
  // bound column and makes no record.
  EXPECT_EQ(TextAt(all[1].data(), Slot(0)), "Bob");
  // After the last row: 0 records; from the start again: the first data row.
  WORD count = 5;
  std::vector<BYTE> buffer(std::size_t{5} * layout_->recordLength);
  EXPECT_EQ(ReadExcelRows(&state_.head, 0, nullptr, nullptr, &count, buffer.data()), 0);
  EXPECT_EQ(count, 0);
  count = 1;
  ASSERT_EQ(ReadExcelRowsFromStart(&state_.head, 0, &count, buffer.data()), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(TextAt(buffer.data(), Slot(0)), "Ada");
}

// The time goes to the very next field or nowhere. In the first case the time field directly
// follows the date; in the second a date field with its own column stands between, and the time
// field stays blank.
TEST_F(ExcelWorksheet, ADateAndTimeGivesItsTimeToTheNextFieldWithoutAColumn) {
  const struct {
    std::vector<FieldSpec> fields;
    int timeField;  // the field that takes the time, -1 none
  } cases[] = {
      {{{EXPR_DATE, 4, 0}, {EXPR_TIME, 4, kNoColumn}, {EXPR_DATE, 4, 1}}, 1},
      // A field with a column of its own drops the time.
      {{{EXPR_DATE, 4, 0}, {EXPR_DATE, 4, 1}, {EXPR_TIME, 4, kNoColumn}}, -1},
  };
  for (const auto& c : cases) {
    OpenFixture("datetimes.xls");
    ASSERT_EQ(ScanHeading(), 0);
    BindFields(c.fields);
    SHORT status = 0;
    const auto records = ReadAll(10, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(records.size(), 2u);
    // The second date and the time field swap places between the cases, so their positions follow
    // from timeField: day 2 and time 1, or day 1 and time 2.
    const int day = c.timeField == 1 ? 2 : 1;
    const int time = c.timeField == 1 ? 1 : 2;
    EXPECT_EQ(LongAt(records[0].data(), Slot(0)), 693594u + 45000);
    EXPECT_EQ(LongAt(records[0].data(), Slot(day)), 693655u);
    EXPECT_EQ(LongAt(records[1].data(), Slot(day)), 693595u);
    if (c.timeField == 1) {
      EXPECT_FALSE(IsBlank(records[0].data(), Slot(time)));
      // 6480000 hundredths of a second are 18:00, the fraction 0.75 of the serial whose whole part
      // is 45000.
      EXPECT_EQ(LongAt(records[0].data(), Slot(time)), 6480000u);
    } else {
      EXPECT_TRUE(IsBlank(records[0].data(), Slot(time)));
    }
    // Midnight carries nothing.
    EXPECT_TRUE(IsBlank(records[1].data(), Slot(time)));
    Close();
    layout_.reset();
  }
}

TEST_F(ExcelWorksheet, FormulasGiveTheirTextResults) {
  const std::string file = worksheettest::Fixture("formula_texts.xls");
  OpenFile(file);
  ASSERT_EQ(ScanHeading(), 0);
  const std::map<WORD, std::string> names = {{0, "What"}, {2, "Count"}};
  EXPECT_EQ(Columns(), names);
  BindFields({{EXPR_TEXT, 10, 0}, {EXPR_NUMBER, 8, 2}});
  SHORT status = 0;
  const auto records = ReadAll(4, &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(TextAt(records[0].data(), Slot(0)), "calc");
  EXPECT_DOUBLE_EQ(NumberAt(records[0].data(), Slot(1)), 3.0);
  EXPECT_EQ(TextAt(records[1].data(), Slot(0)), "later");
  EXPECT_DOUBLE_EQ(NumberAt(records[1].data(), Slot(1)), 4.0);
  VELQ_REQUIRE_TOOL(worksheettest::HaveXlrd(), "python3-xlrd");
  const std::vector<XlrdCell> cells = XlrdCells(file, 1);
  // Two data rows with two cells each, listed row by row, so cells[3] is the Count of the second.
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(FromHex(cells[0].value), "calc");
  EXPECT_EQ(cells[3].column, 2);
}

// An Excel 5 workbook stream: globals first, then the worksheet, runs of RK cells in one record.
TEST_F(ExcelWorksheet, AWorkbookStreamReadsItsWorksheet) {
  const std::string file = worksheettest::Fixture("workbook5.xls");
  OpenFile(file);
  ASSERT_EQ(ScanHeading(), 0);
  const std::map<WORD, std::string> names = {{0, "Name"}, {1, "A"}, {2, "B"}, {3, "Day"}};
  EXPECT_EQ(Columns(), names);
  EXPECT_EQ(state_.oemText, 0);
  BindFields({{EXPR_TEXT, 10, 0}, {EXPR_NUMBER, 8, 1}, {EXPR_NUMBER, 8, 2}, {EXPR_DATE, 4, 3}});
  SHORT status = 0;
  const auto records = ReadAll(2, &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(TextAt(records[0].data(), Slot(0)), "Ada");
  EXPECT_DOUBLE_EQ(NumberAt(records[0].data(), Slot(1)), 1.0);
  EXPECT_DOUBLE_EQ(NumberAt(records[0].data(), Slot(2)), 2.0);
  EXPECT_EQ(LongAt(records[0].data(), Slot(3)), 693655u);
  // A row without a name is still a record because its other columns hold values.
  EXPECT_TRUE(IsBlank(records[1].data(), Slot(0)));
  EXPECT_DOUBLE_EQ(NumberAt(records[1].data(), Slot(1)), 10.0);
  EXPECT_DOUBLE_EQ(NumberAt(records[1].data(), Slot(2)), 20.0);
  // "late" is a text in a date field: no date.
  EXPECT_TRUE(IsBlank(records[1].data(), Slot(3)));
  EXPECT_TRUE(IsBlank(records[2].data(), Slot(1)));
  EXPECT_DOUBLE_EQ(NumberAt(records[2].data(), Slot(2)), 5.0);
  VELQ_REQUIRE_TOOL(worksheettest::HaveXlrd(), "python3-xlrd");
  const std::vector<XlrdCell> cells = XlrdCells(file, 1);
  // The cells come row by row and the first data row fills all four columns, so index 1 is column
  // A and index 3 the day.
  ASSERT_EQ(cells.size(), 9u);
  EXPECT_EQ(cells[1].value, "1.0");
  EXPECT_EQ(cells[3].value, "61.0");
}

// The workbook stream gnumeric writes for Excel 5/95 (out of its compound file): the committed one,
// and one made again from the same text when gnumeric and python3-olefile are here.
TEST_F(ExcelWorksheet, GnumericsWorkbookReadsAsItShowsIt) {
  // Shared by the committed and the newly made workbook, which must meet the same expectations. It
  // closes the file and drops the layout at its end, because the next call uses the same state.
  auto check = [this](const std::string& file) {
    OpenFile(file);
    ASSERT_EQ(ScanHeading(), 0);
    const std::map<WORD, std::string> names = {{0, "Name"}, {1, "Count"}, {2, "Born"}, {3, "A"}, {4, "B"}};
    EXPECT_EQ(Columns(), names);
    // Column 3 ("A") is not bound, so the record's field 3 is worksheet column 4 ("B"). This shows
    // that values are placed by column number and not by counting cells.
    BindFields({{EXPR_TEXT, 10, 0}, {EXPR_NUMBER, 8, 1}, {EXPR_DATE, 4, 2}, {EXPR_NUMBER, 8, 4}});
    SHORT status = 0;
    const auto records = ReadAll(8, &status);
    ASSERT_EQ(status, 0);
    // Name,Count,Born,A,B / Ada,3,1900-03-01,1,2 / Bob,4.5,1999-12-31,10,20 / Cy,,2000-01-01,,5
    ASSERT_EQ(records.size(), 3u);
    const char* const name[] = {"Ada", "Bob", "Cy"};
    // Each is the serial plus 693594: 61, 36525 and 36526. The last two are neighbouring days
    // across a year's end.
    const DWORD born[] = {693655, 730119, 730120};
    const double b[] = {2, 20, 5};
    for (std::size_t r = 0; r < 3; ++r) {
      EXPECT_EQ(TextAt(records[r].data(), Slot(0)), name[r]) << r;
      EXPECT_EQ(LongAt(records[r].data(), Slot(2)), born[r]) << r;
      EXPECT_DOUBLE_EQ(NumberAt(records[r].data(), Slot(3)), b[r]) << r;
    }
    EXPECT_DOUBLE_EQ(NumberAt(records[1].data(), Slot(1)), 4.5);
    // The empty Count has to arrive as a blank field, not as the number 0.
    EXPECT_TRUE(IsBlank(records[2].data(), Slot(1)));
    Close();
    layout_.reset();
  };
  // The committed file is checked before any tool is asked for, so this half needs neither
  // gnumeric nor python3-olefile.
  check(worksheettest::Fixture("ssconvert_book.xls"));
  VELQ_REQUIRE_TOOL(worksheettest::HaveSsconvert(), "gnumeric's ssconvert");
  VELQ_REQUIRE_TOOL(std::system("/usr/bin/python3 -c 'import olefile' > /dev/null 2>&1") == 0,
                    "python3-olefile");
  const std::string csv = worksheettest::TempName(".csv");
  const std::string xls = worksheettest::TempName(".xls");
  const std::string book = worksheettest::TempName("_book.xls");
  worksheettest::WriteBytes(
      csv, "Name,Count,Born,A,B\nAda,3,1900-03-01,1,2\nBob,4.5,1999-12-31,10,20\nCy,,2000-01-01,,5\n");
  ASSERT_EQ(
      std::system(
          ("ssconvert -T Gnumeric_Excel:excel_biff7 '" + csv + "' '" + xls + "' > /dev/null 2>&1").c_str()),
      0);
  // ssconvert wraps the workbook in a compound file. Its stream named Book is written out alone,
  // since the check reads a bare record stream.
  ASSERT_EQ(std::system(("/usr/bin/python3 -c \"import olefile, sys; open(sys.argv[2], 'wb').write("
                         "olefile.OleFileIO(sys.argv[1]).openstream('Book').read())\" '" +
                         xls + "' '" + book + "'")
                            .c_str()),
            0);
  check(book);
  for (const std::string& f : {csv, xls, book}) std::remove(f.c_str());
}

// A serial that gives no date or time blanks its field without failing the read. Here the text in
// column 2 is what makes the first row a record at all.
TEST_F(ExcelWorksheet, SerialsNoDayCountHoldsLeaveTheFieldBlank) {
  OpenFixture("odd_serials.xls");
  ASSERT_EQ(ScanHeading(), 0);
  BindFields({{EXPR_DATE, 4, 0}, {EXPR_TIME, 4, 1}, {EXPR_TEXT, 8, 2}});
  SHORT status = 0;
  const auto records = ReadAll(4, &status);
  ASSERT_EQ(status, 0);
  // The second row has nothing but such serials: no record.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(IsBlank(records[0].data(), Slot(0)));
  EXPECT_TRUE(IsBlank(records[0].data(), Slot(1)));
  EXPECT_EQ(TextAt(records[0].data(), Slot(2)), "x");
}

TEST_F(ExcelWorksheet, TheCodePageDecidesWhetherTextIsOem) {
  // The expected texts are the same for all three files, in Windows ANSI bytes, so the conversion
  // is tested along with the flag.
  const struct {
    const char* file;
    WORD oem;
  } cases[] = {{"codepage_oem.xls", 1}, {"codepage_850.xls", 0}, {"codepage_ansi.xls", 0}};
  for (const auto& c : cases) {
    OpenFixture(c.file);
    ASSERT_EQ(ScanHeading(), 0) << c.file;
    EXPECT_EQ(state_.oemText, c.oem) << c.file;
    // The literal is in two pieces because the "e" would otherwise be read as a further hex digit
    // of \xDF. The "p" after \xE4 below is no hex digit and needs no split.
    EXPECT_EQ(Columns()[0],
              "Stra\xDF"
              "e")
        << c.file;
    BindFields({{EXPR_TEXT, 20, 0}});
    SHORT status = 0;
    const auto records = ReadAll(4, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(TextAt(records[0].data(), Slot(0)), "\xE4pfel") << c.file;
    Close();
    layout_.reset();
  }
}

TEST_F(ExcelWorksheet, XlrdDecodesTheOemFileAlike) {
  VELQ_REQUIRE_TOOL(worksheettest::HaveXlrd(), "python3-xlrd");
  // XlrdCells encodes texts as cp1252, so these bytes can be compared with the ones the reader
  // gives. Starting at row 0 includes the heading.
  const std::vector<XlrdCell> cells = XlrdCells(worksheettest::Fixture("codepage_oem.xls"), 0);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(FromHex(cells[0].value),
            "Stra\xDF"
            "e");
  EXPECT_EQ(FromHex(cells[1].value), "\xE4pfel");
}

// The body has 8 bytes before the text, so 510 characters make 518, the longest accepted, and 511
// make 519.
TEST_F(ExcelWorksheet, ALabelBodyOfMoreThan518BytesIsRefused) {
  OpenFixture("label_510.xls");
  ASSERT_EQ(ScanHeading(), 0);
  // A heading this long is accepted, but only its first 32 characters become the column name.
  EXPECT_EQ(Columns()[0], std::string(32, 'x'));
  Close();
  OpenFixture("label_511.xls");
  EXPECT_EQ(ScanHeading(), kImportReadFailed);
}

// Every fixture cut at every byte: the scan and the rows fail with kImportReadFailed somewhere (the
// end record is gone), and nothing reads past what is there.
TEST_F(ExcelWorksheet, CutFilesFailAtEveryByte) {
  for (const char* name : {"heading_row3.xls", "datetimes.xls", "codepage_oem.xls", "label_510.xls"}) {
    const std::string bytes = worksheettest::ReadBytes(worksheettest::Fixture(name));
    ASSERT_FALSE(bytes.empty()) << name;
    // The loop stops before the full size, so every cut lacks at least the last byte; cut 0 is an
    // empty file.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      OpenBytes(bytes.substr(0, cut));
      const SHORT scan = ScanHeading();
      if (scan != 0) {
        EXPECT_EQ(scan, kImportReadFailed) << name << " " << cut;
      } else {
        // The scan got through, so the failure has to come from the rows. Text, number, date and a
        // time without a column are bound, so the cut data meets each of these field types.
        BindFields({{EXPR_TEXT, 40, 0}, {EXPR_NUMBER, 8, 1}, {EXPR_DATE, 4, 2}, {EXPR_TIME, 4, kNoColumn}});
        SHORT status = 0;
        // The records are dropped: rows before the cut may still be delivered, and only the final
        // status counts.
        ReadAll(3, &status);
        EXPECT_EQ(status, kImportReadFailed) << name << " " << cut;
      }
      Close();
      layout_.reset();
    }
  }
}

TEST_F(ExcelWorksheet, AStateMadeForExportReadsNothing) {
  OpenFixture("heading_row3.xls");
  BindFields({{EXPR_TEXT, 20, 0}});
  // The file, the handle and the fields are set up as for reading, so this flag alone accounts for
  // the refusals below.
  state_.writeMode = 1;
  WORD count = 1;
  std::vector<BYTE> buffer(layout_->recordLength);
  EXPECT_EQ(ReadExcelRowsFromStart(&state_.head, 0, &count, buffer.data()), kEngineMissingEntry);
  EXPECT_EQ(ReadExcelRows(&state_.head, 0, nullptr, nullptr, &count, buffer.data()), kEngineMissingEntry);
}

TEST_F(ExcelWorksheet, LabelsWrittenReadBackInXlrd) {
  VELQ_REQUIRE_TOOL(worksheettest::HaveXlrd(), "python3-xlrd");
  temp_ = worksheettest::TempName(".xls");
  state_.handle = _lcreat(temp_.c_str(), 0);
  ASSERT_NE(state_.handle, HFILE_ERROR);
  SetCurrentExcelState(&state_);
  state_.writeMode = 1;
  // The byte count is passed by hand, as the record contains zero bytes at which a string length
  // would stop. The test writes the records around the labels itself.
  _lwrite(state_.handle, "\x09\x04\x06\x00\x00\x00\x10\x00\x00\x00", 10);
  const std::string texts[] = {"Name", std::string(255, 'n'), std::string(300, 'm')};
  for (WORD row = 0; row < 3; ++row) {
    // The label writer takes its row from the state. The column is one more than the row, so a
    // swap of the two would show in the cells read back.
    state_.currentRow = row;
    const DWORD before = static_cast<DWORD>(_llseek(state_.handle, 0, FILE_CURRENT));
    ASSERT_EQ(WriteExcelLabelCell(static_cast<WORD>(row + 1), texts[row].c_str()), 0);
    const DWORD size = static_cast<DWORD>(_llseek(state_.handle, 0, FILE_CURRENT)) - before;
    // Twelve bytes surround the text, 4 of header and 8 before the characters: "Name" takes 16,
    // and the text of 300 is cut to 255 and takes 267.
    EXPECT_EQ(size, 12u + std::min<std::size_t>(texts[row].size(), 255)) << row;
  }
  _lwrite(state_.handle, "\x0A\x00\x00\x00", 4);
  _lclose(state_.handle);
  // The file is closed before xlrd opens it, and the mark keeps TearDown from closing the same
  // handle again.
  state_.handle = HFILE_ERROR;
  const std::vector<XlrdCell> cells = XlrdCells(temp_, 0);
  ASSERT_EQ(cells.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cells[static_cast<std::size_t>(i)].row, i);
    EXPECT_EQ(cells[static_cast<std::size_t>(i)].column, i + 1);
    // The cut applies to the expected text as well; substr leaves the shorter texts whole.
    EXPECT_EQ(FromHex(cells[static_cast<std::size_t>(i)].value), texts[i].substr(0, 255));
  }
}

TEST_F(ExcelWorksheet, AShortLabelWriteFails) {
  OpenFixture("heading_row3.xls");  // a read-only handle
  state_.currentRow = 0;
  // Nothing can be written through this handle, and the writer has to report that as its own
  // failure code.
  EXPECT_EQ(WriteExcelLabelCell(0, "x"), kBlankWriteFailed);
}

TEST_F(ExcelWorksheet, TheFixturesAreWhatTheirScriptWrites) {
  VELQ_REQUIRE_TOOL(std::system("/usr/bin/python3 -c '' > /dev/null 2>&1") == 0, "python3");
  // The process id in the name keeps test programs that run at the same time out of each other's
  // folder.
  const std::string folder = ::testing::TempDir() + "sheets_fixtures_" + std::to_string(getpid());
  ASSERT_EQ(std::system(("mkdir -p '" + folder + "' && cd '" + folder + "' && /usr/bin/python3 '" +
                         worksheettest::Fixture("make_worksheets.py") + "' .")
                            .c_str()),
            0);
  // ssconvert_book.xls is not in the list, because gnumeric wrote it and not the script. A fixture
  // added to the script is compared only once it is named here.
  for (const char* name : {"heading_row3.xls", "datetimes.xls", "codepage_oem.xls", "codepage_850.xls",
                           "codepage_ansi.xls", "label_510.xls", "label_511.xls", "odd_serials.xls",
                           "formula_texts.xls", "workbook5.xls", "cells.wk1", "formats.wk1"}) {
    // EXPECT rather than ASSERT, so that every file that differs is named and the folder is still
    // removed below.
    EXPECT_EQ(worksheettest::ReadBytes(folder + "/" + name),
              worksheettest::ReadBytes(worksheettest::Fixture(name)))
        << name;
  }
  std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
