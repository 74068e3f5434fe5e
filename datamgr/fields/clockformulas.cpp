/*
 * Compiles the date and time formulas into one block of two packed records and finds the code
 * again in whichever block is installed. CompileClockBlock only builds a block; ClockFormulaCode
 * answers null until SetClockFormulas has installed one. The installed block is a single global
 * pointer, so code pointers handed out last only as long as the owner keeps that block.
 */
#include "datamgr/fields/clockformulas.h"

#include <cstring>

#include "utils/memory.h"

namespace {

// Both codes are compiled into one buffer of this size, as the block keeps them together.
constexpr WORD kClockCodeRoom = 100;
constexpr WORD kClockRecordHead = 4;

const void* g_block = nullptr;

void PutWord(BYTE* p, WORD value) {
  p[0] = static_cast<BYTE>(value);
  p[1] = static_cast<BYTE>(value >> 8);
}

WORD GetWord(const BYTE* p) {
  return static_cast<WORD>(p[0] | p[1] << 8);
}

}  // namespace

void* CompileClockBlock(LPCSTR dateText, LPCSTR timeText) {
  const LPCSTR texts[2] = {dateText, timeText};
  BYTE code[kClockCodeRoom];
  WORD offsets[2];
  WORD sizes[2];
  WORD types[2];
  WORD used = 0;
  for (int i = 0; i < 2; ++i) {
    // The second formula gets the room the first left: after 30 bytes of date code, 70 remain for
    // the time's.
    WORD size = static_cast<WORD>(sizeof code - used);
    WORD summary = 0;
    WORD span = 0;
    if (!texts[i] || EXPRPARSE(texts[i], &size, code + used, nullptr, &summary, &span, 0) != 0)
      return nullptr;
    WORD resultSize = 0;
    if (EXPRTYPE(code + used, &types[i], &resultSize) != 0) return nullptr;
    offsets[i] = used;
    sizes[i] = size;
    used = static_cast<WORD>(used + size);
  }
  auto* block = static_cast<BYTE*>(AllocGlobalBlock(DWORD{used} + 2u * kClockRecordHead));
  if (!block) return nullptr;
  std::memset(block, 0, DWORD{used} + 2u * kClockRecordHead);
  BYTE* out = block;
  for (int i = 0; i < 2; ++i) {
    PutWord(out, types[i]);
    PutWord(out + 2, sizes[i]);
    std::memcpy(out + kClockRecordHead, code + offsets[i], sizes[i]);
    out += kClockRecordHead + sizes[i];
  }
  return block;
}

const void* SetClockFormulas(const void* block) {
  const void* previous = g_block;
  g_block = block;
  return previous;
}

const FormulaCode* ClockFormulaCode(int which, WORD* resultType, WORD* codeLength) {
  const auto* p = static_cast<const BYTE*>(g_block);
  if (!p || which < kCurrentDateFormula || which > kCurrentTimeFormula) return nullptr;
  // Records vary in length, so the time's is reached by stepping over the date's: with 30 bytes of
  // date code it starts at byte 4 + 30 = 34.
  for (int i = 0; i < which; ++i) p += kClockRecordHead + GetWord(p + 2);
  if (resultType) *resultType = GetWord(p);
  if (codeLength) *codeLength = GetWord(p + 2);
  return p + kClockRecordHead;
}
