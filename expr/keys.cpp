// Keys of expression lists: the values of a list's formulas for one record, each behind a flag
// byte, and their comparison. The order is a strict total order on every type, so that sorts and
// indexes never meet a = b, b = c and a <> c: numbers compare exactly, blanks sit below every value.
#include <cmath>
#include <cstring>
#include <string>

#include "expr/exprlib.h"
#include "expr/formulacode.h"

namespace exprlib {

namespace {

constexpr BYTE kBlankFlag = 128;
// The key buffer shrinks only when it is larger than this and has more than kShrinkSlack bytes
// unused: 3000 bytes with 1500 in use shrink, with 2500 in use they stay.
constexpr DWORD kShrinkAbove = 2048;
constexpr DWORD kShrinkSlack = 1024;

int Sign(int c) {
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Numbers: exactly, -0 equal to 0, a NaN above every number and equal to another NaN.
int CompareNumbers(double a, double b) {
  if (a < b) return -1;
  if (a > b) return 1;
  if (a == b) return 0;
  // Only a NaN gets this far, since it fails all three comparisons above.
  const bool nanA = std::isnan(a);
  const bool nanB = std::isnan(b);
  return nanA == nanB ? 0 : nanA ? 1 : -1;
}

// The OEM image of each ANSI byte, made again when the code pages change.
const BYTE* OemTable() {
  static BYTE table[256];
  static UINT ansi = 0;
  static UINT oem = 0;
  if (ansi != GetACP() || oem != GetOEMCP()) {
    ansi = GetACP();
    oem = GetOEMCP();
    char in[256];
    for (int i = 0; i < 256; ++i) in[i] = static_cast<char>(i);
    char out[256];
    AnsiToOemBuff(in, out, 256);
    for (int i = 0; i < 256; ++i) table[i] = static_cast<BYTE>(out[i]);
    // The terminator maps to zero whatever the conversion made of it.
    table[0] = 0;
  }
  return table;
}

// Order follows the OEM bytes, not the ANSI ones, and characters with the same OEM image count as
// equal. A text that ends first is the lower one: "ab" comes before "abc".
int CompareRespectingCase(const BYTE* a, const BYTE* b) {
  const BYTE* oem = OemTable();
  for (;; ++a, ++b) {
    const BYTE x = oem[*a];
    const BYTE y = oem[*b];
    if (x != y || !*a || !*b) {
      if (!*a || !*b) return *a ? 1 : *b ? -1 : 0;
      return x < y ? -1 : 1;
    }
  }
}

// The size of a value of a type inside a key part.
DWORD ValueSize(WORD type) {
  switch (type) {
    case EXPR_NUMBER:
      return 8;
    case EXPR_DATE:
    case EXPR_TIME:
      return 4;
    case EXPR_BOOLEAN:
      return 2;
    default:
      // Texts and memos have no fixed size; their callers use the length of the part.
      return 0;
  }
}

// Writes a value into a key part of length bytes behind part[0], the flag: converted to the
// part's type when the formula gave another, a text cut to length - 1 characters.
void WritePart(BYTE* part, WORD length, WORD partType, WORD valueType, const void* value, WORD valueLength) {
  BYTE* bytes = part + 1;
  const bool textPart = partType == EXPR_TEXT || partType == EXPR_MEMO;
  const bool textValue = valueType == EXPR_TEXT || valueType == EXPR_MEMO;
  if (textPart && textValue) {
    // One byte is kept for the terminator: 10 characters in a part of length 8 are cut to 7 and
    // the zero goes to bytes[7]. A length of 0 writes only the flag.
    const DWORD n = length ? (valueLength < length ? valueLength : length - 1u) : 0;
    std::memcpy(bytes, value, n);
    if (length) bytes[n] = 0;
    part[0] = 0;
    return;
  }
  // Another type: through the conversion of single values, into room of its own first.
  const DWORD room = (length > 8 ? length : 8) + 1u;
  std::string converted(room, '\0');
  std::string source;
  const void* from = value;
  if (textValue) {
    // The copy gives the conversion a zero-terminated text, which the value itself need not be.
    source.assign(static_cast<const char*>(value), valueLength);
    from = source.c_str();
  }
  const ExprValueDesc sourceDesc{valueType, valueLength, 0};
  const ExprValueDesc targetDesc{partType, static_cast<WORD>(textPart ? (length ? length - 1 : 0) : 255), 15};
  // Starts as a failure, so only a conversion that reports success fills the part.
  WORD status = 1;
  if (partType == valueType) {
    std::memcpy(converted.data(), value, ValueSize(valueType));
    status = 0;
  } else {
    CONVERTVAL(&sourceDesc, 0, from, &targetDesc, &status, converted.data());
  }
  if (status) {
    // A value that cannot be converted is stored as a blank and so sorts below every value.
    part[0] = kBlankFlag;
    return;
  }
  // Never more bytes than the part has, since the next part follows directly.
  const DWORD n = textPart ? length : (ValueSize(partType) < length ? ValueSize(partType) : length);
  std::memcpy(bytes, converted.data(), n);
  part[0] = 0;
}

bool EnsureKeyBuffer(DWORD needed, DWORD fullSize) {
  ExprState& s = Expr();
  if (needed <= s.keyBufferSize) return true;
  // Growing to the size of the whole key at once spares a resize for each further part.
  const DWORD size = needed > fullSize ? needed : fullSize;
  // The buffer's size is kept in a WORD.
  if (size > 0xFFFF) return false;
  LPVOID block = s.keyBuffer;
  if (ResizeGlobalBlock(&block, size) != 0) {
    // Even a failed resize unlocks and locks the block again, so the address is taken over in this
    // case too.
    s.keyBuffer = static_cast<LPBYTE>(block);
    return false;
  }
  s.keyBuffer = static_cast<LPBYTE>(block);
  // Only the added bytes are cleared, because the parts already written must survive: growing from
  // 512 to 700 clears the last 188.
  std::memset(s.keyBuffer + s.keyBufferSize, 0, size - s.keyBufferSize);
  s.keyBufferSize = static_cast<WORD>(size);
  return true;
}

}  // namespace

}  // namespace exprlib

using namespace exprlib;

EXPRAPI SHORT EXPREVALS(const ExprList* list, FieldValueProc fields, ExprContext context, BYTE** key) {
  ExprState& s = Expr();
  if (!s.initialised || !list) return EXPR_ERR_MALFORMED;
  // Bytes left from the previous record would otherwise remain behind short texts and blank flags.
  std::memset(s.keyBuffer, 0, s.keyBufferSize);
  DWORD fullSize = 0;
  // Each part takes its length plus the flag byte: lengths 8 and 20 give 9 + 21 = 30.
  for (WORD i = 0; i < list->count; ++i) fullSize += list->entries[i].keyLength + 1u;
  DWORD at = 0;
  for (WORD i = 0; i < list->count; ++i) {
    const ExprListEntry& e = list->entries[i];
    if (!EnsureKeyBuffer(at + e.keyLength + 1u, fullSize)) return EXPR_ERR_MEMORY;
    EvalResult r{};
    // Code offsets count from the start of the list itself.
    const auto* code = reinterpret_cast<const BYTE*>(list) + e.codeOffset;
    const SHORT status = EXPREVAL(code, &r, fields, nullptr, context);
    if (status) return status;
    // Worked out anew for each part, as growing may have moved the buffer.
    BYTE* part = s.keyBuffer + at;
    if (r.blank) {
      part[0] = kBlankFlag;
    } else {
      WritePart(part, e.keyLength, e.valueType, r.type, r.address, r.length);
    }
    at += e.keyLength + 1u;
  }
  if (s.keyBufferSize > kShrinkAbove && at + kShrinkSlack < s.keyBufferSize) {
    const DWORD size = at > kKeyBufferStart ? at : kKeyBufferStart;
    LPVOID block = s.keyBuffer;
    ResizeGlobalBlock(&block, size);
    s.keyBuffer = static_cast<LPBYTE>(block);
    // The new size is recorded only if the block really holds that many bytes.
    if (GlobalSize(GlobalHandle(block)) >= size) s.keyBufferSize = static_cast<WORD>(size);
  }
  // The caller gets the library's own buffer, not a copy; the next call clears it.
  if (key) *key = s.keyBuffer;
  return 0;
}

EXPRAPI SHORT CMPVALUES(const BYTE* a, const BYTE* b, WORD valueType, WORD caseSensitive) {
  if (!a || !b) return 0;
  const bool blankA = (a[0] & kBlankFlag) != 0;
  const bool blankB = (b[0] & kBlankFlag) != 0;
  // Blanks are settled before the type is looked at, because the bytes behind a blank flag are no
  // value.
  if (blankA || blankB) return static_cast<SHORT>(blankA == blankB ? 0 : blankA ? -1 : 1);
  const BYTE* x = a + 1;
  const BYTE* y = b + 1;
  switch (valueType) {
    case EXPR_NUMBER:
      return static_cast<SHORT>(CompareNumbers(ReadCodeNumber(x), ReadCodeNumber(y)));
    case EXPR_TEXT:
      if (caseSensitive) return static_cast<SHORT>(CompareRespectingCase(x, y));
      // Reduced to -1, 0 or 1, so that the result fits a SHORT and can be negated for descending
      // entries.
      return static_cast<SHORT>(Sign(lstrcmpi(reinterpret_cast<LPCSTR>(x), reinterpret_cast<LPCSTR>(y))));
    case EXPR_DATE:
    case EXPR_TIME: {
      const DWORD u = ReadLE32(x);
      const DWORD v = ReadLE32(y);
      return static_cast<SHORT>(u < v ? -1 : u > v ? 1 : 0);
    }
    case EXPR_BOOLEAN: {
      // Any nonzero value is true, and false sorts below true.
      const bool u = ReadLE16(x) != 0;
      const bool v = ReadLE16(y) != 0;
      return static_cast<SHORT>(u == v ? 0 : u ? 1 : -1);
    }
    default:
      return 0;
  }
}

EXPRAPI SHORT EXPRCMPVALS(const BYTE* a, const BYTE* b, const ExprList* list) {
  if (!a || !b || !list) return 0;
  DWORD at = 0;
  for (WORD i = 0; i < list->count; ++i) {
    const ExprListEntry& e = list->entries[i];
    const auto* code = reinterpret_cast<const BYTE*>(list) + e.codeOffset;
    // The first byte of the entry's code tells whether its texts compare by case.
    const SHORT c = CMPVALUES(a + at, b + at, e.valueType, code[0] == kOpCaseHeader);
    // The first differing part decides. Descending order turns the whole result round, so blanks
    // then come last.
    if (c) return e.ascending ? c : static_cast<SHORT>(-c);
    // The step must match the layout EXPREVALS writes, or every later part is read from the wrong
    // place.
    at += e.keyLength + 1u;
  }
  return 0;
}

EXPRAPI SHORT EXPRCONVERTVALS(const BYTE* key, BYTE* newKey, const ExprList* source, const ExprList* target) {
  if (!key || !newKey || !source || !target) return 0;
  const WORD n = source->count < target->count ? source->count : target->count;
  DWORD from = 0;
  DWORD to = 0;
  for (WORD i = 0; i < target->count; ++i) {
    const ExprListEntry& t = target->entries[i];
    BYTE* part = newKey + to;
    std::memset(part, 0, t.keyLength + 1u);
    // Each part starts as a blank and WritePart clears the flag on success, so target entries
    // beyond the source's count stay blank.
    part[0] = kBlankFlag;
    if (i < n) {
      const ExprListEntry& s = source->entries[i];
      const BYTE* value = key + from;
      if (!(value[0] & kBlankFlag)) {
        const bool text = s.valueType == EXPR_TEXT || s.valueType == EXPR_MEMO;
        // The stored text carries no length, so it is measured up to its terminator and never past
        // its part.
        const WORD length =
            text ? static_cast<WORD>(strnlen(reinterpret_cast<const char*>(value + 1), s.keyLength))
                 : static_cast<WORD>(ValueSize(s.valueType));
        WritePart(part, t.keyLength, t.valueType, s.valueType, value + 1, length);
      }
      // The source position advances even over a blank part. Both positions move separately
      // because the lists may have different lengths for the same entry.
      from += s.keyLength + 1u;
    }
    to += t.keyLength + 1u;
  }
  return 0;
}
