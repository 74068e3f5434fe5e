// The evaluator's machinery that the built-in functions, expression lists and summaries share: the
// value stack, the text pool with its text slots, conversions between cells and comparison.
//
// A text cell that owns a slot addresses bytes in the pool; when the pool compacts or moves, the
// slots and the addresses of every live cell on the stack are updated, so a routine must read a
// cell's address again after anything that may reserve pool room.
#pragma once

#include "expr/exprlib.h"

namespace exprlib {

// The top cell (the right operand of a binary operator); the stack must not be empty.
inline ValueCell& TopCell() {
  return Expr().stack[Expr().stackDepth - 1];
}
// The free cell above the top, null when all 120 are in use.
inline ValueCell* FreeCell() {
  ExprState& s = Expr();
  return s.stackDepth < kStackCells ? &s.stack[s.stackDepth] : nullptr;
}
// The free cell becomes part of the stack; false with status -2005 when the stack is full.
inline bool PushCell() {
  ExprState& s = Expr();
  if (s.stackDepth >= kStackCells) {
    s.status = EXPR_ERR_STACK;
    return false;
  }
  ++s.stackDepth;
  return true;
}
inline void PopCell() {
  ExprState& s = Expr();
  if (s.stackDepth) --s.stackDepth;
}

// Makes n free bytes at the used end of the pool; non-zero when that fails.
int TextPoolReserve(DWORD n);
// The first free slot, pointed at the used end of the pool; -1 when all 80 are taken.
SHORT AllocTextSlot();
inline void FreeTextSlot(SHORT slot) {
  if (slot >= 0 && slot < kTextSlotCount) Expr().textSlots[slot] = nullptr;
}
// True when the cell's characters lie in the pool under a slot of its own, so that the library may
// write behind them; a host may point a field's slot at a text of its own instead.
inline bool HoldsPoolText(const ValueCell& cell) {
  const ExprState& s = Expr();
  const ValueText& t = cell.value.text;
  return t.slot >= 0 && t.chars >= s.textPool && t.chars + t.length < s.textPool + s.textPoolSize;
}
// Clears the cell's slot when it owns one and is not blank.
inline void ReleaseCellText(ValueCell& cell) {
  if (cell.type == EXPR_TEXT && !cell.blank && cell.value.text.slot >= 0) {
    FreeTextSlot(cell.value.text.slot);
    cell.value.text.slot = -1;
  }
}
// Pops down to depth, releasing the texts of the cells popped.
inline void UnwindStack(WORD depth) {
  ExprState& s = Expr();
  while (s.stackDepth > depth) {
    ReleaseCellText(TopCell());
    PopCell();
  }
}
void CompactTextPool();
// Copies length characters and a zero to the used end of the pool under a new slot and makes the
// cell that text; on failure status -2000 and a blank text cell.
bool SetCellText(ValueCell& cell, LPCSTR chars, WORD length);

// Conversions in place; a blank cell only changes its type.
void ConvertCell(ValueCell& cell, WORD type);
void CellToNumber(ValueCell& cell);
void CellToText(ValueCell& cell);
void CellToDate(ValueCell& cell);
void CellToTime(ValueCell& cell);
void CellToBoolean(ValueCell& cell);

// Pops the top cell and compares the new top (left) with it: negative, 0 or positive. Both texts
// are released.
int CompareTopCells();

inline void SetNumber(ValueCell& cell, double value) {
  cell.value.number = value;
  cell.type = EXPR_NUMBER;
  cell.blank = 0;
}
inline void SetBoolean(ValueCell& cell, bool value) {
  cell.value.flag = value ? 1 : 0;
  cell.type = EXPR_BOOLEAN;
  cell.blank = 0;
}
inline void SetBlank(ValueCell& cell, WORD type) {
  cell.type = type;
  cell.blank = 1;
}

// PushField's part for a text or memo field, into the cleared free cell, kept out of line so that
// pushing a plain value sets up no more than it needs.
void PushTextField(ValueCell* cell, WORD type, DWORD fieldId, WORD length, FieldValueProc fields,
                   ExprContext context);

// Pushes the value of the field instruction's operand (type, id, length) through the host's
// procedure as a cell of its own; the status becomes -2005, -2000 or -2004 when that fails.
[[gnu::always_inline]] inline void PushField(const BYTE* operand, FieldValueProc fields,
                                             ExprContext context) {
  ExprState& s = Expr();
  const WORD type = operand[0];
  const DWORD fieldId = ReadLE32(operand + 1);
  ValueCell* cell = FreeCell();
  if (!cell) {
    s.status = EXPR_ERR_STACK;
    return;
  }
  if (type > EXPR_BOOLEAN || !fields) {
    s.status = EXPR_ERR_FIELD;
    return;
  }
  *cell = ValueCell{};
  cell->value.text.slot = -1;
  if (type == EXPR_TEXT || type == EXPR_MEMO) {
    cell->type = EXPR_TEXT;
    PushTextField(cell, type, fieldId, ReadLE16(operand + 5), fields, context);
    return;
  }
  // A number, date, time or truth value: the host writes its bytes straight into the cell, which is on
  // the stack during the call so that a nested evaluation works above it.
  cell->type = type;
  LPVOID valueBytes = &cell->value;
  PushCell();
  const WORD caseSensitive = s.caseSensitive;
  WORD blank = 0;
  const SHORT answer = fields(fieldId, &valueBytes, &blank, context);
  s.caseSensitive = caseSensitive;
  cell->blank = blank ? 1 : 0;
  s.status = answer != 0 ? EXPR_ERR_FIELD : 0;
}

// A built-in function: its arguments are the top cells, the first deepest; it leaves its result in
// place of the first (or pushes it when it takes none). The argument count matters to the functions
// with a variable count, the context to IsLastRecord.
using BuiltinProc = void (*)(WORD argumentCount, ExprContext context);
// By function index; null for a function this build does not carry, and for the summary functions,
// whose running values the evaluator reads from the summary area.
extern const BuiltinProc kBuiltinFunctions[EXPR_FUNCTION_COUNT];

}  // namespace exprlib
