// Element names: ANSI at the interface, UTF-16 in the file, ordered and compared as the format
// orders a directory.
#include <cstring>

#include "kernel/codepage.h"
#include "storage_private.h"

namespace velq_stg {
namespace {

// The UTF-16 units of a UTF-8 text, of which the first `room` are stored.
size_t Utf8ToUtf16(const std::string& text, char16_t* out, size_t room) {
  size_t n = 0;
  auto put = [&](char32_t unit) {
    if (n < room) out[n] = static_cast<char16_t>(unit);
    ++n;
  };
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    char32_t c = b;
    size_t extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    if (extra > 0) c = b & (0x3F >> extra);
    for (size_t k = 1; k <= extra && i + k < text.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += extra + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      put(0xD800 + (c >> 10));
      put(0xDC00 + (c & 0x3FF));
    } else {
      put(c);
    }
  }
  return n;
}

std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Simple upper case of the Latin, Greek and Cyrillic letters, which is what names in practice hold.
char16_t Upper(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c < 0xE0) return c;
  if (c <= 0xFE) return c == 0xF7 ? c : static_cast<char16_t>(c - 32);
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs capital/small, on even capitals except 0x139-0x148 and 0x179-0x17E.
    bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    bool small = oddCapitals ? (c % 2 == 0) : (c % 2 == 1);
    return small && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F ? static_cast<char16_t>(c - 1) : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 32);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
  return c;
}

}  // namespace

HRESULT NameFromAnsi(LPCSTR ansi, ElementName* name) {
  if (ansi == nullptr) return STG_E_INVALIDPOINTER;
  if (*ansi == '\0') return STG_E_INVALIDNAME;
  if (std::strpbrk(ansi, "/\\:!") != nullptr) return STG_E_INVALIDNAME;
  const size_t units = Utf8ToUtf16(AnsiToUtf8(ansi), name->chars, kMaxNameChars);
  if (units > kMaxNameChars) return STG_E_INVALIDNAME;
  name->size = units;
  return S_OK;
}

HRESULT NameFromAnsi(LPCSTR ansi, std::u16string* name) {
  ElementName held;
  const HRESULT hr = NameFromAnsi(ansi, &held);
  if (SUCCEEDED(hr)) name->assign(held.View());
  return hr;
}

std::string NameToAnsi(const std::u16string& name) {
  return Utf8ToAnsi(Utf16ToUtf8(name));
}

int CompareNames(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = 0; i < a.size(); ++i) {
    // The same character is the same in upper case: only differing ones are folded.
    if (a[i] == b[i]) continue;
    char16_t x = Upper(a[i]);
    char16_t y = Upper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace velq_stg
