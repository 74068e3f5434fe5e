// The "Field Format" dialog run headless from inside its modal loop: the format each kind builds,
// the samples from the clock formulas (blank when one fails), the "Format on input" bit, and the
// editing of an object's format number in the current document's list of formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "expr/velqexpr.h"
#include "heap.h"
#include "kernel.h"
#include "resource/framework/tests/dialog_idle.h"
#include "resource/styles/fieldformat.h"
#include "resource/styles/fieldformat_ids.h"
#include "user/testing.h"
#include "utils/intl.h"
#include "utils/message.h"
#include "utils/submem.h"

namespace {

using dialogtest::g_onIdle;

// Accepts whatever name the parser asks about as a number of length 0, so a formula such as
// Year(Q) still compiles. Its failure then comes at evaluation, which is what the blank-sample
// cases need.
SHORT AnyName(LPCSTR, LPCSTR, DWORD* id, WORD* type, WORD* length, WORD* cs, ExprContext) {
  *id = 0;
  *type = EXPR_NUMBER;
  *length = 0;
  *cs = 0;
  return 0;
}

// Two clock records as the start-up compiles them: result type, code length, code.
std::vector<BYTE> ClockBlock(const char* date, const char* time) {
  // The date record comes first and the time record directly after it. Nothing separates them, so
  // the second can only be found through the first one's code length.
  std::vector<BYTE> block;
  for (const char* text : {date, time}) {
    BYTE code[100];
    // Goes in as the room in the code buffer and comes back as the length of the compiled code,
    // which is the number of bytes copied below.
    WORD size = sizeof code;
    WORD span = 0;
    EXPECT_EQ(EXPRPARSE(text, &size, code, AnyName, nullptr, &span, 0), 0) << text;
    WORD type = 0;
    WORD resultSize = 0;
    EXPRTYPE(code, &type, &resultSize);
    // The four header bytes are the type, a zero, and the code length with its low byte first.
    // Code of 300 bytes would give 44, 1, since 300 = 1 * 256 + 44.
    block.insert(block.end(),
                 {static_cast<BYTE>(type), 0, static_cast<BYTE>(size), static_cast<BYTE>(size >> 8)});
    block.insert(block.end(), code, code + size);
  }
  return block;
}

// The value a format's placeholder is given when the test evaluates it.
struct Value {
  // Selects which of the other members Deliver reads: text for EXPR_TEXT, number for EXPR_NUMBER,
  // and day for anything else.
  WORD type;
  double number;
  // Holds a date from TODATE or a time from TOTIME, as both are delivered the same way.
  LONG day;
  const char* text;
};

// Evaluation callback that supplies the placeholder's value. The context is the address of the
// Value that Apply passed to EXPREVAL, so that Value has to live until the evaluation returns.
SHORT Deliver(DWORD, LPVOID destination, WORD* blank, ExprContext context) {
  const auto* v = reinterpret_cast<const Value*>(context);
  *blank = 0;
  // The destination is used in two ways. For text it is a slot that receives the pointer itself,
  // while numbers, dates and times are copied into the buffer that the slot already points to.
  if (v->type == EXPR_TEXT)
    *static_cast<const char**>(destination) = v->text;
  else if (v->type == EXPR_NUMBER)
    std::memcpy(*static_cast<BYTE**>(destination), &v->number, sizeof v->number);
  else
    std::memcpy(*static_cast<BYTE**>(destination), &v->day, sizeof v->day);
  return 0;
}

// Evaluates a format block on a value of the given type, as a view shows it.
std::string Apply(std::vector<BYTE> block, const Value& v) {
  const WORD total = static_cast<WORD>(block[0] | (block[1] << 8));
  if (total == 0) return "<none>";
  BYTE* code = block.data() + kFormatHeaderSize;
  // The second word is the placeholder's offset within the code, counted from the end of the
  // header. kNoPlaceholder marks a format without one, and then nothing is patched.
  const WORD at = static_cast<WORD>(block[2] | (block[3] << 8));
  if (at != kNoPlaceholder) {
    // Gives the placeholder the type and length of the value about to be delivered. The block was
    // passed by value, so the caller's buffer keeps the format as the dialog built it.
    code[at + 1] = static_cast<BYTE>(v.type);
    // Text uses its own length, 10 for "mixed Case", and every other type uses 8. Only the low
    // byte is written and the high one is cleared, so a test text must stay under 256 characters.
    code[at + 6] = static_cast<BYTE>(v.type == EXPR_TEXT ? std::strlen(v.text) : 8);
    code[at + 7] = 0;
  }
  EvalResult r{};
  if (EXPREVAL(code, &r, Deliver, nullptr, reinterpret_cast<ExprContext>(&v)) != 0) return "<error>";
  return std::string(static_cast<const char*>(r.address), r.length);
}

std::string Text(HWND dialog, int id) {
  // Room for 199 characters and the terminator; longer control text is cut. The buffer starts
  // zeroed, so a missing control reads as an empty string.
  char text[200] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

void Click(HWND dialog, int id) {
  // Sent rather than posted, so the dialog has handled the click by the time this returns and the
  // script can read the outcome on its next line.
  SendMessage(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

void Choose(HWND dialog, int id, int index) {
  // CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE a user's
  // choice would raise is sent by hand. Without it the dialog would not learn of the choice.
  // Indexes count from 0.
  SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Gives each test an owner window, a fake clock and compiled clock formulas for 5 March 1994,
// 14:05:09. A test hands Run a script, which works the controls while the dialog is up and must
// end by clicking OK or Cancel, or the modal loop would not return.
class FieldFormatDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, like the item that points to it, so that the registered resource stays valid for all
    // the tests in the suite and not just during this function.
    static BYTE bits[256];
    static ResourceItem item{10, nullptr, 26996, nullptr, bits, sizeof bits};
    HINSTANCE host = RegisterResourceTable("", &item, 1);
    ExprSettings* settings = nullptr;
    ExprHostProcs* procs = nullptr;
    ASSERT_EQ(EXPRINIT(host, &settings, &procs, 1), 0);
    // The settings pointer is filled in by EXPRINIT, so this has to follow it. Fixing the
    // separators here is what makes "1,234.50" the expected text for the numeric case.
    settings->decimalSep = '.';
    settings->listSep = ',';
    settings->thousandSep = ',';
  }
  void SetUp() override {
    UserSetFakeClock(true);
    WNDCLASS wc{};
    wc.lpfnWndProc = dialogtest::IdleOwnerProc;
    wc.lpszClassName = "VelqFormatOwner";
    // The result is not checked because the class is never unregistered, so every test after the
    // first finds it already there. The check on owner_ catches a class that is really missing.
    RegisterClass(&wc);
    owner_ = CreateWindow("VelqFormatOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 500, 400,
                          nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    SetActiveWindow(owner_);
    // Uses up the messages from creating and activating the owner before Run installs a script, so
    // the script is left for the dialog's own loop.
    UserPumpUntilIdle();
    clock_ = ClockBlock("Date(3, 5, 1994)", "Time(14, 5, 9, 0)");
    SetFieldFormatClockFormulas(clock_.data());
  }
  void TearDown() override {
    // The formulas are withdrawn while clock_ still holds the bytes, and the script is cleared
    // before the last pump, so neither is reached after the test that owned it.
    SetFieldFormatClockFormulas(nullptr);
    g_onIdle = nullptr;
    DestroyWindow(owner_);
    UserPumpUntilIdle();
  }
  // Runs the dialog with the look, which ends it; answers the dialog's result.
  INT_PTR Run(std::vector<BYTE>* buffer, WORD* kind, std::function<void(HWND)> look) {
    // A zeroed buffer begins with a zero length word and so reads as "no format". The cancel test
    // also relies on these zeros to show that nothing was written.
    buffer->assign(kFormatBufferSize, 0);
    g_onIdle = std::move(look);
    return RunFieldFormatDialog(buffer->data(), kind);
  }
  HWND owner_ = nullptr;
  // The fixture owns the compiled records because SetFieldFormatClockFormulas is given only their
  // address. They stay in place until TearDown has withdrawn that address.
  std::vector<BYTE> clock_;
};

TEST_F(FieldFormatDialog, EachKindBuildsItsFormatAndKind) {
  struct Case {
    const char* name;
    std::function<void(HWND)> choose;
    WORD kind;
    Value value;
    // What Apply should answer for the value. It is left empty for the time case, which is
    // compared with the dialog's own sample instead.
    std::string shown;
  } cases[] = {
      {"as entered",
       [](HWND d) { Click(d, IDC_FORMAT_AS_ENTERED); },
       kFormatAsEntered,
       {EXPR_NUMBER, 1, 0, ""},
       "<none>"},
      {"date",
       [](HWND d) {
         // Weekday index 0 means none, while index 2 gives the two-digit month, the two-digit day
         // and the four-digit year. Separator 2 stands between month and day and separator 3
         // between day and year, so 5 March 1994 comes out as 03, "/", 05, "-", 1994.
         Click(d, IDC_FORMAT_DATE);
         Click(d, IDC_FORMAT_MONTH_DAY_YEAR);
         Choose(d, IDC_FORMAT_WEEKDAY, 0);
         Choose(d, IDC_FORMAT_MONTH, 2);
         Choose(d, IDC_FORMAT_DAY, 2);
         Choose(d, IDC_FORMAT_YEAR, 2);
         SetDlgItemText(d, IDC_FORMAT_SEPARATOR1, "");
         SetDlgItemText(d, IDC_FORMAT_SEPARATOR2, "/");
         SetDlgItemText(d, IDC_FORMAT_SEPARATOR3, "-");
       },
       kFormatKindDate,
       {EXPR_DATE, 0, TODATE(1994, 3, 5), ""},
       "03/05-1994"},
      {"time",
       [](HWND d) {
         // The first list entry's exact layout is not spelled out here. The test asks only that it
         // shows hour 14 and that the built format yields the same text as the sample.
         Click(d, IDC_FORMAT_24_HOUR);
         Choose(d, IDC_FORMAT_TIME_LIST, 0);
       },
       kFormatKindTime,
       {EXPR_TIME, 0, TOTIME(14, 5, 9, 0), ""},
       ""},
      {"numeric",
       [](HWND d) {
         // The pattern is put into the combo box's edit child and the change notice is then sent
         // as if it had been typed. 1234.5 gains a thousands comma and a second decimal, giving
         // "1,234.50".
         SetWindowText(GetWindow(GetDlgItem(d, IDC_FORMAT_NUMBER_PATTERN), GW_CHILD), "#,##0.00");
         SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_FORMAT_NUMBER_PATTERN, CBN_EDITCHANGE), 0);
       },
       kFormatKindNumeric,
       {EXPR_NUMBER, 1234.5, 0, ""},
       "1,234.50"},
      {"text",
       [](HWND d) { Choose(d, IDC_FORMAT_TEXT_CASE, 0); },
       kFormatKindText,
       {EXPR_TEXT, 0, 0, "mixed Case"},
       "MIXED CASE"},
      {"lower",
       [](HWND d) { Choose(d, IDC_FORMAT_TEXT_CASE, 1); },
       kFormatKindText,
       {EXPR_TEXT, 0, 0, "Mixed"},
       "mixed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> buffer;
    WORD kind = 0;
    std::string timeEntry;
    ASSERT_EQ(Run(&buffer, &kind,
                  [&](HWND d) {
                    c.choose(d);
                    // Read before OK, since the controls are gone once the dialog ends. The sample
                    // and the case's value are both 14:05:09, so the two texts can be compared
                    // directly.
                    timeEntry = Text(d, IDC_FORMAT_SAMPLE);
                    Click(d, IDOK);
                  }),
              1);
    EXPECT_EQ(kind, c.kind);
    const std::string shown = Apply(buffer, c.value);
    if (c.kind == kFormatKindTime) {
      EXPECT_NE(shown.find("14"), std::string::npos) << shown;  // the 24-hour clock
      EXPECT_EQ(shown, timeEntry);                              // what the list offered
    } else {
      EXPECT_EQ(shown, c.shown);
    }
  }
}

// The part lists show a fixed date, Sunday 5 February 1967, and not the clock formula's 1994 date.
// The "Other" list shows the patterns themselves.
TEST_F(FieldFormatDialog, TheDatePartsShowTheSampleDateAndOtherOffersTheQuarterForms) {
  std::vector<BYTE> buffer;
  WORD kind = kFormatAsEntered;
  std::vector<std::string> parts;
  std::vector<std::string> others;
  LRESULT otherSelection = 0;
  Run(&buffer, &kind, [&](HWND d) {
    for (int id : {IDC_FORMAT_WEEKDAY, IDC_FORMAT_MONTH, IDC_FORMAT_DAY, IDC_FORMAT_YEAR}) {
      const auto n = static_cast<int>(SendDlgItemMessage(d, id, CB_GETCOUNT, 0, 0));
      char item[100] = "";
      // The last entry of each list is its longest form, hence "Sunday", "February", "05" and
      // "1967".
      SendDlgItemMessage(d, id, CB_GETLBTEXT, static_cast<WPARAM>(n - 1), reinterpret_cast<LPARAM>(item));
      parts.emplace_back(item);
    }
    const auto n = static_cast<int>(SendDlgItemMessage(d, IDC_FORMAT_DATE_PATTERN, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char item[100] = "";
      SendDlgItemMessage(d, IDC_FORMAT_DATE_PATTERN, CB_GETLBTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(item));
      others.emplace_back(item);
    }
    otherSelection = SendDlgItemMessage(d, IDC_FORMAT_DATE_PATTERN, CB_GETCURSEL, 0, 0);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(parts, (std::vector<std::string>{"Sunday", "February", "05", "1967"}));
  EXPECT_EQ(others,
            (std::vector<std::string>{"Q4", "4QYY", "4QYYYY", "YYQ4", "YYYYQ4", "Q4 YYYY", "Q4, YYYY",
                                      "44 Qtr. YY", "44 Qtr. YYYY", "44 Quarter, YY", "444 Quarter, YYYY"}));
  // Nothing is selected in the "Other" list until the user picks or types a pattern.
  EXPECT_EQ(otherSelection, CB_ERR);
}

// A new date format starts as "Month-Day-Year" with the day, the short month and the four-digit year
// chosen and no weekday; each date order lays the row out weekday, separator, then its own parts, at
// equal gaps and in that tab order; "Other" hides the row for the predefined forms.
TEST_F(FieldFormatDialog, TheDateRowStartsAtItsDefaultsFollowsEachOrderAndOtherHidesIt) {
  struct Shown {
    std::vector<int> row;  // the controls left to right
    std::vector<int> gaps;
    std::vector<int> tabs;  // the tab order from the weekday
    bool otherShown = false;
    bool otherEnabled = false;
  };
  std::vector<int> defaults;
  std::string separators;
  bool monthDayYear = false;
  std::vector<Shown> shown;
  std::vector<BYTE> buffer;
  WORD kind = kFormatKindDate;
  const std::vector<int> part = {IDC_FORMAT_WEEKDAY,    IDC_FORMAT_SEPARATOR1, IDC_FORMAT_MONTH,
                                 IDC_FORMAT_SEPARATOR2, IDC_FORMAT_DAY,        IDC_FORMAT_SEPARATOR3,
                                 IDC_FORMAT_YEAR};
  // Takes one snapshot of the date row. The visible controls are sorted by left edge to give the
  // order a user sees, whatever their ids or creation order.
  auto look = [&](HWND d) {
    Shown s;
    std::vector<std::pair<LONG, int>> placed;
    for (int id : part) {
      HWND c = GetDlgItem(d, id);
      // Hidden controls are left out, so when "Other" is chosen both the row and its gaps come out
      // empty.
      if (!IsWindowVisible(c)) continue;
      RECT r{};
      GetWindowRect(c, &r);
      placed.emplace_back(r.left, id);
    }
    std::sort(placed.begin(), placed.end());
    for (std::size_t i = 0; i < placed.size(); ++i) {
      s.row.push_back(placed[i].second);
      if (i == 0) continue;
      RECT before{};
      RECT r{};
      GetWindowRect(GetDlgItem(d, placed[i - 1].second), &before);
      GetWindowRect(GetDlgItem(d, placed[i].second), &r);
      // Distance from the previous control's right edge to this one's left edge. Seven visible
      // controls give six gaps.
      s.gaps.push_back(static_cast<int>(r.left - before.right));
    }
    HWND c = GetDlgItem(d, IDC_FORMAT_WEEKDAY);
    // Tab order among sibling controls is their window order, so walking GW_HWNDNEXT from the
    // weekday reads it directly. Hidden controls are included here, which is why the tabs are not
    // compared for "Other".
    for (std::size_t i = 0; i < part.size() && c; ++i, c = GetWindow(c, GW_HWNDNEXT))
      s.tabs.push_back(GetDlgCtrlID(c));
    HWND other = GetDlgItem(d, IDC_FORMAT_DATE_PATTERN);
    s.otherShown = IsWindowVisible(other) != FALSE;
    s.otherEnabled = IsWindowEnabled(other) != FALSE;
    shown.push_back(s);
  };
  Run(&buffer, &kind, [&](HWND d) {
    for (int id : {IDC_FORMAT_WEEKDAY, IDC_FORMAT_DAY, IDC_FORMAT_MONTH, IDC_FORMAT_YEAR})
      defaults.push_back(static_cast<int>(SendDlgItemMessage(d, id, CB_GETCURSEL, 0, 0)));
    separators = "[" + Text(d, IDC_FORMAT_SEPARATOR2) + "][" + Text(d, IDC_FORMAT_SEPARATOR3) + "]";
    monthDayYear = IsDlgButtonChecked(d, IDC_FORMAT_MONTH_DAY_YEAR) == BST_CHECKED;
    look(d);
    // With the snapshot above this makes five, in the order of the rows table below. The return to
    // month-day-year comes after "Other" to show that the hidden row is brought back in full.
    for (int order : {IDC_FORMAT_YEAR_MONTH_DAY, IDC_FORMAT_DAY_MONTH_YEAR, IDC_FORMAT_DATE_OTHER,
                      IDC_FORMAT_MONTH_DAY_YEAR}) {
      Click(d, order);
      look(d);
    }
    Click(d, IDCANCEL);
  });
  // Read in the order weekday, day, month, year: no weekday, the plain day at 1, the short month
  // at 3 and the four-digit year at 2.
  EXPECT_EQ(defaults, (std::vector<int>{0, 1, 3, 2}));
  EXPECT_EQ(separators, "[][,]");
  EXPECT_TRUE(monthDayYear);
  const std::vector<int> mdy = part;
  const std::vector<int> ymd = {IDC_FORMAT_WEEKDAY,    IDC_FORMAT_SEPARATOR1, IDC_FORMAT_YEAR,
                                IDC_FORMAT_SEPARATOR2, IDC_FORMAT_MONTH,      IDC_FORMAT_SEPARATOR3,
                                IDC_FORMAT_DAY};
  const std::vector<int> dmy = {IDC_FORMAT_WEEKDAY,    IDC_FORMAT_SEPARATOR1, IDC_FORMAT_DAY,
                                IDC_FORMAT_SEPARATOR2, IDC_FORMAT_MONTH,      IDC_FORMAT_SEPARATOR3,
                                IDC_FORMAT_YEAR};
  ASSERT_EQ(shown.size(), 5U);
  // The null entry stands for "Other", where there is no row to compare.
  const std::vector<int>* rows[] = {&mdy, &ymd, &dmy, nullptr, &mdy};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    if (!rows[i]) {
      EXPECT_TRUE(shown[i].row.empty()) << "Other hides the row";
      EXPECT_TRUE(shown[i].otherShown);
      EXPECT_TRUE(shown[i].otherEnabled);
      continue;
    }
    EXPECT_EQ(shown[i].row, *rows[i]);
    EXPECT_EQ(shown[i].tabs, *rows[i]);
    ASSERT_FALSE(shown[i].gaps.empty());
    for (int gap : shown[i].gaps) EXPECT_EQ(gap, shown[i].gaps.front());
    EXPECT_GT(shown[i].gaps.front(), 0);
    EXPECT_FALSE(shown[i].otherShown);
  }
}

// The weekday and month names are the formula library's, as the formats it reads back name them.
TEST_F(FieldFormatDialog, TheDateNamesComeFromTheFormulaLibrarysLists) {
  char sun[] = "dim.";
  char sunday[] = "dimanche";
  char feb[] = "fev.";
  char february[] = "fevrier";
  // Only Sunday and February are filled in, because the sample date falls on them and these are
  // the names the test reads. The remaining entries are null.
  LPSTR dayShort[7] = {sun};
  LPSTR day[7] = {sunday};
  LPSTR monthShort[12] = {nullptr, feb};
  LPSTR month[12] = {nullptr, february};
  ExprSettings names{};
  names.dayShortNames = dayShort;
  names.dayNames = day;
  names.monthShortNames = monthShort;
  names.monthNames = month;
  // The settings and their name arrays are locals, so the library must be given nullptr again
  // before the test returns. Plain EXPECT checks come after that point, so no early exit skips it.
  SetIntlExprSettings(&names);
  std::vector<std::string> items;
  std::vector<BYTE> buffer;
  WORD kind = kFormatKindDate;
  Run(&buffer, &kind, [&](HWND d) {
    // Entries 1 and 2 of the weekday list are the short and the full name; for months they are 3
    // and 4, because the two numeric forms come first.
    for (const auto& [id, index] : {std::pair{IDC_FORMAT_WEEKDAY, 1}, std::pair{IDC_FORMAT_WEEKDAY, 2},
                                    std::pair{IDC_FORMAT_MONTH, 3}, std::pair{IDC_FORMAT_MONTH, 4}}) {
      char item[100] = "";
      SendDlgItemMessage(d, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item));
      items.emplace_back(item);
    }
    Click(d, IDCANCEL);
  });
  SetIntlExprSettings(nullptr);
  EXPECT_EQ(items, (std::vector<std::string>{"dim.", "dimanche", "fev.", "fevrier"}));
}

TEST_F(FieldFormatDialog, CancelLeavesTheBufferAndGivesZero) {
  std::vector<BYTE> buffer;
  WORD kind = kFormatKindDate;
  EXPECT_EQ(Run(&buffer, &kind,
                [](HWND d) {
                  // Switches to another kind first, so that there is a change for Cancel to
                  // discard. Both the kind and the zeroed buffer must come back untouched.
                  Click(d, IDC_FORMAT_TEXT);
                  Click(d, IDCANCEL);
                }),
            0);
  EXPECT_EQ(kind, kFormatKindDate);
  EXPECT_EQ(buffer, std::vector<BYTE>(kFormatBufferSize, 0));
}

TEST_F(FieldFormatDialog, TheSamplesComeFromTheClockFormulas) {
  struct Case {
    std::vector<BYTE> clock;
    // Expected first byte of the record's date sample: 0 when the formula gave a value,
    // kSampleBlank when it did not. timeFlag is the same for the time.
    BYTE dateFlag;
    BYTE timeFlag;
    std::string dateSample;
  } cases[] = {
      {ClockBlock("Date(3, 5, 1994)", "Time(14, 5, 9, 0)"), 0, 0, "03/05/1994"},
      // A formula that cannot be evaluated without a record leaves its sample blank.
      {ClockBlock("Date(3, 5, Year(Q))", "Time(14, 5, 9, 0)"), kSampleBlank, 0, ""},
      {ClockBlock("Date(3, 5, 1994)", "Time(Hour(Q), 5, 9, 0)"), 0, kSampleBlank, "03/05/1994"},
      {{}, kSampleBlank, kSampleBlank, ""},
  };
  for (Case& c : cases) {
    // An empty vector stands for having no clock formulas at all, which blanks both samples. In
    // the cases before it one formula fails and the other's sample is unaffected.
    SetFieldFormatClockFormulas(c.clock.empty() ? nullptr : c.clock.data());
    std::vector<BYTE> buffer;
    WORD kind = kFormatKindDate;
    FieldFormatRecord seen{};
    std::string sample;
    ASSERT_EQ(Run(&buffer, &kind,
                  [&](HWND d) {
                    const FieldFormatRecord* record = FieldFormatRecordOf(d);
                    ASSERT_NE(record, nullptr);
                    // Copied, because the record belongs to the open dialog and is examined only
                    // after it has closed.
                    seen = *record;
                    Click(d, IDC_FORMAT_MONTH_DAY_YEAR);
                    Choose(d, IDC_FORMAT_MONTH, 2);
                    Choose(d, IDC_FORMAT_DAY, 2);
                    Choose(d, IDC_FORMAT_YEAR, 2);
                    SetDlgItemText(d, IDC_FORMAT_SEPARATOR2, "/");
                    SetDlgItemText(d, IDC_FORMAT_SEPARATOR3, "/");
                    sample = Text(d, IDC_FORMAT_SAMPLE);
                    Click(d, IDOK);
                  }),
              1);
    EXPECT_EQ(seen.sampleDate[0], c.dateFlag);
    EXPECT_EQ(seen.sampleTime[0], c.timeFlag);
    EXPECT_EQ(sample, c.dateSample);
    EXPECT_EQ(kind, kFormatKindDate);  // the dialog runs either way
  }
}

TEST_F(FieldFormatDialog, FormatOnInputSetsOrClearsTheBitWhileEnabled) {
  struct Case {
    WORD kindIn;
    int button;
    bool check;
    WORD kindOut;
  } cases[] = {
      {kFormatKindDate, IDC_FORMAT_DATE, true, kFormatKindDate | kFormatOnInput},
      {kFormatKindDate | kFormatOnInput, IDC_FORMAT_DATE, false, kFormatKindDate},
      {kFormatKindNumeric | kFormatOnInput, IDC_FORMAT_NUMERIC, true, kFormatKindNumeric | kFormatOnInput},
      // "Display as entered" has nothing to format with: the box is disabled and its bit left alone.
      {kFormatKindDate, IDC_FORMAT_AS_ENTERED, true, kFormatAsEntered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kindIn);
    std::vector<BYTE> buffer;
    WORD kind = c.kindIn;
    bool enabled = false;
    bool checkedAtStart = false;
    ASSERT_EQ(Run(&buffer, &kind,
                  [&](HWND d) {
                    // Read before the script touches anything, so it shows what the incoming kind
                    // alone did to the box.
                    checkedAtStart = IsDlgButtonChecked(d, IDC_FORMAT_ON_INPUT) != 0;
                    Click(d, c.button);
                    enabled = IsWindowEnabled(GetDlgItem(d, IDC_FORMAT_ON_INPUT)) != 0;
                    // CheckDlgButton can tick a disabled box too. The last case does so, and the
                    // kind still comes back as plain kFormatAsEntered, so a tick in a disabled box
                    // does not count.
                    CheckDlgButton(d, IDC_FORMAT_ON_INPUT, c.check ? BST_CHECKED : BST_UNCHECKED);
                    Click(d, IDOK);
                  }),
              1);
    EXPECT_EQ(checkedAtStart, (c.kindIn & kFormatOnInput) != 0);
    EXPECT_EQ(enabled, c.button != IDC_FORMAT_AS_ENTERED);
    EXPECT_EQ(kind, c.kindOut);
  }
}

// ---- Editing an object's format --------------------------------------------------------------------

class EditFormat : public FieldFormatDialog {
 protected:
  void SetUp() override {
    FieldFormatDialog::SetUp();
    // One test passes a format number the list does not hold, which counts as a caller error.
    // Breaking on such errors is switched off for the test, and the earlier setting is kept for
    // TearDown.
    breakWas_ = SetCallerErrorBreak(FALSE);
    doc_ = NewDocumentData("/tmp/formats.vlq", 0);
    ASSERT_NE(doc_, nullptr);
    SetCurrentDocument(doc_);
  }
  void TearDown() override {
    // The document stops being the current one before it is freed, so the current document never
    // refers to freed data.
    SetCurrentDocument(nullptr);
    FreeDocumentData(doc_, TRUE);
    SetCallerErrorBreak(breakWas_);
    FieldFormatDialog::TearDown();
  }
  // Adds the format the dialog builds for a text case choice; answers its number.
  WORD AddTextFormat(int choice) {
    BYTE block[kFormatBufferSize] = {};
    // In the same order as the dialog's text case list, so AddTextFormat(n) stores the very format
    // that choosing entry n builds. The "equal to another entry" case depends on this match.
    static const char* kTexts[] = {"Upper(\"X\")", "Lower(\"X\")", "Proper(\"X\")"};
    CompileFormatExpression(kTexts[choice], block);
    return AddDisplayFormat(doc_, block);
  }
  BOOL Edit(WORD* object, WORD number, std::function<void(HWND)> look) {
    g_onIdle = std::move(look);
    // Always the text kind, even for stored dates and numbers. The button found checked on
    // reopening must therefore come from the format itself.
    WORD kind = kFormatKindText;
    return EditDisplayFormat(object, number, &kind);
  }
  DocumentData* doc_ = nullptr;
  BOOL breakWas_ = FALSE;
};

// Numbers count from 1 and 0 means no format. The cases share one document, so their order
// matters: the new format raises the count from 2 to 3, and it stays 3 when the last object gives
// up its format, as the entry remains in the list.
TEST_F(EditFormat, ChangedFormatsTakeTheListsNumberAndUnchangedOnesGiveZero) {
  const WORD upper = AddTextFormat(0);
  const WORD lower = AddTextFormat(1);
  ASSERT_EQ(upper, 1);
  ASSERT_EQ(lower, 2);
  struct Case {
    const char* name;
    WORD start;  // the object's number, also the number edited
    std::function<void(HWND)> look;
    BOOL changed;
    WORD after;
    WORD count;  // formats in the list afterwards
  } cases[] = {
      {"cancelled without a format", 0, [](HWND d) { Click(d, IDCANCEL); }, FALSE, 0, 2},
      {"no format confirmed empty", 0,
       [](HWND d) {
         Click(d, IDC_FORMAT_AS_ENTERED);
         Click(d, IDOK);
       },
       FALSE, 0, 2},
      {"the same format again", upper,
       [](HWND d) {
         Choose(d, IDC_FORMAT_TEXT_CASE, 0);
         Click(d, IDOK);
       },
       FALSE, upper, 2},
      {"equal to another entry", upper,
       [](HWND d) {
         Choose(d, IDC_FORMAT_TEXT_CASE, 1);
         Click(d, IDOK);
       },
       TRUE, lower, 2},
      {"a new format", upper,
       [](HWND d) {
         Choose(d, IDC_FORMAT_TEXT_CASE, 2);
         Click(d, IDOK);
       },
       TRUE, 3, 3},
      {"format removed", lower,
       [](HWND d) {
         Click(d, IDC_FORMAT_AS_ENTERED);
         Click(d, IDOK);
       },
       TRUE, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WORD object = c.start;
    EXPECT_EQ(Edit(&object, c.start, c.look), c.changed);
    EXPECT_EQ(object, c.after);
    EXPECT_EQ(doc_->codeCount, c.count);
  }
}

TEST_F(EditFormat, AStoredFormatOpensOnItsOwnChoicesSoThatOkChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(HWND)> choose;
    int button;  // the kind button checked when the format is opened again
  } cases[] = {
      {"lower case", [](HWND d) { Choose(d, IDC_FORMAT_TEXT_CASE, 1); }, IDC_FORMAT_TEXT},
      {"proper case", [](HWND d) { Choose(d, IDC_FORMAT_TEXT_CASE, 2); }, IDC_FORMAT_TEXT},
      {"a number preset", [](HWND d) { Choose(d, IDC_FORMAT_NUMBER_PATTERN, 3); }, IDC_FORMAT_NUMERIC},
      {"a typed number pattern",
       [](HWND d) {
         SetDlgItemText(d, IDC_FORMAT_NUMBER_PATTERN, "0.000");
         SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_FORMAT_NUMBER_PATTERN, CBN_EDITCHANGE), 0);
       },
       IDC_FORMAT_NUMERIC},
      {"a 12-hour time",
       [](HWND d) {
         Click(d, IDC_FORMAT_12_HOUR);
         // Texts with spaces and an apostrophe, which must survive being written into the format
         // and read back out of it.
         SetDlgItemText(d, IDC_FORMAT_AM_TEXT, "in the morning");
         SetDlgItemText(d, IDC_FORMAT_PM_TEXT, "O'clock");
         Choose(d, IDC_FORMAT_TIME_LIST, 2);
       },
       IDC_FORMAT_TIME},
      {"a 24-hour time",
       [](HWND d) {
         Click(d, IDC_FORMAT_24_HOUR);
         Choose(d, IDC_FORMAT_TIME_LIST, 3);
       },
       IDC_FORMAT_TIME},
      {"a date",
       [](HWND d) {
         Click(d, IDC_FORMAT_DATE);
         Choose(d, IDC_FORMAT_MONTH, 4);
       },
       IDC_FORMAT_DATE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WORD object = 0;
    ASSERT_TRUE(Edit(&object, 0, [&](HWND d) {
      c.choose(d);
      Click(d, IDOK);
    }));
    ASSERT_NE(object, 0);
    const WORD count = doc_->codeCount;
    int opened = 0;
    // Opens the stored format and confirms it untouched. FALSE and an unchanged count mean that
    // the controls rebuilt a format equal to the stored one; any detail lost in reading it back
    // would add a new entry.
    EXPECT_FALSE(Edit(&object, object, [&](HWND d) {
      for (int id = IDC_FORMAT_AS_ENTERED; id <= IDC_FORMAT_TEXT; ++id)
        if (IsDlgButtonChecked(d, id)) opened = id;
      Click(d, IDOK);
    }));
    EXPECT_EQ(opened, c.button);
    EXPECT_EQ(doc_->codeCount, count);
  }
}

TEST_F(EditFormat, AStoredDatePatternSetsTheDateControlsOrOther) {
  struct Case {
    const char* pattern;  // typed as an "Other" pattern
    int order;            // the order button checked when opened again
    // List indexes, with 0 for a part that is absent. Three or four D's are a weekday and one or
    // two a day, so "DD.MMM.YY" gives no weekday, month 3, day 2 and year 1.
    int weekday, month, day, year;
    const char* separators[3];
  } cases[] = {
      {"DDDD\", \"MM\"/\"DD\"/\"YYYY", IDC_FORMAT_MONTH_DAY_YEAR, 2, 2, 2, 2, {", ", "/", "/"}},
      {"DD.MMM.YY", IDC_FORMAT_DAY_MONTH_YEAR, 0, 3, 2, 1, {"", ".", "."}},
      {"YYYY-M-D", IDC_FORMAT_YEAR_MONTH_DAY, 0, 1, 1, 2, {"", "-", "-"}},
      {"MMMM YYYY", IDC_FORMAT_MONTH_DAY_YEAR, 0, 4, 0, 2, {"", " ", ""}},
      {"YYY-MM-DD", IDC_FORMAT_DATE_OTHER, 0, 0, 0, 0, {}},   // three year letters
      {"DDD MMMMM", IDC_FORMAT_DATE_OTHER, 0, 0, 0, 0, {}},   // a run of five
      {"DD YYYY MM", IDC_FORMAT_DATE_OTHER, 0, 0, 0, 0, {}},  // no order of the three
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    WORD object = 0;
    ASSERT_TRUE(Edit(&object, 0, [&](HWND d) {
      Click(d, IDC_FORMAT_DATE);
      Click(d, IDC_FORMAT_DATE_OTHER);
      SetDlgItemText(d, IDC_FORMAT_DATE_PATTERN, c.pattern);
      Click(d, IDOK);
    }));
    int order = 0;
    int boxes[4] = {};
    std::string separators[3];
    EXPECT_FALSE(Edit(&object, object, [&](HWND d) {
      // Relies on the order buttons having consecutive ids with "Other" last, just as the
      // separator loop below relies on consecutive separator ids.
      for (int id = IDC_FORMAT_DAY_MONTH_YEAR; id <= IDC_FORMAT_DATE_OTHER; ++id)
        if (IsDlgButtonChecked(d, id)) order = id;
      int at = 0;
      for (int id : {IDC_FORMAT_WEEKDAY, IDC_FORMAT_MONTH, IDC_FORMAT_DAY, IDC_FORMAT_YEAR})
        boxes[at++] = static_cast<int>(SendDlgItemMessage(d, id, CB_GETCURSEL, 0, 0));
      for (int k = 0; k < 3; ++k) separators[k] = Text(d, IDC_FORMAT_SEPARATOR1 + k);
      Click(d, IDCANCEL);
    }));
    EXPECT_EQ(order, c.order);
    // For "Other" the zeros in the table are only fillers, so the boxes and separators are not
    // compared.
    if (c.order == IDC_FORMAT_DATE_OTHER) continue;
    EXPECT_EQ(boxes[0], c.weekday);
    EXPECT_EQ(boxes[1], c.month);
    EXPECT_EQ(boxes[2], c.day);
    EXPECT_EQ(boxes[3], c.year);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(separators[k], c.separators[k]);
  }
}

TEST_F(EditFormat, ANumberPastTheListIsTakenAsNone) {
  AddTextFormat(0);
  const DWORD errors = GetCallerErrorCount();
  WORD object = 7;
  bool empty = false;
  EXPECT_FALSE(Edit(&object, 7, [&](HWND d) {
    // The format's first two bytes are its length word, so two zeros mean that no format was
    // loaded. "As entered" is unchecked all the same, because Edit passes the text kind.
    empty = IsDlgButtonChecked(d, IDC_FORMAT_AS_ENTERED) == 0 && FieldFormatRecordOf(d)->format[0] == 0 &&
            FieldFormatRecordOf(d)->format[1] == 0;
    Click(d, IDCANCEL);
  }));
  EXPECT_TRUE(empty);  // no format copied in
  EXPECT_EQ(object, 7);
  EXPECT_EQ(GetCallerErrorCount(), errors + 1);
  // Confirmed, the format the dialog built is added as a new one.
  EXPECT_TRUE(Edit(&object, 7, [](HWND d) {
    Choose(d, IDC_FORMAT_TEXT_CASE, 1);
    Click(d, IDOK);
  }));
  // The one stored format has number 1, so the new one becomes 2 and replaces the unusable 7.
  EXPECT_EQ(object, 2);
}

TEST_F(EditFormat, AListThatCannotTakeTheFormatKeepsTheObjectsNumber) {
  const WORD upper = AddTextFormat(0);
  WORD object = upper;
  const int messages = GetMemoryMessageCount();
  MemDebugFailureGuard guard;
  EXPECT_FALSE(Edit(&object, upper, [](HWND d) {
    // Proper case is not in the list yet, so OK has to add an entry. A format already stored would
    // not put the list to the test.
    Choose(d, IDC_FORMAT_TEXT_CASE, 2);
    // Armed only once the dialog is open and the choice made, so the failure falls on the work
    // that OK starts. It is switched off again before the results are checked.
    MemDebugFailAfter(0);
    Click(d, IDOK);
  }));
  MemDebugFailAfter(-1);
  EXPECT_EQ(object, upper);
  EXPECT_EQ(doc_->codeCount, 1);
  // The user is told exactly once, while the object and the list stay as they were.
  EXPECT_EQ(GetMemoryMessageCount(), messages + 1);
}

}  // namespace
