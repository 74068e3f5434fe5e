/*
 * Bytewise helpers for ANSI texts: they cut items off a separated list, tidy a text in place, read
 * numbers from its start and join several texts into one sentence. A caller walks a list by
 * passing each returned address back in until it is null. The number readers hold a value too
 * large for their result at the maximum. Joining is the one operation that allocates: it measures
 * first, then fills a single block that the caller frees.
 */
#include "utils/strings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "kernel/codepage.h"
#include "kernel/resource.h"
#include "utils/intl.h"
#include "utils/memory.h"
#include "utils/resource_ids.h"

namespace {

bool IsSystemDigit(char c) {
  // The system's notion of a digit (alphanumeric but not a letter); only '0'..'9' carry a value.
  return c >= '0' && c <= '9' && IsCharAlphaNumeric(c) && !IsCharAlpha(c);
}

}  // namespace

LPCSTR SplitAtChar(LPCSTR text, LPSTR out, char separator, int outSize) {
  if (out != nullptr && outSize > 0) out[0] = '\0';
  if (text == nullptr) return nullptr;
  // A separator of '\0' must not reach strchr, which would find the terminator and send the
  // returned address beyond the text.
  const char* end = separator != '\0' ? std::strchr(text, separator) : nullptr;
  size_t length = end != nullptr ? static_cast<size_t>(end - text) : std::strlen(text);
  if (out != nullptr && outSize > 0) {
    // With outSize 3, "VLQ;VLT" leaves "VL" in out and still answers "VLT": truncation does not
    // move the next item.
    size_t copied = length < static_cast<size_t>(outSize - 1) ? length : static_cast<size_t>(outSize - 1);
    std::memcpy(out, text, copied);
    out[copied] = '\0';
  }
  return end != nullptr ? end + 1 : nullptr;
}

LPCSTR SplitAtSemicolon(LPCSTR text, LPSTR out, int outSize) {
  return SplitAtChar(text, out, ';', outSize);
}

LPSTR TrimText(LPSTR text) {
  if (text == nullptr) return text;
  char* start = text;
  while (*start == ' ') ++start;
  size_t length = std::strlen(start);
  while (length > 0 && start[length - 1] == ' ') --length;
  // The ranges overlap whenever leading spaces were skipped, so this has to be memmove.
  std::memmove(text, start, length);
  text[length] = '\0';
  return text;
}

LPSTR ReplaceChar(LPSTR text, char from, char to) {
  if (text == nullptr || from == to || from == '\0') return text;
  for (char* p = text; *p != '\0'; ++p) {
    // Replacing by '\0' does not end the walk, since each byte is tested before it is changed:
    // "a|b|" becomes "a" and "b", each terminated.
    if (*p == from) *p = to;
  }
  return text;
}

SHORT ParseDecimalPrefix(LPCSTR text) {
  if (text == nullptr) return 0;
  int value = 0;
  for (const char* p = text; IsSystemDigit(*p); ++p) {
    value = value * 10 + (*p - '0');
    // Clamping after each digit keeps the next product within int, however long the run: "40000"
    // reaches 4000, then 32767.
    if (value > SHRT_MAX) value = SHRT_MAX;
  }
  return static_cast<SHORT>(value);
}

DWORD ParseUnsignedText(LPCSTR text, LPCSTR* end, int base) {
  if (text == nullptr) {
    if (end != nullptr) *end = text;
    return 0;
  }
  char* stop = nullptr;
  errno = 0;
  unsigned long long value = std::strtoull(text, &stop, base);
  if (end != nullptr) *end = stop;
  // strtoull negates a '-' value in its own width; a 32-bit conversion does it in 32 bits.
  if (errno == ERANGE) return 0xFFFFFFFFu;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
  if (*p == '-') {
    // For "-5" the library answers 2^64 - 5; negating gives the magnitude 5, and the result is
    // 0xFFFFFFFB.
    unsigned long long magnitude = 0ULL - value;
    if (magnitude > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    return static_cast<DWORD>(0u - static_cast<DWORD>(magnitude));
  }
  return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(value);
}

WORD GetStoredTextSize(LPCSTR text) {
  size_t length = text != nullptr ? std::strlen(text) : 0;
  return static_cast<WORD>(length + 2);
}

LPSTR JoinStringList(int count, const LPCSTR* texts, WORD flags) {
  if (count < 0 || (count > 0 && texts == nullptr)) count = 0;
  const IntlSettings* intl = GetIntlSettings();
  if (intl == nullptr) return nullptr;
  const char separator[3] = {intl->listSeparator, ' ', '\0'};
  char lastWord[64] = "";
  const char* last = separator;
  if ((flags & kJoinLastWithSeparator) == 0) {
    LoadString(GetModuleHandle(nullptr), (flags & kJoinWithAnd) != 0 ? IDS_JOIN_AND : IDS_JOIN_OR, lastWord,
               sizeof lastWord);
    last = lastWord;
  }
  const bool quoted = (flags & kJoinQuoted) != 0;
  const size_t separatorLength = std::strlen(separator);
  const size_t lastLength = std::strlen(last);

  size_t size = 1;
  for (int i = 0; i < count; ++i) {
    size += (texts[i] != nullptr ? std::strlen(texts[i]) : 0) + (quoted ? 2 : 0);
  }
  // Of the count - 1 gaps, the last takes its own word. Three one-letter texts, a two-byte
  // separator and a five-byte last word need 1 + 3 + 2 + 5 = 11 bytes. The filling loop below must
  // write exactly what is counted here.
  if (count >= 2) size += static_cast<size_t>(count - 2) * separatorLength + lastLength;
  if (size > 0xFFFF) return nullptr;

  auto* result = static_cast<LPSTR>(AllocZeroMemory(static_cast<WORD>(size)));
  if (result == nullptr) return nullptr;
  char* out = result;
  auto put = [&out](const char* text, size_t length) {
    std::memcpy(out, text, length);
    out += length;
  };
  for (int i = 0; i < count; ++i) {
    const char* text = texts[i] != nullptr ? texts[i] : "";
    if (quoted) *out++ = '"';
    put(text, std::strlen(text));
    if (quoted) *out++ = '"';
    if (i + 2 < count) {
      put(separator, separatorLength);
    } else if (i + 2 == count) {
      put(last, lastLength);
    }
  }
  *out = '\0';
  return result;
}
