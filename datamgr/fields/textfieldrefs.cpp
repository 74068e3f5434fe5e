#include "datamgr/fields/textfieldrefs.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "utils/texttags.h"

namespace {

inline constexpr std::size_t kLongestHexId = 8;

// The id of a stored field tag's inner text; false for an inner text that is not a hexadecimal id.
bool ReadTagId(const char* inner, std::size_t length, DWORD* id) {
  if (length == 0 || length > kLongestHexId) return false;
  DWORD value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const int c = static_cast<unsigned char>(inner[i]);
    if (!std::isxdigit(c)) return false;
    value = (value << 4) | static_cast<DWORD>(std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10);
  }
  *id = value;
  return true;
}

}  // namespace

int RemapTextFieldRefs(CString& text) {
  const char* source = text;
  std::string out;
  out.reserve(std::strlen(source) + 16);
  LPCSTR start = nullptr;
  LPCSTR end = nullptr;
  const char* pos = source;
  for (int kind; (kind = FindTextTag(pos, &start, &end, kTagStored)) != kTagNone; pos = end) {
    out.append(pos, start);
    DWORD id = 0;
    if (kind != kTagField || !ReadTagId(start + 2, static_cast<std::size_t>(end - start - 4), &id)) {
      out.append(start, end);
      continue;
    }
    char tag[24];
    std::snprintf(tag, sizeof tag, "<<%lX>>", static_cast<unsigned long>(ResolveSourceField(id)));
    out += tag;
  }
  out += pos;
  if (out == source) return 0;
  text = out.c_str();
  return 1;
}
