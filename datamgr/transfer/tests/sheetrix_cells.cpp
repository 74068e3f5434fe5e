// The Sheetrix cells an export writes, read back by gnumeric; the character tables and translations;
// column letters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datamgr/transfer/sheetrixcharsets.h"
#include "datamgr/transfer/sheetrixcharsets_ids.h"
#include "datamgr/transfer/sheetrixfiles.h"
#include "datamgr/transfer/worksheets_ids.h"
#include "kernel/file.h"
#include "kernel/resource.h"
#include "utils/message.h"
#include "utils/status.h"
#include "worksheet_testing.h"

namespace {

using worksheettest::FieldLayout;
using worksheettest::FieldSpec;

TEST(SheetrixLetters, ColumnsAndSheets) {
  const struct {
    WORD number;
    const char* letters;
  } cases[] = {{0, "A"},    {25, "Z"},   {26, "AA"},  {27, "AB"},  {51, "AZ"},   {52, "BA"},
               {255, "IV"}, {675, "YZ"}, {676, "ZA"}, {701, "ZZ"}, {702, "AAA"}, {65535, "CRXP"}};
  for (const auto& c : cases) {
    char buffer[8];
    EXPECT_STREQ(MakeColumnLetters(buffer, c.number), c.letters) << c.number;
  }
}

TEST(SheetrixTables, ResourcesHaveTheirSizes) {
  EXPECT_NE(LoadSheetrixTable(IDR_SHEETRIX_EXPORT_TABLE), nullptr);
  EXPECT_NE(LoadSheetrixTable(IDR_SHEETRIX_WK1_TABLE), nullptr);
  ASSERT_NE(LoadSheetrixTable(IDR_SHEETRIX_GROUP_TABLES), nullptr);
  HRSRC group = FindResource(nullptr, MAKEINTRESOURCE(IDR_SHEETRIX_GROUP_TABLES), RT_RCDATA);
  EXPECT_EQ(SizeofResource(nullptr, group), DWORD{kGroupResourceSize});
}

std::string Through(WORD table, const std::string& text) {
  char out[64];
  TranslateBytesThroughTable(LoadSheetrixTable(table), text.c_str(), out);
  return out;
}

TEST(SheetrixTables, TranslateThroughTable) {
  const struct {
    WORD table;
    const char* from;
    const char* to;
  } cases[] = {
      {IDR_SHEETRIX_EXPORT_TABLE, "\x8C", "\xD7"},
      {IDR_SHEETRIX_EXPORT_TABLE, "\x80", "\x7F"},
      {IDR_SHEETRIX_EXPORT_TABLE,
       "\x01"
       "Az",
       "\x7F"
       "Az"},
      {IDR_SHEETRIX_EXPORT_TABLE, "\xE9\xFF", "\xE9\xFD"},
      {IDR_SHEETRIX_WK1_TABLE, "\xD7", "\x8C"},
      {IDR_SHEETRIX_WK1_TABLE, "\x12\x15", "\xAB\xA0"},
      {IDR_SHEETRIX_WK1_TABLE, "\x80\x9A", "\x7F\xA0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Through(c.table, c.from), c.to) << c.from;
  char same[] =
      "\x8C"
      "x";
  TranslateBytesThroughTable(LoadSheetrixTable(IDR_SHEETRIX_EXPORT_TABLE), same, same);
  EXPECT_STREQ(same,
               "\xD7"
               "x");
}

TEST(SheetrixTables, TranslateGroupBytes) {
  const BYTE* groups = LoadSheetrixTable(IDR_SHEETRIX_GROUP_TABLES);
  const struct {
    WORD group;
    const char* from;
    const char* to;
  } cases[] = {
      {1, "\x82", "\xE9"},
      {1, "caf\x82", "caf\xE9"},
      {4, "\x82", "\x7F"},
      {40, "\x82", "\x7F"},
      {255, "\x82", "\x7F"},
      {2, "\x82\x9C", "\xE9\xA3"},
      {2, "\x86", "\x7F"},
      {6, "\xD0\xD1\xA6", "\xF0\xD0\x7F"},
      // Bytes below 32 go through their own group: no table holds a character there.
      {1, "\x01\x02\x06\x05", "\x7F\x7F\x7F\x7F"},
  };
  for (const auto& c : cases) {
    char out[16];
    TranslateGroupBytes(groups, c.group, c.from, out);
    EXPECT_STREQ(out, c.to) << c.group << " " << c.from;
  }
}

// The import's translations work on the current state: a .WK1 file's table, a .WK3 file's groups.
TEST(SheetrixTables, TheCurrentStateTranslates) {
  SheetrixFileState wk1{};
  wk1.fileKind = kSheetrixKindWk1;
  wk1.table = LoadSheetrixTable(IDR_SHEETRIX_WK1_TABLE);
  SetCurrentSheetrixState(&wk1);
  char out[8];
  TranslateThroughTable(
      "\xD7"
      "a",
      out);
  EXPECT_STREQ(out,
               "\x8C"
               "a");
  SheetrixFileState wk3{};
  wk3.fileKind = kSheetrixKindWk3;
  wk3.groupOffsets = LoadSheetrixTable(IDR_SHEETRIX_GROUP_TABLES);
  wk3.table = wk3.groupOffsets + kGroupOffsetsSize;
  SetCurrentSheetrixState(&wk3);
  const struct {
    WORD group;
    const char* to;
  } groups[] = {{1,
                 "\xE9"
                 "a"},
                {4,
                 "\x7F"
                 "a"},
                {40,
                 "\x7F"
                 "a"}};
  for (const auto& g : groups) {
    wk3.groupNumber = g.group;
    TranslateGroupText(
        "\x82"
        "a",
        out);
    EXPECT_STREQ(out, g.to) << g.group;
  }
  SetCurrentSheetrixState(nullptr);
}

TEST(SheetrixTables, AnOffsetOutsideTheTablesGivesNoCharacter) {
  BYTE resource[kGroupResourceSize] = {};
  for (WORD g = 0; g < kGroupCount; ++g) WriteLE16(resource + std::size_t{g} * 2, 0xFFFF);
  WriteLE16(resource + 2, 600);  // group 1 reaches past the tables from byte 168 on
  std::memset(resource + kGroupOffsetsSize, 'q', kGroupTablesSize);
  char out[4];
  TranslateGroupBytes(resource, 1, "\x80\xFF", out);
  EXPECT_STREQ(out, "q\x7F");
}

// An export file of the fields, opened as the Sheetrix CreateTable leaves it (no heading row).
class SheetrixExport : public ::testing::Test {
 protected:
  void Open(const std::vector<FieldSpec>& fields, bool readOnly = false) {
    layout_ = std::make_unique<FieldLayout>(fields);
    file_ = worksheettest::TempName(".wk1");
    worksheettest::WriteBytes(file_, std::string("\x00\x00\x02\x00\x06\x04", 6));
    state_.handle = readOnly ? _lopen(file_.c_str(), OF_READ) : _lopen(file_.c_str(), OF_READWRITE);
    ASSERT_NE(state_.handle, HFILE_ERROR);
    _llseek(state_.handle, 0, FILE_END);
    state_.head.fieldCount = static_cast<WORD>(fields.size());
    state_.head.fieldEntries = layout_->entries.data();
    state_.head.memoryRecordLength = layout_->recordLength;
    state_.writeMode = 1;
    state_.currentRow = kSheetrixNoRow;
    state_.table = LoadSheetrixTable(IDR_SHEETRIX_EXPORT_TABLE);
  }
  void Close() {
    _lwrite(state_.handle, "\x01\x00\x00\x00", 4);
    _lclose(state_.handle);
    state_.handle = HFILE_ERROR;
  }
  void TearDown() override {
    if (state_.handle != HFILE_ERROR) _lclose(state_.handle);
    if (!file_.empty()) std::remove(file_.c_str());
  }
  std::vector<BYTE> Record() const { return std::vector<BYTE>(layout_->recordLength, 0); }
  WORD Slot(int i) const { return layout_->slots[static_cast<std::size_t>(i)]; }
  std::vector<std::string> RawCsv() const {
    return worksheettest::SplitLines(
        worksheettest::RunCommand("ssconvert -T Gnumeric_stf:stf_assistant -O 'format=raw separator=,' '" +
                                  file_ + "' fd://1 2>/dev/null"));
  }

  SheetrixFileState state_{};
  std::unique_ptr<FieldLayout> layout_;
  std::string file_;
};

TEST_F(SheetrixExport, EveryFieldTypeReadsBackInGnumeric) {
  VELQ_REQUIRE_TOOL(worksheettest::HaveSsconvert(), "gnumeric's ssconvert");
  Open({{EXPR_NUMBER, 8, 0}, {EXPR_TEXT, 20, 0}, {EXPR_DATE, 4, 0}, {EXPR_TIME, 4, 0}, {EXPR_BOOLEAN, 2, 0}});
  std::vector<BYTE> r = Record();
  const double number = 3.25;
  std::memcpy(&r[Slot(0) + 1], &number, sizeof number);
  std::strcpy(reinterpret_cast<char*>(&r[Slot(1) + 1]), "Cafe");
  WriteLE32(&r[Slot(2) + 1], 693594 + 61);  // 1 March 1900
  WriteLE32(&r[Slot(3) + 1], 4320000);      // noon
  WriteLE16(&r[Slot(4) + 1], 1);
  ASSERT_EQ(WriteSheetrixRow(&state_.head, r.data()), 0);
  // A record of blanks writes no cell but takes its row.
  std::vector<BYTE> blank = Record();
  for (int i = 0; i < 5; ++i) blank[Slot(i)] = 0x80;
  ASSERT_EQ(WriteSheetrixRow(&state_.head, blank.data()), 0);
  WriteLE16(&r[Slot(4) + 1], 0);
  r[Slot(1)] = 0x80;
  ASSERT_EQ(WriteSheetrixRow(&state_.head, r.data()), 0);
  EXPECT_EQ(state_.currentRow, 2);
  Close();
  const std::vector<std::string> lines = RawCsv();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "3.25,Cafe,61,0.5,Yes");
  EXPECT_EQ(lines[1], ",,,,");
  EXPECT_EQ(lines[2], "3.25,,61,0.5,No");
  // The format bytes of the date and time cells.
  const std::string bytes = worksheettest::ReadBytes(file_);
  EXPECT_NE(bytes.find(std::string("\x0E\x00\x0D\x00\xF9\x02\x00\x00\x00", 9)), std::string::npos);
  EXPECT_NE(bytes.find(std::string("\x0E\x00\x0D\x00\xFB\x03\x00\x00\x00", 9)), std::string::npos);
}

TEST_F(SheetrixExport, LabelsGoThroughTheExportTable) {
  Open({{EXPR_TEXT, 20, 0}});
  std::vector<BYTE> r = Record();
  std::strcpy(reinterpret_cast<char*>(&r[Slot(0) + 1]), "Caf\xE9 \x8C\x80");
  ASSERT_EQ(WriteSheetrixRow(&state_.head, r.data()), 0);
  Close();
  // Opcode 15, length 7 + 7, 0xFF, column 0, row 0, the prefix, the text, a zero byte.
  EXPECT_EQ(worksheettest::ReadBytes(file_).substr(6, 18),
            std::string("\x0F\x00\x0E\x00\xFF\x00\x00\x00\x00'Caf\xE9 \xD7\x7F\x00", 18));
}

TEST_F(SheetrixExport, ALongTextIsCutTo239AndCounted) {
  VELQ_REQUIRE_TOOL(worksheettest::HaveSsconvert(), "gnumeric's ssconvert");
  Open({{EXPR_TEXT, 300, 0}});
  std::vector<BYTE> r = Record();
  std::memset(&r[Slot(0) + 1], 'w', 300);
  ASSERT_EQ(WriteSheetrixRow(&state_.head, r.data()), 0);
  std::memset(&r[Slot(0) + 1], 'v', 300);
  r[Slot(0) + 1 + 239] = '\0';  // exactly 239: not cut
  ASSERT_EQ(WriteSheetrixRow(&state_.head, r.data()), 0);
  EXPECT_EQ(state_.cutTexts, 1u);
  Close();
  const std::string bytes = worksheettest::ReadBytes(file_);
  // BOF 6 bytes, two labels of 250 bytes each, EOF 4.
  ASSERT_EQ(bytes.size(), 6u + 250 + 250 + 4);
  EXPECT_EQ(ReadLE16(bytes.data() + 6 + 2), 246);
  const std::vector<std::string> lines = RawCsv();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(239, 'w'));
  EXPECT_EQ(lines[1], std::string(239, 'v'));

  ResetShownMessages();
  ReportCutSheetrixTexts(&state_);
  ReportCutSheetrixTexts(&state_);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), UINT{IDS_WORKSHEET_TEXTS_CUT});
  EXPECT_EQ(std::string(GetShownMessageText(0)).rfind("1 texts", 0), 0u);
}

TEST_F(SheetrixExport, AShortWriteFailsAndTheRowStaysCounted) {
  Open({{EXPR_NUMBER, 8, 0}, {EXPR_TEXT, 10, 0}}, true);
  std::vector<BYTE> r = Record();
  std::strcpy(reinterpret_cast<char*>(&r[Slot(1) + 1]), "x");
  EXPECT_EQ(WriteSheetrixRow(&state_.head, r.data()), kBlankWriteFailed);
  EXPECT_EQ(state_.currentRow, 0);
  r[Slot(0)] = 0x80;
  EXPECT_EQ(WriteSheetrixRow(&state_.head, r.data()), kBlankWriteFailed);
  EXPECT_EQ(state_.currentRow, 1);
}

TEST_F(SheetrixExport, AStateMadeForReadingRefusesRows) {
  Open({{EXPR_NUMBER, 8, 0}});
  state_.writeMode = 0;
  std::vector<BYTE> r = Record();
  EXPECT_EQ(WriteSheetrixRow(&state_.head, r.data()), kEngineMissingEntry);
  EXPECT_EQ(state_.currentRow, kSheetrixNoRow);
}

}  // namespace
