// Entry masks and the masked editor on an "FSFld" window in the view's pane: a table of masks with
// the characters typed, what the control then shows, where its caret stands, the value text the
// window answers and what the formula library's conversion makes of it; then the keys that are
// not plain characters (backspace, Shift+Left, Left over a separator, paste, Delete). The
// international settings are written to WIN.INI and read again for each case.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/fields/tests/formatblock.h"
#include "expr/velqexpr.h"
#include "user/input.h"
#include "utils/intl.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/entrymasks.h"
#include "winmgr/views/fieldeditors.h"
#include "winmgr/views/maskededitor.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

using reporttest::ReportWindow;

// The settings a case runs under: the short-date picture and the twelve-hour clock.
struct Settings {
  const char* shortDate;
  const char* time24;
};
constexpr Settings kDayMonthYear{"dd/MM/yyyy", "0"};
constexpr Settings kYearFirstShort{"yy/MM/dd", "0"};

// A fixed year for the masks, so that the short-year cases do not depend on the day they run: seen
// from 2026, 31 is 2031, but 50 would lie 24 years ahead and becomes 1950.
WORD Year2026() {
  return 2026;
}

// Which conversion the value text is put through; kNone leaves the converted column unused.
enum class Converts { kNone, kDate, kTime };

struct Case {
  const char* name;
  Settings settings;
  WORD type;
  WORD length;
  const char* format;  // the format's text over "X", null none
  const char* typed;
  const char* display;
  // Expected as both ends of the selection, since a caret is an empty selection. It counts
  // characters of the display, separators and blanks included.
  WORD caret;
  const char* value;
  Converts converts;
  LONG converted;  // the date or time the value text converts to
};

class MaskedEditor : public ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    ASSERT_TRUE(OpenPeople(3));
    SetMaskYearSource(&Year2026);
  }
  // The editor goes before the base class takes down the window it stands in. The year source and
  // the settings are put back for the tests that follow.
  void TearDown() override {
    if (editor_) DestroyWindow(editor_);
    SetMaskYearSource(nullptr);
    Use(Settings{"M/d/yyyy", "0"});
    ReportWindow::TearDown();
  }

  // The settings read again: a new country makes the whole section be read.
  void Use(const Settings& s) {
    // Static, so that the number goes on rising over all tests of the run: the first call writes
    // 41, the next 42, and no call repeats the country of the one before.
    static int country = 40;
    WriteProfileString("intl", "sShortDate", s.shortDate);
    WriteProfileString("intl", "iTime", s.time24);
    WriteProfileString("intl", "sTime", ":");
    WriteProfileString("intl", "s1159", "AM");
    WriteProfileString("intl", "s2359", "PM");
    WriteProfileString("intl", "sDecimal", ".");
    WriteProfileString("intl", "sThousand", ",");
    WriteProfileString("intl", "iCountry", std::to_string(++country).c_str());
    LoadIntlSettings();
  }

  // An editor in the pane with the mask of a field of the type, length and format (none: a date or
  // time field's own mask); the field's value is blank. False when no mask was attached.
  bool MakeEditor(WORD type, WORD length, const char* format) {
    // One editor at a time: the window of the former case goes before its handle is overwritten.
    if (editor_) DestroyWindow(editor_);
    SetCurrentView(child_);
    editor_ = CreateWindow("FSFld", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL, 10, 10, 300,
                           24, GetViewPane(child_), nullptr, ProgramInstance, nullptr);
    if (!editor_) return false;
    // Stays 0 when there is no format; otherwise it is the number under which the document holds
    // the format block.
    WORD number = 0;
    if (format) {
      const std::vector<BYTE> block = formattest::FormatBlock(format);
      number = AddDisplayFormat(Document(), block.data());
    }
    const BOOL masked = AttachEntryMaskFor(editor_, Document(), kNoField, type, length, number);
    // Done after the mask is attached, so that the empty value is shown through it, as
    // "__/__/____" for a date.
    SetWindowText(editor_, "");
    // Injected keys go to the window with the focus; without this Type and Key would not reach the
    // editor.
    SetFocus(editor_);
    return masked != 0;
  }
  void Type(const std::string& text) {
    // The cast keeps a character above 127 from turning negative where char is signed.
    for (char c : text) UserInjectChar(static_cast<BYTE>(c));
    UserPumpUntilIdle();
  }
  // Shift is held down around the whole press and release, so the editor finds it down when it
  // handles the key. The messages are run before returning, so a test can check the result at
  // once.
  void Key(UINT vk, bool shift = false) {
    if (shift) UserInjectKey(VK_SHIFT, true);
    UserInjectKey(vk, true);
    UserInjectKey(vk, false);
    if (shift) UserInjectKey(VK_SHIFT, false);
    UserPumpUntilIdle();
  }
  // What the control shows, past the mask.
  std::string Display() {
    char text[256] = {};
    // Calls the field editor's own procedure directly. A WM_GETTEXT sent to the window would be
    // answered with the value text instead, as in Value.
    CallWindowProc(FieldEditWndProc, editor_, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
  }
  std::string Value() {
    char text[256] = {};
    // Goes through the window's current procedure: the short-year mask shows "31/03/05" here but
    // answers "2031/03/05".
    GetWindowText(editor_, text, sizeof text);
    return text;
  }
  std::pair<DWORD, DWORD> Selection() {
    DWORD start = 0;
    DWORD end = 0;
    SendMessage(editor_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }

  HWND editor_ = nullptr;
};

TEST_F(MaskedEditor, MasksByCase) {
  // Places not yet typed show as underscores. For '#,##0.00' the display of "123.45" is two
  // blanks, four empty places, "123", the point and "45": 12 characters, with the caret behind the
  // last. With "123" alone the caret stands at 9, before the point. A minus puts one more
  // character in front, so "12-" leaves it at 10, and a second minus brings it back to 9.
  const Case cases[] = {
      {"day-month-year, four-digit years", kDayMonthYear, EXPR_DATE, 8, nullptr, "15112031", "15/11/2031", 10,
       "15/11/2031", Converts::kDate, TODATE(2031, 11, 15)},
      {"nothing typed: no value", kDayMonthYear, EXPR_DATE, 8, nullptr, "", "__/__/____", 0, "",
       Converts::kNone, 0},
      {"a short year typed anew lies within twenty years ahead", kYearFirstShort, EXPR_DATE, 8, nullptr,
       "310305", "31/03/05", 8, "2031/03/05", Converts::kDate, TODATE(2031, 3, 5)},
      {"a short year past that is of the century before", kYearFirstShort, EXPR_DATE, 8, nullptr, "500305",
       "50/03/05", 8, "1950/03/05", Converts::kDate, TODATE(1950, 3, 5)},
      {"the separator completes the group", kDayMonthYear, EXPR_DATE, 8, nullptr, "5/", "05/__/____", 3, "05",
       Converts::kNone, 0},
      {"a second group completed too", kDayMonthYear, EXPR_DATE, 8, nullptr, "5/3/2031", "05/03/2031", 10,
       "05/03/2031", Converts::kDate, TODATE(2031, 3, 5)},
      {"a time shows its day-half places", kDayMonthYear, EXPR_TIME, 8, nullptr, "", "__:__:__ __", 0, "",
       Converts::kNone, 0},
      {"a time typed", kDayMonthYear, EXPR_TIME, 8, nullptr, "093015", "09:30:15 __", 9, "09:30:15",
       Converts::kTime, TOTIME(9, 30, 15, 0)},
      {"a blank completes the hour and its day half", kDayMonthYear, EXPR_TIME, 8, nullptr, "9 ",
       "09:__:__ AM", 3, "09::AM", Converts::kNone, 0},
      {"an hour past twelve typed whole stays as typed", kDayMonthYear, EXPR_TIME, 8, nullptr, "143015",
       "14:30:15 __", 9, "14:30:15", Converts::kTime, TOTIME(14, 30, 15, 0)},
      {"a completed hour takes its day half", kDayMonthYear, EXPR_TIME, 8, nullptr, "2 3015", "02:30:15 AM",
       9, "02:30:15AM", Converts::kTime, TOTIME(2, 30, 15, 0)},
      {"grouping: one blank, three places and the digits", kDayMonthYear, EXPR_NUMBER, 7,
       "NumToText(\"X\", '#,##0')", "1234", " ___1,234", 9, "1234", Converts::kNone, 0},
      {"digits come in from the right, then fill the decimals", kDayMonthYear, EXPR_NUMBER, 7,
       "NumToText(\"X\", '#,##0.00')", "123.45", "  ____123.45", 12, "123.45", Converts::kNone, 0},
      {"before the decimal character the caret stays at the separator", kDayMonthYear, EXPR_NUMBER, 7,
       "NumToText(\"X\", '#,##0.00')", "123", "  ____123.__", 9, "123", Converts::kNone, 0},
      {"minus once", kDayMonthYear, EXPR_NUMBER, 7, "NumToText(\"X\", '#,##0.00')", "12-", "-  _____12.__",
       10, "-12", Converts::kNone, 0},
      {"minus twice is positive", kDayMonthYear, EXPR_NUMBER, 7, "NumToText(\"X\", '#,##0.00')", "12--",
       "  _____12.__", 9, "12", Converts::kNone, 0},
      {"upper case shown, the typed case kept", kDayMonthYear, EXPR_TEXT, 20, "Upper(\"X\")", "abc Def",
       "ABC DEF", 7, "abc Def", Converts::kNone, 0},
      {"capitalised words", kDayMonthYear, EXPR_TEXT, 20, "Proper(\"X\")", "abc dEF", "Abc Def", 7, "abc dEF",
       Converts::kNone, 0},
      {"a quoted literal shows without its quotes", kDayMonthYear, EXPR_TEXT, 20,
       "NumToText(\"X\", '\"No.\" 000-000')", "123456", "No. 123-456", 11, "123456", Converts::kNone, 0},
      {"a pound sign outside quotes is a literal", kDayMonthYear, EXPR_TEXT, 20,
       "NumToText(\"X\", '\xA3"
       "000-000')",
       "123456",
       "\xA3"
       "123-456",
       8, "123456", Converts::kNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings come first, because the date mask is built from the picture in force: day first
    // in one case, year first in another.
    Use(c.settings);
    ASSERT_TRUE(MakeEditor(c.type, c.length, c.format));
    Type(c.typed);
    EXPECT_EQ(Display(), c.display);
    EXPECT_EQ(Selection(), std::make_pair(DWORD{c.caret}, DWORD{c.caret}));
    EXPECT_EQ(Value(), c.value);
    WORD status = 0;
    // It is the value text that is converted, not the display, and a status of 0 is required too,
    // so a number that happens to match is not enough.
    if (c.converts == Converts::kDate) {
      EXPECT_EQ(ATODATE(Value().c_str(), &status), c.converted);
      EXPECT_EQ(status, 0);
    } else if (c.converts == Converts::kTime) {
      EXPECT_EQ(ATOTIME(Value().c_str(), &status), c.converted);
      EXPECT_EQ(status, 0);
    }
  }
}

TEST_F(MaskedEditor, AFormatWithoutAPictureLeavesThePlainEditorShowingWhatIsTyped) {
  Use(kDayMonthYear);
  // Upper gives no picture for a number, so no mask is attached and display and value are the same
  // text.
  EXPECT_FALSE(MakeEditor(EXPR_NUMBER, 7, "Upper(\"X\")"));
  Type("12");
  EXPECT_EQ(Display(), "12");
  EXPECT_EQ(Value(), "12");
}

TEST_F(MaskedEditor, BackspaceAfterTheOnlyDecimalLeavesTheCaretOnItsPlace) {
  Use(kDayMonthYear);
  ASSERT_TRUE(MakeEditor(EXPR_NUMBER, 7, "NumToText(\"X\", '#,##0.00')"));
  Type("12.5");
  EXPECT_EQ(Display(), "  _____12.5_");
  // In "  _____12.5_" the 5 stands at position 10. Deleting it must leave the caret there, not
  // before the point at 9, so that the 7 typed next becomes the first decimal.
  Key(VK_BACK);
  EXPECT_EQ(Display(), "  _____12.__");
  EXPECT_EQ(Selection(), std::make_pair(DWORD{10}, DWORD{10}));
  Type("7");
  EXPECT_EQ(Value(), "12.7");
}

TEST_F(MaskedEditor, LeftSkipsTheSeparatorAndShiftLeftExtendsTheSelection) {
  Use(kDayMonthYear);
  ASSERT_TRUE(MakeEditor(EXPR_DATE, 8, nullptr));
  Type("1511");
  // After "15/11/" the caret has already passed the separator. Left goes back over it to 5, and
  // Shift+Left then selects the month's last digit, 4 to 5.
  ASSERT_EQ(Selection(), std::make_pair(DWORD{6}, DWORD{6}));
  Key(VK_LEFT);
  EXPECT_EQ(Selection(), std::make_pair(DWORD{5}, DWORD{5})) << "behind the month, before the separator";
  Key(VK_LEFT, true);
  EXPECT_EQ(Selection(), std::make_pair(DWORD{4}, DWORD{5}));
}

TEST_F(MaskedEditor, APasteTypesItsCharactersAndDropsMisfitsWithoutBeeps) {
  Use(kDayMonthYear);
  ASSERT_TRUE(MakeEditor(EXPR_DATE, 8, nullptr));
  ASSERT_TRUE(OpenClipboard(editor_));
  EmptyClipboard();
  const char text[] = "1a5/1x1/2031";
  // The size takes in the terminating null, which CF_TEXT needs. Once SetClipboardData has the
  // block, the clipboard owns it and it is not freed here.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
  std::memcpy(GlobalLock(block), text, sizeof text);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  // The count runs on over the whole process, so only the difference from this point tells
  // anything.
  const int beeps = UserBeepCount();
  SendMessage(editor_, WM_PASTE, 0, 0);
  UserPumpUntilIdle();
  EXPECT_EQ(Display(), "15/11/2031");
  EXPECT_EQ(UserBeepCount(), beeps);
  Type("x");
  EXPECT_EQ(UserBeepCount(), beeps + 1) << "typed, a misfit beeps";
}

TEST_F(MaskedEditor, TheDeleteKeyAndShiftDeleteDeleteAsClearAndCut) {
  Use(kDayMonthYear);
  ASSERT_TRUE(MakeEditor(EXPR_DATE, 8, nullptr));
  Type("15112031");
  // Selects the day alone; its two places empty while the separators, month and year stay where
  // they are.
  SendMessage(editor_, EM_SETSEL, 0, 2);
  Key(VK_DELETE);
  EXPECT_EQ(Display(), "__/11/2031");
  SendMessage(editor_, EM_SETSEL, 0, 10);
  SendMessage(editor_, WM_CLEAR, 0, 0);
  // What WM_CLEAR leaves is kept as the measure for Shift+Delete, so the test does not fix the
  // text itself.
  const std::string cleared = Display();
  Type("15112031");
  SendMessage(editor_, EM_SETSEL, 0, 10);
  Key(VK_DELETE, true);
  EXPECT_EQ(Display(), cleared) << "Shift+Delete deletes as WM_CLEAR does";
  EXPECT_EQ(Value(), "");
}

}  // namespace
