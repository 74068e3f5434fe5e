#include "utils/fieldservices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "utils/installed.h"

namespace {

NoFieldServices g_none;
Installed<FieldServices> g_services(&g_none);

}  // namespace

LONG NoFieldServices::LookupFieldByName(LPCSTR) {
  return 0;
}

int NoFieldServices::FormatFieldReference(DocumentData*, DWORD, LPSTR out, WORD) {
  if (out) out[0] = '\0';
  return 0;
}

int NoFieldServices::GetFieldDisplayText(LPSTR out, int maxLength, DWORD, WORD, const BYTE*) {
  if (out && maxLength >= 0) out[0] = '\0';
  return 0;
}

DWORD NoFieldServices::ProcessFieldPlaceholder(LPCSTR, DWORD, LPSTR out, WORD size, WORD, LPARAM) {
  if (out && size) out[0] = '\0';
  return 0;
}

FieldServices* SetFieldServices(FieldServices* services) {
  return g_services.Set(services);
}

LONG LookupFieldByName(LPCSTR text) {
  return g_services->LookupFieldByName(text);
}

int FormatFieldReference(DocumentData* document, DWORD fieldId, LPSTR out, WORD flags) {
  return g_services->FormatFieldReference(document, fieldId, out, flags);
}

int GetFieldDisplayText(LPSTR out, int maxLength, DWORD fieldId, WORD formatFlags, const BYTE* record) {
  return g_services->GetFieldDisplayText(out, maxLength, fieldId, formatFlags, record);
}

DWORD ProcessFieldPlaceholder(LPCSTR text, DWORD fieldId, LPSTR out, WORD size, WORD mode, LPARAM argument) {
  return g_services->ProcessFieldPlaceholder(text, fieldId, out, size, mode, argument);
}

namespace {

// Reads digits of the base into *value; FALSE when none follow. Larger values read as 0xFFFF.
BOOL ReadNumber(const char*& p, const char* end, int base, WORD* value) {
  DWORD v = 0;
  const char* first = p;
  for (; p < end; ++p) {
    int digit;
    if (*p >= '0' && *p <= '9') {
      digit = *p - '0';
    } else if (base == 16 && *p >= 'a' && *p <= 'f') {
      digit = *p - 'a' + 10;
    } else if (base == 16 && *p >= 'A' && *p <= 'F') {
      digit = *p - 'A' + 10;
    } else {
      break;
    }
    v = std::min<DWORD>(v * static_cast<DWORD>(base) + static_cast<DWORD>(digit), 0xFFFFu);
  }
  *value = static_cast<WORD>(v);
  return p > first;
}

}  // namespace

BOOL ParsePlaceholder(LPCSTR text, PlaceholderParts* parts) {
  *parts = PlaceholderParts{};
  parts->instance = 1;
  if (!text || text[0] != '<' || text[1] != '<') return FALSE;
  const char* inner = text + 2;
  const char* close = std::strstr(inner, ">>");
  if (!close) return FALSE;
  parts->end = close + 2;
  const char* p = inner;
  bool quoted = false;
  for (; p < close && (quoted || *p != '-'); ++p)
    if (*p == '"') quoted = !quoted;
  const auto length = std::min<std::size_t>(static_cast<std::size_t>(p - inner), kPlaceholderNameRoom - 1);
  std::memcpy(parts->name, inner, length);
  parts->name[length] = '\0';
  if (p == close) return TRUE;
  ++p;
  const BOOL hasInstance = ReadNumber(p, close, 10, &parts->instance);
  if (!hasInstance) parts->instance = 1;
  if (p < close && *p == '-') {
    ++p;
    const BOOL hasFormat = ReadNumber(p, close, 16, &parts->format);
    parts->hasArguments = hasInstance && hasFormat && parts->instance >= 1;
  }
  return TRUE;
}

int WriteStoredPlaceholder(LPSTR out, int size, DWORD fieldId, WORD instance, WORD format) {
  const int n =
      std::snprintf(out, static_cast<std::size_t>(size), "<<%lx-%u-%x>>", static_cast<unsigned long>(fieldId),
                    static_cast<unsigned>(instance), static_cast<unsigned>(format));
  return n < 0 ? 0 : std::min(n, size - 1);
}
