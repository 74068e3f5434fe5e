// Number and date pictures. Not carried by this build yet: tokenizing answers
// EXPR_ERR_UNAVAILABLE, the formatters write an empty text and answer nothing written.
#include "expr/exprlib.h"

namespace exprlib {

SHORT TokenizeNumberPicture(LPSTR, WORD) {
  return EXPR_ERR_UNAVAILABLE;
}

SHORT TokenizeDatePicture(LPSTR, WORD) {
  return EXPR_ERR_UNAVAILABLE;
}

}  // namespace exprlib

EXPRAPI SHORT EXPRFMTCVT(FormulaCode*, WORD) {
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI WORD CONVNUMFMTFRM(LPSTR) {
  return 0;
}

EXPRAPI WORD CONVDATEFMTFRM(LPSTR) {
  return 0;
}

EXPRAPI WORD NUMFORMAT(LPCSTR, double, LPSTR output) {
  if (output) output[0] = '\0';
  return 0;
}

EXPRAPI LPSTR NUMFMTMAXDIGIT(LPSTR, WORD* length) {
  if (length) *length = 0;
  return nullptr;
}

EXPRAPI SHORT DATEFORMAT(LPCSTR, LONG, DWORD room, LPSTR output) {
  if (output && room) output[0] = '\0';
  return EXPR_ERR_UNAVAILABLE;
}
