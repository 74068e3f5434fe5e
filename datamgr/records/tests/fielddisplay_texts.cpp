// The display text of fields for composite records: values formatted by type and display format, the
// typed text of the find request in find mode, "<CIRCULAR>" for a circular formula, nothing for a
// table without a record, and the field services answering through it.
#include "datamgr/records/fielddisplay.h"

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tests/formatblock.h"
#include "datamgr/finds/findrequests.h"
#include "datamgr/records/recordreads.h"
#include "kernel.h"
#include "records_testing.h"
#include "utils/fieldservices.h"

using records_testing::kAmountOffset;
using records_testing::kNameOffset;
using records_testing::kRecordLength;
using records_testing::PutLong;
using records_testing::RecordsDocument;
using records_testing::Slice;

namespace {

// NAME is "row<id>", AMOUNT the id and a half.
int ReadRow(WORD, const BYTE* slice, BYTE* image) {
  // The slice carries the record id in the four bytes after its first byte, so the values are
  // computed from the id alone and no file is read.
  DWORD id = 0;
  std::memcpy(&id, slice + 1, 4);
  std::memset(image, 0, kRecordLength);
  image[0] = kSlicePresent;
  PutLong(image + 1, id);
  const std::string name = "row" + std::to_string(id);
  // size() + 1 copies the terminator as well. The flag byte in front of each value keeps the 0 of
  // the memset, so neither field counts as blank.
  std::memcpy(image + kNameOffset + 1, name.c_str(), name.size() + 1);
  const double amount = id + 0.5;
  std::memcpy(image + kAmountOffset + 1, &amount, 8);
  return 1;
}

// Builds composite records by hand and asks for the display text of their fields. ReadRow serves
// the rows for as long as the test object lives, and the names given in SetUp are what formulas
// and lookups use for the fields.
class DisplayTexts : public RecordsDocument {
 protected:
  void SetUp() override {
    RecordsDocument::SetUp();
    ASSERT_TRUE(folder_.Create());
    ExprSettings* settings = nullptr;
    ExprHostProcs* procs = nullptr;
    ASSERT_EQ(EXPRINIT(GetModuleHandle(nullptr), &settings, &procs, 1), 0);
    // Fixes the decimal point, so that 7.5 shows as "7.5" whatever separator the library started
    // with.
    settings->decimalSep = '.';
    std::strcpy(doc_->tables[0].name, "T1");
    std::strcpy(doc_->tables[0].fields[0].name, "NAME");
    std::strcpy(doc_->tables[0].fields[1].name, "AMOUNT");
    std::strcpy(doc_->calcTable->fields[0].name, "LOOP");
  }
  void TearDown() override {
    doc_->calcTable->fields[0].formula = nullptr;
    // The find is freed by the test that made it, so the document has to let go of it before the
    // base class takes the document down.
    doc_->finds = nullptr;
    doc_->findCount = 0;
    RecordsDocument::TearDown();
    folder_.Remove();
  }
  // A composite record whose table 1 holds row id (cached), tables 2 and 3 no record.
  std::vector<BYTE> Composite(DWORD id) {
    std::vector<BYTE> image(kRecordLength);
    ReadRow(1, Slice(id).data(), image.data());
    // The row is taken from the second byte of the image, past the slice mark that ReadRow puts in
    // front.
    CursorRow* row = NewCursorRow(state_.cursors, 1, image.data() + 1);
    EXPECT_NE(row, nullptr);
    AddRowUse(row, 1, 2);
    AppendOrderRow(Cursor(1), row);
    std::vector<BYTE> record(GetCompositeRecordSize(0), 0);
    InitCompositeRecord(record.data(), 0);
    const std::vector<BYTE> first = Slice(id);
    std::memcpy(GetCurrentRecordSlice(record.data(), 1), first.data(), first.size());
    for (WORD t = 2; t <= 3; ++t) {
      const std::vector<BYTE> none = Slice(0, kSliceNoRecord);
      std::memcpy(GetCurrentRecordSlice(record.data(), t), none.data(), none.size());
    }
    return record;
  }
  WORD AddFormat(const char* text) {
    std::vector<BYTE> block = formattest::FormatBlock(text);
    return AddDisplayFormat(doc_, block.data());
  }
  // Returns the text shown for a field and checks that the returned length is the length of that
  // text. The buffer has one byte beyond room for the terminator and starts full of question
  // marks, so a text that was not written cannot pass as an empty one.
  std::string Shown(DWORD id, std::vector<BYTE>& record, WORD format = 0, int room = 60) {
    std::string out(static_cast<std::size_t>(room) + 1, '?');
    const int n = GetRecordFieldDisplayText(out.data(), room, id, format, record.data());
    EXPECT_EQ(n, static_cast<int>(std::strlen(out.c_str())));
    return out.c_str();
  }

  records_testing::ReaderScope reader_{ReadRow};
  ProgramFolder folder_;
};

TEST_F(DisplayTexts, ValuesShowByTypeAndFormat) {
  std::vector<BYTE> record = Composite(7);
  const WORD upper = AddFormat("Upper(\"X\")");
  EXPECT_EQ(Shown(MakeFieldId(1, 1), record), "row7");
  EXPECT_EQ(Shown(MakeFieldId(1, 1), record, upper), "ROW7");
  EXPECT_EQ(Shown(MakeFieldId(1, 2), record), "7.5");
  // Room counts characters without the terminator: with 2, "row7" is cut to "ro".
  EXPECT_EQ(Shown(MakeFieldId(1, 1), record, 0, 2), "ro");
  EXPECT_EQ(Shown(MakeFieldId(2, 1), record), "") << "a table without a record";
  EXPECT_EQ(Shown(kNoField, record), "");
  EXPECT_EQ(Shown(MakeFieldId(1, 9), record), "") << "no such field";
}

TEST_F(DisplayTexts, ACircularFormulaSaysSo) {
  FormulaRecord* loop = nullptr;
  ASSERT_EQ(CompileFormula("AMOUNT + 1", doc_, 0, kDocumentReferences, &loop), 0);
  // The flag is set by hand. AMOUNT + 1 does not refer to itself and could be worked out, so the
  // text has to come from the flag.
  loop->flags = kFormulaCircular;
  doc_->calcTable->fields[0].formula = loop;
  std::vector<BYTE> record = Composite(3);
  EXPECT_EQ(Shown(MakeFieldId(kCalcTableId, 1), record), "<CIRCULAR>");
  EXPECT_EQ(Shown(MakeFieldId(kCalcTableId, 1), record, 0, 4), "<CIR");
}

TEST_F(DisplayTexts, FindModeShowsTheTypedCondition) {
  char typed[] = ">= 12";
  // One text pointer for each field of the table: nothing typed for NAME, a condition for AMOUNT.
  LPSTR table1[] = {nullptr, typed};
  // One request with five columns. Just the first, for table 1, holds texts, and its count of 2
  // covers both fields.
  FindRequestColumn rows[1][5] = {{{2, table1}, {}, {}, {}, {}}};
  auto* find = static_cast<StoredFind*>(AllocSubmem(GMEM_ZEROINIT, sizeof(StoredFind), doc_->pool));
  ASSERT_NE(find, nullptr);
  find->requestTexts = rows;
  find->requestCount = 1;
  doc_->finds = find;
  doc_->findCount = 1;
  state_.findNumber = 1;
  state_.modeWord = kViewModeFind;
  std::vector<BYTE> record = Composite(7);
  // The record was built from row 7, whose AMOUNT would show as 7.5. Its number is set to 1 to
  // match the one request, and the typed text must win over the row's value.
  WriteLE32(record.data() + 1, 1);
  EXPECT_EQ(Shown(MakeFieldId(1, 2), record), ">= 12");
  EXPECT_EQ(Shown(MakeFieldId(1, 2), record, 0, 3), ">= ");
  EXPECT_EQ(Shown(MakeFieldId(1, 1), record), "") << "nothing typed";
  // Find mode is left before the find is freed, so that nothing looks for typed texts in freed
  // memory.
  state_.modeWord = 0;
  state_.findNumber = 0;
  FreeSubmem(find);
}

TEST_F(DisplayTexts, TheFieldServicesAnswerThroughTheRecordSide) {
  // SetFieldServices returns the services it replaces, so this pair of calls reads the current
  // ones and puts them back.
  FieldServices* before = SetFieldServices(nullptr);
  SetFieldServices(before);
  InstallFieldDisplayText();
  // A second install must leave the services answering as after the first; the lookup by name
  // further down still has to end with 0.
  InstallFieldDisplayText();
  std::vector<BYTE> record = Composite(4);
  char out[20];
  // The room is one less than the buffer, which leaves a byte for the terminator.
  EXPECT_EQ(GetFieldDisplayText(out, sizeof out - 1, MakeFieldId(1, 1), 0, record.data()), 4);
  EXPECT_STREQ(out, "row4");
  // What the record side does not serve still answers from below: no document side here.
  EXPECT_EQ(LookupFieldByName("NAME"), 0);
  SetFieldServices(before);
}

}  // namespace
