/*
 * Runs the dialog in which a user picks how a field's value is displayed, and turns the choice
 * into a compiled format expression. EditDisplayFormat copies the object's stored format into a
 * buffer, RunFieldFormatDialog edits that buffer, and a changed result is added to the current
 * document. On opening, the stored expression is turned back into text and parsed to set the
 * controls; on OK the controls are turned into formula text and compiled. The dialog's state is a
 * FieldFormatRecord on the caller's stack, reached through a window property, so the handlers must
 * cope with a null record before it is set.
 */
#include "resource/fieldformat.h"

#include <strings.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/formatsample.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "resource/framework/modalrunners.h"
#include "utils/intl.h"
#include "utils/message.h"

namespace {

constexpr char kRecordProp[] = "VelqFieldFormat";
// The byte that stands just before a field reference in compiled code; CompileFormatExpression
// checks for it to locate the placeholder.
constexpr BYTE kFieldOpcode = 21;
constexpr int kTemplateSize = 120;
constexpr int kTimeFormats = 4;
constexpr int kMaxNumberPattern = 50;
constexpr int kMaxDatePattern = 100;

// Borrowed pointer to two clock formulas in a row, date then time. It is read each time the dialog
// is run, so the block must still be alive then.
const void* g_clockFormulas = nullptr;

// Name lookup for the parser: whatever name stands in a format text is accepted as a number with
// field id 0, so a template's placeholder compiles without a real field.
SHORT AcceptAnyName(LPCSTR, LPCSTR, DWORD* fieldId, WORD* valueType, WORD* length, WORD* caseSensitive,
                    ExprContext) {
  *fieldId = 0;
  *valueType = EXPR_NUMBER;
  *length = 0;
  *caseSensitive = 0;
  return 0;
}

// The context carries the address of the caller's pointer. A further call would overwrite the
// first reference found, hence the nonzero answer.
SHORT StopAtFirstField(BYTE* reference, ExprContext context) {
  *reinterpret_cast<BYTE**>(context) = reference;
  return 1;
}

std::string LoadText(UINT id) {
  // The zeroed buffer makes a missing string come back as an empty text, which FormatText relies
  // on to notice a missing template.
  char text[kTemplateSize] = {};
  LoadString(GetModuleHandle(nullptr), id, text, sizeof text);
  return text;
}

// A format template with "," made the list separator.
std::string LoadFormatTemplate(UINT id) {
  std::string text = LoadText(id);
  const IntlSettings* intl = GetIntlSettings();
  const char list = intl && intl->listSeparator ? intl->listSeparator : ',';
  // This must happen before FillTemplate puts the user's texts in; done afterwards, it would also
  // change the commas inside a number or date pattern.
  std::replace(text.begin(), text.end(), ',', list);
  return text;
}

// Puts the values in place of the template's "%s" and "%u", in order.
std::string FillTemplate(const std::string& pattern, std::initializer_list<std::string> values) {
  std::string out;
  auto next = values.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    // Inserted values are not scanned again, so a "%s" typed by the user stays literal. A
    // placeholder with no value left is dropped, and any other "%" is copied as it stands.
    if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'u')) {
      if (next != values.end()) out += *next++;
      ++i;
      continue;
    }
    out += pattern[i];
  }
  return out;
}

// Doubles each occurrence of the quote so that the text can stand inside a quoted literal: with a
// single quote, o'clock becomes o''clock. ReadStoredCall undoes this.
std::string DoubleQuotes(const std::string& text, char quote) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == quote) out += c;
  }
  return out;
}

// Reads at most size characters; the extra byte is for the terminator. The string is then cut at
// the terminator, as callers test it with empty() and append it to others.
std::string ItemText(HWND dialog, int id, int size = kTemplateSize) {
  std::string text(static_cast<size_t>(size) + 1, '\0');
  GetDlgItemText(dialog, id, text.data(), size + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

int Selection(HWND dialog, int id) {
  return static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0));
}

void AddItems(HWND dialog, int id, std::initializer_list<const char*> items) {
  for (const char* item : items)
    SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
}

void Select(HWND dialog, int id, int index) {
  SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// The sample value's text in the compiled format; empty when it fails or does not fit.
std::string SampleText(BYTE* block, WORD valueType, const BYTE* value, bool blank) {
  static_assert(kFormatHeaderSize == kFormatBlockHeaderSize && kNoPlaceholder == kFormatWithoutPlaceholder);
  const WORD size = valueType == EXPR_NUMBER ? sizeof(double) : sizeof(LONG);
  // The sample layout is a flag byte followed by the value: eight bytes for a number, four for a
  // date or time. The size must agree with the type given in the description.
  BYTE data[1 + sizeof(double)] = {};
  data[0] = blank ? kSampleBlank : 0;
  std::memcpy(data + 1, value, size);
  const ExprValueDesc description{valueType, size, 0};
  char text[kTemplateSize + 1];
  // Goes in as the room for text and is used afterwards as the length of the result.
  WORD length = kTemplateSize;
  EvaluateFormatSample(&description, block, data, &length, text);
  return std::string(text, length);
}

// Evaluates clock record `which` (0 date, 1 time) into a sample: flag byte, then the value.
void EvaluateClockSample(int which, BYTE* sample) {
  std::memset(sample, 0, 1 + kSampleValueSize);
  // The sample starts out blank and the flag is cleared after the value has been copied, so each
  // early return leaves a blank sample.
  sample[0] = kSampleBlank;
  const auto* p = static_cast<const BYTE*>(g_clockFormulas);
  if (!p) return;
  // A record is a four-byte head, with the code's length in its bytes 2 and 3, and then the code.
  // Skipping a record with 10 bytes of code therefore moves 14 bytes on.
  for (int i = 0; i < which; ++i) p += 4 + ReadLE16(p + 2);
  EvalResult result{};
  // The length check protects the caller's buffer, which has room for kSampleValueSize bytes after
  // the flag.
  if (EXPREVAL(p + 4, &result, nullptr, nullptr, 0) != 0 || result.blank || !result.address ||
      result.length > kSampleValueSize)
    return;
  std::memcpy(sample + 1, result.address, result.length);
  sample[0] = 0;
}

// ---- The dialog ------------------------------------------------------------------------------------

FieldFormatRecord* RecordOf(HWND dialog) {
  return static_cast<FieldFormatRecord*>(GetProp(dialog, kRecordProp));
}

// Relies on the five kind buttons having consecutive ids, as does the table in TakeFormat. With
// none checked the answer is "as entered".
WORD CheckedKindButton(HWND dialog) {
  for (WORD id = IDC_FORMAT_AS_ENTERED; id <= IDC_FORMAT_TEXT; ++id)
    if (IsDlgButtonChecked(dialog, id)) return id;
  return IDC_FORMAT_AS_ENTERED;
}

std::string BuildDatePattern(HWND dialog) {
  static const int kOrders[3][7] = {
      {IDC_FORMAT_WEEKDAY, IDC_FORMAT_SEPARATOR1, IDC_FORMAT_DAY, IDC_FORMAT_SEPARATOR2, IDC_FORMAT_MONTH,
       IDC_FORMAT_SEPARATOR3, IDC_FORMAT_YEAR},
      {IDC_FORMAT_WEEKDAY, IDC_FORMAT_SEPARATOR1, IDC_FORMAT_MONTH, IDC_FORMAT_SEPARATOR2, IDC_FORMAT_DAY,
       IDC_FORMAT_SEPARATOR3, IDC_FORMAT_YEAR},
      {IDC_FORMAT_WEEKDAY, IDC_FORMAT_SEPARATOR1, IDC_FORMAT_YEAR, IDC_FORMAT_SEPARATOR2, IDC_FORMAT_MONTH,
       IDC_FORMAT_SEPARATOR3, IDC_FORMAT_DAY},
  };
  // Month-day-year is the order when neither of the other two buttons is checked.
  int order = 1;
  if (IsDlgButtonChecked(dialog, IDC_FORMAT_DAY_MONTH_YEAR)) order = 0;
  if (IsDlgButtonChecked(dialog, IDC_FORMAT_YEAR_MONTH_DAY)) order = 2;
  std::string pattern;
  for (int id : kOrders[order]) {
    // Separators are edit boxes and have no list selection, so they are not asked for one; the
    // default case reads their text.
    const int s = id >= IDC_FORMAT_SEPARATOR1 && id <= IDC_FORMAT_SEPARATOR3 ? 0 : Selection(dialog, id);
    switch (id) {
      case IDC_FORMAT_WEEKDAY:
        // List index 1 gives DDD and 2 gives DDDD. Three letters is the least for a weekday, since
        // D and DD mean the day of the month.
        if (s > 0) pattern.append(static_cast<size_t>(s) + 2, 'D');
        break;
      case IDC_FORMAT_MONTH:
        if (s > 0) pattern.append(static_cast<size_t>(s), 'M');
        break;
      case IDC_FORMAT_DAY:
        if (s > 0) pattern.append(static_cast<size_t>(s), 'D');
        break;
      case IDC_FORMAT_YEAR:
        // Index 1 gives YY and index 2 gives YYYY; SetDateParts halves the count to get back to
        // the index.
        if (s > 0) pattern.append(2 * static_cast<size_t>(s), 'Y');
        break;
      default: {
        // A separator is quoted so that letters in it are not taken for date parts. Single quotes
        // are doubled for the formula's literal, double quotes for the pattern's. With day and
        // month at "01", the year at "1994" and slashes between, the month-first order gives
        // MM"/"DD"/"YYYY.
        const std::string separator = ItemText(dialog, id, 5);
        if (!separator.empty()) pattern += '"' + DoubleQuotes(DoubleQuotes(separator, '\''), '"') + '"';
      }
    }
  }
  if (pattern.size() > kMaxDatePattern) pattern.resize(kMaxDatePattern);
  return pattern;
}

std::string DateFormatText(HWND dialog) {
  // A typed pattern has its single quotes doubled here. A built one had that done separator by
  // separator in BuildDatePattern, and doing it again would double them twice.
  const std::string pattern = IsDlgButtonChecked(dialog, IDC_FORMAT_DATE_OTHER)
                                  ? DoubleQuotes(ItemText(dialog, IDC_FORMAT_DATE_PATTERN), '\'')
                                  : BuildDatePattern(dialog);
  return FillTemplate(LoadFormatTemplate(IDS_FORMAT_DATE_TEMPLATE), {pattern});
}

// The time formula for format number 1 to 4; an empty AM or PM text becomes one blank.
std::string TimeFormatText(HWND dialog, int format) {
  const bool hours24 = IsDlgButtonChecked(dialog, IDC_FORMAT_24_HOUR) != 0;
  auto text = [&](int id) {
    std::string t = ItemText(dialog, id, 9);
    return t.empty() ? std::string(" ") : DoubleQuotes(t, '\'');
  };
  // The 24-hour form uses one text, kept in the AM box, and passes it second; the PM box is
  // blanked and disabled by SetHourForm, so the first text is normally one blank. ReadStoredFormat
  // reads the arguments back by the same rule, so the two must change together.
  const std::string first = text(hours24 ? IDC_FORMAT_PM_TEXT : IDC_FORMAT_AM_TEXT);
  const std::string second = text(hours24 ? IDC_FORMAT_AM_TEXT : IDC_FORMAT_PM_TEXT);
  // The time display form has no name a user can type; the program's own formats call it by its
  // internal name, which begins with the byte 1.
  return "\x01" + FillTemplate(LoadFormatTemplate(IDS_FORMAT_TIME_TEMPLATE),
                               {std::to_string(format), hours24 ? "1" : "0", first, second,
                                DoubleQuotes(ItemText(dialog, IDC_FORMAT_TIME_SEPARATOR, 1), '\'')});
}

// The format text of the checked kind, empty for "Display as entered"; false when a template is missing.
bool FormatText(HWND dialog, WORD button, std::string* text) {
  switch (button) {
    case IDC_FORMAT_DATE:
      *text = DateFormatText(dialog);
      break;
    // No selection (-1) counts as the first entry, so list indexes -1 and 0 both give format 1,
    // and index 3 gives format 4.
    case IDC_FORMAT_TIME:
      *text = TimeFormatText(dialog, std::max(Selection(dialog, IDC_FORMAT_TIME_LIST), 0) + 1);
      break;
    case IDC_FORMAT_NUMERIC:
      *text =
          FillTemplate(LoadFormatTemplate(IDS_FORMAT_NUMBER_TEMPLATE),
                       {DoubleQuotes(ItemText(dialog, IDC_FORMAT_NUMBER_PATTERN, kMaxNumberPattern), '\'')});
      break;
    // The case templates must have consecutive string ids in the order of the list's entries, as
    // the selected index is added to the first id.
    case IDC_FORMAT_TEXT:
      *text = LoadFormatTemplate(
          static_cast<UINT>(IDS_FORMAT_UPPER + std::max(Selection(dialog, IDC_FORMAT_TEXT_CASE), 0)));
      break;
    default:
      // An empty text is a valid answer here, so it returns true before the emptiness test below;
      // TakeFormat then leaves the format buffer zeroed.
      text->clear();
      return true;
  }
  return !text->empty();
}

// Rebuilds the list with the sample time shown in all four formats, using the hour form, AM and PM
// texts and separator now in the controls. It must run after any change to those and before an
// entry is selected, since the list is emptied first.
void FillTimeList(HWND dialog) {
  FieldFormatRecord* record = RecordOf(dialog);
  // Read before the reset, which loses the selection.
  const int kept = Selection(dialog, IDC_FORMAT_TIME_LIST);
  SendDlgItemMessage(dialog, IDC_FORMAT_TIME_LIST, CB_RESETCONTENT, 0, 0);
  BYTE block[kFormatBufferSize];
  for (int format = 1; format <= kTimeFormats; ++format) {
    CompileFormatExpression(TimeFormatText(dialog, format).c_str(), block);
    const std::string sample =
        record ? SampleText(block, EXPR_TIME, record->sampleTime + 1, record->sampleTime[0] == kSampleBlank)
               : std::string();
    SendDlgItemMessage(dialog, IDC_FORMAT_TIME_LIST, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(sample.c_str()));
  }
  // With nothing selected before, as on the first fill, the second format is chosen.
  Select(dialog, IDC_FORMAT_TIME_LIST, kept < 0 ? 1 : kept);
}

std::string ComboSelectionText(HWND dialog, int id) {
  const LRESULT at = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
  if (at < 0) return {};
  char text[kTemplateSize] = {};
  // CB_GETLBTEXT takes no buffer size, so the length is checked first; an entry of 120 characters
  // or more gives an empty text.
  if (SendDlgItemMessage(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) >= kTemplateSize) return {};
  SendDlgItemMessage(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  return text;
}

// A sample number from the pattern's first part: each digit place takes 1, 2, ... 9, 0 in turn.
double SampleNumber(const std::string& pattern) {
  const IntlSettings* intl = GetIntlSettings();
  const char point = intl && intl->decimalSeparator ? intl->decimalSeparator : '.';
  std::string digits;
  int next = 1;
  for (char c : pattern) {
    // What follows the first separator is for other values, such as negative ones, and would add
    // digits that do not belong to this sample.
    if (c == ';' || c == '|') break;
    if (c == '#' || c == '0') {
      // With "#,##0.00" and a point as the decimal sign, the six places take 1 to 6 and the result
      // is 1234.56. The tenth place takes 0, as 10 % 10 is 0.
      digits += static_cast<char>('0' + next % 10);
      ++next;
    } else if (c == point && digits.find('.') == std::string::npos) {
      // The user's decimal sign is written as "." for atof, and just the first one counts.
      digits += '.';
    }
  }
  return digits.empty() ? 0.0 : std::atof(digits.c_str());
}

// Shows what the checked kind makes of a sample value. Date and number formats are compiled afresh
// from the controls; the time list already holds formatted samples, so its selected entry is used
// as it is and must be up to date.
void ShowSample(HWND dialog) {
  FieldFormatRecord* record = RecordOf(dialog);
  std::string sample;
  BYTE block[kFormatBufferSize];
  switch (CheckedKindButton(dialog)) {
    case IDC_FORMAT_DATE:
      CompileFormatExpression(DateFormatText(dialog).c_str(), block);
      if (record)
        sample = SampleText(block, EXPR_DATE, record->sampleDate + 1, record->sampleDate[0] == kSampleBlank);
      break;
    case IDC_FORMAT_TIME:
      sample = ComboSelectionText(dialog, IDC_FORMAT_TIME_LIST);
      break;
    case IDC_FORMAT_NUMERIC: {
      std::string text;
      FormatText(dialog, IDC_FORMAT_NUMERIC, &text);
      CompileFormatExpression(text.c_str(), block);
      BYTE value[sizeof(double)];
      // The value is derived from the pattern so that every digit place in its first part has a
      // digit to show.
      const double number = SampleNumber(ItemText(dialog, IDC_FORMAT_NUMBER_PATTERN, kMaxNumberPattern));
      std::memcpy(value, &number, sizeof value);
      sample = SampleText(block, EXPR_NUMBER, value, false);
      break;
    }
    case IDC_FORMAT_TEXT:
      sample = ComboSelectionText(dialog, IDC_FORMAT_TEXT_CASE);
      break;
    default:
      sample = LoadText(IDS_FORMAT_AS_ENTERED_SAMPLE);
  }
  SetDlgItemText(dialog, IDC_FORMAT_SAMPLE, sample.c_str());
}

// A format is needed before a value can be formatted as it is typed.
void EnableFormatOnInput(HWND dialog) {
  EnableWindow(GetDlgItem(dialog, IDC_FORMAT_ON_INPUT), CheckedKindButton(dialog) != IDC_FORMAT_AS_ENTERED);
}

// Common path for switching the kind, whether by its button or by a change in one of its controls.
// The button is checked first because both calls after it read the checked kind.
void ChooseKind(HWND dialog, WORD button) {
  CheckRadioButton(dialog, IDC_FORMAT_AS_ENTERED, IDC_FORMAT_TEXT, button);
  EnableFormatOnInput(dialog);
  ShowSample(dialog);
}

// Sets the texts to the defaults of the chosen form, overwriting what the user typed: blank for 24
// hours, the international suffixes for 12. The AM box stays enabled in both forms because the
// 24-hour form keeps its text there.
void SetHourForm(HWND dialog, bool hours24) {
  CheckRadioButton(dialog, IDC_FORMAT_24_HOUR, IDC_FORMAT_12_HOUR,
                   hours24 ? IDC_FORMAT_24_HOUR : IDC_FORMAT_12_HOUR);
  const IntlSettings* intl = GetIntlSettings();
  SetDlgItemText(dialog, IDC_FORMAT_AM_TEXT, hours24 || !intl ? "" : intl->morningSuffix);
  SetDlgItemText(dialog, IDC_FORMAT_PM_TEXT, hours24 || !intl ? "" : intl->eveningSuffix);
  EnableWindow(GetDlgItem(dialog, IDC_FORMAT_PM_TEXT), !hours24);
}

// The four patterns made from the international settings, then the fixed presets.
void BuildNumberPresets(HWND dialog) {
  const IntlSettings* intl = GetIntlSettings();
  const std::string symbol = intl ? intl->currencySymbol : "$";
  const WORD placement = intl ? intl->currencyPlacement : 0;
  const WORD negative = intl ? intl->negativeCurrency : 0;
  const char thousands = intl && intl->thousandSeparator ? intl->thousandSeparator : ',';
  const char point = intl && intl->decimalSeparator ? intl->decimalSeparator : '.';
  const std::string decimals(intl ? intl->currencyDigits : 2, '0');
  auto number = [&](bool withDecimals) {
    std::string n = std::string("#") + thousands + "##0";
    // With zero currency digits no decimal sign is added, and the patterns with and without
    // decimals are alike.
    if (withDecimals && !decimals.empty()) n += point + decimals;
    return n;
  };
  // Placement 0 puts the symbol in front, 1 behind, 2 in front with a blank and 3 behind with a
  // blank. The blank is quoted so that the pattern takes it literally.
  auto front = [&](bool currency) {
    if (!currency) return std::string();
    if (placement == 0) return std::string(symbol);
    if (placement == 2) return symbol + "\" \"";
    return std::string();
  };
  auto behind = [&](bool currency) {
    if (!currency) return std::string();
    if (placement == 1) return std::string(symbol);
    if (placement == 3) return "\" \"" + symbol;
    return std::string();
  };
  // The order is plain, plain with decimals, currency, currency with decimals. Each pattern has a
  // positive and a negative part; the negative code places the sign or the parentheses. With "$"
  // in front, two digits and code 0, the last one is $#,##0.00;($#,##0.00), while code 2 ends in
  // $-#,##0.00.
  for (int i = 0; i < 4; ++i) {
    const bool currency = i >= 2;
    const bool withDecimals = i == 1 || i == 3;
    std::string p = front(currency) + number(withDecimals) + behind(currency) + ";";
    if (negative == 0 || negative == 4) p += "(";
    if (negative == 1 || negative == 5 || negative == 8 || negative == 9) p += "-";
    p += front(currency);
    if (negative == 2) p += "-";
    p += number(withDecimals);
    if (negative == 6) p += "-";
    p += behind(currency);
    if (negative == 3 || negative == 7 || negative == 10) p += "-";
    if (negative == 0 || negative == 4) p += ")";
    SendDlgItemMessage(dialog, IDC_FORMAT_NUMBER_PATTERN, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(p.c_str()));
  }
  const char list = intl && intl->listSeparator ? intl->listSeparator : ',';
  for (UINT id = IDS_FORMAT_PRESET_FIRST; id <= IDS_FORMAT_PRESET_LAST; ++id) {
    std::string p = LoadText(id);
    // In the preset strings the letters l, d and t mark the list, decimal and thousand separators,
    // so #t##0d00 becomes #,##0.00 with a comma and a point. One pass maps each character once, so
    // an inserted separator is not mapped again.
    for (char& c : p) c = c == 'l' ? list : c == 'd' ? point : c == 't' ? thousands : c;
    SendDlgItemMessage(dialog, IDC_FORMAT_NUMBER_PATTERN, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(p.c_str()));
  }
  for (UINT id = IDS_FORMAT_PRESET_NAME_FIRST; id < IDS_FORMAT_PRESET_NAME_FIRST + 10; ++id)
    SendDlgItemMessage(dialog, IDC_FORMAT_NUMBER_NAMES, LB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(LoadText(id).c_str()));
  // Leaves a pattern in the box from the start, so the numeric kind has something to show when it
  // is first chosen.
  Select(dialog, IDC_FORMAT_NUMBER_PATTERN, 0);
}

// Fallback for a record whose stored format cannot be read back. The on-input bit is masked off
// first, as it may be combined with a kind.
WORD KindButton(WORD kind) {
  switch (static_cast<WORD>(kind & ~kFormatOnInput)) {
    case kFormatKindDate:
      return IDC_FORMAT_DATE;
    case kFormatKindTime:
      return IDC_FORMAT_TIME;
    case kFormatKindNumeric:
      return IDC_FORMAT_NUMERIC;
    case kFormatKindText:
      return IDC_FORMAT_TEXT;
    default:
      return IDC_FORMAT_AS_ENTERED;
  }
}

// Shows a field reference as a quoted X. It thus becomes argument 0 in ReadStoredCall, and the
// pattern of a two-argument call is argument 1.
SHORT NamePlaceholder(DWORD, LPSTR text, ExprContext) {
  std::strcpy(text, "\"X\"");
  return 0;
}

// The arguments of the stored format's outermost call, as the formula displays them: quoted texts
// without their quotes (doubled quotes made single), other arguments as they stand.
bool ReadStoredCall(const BYTE* block, std::string* function, std::vector<std::string>* arguments) {
  // A block no longer than its header holds no code, which is how "Display as entered" is stored.
  if (ReadLE16(block) <= kFormatHeaderSize) return false;
  char text[kFormatBufferSize * 2] = {};
  WORD size = sizeof text;
  if (EXPRDISPLAY(block + kFormatHeaderSize, &size, text, NamePlaceholder, 0) != 0) return false;
  const char* open = std::strchr(text, '(');
  if (!open) return false;
  function->assign(text, static_cast<size_t>(open - text));
  // Strips the blanks before the parenthesis and the leading byte 1 of the internal time name, so
  // that the name compares equal to "TimeToText".
  while (!function->empty() && (function->back() == ' ' || function->front() == '\x01')) {
    if (function->back() == ' ')
      function->pop_back();
    else
      function->erase(0, 1);
  }
  const IntlSettings* intl = GetIntlSettings();
  const char list = intl && intl->listSeparator ? intl->listSeparator : ',';
  std::string current;
  char quote = 0;
  for (const char* p = open + 1; *p; ++p) {
    if (quote) {
      // A doubled quote is one literal quote: the first is copied and the loop's own step passes
      // the second. Separators and parentheses inside quotes are copied as text.
      if (*p == quote && p[1] == quote) {
        current += *p++;
      } else if (*p == quote) {
        quote = 0;
      } else {
        current += *p;
      }
      continue;
    }
    if (*p == '\'' || *p == '"') {
      quote = *p;
    } else if (*p == list || *p == ')') {
      // With a comma as list separator, NumToText("X", '0.00') gives the arguments X and 0.00.
      // Blanks outside quotes are dropped.
      arguments->push_back(current);
      current.clear();
      if (*p == ')') return true;
    } else if (*p != ' ') {
      current += *p;
    }
  }
  return false;
}

struct DatePart {
  int kind = 0;  // 1 day, 2 month, 3 year, 0 none
  // The number of letters in the part, which for day and month is also the list index.
  int count = 0;
};

// The radio button of the parts' order, 0 when they form none; a month-year pattern has its year
// moved to the third place.
int DateOrderButton(DatePart* parts) {
  // Judges by the first part and what follows it. Day followed by year, month-year-day and year
  // followed by day have no button. The first part is none for an empty pattern or one with just a
  // weekday, which gives 0 as well.
  switch (parts[0].kind) {
    case 1:
      if (parts[1].kind == 3 || (parts[1].kind == 0 && parts[2].kind == 3)) return 0;
      return IDC_FORMAT_DAY_MONTH_YEAR;
    case 2:
      if (parts[1].kind == 3 && parts[2].kind == 1) return 0;
      if (parts[1].kind == 3 && parts[2].kind == 0) std::swap(parts[1], parts[2]);
      return IDC_FORMAT_MONTH_DAY_YEAR;
    case 3:
      if (parts[1].kind == 1 || (parts[1].kind == 0 && parts[2].kind == 1)) return 0;
      return IDC_FORMAT_YEAR_MONTH_DAY;
    default:
      return 0;
  }
}

// Splits a date pattern into the weekday, up to three parts and the separators before them, and sets
// the date controls from them; false when the pattern is not one the controls can show.
bool SetDateParts(HWND dialog, const std::string& pattern) {
  size_t at = 0;
  int weekday = 0;
  auto upper = [&](size_t i) {
    return i < pattern.size() ? static_cast<char>(std::toupper(pattern[i])) : '\0';
  };
  if (upper(0) == 'D' && upper(1) == 'D' && upper(2) == 'D') {
    // Three letters select "Mon" (index 1) and four select "Monday" (index 2); one or two are left
    // for the day part below.
    weekday = upper(3) == 'D' ? 2 : 1;
    at = weekday == 2 ? 4 : 3;
  }
  DatePart parts[3];
  std::string separators[3];
  // Counts the parts by kind, so that a second day, month or year makes the pattern one the
  // controls cannot show.
  int seen[4] = {};
  for (int k = 0; k < 3 && at < pattern.size(); ++k) {
    while (at < pattern.size() && !std::isalpha(static_cast<unsigned char>(pattern[at]))) {
      if (pattern[at] != '"') {
        separators[k] += pattern[at++];
        continue;
      }
      for (++at; at < pattern.size(); ++at) {
        // A lone double quote closes the literal, while a doubled one adds a single quote
        // character to the separator.
        if (pattern[at] == '"' && (at + 1 >= pattern.size() || pattern[at + 1] != '"')) break;
        if (pattern[at] == '"') ++at;
        separators[k] += pattern[at];
      }
      ++at;
    }
    // Five characters is the limit InitDialog sets on the separator boxes; a longer text would not
    // survive being read back.
    if (separators[k].size() > 5) return false;
    // Text after the last part has no control to hold it.
    if (at >= pattern.size()) return false;
    const char letter = upper(at);
    int count = 0;
    while (upper(at) == letter) ++count, ++at;
    DatePart& part = parts[k];
    part.count = count;
    // The accepted counts are those the lists can produce: D or DD, one to four M, YY or YYYY.
    // Anything else is left to the typed pattern.
    if (letter == 'D' && count <= 2) part.kind = 1;
    if (letter == 'M' && count <= 4) part.kind = 2;
    if (letter == 'Y' && (count == 2 || count == 4)) part.kind = 3;
    if (part.kind == 0 || ++seen[part.kind] > 1) return false;
  }
  if (at < pattern.size()) return false;
  const int order = DateOrderButton(parts);
  if (order == 0) return false;
  // No control is touched before this point, so a refused pattern leaves them as they were. For
  // DDDD", "MMMM" "DD", "YYYY the weekday index becomes 2, month 4, day 2 and year 2, with
  // month-day-year checked.
  CheckRadioButton(dialog, IDC_FORMAT_DAY_MONTH_YEAR, IDC_FORMAT_DATE_OTHER, order);
  Select(dialog, IDC_FORMAT_WEEKDAY, weekday);
  // Parts missing from the pattern must show the empty entry, not the defaults set by InitDialog.
  Select(dialog, IDC_FORMAT_DAY, 0);
  Select(dialog, IDC_FORMAT_MONTH, 0);
  Select(dialog, IDC_FORMAT_YEAR, 0);
  for (const DatePart& part : parts) {
    if (part.kind == 1) Select(dialog, IDC_FORMAT_DAY, part.count);
    if (part.kind == 2) Select(dialog, IDC_FORMAT_MONTH, part.count);
    if (part.kind == 3) Select(dialog, IDC_FORMAT_YEAR, part.count / 2);
  }
  for (int k = 0; k < 3; ++k) SetDlgItemText(dialog, IDC_FORMAT_SEPARATOR1 + k, separators[k].c_str());
  return true;
}

// Sets the controls from the stored format; the kind button it stands for, or 0 when the format is
// none of the dialog's.
WORD ReadStoredFormat(HWND dialog, const BYTE* block) {
  std::string function;
  std::vector<std::string> args;
  if (!ReadStoredCall(block, &function, &args)) return 0;
  const char* cases[] = {"Upper", "Lower", "Proper"};
  for (int i = 0; i < 3; ++i) {
    // The argument count is checked along with the name, so a call of another shape is not
    // mistaken for one the dialog made.
    if (strcasecmp(function.c_str(), cases[i]) == 0 && args.size() == 1) {
      Select(dialog, IDC_FORMAT_TEXT_CASE, i);
      return IDC_FORMAT_TEXT;
    }
  }
  if (strcasecmp(function.c_str(), "NumToText") == 0 && args.size() == 2) {
    const LRESULT at = SendDlgItemMessage(dialog, IDC_FORMAT_NUMBER_PATTERN, CB_FINDSTRINGEXACT,
                                          static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(args[1].c_str()));
    // When the pattern is not among the presets, -1 clears the selection; the text is therefore
    // set afterwards, or it would be lost.
    Select(dialog, IDC_FORMAT_NUMBER_PATTERN, static_cast<int>(at));
    if (at < 0) SetDlgItemText(dialog, IDC_FORMAT_NUMBER_PATTERN, args[1].c_str());
    return IDC_FORMAT_NUMERIC;
  }
  if (strcasecmp(function.c_str(), "DateToText") == 0 && args.size() == 2) {
    // The typed-pattern box is filled even when the lists can show the pattern, so switching to
    // that choice starts from the stored one.
    SetDlgItemText(dialog, IDC_FORMAT_DATE_PATTERN, args[1].c_str());
    if (!SetDateParts(dialog, args[1]))
      CheckRadioButton(dialog, IDC_FORMAT_DAY_MONTH_YEAR, IDC_FORMAT_DATE_OTHER, IDC_FORMAT_DATE_OTHER);
    return IDC_FORMAT_DATE;
  }
  // The six arguments are the value, the format number, the 24-hour flag, the two texts and the
  // separator, in the order TimeFormatText writes them.
  if (strcasecmp(function.c_str(), "TimeToText") == 0 && args.size() == 6) {
    const bool hours24 = std::atoi(args[2].c_str()) != 0;
    // Comes before the texts are set because it overwrites both boxes.
    SetHourForm(dialog, hours24);
    auto shown = [](const std::string& t) { return t == " " ? std::string() : t; };
    SetDlgItemText(dialog, IDC_FORMAT_AM_TEXT, shown(hours24 ? args[4] : args[3]).c_str());
    SetDlgItemText(dialog, IDC_FORMAT_PM_TEXT, shown(hours24 ? std::string() : args[4]).c_str());
    SetDlgItemText(dialog, IDC_FORMAT_TIME_SEPARATOR, args[5].c_str());
    // The list is rebuilt from the restored controls before the selection is made. The stored
    // number runs from 1 to 4 and the index from 0 to 3; numbers outside are pulled to the nearest
    // end.
    FillTimeList(dialog);
    Select(dialog, IDC_FORMAT_TIME_LIST, std::clamp(std::atoi(args[1].c_str()), 1, kTimeFormats) - 1);
    return IDC_FORMAT_TIME;
  }
  return 0;
}

void InitDialog(HWND dialog, FieldFormatRecord* record) {
  // Set first, because FillTimeList and ShowSample take their sample values from the record
  // through this property.
  SetProp(dialog, kRecordProp, record);
  CenterWindowOnOwner(dialog, GetWindow(dialog, GW_OWNER), FALSE);
  const IntlSettings* intl = GetIntlSettings();
  AddItems(dialog, IDC_FORMAT_WEEKDAY, {"", "Mon", "Monday"});
  AddItems(dialog, IDC_FORMAT_MONTH, {"", "1", "01", "Jan", "January"});
  AddItems(dialog, IDC_FORMAT_DAY, {"", "1", "01"});
  AddItems(dialog, IDC_FORMAT_YEAR, {"", "94", "1994"});
  Select(dialog, IDC_FORMAT_WEEKDAY, 0);
  // The lists hold the unpadded or short form at index 1 and the padded or long form at index 2,
  // which is also used without international settings.
  Select(dialog, IDC_FORMAT_MONTH, intl && !intl->monthLeadingZero ? 1 : 2);
  Select(dialog, IDC_FORMAT_DAY, intl && !intl->dayLeadingZero ? 1 : 2);
  Select(dialog, IDC_FORMAT_YEAR, intl && !intl->fourDigitYear ? 1 : 2);
  const char dateSeparator[2] = {intl && intl->dateSeparator ? intl->dateSeparator : '/', '\0'};
  for (int id = IDC_FORMAT_SEPARATOR1; id <= IDC_FORMAT_SEPARATOR3; ++id) {
    SendDlgItemMessage(dialog, id, EM_LIMITTEXT, 5, 0);
    // The first separator stands between the weekday and the date; it stays empty because no
    // weekday is selected by default.
    if (id != IDC_FORMAT_SEPARATOR1) SetDlgItemText(dialog, id, dateSeparator);
  }
  const int order = intl && intl->dateOrder == EXPR_DATE_DMY   ? IDC_FORMAT_DAY_MONTH_YEAR
                    : intl && intl->dateOrder == EXPR_DATE_YMD ? IDC_FORMAT_YEAR_MONTH_DAY
                                                               : IDC_FORMAT_MONTH_DAY_YEAR;
  CheckRadioButton(dialog, IDC_FORMAT_DAY_MONTH_YEAR, IDC_FORMAT_DATE_OTHER, order);

  SendDlgItemMessage(dialog, IDC_FORMAT_AM_TEXT, EM_LIMITTEXT, 9, 0);
  SendDlgItemMessage(dialog, IDC_FORMAT_PM_TEXT, EM_LIMITTEXT, 9, 0);
  SendDlgItemMessage(dialog, IDC_FORMAT_TIME_SEPARATOR, EM_LIMITTEXT, 1, 0);
  const char timeSeparator[2] = {intl && intl->timeSeparator ? intl->timeSeparator : ':', '\0'};
  SetDlgItemText(dialog, IDC_FORMAT_TIME_SEPARATOR, timeSeparator);
  // The hour form must be set before the time list is filled, as the samples are made with it.
  SetHourForm(dialog, intl && intl->time24);
  FillTimeList(dialog);

  BuildNumberPresets(dialog);
  for (UINT id = IDS_FORMAT_CASE_FIRST; id < IDS_FORMAT_CASE_FIRST + 3; ++id)
    SendDlgItemMessage(dialog, IDC_FORMAT_TEXT_CASE, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(LoadText(id).c_str()));
  Select(dialog, IDC_FORMAT_TEXT_CASE, 0);

  // "As entered" has all bits set, the on-input bit among them, so it is excluded or the box would
  // come up checked.
  CheckDlgButton(dialog, IDC_FORMAT_ON_INPUT,
                 (record->kind & kFormatOnInput) && record->kind != kFormatAsEntered);
  // Read after the defaults, so that the stored format overrides them and whatever it does not
  // mention keeps its default.
  const WORD stored = ReadStoredFormat(dialog, record->format);
  // Has to come last: setting the time texts above can raise EN_CHANGE, whose handler switches the
  // dialog to the time kind.
  ChooseKind(dialog, stored ? stored : KindButton(record->kind));
}

void TakeFormat(HWND dialog, FieldFormatRecord* record) {
  const WORD button = CheckedKindButton(dialog);
  std::string text;
  if (!FormatText(dialog, button, &text)) return;  // a missing template keeps the dialog open
  // Clearing the buffer gives "as entered" a length of zero, which EditDisplayFormat takes as no
  // format. It comes after the template check, so a refused OK leaves the record unchanged.
  std::memset(record->format, 0, kFormatBufferSize);
  if (!text.empty()) CompileFormatExpression(text.c_str(), record->format);
  static const WORD kKinds[] = {kFormatAsEntered, kFormatKindDate, kFormatKindTime, kFormatKindNumeric,
                                kFormatKindText};
  // The table follows the order of the button ids; a kind added between them needs an entry at the
  // same place.
  WORD kind = kKinds[button - IDC_FORMAT_AS_ENTERED];
  // A disabled box leaves the bit as it was; -1 ("Display as entered") carries every bit already.
  const bool enabled = IsWindowEnabled(GetDlgItem(dialog, IDC_FORMAT_ON_INPUT)) != 0;
  const bool on =
      enabled ? IsDlgButtonChecked(dialog, IDC_FORMAT_ON_INPUT) != 0 : (record->kind & kFormatOnInput) != 0;
  if (button != IDC_FORMAT_AS_ENTERED)
    kind = static_cast<WORD>(on ? kind | kFormatOnInput : kind & ~kFormatOnInput);
  record->kind = kind;
  EndDialog(dialog, 1);
}

BOOL OnCommand(HWND dialog, WORD id, WORD code) {
  switch (id) {
    case IDOK:
      if (FieldFormatRecord* record = RecordOf(dialog)) TakeFormat(dialog, record);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return TRUE;
    case IDC_FORMAT_AS_ENTERED:
    case IDC_FORMAT_DATE:
    case IDC_FORMAT_TIME:
    case IDC_FORMAT_NUMERIC:
    case IDC_FORMAT_TEXT:
      if (code == BN_CLICKED) ChooseKind(dialog, id);
      return TRUE;
    // Changing a control of the time, number or text kind also selects that kind, so the user need
    // not click its button first.
    case IDC_FORMAT_TIME_LIST:
      if (code == CBN_SELCHANGE) ChooseKind(dialog, IDC_FORMAT_TIME);
      return TRUE;
    case IDC_FORMAT_NUMBER_PATTERN:
      if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) ChooseKind(dialog, IDC_FORMAT_NUMERIC);
      return TRUE;
    case IDC_FORMAT_TEXT_CASE:
      if (code == CBN_SELCHANGE) ChooseKind(dialog, IDC_FORMAT_TEXT);
      return TRUE;
    case IDC_FORMAT_24_HOUR:
    case IDC_FORMAT_12_HOUR:
      if (code != BN_CLICKED) return TRUE;
      // The order matters: the hour form changes the texts, the list is built from them, and
      // ChooseKind shows the list's selected entry.
      SetHourForm(dialog, id == IDC_FORMAT_24_HOUR);
      FillTimeList(dialog);
      ChooseKind(dialog, IDC_FORMAT_TIME);
      return TRUE;
    case IDC_FORMAT_AM_TEXT:
    case IDC_FORMAT_PM_TEXT:
    case IDC_FORMAT_TIME_SEPARATOR:
      // A change that arrives while the dialog has no record is ignored, as there is no sample
      // time to fill the list with.
      if (code != EN_CHANGE || !RecordOf(dialog)) return TRUE;
      FillTimeList(dialog);
      ChooseKind(dialog, IDC_FORMAT_TIME);
      return TRUE;
    case IDC_FORMAT_DAY_MONTH_YEAR:
    case IDC_FORMAT_MONTH_DAY_YEAR:
    case IDC_FORMAT_YEAR_MONTH_DAY:
    case IDC_FORMAT_DATE_OTHER:
    case IDC_FORMAT_WEEKDAY:
    case IDC_FORMAT_MONTH:
    case IDC_FORMAT_DAY:
    case IDC_FORMAT_YEAR:
    case IDC_FORMAT_DATE_PATTERN:
    case IDC_FORMAT_SEPARATOR1:
    case IDC_FORMAT_SEPARATOR2:
    case IDC_FORMAT_SEPARATOR3:
      // The date controls refresh the sample but do not switch the kind. Focus changes are skipped
      // since they alter nothing.
      if (RecordOf(dialog) && code != EN_SETFOCUS && code != EN_KILLFOCUS) ShowSample(dialog);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// Null while the property is not set, that is before WM_INITDIALOG and after WM_DESTROY.
const FieldFormatRecord* FieldFormatRecordOf(HWND dialog) {
  return RecordOf(dialog);
}

// Keeps the pointer without copying, so the caller must keep the block alive or pass null, which
// gives blank date and time samples.
void SetFieldFormatClockFormulas(const void* block) {
  g_clockFormulas = block;
}

// Fills a block with its total length, the placeholder's offset and then the code, and answers the
// total. The block must have room for kFormatBufferSize bytes. Text that does not parse is
// replaced by a stock formula, so a half-typed pattern still gives a usable block; a zero length
// means that this failed too.
WORD CompileFormatExpression(LPCSTR text, BYTE* block) {
  BYTE* code = block + kFormatHeaderSize;
  WORD size = kFormatBufferSize - kFormatHeaderSize;
  WORD span = 0;
  if (EXPRPARSE(text, &size, code, AcceptAnyName, nullptr, &span, 0) != 0) {
    // The parser takes the size by address and may have changed it, so the full room is given
    // again.
    size = kFormatBufferSize - kFormatHeaderSize;
    if (EXPRPARSE(LoadText(IDS_FORMAT_INCOMPLETE).c_str(), &size, code, AcceptAnyName, nullptr, &span, 0) !=
        0) {
      std::memset(block, 0, kFormatHeaderSize);
      return 0;
    }
  }
  BYTE* reference = nullptr;
  EXPRFINDFLD(code, StopAtFirstField, reinterpret_cast<ExprContext>(&reference));
  // The reference points just past its opcode, and the stored offset is that of the opcode from
  // the start of the code: a reference at code + 3 is stored as 2. Without a field, or with
  // another byte before it, the block is marked as having no placeholder.
  WriteLE16(block + 2, reference && reference > code && reference[-1] == kFieldOpcode
                           ? static_cast<WORD>(reference - 1 - code)
                           : kNoPlaceholder);
  // The length includes the header, so a stored block can be copied and compared by its first word
  // alone.
  const auto total = static_cast<WORD>(size + kFormatHeaderSize);
  WriteLE16(block, total);
  return total;
}

extern "C" INT_PTR CALLBACK FieldFormatProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(dialog, reinterpret_cast<FieldFormatRecord*>(lParam));
      return TRUE;
    case WM_COMMAND:
      return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    // The property points into RunFieldFormatDialog's stack frame and must not outlast the dialog.
    case WM_DESTROY:
      RemoveProp(dialog, kRecordProp);
      return FALSE;
    default:
      return FALSE;
  }
}

// Edits the caller's buffer in place; it must hold kFormatBufferSize bytes, since TakeFormat
// clears that many. Cancelling leaves buffer and kind as they were, because TakeFormat alone
// writes to them.
INT_PTR RunFieldFormatDialog(BYTE* buffer, WORD* kind) {
  FieldFormatRecord record{};
  record.format = buffer;
  record.kind = *kind;
  record.procedure = FieldFormatProc;
  // The clock is read once, before the dialog opens, so the samples do not shift while the user
  // compares formats.
  EvaluateClockSample(0, record.sampleDate);
  EvaluateClockSample(1, record.sampleTime);
  const INT_PTR answer =
      RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_FIELD_FORMAT), ActiveOwnerWindow(),
                     FieldFormatProc, reinterpret_cast<LPARAM>(&record));
  if (answer < 0) ShowMemoryMessage(kMemoryMessageFailed);
  *kind = record.kind;
  // A cancelled dialog and one that could not be opened both give 0.
  return answer > 0 ? answer : 0;
}

// Formats are numbered from 1 and 0 means none. TRUE means that the object's format number was
// set; FALSE covers a cancelled dialog, an unchanged format and one that could not be added.
BOOL EditDisplayFormat(WORD* objectFormat, WORD number, WORD* kind) {
  DocumentData* d = GetCurrentDocumentData();
  const WORD count = d ? d->codeCount : 0;
  // Without a document the count is 0, so any nonzero number is reported and reset here; the code
  // block lookup below therefore never uses a null document.
  if (number > count) {
    ReportCallerError("EditDisplayFormat", number);
    number = 0;
  }
  BYTE buffer[kFormatBufferSize] = {};
  const BYTE* old = number ? d->codeBlocks[number - 1].block : nullptr;
  // The stored length is capped at the size of the local buffer before copying.
  const WORD oldLength = old ? std::min<WORD>(ReadLE16(old), kFormatBufferSize) : 0;
  if (old) std::memcpy(buffer, old, oldLength);
  if (!RunFieldFormatDialog(buffer, kind)) return FALSE;
  const WORD length = ReadLE16(buffer);
  // Blocks of different length differ at once; equal lengths are compared byte by byte, header
  // included. With no old format, any nonempty result counts as a change.
  const bool changed =
      old ? length != oldLength || std::memcmp(buffer, old, std::min(length, oldLength)) != 0 : length != 0;
  if (!changed) return FALSE;
  // "As entered" needs no stored block, so the object just drops its reference.
  if (length == 0) {
    *objectFormat = 0;
    return TRUE;
  }
  if (!d) return FALSE;
  // A list that cannot take the format keeps the object's old one (the low-memory message is shown).
  const WORD added = AddDisplayFormat(d, buffer);
  if (added == 0) return FALSE;
  *objectFormat = added;
  return TRUE;
}
