// Display format editing on Field Format pages the tests make: the number presets of the
// international settings, the date pattern of the page's controls, formats chosen, stored and read
// back into the same choices, the kinds a field's type allows, the properties panel's format
// properties and the format put on the selected field objects of a view.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/selectionbits.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/documents/tests/objectpage_testing.h"
#include "datamgr/fields/tests/formulastest.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "kernel/profile.h"
#include "resource/styles/displayformats.h"
#include "resource/styles/fieldformat.h"
#include "resource/styles/formatpanel.h"
#include "user.h"
#include "utils/intl.h"
#include "utils/tests/strings_testhome.h"

namespace {

// The helpers from here to CheckedAmong work a page from outside: they read its controls, and
// change them with the notifications a user's action would cause. Text cuts what it reads at 199
// characters, well above the patterns and samples compared here.
std::string Text(HWND page, int id) {
  char text[200] = {};
  GetDlgItemText(page, id, text, sizeof text);
  return text;
}

// Answers CB_ERR, which is -1, when no list entry is selected; a typed pattern that is no preset
// is recognised by that.
int Sel(HWND page, int id) {
  return static_cast<int>(SendDlgItemMessage(page, id, CB_GETCURSEL, 0, 0));
}

// BM_CLICK makes the button notify its parent, so the page's own handler runs, which setting the
// check mark alone would not cause.
void Click(HWND page, int id) {
  SendMessage(GetDlgItem(page, id), BM_CLICK, 0, 0);
}

// CB_SETCURSEL sends no CBN_SELCHANGE by itself. The notification is sent by hand, or the page
// would not learn of the new choice.
void Choose(HWND page, int id, int index) {
  SendDlgItemMessage(page, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessage(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

// The typed text belongs to the edit control inside the combo box, its child window.
// CBN_EDITCHANGE is then sent to the page so that it takes the text as typed rather than as a list
// choice.
void SetPattern(HWND page, int id, const char* text) {
  SetWindowText(GetWindow(GetDlgItem(page, id), GW_CHILD), text);
  SendMessage(page, WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), 0);
}

// Relies on the buttons of a group having consecutive ids. Both ends are included, and 0 means
// that none of them is checked.
int CheckedAmong(HWND page, int first, int last) {
  for (int id = first; id <= last; ++id)
    if (IsDlgButtonChecked(page, id)) return id;
  return 0;
}

// A format block compiled from formula text, as a document keeps it.
std::vector<BYTE> Stored(const char* text) {
  // The block has the full buffer size, not just the compiled length, because pages are opened
  // directly on it. Its first word is the length, so a zeroed block reads as no format.
  std::vector<BYTE> block(kFormatBufferSize, 0);
  CompileFormatExpression(text, block.data());
  return block;
}

// Hosts Field Format pages on a plain owner window. Page opens one over a block the caller keeps,
// Store sends it the OK command, and TearDown destroys the pages collected in pages_. The
// international settings are cleared before and after a test, so that separators written by one do
// not reach the next.
class FormatPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr); }
  void SetUp() override {
    // A null key deletes the whole "intl" section. The settings already loaded are dropped as
    // well, since otherwise the old separators would stay in use.
    WriteProfileString("intl", nullptr, nullptr);
    FreeIntlSettings();
    owner_ = CreateWindow("STATIC", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                          nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    // The pages go before their owner: destroying the owner first would take its dialogs with it
    // and leave dead handles in pages_.
    for (HWND page : pages_) DestroyWindow(page);
    DestroyWindow(owner_);
    // Takes out the panel that FormatSelection installs; for the other tests there is nothing to
    // undo.
    SetFormatPanel(nullptr);
    WriteProfileString("intl", nullptr, nullptr);
    FreeIntlSettings();
  }
  // A Field Format page over the block, as the dialog hosts it (every kind allowed).
  HWND Page(FieldFormatRecord* record, BYTE* block, WORD kind = kFormatAsEntered) {
    *record = FieldFormatRecord{};
    // The record points at the caller's own block, so a later Store can be seen there without
    // asking the page.
    record->format = block;
    record->kind = kind;
    HWND page = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_FIELD_FORMAT), owner_,
                                  FieldFormatProc, reinterpret_cast<LPARAM>(record));
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a window.
    EXPECT_NE(page, nullptr);
    pages_.push_back(page);
    return page;
  }
  // The page's store command, as a host sends it.
  static void Store(HWND page) { SendMessage(page, WM_COMMAND, IDOK, 0); }

  HWND owner_ = nullptr;
  std::vector<HWND> pages_;
};

TEST(NumberPresets, PatternsByInternationalSettings) {
  struct Case {
    int preset;
    WORD placement;
    WORD order;
    const char* symbol;
    char thousands;
    char point;
    WORD decimals;
    const char* pattern;
  };
  const Case cases[] = {
      {3, 0, 0, "$", ',', '.', 2, "$#,##0.00;($#,##0.00)"},
      {3, 0, 1, "$", ',', '.', 2, "$#,##0.00;-$#,##0.00"},
      {3, 0, 2, "$", ',', '.', 2, "$#,##0.00;$-#,##0.00"},
      {3, 0, 3, "$", ',', '.', 2, "$#,##0.00;$#,##0.00-"},
      {3, 1, 4, "$", ',', '.', 2, "#,##0.00$;(#,##0.00$)"},
      {3, 1, 5, "$", ',', '.', 2, "#,##0.00$;-#,##0.00$"},
      {3, 1, 6, "$", ',', '.', 2, "#,##0.00$;#,##0.00-$"},
      {3, 1, 7, "$", ',', '.', 2, "#,##0.00$;#,##0.00$-"},
      {3, 3, 8, "DM", '.', ',', 2, "#.##0,00\" \"DM;-#.##0,00\" \"DM"},
      {3, 2, 9, "$", ',', '.', 2, "$\" \"#,##0.00;-$\" \"#,##0.00"},
      {3, 3, 10, "$", ',', '.', 2, "#,##0.00\" \"$;#,##0.00\" \"$-"},
      {0, 0, 0, "$", ',', '.', 2, "#,##0;(#,##0)"},
      {1, 0, 1, "$", ',', '.', 3, "#,##0.000;-#,##0.000"},
      {2, 0, 0, "$", ',', '.', 2, "$#,##0;($#,##0)"},
      {3, 0, 0, "$", ',', '.', 0, "$#,##0;($#,##0)"},
      // Orders and placements without a mark of their own leave the number bare.
      {1, 0, 11, "$", ',', '.', 2, "#,##0.00;#,##0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    char pattern[120];
    MakeNumberPreset(c.preset, c.symbol, c.placement, c.order, c.thousands, c.point, c.decimals, pattern,
                     sizeof pattern);
    EXPECT_STREQ(pattern, c.pattern);
  }
  // Six bytes hold five characters and the closing null, so "$#,##0.00;($#,##0.00)" is cut to
  // "$#,##".
  char small[6];
  MakeNumberPreset(3, "$", 0, 0, ',', '.', 2, small, sizeof small);
  EXPECT_STREQ(small, "$#,##");
}

TEST_F(FormatPages, PresetListsFollowTheInternationalSettings) {
  // The decimal and thousands marks are swapped against the usual "$" settings, and the list
  // separator is a semicolon, so a mark taken from a fixed default instead of the profile shows up
  // in the texts below.
  for (auto [key, value] : {std::pair{"sCurrency", "$"},
                            {"iCurrency", "0"},
                            {"iNegCurr", "0"},
                            {"iCurrDigits", "2"},
                            {"sDecimal", ","},
                            {"sThousand", "."},
                            {"sList", ";"}})
    ASSERT_TRUE(WriteProfileString("intl", key, value));
  // The settings must be loaded after the profile is written and before the lists are built, which
  // take their marks from them.
  ASSERT_EQ(LoadIntlSettings(), 1);
  HWND patterns = CreateWindow("COMBOBOX", "", WS_CHILD | CBS_DROPDOWN, 0, 0, 100, 100, owner_, nullptr,
                               nullptr, nullptr);
  // Neither box has a sorting style. Entry i of the names therefore describes entry i of the
  // patterns; sorting one of them would break that pairing.
  HWND names = CreateWindow("LISTBOX", "", WS_CHILD, 0, 0, 100, 100, owner_, nullptr, nullptr, nullptr);
  ASSERT_TRUE(BuildNumberPresets(patterns, names));
  // The message is a parameter because combo boxes and list boxes use different ones to fetch an
  // entry's text.
  auto item = [](HWND box, UINT getText, int i) {
    char text[120] = {};
    SendMessage(box, getText, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  ASSERT_EQ(SendMessage(patterns, CB_GETCOUNT, 0, 0), 10);
  ASSERT_EQ(SendMessage(names, LB_GETCOUNT, 0, 0), 10);
  EXPECT_EQ(SendMessage(patterns, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(item(patterns, CB_GETLBTEXT, 0), "#.##0;(#.##0)");
  // Entry 3 is currency with decimals: symbol before the number, "." for thousands, "," before two
  // decimals, and parentheses for negatives from iNegCurr 0.
  EXPECT_EQ(item(patterns, CB_GETLBTEXT, 3), "$#.##0,00;($#.##0,00)");
  EXPECT_EQ(item(patterns, CB_GETLBTEXT, 5), "0,00%");  // Percent with decimals
  EXPECT_EQ(item(names, LB_GETTEXT, 0), "Integer");
  EXPECT_EQ(item(names, LB_GETTEXT, 5), "Percent with decimals");
  EXPECT_EQ(item(names, LB_GETTEXT, 9), "Zip code");
  // The templates take the list separator for their ",".
  char text[120];
  ASSERT_GT(LoadFormatTemplate(IDS_FORMAT_TIME_TEMPLATE, text, sizeof text), 0);
  EXPECT_STREQ(text, "TimeToText(\"X\"; %u; %u; '%s'; '%s'; '%s') ");
  ASSERT_GT(LoadFormatTemplate(IDS_FORMAT_TIME_SCAN, text, sizeof text), 0);
  // In the scanning template the separator also stands inside the character sets: %[^';] reads a
  // suffix up to the next quote or semicolon. A comma left there would let a suffix run on past
  // the separator.
  EXPECT_STREQ(text, "TimeToText(\"X\"; %u; %u; '%[^';]'; '%[^';]'; '%c') ");
  // An id without a template answers 0, the same test a caller uses for failure.
  EXPECT_EQ(LoadFormatTemplate(1, text, sizeof text), 0);
}

TEST_F(FormatPages, MonthDayYearPatternOfTheControls) {
  FieldFormatRecord record;
  BYTE block[kFormatBufferSize] = {};
  HWND page = Page(&record, block);
  Click(page, IDC_FORMAT_DATE);
  Click(page, IDC_FORMAT_MONTH_DAY_YEAR);
  // The choices are list positions: 2 stands for DDDD in the weekday list, MM in the month list,
  // DD in the day list and YYYY in the year list.
  Choose(page, IDC_FORMAT_WEEKDAY, 2);
  Choose(page, IDC_FORMAT_MONTH, 2);
  Choose(page, IDC_FORMAT_DAY, 2);
  Choose(page, IDC_FORMAT_YEAR, 2);
  SetDlgItemText(page, IDC_FORMAT_SEPARATOR1, ", ");
  SetDlgItemText(page, IDC_FORMAT_SEPARATOR2, "/");
  SetDlgItemText(page, IDC_FORMAT_SEPARATOR3, "/");
  char pattern[120];
  BuildDatePattern(page, pattern, sizeof pattern);
  // The separators are wrapped in double quotes so that the characters in them count as literal
  // text. The weekday is followed by ", ", and the two slashes divide month, day and year.
  EXPECT_STREQ(pattern, "DDDD\", \"MM\"/\"DD\"/\"YYYY");
  // Quotes in a separator are doubled; the pattern is cut at 100 characters.
  SetDlgItemText(page, IDC_FORMAT_SEPARATOR2, "'\"");
  BuildDatePattern(page, pattern, sizeof pattern);
  // The separator is one single and one double quote. The single one is doubled for the formula
  // string that will hold the pattern, the double one for the quoted literal it stands in, which
  // gives "''""" between MM and DD.
  EXPECT_STREQ(pattern, "DDDD\", \"MM\"''\"\"\"DD\"/\"YYYY");
  Click(page, IDC_FORMAT_AS_ENTERED);
  Store(page);
  // The date choices are still in the controls, but the kind decides what is stored: the length
  // word stays 0.
  EXPECT_EQ(ReadLE16(block), 0) << "Display as entered stores no format";
}

TEST_F(FormatPages, SamplesOfTheKinds) {
  // The number and text cases click no kind button. The change notification alone has to bring the
  // page to that kind and renew the sample.
  struct Case {
    const char* name;
    std::function<void(HWND)> choose;
    const char* sample;
  };
  const Case cases[] = {
      {"as entered", [](HWND p) { Click(p, IDC_FORMAT_AS_ENTERED); }, "Display as entered"},
      // Each digit place of the pattern's first part takes the next of 1, 2, ... 9, 0.
      {"number", [](HWND p) { SetPattern(p, IDC_FORMAT_NUMBER_PATTERN, "#,##0.00;(#,##0.00)"); }, "1,234.56"},
      {"long number", [](HWND p) { SetPattern(p, IDC_FORMAT_NUMBER_PATTERN, "00000000000|#"); },
       "12345678901"},
      {"text", [](HWND p) { Choose(p, IDC_FORMAT_TEXT_CASE, 2); }, "First Capitalized"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldFormatRecord record;
    BYTE block[kFormatBufferSize] = {};
    HWND page = Page(&record, block);
    c.choose(page);
    // For #,##0.00 the six places take 1 to 6, giving 1,234.56. The eleven zeros of the long
    // pattern run through 1 to 9, then 0, then 1 again, and the part after "|" adds nothing.
    EXPECT_EQ(Text(page, IDC_FORMAT_SAMPLE), c.sample);
  }
}

// What the page shows of its choices.
struct Choices {
  // The kind and the order are button ids, with 0 for none checked; the lists below are kept as
  // positions.
  int kind;
  int order;
  int weekday, month, day, year;
  std::string separators, otherPattern;
  int timeFormat;
  int hourForm;
  std::string am, pm, timeSeparator;
  std::string number;
  int textCase;
  // Compares all members, so what Read skips for a kind must have the same value on both sides.
  bool operator==(const Choices&) const = default;
};

Choices Read(HWND p) {
  // Value-initialised, so that members belonging to other kinds are 0 or empty. Leftovers in
  // controls of a kind not chosen therefore cannot make two pages differ.
  Choices c{};
  c.kind = CheckedAmong(p, IDC_FORMAT_AS_ENTERED, IDC_FORMAT_TEXT);
  if (c.kind == IDC_FORMAT_DATE) {
    c.order = CheckedAmong(p, IDC_FORMAT_DAY_MONTH_YEAR, IDC_FORMAT_DATE_OTHER);
    // Under Other the pattern text alone describes the date, so the part lists and separators are
    // not compared.
    if (c.order == IDC_FORMAT_DATE_OTHER) {
      c.otherPattern = Text(p, IDC_FORMAT_DATE_PATTERN);
    } else {
      c.weekday = Sel(p, IDC_FORMAT_WEEKDAY);
      c.month = Sel(p, IDC_FORMAT_MONTH);
      c.day = Sel(p, IDC_FORMAT_DAY);
      c.year = Sel(p, IDC_FORMAT_YEAR);
      // Joined with a bar so that a separator ending up in the wrong box is noticed: ".||" differs
      // from "|.|".
      c.separators = Text(p, IDC_FORMAT_SEPARATOR1) + "|" + Text(p, IDC_FORMAT_SEPARATOR2) + "|" +
                     Text(p, IDC_FORMAT_SEPARATOR3);
    }
  }
  if (c.kind == IDC_FORMAT_TIME) {
    c.timeFormat = Sel(p, IDC_FORMAT_TIME_LIST);
    c.hourForm = CheckedAmong(p, IDC_FORMAT_24_HOUR, IDC_FORMAT_12_HOUR);
    c.am = Text(p, IDC_FORMAT_AM_TEXT);
    c.pm = Text(p, IDC_FORMAT_PM_TEXT);
    c.timeSeparator = Text(p, IDC_FORMAT_TIME_SEPARATOR);
  }
  if (c.kind == IDC_FORMAT_NUMERIC) c.number = Text(p, IDC_FORMAT_NUMBER_PATTERN);
  if (c.kind == IDC_FORMAT_TEXT) c.textCase = Sel(p, IDC_FORMAT_TEXT_CASE);
  return c;
}

// Each case makes its choices on an empty page, stores them as a compiled format and opens a
// second page on the bytes. Equal choices and samples show that the format alone carries what the
// user chose, for the controls that Read looks at.
TEST_F(FormatPages, AFormatChosenStoredAndReadBackGivesTheSameChoices) {
  struct Case {
    const char* name;
    std::function<void(HWND)> choose;
  };
  auto date = [](int order, int weekday, int month, int day, int year, const char* s1, const char* s2,
                 const char* s3) {
    // Captures by value, because the returned function runs after the parameters of date are gone.
    // The separator pointers stay good since they are string literals.
    return [=](HWND p) {
      Click(p, IDC_FORMAT_DATE);
      Click(p, order);
      Choose(p, IDC_FORMAT_WEEKDAY, weekday);
      Choose(p, IDC_FORMAT_MONTH, month);
      Choose(p, IDC_FORMAT_DAY, day);
      Choose(p, IDC_FORMAT_YEAR, year);
      SetDlgItemText(p, IDC_FORMAT_SEPARATOR1, s1);
      SetDlgItemText(p, IDC_FORMAT_SEPARATOR2, s2);
      SetDlgItemText(p, IDC_FORMAT_SEPARATOR3, s3);
    };
  };
  const Case cases[] = {
      {"as entered", [](HWND p) { Click(p, IDC_FORMAT_AS_ENTERED); }},
      {"day-month-year", date(IDC_FORMAT_DAY_MONTH_YEAR, 0, 2, 1, 2, "", ".", ".")},
      {"month-day-year", date(IDC_FORMAT_MONTH_DAY_YEAR, 2, 4, 2, 2, ", ", " ", ", ")},
      {"year-month-day", date(IDC_FORMAT_YEAR_MONTH_DAY, 1, 3, 2, 1, " ", "-", "-")},
      {"other date",
       [](HWND p) {
         Click(p, IDC_FORMAT_DATE);
         Click(p, IDC_FORMAT_DATE_OTHER);
         SetWindowText(GetWindow(GetDlgItem(p, IDC_FORMAT_DATE_PATTERN), GW_CHILD), "MMMM D YYYY DDDD");
       }},
      {"12-hour time",
       [](HWND p) {
         Click(p, IDC_FORMAT_TIME);
         Click(p, IDC_FORMAT_12_HOUR);
         SetDlgItemText(p, IDC_FORMAT_AM_TEXT, "vorm");
         SetDlgItemText(p, IDC_FORMAT_PM_TEXT, "nachm");
         SetDlgItemText(p, IDC_FORMAT_TIME_SEPARATOR, ".");
         Choose(p, IDC_FORMAT_TIME_LIST, 3);
       }},
      {"24-hour time",
       [](HWND p) {
         Click(p, IDC_FORMAT_TIME);
         Click(p, IDC_FORMAT_24_HOUR);
         SetDlgItemText(p, IDC_FORMAT_AM_TEXT, "h");
         Choose(p, IDC_FORMAT_TIME_LIST, 0);
       }},
      {"number preset",
       [](HWND p) {
         Click(p, IDC_FORMAT_NUMERIC);
         Choose(p, IDC_FORMAT_NUMBER_PATTERN, 3);
       }},
      {"number as typed",
       [](HWND p) {
         Click(p, IDC_FORMAT_NUMERIC);
         // The pattern has single quotes of its own and travels inside a single-quoted formula
         // argument, so they must come back exactly as typed.
         SetPattern(p, IDC_FORMAT_NUMBER_PATTERN, "0.0#' kg'");
       }},
      {"proper",
       [](HWND p) {
         Click(p, IDC_FORMAT_TEXT);
         Choose(p, IDC_FORMAT_TEXT_CASE, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldFormatRecord first;
    BYTE block[kFormatBufferSize] = {};
    HWND chosen = Page(&first, block);
    c.choose(chosen);
    // Read before the store, so that the comparison is with the choices as made and not with
    // anything storing might change.
    const Choices made = Read(chosen);
    Store(chosen);
    FieldFormatRecord second;
    BYTE copy[kFormatBufferSize];
    // The second page gets a copy, so it depends on the stored bytes only and the first page can
    // stay open on its own block.
    std::memcpy(copy, block, sizeof copy);
    HWND reopened = Page(&second, copy);
    EXPECT_EQ(Read(reopened), made);
    EXPECT_EQ(Text(reopened, IDC_FORMAT_SAMPLE), Text(chosen, IDC_FORMAT_SAMPLE));
  }
}

// Goes the other way from the round trip: formulas written by hand, among them forms the controls
// would not produce, are compiled and must open on the right kind with the right controls set.
TEST_F(FormatPages, StoredFormatsOpenOnTheirKind) {
  struct Case {
    const char* formula;
    int kind;
    std::function<void(HWND)> check;
  };
  // The leading \x01 is a literal of its own because a hex escape takes all hex digits after it;
  // joined to "DateToText" it would swallow the "D" and the "a".
  const Case cases[] = {
      // A pattern that is no preset is shown as typed.
      {"NumToText(\"X\", '#0.0##')", IDC_FORMAT_NUMERIC,
       [](HWND p) {
         EXPECT_EQ(Text(p, IDC_FORMAT_NUMBER_PATTERN), "#0.0##");
         // No list entry matches the pattern, so the text stands in the edit field with nothing
         // selected.
         EXPECT_EQ(Sel(p, IDC_FORMAT_NUMBER_PATTERN), -1);
       }},
      // An older date form: its number picks the pattern, its separator put in twice.
      {"\x01"
       "DateToText(\"X\", '-', 1)",
       IDC_FORMAT_DATE,
       [](HWND p) {
         EXPECT_TRUE(IsDlgButtonChecked(p, IDC_FORMAT_MONTH_DAY_YEAR));
         EXPECT_EQ(Sel(p, IDC_FORMAT_MONTH), 1);
         EXPECT_EQ(Sel(p, IDC_FORMAT_DAY), 1);
         EXPECT_EQ(Sel(p, IDC_FORMAT_YEAR), 1);
         EXPECT_EQ(Text(p, IDC_FORMAT_SEPARATOR2), "-");
         EXPECT_EQ(Text(p, IDC_FORMAT_SEPARATOR3), "-");
       }},
      {"\x01"
       "DateToText(\"X\", '/', 6)",
       IDC_FORMAT_DATE,
       [](HWND p) {
         EXPECT_TRUE(IsDlgButtonChecked(p, IDC_FORMAT_MONTH_DAY_YEAR));
         EXPECT_EQ(Sel(p, IDC_FORMAT_MONTH), 4);
         EXPECT_EQ(Sel(p, IDC_FORMAT_DAY), 0) << "a month then a year has no day";
         EXPECT_EQ(Sel(p, IDC_FORMAT_YEAR), 2);
       }},
      // A year followed by a day, or a day followed by a year, is Other.
      {"DateToText(\"X\", 'YYYY DD')", IDC_FORMAT_DATE,
       [](HWND p) { EXPECT_TRUE(IsDlgButtonChecked(p, IDC_FORMAT_DATE_OTHER)); }},
      {"DateToText(\"X\", 'D YY')", IDC_FORMAT_DATE,
       [](HWND p) { EXPECT_TRUE(IsDlgButtonChecked(p, IDC_FORMAT_DATE_OTHER)); }},
      {"Lower(\"X\")", IDC_FORMAT_TEXT, [](HWND p) { EXPECT_EQ(Sel(p, IDC_FORMAT_TEXT_CASE), 1); }},
      // Any other formula shows as entered.
      {"Left(\"X\", 2)", IDC_FORMAT_AS_ENTERED, [](HWND) {}},
      {"\x01"
       "DateToText(\"X\", '/', 40)",
       IDC_FORMAT_AS_ENTERED, [](HWND) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    std::vector<BYTE> block = Stored(c.formula);
    // Makes sure the formula compiled to something beyond the header. Without this, a formula that
    // failed to compile would show as entered and the last two cases would pass for the wrong
    // reason.
    ASSERT_GT(ReadLE16(block.data()), kFormatHeaderSize);
    FieldFormatRecord record;
    HWND page = Page(&record, block.data());
    EXPECT_EQ(CheckedAmong(page, IDC_FORMAT_AS_ENTERED, IDC_FORMAT_TEXT), c.kind);
    c.check(page);
  }
}

// A page on a record of its own, hosted by a procedure that only starts it.
INT_PTR CALLBACK BarePage(HWND page, UINT message, WPARAM, LPARAM lParam) {
  // The record comes in through the creation parameter. This procedure replaces FieldFormatProc
  // where a test must fill the FormatPageRecord itself, such as its allowed types, before the page
  // starts. Answering TRUE to WM_INITDIALOG leaves the first focus to the dialog manager.
  if (message == WM_INITDIALOG) InitFormatPage(page, reinterpret_cast<FormatPageRecord*>(lParam));
  if (message == WM_DESTROY) ReleaseFormatPage(page);
  return message == WM_INITDIALOG;
}

// The allowed types must reach both the kind button and the controls below it. A text field allows
// all four kinds, the other types only their own, and 0 leaves just "as entered".
TEST_F(FormatPages, TheFieldsTypeEnablesTheKinds) {
  struct Case {
    WORD types;
    BOOL inputFormats;
    // onInput is the expected state of the "Format on input" box: it needs a field that takes
    // input formats and at least one allowed kind. The time row lacks the first, the row with type
    // 0 the second.
    bool numeric, date, time, text, onInput;
    const char* formula;
    int kind;
  };
  const Case cases[] = {
      {kFormatForNumber, TRUE, true, false, false, false, true, "NumToText(\"X\", '0.0')",
       IDC_FORMAT_NUMERIC},
      // A stored format of a kind the field does not allow shows as entered.
      {kFormatForDate, TRUE, false, true, false, false, true, "NumToText(\"X\", '0.0')",
       IDC_FORMAT_AS_ENTERED},
      {kFormatForTime, FALSE, false, false, true, false, false, "Upper(\"X\")", IDC_FORMAT_AS_ENTERED},
      {kFormatForText, TRUE, true, true, true, true, true, "Upper(\"X\")", IDC_FORMAT_TEXT},
      {0, TRUE, false, false, false, false, false, "Upper(\"X\")", IDC_FORMAT_AS_ENTERED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.types);
    std::vector<BYTE> block = Stored(c.formula);
    FormatPageRecord record{};
    record.format = block.data();
    record.allowedTypes = c.types;
    record.inputFormats = c.inputFormats;
    // Set in all cases, and the box is expected to be checked even where it is disabled: enabling
    // and the stored value are separate.
    record.formatOnInput = TRUE;
    HWND page = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_FIELD_FORMAT), owner_,
                                  BarePage, reinterpret_cast<LPARAM>(&record));
    ASSERT_NE(page, nullptr);
    pages_.push_back(page);
    auto enabled = [&](int id) { return IsWindowEnabled(GetDlgItem(page, id)) != 0; };
    EXPECT_EQ(enabled(IDC_FORMAT_NUMERIC), c.numeric);
    EXPECT_EQ(enabled(IDC_FORMAT_NUMBER_PATTERN), c.numeric);
    EXPECT_EQ(enabled(IDC_FORMAT_DATE), c.date);
    EXPECT_EQ(enabled(IDC_FORMAT_MONTH), c.date);
    EXPECT_EQ(enabled(IDC_FORMAT_TIME), c.time);
    EXPECT_EQ(enabled(IDC_FORMAT_TIME_LIST), c.time);
    EXPECT_EQ(enabled(IDC_FORMAT_TEXT), c.text);
    EXPECT_EQ(enabled(IDC_FORMAT_TEXT_CASE), c.text);
    EXPECT_EQ(enabled(IDC_FORMAT_ON_INPUT), c.onInput);
    EXPECT_TRUE(IsDlgButtonChecked(page, IDC_FORMAT_ON_INPUT));
    EXPECT_EQ(CheckedAmong(page, IDC_FORMAT_AS_ENTERED, IDC_FORMAT_TEXT), c.kind);
    // The flag is down again once the page has started, so later control changes count as the
    // user's.
    EXPECT_FALSE(record.initialising);
    EXPECT_EQ(FormatPageRecordOf(page), &record);
  }
}

// Calls SelectDateOrderRadio directly with three parsed parts. It picks the order button, answers
// whether the parts fit one, and may rearrange the parts, which is why the second and third are
// checked afterwards.
TEST_F(FormatPages, DateOrderOfParsedParts) {
  FormatPageRecord record{};
  BYTE block[kFormatBufferSize] = {};
  record.format = block;
  record.allowedTypes = kFormatForAll;
  HWND page = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_FIELD_FORMAT), owner_, BarePage,
                                reinterpret_cast<LPARAM>(&record));
  ASSERT_NE(page, nullptr);
  pages_.push_back(page);
  constexpr WORD D = kDatePartDay, M = kDatePartMonth, Y = kDatePartYear, N = kDatePartNone;
  struct Case {
    WORD a, b, c;
    BOOL answer;
    int button;   // 0: the buttons left as they were
    WORD second;  // the parts' kinds afterwards
    // Differs from c only for month then year: the year moves to the third place and the second
    // becomes none, so {M, Y, N} ends as {M, N, Y} and the day list shows no day.
    WORD third;
  };
  const Case cases[] = {
      {D, M, Y, TRUE, IDC_FORMAT_DAY_MONTH_YEAR, M, Y},
      {D, Y, N, FALSE, 0, Y, N},
      {D, N, Y, FALSE, 0, N, Y},
      {M, D, Y, TRUE, IDC_FORMAT_MONTH_DAY_YEAR, D, Y},
      {M, Y, N, TRUE, IDC_FORMAT_MONTH_DAY_YEAR, N, Y},
      {M, Y, D, FALSE, 0, Y, D},
      {Y, M, D, TRUE, IDC_FORMAT_YEAR_MONTH_DAY, M, D},
      {Y, D, M, FALSE, 0, D, M},
      {Y, N, D, FALSE, 0, N, D},
      {7, M, D, TRUE, 0, M, D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + std::to_string(c.b) + std::to_string(c.c));
    // Starts each case from Other, so a case with button 0 can be told from one that chose an
    // order: Other must still be checked.
    CheckRadioButton(page, IDC_FORMAT_DAY_MONTH_YEAR, IDC_FORMAT_DATE_OTHER, IDC_FORMAT_DATE_OTHER);
    DatePart parts[3] = {{c.a, 1}, {c.b, 2}, {c.c, 4}};
    EXPECT_EQ(SelectDateOrderRadio(page, parts), c.answer);
    EXPECT_EQ(CheckedAmong(page, IDC_FORMAT_DAY_MONTH_YEAR, IDC_FORMAT_DATE_OTHER),
              c.button ? c.button : IDC_FORMAT_DATE_OTHER);
    EXPECT_EQ(parts[1].kind, c.second);
    EXPECT_EQ(parts[2].kind, c.third);
  }
}

// ---- The properties panel and the selected objects --------------------------------------------------

HWND g_hidden = nullptr;
// The panel's callbacks capture nothing, so the state they answer from and the calls they record
// live in globals. They outlast a test, and SetUp resets them.
WORD g_selectionKind = 0;
BOOL g_takesFormats = TRUE;
// The properties handed on to the panel's general handler, in order of arrival.
std::vector<WORD> g_general;

// One display-format message as an object received it. The number is the format's place in the
// document's code list, counted from 1.
struct Sent {
  WORD object;
  DWORD flags;
  LPARAM number;
};
std::vector<Sent> g_sent;

// Test objects: 1 a number field, 2 a date field, 3 an embedded grid, 4 a text field, all selected.
viewtest::ObjectPage g_objectPage;
// Stands in for the procedure of all four objects and tells them apart by their index. It answers
// what the sender asks to decide whether an object takes the format, and records the formats that
// arrive.
LRESULT FieldObject(ViewObjectEntry* e, WORD message, DWORD flags, LPARAM parameter) {
  const WORD index = g_objectPage.IndexOf(e);
  switch (message) {
    case kObjectGetKind:
      return index == 3 ? kObjectKindEmbeddedGrid : 1;
    case kObjectAttachedField:
      // The document's fields are number, text, date and boolean, counted from 1, so object 2 is
      // attached to field 3 and object 4 to field 2.
      return static_cast<LRESULT>(MakeFieldId(1, index == 2 ? 3 : index == 4 ? 2 : 1));
    case kObjectDisplayFormat:
      g_sent.push_back({index, flags, parameter});
      return 0;
    default:
      return 0;
  }
}

// Adds what a panel write needs: a current document with one table of four fields, four selected
// objects, and a panel whose hidden page is a real Field Format page. Properties sent through Set
// go to FormatPropertyFilter, which changes that page and passes the format on to the objects.
class FormatSelection : public FormatPages {
 protected:
  void SetUp() override {
    // The owner window must exist before the hidden page is made on it.
    FormatPages::SetUp();
    doc_ = NewDocumentData("/tmp/DISPLAYFORMATS.VLQ", 0);
    ASSERT_NE(doc_, nullptr);
    previous_ = SetCurrentDocument(doc_);
    ASSERT_TRUE(vlqtest::SetTableCount(doc_, 1));
    ASSERT_TRUE(vlqtest::SetMemoryFields(&doc_->tables[0], 4));  // number, text, date, boolean
    g_objectPage.Build(FieldObject, {true, true, true, true});
    g_sent.clear();
    g_general.clear();
    g_selectionKind = 0;
    g_takesFormats = TRUE;
    FormatPanel panel;
    panel.hiddenPage = [] { return g_hidden; };
    panel.selectionKind = [] { return g_selectionKind; };
    panel.selectionTakesFormats = [] { return g_takesFormats; };
    panel.generalProperty = [](const FormatPropertyQuery* q) -> LRESULT {
      g_general.push_back(q->property);
      // A value the filter does not give by itself in these tests, so a 7 from Set proves that the
      // property was passed on.
      return 7;
    };
    SetFormatPanel(&panel);
    g_hidden = Page(&record_, block_);
    // Set after Page, which clears the whole record first. Leaving out text is what keeps the
    // format from object 4.
    record_.allowedTypes = kFormatForNumber | kFormatForDate;
  }
  void TearDown() override {
    // Cleared before the pages are destroyed, so the panel's callback cannot hand out a dead
    // window.
    g_hidden = nullptr;
    FormatPages::TearDown();
    // The former document is made current again before this one is freed, so the current document
    // does not point at freed memory.
    SetCurrentDocument(previous_);
    FreeDocumentData(doc_, TRUE);
  }
  // The answer is 1 for a property that was taken, 0 for one that does not apply, and the general
  // handler's value for one passed on.
  static LRESULT Set(WORD property, LONG value, LPCSTR text = nullptr) {
    const FormatPropertyQuery q{property, value, text};
    return FormatPropertyFilter(&q);
  }

  DocumentData* doc_ = nullptr;
  DocumentData* previous_ = nullptr;
  FieldFormatRecord record_;
  BYTE block_[kFormatBufferSize] = {};
};

TEST_F(FormatSelection, PanelPropertiesSetTheHiddenPageAndReachTheSelectedFieldObjects) {
  // Makes the built view the current one for the length of the test, since the filter finds the
  // selected objects through it.
  CurrentViewScope current(g_objectPage.View());
  EXPECT_EQ(Set(kFormatPropKind, IDC_FORMAT_NUMERIC), 1);
  EXPECT_EQ(Set(kFormatPropFreeText, 0, "0.000"), 1);
  EXPECT_EQ(Text(g_hidden, IDC_FORMAT_NUMBER_PATTERN), "0.000");
  // The number and date fields take the format; the grid and the text field, which the page does not
  // allow, do not.
  ASSERT_FALSE(g_sent.empty());
  const Sent last = g_sent.back();
  std::vector<WORD> objects;
  objects.reserve(g_sent.size());
  for (const Sent& s : g_sent) objects.push_back(s.object);
  // Both writes reach the two allowed objects in order: 1 and 2 for the kind, then 1 and 2 again
  // for the pattern.
  EXPECT_EQ(objects, (std::vector<WORD>{1, 2, 1, 2}));
  EXPECT_EQ(last.flags, kObjectSetFlag | kObjectFormatAsShown);
  ASSERT_GT(last.number, 0);
  ASSERT_LE(last.number, doc_->codeCount);
  // The number names the page's format in the document's list.
  std::vector<BYTE> expected = Stored("NumToText(\"X\", '0.000') ");
  // The number counts from 1, hence the minus one. Only the length given in the expected block's
  // first word is compared, as the rest of the buffer is not part of the format.
  EXPECT_EQ(std::memcmp(doc_->codeBlocks[last.number - 1].block, expected.data(), ReadLE16(expected.data())),
            0);
  // "Format on input" changes the flags; writing the same again sends nothing.
  g_sent.clear();
  EXPECT_EQ(Set(kFormatPropOnInput, 1), 1);
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[0].flags, kObjectSetFlag | kObjectFormatOnInput);
  // Only the flag changes. The format is the same, so its number in the document's list is used
  // again.
  EXPECT_EQ(g_sent[0].number, last.number);
  g_sent.clear();
  // Writing the value already set still counts as taken, but the objects are not bothered with it.
  EXPECT_EQ(Set(kFormatPropOnInput, 1), 1);
  EXPECT_TRUE(g_sent.empty());
}

TEST_F(FormatSelection, PropertiesByCase) {
  CurrentViewScope current(g_objectPage.View());
  Set(kFormatPropKind, IDC_FORMAT_DATE);
  // The meaning of this property depends on the kind: for a date it is the id of an order button,
  // for a time, further down, a position in the format list.
  EXPECT_EQ(Set(kFormatPropChoice, IDC_FORMAT_YEAR_MONTH_DAY), 1);
  EXPECT_TRUE(IsDlgButtonChecked(g_hidden, IDC_FORMAT_YEAR_MONTH_DAY));
  // The first part of year-month-day is the year.
  EXPECT_EQ(Set(kFormatPropFirstPart, 1), 1);
  EXPECT_EQ(Sel(g_hidden, IDC_FORMAT_YEAR), 1);
  // Parts are counted by the order chosen, not by control: in year-month-day the third part,
  // offset 2, is the day.
  EXPECT_EQ(Set(kFormatPropFirstPart + 2, 1), 1);
  EXPECT_EQ(Sel(g_hidden, IDC_FORMAT_DAY), 1);
  // Offset 1 is the second separator box, the one between the first two date parts.
  EXPECT_EQ(Set(kFormatPropSeparator + 1, 0, "."), 1);
  EXPECT_EQ(Text(g_hidden, IDC_FORMAT_SEPARATOR2), ".");
  EXPECT_EQ(Set(kFormatPropWeekday, 2), 1);
  EXPECT_EQ(Sel(g_hidden, IDC_FORMAT_WEEKDAY), 2);
  // Time properties do not apply to a date.
  EXPECT_EQ(Set(kFormatPropMorning, 0, "am"), 0);
  Set(kFormatPropKind, IDC_FORMAT_TIME);
  // The value is 0 or 1 here, not a button id: 1 selects the 12-hour form.
  EXPECT_EQ(Set(kFormatPropHourForm, 1), 1);
  EXPECT_TRUE(IsDlgButtonChecked(g_hidden, IDC_FORMAT_12_HOUR));
  EXPECT_EQ(Set(kFormatPropEvening, 0, "pm"), 1);
  EXPECT_EQ(Text(g_hidden, IDC_FORMAT_PM_TEXT), "pm");
  EXPECT_EQ(Set(kFormatPropChoice, 2), 1);
  EXPECT_EQ(Sel(g_hidden, IDC_FORMAT_TIME_LIST), 2);
  // A few ids, and every write for a selection without field objects, go to the panel's handler.
  EXPECT_EQ(Set(150, 1), 7);
  EXPECT_EQ(Set(0x4900, 1), 7);
  g_takesFormats = FALSE;
  EXPECT_EQ(Set(kFormatPropKind, IDC_FORMAT_TEXT), 7);
  // The last entry is a property the filter normally handles itself; it is here only because the
  // selection took no formats at that moment.
  EXPECT_EQ(g_general, (std::vector<WORD>{150, 0x4900, kFormatPropKind}));
  // Selections of kinds 1 and 4 carry no field format.
  g_takesFormats = TRUE;
  for (WORD kind : {kPanelSelectionWithoutFormat, kPanelSelectionWithoutFormatToo}) {
    g_selectionKind = kind;
    // Answered with 0 and not 7: for these selections the write is dropped instead of going to the
    // general handler, and the page stays on the time kind set earlier.
    EXPECT_EQ(Set(kFormatPropKind, IDC_FORMAT_TEXT), 0);
    EXPECT_TRUE(IsDlgButtonChecked(g_hidden, IDC_FORMAT_TIME));
  }
}

}  // namespace

namespace {

// Looks at the formula text itself, where the round trip sees only the controls. A quote in a
// suffix must be doubled or it would end the argument early: O'clock becomes 'O''clock'.
TEST_F(FormatPages, TimeSuffixesGoIntoTheFormulaQuotedWithTheirQuotesDoubledAndEmptyOnesAsOneBlank) {
  struct Case {
    const char* am;
    const char* pm;
    const char* wanted;  // the two suffix arguments as the formula holds them
  } cases[] = {
      {"morning", "O'clock", "'morning', 'O''clock'"},
      {"", "", "' ', ' '"},
      {"a'm", "", "'a''m', ' '"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pm);
    FieldFormatRecord record;
    BYTE block[kFormatBufferSize] = {};
    HWND page = Page(&record, block);
    Click(page, IDC_FORMAT_TIME);
    Click(page, IDC_FORMAT_12_HOUR);
    SetDlgItemText(page, IDC_FORMAT_AM_TEXT, c.am);
    SetDlgItemText(page, IDC_FORMAT_PM_TEXT, c.pm);
    const std::string formula = TimeFormatText(page, 2);
    // Searches for the two arguments side by side, so their order and the separator between them
    // are checked too. It is a comma here because the fixture cleared the international settings.
    EXPECT_NE(formula.find(c.wanted), std::string::npos) << formula;
    // It compiles into a format that shows a time.
    std::vector<BYTE> compiled(kFormatBufferSize, 0);
    // The result is the compiled length; more than the header means that the quoting gave a
    // formula the compiler accepts.
    EXPECT_GT(CompileFormatExpression(formula.c_str(), compiled.data()), kFormatHeaderSize);
  }
}

}  // namespace
