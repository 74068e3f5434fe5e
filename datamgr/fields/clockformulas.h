// The program-wide compiled formulas of the current date and time ("Today()" and "CurrTime()"):
// compiled once at start by the frame and handed down here, where the date and time defaults of new
// and modified records evaluate them.
#pragma once

#include "expr/velqexpr.h"
#include "wintypes.h"

inline constexpr int kCurrentDateFormula = 0;
inline constexpr int kCurrentTimeFormula = 1;

// Compiles the two texts into one new zero-filled global block of two records, each its result type
// (16 bits), its code length (16 bits) and its code, the time's behind the date's; null when a compile
// or the allocation fails. FreeGlobalBlock frees it.
void* CompileClockBlock(LPCSTR dateText, LPCSTR timeText);

// Installs the compiled block, which stays the caller's (null: none); answers the previous one.
const void* SetClockFormulas(const void* block);
// The date's or the time's code in the installed block with its result type and code length (either
// may be null); null without a block.
const FormulaCode* ClockFormulaCode(int which, WORD* resultType, WORD* codeLength);
