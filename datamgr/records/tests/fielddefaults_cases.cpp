// Defaults applied to a record, kind by kind and type by type: the previous record's value, serial
// numbers from a real table's sequence (also taken by two programs at once, and a sequence the table
// does not have reported), the clock formulas' date and time in their fields and as text, fixed values
// and formulas converted to the field.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/clockformulas.h"
#include "datamgr/fields/dataentry.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/fielddefaults.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/submem.h"

namespace {

constexpr WORD kNumber = 0;
constexpr WORD kText = 1;
constexpr WORD kDate = 2;
constexpr WORD kTime = 3;
constexpr WORD kBoolean = 5;
// The answer when a fixed value or a serial number cannot be put into its field. A formula that
// fails to evaluate is different: it answers 0 and leaves the slot blank.
constexpr WORD kFailed = 55626;

// Gives each test a current document, a running formula library with fixed date and time forms,
// and a clock that stands still. Tests add fields with Field, apply their defaults with Apply and
// read the resulting image through Blank, Text, Number and Long.
class FieldDefaults : public EngineHome {
 protected:
  void SetUp() override {
    EngineHome::SetUp();
    ExprSettings* s = formulatest::StartFormulaLibrary();
    ASSERT_NE(s, nullptr);
    // Short dates month first with leading zeros, and a 24-hour clock without suffixes.
    s->dateOrder = EXPR_DATE_MDY;
    s->dateSep = '/';
    s->monthLeadingZero = s->dayLeadingZero = s->fourDigitYear = 1;
    s->timeForm = 1;
    s->timeSep = ':';
    s->hourLeadingZero = 1;
    s->morningSuffix[0] = s->afternoonSuffix[0] = '\0';
    ASSERT_TRUE(AllocScratchBuffer());
    doc_ = NewDocumentData((root_ / "defaults.vlq").c_str(), 0);
    ASSERT_NE(doc_, nullptr);
    SetCurrentDocument(doc_);
    // Constant formulas take the place of the running clock, so creation and modification defaults
    // give the same date and time on every run.
    clock_ = CompileClockBlock("Date(3, 5, 1994)", "Time(14, 5, 9, 25)");
    ASSERT_NE(clock_, nullptr);
    SetClockFormulas(clock_);
  }
  void TearDown() override {
    // The clock formulas are unset before their block is freed, so the engine is not left pointing
    // at freed memory. The options come from the document's pool and are therefore freed before
    // the document. The null checks cover a SetUp that stopped early.
    SetClockFormulas(nullptr);
    if (clock_) FreeGlobalBlock(clock_);
    for (FieldDescriptor& f : fields_) FreeSubmemChecked(f.defaultValue);
    if (table_.openTable) CallCloseTable(table_.openTable);
    if (doc_) FreeDocumentData(doc_, TRUE);
    SetCurrentDocument(nullptr);
    FreeScratchBuffer();
    EngineHome::TearDown();
  }

  // A field at value offset 1 of an image (byte 0 is the status byte) holding the option.
  FieldDescriptor& Field(WORD type, WORD length, DataEntryOption* option, SHORT decimals = 0) {
    FieldDescriptor f{};
    f.type = type;
    f.length = length;
    f.decimals = static_cast<WORD>(decimals);
    f.valueOffset = 1;
    f.valueSize = FieldValueSize(type, length);
    f.defaultValue = option;
    // The returned reference points into the vector, so adding another field may invalidate it
    // unless room was reserved. A test should finish with one field before it asks for the next.
    fields_.push_back(f);
    return fields_.back();
  }
  DataEntryOption* Option(WORD kind, const std::string& data = {}) {
    // The length counts the terminating zero, so "12" is passed as 3 bytes. An option without data
    // gets null and 0.
    return MakeDataEntryOption(doc_->pool, kind, data.empty() ? nullptr : data.c_str(),
                               static_cast<WORD>(data.empty() ? 0 : data.size() + 1));
  }
  DataEntryOption* FormulaOption(WORD kind, const char* text) {
    FormulaRecord* formula = nullptr;
    // Returns null when the text does not compile, after recording the failure; callers check for
    // it before using the option.
    EXPECT_EQ(CompileFormula(text, doc_, 0, kDocumentReferences, &formula), 0) << text;
    if (!formula) return nullptr;
    DataEntryOption* option =
        MakeDataEntryOption(doc_->pool, kind, formula, static_cast<WORD>(GetSubmemSize(formula)));
    FreeSubmemChecked(formula);
    return option;
  }

  // Applies the field's default to a new image whose slot holds "stale" bytes first.
  WORD Apply(FieldDescriptor& f, TableDescriptor* table = nullptr) {
    // The filler 0x5A has its high bit clear, so an untouched slot does not pass for a blank one.
    // The 8 spare bytes let a test look at the byte behind a text that fills its field.
    image_.assign(f.valueSize + 8u, 0x5A);
    return ApplyFieldDefault(table, &f, image_.data(), nullptr);
  }
  // The slot starts at image byte 1 with a head byte whose high bit means blank; the value itself
  // starts at byte 2.
  bool Blank() const { return (image_[1] & 0x80) != 0; }
  std::string Text(const FieldDescriptor& f) const {
    // A text that fills its field is bounded by the field length, not by a terminating zero.
    return std::string(reinterpret_cast<const char*>(image_.data() + 2),
                       strnlen(reinterpret_cast<const char*>(image_.data() + 2), f.length));
  }
  double Number() const {
    double v = 0;
    // The value lies at offset 2, which need not be aligned for a double, so it is copied out
    // rather than read through a cast pointer.
    std::memcpy(&v, image_.data() + 2, sizeof v);
    return v;
  }
  LONG Long() const {
    LONG v = 0;
    std::memcpy(&v, image_.data() + 2, sizeof v);
    return v;
  }

  DocumentData* doc_ = nullptr;
  void* clock_ = nullptr;
  std::vector<FieldDescriptor> fields_ = std::vector<FieldDescriptor>();
  std::vector<BYTE> image_;
  TableDescriptor table_{};
};

// A date or time day number as the formula library gives it.
LONG Evaluated(const char* text) {
  // Parses and evaluates in one go. Any failure or a blank result gives -1, which the caller can
  // tell from a real day number because those are above 0.
  BYTE code[64];
  WORD size = sizeof code;
  WORD summary = 0;
  WORD span = 0;
  if (EXPRPARSE(text, &size, code, nullptr, &summary, &span, 0) != 0) return -1;
  EvalResult r{};
  if (EXPREVAL(code, &r, nullptr, nullptr, 0) != 0 || r.blank) return -1;
  LONG v = 0;
  std::memcpy(&v, r.address, sizeof v);
  return v;
}

TEST_F(FieldDefaults, EachKindFillsEachFieldType) {
  // Reserves room for more fields than there are cases, so the vector does not move while the loop
  // adds one per case.
  fields_.reserve(64);
  struct Case {
    const char* what;
    DataEntryOption* option;
    WORD type, length;
    WORD answer;
    const char* text;  // the slot's text for a text field, null to check the value or a blank
    double number;     // a number field's value
    LONG day;          // a date's or a time's value, -2 for a blank slot
  };
  // The expected values come from the same formula texts as the fixture's clock block, so the test
  // does not depend on how the library numbers days and times.
  const LONG date = Evaluated("Date(3, 5, 1994)");
  const LONG time = Evaluated("Time(14, 5, 9, 25)");
  ASSERT_GT(date, 0);
  const Case cases[] = {
      {"creation date", Option(kDataEntryCreationDate), kDate, 8, 0, nullptr, 0, date},
      {"modification date", Option(kDataEntryModificationDate), kDate, 8, 0, nullptr, 0, date},
      {"a date as short text", Option(kDataEntryCreationDate), kText, 12, 0, "03/05/1994", 0, 0},
      {"a date cut to its text field", Option(kDataEntryCreationDate), kText, 5, 0, "03/05", 0, 0},
      {"creation time", Option(kDataEntryCreationTime), kTime, 4, 0, nullptr, 0, time},
      {"modification time", Option(kDataEntryModificationTime), kTime, 4, 0, nullptr, 0, time},
      {"a time in full", Option(kDataEntryCreationTime), kText, 11, 0, "14:05:09.25", 0, 0},
      {"a time without hundredths", Option(kDataEntryCreationTime), kText, 8, 0, "14:05:09", 0, 0},
      {"a time in hours and minutes", Option(kDataEntryModificationTime), kText, 5, 0, "14:05", 0, 0},
      {"a time in a field too short for any form", Option(kDataEntryCreationTime), kText, 2, 0, "14", 0, 0},
      {"data into a number", Option(kDataEntryData, "12"), kNumber, 10, 0, nullptr, 12, 0},
      {"data into a text", Option(kDataEntryData, "hello"), kText, 10, 0, "hello", 0, 0},
      {"data that is no number", Option(kDataEntryData, "abc"), kNumber, 10, kFailed, nullptr, 0, -2},
      {"data too long for its text", Option(kDataEntryData, "too long"), kText, 3, kFailed, nullptr, 0, -2},
      {"data into a date", Option(kDataEntryData, "3/5/1994"), kDate, 8, 0, nullptr, 0, date},
      {"a number formula", FormulaOption(kDataEntryCreationFormula, "1 + 2"), kNumber, 10, 0, nullptr, 3, 0},
      {"a number formula as text", FormulaOption(kDataEntryModificationFormula, "40 + 2"), kText, 10, 0, "42",
       0, 0},
      {"a text formula cut", FormulaOption(kDataEntryCreationFormula, "'abcdefgh'"), kText, 3, 0, "abc", 0,
       0},
      {"a date formula as text", FormulaOption(kDataEntryCreationFormula, "Date(3, 5, 1994)"), kText, 10, 0,
       "03/05/1994", 0, 0},
      {"a yes/no formula as text", FormulaOption(kDataEntryCreationFormula, "1 = 1"), kText, 5, 0, "Yes", 0,
       0},
      {"a formula that fails", FormulaOption(kDataEntryCreationFormula, "1 / 0"), kNumber, 10, 0, nullptr, 0,
       -2},
      {"a previous record without one", Option(kDataEntryPreviousRecord), kNumber, 10, 0, nullptr, 0, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.option, nullptr);
    FieldDescriptor& f = Field(c.type, c.length, c.option);
    EXPECT_EQ(Apply(f), c.answer);
    // The special day values are tested first, because those cases have no text and their number
    // of 0 would otherwise be compared with the slot: -3 means that the slot was not touched, -2
    // that it is blank.
    if (c.day == -3) {
      EXPECT_EQ(image_[1], 0x5A) << "nothing is written without a previous record";
    } else if (c.day == -2) {
      EXPECT_TRUE(Blank());
    } else if (c.text) {
      ASSERT_FALSE(Blank());
      EXPECT_EQ(Text(f), c.text);
      // For "03/05" in a field of 5 the text fills bytes 2 to 6, and byte 7 must have changed from
      // the filler 0x5A to 0.
      EXPECT_EQ(image_[2 + f.length], 0) << "the text is cut and zero-padded";
    } else if (c.type == kNumber) {
      ASSERT_FALSE(Blank());
      EXPECT_DOUBLE_EQ(Number(), c.number);
    } else {
      ASSERT_FALSE(Blank());
      EXPECT_EQ(Long(), c.day);
    }
  }
}

TEST_F(FieldDefaults, ACircularModificationFormulaIsStillEvaluatedOnce) {
  DataEntryOption* option = FormulaOption(kDataEntryModificationFormula, "6 * 7");
  ASSERT_NE(option, nullptr);
  // The flag is set by hand, since "6 * 7" refers to nothing and would not be circular. The
  // default must still give 42, and the flag must be there again afterwards.
  DataEntryFormula(option)->flags |= kFormulaCircular;
  FieldDescriptor& f = Field(kNumber, 10, option);
  EXPECT_EQ(Apply(f), 0);
  ASSERT_FALSE(Blank());
  EXPECT_DOUBLE_EQ(Number(), 42);
  EXPECT_TRUE(DataEntryFormula(option)->flags & kFormulaCircular) << "its flags come back";
}

TEST_F(FieldDefaults, ModificationDefaultsAreAppliedAgainWithTheOldValueSaved) {
  struct Case {
    const char* what;
    WORD kind;
    BYTE status;  // the image's status byte
    int applied;
  } cases[] = {
      {"modification date", kDataEntryModificationDate, kSlicePresent, 1},
      {"modification time", kDataEntryModificationTime, kSlicePresent, 1},
      {"modification formula", kDataEntryModificationFormula, kSlicePresent, 1},
      {"creation formula of a new record", kDataEntryCreationFormula, kSlicePendingNew, 1},
      {"creation formula of a stored record", kDataEntryCreationFormula, kSlicePresent, 0},
      {"creation date", kDataEntryCreationDate, kSlicePendingNew, 0},
      {"serial number", kDataEntrySerialNumber, kSlicePendingNew, 0},
  };
  // Modification kinds are applied again whatever the record's status. A creation formula is
  // applied again only while the record is pending as new, and creation dates and serial numbers
  // keep their first value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataEntryOption* option = c.kind == kDataEntryModificationFormula || c.kind == kDataEntryCreationFormula
                                  ? FormulaOption(c.kind, "Date(1, 2, 2001)")
                              : c.kind == kDataEntrySerialNumber ? MakeSerialNumberOption(doc_->pool, 1, 1)
                                                                 : Option(c.kind);
    FieldDescriptor& f = Field(c.kind == kDataEntryModificationTime ? kTime : kDate, 8, option);
    image_.assign(f.valueSize + 2u, 0);
    image_[0] = c.status;
    const LONG old = 12345;
    std::memcpy(image_.data() + 2, &old, sizeof old);
    // The saved block: its used length, then the entry whose field id the caller wrote.
    std::vector<BYTE> undo(64, 0);
    // Seven bytes count as used already, so the new entry has to go behind them and not at the
    // start of the block.
    undo[0] = 7;
    EXPECT_EQ(ReapplyFieldDefault(&f, image_.data(), nullptr, undo.data()), c.applied);
    LONG now = 0;
    std::memcpy(&now, image_.data() + 2, sizeof now);
    if (c.applied) {
      EXPECT_NE(now, old);
      EXPECT_EQ(undo[0], 7 + f.valueSize + 5) << "the saved entry is counted";
      LONG saved = 0;
      // The entry starts at 2 + 7 = 9, behind the length field and the used bytes. Its head takes
      // 4 bytes and the value's own head byte 1, so the old number is at 14.
      std::memcpy(&saved, undo.data() + 2 + 7 + 4 + 1, sizeof saved);
      EXPECT_EQ(saved, old) << "the old value behind the entry's head";
    } else {
      EXPECT_EQ(now, old);
      EXPECT_EQ(undo[0], 7);
    }
  }
}

TEST_F(FieldDefaults, ThePreviousRecordsValueIsCopied) {
  FieldDescriptor& f = Field(kText, 6, Option(kDataEntryPreviousRecord));
  // The previous record has the same layout as the image: the zero at byte 1 says "not blank", and
  // the text starts at byte 2.
  std::vector<BYTE> previous(16, 0);
  std::memcpy(previous.data() + 2, "LAST", 4);
  TableDescriptor t{};
  t.previousRecord = previous.data();
  EXPECT_EQ(Apply(f, &t), 0);
  EXPECT_FALSE(Blank());
  EXPECT_EQ(Text(f), "LAST");
}

TEST_F(FieldDefaults, WithoutClockFormulasADateStaysBlank) {
  // Only the engine's setting is cleared. The fixture keeps its own pointer to the block, so
  // TearDown still frees it.
  SetClockFormulas(nullptr);
  FieldDescriptor& f = Field(kDate, 8, Option(kDataEntryCreationDate));
  EXPECT_EQ(Apply(f), 0);
  EXPECT_TRUE(Blank());
}

// Serial numbers over a real table: NUM N(6), CODE C(3), FLAG L.
class SerialNumbers : public FieldDefaults {
 protected:
  void OpenTable() {
    path_ = (root_ / "SERIALS.DBF").string();
    // The driver counts fields from 0, so NUM is 0, CODE is 1 and FLAG is 2; the tests pass these
    // numbers to StartSequence and SerialField.
    dbftest::MakeTable(
        path_, {{kValueNumber, 6, 0, "NUM"}, {kValueText, 3, 0, "CODE"}, {kValueBoolean, 1, 0, "FLAG"}},
        kTableDbase3);
    BYTE options[12] = {0x08};
    ASSERT_EQ(OpenTableThroughDriver(0, 0, path_.c_str(), &table_.openTable, options), 0);
  }
  // The table's sequence for the field (its driver number), starting at next.
  void StartSequence(WORD field, LONG next) {
    DWORD reference = 0;
    ASSERT_EQ(
        CallWriteSequence(table_.openTable, &reference, field, next, kSequenceUpper, kSequenceLower, 1, 0),
        0);
  }
  FieldDescriptor& SerialField(WORD type, WORD length, WORD driverField) {
    FieldDescriptor& f = Field(type, length, MakeSerialNumberOption(doc_->pool, 1, 1));
    // This number ties the field to its sequence in the table. It must match the one given to
    // StartSequence, or the driver finds no sequence for the field.
    f.driverFieldNumber = driverField;
    return f;
  }
  std::string path_;
};

TEST_F(SerialNumbers, ATextSerialTakesWhatFitsAndRefusesTheRest) {
  OpenTable();
  // Starting at 998 leaves two numbers that fit three characters. The third, 1000, is refused and
  // leaves the slot blank instead of being cut to "100".
  StartSequence(1, 998);
  FieldDescriptor& f = SerialField(kText, 3, 1);
  EXPECT_EQ(Apply(f, &table_), 0);
  EXPECT_EQ(Text(f), "998");
  EXPECT_EQ(Apply(f, &table_), 0);
  EXPECT_EQ(Text(f), "999");
  EXPECT_EQ(Apply(f, &table_), kFailed) << "1000 does not fit three characters";
  EXPECT_TRUE(Blank());
  SerialNumberData serial{};
  ASSERT_EQ(ReadSerialNumberData(f.defaultValue, &serial), 1);
  EXPECT_EQ(serial.sequence, 1u) << "the option keeps the reference the driver gave";
}

TEST_F(SerialNumbers, ANumberSerialAndOneOfAnotherType) {
  OpenTable();
  StartSequence(0, 41);
  StartSequence(2, 5);
  FieldDescriptor& number = SerialField(kNumber, 6, 0);
  EXPECT_EQ(Apply(number, &table_), 0);
  ASSERT_FALSE(Blank());
  EXPECT_DOUBLE_EQ(Number(), 41);
  FieldDescriptor& flag = SerialField(kBoolean, 1, 2);
  // The answer is 0 although nothing is stored: a field type that cannot hold a serial number is
  // not treated as an error.
  EXPECT_EQ(Apply(flag, &table_), 0);
  EXPECT_TRUE(Blank()) << "a field of another type stays blank";
}

TEST_F(SerialNumbers, ASequenceTheDriverCannotGiveIsReported) {
  OpenTable();
  FieldDescriptor& f = SerialField(kNumber, 6, 0);
  // No sequence has been started for NUM yet, so the driver has none to give. The answer only says
  // that the sequence failed; LastFieldDefaultStatus holds the driver's reason.
  EXPECT_EQ(Apply(f, &table_), kFieldDefaultSequenceFailed);
  EXPECT_TRUE(Blank());
  EXPECT_EQ(LastFieldDefaultStatus(), kNoSequence);
  TableDescriptor closed{};
  EXPECT_EQ(Apply(f, &closed), kFieldDefaultSequenceFailed) << "a closed table gives none either";
  StartSequence(0, 7);
  EXPECT_EQ(Apply(f, &table_), 0);
  // The status belongs to the latest default applied, so a success sets it back to 0.
  EXPECT_EQ(LastFieldDefaultStatus(), 0);
}

TEST_F(SerialNumbers, TwoProgramsTakingNumbersNeverShareOne) {
  constexpr int kEach = 30;
  *GetEngineSharing() = EngineSharing{0, 0, 1};
  OpenTable();
  StartSequence(0, 1);
  // The table is closed before the fork and opened again by each process. A file descriptor kept
  // across fork would share its file position between the two, and they would not act as separate
  // programs.
  CallCloseTable(table_.openTable);
  table_.openTable = nullptr;
  int pipes[2];
  ASSERT_EQ(pipe(pipes), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  BYTE options[12] = {0x08};
  if (OpenTableThroughDriver(0, 0, path_.c_str(), &table_.openTable, options) != 0) {
    // The child leaves through _exit, so it runs neither the test framework's reporting nor the
    // fixture's TearDown on what it shares with the parent. Code 2 means that the table did not
    // open, 3 that numbers were missing or could not be sent.
    if (child == 0) _exit(2);
    FAIL() << "the table does not open";
  }
  FieldDescriptor& f = SerialField(kNumber, 6, 0);
  std::vector<LONG> taken;
  for (int i = 0; i < kEach; ++i) {
    // A busy sequence is tried again rather than given up.
    for (int k = 0; k < 20; ++k) ShowMessageAnswer(kAnswerRetry);
    // A failure ends the loop early, and the short list is then caught by the size checks in both
    // processes.
    if (Apply(f, &table_) != 0 || Blank()) break;
    taken.push_back(static_cast<LONG>(Number()));
    ResetShownMessages();
  }
  if (child == 0) {
    // Thirty numbers stay well below the size a pipe takes in one piece, so the write does not
    // wait for the parent to read.
    const bool written = write(pipes[1], taken.data(), taken.size() * sizeof(LONG)) ==
                         static_cast<ssize_t>(taken.size() * sizeof(LONG));
    _exit(taken.size() == kEach && written ? 0 : 3);
  }
  // The parent gives up its own write end first. Otherwise read would wait forever if the child
  // ended without writing, because the pipe would still have a writer.
  close(pipes[1]);
  std::vector<LONG> theirs(kEach, 0);
  const ssize_t got = read(pipes[0], theirs.data(), theirs.size() * sizeof(LONG));
  close(pipes[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(got, static_cast<ssize_t>(kEach * sizeof(LONG)));
  ASSERT_EQ(taken.size(), static_cast<size_t>(kEach));
  // Both lists go into one set, which drops duplicates. Sixty different numbers with 1 as the
  // smallest and 60 as the largest mean that none was shared and none was skipped.
  std::set<LONG> all(taken.begin(), taken.end());
  all.insert(theirs.begin(), theirs.end());
  EXPECT_EQ(all.size(), 2u * kEach) << "no number is handed out twice";
  EXPECT_EQ(*all.begin(), 1);
  EXPECT_EQ(*all.rbegin(), 2 * kEach);
  for (size_t i = 1; i < taken.size(); ++i) EXPECT_LT(taken[i - 1], taken[i]) << "each program's rise";
  // The sharing setting is engine-wide, so it is put back for the tests that run after this one.
  ResetEngineSharing();
}

}  // namespace
