/*
 * Translates between the controls of a format page and a stored display format, which is a
 * compiled formula. When a page is set up, the stored block is displayed as formula text, its
 * outermost call is split into arguments, and these set the controls. On the way back the control
 * contents fill a formula template from the resources, and the result is compiled into the page's
 * record; the sample line uses the same text builders. InitFormatPage must run first, since it
 * attaches the record that the later steps fetch from the window, until ReleaseFormatPage detaches
 * it. Applying a format adds the compiled block to the document's list and hands its number to the
 * selection, while the property functions work the controls of a hidden page as a user would.
 */
#include "resource/styles/displayformats.h"

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/selectionbits.h"
#include "datamgr/fields/formatsample.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "resource/framework/pointerprops.h"
#include "resource/styles/fieldformat.h"
#include "resource/styles/formatpanel.h"
#include "utils/intl.h"

namespace {

// The record's pointer is kept on the window under this pair of property names. Setting, reading
// and removing it must use the same pair.
constexpr char kRecordLow[] = "VelqFormatPageLo";
constexpr char kRecordHigh[] = "VelqFormatPageHi";
constexpr int kTextSize = 120;
// In characters, without the terminating null. The date limit holds for the pattern built from the
// part boxes.
constexpr int kMaxNumberPattern = 50;
constexpr int kMaxDatePattern = 100;
// The presets that MakeNumberPreset composes from the settings, numbered 0 to 3. The other
// patterns of the list come from the resources.
constexpr int kPresetCount = 4;
// The time list's forms: 1 to 4 in a stored formula, 0 to 3 as list positions.
constexpr int kTimeFormats = 4;

// Function indexes of the formula library that a stored format's outermost call may have.
constexpr int kFnDatePattern = 17;
constexpr int kFnDateForm = 79;
constexpr int kFnTime = 80;
constexpr int kFnNumber = 84;
constexpr int kFnUpper = 58;
constexpr int kFnLower = 30;
constexpr int kFnProper = 40;

// May be null, so each user below brings its own default.
const IntlSettings* Intl() {
  return GetIntlSettings();
}
// A separator of zero counts as not set and gives the default, as do missing settings. The two
// functions after this one follow the same rule.
char ListSeparator() {
  const IntlSettings* intl = Intl();
  return intl && intl->listSeparator ? intl->listSeparator : ',';
}
char DecimalPoint() {
  const IntlSettings* intl = Intl();
  return intl && intl->decimalSeparator ? intl->decimalSeparator : '.';
}
char Thousands() {
  const IntlSettings* intl = Intl();
  return intl && intl->thousandSeparator ? intl->thousandSeparator : ',';
}

// Loads at most kTextSize - 1 characters. A missing string leaves the text empty and answers
// false, so a caller may read the first character only after true.
bool LoadText(UINT id, std::string* text) {
  char buffer[kTextSize] = {};
  const int length = LoadString(GetModuleHandle(nullptr), id, buffer, sizeof buffer);
  text->assign(buffer, static_cast<size_t>(std::max(length, 0)));
  return length > 0;
}

// A template with "," made the list separator; empty when it is missing.
std::string Template(UINT id) {
  char text[kTextSize] = {};
  return LoadFormatTemplate(id, text, sizeof text) ? std::string(text) : std::string();
}

// Puts the values in place of the template's "%s", "%u" and "%c", in order.
std::string FillTemplate(const std::string& pattern, std::initializer_list<std::string> values) {
  // One pass over the pattern, so a "%s" inside an inserted value stays as it is. The three
  // placeholders are treated alike, numbers being passed as text. With "%s-%u" and the values "a"
  // and "7" the result is "a-7"; a placeholder without a value left vanishes, and values left over
  // are ignored.
  std::string out;
  auto next = values.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    if (pattern[i] == '%' && (c == 's' || c == 'u' || c == 'c')) {
      if (next != values.end()) out += *next++;
      ++i;
      continue;
    }
    out += pattern[i];
  }
  return out;
}

// Writes each quote character twice, as a quoted text inside a formula needs: with the single
// quote, o'clock becomes o''clock. ReadOutermostCall undoes this when it splits the arguments.
std::string Doubled(const std::string& text, char quote) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == quote) out += c;
  }
  return out;
}

// The size counts characters without the terminating null: a size of 1 gives at most one
// character. The buffer is one longer for the null and is then cut to the text received.
std::string ItemText(HWND page, int id, int size = kTextSize) {
  std::string text(static_cast<size_t>(size) + 1, '\0');
  GetDlgItemText(page, id, text.data(), size + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// CB_ERR (-1) when nothing is selected, so callers clamp the answer or test it before using it as
// an index.
int Selection(HWND page, int id) {
  return static_cast<int>(SendDlgItemMessage(page, id, CB_GETCURSEL, 0, 0));
}

// An index of -1 removes the selection and also empties the edit field of a combo that has one.
void Select(HWND page, int id, int index) {
  SendDlgItemMessage(page, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::string ComboSelectionText(HWND page, int id) {
  // CB_GETLBTEXT takes no buffer size, so the length is asked for first. That length leaves out
  // the null: 119 characters still fit, and 120 give an empty answer.
  const LRESULT at = SendDlgItemMessage(page, id, CB_GETCURSEL, 0, 0);
  if (at < 0 || SendDlgItemMessage(page, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) >= kTextSize)
    return {};
  char text[kTextSize] = {};
  SendDlgItemMessage(page, id, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  return text;
}

bool Checked(HWND page, int id) {
  return IsDlgButtonChecked(page, id) != 0;
}

// Walks the ids from As entered to Text, which must therefore stay consecutive in the resource
// header. With no button checked the page counts as As entered.
WORD CheckedKind(HWND page) {
  for (WORD id = IDC_FORMAT_AS_ENTERED; id <= IDC_FORMAT_TEXT; ++id)
    if (Checked(page, id)) return id;
  return IDC_FORMAT_AS_ENTERED;
}

// Checks the button among its group and sends its click, so that the page shows its controls.
void Click(HWND page, int first, int last, int id) {
  // CheckRadioButton sends no notification to the page, so the click is sent by hand. SendMessage
  // returns after the page has handled it, so the caller can go on at once with the controls in
  // their new state.
  CheckRadioButton(page, first, last, id);
  SendMessage(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

void ClickKind(HWND page, int id) {
  Click(page, IDC_FORMAT_AS_ENTERED, IDC_FORMAT_TEXT, id);
}

// The formula text for the date controls, empty when the template is missing. A pattern typed
// freely has its single quotes doubled here; BuildDatePattern has already doubled those in its
// separators, so its result goes in as it is.
std::string DateFormatText(HWND page) {
  std::string pattern;
  if (Checked(page, IDC_FORMAT_DATE_OTHER)) {
    pattern = Doubled(ItemText(page, IDC_FORMAT_DATE_PATTERN), '\'');
  } else {
    char built[kMaxDatePattern + 1];
    BuildDatePattern(page, built, sizeof built);
    pattern = built;
  }
  const std::string t = Template(IDS_FORMAT_DATE_TEMPLATE);
  return t.empty() ? std::string() : FillTemplate(t, {pattern});
}

// Empty when the template is missing, which callers take as failure. The pattern is read up to
// kMaxNumberPattern characters and its single quotes are doubled for the formula.
std::string NumberFormatText(HWND page) {
  const std::string t = Template(IDS_FORMAT_NUMBER_TEMPLATE);
  return t.empty()
             ? t
             : FillTemplate(t, {Doubled(ItemText(page, IDC_FORMAT_NUMBER_PATTERN, kMaxNumberPattern), '\'')});
}

// A sample number from the pattern's first part: each digit place takes 1, 2, ... 9, 0 in turn,
// those after the decimal separator making the fraction.
double SampleNumber(const std::string& pattern) {
  // The pattern holds the user's decimal separator, while the collected digits take a point, the
  // form that atof reads.
  const char point = DecimalPoint();
  std::string digits;
  // With a point as decimal separator, "#,##0.00" collects 1234.56: four digit places, the
  // separator, two more. Thousands separators and other literals are passed over, and only the
  // first decimal separator counts. A pattern without digit places gives 0.
  int next = 1;
  for (char c : pattern) {
    // The part for negative numbers follows here; reading on would add its digit places to the
    // sample.
    if (c == ';' || c == '|') break;
    if (c == '#' || c == '0') {
      digits += static_cast<char>('0' + next % 10);
      ++next;
    } else if (c == point && digits.find('.') == std::string::npos) {
      digits += '.';
    }
  }
  return digits.empty() ? 0.0 : std::atof(digits.c_str());
}

// Stands in for the names in a formula when it is displayed, so no document is needed. The quotes
// make ReadOutermostCall read it as the text X; ReadStoredFormat looks at the arguments after the
// first one only.
SHORT NamePlaceholder(DWORD, LPSTR text, ExprContext) {
  std::strcpy(text, "\"X\"");
  return 0;
}

// The outermost call of a stored format: its function index and its arguments as the formula
// displays them (texts unquoted, pictures in the form shown to the user). -1 when there is none.
int ReadOutermostCall(const BYTE* block, std::vector<std::string>* arguments) {
  // The block begins with its size. A size of zero, which ReadFormatChoice writes for As entered,
  // or one that covers just the header means there is no formula to read.
  if (ReadLE16(block) <= kFormatHeaderSize) return -1;
  char text[kFormatBufferSize * 2] = {};
  WORD size = sizeof text;
  if (EXPRDISPLAY(block + kFormatHeaderSize, &size, text, NamePlaceholder, 0) != 0) return -1;
  // What stands before the first bracket is the function's name. A formula that displays without a
  // bracket is no call and stands for no kind.
  const char* open = std::strchr(text, '(');
  if (!open) return -1;
  std::string name(text, static_cast<size_t>(open - text));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  ExprSettings* settings = nullptr;
  if (EXPRINIT(GetModuleHandle(nullptr), &settings, nullptr, 1) != 0 || !settings || !settings->funcNames)
    return -1;
  int function = -1;
  // Names are compared without regard to case, and a null entry ends the table early. An unknown
  // name leaves -1, which ReadStoredFormat treats as As entered.
  for (int i = 0; i < EXPR_FUNCTION_COUNT && settings->funcNames[i]; ++i) {
    if (strcasecmp(settings->funcNames[i], name.c_str()) == 0) {
      function = i;
      break;
    }
  }
  // The displayed formula parts its arguments with the user's list separator, the same one
  // LoadFormatTemplate puts into the templates.
  const char list = ListSeparator();
  std::string current;
  char quote = 0;
  // Splits the arguments by hand. With "," as list separator, F("X", 'a''b, c', 2) gives X, then
  // a'b, c and then 2: separators and spaces inside quotes are kept, spaces outside are dropped,
  // and a doubled quote becomes one.
  for (const char* p = open + 1; *p; ++p) {
    if (quote) {
      // Two quotes in a row inside a quoted text are one literal quote: the first is taken here
      // and the loop's step passes the second.
      if (*p == quote && p[1] == quote) {
        current += *p++;
      } else if (*p == quote) {
        quote = 0;
      } else {
        current += *p;
      }
    } else if (*p == '\'' || *p == '"') {
      quote = *p;
    } else if (*p == list || *p == ')') {
      arguments->push_back(current);
      current.clear();
      // The first closing bracket outside quotes ends the reading. An empty pair of brackets gives
      // one empty argument, not none.
      if (*p == ')') return function;
    } else if (*p != ' ') {
      current += *p;
    }
  }
  // The text ended before a closing bracket. Arguments may have been collected by then, but the -1
  // tells the caller to ignore them.
  return -1;
}

// Being enabled is how the page records that a kind suits the allowed types, so InitFormatPage
// must set this before the stored format is read.
bool KindEnabled(HWND page, int id) {
  return IsWindowEnabled(GetDlgItem(page, id)) != 0;
}

// Sets the date controls from a pattern: Date when they took it.
WORD ReadDatePattern(HWND page, const std::string& pattern) {
  if (!KindEnabled(page, IDC_FORMAT_DATE)) return IDC_FORMAT_AS_ENTERED;
  SetDateControlsFromPattern(page, pattern.c_str());
  return IDC_FORMAT_DATE;
}

// The kind the stored format stands for, its controls set.
WORD ReadStoredFormat(HWND page, const BYTE* block) {
  // Each case checks the number of arguments before it indexes them. A call of another shape, or
  // one whose kind is disabled, ends as As entered.
  std::vector<std::string> a;
  const int function = ReadOutermostCall(block, &a);
  switch (function) {
    case kFnDatePattern:
      return a.size() == 2 ? ReadDatePattern(page, a[1]) : IDC_FORMAT_AS_ENTERED;
    case kFnDateForm: {
      if (a.size() != 3) break;
      // The third argument numbers an older date form from 1, and the string of that number holds
      // its pattern. A text that is no number gives 0 and is refused.
      const int n = std::atoi(a[2].c_str());
      std::string form;
      if (n < 1 || n > IDS_FORMAT_OLD_DATE_LAST - IDS_FORMAT_OLD_DATE_BASE ||
          !LoadText(static_cast<UINT>(IDS_FORMAT_OLD_DATE_BASE + n), &form))
        break;
      // The older forms' separator is quoted as a date pattern's separators are.
      const std::string separator =
          a[1].empty() ? std::string() : "\"" + Doubled(a[1].substr(0, 1), '"') + "\"";
      // Only forms 1 to 4 have their two separator places filled; later ones are used as loaded. A
      // separator "-" goes in as "-" with its double quotes, an empty one as nothing.
      return ReadDatePattern(page, n <= 4 ? FillTemplate(form, {separator, separator}) : form);
    }
    case kFnTime: {
      if (a.size() != 6 || !KindEnabled(page, IDC_FORMAT_TIME)) break;
      // The arguments mirror TimeFormatText: 1 is the form, 2 the 24-hour flag, 3 and 4 the two
      // texts, 5 the separator. With 24 hours the text of the morning box is stored in argument 4,
      // so it is taken from there and the evening box is emptied.
      const bool hours24 = std::atoi(a[2].c_str()) != 0;
      SetFormatHourForm(page, hours24);
      // TimeFormatText stores an empty text as a single space; here it becomes empty again.
      auto shown = [](const std::string& t) { return t == " " ? std::string() : t; };
      SetDlgItemText(page, IDC_FORMAT_AM_TEXT, shown(hours24 ? a[4] : a[3]).c_str());
      SetDlgItemText(page, IDC_FORMAT_PM_TEXT, hours24 ? "" : shown(a[4]).c_str());
      SetDlgItemText(page, IDC_FORMAT_TIME_SEPARATOR, a[5].c_str());
      FillTimeSamples(page);
      // From the formula's count to the list's: "3" selects position 2. A number outside 1 to 4
      // goes to the nearest form, so "9" selects position 3.
      Select(page, IDC_FORMAT_TIME_LIST, std::clamp(std::atoi(a[1].c_str()), 1, kTimeFormats) - 1);
      return IDC_FORMAT_TIME;
    }
    case kFnNumber: {
      if (a.size() != 2 || !KindEnabled(page, IDC_FORMAT_NUMERIC)) break;
      // The start of -1 makes the search cover the whole list.
      const LRESULT at = SendDlgItemMessage(page, IDC_FORMAT_NUMBER_PATTERN, CB_FINDSTRINGEXACT,
                                            static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(a[1].c_str()));
      Select(page, IDC_FORMAT_NUMBER_PATTERN, static_cast<int>(at));
      // A pattern that is not in the list goes into the edit field. This must follow the Select
      // above, which with -1 clears that field.
      if (at < 0) SetDlgItemText(page, IDC_FORMAT_NUMBER_PATTERN, a[1].c_str());
      return IDC_FORMAT_NUMERIC;
    }
    case kFnUpper:
    case kFnLower:
    case kFnProper:
      if (a.size() != 1 || !KindEnabled(page, IDC_FORMAT_TEXT)) break;
      // The positions 0, 1 and 2 must keep the order of the strings from IDS_FORMAT_UPPER on,
      // since ReadFormatChoice adds the position to that id.
      Select(page, IDC_FORMAT_TEXT_CASE, function == kFnUpper ? 0 : function == kFnLower ? 1 : 2);
      return IDC_FORMAT_TEXT;
    default:
      break;
  }
  return IDC_FORMAT_AS_ENTERED;
}

void EnableItems(HWND page, std::initializer_list<int> ids, BOOL enable) {
  for (int id : ids) EnableWindow(GetDlgItem(page, id), enable);
}

}  // namespace

// Callers test the answer for null, the case of a window without an attached record.
FormatPageRecord* FormatPageRecordOf(HWND page) {
  return static_cast<FormatPageRecord*>(GetPointerProps(page, kRecordLow, kRecordHigh));
}

int LoadFormatTemplate(UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const int length = LoadString(GetModuleHandle(nullptr), id, buffer, size);
  if (length <= 0) return 0;
  std::string mark;
  // The character that stands for the list separator in the templates is itself a resource, with a
  // comma as the fallback. Every occurrence in the template is replaced, so a template cannot use
  // it as a literal.
  const char from = LoadText(IDS_FORMAT_LIST_MARK, &mark) ? mark[0] : ',';
  std::replace(buffer, buffer + length, from, ListSeparator());
  return length;
}

int LoadNumberPattern(UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const int length = LoadString(GetModuleHandle(nullptr), id, buffer, size);
  if (length <= 0) return 0;
  const char list = ListSeparator();
  const char point = DecimalPoint();
  const char thousands = Thousands();
  // The letters l, d and t are placeholders for the list, decimal and thousands separators: with a
  // comma and a point, "#t##0d00" becomes "#,##0.00". Each character is replaced once and in
  // place, so the length stays the same.
  for (int i = 0; i < length; ++i) {
    char& c = buffer[i];
    c = c == 'l' ? list : c == 'd' ? point : c == 't' ? thousands : c;
  }
  return length;
}

void MakeNumberPreset(int n, LPCSTR symbol, WORD placement, WORD negativeOrder, char thousands, char point,
                      WORD decimals, LPSTR buffer, int size) {
  // Presets 0 and 1 are plain numbers and 2 and 3 carry the currency symbol; 1 and 3 have
  // decimals.
  const bool currency = n >= 2;
  const bool withDecimals = n == 1 || n == 3;
  auto number = [&] {
    std::string t = std::string("#") + thousands + "##0";
    // At most 20 decimals are written. With 0 decimals the separator is left out too, so presets 0
    // and 1 come out alike.
    if (withDecimals && decimals > 0) t += point + std::string(std::min<WORD>(decimals, 20), '0');
    return t;
  };
  // A currency symbol in front (placements 0 and 2) or behind (1 and 3); 2 and 3 part it from the
  // number by a quoted space.
  auto front = [&] {
    if (!currency || (placement != 0 && placement != 2)) return std::string();
    return std::string(symbol) + (placement == 2 ? "\" \"" : "");
  };
  auto behind = [&] {
    if (!currency || (placement != 1 && placement != 3)) return std::string();
    return (placement == 3 ? "\" \"" : "") + std::string(symbol);
  };
  // The numbers follow the Windows setting for negative currency amounts, and the plain presets
  // use them as well. They decide only where the sign or the brackets stand; the symbol's place
  // comes from the placement. An order above 10 adds no sign.
  const WORD o = negativeOrder;
  // The positive part, a semicolon, then the negative part. Preset 3 with "$", placement 0, order
  // 0 and two decimals gives $#,##0.00;($#,##0.00), while order 2 gives $-#,##0.00 as its second
  // part.
  std::string p = front() + number() + behind() + ";";
  if (o == 0 || o == 4) p += "(";
  if (o == 1 || o == 5 || o == 8 || o == 9) p += "-";
  p += front();
  if (o == 2) p += "-";
  p += number();
  if (o == 6) p += "-";
  p += behind();
  if (o == 3 || o == 7 || o == 10) p += "-";
  if (o == 0 || o == 4) p += ")";
  // A result too long for the buffer is cut and still ends with a null; with a size of zero
  // nothing is written.
  if (size > 0) {
    const size_t kept = std::min(p.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, p.data(), kept);
    buffer[kept] = '\0';
  }
}

// Adds the composed presets before the patterns from the resources, then the names to their own
// list. A missing string ends the work with FALSE; what was added by then stays, and no pattern is
// selected.
BOOL BuildNumberPresets(HWND patterns, HWND names) {
  const IntlSettings* intl = Intl();
  for (int n = 0; n < kPresetCount; ++n) {
    char pattern[kTextSize];
    MakeNumberPreset(n, intl ? intl->currencySymbol : "$", intl ? intl->currencyPlacement : 0,
                     intl ? intl->negativeCurrency : 0, Thousands(), DecimalPoint(),
                     intl ? intl->currencyDigits : 2, pattern, sizeof pattern);
    SendMessage(patterns, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pattern));
  }
  for (UINT id = IDS_FORMAT_PRESET_FIRST; id <= IDS_FORMAT_PRESET_LAST; ++id) {
    char pattern[kTextSize];
    if (!LoadNumberPattern(id, pattern, sizeof pattern)) return FALSE;
    SendMessage(patterns, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pattern));
  }
  for (UINT id = IDS_FORMAT_PRESET_NAME_FIRST; id <= IDS_FORMAT_PRESET_NAME_LAST; ++id) {
    std::string name;
    if (!LoadText(id, &name)) return FALSE;
    SendMessage(names, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  SendMessage(patterns, CB_SETCURSEL, 0, 0);
  return TRUE;
}

void BuildDatePattern(HWND page, LPSTR buffer, int size) {
  static const int kOrders[3][7] = {
      {IDC_FORMAT_WEEKDAY, IDC_FORMAT_SEPARATOR1, IDC_FORMAT_DAY, IDC_FORMAT_SEPARATOR2, IDC_FORMAT_MONTH,
       IDC_FORMAT_SEPARATOR3, IDC_FORMAT_YEAR},
      {IDC_FORMAT_WEEKDAY, IDC_FORMAT_SEPARATOR1, IDC_FORMAT_MONTH, IDC_FORMAT_SEPARATOR2, IDC_FORMAT_DAY,
       IDC_FORMAT_SEPARATOR3, IDC_FORMAT_YEAR},
      {IDC_FORMAT_WEEKDAY, IDC_FORMAT_SEPARATOR1, IDC_FORMAT_YEAR, IDC_FORMAT_SEPARATOR2, IDC_FORMAT_MONTH,
       IDC_FORMAT_SEPARATOR3, IDC_FORMAT_DAY},
  };
  // Month first is the default when neither of the other orders is checked, which includes the
  // free pattern. DatePartCombo must choose the same way.
  int order = 1;
  if (Checked(page, IDC_FORMAT_DAY_MONTH_YEAR)) order = 0;
  if (Checked(page, IDC_FORMAT_YEAR_MONTH_DAY)) order = 2;
  std::string pattern;
  for (int id : kOrders[order]) {
    if (id >= IDC_FORMAT_SEPARATOR1 && id <= IDC_FORMAT_SEPARATOR3) {
      const std::string separator = ItemText(page, id, 5);
      // A separator stands in double quotes within the pattern, and the pattern in a quoted text
      // of the formula, so both kinds of quote are doubled. A separator is written whenever its
      // box is not empty, even when the part beside it is left out.
      if (!separator.empty()) pattern += '"' + Doubled(Doubled(separator, '\''), '"') + '"';
      continue;
    }
    const int s = Selection(page, id);
    // Position 0 leaves the part out, and so does a box without a selection.
    if (s <= 0) continue;
    // The position becomes a count of letters: weekday 1 gives DDD, month or day 2 gives MM or DD,
    // year 2 gives YYYY. In month-first order, month 1, day 2 and year 2 with "/" in the last two
    // separator boxes give M"/"DD"/"YYYY.
    if (id == IDC_FORMAT_WEEKDAY) pattern.append(static_cast<size_t>(s) + 2, 'D');
    if (id == IDC_FORMAT_MONTH) pattern.append(static_cast<size_t>(s), 'M');
    if (id == IDC_FORMAT_DAY) pattern.append(static_cast<size_t>(s), 'D');
    if (id == IDC_FORMAT_YEAR) pattern.append(2 * static_cast<size_t>(s), 'Y');
  }
  if (pattern.size() > kMaxDatePattern) pattern.resize(kMaxDatePattern);
  if (size <= 0) return;
  const size_t kept = std::min(pattern.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, pattern.data(), kept);
  buffer[kept] = '\0';
}

// Leaves the format as it was when the date template is missing.
void MakeDateFormat(HWND page, BYTE* format) {
  const std::string text = DateFormatText(page);
  if (!text.empty()) CompileFormatExpression(text.c_str(), format);
}

// The format counts from 1, so callers add one to the list position. The result is empty when the
// template is missing.
std::string TimeFormatText(HWND page, int format) {
  const std::string t = Template(IDS_FORMAT_TIME_TEMPLATE);
  if (t.empty()) return {};
  const bool hours24 = Checked(page, IDC_FORMAT_24_HOUR);
  auto text = [&](int id) {
    // Nine characters is also the limit InitFormatPage sets on these two boxes. An empty text is
    // passed as one space, which ReadStoredFormat turns back.
    const std::string s = ItemText(page, id, 9);
    return s.empty() ? std::string(" ") : Doubled(s, '\'');
  };
  // The two texts change places in the 24-hour form; ReadStoredFormat relies on this order.
  const std::string first = text(hours24 ? IDC_FORMAT_PM_TEXT : IDC_FORMAT_AM_TEXT);
  const std::string second = text(hours24 ? IDC_FORMAT_AM_TEXT : IDC_FORMAT_PM_TEXT);
  // The time display form has no name a user can type; the program's own formats call it by its
  // internal name, which begins with the byte 1.
  return "\x01" + FillTemplate(t, {std::to_string(format), hours24 ? "1" : "0", first, second,
                                   Doubled(ItemText(page, IDC_FORMAT_TIME_SEPARATOR, 1), '\'')});
}

std::string FormatSampleText(BYTE* block, WORD valueType, const BYTE* value, bool blank) {
  static_assert(kFormatHeaderSize == kFormatBlockHeaderSize && kNoPlaceholder == kFormatWithoutPlaceholder);
  // A number is read as a double, any other type as a LONG, so the value must point to that many
  // bytes. They are copied even when the sample is blank.
  const WORD size = valueType == EXPR_NUMBER ? sizeof(double) : sizeof(LONG);
  // The evaluator's data is a flag byte followed directly by the value, the same layout as the
  // record's sampleDate.
  BYTE data[1 + sizeof(double)] = {};
  data[0] = blank ? kSampleBlank : 0;
  std::memcpy(data + 1, value, size);
  const ExprValueDesc description{valueType, size, 0};
  char text[kTextSize + 1];
  // Goes in as the room in the buffer and comes back as the length of the text. A failed
  // evaluation sets it to 0, which gives an empty sample.
  WORD length = kTextSize;
  if (EvaluateFormatSample(&description, block, data, &length, text) != 0) length = 0;
  return std::string(text, length);
}

// Answers the id of the chosen kind, with its formula compiled into the record, or 0 when the
// template is missing; the record's format is then unchanged.
WORD ReadFormatChoice(HWND page, FormatPageRecord* record) {
  const WORD kind = CheckedKind(page);
  std::string text;
  switch (kind) {
    case IDC_FORMAT_AS_ENTERED:
      // As entered has no formula: a size of zero marks the block as empty, and
      // ApplyFormatToSelection turns that into format number 0.
      WriteLE16(record->format, 0);
      return kind;
    case IDC_FORMAT_DATE:
      text = DateFormatText(page);
      break;
    case IDC_FORMAT_TIME:
      // Without a selection the first form is used; the text case below falls back to its first
      // position in the same way.
      text = TimeFormatText(page, std::max(Selection(page, IDC_FORMAT_TIME_LIST), 0) + 1);
      break;
    case IDC_FORMAT_NUMERIC:
      text = NumberFormatText(page);
      break;
    default:
      text = Template(
          static_cast<UINT>(IDS_FORMAT_UPPER + std::clamp(Selection(page, IDC_FORMAT_TEXT_CASE), 0, 2)));
      break;
  }
  if (text.empty()) return 0;
  CompileFormatExpression(text.c_str(), record->format);
  return kind;
}

void InitFormatPage(HWND page, FormatPageRecord* record) {
  record->page = page;
  // Attached before the controls are set, so that FormatPageRecordOf already finds the record
  // while the page handles the messages this causes.
  SetPointerProps(page, kRecordLow, kRecordHigh, record);
  // Stays set until the stored format has been read and its kind clicked; the sample is shown once
  // after that.
  record->initialising = TRUE;
  LoadFormatPageSettings(page);
  const IntlSettings* intl = Intl();
  SendDlgItemMessage(page, IDC_FORMAT_AM_TEXT, EM_LIMITTEXT, 9, 0);
  SendDlgItemMessage(page, IDC_FORMAT_PM_TEXT, EM_LIMITTEXT, 9, 0);
  SendDlgItemMessage(page, IDC_FORMAT_TIME_SEPARATOR, EM_LIMITTEXT, 1, 0);
  const char separator[2] = {intl && intl->timeSeparator ? intl->timeSeparator : ':', '\0'};
  SetDlgItemText(page, IDC_FORMAT_TIME_SEPARATOR, separator);
  SetFormatHourForm(page, intl && intl->time24);
  FillTimeSamples(page);
  // The second form is only the starting choice; a stored time format selects its own further
  // down.
  Select(page, IDC_FORMAT_TIME_LIST, 1);

  BuildNumberPresets(GetDlgItem(page, IDC_FORMAT_NUMBER_PATTERN), GetDlgItem(page, IDC_FORMAT_NUMBER_NAMES));
  for (UINT id = IDS_FORMAT_CASE_FIRST; id < IDS_FORMAT_CASE_FIRST + 3; ++id) {
    std::string name;
    LoadText(id, &name);
    SendDlgItemMessage(page, IDC_FORMAT_TEXT_CASE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  Select(page, IDC_FORMAT_TEXT_CASE, 0);

  // One bit for each value type the format must serve. Text allows every kind, while a number,
  // date or time allows its own kind; the text cases are for text alone.
  const WORD types = record->allowedTypes;
  const BOOL text = (types & kFormatForText) != 0;
  EnableItems(page, {IDC_FORMAT_NUMERIC, IDC_FORMAT_NUMBER_PATTERN}, text || (types & kFormatForNumber));
  EnableItems(
      page,
      {IDC_FORMAT_DATE, IDC_FORMAT_DAY_MONTH_YEAR, IDC_FORMAT_MONTH_DAY_YEAR, IDC_FORMAT_YEAR_MONTH_DAY,
       IDC_FORMAT_DATE_OTHER, IDC_FORMAT_WEEKDAY, IDC_FORMAT_MONTH, IDC_FORMAT_DAY, IDC_FORMAT_YEAR,
       IDC_FORMAT_SEPARATOR1, IDC_FORMAT_SEPARATOR2, IDC_FORMAT_SEPARATOR3, IDC_FORMAT_DATE_PATTERN},
      text || (types & kFormatForDate));
  EnableItems(page,
              {IDC_FORMAT_TIME, IDC_FORMAT_TIME_LIST, IDC_FORMAT_24_HOUR, IDC_FORMAT_12_HOUR,
               IDC_FORMAT_AM_TEXT, IDC_FORMAT_PM_TEXT, IDC_FORMAT_TIME_SEPARATOR},
              text || (types & kFormatForTime));
  EnableTextFormats(page, text);
  EnableWindow(GetDlgItem(page, IDC_FORMAT_ON_INPUT), record->inputFormats && (types & kFormatForAll));
  CheckDlgButton(page, IDC_FORMAT_ON_INPUT, record->formatOnInput ? BST_CHECKED : BST_UNCHECKED);

  // Must follow the enabling above, because ReadStoredFormat refuses a kind whose button is
  // disabled. The click then makes the page show the controls of the kind found.
  ClickKind(page, ReadStoredFormat(page, record->format));
  record->initialising = FALSE;
  ShowFormatSample(page);
}

// Only detaches the record; the record itself is not freed here.
void ReleaseFormatPage(HWND page) {
  RemovePointerProps(page, kRecordLow, kRecordHigh);
}

// Takes three parts in the order they stand in a pattern and may move one of them. FALSE means
// that no button offers the order, as with day, year, month. TRUE with a first part that is not a
// day, month or year leaves the buttons alone.
BOOL SelectDateOrderRadio(HWND page, DatePart* parts) {
  int button = 0;
  switch (parts[0].kind) {
    case kDatePartDay:
      if (parts[1].kind == kDatePartYear ||
          (parts[1].kind == kDatePartNone && parts[2].kind == kDatePartYear))
        return FALSE;
      button = IDC_FORMAT_DAY_MONTH_YEAR;
      break;
    case kDatePartMonth:
      if (parts[1].kind == kDatePartYear && parts[2].kind == kDatePartDay) return FALSE;
      if (parts[1].kind == kDatePartYear && parts[2].kind == kDatePartNone) {
        // Month and year without a day: the year moves from the second place to the third, where
        // the month-first order has its year box, and the second place is left empty.
        parts[2] = parts[1];
        parts[1] = DatePart{kDatePartNone, 0};
      }
      button = IDC_FORMAT_MONTH_DAY_YEAR;
      break;
    case kDatePartYear:
      if (parts[1].kind == kDatePartDay || (parts[1].kind == kDatePartNone && parts[2].kind == kDatePartDay))
        return FALSE;
      button = IDC_FORMAT_YEAR_MONTH_DAY;
      break;
    default:
      return TRUE;
  }
  Click(page, IDC_FORMAT_DAY_MONTH_YEAR, IDC_FORMAT_DATE_OTHER, button);
  return TRUE;
}

// Dates and numbers are compiled into a local block and evaluated, so the record's format stays
// unchanged. Only the date sample needs the record, for its sample value; the time and text kinds
// show the selected list item itself.
void ShowFormatSample(HWND page) {
  FormatPageRecord* record = FormatPageRecordOf(page);
  std::string sample;
  BYTE block[kFormatBufferSize];
  switch (CheckedKind(page)) {
    case IDC_FORMAT_DATE: {
      const std::string text = DateFormatText(page);
      if (record && !text.empty()) {
        CompileFormatExpression(text.c_str(), block);
        // The first byte of sampleDate is the blank flag and the value starts after it.
        sample =
            FormatSampleText(block, EXPR_DATE, record->sampleDate + 1, record->sampleDate[0] == kSampleBlank);
      }
      break;
    }
    case IDC_FORMAT_TIME:
      sample = ComboSelectionText(page, IDC_FORMAT_TIME_LIST);
      break;
    case IDC_FORMAT_NUMERIC: {
      const std::string text = NumberFormatText(page);
      if (text.empty()) break;
      CompileFormatExpression(text.c_str(), block);
      BYTE value[sizeof(double)];
      const double number = SampleNumber(ItemText(page, IDC_FORMAT_NUMBER_PATTERN, kMaxNumberPattern));
      std::memcpy(value, &number, sizeof value);
      sample = FormatSampleText(block, EXPR_NUMBER, value, false);
      break;
    }
    case IDC_FORMAT_TEXT:
      sample = ComboSelectionText(page, IDC_FORMAT_TEXT_CASE);
      break;
    default:
      LoadText(IDS_FORMAT_AS_ENTERED_SAMPLE, &sample);
  }
  SetDlgItemText(page, IDC_FORMAT_SAMPLE, sample.c_str());
}

void EnableTextFormats(HWND page, BOOL enable) {
  EnableItems(page, {IDC_FORMAT_TEXT, IDC_FORMAT_TEXT_CASE}, enable);
}

namespace {

// Selects a combo's item and tells the page, as the user's choice would.
void Choose(HWND page, int id, LONG index) {
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the page would not learn of the change without the
  // message that follows.
  Select(page, id, static_cast<int>(index));
  SendMessage(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

// The part combos in the page's current date order.
int DatePartCombo(HWND page, int place) {
  static const int kOrders[3][3] = {{IDC_FORMAT_DAY, IDC_FORMAT_MONTH, IDC_FORMAT_YEAR},
                                    {IDC_FORMAT_MONTH, IDC_FORMAT_DAY, IDC_FORMAT_YEAR},
                                    {IDC_FORMAT_YEAR, IDC_FORMAT_MONTH, IDC_FORMAT_DAY}};
  // The place must be 0 to 2. The order is chosen as in BuildDatePattern, so that the first part
  // set here is also the first one written.
  int order = 1;
  if (Checked(page, IDC_FORMAT_DAY_MONTH_YEAR)) order = 0;
  if (Checked(page, IDC_FORMAT_YEAR_MONTH_DAY)) order = 2;
  return kOrders[order][place];
}

// Sets the control a property names; false when the property does not apply to the page's kind.
bool SetPageControl(HWND page, const FormatPropertyQuery* q) {
  // Most properties are judged by the kind now checked, so the kind has to be set before them. The
  // boxes of the single date parts also need an order other than the free pattern.
  const WORD kind = CheckedKind(page);
  const bool date = kind == IDC_FORMAT_DATE;
  const bool partsShown = date && !Checked(page, IDC_FORMAT_DATE_OTHER);
  const bool time = kind == IDC_FORMAT_TIME;
  const LPCSTR text = q->text ? q->text : "";
  switch (q->property) {
    case kFormatPropOnInput:
      if (!KindEnabled(page, IDC_FORMAT_ON_INPUT)) return false;
      CheckDlgButton(page, IDC_FORMAT_ON_INPUT, q->value ? BST_CHECKED : BST_UNCHECKED);
      return true;
    case kFormatPropKind:
      if (q->value < IDC_FORMAT_AS_ENTERED || q->value > IDC_FORMAT_TEXT) return false;
      ClickKind(page, static_cast<int>(q->value));
      return true;
    case kFormatPropChoice:
      if (date) {
        // For a date the value is the id of one of the order buttons; for the other kinds it is a
        // position in their list.
        if (q->value < IDC_FORMAT_DAY_MONTH_YEAR || q->value > IDC_FORMAT_DATE_OTHER) return false;
        Click(page, IDC_FORMAT_DAY_MONTH_YEAR, IDC_FORMAT_DATE_OTHER, static_cast<int>(q->value));
        return true;
      }
      if (kind == IDC_FORMAT_AS_ENTERED) return false;
      Choose(page,
             time                         ? IDC_FORMAT_TIME_LIST
             : kind == IDC_FORMAT_NUMERIC ? IDC_FORMAT_NUMBER_PATTERN
                                          : IDC_FORMAT_TEXT_CASE,
             q->value);
      return true;
    case kFormatPropFreeText: {
      const int id = date                         ? IDC_FORMAT_DATE_PATTERN
                     : kind == IDC_FORMAT_NUMERIC ? IDC_FORMAT_NUMBER_PATTERN
                     : time                       ? IDC_FORMAT_TIME_SEPARATOR
                                                  : 0;
      // As entered and Text have no box for free text.
      if (id == 0) return false;
      SetDlgItemText(page, id, text);
      return true;
    }
    case kFormatPropWeekday:
      if (!partsShown) return false;
      Choose(page, IDC_FORMAT_WEEKDAY, q->value);
      return true;
    case kFormatPropFirstPart:
    case kFormatPropFirstPart + 1:
    case kFormatPropFirstPart + 2:
      if (!partsShown) return false;
      Choose(page, DatePartCombo(page, q->property - kFormatPropFirstPart), q->value);
      return true;
    case kFormatPropSeparator:
    case kFormatPropSeparator + 1:
    case kFormatPropSeparator + 2:
      SetDlgItemText(page, IDC_FORMAT_SEPARATOR1 + (q->property - kFormatPropSeparator), text);
      return true;
    case kFormatPropHourForm:
      if (!time) return false;
      // A value other than zero chooses the 12-hour form, the reverse of the flag stored in the
      // formula.
      Click(page, IDC_FORMAT_24_HOUR, IDC_FORMAT_12_HOUR, q->value ? IDC_FORMAT_12_HOUR : IDC_FORMAT_24_HOUR);
      return true;
    case kFormatPropMorning:
    case kFormatPropEvening:
    case kFormatPropTimeSeparator:
      if (!time) return false;
      SetDlgItemText(page,
                     q->property == kFormatPropMorning   ? IDC_FORMAT_AM_TEXT
                     : q->property == kFormatPropEvening ? IDC_FORMAT_PM_TEXT
                                                         : IDC_FORMAT_TIME_SEPARATOR,
                     text);
      return true;
    case kFormatPropOtherDate:
      if (!date) return false;
      Choose(page, IDC_FORMAT_DATE_PATTERN, q->value);
      return true;
    default:
      return false;
  }
}

// The properties that go to the panel's general handler even when the selection takes formats;
// FormatPropertyFilter treats all others as format properties in that case.
bool IsGeneralProperty(WORD property) {
  return property == 1 || (property >= 110 && property <= 112) || property == 150 ||
         (property >= 180 && property <= 184) || property == 0x4900;
}

// What SendFormat needs for each object, passed through the walk's untyped pointer. It lives on
// the stack of ApplyFormatToSelection for the length of the walk.
struct ApplyContext {
  DocumentData* document;
  WORD allowedTypes;
  WORD number;
  DWORD flags;
};

// Objects that cannot take the format are passed over, and the answer is true for them as well as
// for those that get it.
bool SendFormat(ViewObjectEntry* object, void* context) {
  const auto* c = static_cast<const ApplyContext*>(context);
  if (SendObjectMessage(object, kObjectGetKind, 0, 0) == kObjectKindEmbeddedGrid) return true;
  const auto field = static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
  const SHORT type = GetFieldType(c->document, field);
  // The range is tested before the shift, so that a type outside it never becomes a shift count.
  // Type n is allowed when bit n is set: type 2, for example, tests the value 4.
  if (type < EXPR_NUMBER || type > EXPR_TIME || !(c->allowedTypes & (1u << type))) return true;
  SendObjectMessage(object, kObjectDisplayFormat, c->flags, c->number);
  return true;
}

}  // namespace

// Answers 1 when the control was set and the page told to store its state, otherwise 0. There must
// be a hidden page, and the selection must be of a kind that has a format.
LRESULT SetFormatProperty(const FormatPropertyQuery* query) {
  const FormatPanel& panel = GetFormatPanel();
  HWND page = panel.hiddenPage ? panel.hiddenPage() : nullptr;
  if (!query || !page) return 0;
  const WORD kind = panel.selectionKind ? panel.selectionKind() : 0;
  if (kind == kPanelSelectionWithoutFormat || kind == kPanelSelectionWithoutFormatToo) return 0;
  if (!SetPageControl(page, query)) return 0;
  // The page's own command that stores its state without closing it.
  SendMessage(page, WM_COMMAND, IDOK, 0);
  return 1;
}

LRESULT FormatPropertyFilter(const FormatPropertyQuery* query) {
  const FormatPanel& panel = GetFormatPanel();
  if (query && !IsGeneralProperty(query->property) && panel.selectionTakesFormats &&
      panel.selectionTakesFormats())
    return SetFormatProperty(query);
  return panel.generalProperty ? panel.generalProperty(query) : 0;
}

// FALSE covers both failure and nothing to change. A flag other than zero applies the format even
// when it is already in force.
BOOL ApplyFormatToSelection(HWND page, WORD flag) {
  FormatPageRecord* record = FormatPageRecordOf(page);
  DocumentData* document = GetCurrentDocumentData();
  if (!record || !document || ReadFormatChoice(page, record) == 0) return FALSE;
  // A box that is disabled counts as not checked, whatever mark it still shows.
  const BOOL onInput = KindEnabled(page, IDC_FORMAT_ON_INPUT) && Checked(page, IDC_FORMAT_ON_INPUT);
  // Number 0 stands for no display format and is what As entered applies, so AddDisplayFormat can
  // use it to report failure.
  WORD number = 0;
  if (ReadLE16(record->format) != 0) {
    // An equal format already in the list is shared.
    number = AddDisplayFormat(document, record->format);
    if (number == 0) return FALSE;
  }
  if (!flag && number == record->inForce && onInput == record->onInputInForce) return FALSE;
  const FormatPanel& panel = GetFormatPanel();
  // Selected text is tried first. Only when the panel has no such function, or it answers zero,
  // are the selected objects visited one by one.
  if (!panel.retagSelectedText || !panel.retagSelectedText(number, onInput)) {
    ApplyContext context{document, record->allowedTypes, number,
                         kObjectSetFlag | (onInput ? kObjectFormatOnInput : kObjectFormatAsShown)};
    ForEachSelectedObject(SelectionChainHead(), SendFormat, &context);
  }
  // Remembered so that the same choice made again without the flag ends early and changes nothing.
  record->inForce = number;
  record->onInputInForce = onInput;
  return TRUE;
}
