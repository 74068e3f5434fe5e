// Booleans as text: the true and false words of the settings ("Yes" and "No" by default).
#include <cstring>

#include "expr/exprlib.h"

using namespace exprlib;

EXPRAPI WORD ATOBOOL(LPCSTR text) {
  if (!text) return 0;
  const ExprSettings& s = Settings();
  const std::size_t wordLength = strnlen(s.falseWord, sizeof s.falseWord);
  const std::size_t textLength = std::strlen(text);
  const std::size_t n = textLength < wordLength ? textLength : wordLength;
  bool same = true;
  for (std::size_t i = 0; i < n && same; ++i) same = AnsiUpperChar(text[i]) == AnsiUpperChar(s.falseWord[i]);
  if (same) return 0;
  if (std::strcmp(text, "0") == 0) return 0;
  return 1;
}

EXPRAPI void BOOLTOA(WORD flag, LPSTR buffer, WORD size) {
  if (!buffer) return;
  const ExprSettings& s = Settings();
  const char* word = flag ? s.trueWord : s.falseWord;
  std::size_t n = strnlen(word, sizeof s.trueWord);
  if (n > size) n = size;
  std::memcpy(buffer, word, n);
  buffer[n] = '\0';
}
