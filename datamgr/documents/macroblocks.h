// The document's macros in the document file: one block (tag 15) per macro of the macro array, and
// the old macro records of files before revision 33 (tags 12 and 14, one record a block; up to
// revision 3 all records in one block), which are converted into macros once the last block is read.
//
// Answers as the other document blocks: 0, a stream status, kStreamNoMemory (1), kStreamInternal (2)
// for a step kind that cannot be, kStreamDamaged (-4) for stored counts that do not fit their block,
// or -1 for an import step whose table descriptor is not a table block.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/macrorecords.h"
#include "wintypes.h"

// --- Macro blocks -------------------------------------------------------------------------------------

// The bytes a step takes in its block (its 18 and what it owns), and a macro's whole payload.
DWORD StoredMacroStepSize(MMSTEP* step);
DWORD StoredMacroSize(Macro30* macro);
// One tag 15 block.
int WriteMacroBlock(DocumentData* document, Macro30* macro);
// One block per macro in order; the first failure ends them (none without a macro array).
int WriteMacroBlocks(DocumentData* document);
// Called once ReadBlockHeader has counted a block of tag 12, 14 or 15: by the stream version a macro
// (revision 33 on), one old record (revisions 4 to 32) or the block of every old record (up to 3).
int ReadMacroBlock(DocumentData* document, WORD tag);

// --- Old macro records --------------------------------------------------------------------------------

inline constexpr WORD kOldMacroListLimit = 255;
inline constexpr WORD kOldMacroFixedSize = 126;

// One old record: its stored bytes (long at 0, action bits at 4 and 5, the stored find at 6, its own
// number at 8, the records it runs at 10 and 12, the name at 14, a text at 44, a key word at 124)
// and what it owns.
struct OldMacroRecord {
  BYTE fixed[kOldMacroFixedSize];
  HGLOBAL block;                  // byte 4 bit 4
  HGLOBAL commands;               // byte 5 bit 0: 4-byte entries, a command id first
  FormulaRecordHead* formula;     // byte 4 bit 0, a pool block
  FormulaRecordHead* setFormula;  // byte 4 bit 6, a pool block
};

// The document's old records (null: none) and their count; UnlockOldMacros after use.
OldMacroRecord* LockOldMacros(DocumentData* document, WORD* count);
void UnlockOldMacros(DocumentData* document);
// Frees the list with what its records own.
void FreeOldMacroList(DocumentData* document);
// A new list of that many empty records for a document that has none: 0, or kStreamNoMemory (no list).
int NewOldMacroList(DocumentData* document, WORD records);

// Converts one named old record into a macro at the end of the document's macro array: 0, -1 for a
// record without a name, 1 without memory, 2 when the command map cannot be had.
int ConvertOldMacro(DocumentData* document, WORD record);
// After the last block: renumbers the old records and the view objects that name them, converts the
// records of files before revision 33 that have at least one named one, tells the user once when
// records had no place, and frees the list.
int FinishOldMacros(DocumentData* document);

// --- Stored finds named by Find steps -----------------------------------------------------------------

// The procedure answers the new number of a stored find (0: it is gone), given its two words, the
// document and the old number.
using MacroFindRenumberProc = WORD (*)(WORD first, WORD second, DocumentData* document, WORD oldNumber);
// Every Find step that names a stored find takes the procedure's answer; one whose answer is 0
// becomes an empty step.
void RenumberMacroFindSteps(DocumentData* document, MacroFindRenumberProc procedure, WORD first, WORD second);
// The same with a context of the caller's: every Find step whose number is neither 0 nor -1 takes the
// callback's number for (context, document, number), an answer of 0 making it an empty step. The
// number of macros, 0 (the callback never called) without a macro array.
using MacroFindRemapProc = WORD (*)(void* context, DocumentData* document, WORD number);
WORD RemapMacroFindSteps(void* context, DocumentData* document, MacroFindRemapProc callback);
