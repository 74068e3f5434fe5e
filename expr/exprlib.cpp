/*
 * Answers the library's version as one 16-bit word, 0x0100.
 */
#include "expr/exprlib.h"

EXPRAPI WORD EXPRVERSION() { return 0x0100; }
