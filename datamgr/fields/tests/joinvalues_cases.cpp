// The values a join carries from one record image into another: converted to the target's type, blank
// where the source is blank or does not convert, written only where the overwrite flag, a blank
// target or a changed source asks for it, and marked changed where they now differ. A calculated
// source or summary key is evaluated for the source image; a calculated target is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/fields/joins.h"
#include "datamgr/fields/joinvalues.h"
#include "datamgr/fields/tests/fieldstest.h"
#include "expr/velqexpr.h"
#include "kernel/resource.h"

namespace {

constexpr BYTE kBlankFlag = 0x80;

// Field numbers of the tables' four fields, in SetMemoryFields' order of types.
constexpr WORD kNumber = 1;  // 10 digits, 2 decimals
constexpr WORD kText = 2;    // 30 characters
constexpr WORD kDate = 3;

// A calculated field's value: three times table 2's number, none when that is blank.
class TripleNumber : public JoinFormulaValues {
 public:
  int Evaluate(const DocumentData*, const FieldDescriptor& field, const BYTE* image, BYTE* slot) override {
    ++calls;
    std::memset(slot, 0, field.valueSize + 1u);
    slot[0] = kBlankFlag;
    if (image[number] & kBlankFlag) return 0;
    double v = 0;
    std::memcpy(&v, image + number + 1, sizeof v);
    v *= 3;
    slot[0] = 0;
    std::memcpy(slot + 1, &v, sizeof v);
    return 1;
  }
  WORD number = 0;  // the value offset of table 2's number
  int calls = 0;
};

class JoinValues : public fieldtest::FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    // Conversions follow the library's international settings: fixed here.
    ExprHostProcs* procs = nullptr;
    ASSERT_EQ(EXPRINIT(GetModuleHandle(nullptr), &settings_, &procs, 1), 0);
    settings_->decimalSep = '.';
    settings_->thousandSep = ',';
    settings_->dateSep = '/';
    settings_->dateOrder = EXPR_DATE_MDY;
    Tables({4, 4});
    for (WORD t = 1; t <= 2; ++t) {
      WORD offset = 1;
      for (WORD f = 1; f <= 4; ++f) {
        FieldDescriptor& d = Field(MakeFieldId(t, f));
        d.valueOffset = offset;
        offset = static_cast<WORD>(offset + d.valueSize + 1);
      }
    }
    CalculatedFields({{MakeFieldId(2, kNumber)}});
    SummaryKeys({MakeFieldId(kCalcTableId, 1)});
    const WORD n = AddJoin(doc_);
    ASSERT_EQ(SetJoinSides(doc_, n, 2, 0, 1, 0), 0);
    ASSERT_EQ(AddJoinPair(doc_, n, MakeFieldId(2, kNumber), MakeFieldId(1, kNumber)), 0);
    imageA_.assign(64, 0);
    imageB_.assign(64, 0);
  }

  void TearDown() override {
    EXPREXIT();
    FieldsTest::TearDown();
  }

  // The join's one pair: table 1's target field, table 2's source field.
  void Pair(DWORD target, DWORD source) {
    JoinRecord* j = GetJoinEntry(doc_, 1);
    j->sides[0].fieldIds[0] = source;
    j->sides[1].fieldIds[0] = target;
  }

  BYTE* Slot(std::vector<BYTE>& image, DWORD id) { return image.data() + Field(id).valueOffset; }

  void PutNumber(std::vector<BYTE>& image, DWORD id, double v) {
    BYTE* slot = Slot(image, id);
    slot[0] = 0;
    std::memcpy(slot + 1, &v, sizeof v);
  }
  void PutText(std::vector<BYTE>& image, DWORD id, const std::string& text) {
    BYTE* slot = Slot(image, id);
    std::memset(slot, 0, Field(id).valueSize + 1u);
    std::copy(text.begin(), text.end(), slot + 1);
  }
  void PutDate(std::vector<BYTE>& image, DWORD id, LONG day) {
    BYTE* slot = Slot(image, id);
    slot[0] = 0;
    std::memcpy(slot + 1, &day, sizeof day);
  }
  void PutBlank(std::vector<BYTE>& image, DWORD id) {
    BYTE* slot = Slot(image, id);
    std::memset(slot, 0, Field(id).valueSize + 1u);
    slot[0] = kBlankFlag;
  }

  // The target's value as text: "<blank>" (its value bytes zero), a number or a text.
  std::string Shown(DWORD id) {
    const BYTE* slot = Slot(imageA_, id);
    const FieldDescriptor& f = Field(id);
    if (slot[0] & kBlankFlag) {
      for (WORD i = 1; i <= f.valueSize; ++i)
        if (slot[i] != 0) return "<blank with bytes>";
      return "<blank>";
    }
    if (f.type == 0) {
      double v = 0;
      std::memcpy(&v, slot + 1, sizeof v);
      return std::to_string(v);
    }
    return reinterpret_cast<const char*>(slot + 1);
  }

  // The calculated fields' record, where a calculated source's value is left: field 1 a number at 1.
  void UseCalcRecord(std::vector<BYTE>& record) {
    FieldDescriptor& f = Field(MakeFieldId(kCalcTableId, 1));
    f.valueOffset = 1;
    f.valueSize = 8;
    previousRecord_ = doc_->calcTable->workRecord;
    previousLength_ = doc_->calcTable->workLength;
    doc_->calcTable->workRecord = record.data();
    doc_->calcTable->workLength = static_cast<WORD>(record.size());
  }
  void ReleaseCalcRecord() {
    doc_->calcTable->workRecord = previousRecord_;
    doc_->calcTable->workLength = previousLength_;
  }

  ExprSettings* settings_ = nullptr;
  BYTE* previousRecord_ = nullptr;
  WORD previousLength_ = 0;
  std::vector<BYTE> imageA_;
  std::vector<BYTE> imageB_;
};

TEST_F(JoinValues, ValuesAreConvertedWrittenAndMarkedAsTheFlagsAsk) {
  const DWORD aNumber = MakeFieldId(1, kNumber);
  const DWORD aText = MakeFieldId(1, kText);
  const DWORD bNumber = MakeFieldId(2, kNumber);
  const DWORD bText = MakeFieldId(2, kText);
  const DWORD bDate = MakeFieldId(2, kDate);
  const DWORD calc = MakeFieldId(kCalcTableId, 1);
  const DWORD key = MakeFieldId(kVariableTableId, 1);
  // Calculated sources: three times table 2's number (4), or no value when that is blank; a summary
  // key names the same calculated field.
  enum Source { kNum42, kText17, kTextWord, kDateXmas, kBlankText, kCalc12, kCalcNone, kKey12 };
  enum Target { kBlankTarget, kFilledText, kFilledNumber };
  struct Case {
    const char* what;
    DWORD target;
    Source source;
    Target before;
    bool sourceChanged;
    BOOL overwrite;
    const char* after;
    bool marked;  // the target's changed mark and the table's change flag
  } cases[] = {
      {"number to text", aText, kNum42, kBlankTarget, false, FALSE, "42", true},
      {"text to number", aNumber, kText17, kBlankTarget, false, FALSE, "17.500000", true},
      {"date to text", aText, kDateXmas, kBlankTarget, false, FALSE, "12/25/26", true},
      {"blank source, blank target", aText, kBlankText, kBlankTarget, false, FALSE, "<blank>", false},
      {"unconvertible source", aNumber, kTextWord, kBlankTarget, false, FALSE, "<blank>", false},
      {"a filled target is kept", aText, kNum42, kFilledText, false, FALSE, "old", false},
      {"a changed source replaces it", aText, kNum42, kFilledText, true, FALSE, "42", true},
      {"a changed blank source empties it", aText, kBlankText, kFilledText, true, FALSE, "<blank>", true},
      {"a changed unconvertible source empties it", aNumber, kTextWord, kFilledNumber, true, FALSE, "<blank>",
       true},
      {"overwrite replaces, unmarked", aText, kNum42, kFilledText, false, TRUE, "42", false},
      {"overwrite fills a blank, unmarked", aNumber, kNum42, kBlankTarget, false, TRUE, "42.000000", false},
      {"overwrite empties, unmarked", aText, kBlankText, kFilledText, false, TRUE, "<blank>", false},
      {"a calculated source's value", aText, kCalc12, kBlankTarget, false, FALSE, "12", true},
      {"a calculated source without a value", aNumber, kCalcNone, kBlankTarget, false, FALSE, "<blank>",
       false},
      {"a calculated source keeps a filled target", aText, kCalc12, kFilledText, false, FALSE, "old", false},
      {"a changed calculated source replaces it", aText, kCalc12, kFilledText, true, FALSE, "12", true},
      {"a changed calculated source without a value empties it", aNumber, kCalcNone, kFilledNumber, true,
       FALSE, "<blank>", true},
      {"overwrite from a calculated source", aNumber, kCalc12, kFilledNumber, false, TRUE, "12.000000",
       false},
      {"a summary key's value", aNumber, kKey12, kBlankTarget, false, FALSE, "12.000000", true},
      {"a changed summary key replaces it", aText, kKey12, kFilledText, true, FALSE, "12", true},
  };
  TripleNumber triple;
  triple.number = Field(bNumber).valueOffset;
  SetJoinFormulaValues(&triple);
  std::vector<BYTE> calcRecord(16, 0);
  UseCalcRecord(calcRecord);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    imageA_.assign(64, 0);
    imageB_.assign(64, 0);
    for (WORD t = 1; t <= 2; ++t)
      for (WORD f = 1; f <= 4; ++f) Field(MakeFieldId(t, f)).marks = 0;
    Field(calc).marks = 0;
    std::fill(calcRecord.begin(), calcRecord.end(), 0x55);
    DWORD source = bText;
    switch (c.source) {
      case kNum42:
        source = bNumber;
        PutNumber(imageB_, bNumber, 42);
        break;
      case kText17:
        PutText(imageB_, bText, "17.5");
        break;
      case kTextWord:
        PutText(imageB_, bText, "seventeen");
        break;
      case kDateXmas:
        source = bDate;
        PutDate(imageB_, bDate, TODATE(2026, 12, 25));
        break;
      case kBlankText:
        PutBlank(imageB_, bText);
        break;
      case kCalc12:
      case kKey12:
        source = c.source == kKey12 ? key : calc;
        PutNumber(imageB_, bNumber, 4);
        break;
      case kCalcNone:
        source = calc;
        PutBlank(imageB_, bNumber);
        break;
    }
    if (c.before == kBlankTarget) PutBlank(imageA_, c.target);
    if (c.before == kFilledText) PutText(imageA_, c.target, "old");
    if (c.before == kFilledNumber) PutNumber(imageA_, c.target, 5);
    if (c.sourceChanged) Field(source).marks |= kMarkValueChanged;
    Pair(c.target, source);
    const std::vector<BYTE> sourceImage = imageB_;
    BYTE flags = kBlankFlag;  // the edit's other bits stay
    EXPECT_EQ(CopyJoinValues(doc_, 1, imageA_.data(), &flags, 2, imageB_.data(), c.overwrite), 1);
    EXPECT_EQ(Shown(c.target), c.after);
    EXPECT_EQ((Field(c.target).marks & kMarkValueChanged) != 0, c.marked);
    EXPECT_EQ(flags, c.marked ? (kBlankFlag | kJoinTargetChanged) : kBlankFlag);
    EXPECT_EQ(imageB_, sourceImage);
    // A calculated source that was read leaves its value, or its blank, in its slot.
    const bool read = c.overwrite || c.before == kBlankTarget || c.sourceChanged;
    if (c.source >= kCalc12 && read) {
      EXPECT_EQ(calcRecord[1], c.source == kCalcNone ? kBlankFlag : 0);
      double left = 0;
      std::memcpy(&left, &calcRecord[2], sizeof left);
      EXPECT_EQ(left, c.source == kCalcNone ? 0.0 : 12.0);
    } else {
      EXPECT_EQ(calcRecord[1], 0x55) << "nothing evaluated";
    }
  }
  EXPECT_EQ(SetJoinFormulaValues(nullptr), &triple);
  ReleaseCalcRecord();
}

TEST_F(JoinValues, EveryPairIsCopiedFromTheOtherTableWhicheverWayTheJoinIsStored) {
  // Stored as (2, 1): values flow from 2 into 1 and, asked the other way, from 1 into 2.
  ASSERT_EQ(AddJoinPair(doc_, 1, MakeFieldId(2, kText), MakeFieldId(1, kText)), 0);
  PutNumber(imageB_, MakeFieldId(2, kNumber), 7);
  PutText(imageB_, MakeFieldId(2, kText), "SEVEN");
  PutBlank(imageA_, MakeFieldId(1, kNumber));
  PutBlank(imageA_, MakeFieldId(1, kText));
  BYTE flags = 0;
  EXPECT_EQ(CopyJoinValues(doc_, 1, imageA_.data(), &flags, 2, imageB_.data(), FALSE), 1);
  EXPECT_EQ(Shown(MakeFieldId(1, kNumber)), "7.000000");
  EXPECT_EQ(Shown(MakeFieldId(1, kText)), "SEVEN");
  EXPECT_EQ(flags, kJoinTargetChanged);
  EXPECT_EQ(IsJoinKeyBlank(doc_, imageA_.data(), 1, 2), 0);

  std::vector<BYTE> back(64, 0);
  PutBlank(back, MakeFieldId(2, kNumber));
  PutBlank(back, MakeFieldId(2, kText));
  EXPECT_EQ(IsJoinKeyBlank(doc_, back.data(), 2, 1), 1);
  flags = 0;
  EXPECT_EQ(CopyJoinValues(doc_, 2, back.data(), &flags, 1, imageA_.data(), FALSE), 1);
  EXPECT_EQ(std::memcmp(back.data() + Field(MakeFieldId(2, kText)).valueOffset,
                        imageB_.data() + Field(MakeFieldId(2, kText)).valueOffset, 31),
            0);
  EXPECT_EQ(IsJoinKeyBlank(doc_, back.data(), 2, 1), 0);

  // Tables that are not joined: nothing copied.
  flags = 0;
  EXPECT_EQ(CopyJoinValues(doc_, 1, imageA_.data(), &flags, 1, imageB_.data(), TRUE), 0);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(IsJoinKeyBlank(doc_, imageA_.data(), 1, 1), 1);
}

TEST_F(JoinValues, ACalculatedTargetIsLeftAloneAndACalculatedSourceIsEvaluated) {
  const DWORD calc = MakeFieldId(kCalcTableId, 1);
  FieldDescriptor& calcField = Field(calc);
  std::vector<BYTE> calcRecord(16, 0);
  UseCalcRecord(calcRecord);

  // Target calculated: skipped, nothing marked.
  Pair(calc, MakeFieldId(2, kNumber));
  PutNumber(imageB_, MakeFieldId(2, kNumber), 3);
  BYTE flags = 0;
  const std::vector<BYTE> before = imageA_;
  EXPECT_EQ(CopyJoinValues(doc_, 1, imageA_.data(), &flags, 2, imageB_.data(), TRUE), 1);
  EXPECT_EQ(imageA_, before);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(calcField.marks, 0);

  // Source calculated, nothing installed: no value, so the target is emptied (and marked).
  Pair(MakeFieldId(1, kNumber), calc);
  PutNumber(imageA_, MakeFieldId(1, kNumber), 9);
  calcField.marks |= kMarkValueChanged;
  EXPECT_EQ(CopyJoinValues(doc_, 1, imageA_.data(), &flags, 2, imageB_.data(), FALSE), 1);
  EXPECT_EQ(Shown(MakeFieldId(1, kNumber)), "<blank>");
  EXPECT_EQ(flags, kJoinTargetChanged);
  EXPECT_EQ(calcRecord[1], kBlankFlag);
  EXPECT_EQ(IsJoinKeyBlank(doc_, imageB_.data(), 2, 1), 1);

  // Installed: the formula's value for b's image, also left in the calculated fields' record.
  TripleNumber triple;
  triple.number = Field(MakeFieldId(2, kNumber)).valueOffset;
  EXPECT_EQ(SetJoinFormulaValues(&triple), nullptr);
  EXPECT_EQ(CopyJoinValues(doc_, 1, imageA_.data(), &flags, 2, imageB_.data(), FALSE), 1);
  EXPECT_EQ(Shown(MakeFieldId(1, kNumber)), "9.000000");
  EXPECT_EQ(calcRecord[1], 0);
  double left = 0;
  std::memcpy(&left, &calcRecord[2], sizeof left);
  EXPECT_EQ(left, 9.0);
  EXPECT_EQ(IsJoinKeyBlank(doc_, imageB_.data(), 2, 1), 0);
  // No value for a blank number: the key counts as blank, the target is emptied.
  PutBlank(imageB_, MakeFieldId(2, kNumber));
  EXPECT_EQ(IsJoinKeyBlank(doc_, imageB_.data(), 2, 1), 1);
  EXPECT_EQ(CopyJoinValues(doc_, 1, imageA_.data(), &flags, 2, imageB_.data(), FALSE), 1);
  EXPECT_EQ(Shown(MakeFieldId(1, kNumber)), "<blank>");
  EXPECT_EQ(calcRecord[1], kBlankFlag);
  EXPECT_EQ(triple.calls, 4);
  EXPECT_EQ(SetJoinFormulaValues(nullptr), &triple);

  ReleaseCalcRecord();
}

}  // namespace
