// Tokenizing the pictures inside compiled code: the literal last argument of NumToText and
// DateToText.
#include <cstring>

#include "expr/exprlib.h"
#include "expr/formulacode.h"
#include "expr/picturecodes.h"

namespace exprlib {

namespace {

constexpr WORD kNumToText = 84;
constexpr WORD kDateToText = 17;

// Whether the instruction behind the literal at p is the argument separator and a call of function.
bool LastArgumentOf(const BYTE* p, WORD function) {
  const BYTE* next = p + InstructionSize(p, false);
  return next[0] == kOpArgSep && next[1] == kOpCall && ReadLE16(next + 2) == function;
}

bool HoldsCodes(const BYTE* chars, WORD length) {
  for (WORD i = 0; i < length; ++i) {
    if (chars[i] >= kNumNegativePart && chars[i] <= kNumAlternative) return true;
  }
  return false;
}

// A number picture written with "." and "," becomes one of the settings' separators, then its
// stored form; a picture that does not tokenize is blanked. Literal text keeps its characters.
void ConvertNumberPicture(BYTE* literal) {
  const ExprSettings& s = Settings();
  const WORD length = literal[1];
  auto* chars = reinterpret_cast<LPSTR>(literal + 2);
  bool inLiteral = false;
  for (WORD i = 0; i < length; ++i) {
    const char c = chars[i];
    if (c == '"') inLiteral = !inLiteral;
    if (inLiteral) continue;
    if (c == '.' && s.decimalSep) chars[i] = s.decimalSep;
    if (c == ',' && s.thousandSep) chars[i] = s.thousandSep;
  }
  if (TokenizeNumberPicture(chars, length) != 0) std::memset(chars, ' ', length);
}

}  // namespace

}  // namespace exprlib

using namespace exprlib;

EXPRAPI SHORT EXPRFMTCVT(FormulaCode* code, WORD flag) {
  if (!code) return 0;
  for (BYTE* p = code; *p != kOpEnd; p += InstructionSize(p, false)) {
    if (p[0] == kOpText) {
      if (LastArgumentOf(p, kNumToText)) {
        p[0] = kOpNumberPicture;
        ConvertNumberPicture(p);
      } else if (LastArgumentOf(p, kDateToText)) {
        p[0] = kOpDatePicture;
        TokenizeDatePicture(reinterpret_cast<LPSTR>(p + 2), p[1]);
      }
    } else if (p[0] == kOpNumberPicture && flag == 0) {
      // Written again with the neutral separators first, so that a stored picture comes out as it was.
      if (HoldsCodes(p + 2, p[1])) UntokenizeNumberPicture(reinterpret_cast<LPSTR>(p + 2), ',', '.');
      ConvertNumberPicture(p);
    }
  }
  return 0;
}
