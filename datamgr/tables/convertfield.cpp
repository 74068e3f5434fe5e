// Field value conversions of the restructure.
#include "datamgr/tables/convertfield.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "datamgr/builtin/memofile.h"
#include "datamgr/builtin/writerecord.h"
#include "datamgr/enginestatus.h"
#include "expr/velqexpr.h"
#include "kernel/codepage.h"
#include "utils/dosfile.h"

namespace {

// Longest memo text the conversions handle; it also sizes the scratch text fields that codes 17,
// 22, 25, 26 and 32 work through.
constexpr WORD kMemoTextLimit = 255;
// Digits of a block number in a memo field; PutMemoText writes exactly this many bytes.
constexpr WORD kMemoFieldWidth = 10;
// Code 3 leaves the date blank for a number above this day.
constexpr LONG kLastDayNumber = 2700000;
// 24 * 60 * 60 * 100; code 4 accepts only values below it, so the last valid time is 8639999.
constexpr LONG kHundredthsPerDay = 8640000;

// Shared by every conversion in the process; the fixed size means a word keeps at most 15
// characters and its terminator.
struct Words {
  char trueWord[16] = "Yes";
  char falseWord[16] = "No";
} g_words;

// Judges a single character only: signs and points pass wherever they stand, so "12-34" counts as
// one run until ConvertNumericText cuts it.
BOOL IsNumberChar(BYTE c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Zero bytes count as blank too, so a field that was never filled is treated like one of spaces.
BOOL IsBlank(const BYTE* bytes, WORD width) {
  for (WORD i = 0; i < width; ++i) {
    if (bytes[i] != ' ' && bytes[i] != 0) return FALSE;
  }
  return TRUE;
}

// Text without its trailing blanks.
std::string TrimmedText(const BYTE* bytes, WORD width) {
  // The text is cut at the first zero byte before the blanks go, so bytes behind a terminator
  // never count. Leading blanks stay.
  std::string text(reinterpret_cast<const char*>(bytes), width);
  size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Writes text into the field from its start, at most width bytes.
void PutText(BYTE* out, WORD width, const std::string& text) {
  // Longer text is cut without a report; behind shorter text the field keeps the spaces it held on
  // entry.
  size_t n = text.size() < width ? text.size() : width;
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): fields are padded, not terminated
  std::memcpy(out, text.data(), n);
}

// Right-aligns text in the field; kValueDidNotFit (nothing written) when it is too long.
SHORT PutRightAligned(BYTE* out, WORD width, const std::string& text) {
  // Unlike text, a number must not be cut, as losing digits would change its value.
  if (text.size() > width) return kValueDidNotFit;
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): fields are padded, not terminated
  std::memcpy(out + (width - text.size()), text.data(), text.size());
  return kEngineOk;
}

// Rounds a digit run (optional sign, digits, optional point and fraction) to d decimals, half up.
std::string RoundRun(const std::string& run, WORD d) {
  // With d = 1, "-9.96" splits into "-", "9" and "96"; the dropped 6 rounds up, the kept "99"
  // becomes "00" and then "100", and the result is "-10.0".
  std::string sign;
  std::string digits = run;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    sign = digits.substr(0, 1);
    digits.erase(0, 1);
  }
  size_t point = digits.find('.');
  std::string whole = point == std::string::npos ? digits : digits.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
  // Only the first dropped digit decides. The sign is already split off, so halves move away from
  // zero: "-2.5" to no decimals gives "-3".
  BOOL roundUp = fraction.size() > d && fraction[d] >= '5';
  if (fraction.size() > d) fraction.resize(d);
  while (fraction.size() < d) fraction += '0';
  if (roundUp) {
    // The carry runs leftwards through the kept digits, over the point.
    std::string all = whole + fraction;
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0; --i) {
      if (all[i] == '9') {
        all[i] = '0';
      } else {
        ++all[i];
        break;
      }
    }
    // Every kept digit was a 9, or none was kept: ".5" with d = 0 arrives here with an empty
    // string and becomes "1".
    if (i < 0) all.insert(0, "1");
    // The fraction keeps its length, so a digit gained by the carry falls to the whole part.
    whole = all.substr(0, all.size() - fraction.size());
    fraction = all.substr(all.size() - fraction.size());
  }
  if (whole.empty()) whole = "0";
  if (sign == "+") sign.clear();
  return sign + whole + (d > 0 ? "." + fraction : "");
}

// Formats a whole number into a number field of the width and decimals.
SHORT PutNumber(BYTE* out, const FieldEntry& field, LONG value) {
  // A 32-bit whole number is exact as a double; the format only adds the point and zero decimals
  // the field asks for.
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", static_cast<int>(field.decimals), static_cast<double>(value));
  return PutRightAligned(out, FileWidthOf(field), text);
}

// Does no checking: callers run AllDigits first, and pass at most four digits, so the value cannot
// overflow.
LONG DigitsValue(const BYTE* bytes, WORD count) {
  LONG value = 0;
  for (WORD i = 0; i < count; ++i) value = value * 10 + (bytes[i] - '0');
  return value;
}

BOOL AllDigits(const BYTE* bytes, WORD count) {
  for (WORD i = 0; i < count; ++i) {
    if (bytes[i] < '0' || bytes[i] > '9') return FALSE;
  }
  return TRUE;
}

// The integer part of a number field's text; FALSE for a blank or unreadable number.
BOOL NumberValue(const BYTE* bytes, WORD width, LONG* value) {
  // Reading stops at the point, so "12.75" gives 12 without rounding, while ".5" has no leading
  // integer and gives FALSE.
  std::string text = TrimmedText(bytes, width);
  size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return FALSE;
  long parsed = 0;
  int used = 0;
  if (std::sscanf(text.c_str() + start, "%ld%n", &parsed, &used) != 1 || used == 0) return FALSE;
  *value = static_cast<LONG>(parsed);
  return TRUE;
}

// The time of a HHMMSScc field in hundredths; FALSE when blank or no time.
BOOL TimeValue(const BYTE* bytes, LONG* value) {
  // "23595999" gives ((23 * 60 + 59) * 60 + 59) * 100 + 99 = 8639999. The hundredths need no range
  // check, since two digits cannot exceed 99.
  if (!AllDigits(bytes, 8)) return FALSE;
  LONG h = DigitsValue(bytes, 2);
  LONG m = DigitsValue(bytes + 2, 2);
  LONG s = DigitsValue(bytes + 4, 2);
  LONG c = DigitsValue(bytes + 6, 2);
  if (h > 23 || m > 59 || s > 59) return FALSE;
  *value = ((h * 60 + m) * 60 + s) * 100 + c;
  return TRUE;
}

// Reads eight digits as year (4), month (2) and day (2). A day number of zero or less from TODATE
// counts as no date.
BOOL DateValue(const BYTE* bytes, LONG* value) {
  if (!AllDigits(bytes, 8)) return FALSE;
  LONG day = TODATE(static_cast<WORD>(DigitsValue(bytes, 4)), static_cast<WORD>(DigitsValue(bytes + 4, 2)),
                    static_cast<WORD>(DigitsValue(bytes + 6, 2)));
  if (day <= 0) return FALSE;
  *value = day;
  return TRUE;
}

// The text forms of dates, times and booleans; empty when there is none.
std::string DateText(const BYTE* bytes, WORD width) {
  LONG day = 0;
  if (!DateValue(bytes, &day)) return {};
  // One byte more than the field width leaves room for the terminator, which never reaches the
  // field.
  std::string buffer(static_cast<size_t>(width) + 1, '\0');
  WORD status = 0;
  DATETOA(day, static_cast<WORD>(width + 1), buffer.data(), &status);
  if (status != 0) return {};
  // Returning through c_str() ends the string at the terminator and drops the unused zero bytes of
  // the buffer.
  return buffer.c_str();
}

// Works like DateText: the width limits the text, and an invalid time or a failed formatting gives
// an empty string, which leaves the field blank.
std::string TimeText(const BYTE* bytes, WORD width) {
  LONG time = 0;
  if (!TimeValue(bytes, &time)) return {};
  std::string buffer(static_cast<size_t>(width) + 1, '\0');
  WORD status = 0;
  TIMETOA(time, static_cast<WORD>(width + 1), 3, buffer.data(), &status);
  if (status != 0) return {};
  return buffer.c_str();
}

// Any byte other than T, Y, F or N in either case, such as a space or "?", gives an empty text.
std::string BooleanText(BYTE value, WORD width) {
  const char* word = nullptr;
  if (value == 'T' || value == 't' || value == 'Y' || value == 'y') word = g_words.trueWord;
  if (value == 'F' || value == 'f' || value == 'N' || value == 'n') word = g_words.falseWord;
  if (word == nullptr) return {};
  std::string text = word;
  // A field too narrow for the word gets its first letter: "Yes" in a field of width 2 becomes
  // "Y".
  if (width < text.size()) text.resize(1);
  return text;
}

// A text read as a date or time by the formula library, written as digits.
void PutParsedDate(const std::string& text, BYTE* out) {
  // The field is touched only after both the parse and the conversion to digits succeed;
  // unreadable text leaves it blank with no error to the caller.
  WORD status = 0;
  LONG day = ATODATE(text.c_str(), &status);
  char digits[9];
  if (status == 0 && day > 0 && DateToDigits(day, digits)) std::memcpy(out, digits, 8);
}

void PutParsedTime(const std::string& text, BYTE* out) {
  WORD status = 0;
  LONG time = ATOTIME(text.c_str(), &status);
  char digits[9];
  // Zero is midnight and therefore valid, whereas PutParsedDate rejects day 0.
  if (status == 0 && time >= 0 && TimeToDigits(time, digits)) std::memcpy(out, digits, 8);
}

// The first character alone decides: "No" and "0" give F, "yes" and "7" give T, anything else
// leaves the field blank.
void PutBooleanFromText(const std::string& text, BYTE* out) {
  // Without this test the zero character of an empty text would match the terminator in both
  // strchr calls and store T.
  if (text.empty()) return;
  char c = text[0];
  if (std::strchr("0FNfn", c) != nullptr) *out = 'F';
  if ((c >= '1' && c <= '9') || std::strchr("TYty", c) != nullptr) *out = 'T';
}

// The memo's text (up to 255 characters) as a text field of width 255.
SHORT MemoText(const BYTE* oldBytes, WORD width, std::string* text) {
  text->clear();
  DWORD block = ParseDigitsN32(reinterpret_cast<const char*>(oldBytes), width);
  // Block number 0 means the record has no memo; that is an empty text, not a failure.
  if (block == 0) return kEngineOk;
  char buffer[kMemoTextLimit + 1] = {};
  // Passes the buffer size in and takes the read count back; the count is capped below so the text
  // never exceeds 255 characters.
  DWORD count = sizeof buffer;
  SHORT status = ReadMemoStart(block, &count, buffer);
  if (status != kEngineOk) return status;
  *text = std::string(buffer, count < kMemoTextLimit ? count : kMemoTextLimit);
  return kEngineOk;
}

// Stores the text as a new memo value and writes its block number (ten digits, right-aligned).
SHORT PutMemoText(const std::string& text, BYTE* out) {
  // No memo is stored for an empty text, so the field stays blank instead of pointing to an empty
  // value.
  if (text.empty()) return kEngineOk;
  DWORD block = 0;
  // The stored size includes the terminating zero.
  SHORT status = StoreMemoValue(&block, FALSE, static_cast<DWORD>(text.size() + 1),
                                reinterpret_cast<const BYTE*>(text.c_str()), TRUE);
  if (status != kEngineOk) return status;
  char digits[16];
  // Block 42 becomes eight spaces and "42"; the terminator is not copied into the field.
  std::snprintf(digits, sizeof digits, "%10lu", static_cast<unsigned long>(block));
  std::memcpy(out, digits, kMemoFieldWidth);
  return kEngineOk;
}

// Takes only the first run and ignores the rest: "Room 12-34 B 7" gives "12-34".
std::string NumericRun(const BYTE* bytes, WORD width) {
  WORD i = 0;
  while (i < width && !IsNumberChar(bytes[i])) ++i;
  std::string run;
  for (; i < width && IsNumberChar(bytes[i]); ++i) run += static_cast<char>(bytes[i]);
  return run;
}

}  // namespace

// Must agree with NormalisedEntry: the 20 is 13 digits, the point and 6 decimals.
WORD FileWidthOf(const FieldEntry& field) {
  if (field.type != kValueNumber) return field.width;
  if (field.isDouble != -1 && (field.decimals & 0x8000)) return 20;
  return static_cast<WORD>(FieldFileWidth(field));
}

// Works on a copy, and replacing the decimals clears bit 15, so normalising an entry twice changes
// nothing.
FieldEntry NormalisedEntry(const FieldEntry& field) {
  FieldEntry e = field;
  if (e.type == kValueNumber && (e.decimals & 0x8000)) {
    e.width = 13;
    e.decimals = 6;
  }
  return e;
}

// A null word restores the default; lstrcpyn cuts longer words to the buffer and terminates them.
void SetConversionWords(LPCSTR trueWord, LPCSTR falseWord) {
  lstrcpyn(g_words.trueWord, trueWord != nullptr ? trueWord : "Yes", sizeof g_words.trueWord);
  lstrcpyn(g_words.falseWord, falseWord != nullptr ? falseWord : "No", sizeof g_words.falseWord);
}

// For the old text "Room 12-34", a text field receives "12-34"; a number field of width 5 with 2
// decimals receives "12.00", right-aligned in 8 bytes.
SHORT ConvertNumericText(const BYTE* oldBytes, WORD oldWidth, WORD newType, WORD newWidth, WORD newDecimals,
                         BYTE* newBytes) {
  std::string run = NumericRun(oldBytes, oldWidth);
  if (run.empty()) return kEngineOk;
  if (newType != kValueNumber) {
    PutText(newBytes, newWidth, run);
    return kEngineOk;
  }
  // One sign at the front and one point at most make a number; the run ends where it stops being one.
  size_t end = 1;
  // The scan starts at the second character, so a point in first place has to be counted here.
  BOOL point = run[0] == '.';
  for (; end < run.size(); ++end) {
    char c = run[end];
    if (c == '+' || c == '-') break;
    if (c == '.') {
      if (point) break;
      point = TRUE;
    }
  }
  run.resize(end);
  // A lone sign or point is no number; the field stays blank and RoundRun never sees it.
  if (run.find_first_of("0123456789") == std::string::npos) return kEngineOk;
  // newWidth counts only the places before the point, so the point and the decimals are added
  // here.
  WORD fileWidth = newDecimals > 0 ? static_cast<WORD>(newWidth + newDecimals + 1) : newWidth;
  return PutRightAligned(newBytes, fileWidth, RoundRun(run, newDecimals));
}

// Both entries are normalised before any width is taken, so a default-layout number is measured as
// it lies in the record. Most codes leave the blank field alone when they find no value; only a
// number that is too wide or a memo failure is reported.
SHORT ConvertFieldValue(WORD code, const FieldEntry& oldEntry, const FieldEntry& newEntry,
                        const BYTE* oldBytes, BYTE* newBytes, WORD copyCount) {
  FieldEntry oldField = NormalisedEntry(oldEntry);
  FieldEntry newField = NormalisedEntry(newEntry);
  WORD oldWidth = FileWidthOf(oldField);
  WORD newWidth = FileWidthOf(newField);
  switch (code) {
    case 0:
      std::memcpy(newBytes, oldBytes, copyCount);
      return kEngineOk;
    case 1: {
      DWORD block = ParseDigitsN32(reinterpret_cast<const char*>(oldBytes), oldWidth);
      // Nothing is written to the new field; the old memo or picture value is released so that its
      // block does not stay in use.
      if (block != 0) ReleaseMemoValue(block, oldField.type == kValuePicture);
      return kEngineOk;
    }
    case 2:
      // Passes the entry's width, not newWidth, because ConvertNumericText adds the point and
      // decimals itself.
      return ConvertNumericText(oldBytes, oldWidth, newField.type, newField.width, newField.decimals,
                                newBytes);
    case 3: {
      LONG value = 0;
      char digits[9];
      // The number is taken as a day number; zero, negative and too large values leave the date
      // blank.
      if (NumberValue(oldBytes, oldWidth, &value) && value > 0 && value <= kLastDayNumber &&
          DateToDigits(value, digits))
        std::memcpy(newBytes, digits, 8);
      return kEngineOk;
    }
    case 4: {
      LONG value = 0;
      char digits[9];
      // The number is taken as hundredths since midnight, so 0 is valid here.
      if (NumberValue(oldBytes, oldWidth, &value) && value >= 0 && value < kHundredthsPerDay &&
          TimeToDigits(value, digits))
        std::memcpy(newBytes, digits, 8);
      return kEngineOk;
    }
    case 5:
      PutParsedDate(TrimmedText(oldBytes, oldWidth), newBytes);
      return kEngineOk;
    case 6:
      PutParsedTime(TrimmedText(oldBytes, oldWidth), newBytes);
      return kEngineOk;
    case 7: {
      LONG value = 0;
      // One o'clock, "01000000", becomes the number 360000.
      return TimeValue(oldBytes, &value) ? PutNumber(newBytes, newField, value) : kEngineOk;
    }
    case 8: {
      LONG value = 0;
      return DateValue(oldBytes, &value) ? PutNumber(newBytes, newField, value) : kEngineOk;
    }
    case 9:
      PutText(newBytes, newWidth, TimeText(oldBytes, newWidth));
      return kEngineOk;
    case 10:
      PutText(newBytes, newWidth, DateText(oldBytes, newWidth));
      return kEngineOk;
    case 11: {
      // A blank number stays an unset boolean and does not become F.
      if (IsBlank(oldBytes, oldWidth)) return kEngineOk;
      BOOL nonZero = FALSE;
      for (WORD i = 0; i < oldWidth; ++i) {
        // Any digit but 0 makes the value true, so "0.50" gives T and "0.00" gives F without
        // parsing the number.
        if (oldBytes[i] >= '1' && oldBytes[i] <= '9') nonZero = TRUE;
      }
      newBytes[0] = nonZero ? 'T' : 'F';
      return kEngineOk;
    }
    case 12:
      PutBooleanFromText(TrimmedText(oldBytes, oldWidth), newBytes);
      return kEngineOk;
    case 13: {
      BYTE b = oldBytes[0];
      // An unset boolean stays blank; writing 0 would turn it into false.
      if (b == ' ' || b == '?' || b == 0) return kEngineOk;
      std::string text = (b == 'T' || b == 't' || b == 'Y' || b == 'y') ? "1" : "0";
      // With 2 decimals, true is written as "1.00".
      if (newField.decimals > 0) text += "." + std::string(newField.decimals, '0');
      return PutRightAligned(newBytes, newWidth, text);
    }
    case 14:
      PutText(newBytes, newWidth, BooleanText(oldBytes[0], newWidth));
      return kEngineOk;
    case 15: {
      std::string text;
      SHORT status = MemoText(oldBytes, oldWidth, &text);
      // A text field narrower than the memo text keeps only its start.
      if (status == kEngineOk) PutText(newBytes, newWidth, text);
      return status;
    }
    case 16:
      return PutMemoText(TrimmedText(oldBytes, oldWidth), newBytes);
    case 17: {
      BYTE text[kMemoTextLimit];
      std::memset(text, ' ', sizeof text);
      // The status needs no check: with a text target ConvertNumericText has no failing path.
      ConvertNumericText(oldBytes, oldWidth, kValueText, kMemoTextLimit, 0, text);
      return PutMemoText(TrimmedText(text, kMemoTextLimit), newBytes);
    }
    case 18: {
      BYTE digits[8];
      std::memcpy(digits, oldBytes, 8);
      return PutMemoText(DateText(digits, kMemoTextLimit), newBytes);
    }
    case 19:
      return PutMemoText(TimeText(oldBytes, kMemoTextLimit), newBytes);
    case 20:
      return PutMemoText(BooleanText(oldBytes[0], kMemoTextLimit), newBytes);
    // Memo sources take two steps: the memo's start is laid out as a text field of width 255, then
    // converted by the matching text code.
    case 22:
    case 25:
    case 26:
    case 32: {
      std::string text;
      SHORT status = MemoText(oldBytes, oldWidth, &text);
      if (status != kEngineOk || text.empty()) return status;
      BYTE field[kMemoTextLimit];
      // Padding with spaces makes the scratch look like a stored text field, which NumericRun and
      // TrimmedText expect.
      std::memset(field, ' ', sizeof field);
      // NOLINTNEXTLINE(bugprone-not-null-terminated-result): fields are padded, not terminated
      std::memcpy(field, text.data(), text.size());
      FieldEntry asText = oldField;
      asText.type = kValueText;
      asText.width = kMemoTextLimit;
      asText.decimals = 0;
      // None of these four codes reads a memo, so the recursion goes one level deep.
      WORD next = code == 22 ? 2 : code == 25 ? 5 : code == 26 ? 6 : 12;
      return ConvertFieldValue(next, asText, newField, field, newBytes, 0);
    }
    // Codes without a case leave the new field blank and count as success.
    default:
      return kEngineOk;
  }
}
