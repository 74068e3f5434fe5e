// Display formats made from a template and a quoted value.
#include "resource/styles/quotedformats.h"

#include <cstring>
#include <string>

#include "resource/styles/fieldformat.h"

namespace {

// Doubles every single quote of the text in place.
void DoubleQuotes(LPSTR text) {
  size_t quotes = 0;
  size_t length = 0;
  for (; text[length]; ++length) quotes += text[length] == '\'' ? 1 : 0;
  if (quotes == 0) return;
  size_t to = length + quotes;
  text[to] = '\0';
  for (size_t from = length; from-- > 0;) {
    text[--to] = text[from];
    if (text[from] == '\'') text[--to] = '\'';
  }
}

}  // namespace

WORD CompileQuotedValueFormula(LPCSTR format, BYTE* block, LPSTR value) {
  if (value) DoubleQuotes(value);
  // The template is the program's own text, but the value is the user's: only "%s" and "%%" are
  // read, so no other "%" can make the value act as a format.
  std::string text;
  bool placed = false;
  for (const char* p = format ? format : ""; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && !placed) {
      text += value ? value : "";
      placed = true;
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      text += '%';
      ++p;
    } else {
      text += *p;
    }
  }
  if (text.size() >= kQuotedFormatTextRoom) text.resize(kQuotedFormatTextRoom - 1);
  return CompileFormatExpression(text.c_str(), block);
}
