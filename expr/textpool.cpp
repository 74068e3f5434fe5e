// The text pool and its 80 text slots. Texts are written at the used end; released bytes come back
// only when room is needed, by compaction. Whenever texts move, the slots and the addresses held by
// live stack cells move with them, so no cell ever points at a moved or overwritten text.
#include <algorithm>
#include <cstring>
#include <string>

#include "expr/valuestack.h"

namespace exprlib {

namespace {

bool InPool(const ExprState& s, LPCSTR p) {
  return p && p >= s.textPool && p < s.textPool + s.textPoolUsed;
}

// After texts moved from old to the slots' present addresses: cells keep their offsets into them.
void RepointCells(const LPSTR* old) {
  ExprState& s = Expr();
  for (WORD i = 0; i < s.stackDepth; ++i) {
    ValueCell& cell = s.stack[i];
    if (cell.type != EXPR_TEXT || cell.blank || cell.value.text.slot < 0) continue;
    const SHORT slot = cell.value.text.slot;
    if (old[slot] && s.textSlots[slot])
      cell.value.text.chars = s.textSlots[slot] + (cell.value.text.chars - old[slot]);
  }
}

}  // namespace

SHORT AllocTextSlot() {
  ExprState& s = Expr();
  for (SHORT i = 0; i < kTextSlotCount; ++i) {
    if (!s.textSlots[i]) {
      s.textSlots[i] = s.textPool + s.textPoolUsed;
      return i;
    }
  }
  return -1;
}

void CompactTextPool() {
  ExprState& s = Expr();
  LPSTR old[kTextSlotCount];
  std::memcpy(old, s.textSlots, sizeof old);
  SHORT order[kTextSlotCount];
  int count = 0;
  for (SHORT i = 0; i < kTextSlotCount; ++i) {
    if (InPool(s, s.textSlots[i])) order[count++] = i;
  }
  std::sort(order, order + count, [&](SHORT a, SHORT b) { return old[a] < old[b]; });
  LPSTR to = s.textPool;
  LPCSTR previousStart = nullptr;
  LPCSTR previousEnd = nullptr;
  LPSTR previousNew = nullptr;
  const LPCSTR end = s.textPool + s.textPoolUsed;
  for (int n = 0; n < count; ++n) {
    const SHORT slot = order[n];
    LPSTR from = old[slot];
    if (previousEnd && from < previousEnd) {
      // A text inside the one before it moved with it.
      s.textSlots[slot] = previousNew + (from - previousStart);
      continue;
    }
    const DWORD length = static_cast<DWORD>(strnlen(from, static_cast<std::size_t>(end - from)));
    const DWORD bytes = std::min<DWORD>(length + 1, static_cast<DWORD>(end - from));
    std::memmove(to, from, bytes);
    s.textSlots[slot] = to;
    previousStart = from;
    previousEnd = from + bytes;
    previousNew = to;
    to += bytes;
  }
  s.textPoolUsed = static_cast<DWORD>(to - s.textPool);
  RepointCells(old);
}

int TextPoolReserve(DWORD n) {
  ExprState& s = Expr();
  if (s.textPoolUsed + n <= s.textPoolSize) return 0;
  CompactTextPool();
  if (s.textPoolUsed + n <= s.textPoolSize) return 0;
  // Grow at least by half again, so that a run of reservations does not reallocate each time.
  const DWORD size = std::max(s.textPoolUsed + n, s.textPoolSize + s.textPoolSize / 2);
  LPSTR old[kTextSlotCount];
  std::memcpy(old, s.textSlots, sizeof old);
  LPSTR oldPool = s.textPool;
  LPVOID block = s.textPool;
  if (ResizeGlobalBlock(&block, size) != 0) return 1;
  s.textPool = static_cast<LPSTR>(block);
  s.textPoolSize = size;
  if (s.textPool != oldPool) {
    for (int i = 0; i < kTextSlotCount; ++i) {
      if (old[i] && old[i] >= oldPool && old[i] <= oldPool + s.textPoolUsed) {
        s.textSlots[i] = s.textPool + (old[i] - oldPool);
      }
    }
    RepointCells(old);
  }
  return 0;
}

bool SetCellText(ValueCell& cell, LPCSTR chars, WORD length) {
  ExprState& s = Expr();
  // Room is made before copying, and making room may move texts of the pool: such a source is
  // copied aside first.
  std::string aside;
  if (chars >= s.textPool && chars < s.textPool + s.textPoolSize) {
    aside.assign(chars, length);
    chars = aside.data();
  }
  if (TextPoolReserve(length + 1u) != 0) {
    s.status = EXPR_ERR_NOROOM;
    SetBlank(cell, EXPR_TEXT);
    return false;
  }
  const SHORT slot = AllocTextSlot();
  if (slot < 0) {
    s.status = EXPR_ERR_NOROOM;
    SetBlank(cell, EXPR_TEXT);
    return false;
  }
  LPSTR to = s.textSlots[slot];
  std::memcpy(to, chars, length);
  to[length] = '\0';
  s.textPoolUsed += length + 1u;
  cell.value.text = {to, length, slot};
  cell.type = EXPR_TEXT;
  cell.blank = 0;
  return true;
}

}  // namespace exprlib
