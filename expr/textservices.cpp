// The text comparisons the host uses for its finds. Not carried by this build yet: no match, and an
// empty sound code with nothing written.
#include "expr/exprlib.h"

EXPRAPI WORD MAKESOUND(LPCSTR, LPSTR code) {
  if (code) code[0] = '\0';
  return 0;
}

EXPRAPI WORD CMPLIKE(LPCSTR, LPCSTR) {
  return 0;
}

EXPRAPI WORD CMPPREFIX(LPCSTR, WORD, LPCSTR, WORD, WORD, WORD) {
  return 0;
}
