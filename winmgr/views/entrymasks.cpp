// Building an entry mask. Pictures are the formula library's stored number pictures: small codes for
// the characters that carry meaning (digit places, separators, a quote toggling literal mode), every
// other byte a literal character. Bytes from 128 on are literal characters too ("£", "é"), taken as
// unsigned so that they keep their place in the mask. Dates and times get masks of their own made
// from the international settings or the time format.
#include "winmgr/views/entrymasks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/fieldvaluetext.h"
#include "datamgr/fields/formatsample.h"
#include "datamgr/records/timemask.h"
#include "expr/velqexpr.h"
#include "resource/views/maskedentry.h"
#include "utils/intl.h"

namespace {

// The order of the values matters: IsDigitCode tests the unbroken range 8 to 11,
// BuildMaskPositions takes digit codes below kCodeHash as required places and the rest as
// optional, and every byte from 16 up is a literal.
enum PictureCode : BYTE {
  kCodeNegativePart = 1,
  kCodePercent = 2,
  kCodeGroup = 5,
  kCodePoint = 6,
  kCodePointFirst = 7,
  kCodeZero = 8,
  kCodeZeroFirst = 9,
  kCodeHash = 10,
  kCodeHashFirst = 11,
  kCodeQuote = 12,
  kCodeLastSign = 14,
  kCodeLetter = 15,
  kCodeFirstLiteral = 16,
};
// The formula code items a time format's record is walked over.
constexpr BYTE kItemEnd = 0;
// ReadTimeFormat steps over each of these by its own length, so a new item kind with operand bytes
// needs a case there; without one the walk would read the operands as items.
constexpr BYTE kItemCall = 15;
constexpr BYTE kItemNumber = 16;
constexpr BYTE kItemText = 17;
constexpr BYTE kItemField = 21;
constexpr BYTE kItemJump = 22;
constexpr BYTE kItemPicture = 23;
constexpr BYTE kItemDatePicture = 26;
constexpr WORD kFirstSummaryFunction = 61;
constexpr WORD kLastSummaryFunction = 68;
// Years a two-digit year may lie ahead of the current one.
constexpr WORD kYearsAhead = 20;

// While this is null, MaskCurrentYear asks the system clock.
MaskYearSource g_yearSource = nullptr;

bool IsDigitCode(BYTE c) {
  return c >= kCodeZero && c <= kCodeHashFirst;
}
bool IsPointCode(BYTE c) {
  return c == kCodePoint || c == kCodePointFirst;
}
// A code of the picture's own, as against a literal character (the letter code counts as one).
bool IsCode(BYTE c) {
  return c < kCodeFirstLiteral;
}

// BuildDateMask sets this flag and BuildTimeMask the other one, so both tests answer false until
// SetUpEntryMask has built the mask.
bool IsDate(const FieldEditorState* s) {
  return (s->formatFlags & kMaskPadded) != 0;
}
bool IsTime(const FieldEditorState* s) {
  return (s->formatFlags & kMaskPaddedOther) != 0;
}

// Without settings the result is all zeros, never null; callers put a default in place of a zero
// separator.
const IntlSettings& Intl() {
  static const IntlSettings none{};
  const IntlSettings* intl = GetIntlSettings();
  return intl ? *intl : none;
}

char DecimalCharacter() {
  return MaskDecimalSeparator();
}

char ThousandsCharacter() {
  const char c = Intl().thousandSeparator;
  return c ? c : ',';
}

// The bound keeps the scan inside the buffer even when no terminator is found; the result is then
// kMaskTextSize - 1.
WORD TextLength(const char* text) {
  return static_cast<WORD>(strnlen(text, kMaskTextSize - 1));
}

// The format block's code (after its header), null without one.
const BYTE* FormatCode(const FieldEditorState* s) {
  const DocumentData* d = s->document;
  // Format numbers count from 1, and 0 means no format: number 1 is codeBlocks[0].
  if (!d || s->formatNumber == 0 || s->formatNumber > d->codeCount || !d->codeBlocks) return nullptr;
  const BYTE* block = d->codeBlocks[s->formatNumber - 1].block;
  return block ? block + kFormatBlockHeaderSize : nullptr;
}

void TrimLeadingBlanks(char* text) {
  const std::size_t n = std::strspn(text, " ");
  if (n) std::memmove(text, text + n, std::strlen(text + n) + 1);
}

// The numbers and texts of a time format's code, in order.
struct TimeFormatItems {
  // BuildTimeMask reads the first number as the time unit and the second, when not zero, as
  // 24-hour time.
  double numbers[2] = {};
  int numberCount = 0;
  // In order: the morning suffix, the evening suffix and the separator, of which only the first
  // character is used.
  char texts[3][kMaskSuffixRoom] = {};
  int textCount = 0;
};

// Numbers after the second and texts after the third are stepped over but not kept. A null code
// gives empty items.
TimeFormatItems ReadTimeFormat(const BYTE* code) {
  TimeFormatItems items;
  for (const BYTE* p = code; p && *p != kItemEnd;) {
    switch (*p) {
      case kItemCall: {
        const WORD index = ReadLE16(p + 1);
        // The summary functions, 61 to 68, carry two more operand bytes than other calls: function
        // 60 takes 5 bytes in all, function 61 takes 7.
        p += index >= kFirstSummaryFunction && index <= kLastSummaryFunction ? 7 : 5;
        break;
      }
      case kItemNumber:
        if (items.numberCount < 2) {
          double value = 0;
          // The number is a little-endian double at any address, so it is put together from two
          // halves and copied rather than read through a pointer.
          const std::uint64_t bits = ReadLE32(p + 1) | (static_cast<std::uint64_t>(ReadLE32(p + 5)) << 32);
          std::memcpy(&value, &bits, sizeof value);
          items.numbers[items.numberCount++] = value;
        }
        p += 9;
        break;
      case kItemField:
        p += 8;
        break;
      case kItemJump:
        p += 3;
        break;
      case kItemText:
      case kItemPicture:
      case kItemDatePicture:
        if (*p == kItemText && items.textCount < 3) {
          // A long text is cut to fit, but the step below still uses the full length p[1], so the
          // walk lands on the next item.
          const std::size_t n = std::min<std::size_t>(p[1], kMaskSuffixRoom - 1);
          std::memcpy(items.texts[items.textCount], p + 2, n);
          items.texts[items.textCount++][n] = '\0';
        }
        // The item is its code, a length byte, the text and one closing byte: a text of 4
        // characters takes 7 bytes.
        p += p[1] + 3u;
        break;
      default:
        ++p;
        break;
    }
  }
  return items;
}

// The typed year group of a date mask: its index in the typed text.
WORD YearIndex(const FieldEditorState* s) {
  // The typed text holds no separators. With the year first it starts at 0; otherwise two digits
  // each of day and month come before it, as in 010224, where the year is at 4.
  return s->dateOrder == 2 ? 0 : 4;
}

// A two-digit year read as a whole year: unchanged from the value, it keeps the value's century;
// typed anew, it lies in the hundred years ending kYearsAhead after the current year.
WORD WholeYear(const FieldEditorState* s, int twoDigits, const char* typed) {
  // A value of 1923 whose year digits still read 23 stays 1923, although 23 typed anew could mean
  // 2023.
  if (s->valueYear && std::strncmp(typed, s->valueYearDigits, 2) == 0)
    return static_cast<WORD>(s->valueYear / 100 * 100 + twoDigits);
  // With a current year of 2024 the last year allowed is 2044: 44 gives 2044, while 45 gives 2045,
  // which is too late and becomes 1945.
  const int last = MaskCurrentYear() + kYearsAhead;
  int year = last / 100 * 100 + twoDigits;
  if (year > last) year -= 100;
  return static_cast<WORD>(year);
}

// DeleteChars, InsertCharAt and AppendChar on a zero-terminated text of kMaskTextSize bytes.
void DeleteChars(char* text, WORD at, WORD count) {
  // A start at or past the end changes nothing, and a count running past the end is cut to what is
  // there. The move takes the terminator along.
  const WORD n = TextLength(text);
  if (at >= n) return;
  count = std::min<WORD>(count, static_cast<WORD>(n - at));
  std::memmove(text + at, text + at + count, static_cast<std::size_t>(n - at - count) + 1);
}
void InsertCharAt(char* text, WORD at, char c) {
  const WORD n = TextLength(text);
  // A full text, or a position past the end, leaves the text as it was; a position equal to the
  // length appends.
  if (n >= kMaskTextSize - 1 || at > n) return;
  std::memmove(text + at + 1, text + at, static_cast<std::size_t>(n - at) + 1);
  text[at] = c;
}
void RemoveAll(char* text, char c) {
  // The text is packed in place; the write position never overtakes the read position.
  char* to = text;
  for (const char* from = text; *from; ++from)
    if (*from != c) *to++ = *from;
  *to = '\0';
}

}  // namespace

void SetMaskYearSource(MaskYearSource source) {
  g_yearSource = source;
}

WORD MaskCurrentYear() {
  if (g_yearSource) return g_yearSource();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 2000;
  return static_cast<WORD>(local.tm_year + 1900);
}

void CapitalizeWords(char* text) {
  bool start = true;
  for (char* p = text; *p; ++p) {
    // The character goes to the C library as unsigned, since a negative char is not a valid
    // argument there.
    const auto c = static_cast<unsigned char>(*p);
    *p = static_cast<char>(start ? std::toupper(c) : std::tolower(c));
    // Only white space starts a new word, so "SMITH-JONES" becomes "Smith-jones".
    start = c == ' ' || c == '\t' || c == '\n' || c == '\r';
  }
}

// Keeps the length of the literal run since the last code. The run standing at the first code is
// the leading count, the one left at the end the trailing count; quote marks themselves are not
// counted. The result is TRUE when the first code is a decimal point, that is, when the part has
// no integer digits in front of it.
BOOL CountPictureLiterals(const BYTE* part, WORD length, WORD* leading, WORD* trailing) {
  WORD run = 0;
  WORD lead = 0;
  bool codeSeen = false;
  bool quoted = false;
  BOOL pointFirst = FALSE;
  for (WORD i = 0; i < length; ++i) {
    const BYTE c = part[i];
    if (c == kCodeQuote) {
      quoted = !quoted;
      continue;
    }
    if (quoted || !IsCode(c)) {
      ++run;
      continue;
    }
    if (!codeSeen) {
      codeSeen = true;
      lead = run;
      pointFirst = IsPointCode(c) ? TRUE : FALSE;
    }
    run = 0;
  }
  // The bytes '$', 8, 8, 'k' give 1 leading and 1 trailing. A part with no code at all counts
  // wholly as leading, with 0 trailing.
  if (leading) *leading = codeSeen ? lead : run;
  if (trailing) *trailing = codeSeen ? run : 0;
  return pointFirst;
}

// Looks for a literal with codes on both sides. 10 10 '-' 10 10 has one; a leading '$' or a
// trailing 'k' does not count, and group, point and percent are codes, so an ordinary grouped
// number has none. SetUpEntryMask chooses between fixed places and a numeric mask by this answer.
BOOL PictureHasInnerLiterals(const FieldEditorState* state) {
  int runs = 0;
  bool inCodes = false;
  bool literalSince = false;
  bool quoted = false;
  for (WORD i = 0; i < state->pictureLength; ++i) {
    const BYTE c = state->picture[i];
    if (c == kCodeQuote) {
      quoted = !quoted;
      // A quote after a run of codes counts as a literal by itself, even when nothing stands
      // between the quotes.
      literalSince = literalSince || runs > 0;
      inCodes = false;
      continue;
    }
    if (quoted || !IsCode(c)) {
      if (runs > 0) literalSince = true;
      inCodes = false;
      continue;
    }
    if (!inCodes) {
      if (runs > 0 && literalSince) return TRUE;
      ++runs;
      inCodes = true;
      literalSince = false;
    }
  }
  return FALSE;
}

void BuildDateMask(FieldEditorState* s) {
  const IntlSettings& intl = Intl();
  s->formatFlags = kMaskCountsInput | kMaskPadded;
  s->separator = intl.dateSeparator ? intl.dateSeparator : '/';
  s->dateOrder = intl.dateOrder;
  s->fourDigitYears = intl.fourDigitYear ? 1 : 0;
  s->pictureLength = s->fourDigitYears ? 10 : 8;
  // Only a four-digit year in front moves the separators, to 4 and 7 as in 2024/02/01. Every other
  // layout has two digits in its first two groups, so they stand at 2 and 5.
  const bool yearFirst = s->fourDigitYears && s->dateOrder == 2;
  const WORD first = yearFirst ? 4 : 2;
  const WORD second = yearFirst ? 7 : 5;
  for (WORD i = 0; i < s->pictureLength; ++i)
    s->picture[i] = i == first || i == second ? static_cast<BYTE>(s->separator) : BYTE{kCodeHash};
  s->firstCaret = 0;
}

void BuildTimeMask(FieldEditorState* s) {
  const IntlSettings& intl = Intl();
  // This assignment replaces all earlier flags, as in BuildDateMask.
  s->formatFlags = kMaskCountsInput | kMaskPaddedOther;
  if (const BYTE* code = FormatCode(s)) {
    const TimeFormatItems items = ReadTimeFormat(code);
    s->timeUnit = items.numberCount > 0 ? static_cast<WORD>(items.numbers[0]) : WORD{kTimeMaskSeconds};
    s->hours24 = items.numberCount > 1 && items.numbers[1] != 0 ? 1 : 0;
    std::snprintf(s->amText, sizeof s->amText, "%s", items.textCount > 0 ? items.texts[0] : "");
    std::snprintf(s->pmText, sizeof s->pmText, "%s", items.textCount > 1 ? items.texts[1] : "");
    s->separator = items.textCount > 2 && items.texts[2][0] ? items.texts[2][0] : ':';
  } else {
    s->timeUnit = kTimeMaskSeconds;
    s->hours24 = intl.time24 ? 1 : 0;
    std::snprintf(s->amText, sizeof s->amText, "%s", intl.morningSuffix);
    std::snprintf(s->pmText, sizeof s->pmText, "%s", intl.eveningSuffix);
    s->separator = intl.timeSeparator ? intl.timeSeparator : ':';
  }
  // The unit comes from stored code and may hold any number. The clamp keeps the subtraction for
  // the mask's length from going below zero and limits the number of groups.
  s->timeUnit = std::clamp<WORD>(s->timeUnit, kTimeMaskHundredths, kTimeMaskHours);
  // The mask puts one blank of its own before the suffix letters, so " AM" must not bring a
  // second.
  TrimLeadingBlanks(s->amText);
  TrimLeadingBlanks(s->pmText);
  // Hours alone take 2 places, and each finer unit adds a separator and two digits: 5, 8, 11.
  WORD n = static_cast<WORD>(2 + 3 * (kTimeMaskHours - s->timeUnit));
  for (WORD i = 0; i < n; ++i) {
    BYTE c = kCodeHash;
    // Places 2 and 5 hold the separator; place 8, in front of the fraction of a second, holds the
    // decimal character.
    if (i % 3 == 2) c = static_cast<BYTE>(i == 8 ? DecimalCharacter() : s->separator);
    s->picture[i] = c;
  }
  // The longer suffix sets the number of letter places, so either one fits. With both empty there
  // are neither letters nor a blank.
  const auto letters = static_cast<WORD>(std::max(std::strlen(s->amText), std::strlen(s->pmText)));
  if (letters) {
    s->picture[n++] = ' ';
    for (WORD i = 0; i < letters && n < kMaskTextSize - 1; ++i) s->picture[n++] = kCodeLetter;
  }
  s->pictureLength = n;
  s->firstCaret = 0;
}

// Gives each place of the display its flags by walking the picture along with the typed text.
// Typed characters fill the input places in order, the next place is the only empty one without
// kPosSkip, and later ones carry it. With "12" typed in a ##/##/## date, places 0 and 1 are typed,
// 2 is skipped, 3 is open and 4 onwards are skipped.
void BuildMaskPositions(FieldEditorState* s) {
  const bool grouped = IsDate(s) || IsTime(s);
  const WORD typed = TextLength(s->text);
  WORD placed = 0;
  WORD p = 0;
  bool quoted = false;
  bool allOptional = true;
  bool firstEmpty = true;
  s->inputCount = 0;
  s->letterCount = 0;
  s->lastInput = 0;
  for (WORD i = 0; i < s->pictureLength && p < kMaskTextSize - 1; ++i) {
    const BYTE c = s->picture[i];
    if (c == kCodeQuote) {
      quoted = !quoted;
      continue;
    }
    if (quoted || !IsCode(c) || c == kCodePercent) {
      s->positionFlags[p++] = kPosSkip;
      continue;
    }
    const bool digit = IsDigitCode(c);
    // Group, point and sign codes take no place here. BuildMaskDisplay passes over the same codes,
    // and must, or a flag would no longer belong to the character at its index.
    if (!digit && c != kCodeLetter) continue;
    BYTE optional = 0;
    if (digit) {
      ++s->inputCount;
      if (c < kCodeHash) allOptional = false;
      // Optional digits count as such only before the first required one: in # # 0 # the first two
      // are in the run and the last is not. In dates and times every input place is.
      if (grouped || (c >= kCodeHash && allOptional)) optional = kPosRun;
    } else {
      ++s->letterCount;
      if (grouped) optional = kPosRun;
    }
    const BYTE kind = digit ? kPosNotBehind : kPosLetter;
    BYTE f = 0;
    if (placed < typed) {
      f = static_cast<BYTE>(kPosTyped | kind);
      ++placed;
    } else if (firstEmpty) {
      f = kind;
      firstEmpty = false;
    } else {
      f = static_cast<BYTE>(kind | kPosSkip);
    }
    s->lastInput = p;
    s->positionFlags[p++] = static_cast<BYTE>(f | optional);
  }
  s->positionFlags[p] = 0;
}

// Writes the characters for the places BuildMaskPositions flags, with mask blanks where nothing is
// typed yet. The anchor becomes the first input place and keeps its old value when the picture has
// none.
void BuildMaskDisplay(FieldEditorState* s, char* out) {
  const WORD typed = TextLength(s->text);
  WORD next = 0;
  WORD p = 0;
  bool quoted = false;
  bool first = true;
  for (WORD i = 0; i < s->pictureLength && p < kMaskTextSize - 1; ++i) {
    const BYTE c = s->picture[i];
    if (c == kCodeQuote) {
      quoted = !quoted;
      continue;
    }
    if (quoted || !IsCode(c)) {
      out[p++] = static_cast<char>(c);
    } else if (c == kCodePercent) {
      out[p++] = '%';
    } else if (IsDigitCode(c) || c == kCodeLetter) {
      if (first) {
        s->anchor = p;
        first = false;
      }
      out[p++] = next < typed ? s->text[next++] : kMaskBlank;
    }
  }
  out[p] = '\0';
}

void BuildFreeFormDisplay(FieldEditorState* s, char* out) {
  std::memcpy(out, s->text, kMaskTextSize);
  out[kMaskTextSize - 1] = '\0';
  // The case is changed in the display only; the state's text stays as typed.
  if (s->textCase == kFunctionUpper) {
    for (char* c = out; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  } else if (s->textCase == kFunctionLower) {
    for (char* c = out; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  } else if (s->textCase == kFunctionProper) {
    CapitalizeWords(out);
  }
}

// Lays out a number around its decimal point: integer digits end at the point, decimals follow it.
// Unlike the fixed masks, it writes display and flags in one pass, because the width depends on
// the digits typed and not only on the picture.
void BuildNumberDisplay(FieldEditorState* s, char* out) {
  const bool negative = (s->sign & kMaskNegative) != 0;
  const bool useNegative = negative && s->negativeLength > 0;
  const BYTE* part = useNegative ? s->negative : s->picture;
  const WORD length = useNegative ? s->negativeLength : s->pictureLength;
  bool grouped = false;
  bool quoted = false;
  // Grouping has to be known before the first digit code is laid out, and the group code may come
  // after it.
  for (WORD i = 0; i < length; ++i) {
    if (part[i] == kCodeQuote) quoted = !quoted;
    if (!quoted && part[i] == kCodeGroup) grouped = true;
  }
  RecountMaskDigits(s);
  // The typed digits: after a leading minus sign, up to and after the decimal character.
  const char* typed = s->text + (s->text[0] == '-' ? 1 : 0);
  const char point = DecimalCharacter();
  const char* decimals = std::strchr(typed, point);
  const WORD integers = s->integerDigits;
  WORD p = 0;
  WORD decimalIndex = 0;
  bool integerWritten = false;
  bool pastPoint = false;
  bool anchored = false;
  quoted = false;
  s->decimalCapacity = 0;
  s->lastInput = 0;
  // Writes character and flag together so that the two stay in step; whatever goes past the buffer
  // is dropped.
  auto put = [&](char c, BYTE flag) {
    if (p >= kMaskTextSize - 1) return;
    out[p] = c;
    s->positionFlags[p++] = flag;
  };
  // Only a picture without a negative part needs a minus sign added; a negative part brings its
  // own marks.
  if (negative && !useNegative) put('-', kPosSkip);
  for (WORD i = 0; i < length; ++i) {
    const BYTE c = part[i];
    if (c == kCodeQuote) {
      quoted = !quoted;
      continue;
    }
    if (quoted || !IsCode(c)) {
      put(static_cast<char>(c), kPosSkip);
    } else if (c == kCodePercent) {
      put('%', kPosSkip);
    } else if (IsPointCode(c)) {
      s->anchor = p;
      anchored = true;
      pastPoint = true;
      put(point, kPosSeparator);
    } else if (IsDigitCode(c) && pastPoint) {
      ++s->decimalCapacity;
      // The index moves on only after a typed decimal, so once the terminator is reached it stays
      // there and nothing behind it is read.
      const bool have = decimals && decimals[1 + decimalIndex];
      s->lastInput = p;
      put(have ? decimals[1 + decimalIndex] : kMaskBlank,
          have ? static_cast<BYTE>(kPosTyped | kPosDecimalPlace)
               : static_cast<BYTE>(kPosSkip | kPosDecimalPlace));
      if (have) ++decimalIndex;
    } else if (IsDigitCode(c) && !integerWritten) {
      integerWritten = true;
      const WORD width = std::max(s->fieldLength, integers);
      if (grouped) {
        // Blanks stand in for the separators not yet needed, so the width holds while typing. With
        // a field length of 7 and 1234 typed, full is 2 and need is 1: one blank, three mask
        // blanks and "1,234" make 9 places, as many as "1,234,567".
        const WORD full = width > 0 ? static_cast<WORD>((width - 1) / 3) : WORD{0};
        const WORD need = integers > 0 ? static_cast<WORD>((integers - 1) / 3) : WORD{0};
        for (WORD k = need; k < full; ++k) put(' ', kPosSkip);
      }
      for (WORD k = integers; k < width; ++k) {
        s->lastInput = p;
        put(kMaskBlank, kPosSkip);
      }
      for (WORD k = 0; k < integers; ++k) {
        // A separator goes in where the digits left are a multiple of three: in 1234 at k = 1,
        // with 3 left.
        if (grouped && k > 0 && (integers - k) % 3 == 0) put(ThousandsCharacter(), kPosSkip);
        s->lastInput = p;
        put(typed[k], static_cast<BYTE>(kPosTyped | kPosNotBehind));
      }
      // Without a decimal separator the integer digits come in at the run's end.
      if (!anchored) s->anchor = p;
    }
  }
  out[p] = '\0';
  s->positionFlags[p] = 0;
  // Here the count is the field's length, not the number of digit codes as in BuildMaskPositions.
  s->inputCount = s->fieldLength;
}

void LayOutEntryMask(FieldEditorState* s) {
  if (s->formatFlags & kMaskNone) {
    BuildFreeFormDisplay(s, s->display);
  } else if (s->formatFlags & kMaskNumeric) {
    BuildNumberDisplay(s, s->display);
  } else {
    BuildMaskPositions(s);
    BuildMaskDisplay(s, s->display);
  }
}

// Works in two directions. With a buffer, the typed text is turned into text for conversion, and
// the state is left unchanged; the buffer must hold kMaskTextSize bytes however short the text is.
// With null, the state's own text is filled from the field's value, or a number already there is
// padded, and its length is stored.
WORD BuildEntryText(FieldEditorState* s, char* out) {
  if (out) {
    char copy[kMaskTextSize];
    std::memcpy(copy, s->text, kMaskTextSize);
    copy[kMaskTextSize - 1] = '\0';
    if (IsDate(s) || IsTime(s)) {
      WORD count = s->inputCount;
      bool yearFirst = IsDate(s) && s->fourDigitYears && s->dateOrder == 2;
      // A two-digit year goes on as a whole year, so that the conversion does not put it in the 1900s.
      if (IsDate(s) && !s->fourDigitYears) {
        const WORD at = YearIndex(s);
        // A year with only one digit typed is left as it is.
        if (std::isdigit(static_cast<unsigned char>(copy[at])) &&
            std::isdigit(static_cast<unsigned char>(copy[at + 1]))) {
          char whole[8];
          std::snprintf(whole, sizeof whole, "%04u",
                        unsigned{WholeYear(s, (copy[at] - '0') * 10 + (copy[at + 1] - '0'), copy + at)});
          DeleteChars(copy, at, 2);
          // Each digit goes in at the same index, so they are inserted from the last to the first.
          // With 2024 the current year, 010224 becomes 01022024.
          for (int k = 3; k >= 0; --k) InsertCharAt(copy, at, whole[k]);
          count = static_cast<WORD>(count + 2);
          yearFirst = s->dateOrder == 2;
        }
      }
      // The places already allow for the separators put in before them: 01022024 becomes
      // 01/022024, then 01/02/2024.
      const WORD places[3] = {static_cast<WORD>(yearFirst ? 4 : 2), static_cast<WORD>(yearFirst ? 7 : 5), 8};
      const WORD groups = yearFirst ? 2 : 3;
      for (WORD k = 0; k < groups; ++k) {
        const WORD at = places[k];
        // An unfinished entry gets no separator after its last group: 0102 becomes 01/02 and
        // stops.
        if (at >= count || at >= TextLength(copy)) break;
        InsertCharAt(copy, at, k == 2 ? DecimalCharacter() : s->separator);
      }
      // Mask blanks may go only now, since until here they keep later digits in their own groups.
      RemoveAll(copy, kMaskBlank);
      // Groups left empty leave separators at the end, which are cut off.
      WORD n = TextLength(copy);
      while (n > 0 && (copy[n - 1] == s->separator || copy[n - 1] == DecimalCharacter())) copy[--n] = '\0';
    } else if (s->formatFlags & kMaskCountsInput) {
      RemoveAll(copy, kMaskBlank);
    }
    std::memcpy(out, copy, kMaskTextSize);
    return TextLength(out);
  }
  if (IsDate(s)) {
    DateValueToMaskText(s);
  } else if (IsTime(s)) {
    MaskedFieldEdit edit{};
    edit.fieldId = s->fieldId;
    edit.precision = s->timeUnit;
    edit.hours24 = s->hours24;
    std::memcpy(edit.beforeNoon, s->amText, sizeof edit.beforeNoon);
    std::memcpy(edit.afterNoon, s->pmText, sizeof edit.afterNoon);
    // The length counts digits and suffix letters but no separators: hours alone with "AM" make 4.
    edit.maskLength = static_cast<WORD>(2 + 2 * (kTimeMaskHours - s->timeUnit) +
                                        std::max(std::strlen(s->amText), std::strlen(s->pmText)));
    // The mask text is no longer than what the time's digit buffer holds.
    const auto n = std::min<std::size_t>({BuildTimeMaskText(&edit), sizeof edit.digits, kMaskTextSize - 1});
    std::memcpy(s->text, edit.digits, n);
    s->text[n] = '\0';
  } else if (s->formatFlags & kMaskCountsInput) {
    // A number typed into a leading optional group stays right-aligned.
    WORD optional = 0;
    bool quoted = false;
    for (WORD i = 0; i < s->pictureLength; ++i) {
      const BYTE c = s->picture[i];
      if (c == kCodeQuote) {
        quoted = !quoted;
        continue;
      }
      if (quoted || !IsCode(c)) continue;
      if (c == kCodeHash || c == kCodeHashFirst)
        ++optional;
      else if (IsDigitCode(c))
        break;
    }
    WORD inputs = 0;
    quoted = false;
    for (WORD i = 0; i < s->pictureLength; ++i) {
      const BYTE c = s->picture[i];
      if (c == kCodeQuote) quoted = !quoted;
      if (!quoted && IsDigitCode(c)) ++inputs;
    }
    const WORD typed = TextLength(s->text);
    const WORD missing = inputs > typed ? static_cast<WORD>(inputs - typed) : WORD{0};
    // Blanks are added only as far as the leading optional places reach. For # # 0 - 0 0, with 2
    // optional of 5 places, 1234 gets one blank and shows as a blank, 12-34; 12 lacks three but
    // gets two.
    for (WORD k = 0; k < std::min(missing, optional); ++k) InsertCharAt(s->text, 0, kMaskBlank);
  }
  s->textLength = TextLength(s->text);
  return s->textLength;
}

// Chooses the kind of mask from the field type and its format. A case function on a text field
// gives free-form entry, dates and times get their own masks, and other fields follow the number
// picture. Without a usable picture it returns with the flags as they were.
void SetUpEntryMask(FieldEditorState* s) {
  const BYTE* code = FormatCode(s);
  if (s->fieldType == EXPR_TEXT && code) {
    WORD kind = 0;
    WORD function = 0;
    if (FindFormatFunction(code, &kind, &function) && kind == kFormatFoundCall &&
        (function == kFunctionUpper || function == kFunctionLower || function == kFunctionProper)) {
      s->formatFlags = kMaskNone;
      s->textCase = function;
      return;
    }
  }
  if (s->fieldType == EXPR_DATE) {
    BuildDateMask(s);
  } else if (s->fieldType == EXPR_TIME) {
    BuildTimeMask(s);
  } else {
    WORD length = 0;
    const FormulaCode* picture = code ? FindFormatFunction(code, &length, nullptr) : nullptr;
    if (!picture || length == 0) return;
    char section[kMaskTextSize] = {};
    std::memcpy(section, picture, std::min<WORD>(length, kMaskTextSize - 1));
    WORD chosen = 0;
    const char* at = NUMFMTMAXDIGIT(section, &chosen);
    if (!at || chosen == 0) return;
    chosen = std::min<WORD>(chosen, kMaskTextSize - 1);
    // The section's codes: the positive part, then after the part separator the negative one.
    WORD split = chosen;
    bool quoted = false;
    for (WORD i = 0; i < chosen; ++i) {
      const auto c = static_cast<BYTE>(at[i]);
      if (c == kCodeQuote) quoted = !quoted;
      // For the codes 10 8 1 '-' 8 the split is 2: the positive part is 10 8, and the negative one
      // has 5 - 2 - 1 = 2 bytes, '-' 8. A separator inside quotes is a literal and does not split.
      if (!quoted && c == kCodeNegativePart) {
        split = i;
        break;
      }
    }
    std::memcpy(s->picture, at, split);
    s->pictureLength = split;
    if (split < chosen) {
      s->negativeLength = static_cast<WORD>(chosen - split - 1);
      std::memcpy(s->negative, at + split + 1, s->negativeLength);
      if (CountPictureLiterals(s->negative, s->negativeLength, &s->negativeLeading, &s->negativeTrailing))
        s->formatFlags |= kMaskNegativeDecimals;
    }
    if (CountPictureLiterals(s->picture, s->pictureLength, &s->firstCaret, &s->trailingLiterals))
      s->formatFlags |= kMaskPositiveDecimals;
    s->formatFlags |= PictureHasInnerLiterals(s) ? kMaskCountsInput : kMaskNumeric;
  }
  // Date and time masks carry this flag too, and BuildEntryText needs the inputCount set here. A
  // numeric mask gets its flags in BuildNumberDisplay.
  if (s->formatFlags & kMaskCountsInput) BuildMaskPositions(s);
}
