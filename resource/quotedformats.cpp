// Display formats made from a template and a quoted value.
#include "resource/quotedformats.h"

#include "resource/fieldformat.h"

WORD CompileQuotedValueFormula(LPCSTR format, BYTE* block, LPSTR) {
  return CompileFormatExpression(format, block);
}
