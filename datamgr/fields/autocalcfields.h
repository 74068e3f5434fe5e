// Calculated fields the program makes itself: the generic "_AutoCalc" fields of typed formulas and
// the summary fields ("Auto_Sum_of_..."), named uniquely among the calculated fields, shared by every
// summary of one kind over one field unless they belong to one object alone.
#pragma once

#include "datamgr/fields/formulas.h"
#include "wintypes.h"

// Kinds of automatic names: the generic one, then SAverage to SNPV in the library's order.
inline constexpr SHORT kAutoCalcGeneric = -1;
inline constexpr SHORT kAutoCalcKinds = 8;
// The summary commands (Average first) that select kinds 0 to 7.
inline constexpr WORD kSummaryCommandFirst = 4425;
inline constexpr WORD kSummaryCommandLast = kSummaryCommandFirst + kAutoCalcKinds - 1;
// The library's function index of kind 0 (SAverage).
inline constexpr WORD kFirstSummaryFunction = 61;

// The second flags word of a calculated field: it belongs to one object and is never shared; the
// program made it.
inline constexpr WORD kCalcFieldPrivate = 0x0001;
inline constexpr WORD kCalcFieldAutomatic = 0x0010;

// The name (kFieldNameRoom bytes) of a new automatic field of the kind over the summarised field
// (ignored for the generic kind; a missing field is left out of the name): at most 32 characters,
// made unique among the calculated fields, without regard to case, by "_2", "_3" ... at its end or,
// where that would pass 32 characters, over its last characters. False for a kind out of range.
bool MakeAutoCalcName(const DocumentData* d, SHORT kind, DWORD fieldId, LPSTR name);

// Adds a calculated field named name with the formula (the field owns it from then on), flagged
// automatic and, with isPrivate, private; the calculated fields are worked out again and the view's
// calculated values forgotten. The new field id, 0 on failure (the formula is then the caller's).
DWORD AddAutoCalcField(DocumentData* d, LPCSTR name, FormulaRecord* formula, BOOL isPrivate);

// The summary formula of the kind (0 to 7) over the field, "SSum(ORDERS.PRICE)" compiled in the
// document's pool; null when it does not compile.
FormulaRecord* CompileSummaryOfField(DocumentData* d, SHORT kind, DWORD fieldId);

// The shared automatic field that summarises the field the way the summary command asks: an existing
// automatic, non-private field of the same formula, else a new one. 0 on failure.
DWORD GetAutoCalcField(DocumentData* d, WORD command, DWORD fieldId);

// How the view's calculated values are forgotten after the calculated fields change: the record
// side installs its value cache's reset at start-up (null: nothing to forget). Answers the previous.
using CalcValueCacheReset = int (*)();
CalcValueCacheReset SetCalcValueCacheReset(CalcValueCacheReset reset);
