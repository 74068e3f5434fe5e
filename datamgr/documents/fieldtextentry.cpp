#include "datamgr/documents/fieldtextentry.h"

#include <cmath>
#include <cstring>

#include "expr/velqexpr.h"
#include "utils/intl.h"

namespace {

constexpr BYTE kBlankBit = 0x80;
// Widths that let the formula library read any number of integer and decimal places.
constexpr WORD kAnyWidth = 64;
constexpr SHORT kAnyDecimals = 64;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

char DecimalPoint() {
  const IntlSettings* intl = GetIntlSettings();
  return intl && intl->decimalSeparator ? intl->decimalSeparator : '.';
}

bool IsBlank(const BYTE* slot) {
  return (slot[0] & kBlankBit) != 0;
}

void Mark(BOOL* changed) {
  if (changed) *changed = TRUE;
}

// Stores the value bytes when the slot does not hold them already.
void StoreIfDifferent(BYTE* slot, const void* value, std::size_t size, BOOL* changed) {
  if (!IsBlank(slot) && std::memcmp(slot + 1, value, size) == 0) return;
  slot[0] &= static_cast<BYTE>(~kBlankBit);
  std::memcpy(slot + 1, value, size);
  Mark(changed);
}

WORD SetNumber(BYTE* slot, LPCSTR text, const FieldDescriptor* field, BOOL* changed) {
  WORD status = 1;
  double value = ATODOUBLE(text, kAnyWidth, kAnyDecimals, &status);
  if (status != 0) return kValueNotNumber;
  if (static_cast<SHORT>(field->decimals) != kFreeDecimals && !ParseFieldNumber(field, text, &value, &status))
    return kValueTooLong;
  StoreIfDifferent(slot, &value, sizeof value, changed);
  return 0;
}

WORD SetText(BYTE* slot, LPCSTR text, const FieldDescriptor* field, BOOL* changed) {
  std::size_t length = std::strlen(text);
  if (length > field->length) {
    for (std::size_t i = field->length; i < length; ++i)
      if (text[i] != ' ') return kValueTooLong;
    length = field->length;
  }
  const auto* old = reinterpret_cast<const char*>(slot + 1);
  if (!IsBlank(slot) && strnlen(old, field->valueSize) == length && std::memcmp(old, text, length) == 0)
    return 0;
  slot[0] &= static_cast<BYTE>(~kBlankBit);
  std::memset(slot + 1, 0, field->valueSize);
  std::memcpy(slot + 1, text, length < field->valueSize ? length : field->valueSize);
  Mark(changed);
  return 0;
}

WORD SetDayValue(BYTE* slot, LPCSTR text, bool isDate, BOOL* changed) {
  WORD status = 1;
  const LONG value = isDate ? ATODATE(text, &status) : ATOTIME(text, &status);
  if (status != 0) return isDate ? kValueNotDate : kValueNotTime;
  StoreIfDifferent(slot, &value, sizeof value, changed);
  return 0;
}

WORD SetBoolean(BYTE* slot, LPCSTR text, BOOL* changed) {
  const WORD value = ATOBOOL(text);
  WORD old = 0;
  std::memcpy(&old, slot + 1, sizeof old);
  if (!IsBlank(slot) && (old != 0) == (value != 0)) return 0;
  slot[0] &= static_cast<BYTE>(~kBlankBit);
  std::memcpy(slot + 1, &value, sizeof value);
  Mark(changed);
  return 0;
}

// Significant integer digits: leading zeros and other characters skipped up to the first non-zero
// digit, then the digits up to the decimal point or the end.
int SignificantDigits(LPCSTR text, bool countMinus) {
  const char point = DecimalPoint();
  int count = 0;
  bool minus = false;
  const char* p = text;
  for (; *p && *p != point && !(IsDigit(*p) && *p != '0'); ++p)
    if (*p == '-') minus = true;
  if (countMinus && minus) count = 1;
  for (; *p && *p != point; ++p)
    if (IsDigit(*p)) ++count;
  return count;
}

}  // namespace

WORD SetFieldFromText(BYTE* slot, LPCSTR text, const FieldDescriptor* field, BOOL* changed) {
  if (changed) *changed = FALSE;
  if (!text || !*text) {
    if (!IsBlank(slot)) {
      slot[0] = kBlankBit;
      Mark(changed);
    }
    return 0;
  }
  switch (field->type) {
    case EXPR_NUMBER:
      return SetNumber(slot, text, field, changed);
    case EXPR_TEXT:
      return SetText(slot, text, field, changed);
    case EXPR_DATE:
    case EXPR_TIME:
      return SetDayValue(slot, text, field->type == EXPR_DATE, changed);
    case EXPR_BOOLEAN:
      return SetBoolean(slot, text, changed);
    default:
      return kValueCannotBeTyped;
  }
}

int ParseFieldNumber(const FieldDescriptor* field, LPCSTR text, double* value, WORD* status) {
  const auto decimals = static_cast<SHORT>(field->decimals);
  if (decimals == kFreeDecimals) {
    if (field->length != 0 && SignificantDigits(text, false) > field->length) return 0;
    *value = ATODOUBLE(text, kAnyWidth, kAnyDecimals, status);
    return 1;
  }
  if (decimals == kIntegerDecimals) {
    *value = ATODOUBLE(text, kAnyWidth, kAnyDecimals, status);
    // Text that is no number was refused before the field was asked.
    if (*status != 0) return 1;
    if (field->length == kShortIntegerLength && (*value > 32767 || *value < -32767)) return 0;
    return 1;
  }
  if (!IntegerDigitsFit(field->length, decimals, text)) return 0;
  // The library cuts the places beyond the field's; the field keeps the value rounded.
  const double scale = std::pow(10.0, decimals);
  *value = std::round(ATODOUBLE(text, kAnyWidth, kAnyDecimals, status) * scale) / scale;
  return 1;
}

int IntegerDigitsFit(WORD length, SHORT, LPCSTR text) {
  return SignificantDigits(text, true) <= length ? 1 : 0;
}
