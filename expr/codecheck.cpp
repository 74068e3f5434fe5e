// Checking formula code that comes from outside the library (a document, a clipboard) before anything
// walks it: damaged or hostile code must never lead a walker outside its bytes or its stack.
#include "expr/formulacode.h"
#include "expr/valuestack.h"

using namespace exprlib;

EXPRAPI SHORT ExprCheckCode(const FormulaCode* code, DWORD length) {
  if (!code) return EXPR_ERR_MALFORMED;
  int depth = 0;
  bool inJump = false;  // walking the arguments of a summary function
  DWORD landing = 0;    // where they end: the summary call
  int base = 0;         // the depth in front of them
  bool summarySeen = false;
  DWORD pos = 0;
  while (pos < length) {
    const BYTE* p = code + pos;
    const BYTE op = *p;
    const DWORD room = length - pos;
    // The lowest depth an instruction may take the stack to: inside a summary's arguments (its call
    // included) the values in front of the jump stay.
    int floor = 0;
    bool atLanding = false;
    if (inJump) {
      if (pos > landing) return EXPR_ERR_MALFORMED;
      atLanding = pos == landing;
      if (atLanding && op != kOpCall) return EXPR_ERR_MALFORMED;
      floor = base;
    }
    int pops = 0;
    int pushes = 1;
    DWORD size = 1;
    switch (op) {
      case kOpEnd:
        return !inJump && depth == 1 && room == 1 ? EXPR_OK : EXPR_ERR_MALFORMED;
      case kOpNot:
      case kOpNegate:
        pops = 1;
        break;
      case kOpParens:
      case kOpArgSep:
      case kOpNoArgs:
      case kOpCaseHeader:
      case kOpNoCaseHeader:
        pushes = 0;
        break;
      case kOpCall: {
        if (room < kCallSize) return EXPR_ERR_MALFORMED;
        const WORD index = ReadLE16(p + 1);
        const WORD count = ReadLE16(p + 3);
        if (index >= EXPR_FUNCTION_COUNT) return EXPR_ERR_MALFORMED;
        const SHORT expected = kArgCounts[index];
        if (expected >= 0 && count != expected) return EXPR_ERR_MALFORMED;
        if (IsSummaryFunction(index)) {
          // Only as the landing of the jump over its arguments, which left exactly its arguments.
          if (room < kSummaryCallSize || !atLanding || depth - base != count || ReadLE16(p + 5) != 0) {
            return EXPR_ERR_MALFORMED;
          }
          inJump = false;
          summarySeen = true;
          size = kSummaryCallSize;
        } else {
          size = kCallSize;
        }
        pops = count;
        break;
      }
      case kOpNumber:
        if (room < kNumberSize) return EXPR_ERR_MALFORMED;
        size = kNumberSize;
        break;
      case kOpText:
      case kOpNumberPicture:
      case kOpDatePicture:
        if (room < 3 || room < p[1] + 3u || p[p[1] + 2u] != 0) return EXPR_ERR_MALFORMED;
        size = p[1] + 3u;
        break;
      case kOpField:
        if (room < kFieldSize || p[1] > EXPR_BOOLEAN) return EXPR_ERR_MALFORMED;
        size = kFieldSize;
        break;
      case kOpJump: {
        if (room < kJumpSize || inJump || summarySeen) return EXPR_ERR_MALFORMED;
        const DWORD jump = ReadLE16(p + 1);
        if (jump == 0 || kJumpSize + jump >= room) return EXPR_ERR_MALFORMED;
        inJump = true;
        landing = pos + kJumpSize + jump;
        base = depth;
        size = kJumpSize;
        pushes = 0;
        break;
      }
      default:
        // Of the rest only the binary operators, which have no operands to check.
        if (!IsBinaryOperator(op)) return EXPR_ERR_MALFORMED;
        pops = 2;
        break;
    }
    if (depth - pops < floor) return EXPR_ERR_MALFORMED;
    depth += pushes - pops;
    if (depth > kStackCells) return EXPR_ERR_STACK;
    pos += size;
  }
  return EXPR_ERR_MALFORMED;
}
