#include "utils/textsearch.h"

#include <cstring>

#include "kernel/codepage.h"

namespace {

bool InSet(LPCSTR set, char c) {
  return c != '\0' && set != nullptr && std::strchr(set, c) != nullptr;
}

// Walks the characters of the text and answers the first (or last) one that the test accepts.
template <typename Test>
LPSTR ScanText(LPCSTR text, bool wantLast, Test accepts) {
  if (text == nullptr) return nullptr;
  LPSTR found = nullptr;
  for (LPSTR p = const_cast<LPSTR>(text); *p != '\0'; p = AnsiNext(p)) {
    if (accepts(*p)) {
      found = p;
      if (!wantLast) break;
    }
  }
  return found;
}

}  // namespace

LPSTR FindCharInText(LPCSTR text, char ch) {
  return ScanText(text, false, [ch](char c) { return ch != '\0' && c == ch; });
}

LPSTR FindLastCharInText(LPCSTR text, char ch) {
  return ScanText(text, true, [ch](char c) { return ch != '\0' && c == ch; });
}

LPSTR FindCharOfSet(LPCSTR text, LPCSTR set) {
  return ScanText(text, false, [set](char c) { return InSet(set, c); });
}

LPSTR FindLastCharOfSet(LPCSTR text, LPCSTR set) {
  return ScanText(text, true, [set](char c) { return InSet(set, c); });
}

LPSTR FindPathFileName(LPCSTR path) {
  LPSTR last = FindLastCharOfSet(path, "\\/:");
  return last != nullptr ? last + 1 : const_cast<LPSTR>(path);
}
