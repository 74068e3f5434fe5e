// The result type and size of formula code, worked out without evaluating it.
#include <algorithm>

#include "expr/formulacode.h"
#include "expr/valuestack.h"

namespace exprlib {

namespace {

// One value on the simulated stack. A text's size includes its terminating zero.
struct TypeCell {
  WORD type;
  WORD size;
};

// The width of a value turned into text.
WORD Width(const TypeCell& c) {
  switch (c.type) {
    case EXPR_NUMBER:
      return 129;
    case EXPR_TEXT:
      return c.size;
    case EXPR_DATE:
      return 9;
    case EXPR_TIME:
      return 12;
    case EXPR_BOOLEAN:
      return 4;
    default:
      return 0;
  }
}

WORD SizeOf(WORD type) {
  switch (type) {
    case EXPR_NUMBER:
      return 8;
    case EXPR_BOOLEAN:
      return 2;
    default:
      return 4;
  }
}

TypeCell Of(WORD type) {
  return {type, SizeOf(type)};
}
// Takes a DWORD so that sums of widths do not wrap before they are capped at 0xFFFF.
TypeCell Text(DWORD size) {
  return {EXPR_TEXT, static_cast<WORD>(std::min<DWORD>(size, 0xFFFF))};
}

bool IsText(const TypeCell& c) {
  return c.type == EXPR_TEXT;
}
bool IsMemo(const TypeCell& c) {
  return c.type == EXPR_MEMO;
}

// The result of a call on the arguments args[0 .. count).
TypeCell FunctionResult(WORD index, const TypeCell* args, WORD count) {
  // A call without arguments has no cell to read, so first and last fall back to a number.
  const TypeCell first = count ? args[0] : TypeCell{EXPR_NUMBER, 8};
  const TypeCell last = count ? args[count - 1] : first;
  switch (index) {
    case 8:  // Chr
      return Text(2);
    case 11:  // Date
    case 54:  // Today
    case 82:  // TextToDate
      return Of(EXPR_DATE);
    case 53:  // Time
    case 78:  // CurrTime
    case 81:  // TextToTime
      return Of(EXPR_TIME);
    case 13:  // DayName
    case 35:  // MonthName
      return Text(10);
    case 17:  // DateToText
    case 84:  // NumToText
      return Text(255);
    case 79:  // DateToText, display form
      return Text(52);
    case 80: {  // TimeToText, display form
      // Sized from the call's last two arguments: widths of 3 and 5 give 24 + 5 = 29.
      const WORD a = count >= 2 ? Width(args[count - 2]) : 0;
      return Text(24u + std::max(a, Width(last)));
    }
    case 24:  // Isblank
    case 27:  // Like
    case 39:  // Prefix
    case 69:  // Exact
    case 70:  // SoundsLike
    case 83:  // TextToBool
    case 85:  // IsLastRecord
      return Of(EXPR_BOOLEAN);
    case 25:  // Left
    case 30:  // Lower
    case 31:  // Middle
    case 40:  // Proper
    case 44:  // Right
    case 55:  // Translate
    case 56:  // Trim
    case 58:  // Upper
      // Text and memo keep their own size; other types become text of their display width, so a
      // number gives 129.
      return IsText(first) || IsMemo(first) ? first : Text(Width(first));
    case 7: {  // Blank
      if (count < 2) return first;
      const TypeCell& value = args[0];
      const TypeCell& substitute = args[1];
      if (IsMemo(substitute)) return Of(EXPR_MEMO);
      // One text side is enough to make the result text: a number with a substitute of size 10
      // gives 129. Two values without text keep the first one's type.
      if (!IsMemo(value) && (IsText(value) || IsText(substitute))) {
        return Text(std::max(Width(value), Width(substitute)));
      }
      return value;
    }
    case 9: {  // Combine
      DWORD size = 1;
      for (WORD i = 0; i < count; ++i) {
        if (IsMemo(args[i])) return Of(EXPR_MEMO);
        // Each part gives its width without the zero, and the starting 1 pays for the single final
        // zero: sizes 5 and 8 give 1 + 4 + 7 = 12.
        size += static_cast<DWORD>(Width(args[i])) - 1;
      }
      return Text(size);
    }
    case 20: {  // Fill
      if (IsMemo(first)) return first;
      // At least 1, because the width is a divisor on the next line. A width of 10 gives 10 * 25 +
      // 1 = 251.
      const DWORD w = std::max<DWORD>(Width(first), 1);
      return Text(w * (256 / w) + 1);
    }
    case 23: {  // If
      if (count < 3) return first;
      const TypeCell& then = args[1];
      const TypeCell& otherwise = args[2];
      // A memo in either branch makes the result a memo. Otherwise one text branch makes it text,
      // wide enough for both: a number and a text of 20 give 129.
      if (IsMemo(otherwise)) return otherwise;
      if ((!IsText(then) && !IsText(otherwise)) || IsMemo(then)) return then;
      return Text(std::max(Width(then), Width(otherwise)));
    }
    case 43:  // Replace
      if (IsMemo(first) || (count >= 4 && IsMemo(args[3]))) return Of(EXPR_MEMO);
      // Both widths include a zero and the result needs one: 20 and 5 give 24.
      return Text(static_cast<DWORD>(Width(first)) + (count >= 4 ? Width(args[3]) : 0) - 1);
    case 61:  // SAverage
    case 64:  // SMin
    case 65:  // SMax
      return first.type == EXPR_DATE || first.type == EXPR_TIME ? Of(first.type) : Of(EXPR_NUMBER);
    default:
      return Of(EXPR_NUMBER);
  }
}

// The right operand is looked at first, so a date plus a time counts as a time, and a time plus a
// date as a date.
TypeCell AddResult(const TypeCell& left, const TypeCell& right) {
  for (WORD type : {right.type, left.type}) {
    if (type == EXPR_DATE || type == EXPR_TIME) return Of(type);
  }
  return Of(EXPR_NUMBER);
}

// Two dates or two times leave a number. With a number on either side, the date or time type is
// kept.
TypeCell SubtractResult(const TypeCell& left, const TypeCell& right) {
  if (right.type == EXPR_DATE) return Of(left.type == EXPR_DATE ? EXPR_NUMBER : EXPR_DATE);
  if (right.type == EXPR_TIME) return Of(left.type == EXPR_TIME ? EXPR_NUMBER : EXPR_TIME);
  if (left.type == EXPR_DATE || left.type == EXPR_TIME) return Of(left.type);
  return Of(EXPR_NUMBER);
}

}  // namespace

}  // namespace exprlib

using namespace exprlib;

// Runs the code on types instead of values: operands push a cell, operators and calls replace
// their arguments with a result cell. On failure type and size are left unwritten.
EXPRAPI SHORT EXPRTYPE(const FormulaCode* code, WORD* type, WORD* size) {
  if (!code) return EXPR_ERR_MALFORMED;
  TypeCell stack[kStackCells];
  int depth = 0;
  const BYTE* pc = code;
  for (;;) {
    const BYTE op = *pc;
    if (IsBinaryOperator(op)) {
      if (depth < 2) return EXPR_ERR_MALFORMED;
      const TypeCell right = stack[--depth];
      TypeCell& left = stack[depth - 1];
      // The order of the tests matters: once add and subtract are handled, opcodes from kOpAdd up
      // are multiply and divide, and the lower ones are comparisons, and, or.
      left = op == kOpAdd        ? AddResult(left, right)
             : op == kOpSubtract ? SubtractResult(left, right)
             : op >= kOpAdd      ? Of(EXPR_NUMBER)
                                 : Of(EXPR_BOOLEAN);
      pc += 1;
      continue;
    }
    switch (op) {
      case kOpEnd:
        // Well-formed code leaves exactly one value; empty code or a leftover operand is
        // malformed.
        if (depth != 1) return EXPR_ERR_MALFORMED;
        if (type) *type = stack[0].type;
        if (size) *size = stack[0].size;
        return EXPR_OK;
      case kOpNumber:
      case kOpText:
      case kOpNumberPicture:
      case kOpDatePicture:
      case kOpField: {
        if (depth >= kStackCells) return EXPR_ERR_STACK;
        TypeCell cell = Of(EXPR_NUMBER);
        if (IsTextConstant(op)) {
          cell = Text(pc[1] + 1u);
        } else if (op == kOpField) {
          cell.type = pc[1];
          // A text field carries its size in the instruction's last two bytes, behind opcode, type
          // and id.
          cell.size = cell.type == EXPR_TEXT ? ReadLE16(pc + 6) : SizeOf(cell.type);
        }
        stack[depth++] = cell;
        break;
      }
      case kOpNot:
      case kOpNegate:
        if (depth < 1) return EXPR_ERR_MALFORMED;
        stack[depth - 1] = Of(op == kOpNot ? EXPR_BOOLEAN : EXPR_NUMBER);
        break;
      case kOpCall: {
        const WORD index = ReadLE16(pc + 1);
        const WORD count = ReadLE16(pc + 3);
        if (index >= EXPR_FUNCTION_COUNT || count > depth) return EXPR_ERR_MALFORMED;
        // Only a call without arguments makes the stack deeper; any other reuses its first
        // argument's cell.
        if (count == 0 && depth >= kStackCells) return EXPR_ERR_STACK;
        depth -= count;
        stack[depth] = FunctionResult(index, stack + depth, count);
        ++depth;
        break;
      }
      case kOpJump:
        break;
      default:
        if (!IsMarker(op)) return EXPR_ERR_MALFORMED;
        break;
    }
    // With false a jump counts as 3 bytes, so the summary arguments behind it are walked and their
    // cells are on the stack when the call takes them.
    pc += InstructionSize(pc, false);
  }
}
