// Running formula code for one record: a stack machine over value cells, with the library's rules
// for blanks and mixed types.
#include <cmath>
#include <cstring>

#include "expr/formulacode.h"
#include "expr/valuestack.h"

namespace exprlib {

namespace {

// A day in hundredths of a second: 24 * 60 * 60 * 100.
constexpr LONG kDayHundredths = 8640000;

bool IsDateOrTime(WORD type) {
  return type == EXPR_DATE || type == EXPR_TIME;
}

// Dates and times are left alone, because Add and Subtract choose the result's type by them.
void TextAndBooleanToNumber(ValueCell& cell) {
  if (cell.type == EXPR_TEXT || cell.type == EXPR_BOOLEAN) CellToNumber(cell);
}

// Added as unsigned values, since overflow of a signed LONG is undefined.
LONG AddDays(LONG a, LONG b) {
  return static_cast<LONG>(static_cast<DWORD>(a) + static_cast<DWORD>(b));
}
LONG SubtractDays(LONG a, LONG b) {
  return static_cast<LONG>(static_cast<DWORD>(a) - static_cast<DWORD>(b));
}

// Date or time arithmetic of type on two cells of that type: a blank right counts as 0.
void DayResult(ValueCell& left, const ValueCell& right, WORD type, bool subtract) {
  // Two blanks stay blank here, whereas NumberResult turns them into 0.
  if (left.blank && right.blank) {
    SetBlank(left, type);
    return;
  }
  const LONG r = right.blank ? 0 : right.value.day;
  LONG value;
  if (left.blank) {
    value = subtract ? SubtractDays(0, r) : r;
  } else {
    value = subtract ? SubtractDays(left.value.day, r) : AddDays(left.value.day, r);
  }
  // A sum of times wraps at midnight: 23:00 plus 2 hours is 8280000 + 720000 = 9000000, which
  // leaves 360000, or 1:00.
  if (!subtract && type == EXPR_TIME && value >= kDayHundredths) value %= kDayHundredths;
  left.value.day = value;
  left.type = type;
  left.blank = 0;
}

// A blank on either side counts as 0. Both cells must already be numbers, as value.number is read
// without a look at the type.
void NumberResult(ValueCell& left, const ValueCell& right, bool subtract) {
  const double r = right.blank ? 0 : right.value.number;
  double value;
  if (left.blank) {
    value = subtract ? -r : r;
  } else {
    value = subtract ? left.value.number - r : left.value.number + r;
  }
  SetNumber(left, value);
}

// Leaves the sum in left; Binary drops right afterwards. Either cell may be converted on the way.
void Add(ValueCell& left, ValueCell& right) {
  TextAndBooleanToNumber(left);
  TextAndBooleanToNumber(right);
  if (right.type == EXPR_NUMBER) {
    if (IsDateOrTime(left.type)) {
      // A number added to a date or time is first made one of that type, so the sum keeps the
      // left's type.
      ConvertCell(right, left.type);
      DayResult(left, right, left.type, false);
    } else {
      NumberResult(left, right, false);
    }
    return;
  }
  // The right is a date or a time: the left becomes a number and then one of its kind.
  const WORD type = right.type;
  // With a date on one side and a time on the other, the result has the right's type; the left
  // goes through a number to get there.
  if (left.type != type) {
    CellToNumber(left);
    ConvertCell(left, type);
  }
  DayResult(left, right, type, false);
}

void Subtract(ValueCell& left, ValueCell& right) {
  TextAndBooleanToNumber(left);
  TextAndBooleanToNumber(right);
  if (IsDateOrTime(right.type)) {
    if (left.type == right.type) {
      // Two dates, or two times, differ by a plain number, not by another date or time. The
      // conversions are made on copies, and the result then replaces left as a whole.
      ValueCell l = left;
      ValueCell r = right;
      CellToNumber(l);
      CellToNumber(r);
      NumberResult(l, r, true);
      left = l;
      return;
    }
    // The left is of another type than the right's date or time and is converted to it, so the
    // difference has the right's type.
    ConvertCell(left, right.type);
    DayResult(left, right, right.type, true);
    return;
  }
  if (IsDateOrTime(left.type)) {
    ConvertCell(right, left.type);
    DayResult(left, right, left.type, true);
    return;
  }
  NumberResult(left, right, true);
}

// Two numbers that are not blank, the common case, without the conversions.
bool PlainNumbers(BYTE op, ValueCell& left, const ValueCell& right) {
  if (left.type != EXPR_NUMBER || right.type != EXPR_NUMBER || left.blank || right.blank) return false;
  const double a = left.value.number;
  const double b = right.value.number;
  switch (op) {
    case kOpAdd:
      left.value.number = a + b;
      return true;
    case kOpSubtract:
      left.value.number = a - b;
      return true;
    case kOpMultiply:
      left.value.number = a * b;
      return true;
    default:
      return false;
  }
}

// The caller has checked that two operands are there. The result replaces the left one, and the
// pop at the end leaves it on top.
void Binary(BYTE op) {
  ExprState& s = Expr();
  ValueCell& left = s.stack[s.stackDepth - 2];
  ValueCell& right = s.stack[s.stackDepth - 1];
  switch (op) {
    case kOpAdd:
      Add(left, right);
      break;
    case kOpSubtract:
      Subtract(left, right);
      break;
    case kOpMultiply:
      CellToNumber(left);
      CellToNumber(right);
      // A blank factor makes the product 0, not blank.
      SetNumber(left, left.blank || right.blank ? 0 : left.value.number * right.value.number);
      break;
    case kOpDivide:
      CellToNumber(left);
      CellToNumber(right);
      // Dividing by zero or by a blank gives a blank number and no error status; a blank divided
      // by any other number gives 0.
      if (right.blank || right.value.number == 0) {
        SetBlank(left, EXPR_NUMBER);
      } else {
        SetNumber(left, left.blank ? 0 : left.value.number / right.value.number);
      }
      break;
    case kOpAnd:
      CellToBoolean(left);
      CellToBoolean(right);
      // A blank counts as false, for kOpOr as well.
      SetBoolean(left, !left.blank && !right.blank && left.value.flag && right.value.flag);
      break;
    case kOpOr:
      CellToBoolean(left);
      CellToBoolean(right);
      SetBoolean(left, (!left.blank && left.value.flag) || (!right.blank && right.value.flag));
      break;
    default:
      return;
  }
  PopCell();
}

void Compare(BYTE op) {
  const int c = CompareTopCells();
  bool result = false;
  switch (op) {
    case kOpLess:
      result = c < 0;
      break;
    case kOpGreater:
      result = c > 0;
      break;
    case kOpLessEqual:
      result = c <= 0;
      break;
    case kOpGreaterEqual:
      result = c >= 0;
      break;
    case kOpEqual:
      result = c == 0;
      break;
    default:
      // kOpNotEqual arrives here; the handler table sends no opcode but the comparisons to this
      // method.
      result = c != 0;
      break;
  }
  // The cell on top after CompareTopCells takes the result, whatever type it had.
  SetBoolean(TopCell(), result);
}

}  // namespace

// A text gets a reserve of the field's length in the pool, filled with letters, for the host to write
// the text into; a memo comes back as the host's block.
void PushTextField(ValueCell* cell, WORD type, DWORD fieldId, WORD length, FieldValueProc fields,
                   ExprContext context) {
  ExprState& s = Expr();
  SHORT slot = -1;
  ExprMemoValue memo{nullptr, 0};
  LPVOID destination;
  if (type == EXPR_TEXT) {
    // The slot is asked for only once the pool has room. On failure nothing has been pushed.
    if (TextPoolReserve(length + 1u) != 0 || (slot = AllocTextSlot()) < 0) {
      s.status = EXPR_ERR_NOROOM;
      return;
    }
    LPSTR reserve = s.textSlots[slot];
    std::memset(reserve, 'A', length);
    reserve[length] = '\0';
    // The reserve is claimed before the host is called, so that texts of a nested evaluation are
    // placed after it.
    s.textPoolUsed += length + 1u;
    cell->value.text = {reserve, 0, slot};
    // The host gets the address of the slot's pointer, so it can fill the reserve or put a pointer
    // of its own there.
    destination = &s.textSlots[slot];
  } else {
    destination = &memo;
  }
  // The cell is on the stack during the call, so that a nested evaluation works above it.
  PushCell();
  // A nested EXPREVAL resets both this flag and the status. The flag is put back after the call
  // and the status cleared, so the host's answer alone decides whether the field failed.
  const WORD caseSensitive = s.caseSensitive;
  WORD blank = 0;
  const SHORT answer = fields(fieldId, destination, &blank, context);
  s.caseSensitive = caseSensitive;
  s.status = 0;
  cell->blank = blank ? 1 : 0;
  if (type == EXPR_TEXT) {
    // Read from the slot again, as the pointer may have changed during the call.
    LPSTR chars = s.textSlots[slot];
    // Without a usable text the slot is given back and the cell marked as holding none. A null
    // pointer with a good answer makes the field blank.
    if (answer != 0 || cell->blank || !chars) {
      FreeTextSlot(slot);
      cell->value.text.slot = -1;
      cell->value.text.chars = nullptr;
      cell->value.text.length = 0;
      if (answer == 0 && !chars) cell->blank = 1;
    } else {
      // A text in the pool is measured no further than the used part; one of the host's own must
      // end in a zero.
      const bool inPool = chars >= s.textPool && chars < s.textPool + s.textPoolUsed;
      const std::size_t n =
          inPool ? strnlen(chars, static_cast<std::size_t>(s.textPool + s.textPoolUsed - chars))
                 : std::strlen(chars);
      cell->value.text = {chars, static_cast<WORD>(n > 0xFFFF ? 0xFFFF : n), slot};
    }
  } else if (answer == 0 && !cell->blank) {
    DWORD n = memo.length;
    // A cell's length is a WORD, so a memo of 65536 bytes or more is an error, as is a null block
    // with a length. A null block of length 0 is an empty text.
    if (n >= 0x10000 || (!memo.text && n)) {
      s.status = EXPR_ERR_FIELD;
      return;
    }
    // A final zero is not part of the text: three bytes "ab\0" give length 2. Slot -1 marks text
    // that is not held in a slot.
    if (n && memo.text[n - 1] == '\0') --n;
    cell->value.text = {memo.text, static_cast<WORD>(n), -1};
  }
  // The cell is already pushed at this point; EXPREVAL sees the status and unwinds it.
  if (answer != 0) s.status = EXPR_ERR_FIELD;
}

namespace {

void Call(const BYTE* operand, const BYTE* summaryArea, WORD entryDepth, ExprContext context) {
  ExprState& s = Expr();
  // The operand holds the function's index, then its argument count and, for summary functions,
  // the offset of the value in the summary area.
  const WORD index = ReadLE16(operand);
  const WORD count = ReadLE16(operand + 2);
  if (index >= EXPR_FUNCTION_COUNT) {
    s.status = EXPR_ERR_MALFORMED;
    return;
  }
  if (IsSummaryFunction(index)) {
    if (!summaryArea) {
      s.status = EXPR_ERR_NOSUMAREA;
      return;
    }
    PushSummaryValue(index, summaryArea + ReadLE16(operand + 4));
    return;
  }
  // The arguments must lie above this evaluation's entry depth: with entry depth 3 and depth 5, a
  // count of 3 is malformed. A call without arguments instead needs a free cell for its result.
  if (count > s.stackDepth - entryDepth || (count == 0 && s.stackDepth >= kStackCells)) {
    s.status = count == 0 ? EXPR_ERR_STACK : EXPR_ERR_MALFORMED;
    return;
  }
  const BuiltinProc body = kBuiltinFunctions[index];
  if (!body) {
    s.status = EXPR_ERR_FUNCNAME;
    return;
  }
  body(count, context);
}

// Pops the result into result; a text result is left in the pool, zero-terminated.
void TakeResult(EvalResult* result) {
  // Number, boolean and day results are returned as an address inside the popped cell, so the
  // caller must read them before another evaluation pushes over it.
  ValueCell& cell = TopCell();
  if (cell.type == EXPR_NUMBER) {
    // The common result, without the look at texts and types.
    if (result)
      *result = {static_cast<WORD>(cell.blank ? 0 : 8), EXPR_NUMBER,
                 cell.blank ? nullptr : &cell.value.number, cell.blank};
    PopCell();
    return;
  }
  if (!cell.blank && cell.type == EXPR_TEXT && !HoldsPoolText(cell)) {
    // Texts of the code or of the host are copied, so that the result ends in a zero of its own.
    ReleaseCellText(cell);
    // Copied first, because SetCellText writes to the cell that holds this pointer and length. If
    // it fails, the result is left unset and the cell stays for EXPREVAL to unwind.
    ValueText t = cell.value.text;
    if (!SetCellText(cell, t.chars, t.length)) return;
  }
  // A blank result has its type, length 0 and a null address.
  EvalResult r{0, cell.type, nullptr, cell.blank};
  if (!cell.blank) {
    switch (cell.type) {
      case EXPR_NUMBER:
        r.length = 8;
        r.address = &cell.value.number;
        break;
      case EXPR_TEXT:
        r.length = cell.value.text.length;
        r.address = cell.value.text.chars;
        cell.value.text.chars[cell.value.text.length] = '\0';
        break;
      case EXPR_BOOLEAN:
        r.length = 2;
        r.address = &cell.value.flag;
        break;
      default:
        r.length = 4;
        r.address = &cell.value.day;
        break;
    }
  }
  ReleaseCellText(cell);
  PopCell();
  if (result) *result = r;
}

}  // namespace

}  // namespace exprlib

using namespace exprlib;

// Steps over the instruction of n bytes to the next one's handler: each handler jumps on itself, so
// that every handler's jump is predicted on its own rather than all of them sharing one.
#define EXPR_NEXT(n)                   \
  do {                                 \
    pc += (n);                         \
    if (*pc > kOpLast) goto malformed; \
    goto* kHandlers[*pc];              \
  } while (false)
// The same after a step that may have failed.
#define EXPR_CHECKED_NEXT(n) \
  do {                       \
    if (s.status) goto stop; \
    EXPR_NEXT(n);            \
  } while (false)

// May be entered again from a field callback: the stack is shared, and each evaluation works above
// the depth it found and leaves that depth behind.
EXPRAPI SHORT EXPREVAL(const FormulaCode* code, EvalResult* result, FieldValueProc fields, LPVOID summaryArea,
                       ExprContext context) {
  ExprState& s = Expr();
  if (!s.initialised || !code) return EXPR_ERR_MALFORMED;
  // Indexed by opcode, so the order must match the opcodes' values, and a new opcode needs its
  // entry at the same place. The labels' addresses are a GCC and Clang extension.
  static const void* const kHandlers[kOpLast + 1] = {
      &&end,     &&compare, &&compare, &&compare, &&compare, &&unary, &&binary,     &&binary, &&compare,
      &&compare, &&binary,  &&binary,  &&binary,  &&binary,  &&unary, &&call,       &&number, &&text,
      &&marker,  &&marker,  &&marker,  &&field,   &&jump,    &&text,  &&caseHeader, &&marker, &&text,
  };
  s.status = 0;
  s.caseSensitive = 0;
  const WORD entryDepth = s.stackDepth;
  const BYTE* pc = code;
  const auto* area = static_cast<const BYTE*>(summaryArea);
  // Operators need their operands above the entry depth: damaged code never reaches below it.
  const auto available = [&] { return static_cast<WORD>(s.stackDepth - entryDepth); };
  EXPR_NEXT(0);

end:
  // Sound code ends with exactly one value above the entry depth.
  if (available() != 1) goto malformed;
  TakeResult(result);
  if (s.status == 0) return EXPR_OK;
  goto stop;

compare:
  if (available() < 2) goto malformed;
  Compare(*pc);
  EXPR_CHECKED_NEXT(1);

binary:
  if (available() < 2) goto malformed;
  // This path sets no status, so it goes on without the check that Binary needs.
  if (PlainNumbers(*pc, s.stack[s.stackDepth - 2], s.stack[s.stackDepth - 1])) {
    PopCell();
    EXPR_NEXT(1);
  }
  Binary(*pc);
  EXPR_CHECKED_NEXT(1);

unary : {
  if (available() < 1) goto malformed;
  ValueCell& cell = TopCell();
  if (*pc == kOpNot) {
    CellToBoolean(cell);
    // Not of a blank is true, in line with a blank counting as false.
    SetBoolean(cell, cell.blank || !cell.value.flag);
  } else {
    CellToNumber(cell);
    SetNumber(cell, cell.blank ? 0 : -cell.value.number);
  }
  EXPR_CHECKED_NEXT(1);
}

call:
  Call(pc + 1, area, entryDepth, context);
  EXPR_CHECKED_NEXT(InstructionSize(pc, true));

number:
  // The cell is filled while still above the top; PushCell then makes it part of the stack. No
  // free cell means the stack is full.
  if (ValueCell* cell = FreeCell()) {
    SetNumber(*cell, ReadCodeNumber(pc + 1));
    PushCell();
    EXPR_NEXT(kNumberSize);
  }
  s.status = EXPR_ERR_STACK;
  goto stop;

text:
  if (ValueCell* cell = FreeCell()) {
    // Points into the code without copying, so the code must stay in place while it runs. Pictures
    // come through here too.
    cell->value.text = {reinterpret_cast<LPSTR>(const_cast<BYTE*>(pc + 2)), pc[1], -1};
    cell->type = EXPR_TEXT;
    cell->blank = 0;
    PushCell();
    // The opcode, the length byte and one byte after the characters make the 3: a text of 5 takes
    // 8 bytes.
    EXPR_NEXT(pc[1] + 3u);
  }
  s.status = EXPR_ERR_STACK;
  goto stop;

field:
  PushField(pc + 1, fields, context);
  EXPR_CHECKED_NEXT(kFieldSize);

caseHeader:
  // Holds for the rest of this evaluation, which began with the flag at 0.
  s.caseSensitive = 1;
  EXPR_NEXT(1);

jump:
  // The jump is no more than a longer step: its distance is the size reported with true, where
  // EXPRDISPLAY passes false.
  EXPR_NEXT(InstructionSize(pc, true));

marker:
  // Markers matter to the displayed text alone; here they are one byte to step over.
  EXPR_NEXT(1);

malformed:
  s.status = EXPR_ERR_MALFORMED;
stop:
  // Read before the stack is unwound, so that the first failure is what the caller gets.
  const SHORT status = s.status;
  // Drops what this evaluation pushed, leaving the cells of an outer one untouched.
  UnwindStack(entryDepth);
  return status;
}

#undef EXPR_CHECKED_NEXT
#undef EXPR_NEXT
