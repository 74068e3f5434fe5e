#include "utils/filenames.h"

#include <cstring>

#include "kernel.h"
#include "utils/textsearch.h"

namespace {

size_t CharLength(LPCSTR p) {
  return static_cast<size_t>(AnsiNext(p) - p);
}

bool SameChar(LPCSTR a, LPCSTR b) {
  size_t length = CharLength(a);
  return length == CharLength(b) && std::memcmp(a, b, length) == 0;
}

}  // namespace

LPSTR FindCharOutsideQuotes(LPCSTR text, char ch) {
  if (text == nullptr || ch == '\0') return nullptr;
  for (LPCSTR p = text; *p != '\0'; p = AnsiNext(p)) {
    if (*p == '"') {
      p = FindCharInText(AnsiNext(p), '"');
      if (p == nullptr) return nullptr;
    } else if (*p == ch) {
      return const_cast<LPSTR>(p);
    }
  }
  return nullptr;
}

LPSTR FindLastCharOutsideQuotes(LPCSTR text, char ch) {
  if (text == nullptr || ch == '\0' || *text == '\0') return nullptr;
  LPCSTR p = text + std::strlen(text);
  while ((p = AnsiPrev(text, p)) > text) {
    if (*p == '"') {
      do {
        p = AnsiPrev(text, p);
      } while (p > text && *p != '"');
      if (p == text) return nullptr;
    } else if (*p == ch) {
      return const_cast<LPSTR>(p);
    }
  }
  return nullptr;
}

LPSTR FileNameAfterSeparators(LPCSTR path) {
  LPSTR last = FindLastCharOfSet(path, "\\:");
  return last != nullptr ? AnsiNext(last) : const_cast<LPSTR>(path);
}

void SplitPathName(LPCSTR path, LPSTR drive, LPSTR directory, LPSTR name) {
  drive[0] = directory[0] = name[0] = '\0';
  while (*path == ' ') ++path;
  if (*path == '\0') return;
  const bool rooted = *path == '\\';
  if (rooted) ++path;
  LPCSTR split = FindLastCharOutsideQuotes(path, '\\');
  if (split == nullptr) {
    std::strcpy(rooted ? directory : name, path);
    return;
  }
  const size_t length = static_cast<size_t>(split - path);
  std::memcpy(directory, path, length);
  directory[length] = '\0';
  std::strcpy(name, split + 1);
}

LPSTR CopyNameLimited(LPSTR out, LPCSTR in, int maximum) {
  return lstrcpyn(out, in, maximum);
}

BOOL MatchWildcard(LPCSTR text, LPCSTR pattern) {
  LPCSTR t = text;
  LPCSTR p = pattern;
  bool quoted = false;
  while (*p != '\0') {
    if (!quoted && *p == '"') {
      quoted = true;
      ++p;
      continue;
    }
    if (quoted && *p == '"') {
      quoted = false;
      ++p;
      continue;
    }
    if (!quoted && *p == '*') {
      while (*p == '*') ++p;
      if (*p == '\0') return TRUE;
      // The character the star runs up to; a "?" after it takes the very next one.
      LPCSTR next = p;
      if (*next == '"') next = next + 1;
      if (*next == '\0') return TRUE;
      if (*next != '?' || next != p) {
        while (*t != '\0' && !SameChar(t, next)) t = AnsiNext(t);
        if (*t == '\0') return FALSE;
      }
      continue;
    }
    if (*t == '\0') return FALSE;
    if (!quoted && *p == '?') {
      t = AnsiNext(t);
      p = AnsiNext(p);
      continue;
    }
    if (!SameChar(t, p)) return FALSE;
    t = AnsiNext(t);
    p = AnsiNext(p);
  }
  return *t == '\0' ? TRUE : FALSE;
}
