/*
 * Keeps global objects in one process-wide vector whose positions, counted from 1, are their
 * numbers, and reuses cleared slots before growing.
 */
#include "datamgr/records/memohandles.h"

#include <vector>

#include "kernel/memory.h"

namespace {
// Slot n - 1 holds number n's object; null slots are free.
std::vector<HGLOBAL>& Slots() {
  static std::vector<HGLOBAL> slots;
  return slots;
}
}  // namespace

WORD RegisterMemoHandle(HGLOBAL handle) {
  if (!handle) return 0;
  std::vector<HGLOBAL>& slots = Slots();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i]) {
      slots[i] = handle;
      return static_cast<WORD>(i + 1);
    }
  }
  // The last number is 65535; one more would wrap to 0, which stands for no object.
  if (slots.size() >= 0xFFFF) return 0;
  slots.push_back(handle);
  return static_cast<WORD>(slots.size());
}

HGLOBAL MemoHandleOf(WORD number) {
  const std::vector<HGLOBAL>& slots = Slots();
  return number >= 1 && number <= slots.size() ? slots[number - 1u] : nullptr;
}

HGLOBAL TakeMemoHandle(WORD number) {
  HGLOBAL handle = MemoHandleOf(number);
  // The slot is cleared, not erased, so the numbers after it stay valid.
  if (handle) Slots()[number - 1u] = nullptr;
  return handle;
}

void ReleaseMemoHandle(WORD number) {
  HGLOBAL handle = TakeMemoHandle(number);
  if (handle) GlobalFree(handle);
}
