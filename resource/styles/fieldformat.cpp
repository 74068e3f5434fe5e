/*
 * Runs the Field Format dialog, which turns the user's choices into a compiled display format, and
 * registers the result with the current document. The caller's record hangs on the dialog window
 * as a property, and the command handlers fetch it from there. Control changes check the matching
 * kind and redraw the sample; OK compiles the choices into a scratch block and copies them into
 * the record only on success. Page helpers fill the time samples, split a date pattern into its
 * controls and compile format text into a length-prefixed block. The clock formulas must be set
 * before the dialog runs, or its date and time samples stay blank.
 */
#include "resource/styles/fieldformat.h"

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
#include "resource/styles/datepartcontrols.h"
#include "utils/intl.h"
#include "utils/message.h"

namespace {

constexpr char kRecordProp[] = "VelqFieldFormat";
// The byte that stands just before a field reference in compiled code; CompileFormatExpression
// checks for it before recording the placeholder's position.
constexpr BYTE kFieldOpcode = 21;
constexpr int kTextSize = 120;
constexpr int kTimeFormats = 4;

// Borrowed pointer to two records back to back, date then time. Each has a 4-byte header, with the
// code's length at offset 2, followed by the code.
const void* g_clockFormulas = nullptr;

// Name resolver for EXPRPARSE: whatever name the text uses becomes field 0 of type number, so the
// placeholder compiles without a data file.
SHORT AcceptAnyName(LPCSTR, LPCSTR, DWORD* fieldId, WORD* valueType, WORD* length, WORD* caseSensitive,
                    ExprContext) {
  *fieldId = 0;
  *valueType = EXPR_NUMBER;
  *length = 0;
  *caseSensitive = 0;
  return 0;
}

// The context carries the address of the caller's pointer, which receives the reference; the
// non-zero answer ends the walk, so the first field is the one kept.
SHORT StopAtFirstField(BYTE* reference, ExprContext context) {
  *reinterpret_cast<BYTE**>(context) = reference;
  return 1;
}

std::string LoadText(UINT id) {
  // Zeroed so that a string that fails to load gives empty text; longer strings are cut to 119
  // characters.
  char text[kTextSize] = {};
  LoadString(GetModuleHandle(nullptr), id, text, sizeof text);
  return text;
}

int Selection(HWND dialog, int id) {
  return static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0));
}

// The combo emptied first: the page is initialised again for each selection the panel shows.
void Select(HWND dialog, int id, int index) {
  SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Evaluates clock record `which` (0 date, 1 time) into a sample: flag byte, then the value.
void EvaluateClockSample(int which, BYTE* sample) {
  // The sample starts out blank and is marked present only after the value is copied, so each
  // early return leaves a blank sample.
  std::memset(sample, 0, 1 + kSampleValueSize);
  sample[0] = kSampleBlank;
  const auto* p = static_cast<const BYTE*>(g_clockFormulas);
  if (!p) return;
  // Steps over a whole record: with a date code of 30 bytes, the time record starts 34 bytes in.
  for (int i = 0; i < which; ++i) p += 4 + ReadLE16(p + 2);
  EvalResult result{};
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

// Relies on the five kind buttons having consecutive ids; with none checked it answers "as
// entered".
WORD CheckedKindButton(HWND dialog) {
  for (WORD id = IDC_FORMAT_AS_ENTERED; id <= IDC_FORMAT_TEXT; ++id)
    if (IsDlgButtonChecked(dialog, id)) return id;
  return IDC_FORMAT_AS_ENTERED;
}

// A format is needed before a value can be formatted as it is typed.
void EnableFormatOnInput(HWND dialog) {
  const FieldFormatRecord* record = RecordOf(dialog);
  EnableWindow(GetDlgItem(dialog, IDC_FORMAT_ON_INPUT),
               record && record->inputFormats && CheckedKindButton(dialog) != IDC_FORMAT_AS_ENTERED);
}

// CheckRadioButton sends no BN_CLICKED, so what depends on the kind is brought up to date here.
// The sample waits while the page is still being set up.
void ChooseKind(HWND dialog, WORD button) {
  CheckRadioButton(dialog, IDC_FORMAT_AS_ENTERED, IDC_FORMAT_TEXT, button);
  EnableFormatOnInput(dialog);
  const FieldFormatRecord* record = RecordOf(dialog);
  if (record && !record->initialising) ShowFormatSample(dialog);
}

WORD KindButton(WORD kind) {
  // The on-input bit is masked off first, so a kind finds its button with or without it; an
  // unknown kind gives "as entered".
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

// Splits a date pattern into the weekday, up to three parts and the separators before them, and sets
// the date controls from them; false when the pattern is not one the controls can show.
bool SetDateParts(HWND dialog, const std::string& pattern) {
  // Example: "dddd, mmmm d, yyyy" gives weekday 2, separators ", ", " " and ", ", then month 4,
  // day 1 and year index 2. The split finishes before any control is touched, so a malformed
  // pattern leaves them as they were.
  size_t at = 0;
  int weekday = 0;
  auto upper = [&](size_t i) {
    return i < pattern.size() ? static_cast<char>(std::toupper(pattern[i])) : '\0';
  };
  // Three or four leading D's are the weekday; one or two are left for the loop to read as the
  // day.
  if (upper(0) == 'D' && upper(1) == 'D' && upper(2) == 'D') {
    weekday = upper(3) == 'D' ? 2 : 1;
    at = weekday == 2 ? 4 : 3;
  }
  DatePart parts[3] = {};
  std::string separators[3];
  int seen[4] = {};
  for (int k = 0; k < 3 && at < pattern.size(); ++k) {
    while (at < pattern.size() && !std::isalpha(static_cast<unsigned char>(pattern[at]))) {
      if (pattern[at] != '"') {
        separators[k] += pattern[at++];
        continue;
      }
      // Quoted text joins the separator without its quotes, and a doubled quote inside stands for
      // one: "o""c" in quotes yields o"c.
      for (++at; at < pattern.size(); ++at) {
        if (pattern[at] == '"' && (at + 1 >= pattern.size() || pattern[at + 1] != '"')) break;
        if (pattern[at] == '"') ++at;
        separators[k] += pattern[at];
      }
      // After an unclosed quote this leaves the position one past the end, which is why the tests
      // that follow use >= and not ==.
      ++at;
    }
    if (separators[k].size() > 5) return false;
    // A separator with no part after it, as in "d/m/", has no control to go to.
    if (at >= pattern.size()) return false;
    const char letter = upper(at);
    WORD count = 0;
    while (upper(at) == letter) ++count, ++at;
    DatePart& part = parts[k];
    part.count = count;
    if (letter == 'D' && count <= 2) part.kind = kDatePartDay;
    if (letter == 'M' && count <= 4) part.kind = kDatePartMonth;
    if (letter == 'Y' && (count == 2 || count == 4)) part.kind = kDatePartYear;
    // Refuses an unsupported letter or length, such as "yyy", and a second part of the same kind.
    if (part.kind == kDatePartNone || ++seen[part.kind] > 1) return false;
  }
  if (at < pattern.size()) return false;
  // Goes first because it can refuse the order, and because it may move the year to the third
  // place in parts.
  if (!SelectDateOrderRadio(dialog, parts)) return false;
  Select(dialog, IDC_FORMAT_WEEKDAY, weekday);
  // Index 0 stands for an absent part, so the lists are reset before the parts found are selected.
  Select(dialog, IDC_FORMAT_DAY, 0);
  Select(dialog, IDC_FORMAT_MONTH, 0);
  Select(dialog, IDC_FORMAT_YEAR, 0);
  for (const DatePart& part : parts) {
    if (part.kind == kDatePartDay) Select(dialog, IDC_FORMAT_DAY, part.count);
    if (part.kind == kDatePartMonth) Select(dialog, IDC_FORMAT_MONTH, part.count);
    // Two letters select index 1, four letters index 2.
    if (part.kind == kDatePartYear) Select(dialog, IDC_FORMAT_YEAR, part.count / 2);
  }
  for (int k = 0; k < 3; ++k) SetDlgItemText(dialog, IDC_FORMAT_SEPARATOR1 + k, separators[k].c_str());
  return true;
}

void InitDialog(HWND dialog, FieldFormatRecord* record) {
  // Attached before InitFormatPage, so that commands raised while the controls are being set can
  // find the record.
  SetProp(dialog, kRecordProp, record);
  CenterWindowOnOwner(dialog, GetWindow(dialog, GW_OWNER), FALSE);
  record->allowedTypes = kFormatForAll;
  record->inputFormats = TRUE;
  // "As entered" is -1 and so has the on-input bit set; it must not count as formatting on input.
  record->formatOnInput = (record->kind & kFormatOnInput) && record->kind != kFormatAsEntered;
  InitFormatPage(dialog, record);
  // Without a stored format the page opens on the kind the caller asks for.
  if (ReadLE16(record->format) == 0 && KindButton(record->kind) != IDC_FORMAT_AS_ENTERED)
    ChooseKind(dialog, KindButton(record->kind));
}

// Takes the page's format into the record: false when a template is missing.
bool TakeFormat(HWND dialog, FieldFormatRecord* record) {
  // ReadFormatChoice writes through record->format, so the pointer is aimed at this scratch block
  // meanwhile; a failure then leaves the caller's format untouched.
  BYTE block[kFormatBufferSize] = {};
  BYTE* kept = record->format;
  record->format = block;
  const WORD button = ReadFormatChoice(dialog, record);
  record->format = kept;
  if (button == 0) return false;  // a missing template keeps the dialog open
  std::memset(record->format, 0, kFormatBufferSize);
  // "As entered" copies nothing: the cleared block, with length 0, means no format.
  if (button != IDC_FORMAT_AS_ENTERED) std::memcpy(record->format, block, ReadLE16(block));
  static const WORD kKinds[] = {kFormatAsEntered, kFormatKindDate, kFormatKindTime, kFormatKindNumeric,
                                kFormatKindText};
  // Indexed by the button's distance from the first one, so the table must keep the order of the
  // button ids.
  WORD kind = kKinds[button - IDC_FORMAT_AS_ENTERED];
  // A disabled box leaves the bit as it was; -1 ("Display as entered") carries every bit already.
  const bool enabled = IsWindowEnabled(GetDlgItem(dialog, IDC_FORMAT_ON_INPUT)) != 0;
  const bool on =
      enabled ? IsDlgButtonChecked(dialog, IDC_FORMAT_ON_INPUT) != 0 : (record->kind & kFormatOnInput) != 0;
  // Only real kinds take the bit; clearing it from "as entered" would break its -1 value.
  if (button != IDC_FORMAT_AS_ENTERED)
    kind = static_cast<WORD>(on ? kind | kFormatOnInput : kind & ~kFormatOnInput);
  record->kind = kind;
  record->formatOnInput = on;
  return true;
}

BOOL OnCommand(HWND dialog, WORD id, WORD code, LPARAM lParam) {
  FieldFormatRecord* record = RecordOf(dialog);
  switch (id) {
    case IDOK:
      // Sent by a host with no control: the page stores its format and stays open.
      if (!record) return TRUE;
      if (lParam == 0) {
        if (TakeFormat(dialog, record)) ApplyFormatToSelection(dialog, 0);
      } else if (TakeFormat(dialog, record)) {
        EndDialog(dialog, 1);
      }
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
    case IDC_FORMAT_TIME_LIST:
      // Using a control that belongs to a kind also checks that kind, here and in the number, text
      // and hour cases.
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
      SetFormatHourForm(dialog, id == IDC_FORMAT_24_HOUR);
      FillTimeSamples(dialog);
      ChooseKind(dialog, IDC_FORMAT_TIME);
      return TRUE;
    case IDC_FORMAT_AM_TEXT:
    case IDC_FORMAT_PM_TEXT:
    case IDC_FORMAT_TIME_SEPARATOR:
      // SetDlgItemText raises EN_CHANGE too, so the boxes being filled during setup would
      // otherwise switch the page to the time kind.
      if (code != EN_CHANGE || !record || record->initialising) return TRUE;
      FillTimeSamples(dialog);
      ChooseKind(dialog, IDC_FORMAT_TIME);
      return TRUE;
    case IDC_FORMAT_DAY_MONTH_YEAR:
    case IDC_FORMAT_MONTH_DAY_YEAR:
    case IDC_FORMAT_YEAR_MONTH_DAY:
    case IDC_FORMAT_DATE_OTHER:
      if (code == BN_CLICKED) {
        if (id != IDC_FORMAT_DATE_OTHER) ArrangeDatePartControls(dialog, DatePartOrder(id));
        // "Other" hides the part controls and keeps their arrangement; the three orders show them
        // again.
        ShowDatePartControls(dialog, id != IDC_FORMAT_DATE_OTHER);
      }
      if (record && !record->initialising) ShowFormatSample(dialog);
      return TRUE;
    case IDC_FORMAT_WEEKDAY:
    case IDC_FORMAT_MONTH:
    case IDC_FORMAT_DAY:
    case IDC_FORMAT_YEAR:
    case IDC_FORMAT_DATE_PATTERN:
    case IDC_FORMAT_SEPARATOR1:
    case IDC_FORMAT_SEPARATOR2:
    case IDC_FORMAT_SEPARATOR3:
      if (record && !record->initialising && code != EN_SETFOCUS && code != EN_KILLFOCUS)
        ShowFormatSample(dialog);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void LoadFormatPageSettings(HWND dialog) {
  InitDatePartLists(dialog);
  // A dialog initialised again starts from the order it is given, laid out as that order is.
  ArrangeDatePartControls(dialog, DatePartOrder(IDC_FORMAT_MONTH_DAY_YEAR));
  ShowDatePartControls(dialog, TRUE);
}

// The 24-hour form empties both suffixes and disables the PM box, while the AM box stays enabled.
// Without international settings the suffixes are empty as well.
void SetFormatHourForm(HWND dialog, BOOL hours24) {
  CheckRadioButton(dialog, IDC_FORMAT_24_HOUR, IDC_FORMAT_12_HOUR,
                   hours24 ? IDC_FORMAT_24_HOUR : IDC_FORMAT_12_HOUR);
  const IntlSettings* intl = GetIntlSettings();
  SetDlgItemText(dialog, IDC_FORMAT_AM_TEXT, hours24 || !intl ? "" : intl->morningSuffix);
  SetDlgItemText(dialog, IDC_FORMAT_PM_TEXT, hours24 || !intl ? "" : intl->eveningSuffix);
  EnableWindow(GetDlgItem(dialog, IDC_FORMAT_PM_TEXT), !hours24);
}

// Entry n of the list shows time form n + 1, so the forms must be added in order and the list must
// not sort.
void FillTimeSamples(HWND dialog) {
  const FormatPageRecord* record = FormatPageRecordOf(dialog);
  // Read before the reset, which drops the selection.
  const int kept = Selection(dialog, IDC_FORMAT_TIME_LIST);
  SendDlgItemMessage(dialog, IDC_FORMAT_TIME_LIST, CB_RESETCONTENT, 0, 0);
  BYTE block[kFormatBufferSize];
  for (int format = 1; format <= kTimeFormats; ++format) {
    CompileFormatExpression(TimeFormatText(dialog, format).c_str(), block);
    const std::string sample = record ? FormatSampleText(block, EXPR_TIME, record->sampleTime + 1,
                                                         record->sampleTime[0] == kSampleBlank)
                                      : std::string();
    SendDlgItemMessage(dialog, IDC_FORMAT_TIME_LIST, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(sample.c_str()));
  }
  // With nothing selected before, the second form is taken. CB_SETCURSEL sends no CBN_SELCHANGE,
  // so this does not check the time kind by itself.
  Select(dialog, IDC_FORMAT_TIME_LIST, kept < 0 ? 1 : kept);
}

// The pattern goes into the text box first, so the text is there if the parts cannot show it and
// "Other" is taken.
void SetDateControlsFromPattern(HWND dialog, LPCSTR pattern) {
  SetDlgItemText(dialog, IDC_FORMAT_DATE_PATTERN, pattern);
  if (!SetDateParts(dialog, pattern)) {
    CheckRadioButton(dialog, IDC_FORMAT_DAY_MONTH_YEAR, IDC_FORMAT_DATE_OTHER, IDC_FORMAT_DATE_OTHER);
    // Checking the button notifies nobody; the click is sent so that OnCommand hides the part
    // controls.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FORMAT_DATE_OTHER, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_FORMAT_DATE_OTHER)));
  }
}

const FieldFormatRecord* FieldFormatRecordOf(HWND dialog) {
  return RecordOf(dialog);
}

void SetFieldFormatClockFormulas(const void* block) {
  // Only the pointer is kept, so the block must outlive each dialog that draws its samples from
  // it.
  g_clockFormulas = block;
}

// The block holds its total length at offset 0, the placeholder's position at offset 2, then the
// code. Text that does not parse is replaced by the IDS_FORMAT_INCOMPLETE formula, so a non-zero
// answer does not prove that the text itself compiled. If that fails too, the header is cleared
// and the answer is 0.
WORD CompileFormatExpression(LPCSTR text, BYTE* block) {
  BYTE* code = block + kFormatHeaderSize;
  WORD size = kFormatBufferSize - kFormatHeaderSize;
  WORD span = 0;
  if (EXPRPARSE(text, &size, code, AcceptAnyName, nullptr, &span, 0) != 0) {
    // EXPRPARSE uses size both for the room given and the length produced, so it is set again
    // before the second try.
    size = kFormatBufferSize - kFormatHeaderSize;
    if (EXPRPARSE(LoadText(IDS_FORMAT_INCOMPLETE).c_str(), &size, code, AcceptAnyName, nullptr, &span, 0) !=
        0) {
      std::memset(block, 0, kFormatHeaderSize);
      return 0;
    }
  }
  BYTE* reference = nullptr;
  EXPRFINDFLD(code, StopAtFirstField, reinterpret_cast<ExprContext>(&reference));
  // The position is that of the opcode byte, counted from the start of the code and not of the
  // block: a reference at code + 6 is stored as 5. The test against code keeps reference[-1]
  // inside the code.
  WriteLE16(block + 2, reference && reference > code && reference[-1] == kFieldOpcode
                           ? static_cast<WORD>(reference - 1 - code)
                           : kNoPlaceholder);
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
      return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam), lParam);
    case WM_DESTROY:
      // Commands arriving after this find no record, which is why the handlers test it for null.
      RemoveProp(dialog, kRecordProp);
      ReleaseFormatPage(dialog);
      return FALSE;
    default:
      return FALSE;
  }
}

// The buffer must hold kFormatBufferSize bytes, since accepting clears it to that size. The record
// can live on the stack because the dialog is modal.
INT_PTR RunFieldFormatDialog(BYTE* buffer, WORD* kind) {
  FieldFormatRecord record{};
  record.format = buffer;
  record.kind = *kind;
  record.procedure = FieldFormatProc;
  EvaluateClockSample(0, record.sampleDate);
  EvaluateClockSample(1, record.sampleTime);
  const INT_PTR answer =
      RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_FIELD_FORMAT), ActiveOwnerWindow(),
                     FieldFormatProc, reinterpret_cast<LPARAM>(&record));
  if (answer < 0) ShowMemoryMessage(kMemoryMessageFailed);
  *kind = record.kind;
  // Cancel (0) and a failure to open (negative) both come back as 0.
  return answer > 0 ? answer : 0;
}

// TRUE means that *objectFormat was given a new number, or 0 for no format. On FALSE it is
// unchanged, though *kind may already hold the dialog's choice.
BOOL EditDisplayFormat(WORD* objectFormat, WORD number, WORD* kind) {
  DocumentData* d = GetCurrentDocumentData();
  const WORD count = d ? d->codeCount : 0;
  // Numbers count from 1, with 0 for none. One beyond the list is reported and then edited as if
  // there were no format; without a document this applies to each non-zero number.
  if (number > count) {
    ReportCallerError("EditDisplayFormat", number);
    number = 0;
  }
  BYTE buffer[kFormatBufferSize] = {};
  const BYTE* old = number ? d->codeBlocks[number - 1].block : nullptr;
  const WORD oldLength = old ? std::min<WORD>(ReadLE16(old), kFormatBufferSize) : 0;
  if (old) std::memcpy(buffer, old, oldLength);
  if (!RunFieldFormatDialog(buffer, kind)) return FALSE;
  const WORD length = ReadLE16(buffer);
  // Differing lengths settle it first, so the bytes are compared only when the lengths are equal.
  // Without an old format, any non-empty one is a change.
  const bool changed =
      old ? length != oldLength || std::memcmp(buffer, old, std::min(length, oldLength)) != 0 : length != 0;
  if (!changed) return FALSE;
  if (length == 0) {
    *objectFormat = 0;
    return TRUE;
  }
  // An emptied format was handled above; a new one needs a document whose list can hold it.
  if (!d) return FALSE;
  // A list that cannot take the format keeps the object's old one (the low-memory message is shown).
  const WORD added = AddDisplayFormat(d, buffer);
  if (added == 0) return FALSE;
  *objectFormat = added;
  return TRUE;
}

namespace {

DisplayFormatEditor g_formatEditor = &EditDisplayFormat;

}  // namespace

// Returns the editor replaced, so a caller can put it back; null restores EditDisplayFormat, which
// keeps the pointer callable.
DisplayFormatEditor SetDisplayFormatEditor(DisplayFormatEditor editor) {
  const DisplayFormatEditor previous = g_formatEditor;
  g_formatEditor = editor ? editor : &EditDisplayFormat;
  return previous;
}

BOOL RunDisplayFormatEditor(WORD* format, WORD number, WORD* mask) {
  return g_formatEditor(format, number, mask);
}
