// The time editor's digits for the view's current record: by precision, in 12- and 24-hour form
// (00:30 is hour 12 before noon, 12:00 hour 12 after noon), and underscores for a blank value.
#include "datamgr/records/timemask.h"

#include <cstring>
#include <string>
#include <vector>

#include "expr/velqexpr.h"
#include "kernel.h"
#include "records_testing.h"

using records_testing::RecordsDocument;

namespace {

// Counts hundredths of a second from midnight: Time(0, 30) is 30 * 60 * 100 = 180000.
LONG Time(int h, int m, int s = 0, int hs = 0) {
  return ((h * 60 + m) * 60 + s) * 100 + hs;
}

// Turns the pseudo table's first field into a time, so that Set can store a value there and
// BuildTimeMaskText finds it by field id.
class TimeMask : public RecordsDocument {
 protected:
  void SetUp() override {
    RecordsDocument::SetUp();
    ExprSettings* settings = nullptr;
    ExprHostProcs* procs = nullptr;
    ASSERT_EQ(EXPRINIT(GetModuleHandle(nullptr), &settings, &procs, 1), 0);
    // The variable is a time; the record is only there to be the view's current one.
    FieldDescriptor& variable = doc_->pseudoTable->fields[0];
    variable.type = EXPR_TIME;
    // Four bytes hold the LONG that Set copies in behind the slot's status byte.
    variable.valueSize = 4;
    record_.assign(GetCompositeRecordSize(0), 0);
    InitCompositeRecord(record_.data(), 0);
    // The state keeps a bare pointer into record_, so the vector must not be resized after this.
    state_.currentRecord = record_.data();
  }
  void Set(LONG time, bool blank = false) {
    BYTE* slot = doc_->pseudoTable->workRecord + doc_->pseudoTable->fields[0].valueOffset;
    slot[0] = blank ? 0x80 : 0;
    // The time is written even for a blank value, so the blank test shows that the status byte
    // outweighs a stored 9:00.
    std::memcpy(slot + 1, &time, 4);
  }
  std::vector<BYTE> record_;
};

TEST_F(TimeMask, DigitsByPrecisionAndClock) {
  struct Case {
    LONG time;
    WORD precision;
    WORD hours24;
    const char* digits;
  } cases[] = {
      {Time(0, 30), kTimeMaskMinutes, 0, "1230am"},
      {Time(12, 0), kTimeMaskMinutes, 0, "1200pm"},
      {Time(11, 59, 59), kTimeMaskSeconds, 0, "115959am"},
      {Time(23, 5, 7, 9), kTimeMaskHundredths, 0, "11050709pm"},
      {Time(23, 5, 7, 9), kTimeMaskHundredths, 1, "23050709h"},
      {Time(0, 30), kTimeMaskHours, 1, "00h"},
      {Time(13, 45), kTimeMaskHours, 0, "01pm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    Set(c.time);
    MaskedFieldEdit edit{};
    edit.fieldId = MakeFieldId(kPseudoTableId, 1);
    edit.precision = c.precision;
    edit.hours24 = c.hours24;
    std::strcpy(edit.beforeNoon, "am");
    // The 24-hour form takes its suffix from afterNoon even in the morning: hour 0 gives "00h"
    // although beforeNoon is "am".
    std::strcpy(edit.afterNoon, c.hours24 ? "h" : "pm");
    // With a value present the length follows precision and suffix, not this number: "01pm" has 4
    // characters, "11050709pm" has 10.
    edit.maskLength = 8;
    EXPECT_EQ(BuildTimeMaskText(&edit), std::strlen(c.digits));
    EXPECT_STREQ(edit.digits, c.digits);
  }
}

TEST_F(TimeMask, ABlankOrMissingValueIsUnderscores) {
  MaskedFieldEdit edit{};
  edit.fieldId = MakeFieldId(kPseudoTableId, 1);
  edit.precision = kTimeMaskMinutes;
  edit.maskLength = 6;
  Set(Time(9, 0), true);
  EXPECT_EQ(BuildTimeMaskText(&edit), 6);
  EXPECT_STREQ(edit.digits, "______");
  edit.fieldId = MakeFieldId(kPseudoTableId, 7);
  // A mask longer than the buffer is cut to kTimeMaskRoom - 1 underscores, which leaves one place
  // for the terminating zero.
  edit.maskLength = 200;
  EXPECT_EQ(BuildTimeMaskText(&edit), kTimeMaskRoom - 1);
  EXPECT_EQ(std::string(edit.digits), std::string(kTimeMaskRoom - 1, '_'));
}

}  // namespace
