/*
 * Fills, shows and arranges the controls for the parts of a date format. Each list holds the forms
 * one part can take, with names from the formula library's settings where it has them.
 * DatePartOrder turns an order button into a list of control ids, which is the form of input
 * ArrangeDatePartControls takes. Arranging leaves the moved controls hidden, so
 * ShowDatePartControls has to follow for them to appear.
 */
#include "resource/styles/datepartcontrols.h"

#include "expr/velqexpr.h"
#include "kernel.h"
#include "resource/styles/fieldformat_ids.h"
#include "utils/intl.h"
#include "utils/windowpoints.h"

namespace {

constexpr int kSeparatorLimit = 5;
constexpr int kOtherFormSize = 100;

// selected is a zero-based position in items and counts the empty first item, so the combo box has
// to keep the order of insertion. The reset lets the function run again without doubling the
// items.
void Fill(HWND dialog, int id, std::initializer_list<const char*> items, int selected) {
  SendDlgItemMessage(dialog, id, CB_RESETCONTENT, 0, 0);
  for (const char* item : items)
    SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

RECT ClientRectOf(HWND dialog, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  // A RECT is laid out as two POINTs, so both corners are converted in one call.
  ScreenToClientPoints(dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The pattern list is left out, since it is shown in place of these controls.
constexpr int kPartControls[] = {IDC_FORMAT_WEEKDAY,    IDC_FORMAT_SEPARATOR1, IDC_FORMAT_MONTH,
                                 IDC_FORMAT_SEPARATOR2, IDC_FORMAT_DAY,        IDC_FORMAT_SEPARATOR3,
                                 IDC_FORMAT_YEAR};

// A name of the formula library's lists, or the English one while it has none.
LPCSTR NameOf(LPSTR* names, int index, LPCSTR fallback) {
  return names && names[index] ? names[index] : fallback;
}

}  // namespace

void InitDatePartLists(HWND dialog) {
  // The parts as they show the sample date Sunday, 5 February 1967; the first item of each is none.
  const ExprSettings* names = GetIntlExprSettings();
  // The day tables start with Sunday at index 0 and the month tables with January, so February is
  // index 1. names may be null, and then the English names are used.
  Fill(dialog, IDC_FORMAT_WEEKDAY,
       {"", NameOf(names ? names->dayShortNames : nullptr, 0, "Sun"),
        NameOf(names ? names->dayNames : nullptr, 0, "Sunday")},
       0);
  // The defaults select "5" here, the short month name (item 3) and "1967" (item 2), with no
  // weekday.
  Fill(dialog, IDC_FORMAT_DAY, {"", "5", "05"}, 1);
  Fill(dialog, IDC_FORMAT_MONTH,
       {"", "2", "02", NameOf(names ? names->monthShortNames : nullptr, 1, "Feb"),
        NameOf(names ? names->monthNames : nullptr, 1, "February")},
       3);
  Fill(dialog, IDC_FORMAT_YEAR, {"", "67", "1967"}, 2);
  SendDlgItemMessage(dialog, IDC_FORMAT_DATE_PATTERN, CB_RESETCONTENT, 0, 0);
  for (UINT id = IDS_FORMAT_OTHER_DATE_FIRST; id <= IDS_FORMAT_OTHER_DATE_LAST; ++id) {
    char form[kOtherFormSize] = "";
    // The first id without a string ends the list, so the pattern strings have to be numbered
    // without a gap.
    if (LoadString(nullptr, id, form, sizeof form) <= 0) break;
    SendDlgItemMessage(dialog, IDC_FORMAT_DATE_PATTERN, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(form));
  }
  for (int id = IDC_FORMAT_SEPARATOR1; id <= IDC_FORMAT_SEPARATOR3; ++id)
    SendDlgItemMessage(dialog, id, EM_LIMITTEXT, kSeparatorLimit, 0);
  SetDlgItemText(dialog, IDC_FORMAT_SEPARATOR2, "");
  SetDlgItemText(dialog, IDC_FORMAT_SEPARATOR3, ",");
  // Clears the other buttons between the first two ids, so the order buttons' ids have to lie
  // within that range.
  CheckRadioButton(dialog, IDC_FORMAT_DAY_MONTH_YEAR, IDC_FORMAT_DATE_OTHER, IDC_FORMAT_MONTH_DAY_YEAR);
}

void ShowDatePartControls(HWND dialog, BOOL show) {
  HWND other = GetDlgItem(dialog, IDC_FORMAT_DATE_PATTERN);
  HWND date = GetDlgItem(dialog, IDC_FORMAT_DATE);
  // While "Date" is disabled only visibility changes; enabling the parts then would wake controls
  // of a group that is switched off.
  if (date && IsWindowEnabled(date)) {
    for (int id : kPartControls) EnableWindow(GetDlgItem(dialog, id), show);
    EnableWindow(other, !show);
  }
  for (int id : kPartControls) ShowWindow(GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE);
  ShowWindow(other, show ? SW_HIDE : SW_SHOW);
}

void ArrangeDatePartControls(HWND dialog, const int* ids) {
  HWND weekday = GetDlgItem(dialog, IDC_FORMAT_WEEKDAY);
  HWND previous = GetDlgItem(dialog, IDC_FORMAT_SEPARATOR1);
  if (!ids || !weekday || !previous) return;
  const RECT first = ClientRectOf(dialog, weekday);
  const RECT separator = ClientRectOf(dialog, previous);
  // Weekday and first separator stay put and set the spacing. Example: weekday 10 to 60 and
  // separator 64 to 74 give a gap of 4 and a start at 78; a control 40 wide puts the next one at
  // 122.
  const LONG gap = separator.left - first.right;
  LONG x = separator.right + gap;
  for (; *ids; ++ids) {
    HWND control = GetDlgItem(dialog, *ids);
    // A missing control moves neither x nor previous, so the row closes up.
    if (!control) continue;
    const RECT r = ClientRectOf(dialog, control);
    ShowWindow(control, SW_HIDE);
    SetWindowPos(control, previous, static_cast<int>(x), static_cast<int>(r.top), 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE);
    x += (r.right - r.left) + gap;
    previous = control;
  }
}

// The tables are static, so the pointer stays valid after the return. The separators keep their
// places in all three orders while the parts change around them. ArrangeDatePartControls takes the
// null answer as nothing to do.
const int* DatePartOrder(int orderButton) {
  static const int kDayMonthYear[] = {IDC_FORMAT_DAY,        IDC_FORMAT_SEPARATOR2, IDC_FORMAT_MONTH,
                                      IDC_FORMAT_SEPARATOR3, IDC_FORMAT_YEAR,       0};
  static const int kMonthDayYear[] = {IDC_FORMAT_MONTH,      IDC_FORMAT_SEPARATOR2, IDC_FORMAT_DAY,
                                      IDC_FORMAT_SEPARATOR3, IDC_FORMAT_YEAR,       0};
  static const int kYearMonthDay[] = {IDC_FORMAT_YEAR,       IDC_FORMAT_SEPARATOR2, IDC_FORMAT_MONTH,
                                      IDC_FORMAT_SEPARATOR3, IDC_FORMAT_DAY,        0};
  switch (orderButton) {
    case IDC_FORMAT_DAY_MONTH_YEAR:
      return kDayMonthYear;
    case IDC_FORMAT_MONTH_DAY_YEAR:
      return kMonthDayYear;
    case IDC_FORMAT_YEAR_MONTH_DAY:
      return kYearMonthDay;
    default:
      return nullptr;
  }
}
