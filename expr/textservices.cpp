// The text comparisons that the text functions and the host's finds share: sounds-like codes,
// wildcard matching and the begins-with test.
#include <cstring>
#include <string>

#include "expr/functions.h"

namespace exprlib {

namespace {

// The look-ahead folds only a to z, as plain ASCII does.
char Raise(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsVowel(char c) {
  switch (Raise(c)) {
    case 'A':
    case 'E':
    case 'I':
    case 'O':
    case 'U':
    case 'Y':
      return true;
    default:
      return false;
  }
}

bool IsOneOf(char c, const char* set) {
  return c && std::strchr(set, c);
}

// Builds a sounds-like code of the Metaphone kind into a buffer of at least twice the text's
// length plus one byte.
class SoundCoder {
 public:
  SoundCoder(std::string_view text, LPSTR code) : text_(text), code_(code) {}

  DWORD Run() {
    std::size_t i = Start();
    while (i < text_.size() && !ended_) i += 1 + Letter(i);
    Collapse();
    code_[written_] = '\0';
    return written_ + 1;
  }

 private:
  char At(std::size_t i) const { return i < text_.size() ? Raise(text_[i]) : '\0'; }

  void Put(char c) { code_[written_++] = c; }

  // Within the code written since the last collapse, runs of one character become one.
  void Collapse() {
    DWORD to = stretch_;
    for (DWORD from = stretch_; from < written_; ++from) {
      if (to == stretch_ || code_[to - 1] != code_[from]) code_[to++] = code_[from];
    }
    written_ = to;
    stretch_ = written_;
  }

  // The rules for the beginning of the text; answers where the main rules continue.
  std::size_t Start() {
    const char a = At(0);
    const char b = At(1);
    if (a == 'A' && b == 'E') {
      Put('E');
      return 2;
    }
    if (IsOneOf(a, "GKP") && b == 'N') {
      Put('N');
      return 2;
    }
    if (a == 'W' && (b == 'R' || b == 'H')) {
      Put(b == 'R' ? 'R' : 'W');
      return 2;
    }
    if (a == 'X') return 1 + LetterS(0);
    return 0;
  }

  std::size_t LetterS(std::size_t i) {
    const char next = At(i + 1);
    const char next2 = At(i + 2);
    if (next == 'H') {
      Put('X');
      return 1;
    }
    if (next == 'I' && IsOneOf(next2, "OA")) {
      Put('X');
      return 1;
    }
    Put('S');
    return next == 'C' && IsOneOf(next2, "IEY") ? 1 : 0;
  }

  // A vowel, a Y before a non-vowel or any character without a rule: only a first code character.
  void Other(std::size_t i) {
    Collapse();
    if (written_ == 0) Put(AnsiUpperChar(text_[i]));
  }

  // Codes the character at i; answers how many following characters it consumed.
  std::size_t Letter(std::size_t i) {
    const char c = At(i);
    const char next = At(i + 1);
    const char next2 = At(i + 2);
    switch (c) {
      case 'B':
        Put('B');
        return 0;
      case 'C':
        if (next == 'H') {
          Put('X');
          return 1;
        }
        if (next == 'I' && next2 == 'A') {
          Put('X');
        } else if (IsOneOf(next, "IEY")) {
          Put('S');
        } else if (next == 'K') {
          Put('K');
          return 1;
        } else if (IsOneOf(next, "AOU")) {
          Put('K');
        } else {
          Put(i == 0 || !IsVowel(At(i - 1)) ? 'S' : 'K');
        }
        return 0;
      case 'D':
        if (next == 'G' && IsOneOf(next2, "EIY")) {
          Put('J');
          return 1;
        }
        Put('T');
        return 0;
      case 'F':
      case 'V':
        Put('F');
        return 0;
      case 'G':
        if (IsOneOf(next, "EIY")) {
          Put('J');
          return 0;
        }
        if (next == 'G' || next == 'N') {
          Put(next);
          return 1;
        }
        if (next == 'H') {
          if (i + 2 < text_.size() && IsVowel(next2)) {
            Put('G');
          } else if (i + 2 == text_.size()) {
            Put('F');
            ended_ = true;
          }
          return 1;
        }
        Put('G');
        return 0;
      case 'H':
        if (i == 0 || !IsVowel(At(i - 1)) || IsVowel(next)) Put('H');
        return 0;
      case 'J':
      case 'K':
      case 'L':
      case 'N':
      case 'Q':
      case 'R':
        Put(c);
        return 0;
      case 'M':
        Put('M');
        return next == 'N' ? 1 : 0;
      case 'P':
        Put(next == 'H' ? 'F' : 'P');
        return next == 'H' ? 1 : 0;
      case 'S':
        return LetterS(i);
      case 'T':
        if (next == 'H') {
          Put('O');
          return 1;
        }
        if (next == 'I' && IsOneOf(next2, "OA")) {
          Put('X');
          return 1;
        }
        if (next == 'C' && next2 == 'H') {
          Put('X');
          return 2;
        }
        Put('T');
        return 0;
      case 'W':
        if (IsVowel(next)) Put('W');
        return 0;
      case 'X':
        Put('K');
        Put('S');
        return 0;
      case 'Z':
        Put('S');
        return 0;
      case 'Y':
        if (IsVowel(next)) {
          Put('Y');
          return 0;
        }
        Other(i);
        return 0;
      default:
        Other(i);
        return 0;
    }
  }

  std::string_view text_;
  LPSTR code_;
  DWORD written_ = 0;
  DWORD stretch_ = 0;
  bool ended_ = false;
};

// One pattern element at p against the text character c; its length in the pattern, or 0 when it
// does not match.
std::size_t MatchOne(std::string_view pattern, std::size_t p, char c) {
  const char m = pattern[p];
  if (m == '?') return 1;
  if (m == '\\' && p + 1 < pattern.size() && IsOneOf(pattern[p + 1], "*?\\")) {
    return pattern[p + 1] == c ? 2 : 0;
  }
  return AnsiLowerChar(m) == AnsiLowerChar(c) ? 1 : 0;
}

}  // namespace

DWORD MakeSoundCode(std::string_view text, LPSTR code) {
  return SoundCoder(text, code).Run();
}

bool MatchLike(std::string_view text, std::string_view pattern) {
  // A star that failed is retried one text character further on; only the latest star needs
  // retrying, since an earlier one can absorb no more than the latest already may.
  std::size_t t = 0;
  std::size_t p = 0;
  std::size_t starPattern = std::string_view::npos;
  std::size_t starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      while (p < pattern.size() && pattern[p] == '*') ++p;
      if (p == pattern.size()) return true;
      starPattern = p;
      starText = t;
      continue;
    }
    if (p < pattern.size()) {
      const std::size_t step = MatchOne(pattern, p, text[t]);
      if (step) {
        p += step;
        ++t;
        continue;
      }
    }
    if (starPattern == std::string_view::npos) return false;
    p = starPattern;
    t = ++starText;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool MatchPrefix(std::string_view first, bool firstBlank, std::string_view second, bool secondBlank,
                 bool caseSensitive) {
  if (firstBlank || secondBlank) return firstBlank && secondBlank;
  if (second.size() < first.size()) return false;
  std::string a(first);
  std::string b(second.substr(0, first.size()));
  if (!caseSensitive) return lstrcmpi(a.c_str(), b.c_str()) == 0;
  AnsiToOemBuff(a.data(), a.data(), static_cast<UINT>(a.size()));
  AnsiToOemBuff(b.data(), b.data(), static_cast<UINT>(b.size()));
  return a == b;
}

}  // namespace exprlib

using namespace exprlib;

EXPRAPI WORD MAKESOUND(LPCSTR text, LPSTR code) {
  if (!code) return 0;
  const DWORD written = MakeSoundCode(text ? std::string_view(text) : std::string_view(), code);
  return static_cast<WORD>(written > 0xFFFF ? 0xFFFF : written);
}

EXPRAPI WORD CMPLIKE(LPCSTR text, LPCSTR pattern) {
  return MatchLike(text ? text : "", pattern ? pattern : "") ? 1 : 0;
}

// The host's finds and the Prefix function give the same answer; inside only says who asks.
EXPRAPI WORD CMPPREFIX(LPCSTR first, WORD firstBlank, LPCSTR second, WORD secondBlank, WORD caseSensitive,
                       WORD) {
  return MatchPrefix(first ? first : "", firstBlank != 0, second ? second : "", secondBlank != 0,
                     caseSensitive != 0)
             ? 1
             : 0;
}
