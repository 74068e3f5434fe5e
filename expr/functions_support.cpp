// What the built-in functions share: result cells, argument popping, counts, and new texts in the
// text pool.
#include <sys/time.h>

#include <cmath>
#include <cstring>
#include <ctime>

#include "expr/functions.h"

namespace exprlib {

// With arguments the result takes over the cell of argument 0, so its old text must be read or
// released before it is overwritten. Only a call without arguments pushes a new cell.
ValueCell* ResultCell(WORD count) {
  if (count) return &Argument(count, 0);
  ValueCell* cell = FreeCell();
  if (!cell || !PushCell()) return nullptr;
  *cell = ValueCell{};
  cell->value.text.slot = -1;
  return cell;
}

// Cell 0 stays as the result: at depth 5 with 3 arguments the stack unwinds to 3.
void DropArguments(WORD count) {
  if (count > 1) UnwindStack(static_cast<WORD>(Expr().stackDepth - (count - 1)));
}

// The source becomes a blank number so that only one cell refers to the text. What the target held
// is overwritten, not released.
void MoveCell(ValueCell& to, ValueCell& from) {
  if (&to == &from) return;
  to = from;
  from.type = EXPR_NUMBER;
  from.blank = 1;
}

WORD CountFrom(double value, double cap) {
  if (std::isnan(value)) return 0;
  value = std::trunc(std::min(value, cap));
  // Below the 32-bit range the low 16 bits of the smallest long are taken.
  const long long n = value < -2147483648.0 ? -2147483648LL : static_cast<long long>(value);
  // Only the low 16 bits remain, so -1 becomes 65535.
  return static_cast<WORD>(n);
}

// The pool's used end does not move until EndText, so no other text may be begun between the two
// calls.
LPSTR BeginText(DWORD length, SHORT& slot) {
  ExprState& s = Expr();
  slot = -1;
  if (length > 0xFFFF || TextPoolReserve(length + 1) != 0 || (slot = AllocTextSlot()) < 0) {
    s.status = EXPR_ERR_NOROOM;
    return nullptr;
  }
  return s.textSlots[slot];
}

void EndText(ValueCell& cell, SHORT slot, WORD length) {
  ExprState& s = Expr();
  LPSTR chars = s.textSlots[slot];
  chars[length] = '\0';
  s.textPoolUsed += length + 1u;
  cell.value.text = {chars, length, slot};
  cell.type = EXPR_TEXT;
  cell.blank = 0;
}

bool OwnText(ValueCell& cell) {
  if (HoldsPoolText(cell)) return true;
  const ValueText t = cell.value.text;
  ReleaseCellText(cell);
  return SetCellText(cell, t.chars, t.length);
}

// A text outside the pool only gets a new view, as its characters are not the cell's to change. A
// pool text is also terminated anew, and its slot follows the moved start.
void NarrowText(ValueCell& cell, WORD offset, WORD length) {
  ValueText& t = cell.value.text;
  const bool owned = HoldsPoolText(cell);
  t.chars += offset;
  t.length = length;
  if (!owned) return;
  t.chars[length] = '\0';
  Expr().textSlots[t.slot] = t.chars;
}

void SetNumberOrBlank(ValueCell& cell, double value) {
  if (std::isnan(value)) {
    SetBlank(cell, EXPR_NUMBER);
  } else {
    SetNumber(cell, value);
  }
}

LocalClock ReadLocalClock() {
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  const std::time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  // A leap second counts as the 59th.
  const auto second = static_cast<DWORD>(local.tm_sec > 59 ? 59 : local.tm_sec);
  // The time is in hundredths of a second since midnight: 13:30:15.25 gives 4680000 + 180000 +
  // 1500 + 25 = 4861525.
  return {static_cast<WORD>(local.tm_year + 1900), static_cast<WORD>(local.tm_mon + 1),
          static_cast<WORD>(local.tm_mday),
          static_cast<DWORD>(local.tm_hour) * 360000u + static_cast<DWORD>(local.tm_min) * 6000u +
              second * 100u + static_cast<DWORD>(now.tv_usec / 10000)};
}

}  // namespace exprlib
