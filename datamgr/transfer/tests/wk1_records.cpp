// The label and formula records of a .WK1 import: rows, title rows, long labels, and cut or
// malformed bodies; the fixture's cells are confirmed by gnumeric.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/transfer/sheetrixcharsets.h"
#include "datamgr/transfer/sheetrixcharsets_ids.h"
#include "datamgr/transfer/sheetrixfiles.h"
#include "datamgr/transfer/wk1records.h"
#include "kernel/file.h"
#include "utils/status.h"
#include "worksheet_testing.h"

namespace {

// One cell as the walk below met it.
struct Cell {
  SHORT result;
  SHORT column;
  std::string text;  // a label's text, or a number's value printed
};

class Wk1Records : public ::testing::Test {
 protected:
  void OpenBytes(const std::string& bytes) {
    file_ = worksheettest::TempName(".wk1");
    worksheettest::WriteBytes(file_, bytes);
    state_.handle = _lopen(file_.c_str(), OF_READ);
    ASSERT_NE(state_.handle, HFILE_ERROR);
    state_.currentRow = kSheetrixNoRow;
    state_.firstDataRow = 1;
    SetCurrentSheetrixState(&state_);
  }
  void TearDown() override {
    if (state_.handle != HFILE_ERROR) _lclose(state_.handle);
    SetCurrentSheetrixState(nullptr);
    if (!file_.empty()) std::remove(file_.c_str());
  }
  // Reads records from the position as the import's record reader does (headers here, bodies by
  // the readers); a number's body is read here. The last entry's result is the failure, if any.
  std::vector<Cell> Walk() {
    std::vector<Cell> cells;
    for (;;) {
      BYTE header[4];
      if (_lread(state_.handle, header, 4) != 4) {
        cells.push_back({kImportReadFailed, 0, "header"});
        return cells;
      }
      const WORD type = ReadLE16(header);
      const WORD length = ReadLE16(header + 2);
      BYTE buffer[kLabelBufferSize];
      SHORT column = 0;
      SHORT result = 0;
      std::string text;
      if (type == kSheetrixOpEof) return cells;
      if (type == kSheetrixOpLabel) {
        result = ReadLabelRecord(buffer, &column, length);
        if (result == 0 && column >= 0) text = reinterpret_cast<const char*>(buffer);
      } else if (type == kSheetrixOpFormula) {
        BYTE format = 0;
        result = ReadFormulaRecord(buffer, &column, length, &format);
        double value = 0;
        std::memcpy(&value, buffer, sizeof value);
        if (result == 0) text = std::to_string(value);
      } else {
        BYTE body[64];
        if (length > sizeof body || _lread(state_.handle, body, length) != length) result = kImportReadFailed;
        column = -2;
      }
      cells.push_back({result, column, text});
      if (result < 0) return cells;
    }
  }

  SheetrixFileState state_{};
  std::string file_;
};

TEST_F(Wk1Records, TheFixtureRowByRow) {
  const std::string bytes = worksheettest::ReadBytes(worksheettest::Fixture("cells.wk1"));
  ASSERT_GT(bytes.size(), 6u);
  OpenBytes(bytes.substr(6));  // after the beginning record
  const std::vector<Cell> cells = Walk();
  const std::string long255(255, 'L');
  const std::vector<std::pair<SHORT, std::string>> expected = {
      {-1, ""},         // the title row's label
      {1, "9.000000"},  // its formula is a cell all the same
      {kWorksheetNewRow, ""},
      {0, long255},
      {-2, ""},
      {kWorksheetNewRow, ""},
      {0, "next"},
      {1, "4.500000"},
  };
  ASSERT_EQ(cells.size(), expected.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (expected[i].first == kWorksheetNewRow) {
      EXPECT_EQ(cells[i].result, kWorksheetNewRow) << i;
      continue;
    }
    EXPECT_EQ(cells[i].result, 0) << i;
    EXPECT_EQ(cells[i].column, expected[i].first) << i;
    EXPECT_EQ(cells[i].text, expected[i].second) << i;
  }
  EXPECT_EQ(state_.currentRow, 2);
}

TEST_F(Wk1Records, GnumericReadsTheSameCells) {
  VELQ_REQUIRE_TOOL(worksheettest::HaveSsconvert(), "gnumeric's ssconvert");
  const std::vector<std::string> lines = worksheettest::SplitLines(
      worksheettest::RunCommand("ssconvert -T Gnumeric_stf:stf_assistant -O 'format=raw separator=,' '" +
                                worksheettest::Fixture("cells.wk1") + "' fd://1 2>/dev/null"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Title,9");
  EXPECT_EQ(lines[1], std::string(300, 'L') + ",3");
  EXPECT_EQ(lines[2], "next,4.5");
}

std::string LabelBody(WORD row, const std::string& text) {
  std::string body("\xFF\x00\x00", 3);
  body += static_cast<char>(row & 0xFF);
  body += static_cast<char>(row >> 8);
  body += '\'';
  return body + text;
}

TEST_F(Wk1Records, LabelTextsEndWithinTheBuffer) {
  const struct {
    std::string stored;  // the text and whatever ends it
    std::string read;
  } cases[] = {
      {std::string("abc\0", 4), "abc"},
      {std::string(255, 'a') + std::string(1, '\0'), std::string(255, 'a')},
      {std::string(256, 'b'), std::string(255, 'b')},  // 256 bytes without a NUL
      {std::string(257, 'c'), std::string(255, 'c')},
      {std::string(300, 'd') + std::string(1, '\0'), std::string(255, 'd')},
      {"", ""},
      {"xyz", "xyz"},  // no NUL stored
  };
  for (const auto& c : cases) {
    OpenBytes(LabelBody(1, c.stored) + "after");
    BYTE buffer[kLabelBufferSize];
    std::memset(buffer, 'Z', sizeof buffer);
    SHORT column = 99;
    ASSERT_EQ(ReadLabelRecord(buffer, &column, static_cast<WORD>(6 + c.stored.size())), 0) << c.stored.size();
    EXPECT_EQ(column, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer)), c.read) << c.stored.size();
    char next[5];
    ASSERT_EQ(_lread(state_.handle, next, 5), 5u);
    EXPECT_EQ(std::string(next, 5), "after");
    TearDown();
    state_ = {};
  }
}

TEST_F(Wk1Records, ShortBodiesAndCutFilesFail) {
  // Declared lengths too short for the record's own head.
  for (WORD length = 0; length < kLabelBodyHead; ++length) {
    OpenBytes(LabelBody(1, std::string(20, 'x')));
    BYTE buffer[kLabelBufferSize];
    SHORT column = 0;
    EXPECT_EQ(ReadLabelRecord(buffer, &column, length), kImportReadFailed) << length;
    TearDown();
    state_ = {};
  }
  for (WORD length = 0; length < kFormulaBodyHead; ++length) {
    OpenBytes(std::string(40, '\x01'));
    BYTE buffer[kLabelBufferSize];
    SHORT column = 0;
    BYTE format = 0;
    EXPECT_EQ(ReadFormulaRecord(buffer, &column, length, &format), kImportReadFailed) << length;
    TearDown();
    state_ = {};
  }
  // The fixture cut at every byte: the walk always ends in a failure, never past the file.
  const std::string bytes = worksheettest::ReadBytes(worksheettest::Fixture("cells.wk1")).substr(6);
  for (std::size_t cut = 0; cut + 4 < bytes.size(); ++cut) {
    OpenBytes(bytes.substr(0, cut));
    const std::vector<Cell> cells = Walk();
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.back().result, kImportReadFailed) << cut;
    TearDown();
    state_ = {};
  }
}

// The records of a file one after the other as the import reads them: result, type and column of
// each, and the value printed.
struct Read {
  SHORT result;
  WORD type;
  SHORT column;
  std::string value;
  bool operator==(const Read&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Read& r) {
  return out << "{" << r.result << ", " << r.type << ", " << r.column << ", " << r.value << "}";
}

TEST_F(Wk1Records, EveryRecordAsTheImportReadsIt) {
  OpenBytes(worksheettest::ReadBytes(worksheettest::Fixture("formats.wk1")));
  state_.fileKind = kSheetrixKindWk1;
  state_.table = LoadSheetrixTable(IDR_SHEETRIX_WK1_TABLE);
  std::vector<Read> reads;
  for (int i = 0; i < 20 && !state_.endOfFile; ++i) {
    BYTE description[kDriverFieldEntrySize] = {};
    BYTE buffer[kLabelBufferSize] = {};
    const SHORT result = ReadWorksheetRecord(description, buffer);
    const WORD type = ReadLE16(description);
    const auto column = static_cast<SHORT>(ReadLE16(description + fieldentry::kNumber));
    std::string value;
    if (result == 0 && column >= 0) {
      double d = 0;
      std::memcpy(&d, buffer, sizeof d);
      value = type == EXPR_TEXT     ? std::string(reinterpret_cast<const char*>(buffer))
              : type == EXPR_NUMBER ? std::to_string(d)
                                    : std::to_string(ReadLE32(buffer));
    }
    reads.push_back({result, result == 0 ? type : WORD{0}, result == 0 ? column : SHORT{0}, value});
  }
  const std::vector<Read> expected = {
      {0, 0, -1, ""},                     // the beginning record
      {0, EXPR_TEXT, -1, ""},             // the title row's label
      {0, EXPR_NUMBER, -1, ""},           // and its integer
      {0, EXPR_NUMBER, 0, "-12.000000"},  // an integer
      {0, EXPR_DATE, 1, "693655"},        // serial 61 as a date: 1 March 1900
      {0, EXPR_TIME, 2, "4320000"},       // 0.5 as a time: noon
      {0, 0, -1, ""},                     // a record of another type
      {0, EXPR_TEXT, 3, "\x8Cuvre"},      // through the .WK1 table
      {kWorksheetNewRow, 0, 0, ""},       // the end
  };
  EXPECT_EQ(reads, expected);
  EXPECT_EQ(state_.endOfFile, 1);
}

TEST_F(Wk1Records, GnumericReadsTheSameValues) {
  VELQ_REQUIRE_TOOL(worksheettest::HaveSsconvert(), "gnumeric's ssconvert");
  const std::vector<std::string> lines = worksheettest::SplitLines(
      worksheettest::RunCommand("ssconvert -T Gnumeric_stf:stf_assistant -O 'format=raw separator=,' '" +
                                worksheettest::Fixture("formats.wk1") + "' fd://1 2>/dev/null"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Title,5,,");
  EXPECT_EQ(lines[1].substr(0, 10), "-12,61,0.5");
}

TEST_F(Wk1Records, ACellOfTheNextRowIsReadAgain) {
  OpenBytes(worksheettest::ReadBytes(worksheettest::Fixture("cells.wk1")));
  state_.table = LoadSheetrixTable(IDR_SHEETRIX_WK1_TABLE);
  std::vector<SHORT> columns;
  for (int i = 0; i < 20 && !state_.endOfFile; ++i) {
    BYTE description[kDriverFieldEntrySize] = {};
    BYTE buffer[kLabelBufferSize] = {};
    const SHORT result = ReadWorksheetRecord(description, buffer);
    ASSERT_GE(result, 0);
    columns.push_back(result == kWorksheetNewRow
                          ? SHORT{100}
                          : static_cast<SHORT>(ReadLE16(description + fieldentry::kNumber)));
  }
  // BOF, the title label, its formula; a new row, its label and number; a new row, its label and
  // formula; the end.
  EXPECT_EQ(columns, (std::vector<SHORT>{-1, -1, 1, 100, 0, 1, 100, 0, 1, 100}));
}

}  // namespace
