// Condition sets: every condition of every request of one find in one moveable global block, laid
// out as documents store it. From the start: the header, the conditions (growing up), free space,
// the value area (growing down), the 256-byte formula work buffer while it lies inside, the scan
// stack and, at the very end, the table rows. Offsets are from the block's start, little-endian.
//
// What a running find keeps (the work buffer once it has a block of its own, the calculated-value
// buffer, the scan records, the level slots' page stores) lives beside the block: a stored address
// would mean nothing in another process, so the block's bytes for them stay zero.
#pragma once

#include <bit>

#include "datamgr/builtin/tempindex.h"
#include "expr/velqexpr.h"
#include "kernel/memory.h"
#include "wintypes.h"

static_assert(std::endian::native == std::endian::little, "condition sets are used in place");

// Header offsets.
inline constexpr DWORD kSetSize = 0;               // 32-bit size of the block
inline constexpr DWORD kSetConditionCount = 4;     // 16-bit
inline constexpr DWORD kSetRequestCount = 6;       // 16-bit R: columns of every table row
inline constexpr DWORD kSetTableRowCount = 8;      // 16-bit min(T, 5)
inline constexpr DWORD kSetTableRowsInUse = 10;    // 16-bit
inline constexpr DWORD kSetTableRows = 12;         // 32-bit offset of the table rows
inline constexpr DWORD kSetValueLow = 16;          // 32-bit lowest byte in use of the value area
inline constexpr DWORD kSetWorkBuffer = 28;        // 32-bit offset of the work buffer while inside
inline constexpr DWORD kSetWorkBufferSize = 32;    // 32-bit
inline constexpr DWORD kSetWorkBufferInside = 36;  // 16-bit 1 while inside the block
inline constexpr DWORD kSetScanDepth = 38;         // 16-bit entries on the scan stack
inline constexpr DWORD kSetScanStack = 40;         // 32-bit offset of the scan stack, 4 x T bytes
inline constexpr DWORD kSetLevelSlots = 44;        // two 18-byte level slots
inline constexpr DWORD kSetScanWords = 80;         // 8 bytes of the find scans' work words
inline constexpr DWORD kSetCurrentSlot = 88;       // 16-bit
inline constexpr DWORD kSetCalcBuffer = 90;        // 32-bit, zero: the buffer is kept beside
inline constexpr DWORD kSetCalcBufferSize = 94;    // 32-bit
inline constexpr DWORD kConditionSetHeaderSize = 98;
// Files before version 68 have the header without the two calculated-value words.
inline constexpr DWORD kOldConditionSetHeaderSize = 90;
inline constexpr DWORD kInsideWorkBufferSize = 256;
inline constexpr WORD kMaxConditionTableRows = 5;
inline constexpr WORD kFreeTableRow = 0xAAAA;
inline constexpr WORD kNoConditionTable = 0xAAAA;  // GetFindTableId past the rows in use
inline constexpr SHORT kNoConditionCell = -1;
// Summary keys' pseudo-table in conditions (field id 0x7FFD0000 + n).
inline constexpr WORD kSummaryKeyTable = 32765;

enum ConditionType : BYTE {
  kConditionInactive = 0,  // its field vanished
  kConditionAtLeast = 1,   // >=
  kConditionGreater = 2,   // >
  kConditionBeginsWith = 3,
  kConditionRange = 4,  // both bounds inclusive
  kConditionAtMost = 5,
  kConditionLess = 6,
  kConditionEqual = 7,
  kConditionNotEqual = 8,
  kConditionSoundsLike = 9,
  kConditionFormula = 10,  // "if"
  kConditionPattern = 11,  // "*" or "?"
  kConditionTypeLimit = 12,
};

enum ConditionLink : WORD {
  kLinkAnd = 0,
  kLinkOr = 1,
  kLinkNextField = 2,
  kLinkEndOfRequest = 128,
  kLinkEndOfTable = 129,
};

enum OperandKind : WORD {
  kOperandNumber = 0,
  kOperandText = 1,
  kOperandDate = 2,
  kOperandTime = 3,
  kOperandMemo = 4,
  kOperandBoolean = 5,
  kOperandPicture = 6,
  kOperandFormula = 1000,
  kOperandNone = 1001,
};
inline constexpr BYTE kOperandBlank = 0x80;       // in ConditionOperand::flags
inline constexpr BYTE kOperandDoneByIndex = 255;  // ConditionOperand::doneByIndex
// The prefix of a formula record in the value area, then its code.
inline constexpr DWORD kFindFormulaPrefixSize = 8;

#pragma pack(push, 1)
struct ConditionOperand {
  WORD kind;         // OperandKind
  BYTE doneByIndex;  // set by the key-range planner when an index already guarantees the condition
  BYTE flags;        // kOperandBlank
  BYTE value[8];     // number: double; date, time: 32-bit; boolean: 16-bit; text, memo, formula: offset
};
struct FindCondition {
  BYTE type;      // ConditionType
  BYTE caseFlag;  // 1: text comparisons respect case
  WORD link;      // ConditionLink to the next condition
  WORD fieldIndex;
  WORD tableId;  // 1..n, 0x7FFF, kSummaryKeyTable
  ConditionOperand first;
  ConditionOperand second;  // a range's upper bound, a pattern's fixed prefix; kOperandNone for none
};
#pragma pack(pop)
static_assert(sizeof(ConditionOperand) == 12);
static_assert(sizeof(FindCondition) == 32);

// A set locked for the length of a scope (null for a null set); made again after anything that may
// grow the set.
class LockedConditionSet {
 public:
  explicit LockedConditionSet(HGLOBAL set)
      : set_(set), bytes_(set ? static_cast<BYTE*>(GlobalLock(set)) : nullptr) {}
  ~LockedConditionSet() {
    if (bytes_) GlobalUnlock(set_);
  }
  LockedConditionSet(const LockedConditionSet&) = delete;
  LockedConditionSet& operator=(const LockedConditionSet&) = delete;
  BYTE* get() const { return bytes_; }

 private:
  HGLOBAL set_;
  BYTE* bytes_;
};

// The offset of a text, memo or formula operand's value in the value area.
DWORD OperandOffset(const ConditionOperand& operand);
void SetOperandOffset(ConditionOperand* operand, DWORD offset);
// Whether the kind's value is an offset into the value area (text, memo, formula).
bool OperandHoldsOffset(WORD kind);
// The condition at index (no check), and the header words.
FindCondition* ConditionAt(BYTE* set, WORD index);
const FindCondition* ConditionAt(const BYTE* set, WORD index);
WORD ConditionCount(const BYTE* set);

// The length of a calculated field's (0x7FFF) or summary key's (kSummaryKeyTable) formula result, 0
// when unknown; the fields are the documents', so the record sets install it at start-up.
using CalcResultLengthProc = WORD (*)(WORD tableId, WORD fieldIndex);
CalcResultLengthProc SetCalcResultLength(CalcResultLengthProc lookup);

// A new zero-filled set for R requests over T table slots, its rows free; 0 without memory.
HGLOBAL NewConditionSet(WORD requests, WORD tableSlots);
// Frees the set with its work and calculated-value buffers; a shared set goes with its last holder.
void FreeConditionSet(HGLOBAL set);
// Another holder of the same set (a stored find copied with sharing); the set itself.
HGLOBAL ShareConditionSet(HGLOBAL set);
// A copy of its own; 0 without memory.
HGLOBAL CopyConditionSet(HGLOBAL set);

// Grows the set by extra bytes (rounded to whole KB plus 1 KB with round, the unrounded extra when
// that fails), moving the value area, the inside work buffer, the scan stack and the rows up, and
// every text, memo and formula offset with them, the two operands being built included. 0 or -1000.
int GrowConditionSet(HGLOBAL* set, DWORD extra, BOOL round, ConditionOperand* building,
                     ConditionOperand* buildingSecond);
// Stores value in the request's column of the table's row (claimed when the table has none). 0, or
// -1 for a request index not below R or no free row.
int SetConditionCell(HGLOBAL* set, WORD request, WORD tableId, SHORT value);
// The first condition of the table's group in the request; null for none.
FindCondition* GetConditionEntry(BYTE* set, WORD request, WORD tableId);
// The table of the n-th row in use (free rows skipped), kNoConditionTable past the last.
WORD GetFindTableId(const BYTE* set, WORD n);
// Row r of the table rows (0-based, free rows counted, below the header's row count): its table id
// (kFreeTableRow when free), and its cell for a request (kNoConditionCell past R or for none).
WORD GetConditionRowTable(const BYTE* set, WORD row);
SHORT GetConditionRowCell(const BYTE* set, WORD row, WORD request);
// Gives row r to a table, keeping its cells; kFreeTableRow frees it and sets every cell back to
// kNoConditionCell. The count of rows in use follows.
void SetConditionRowTable(BYTE* set, WORD row, WORD tableId);
// Each condition's field (types 1-9 and 11) as a reference of the formula library's shape (16-bit
// field number, 16-bit table id); a formula operand's and an "if" condition's own references through
// EXPRFINDFLD (a range's upper bound included). 0, or the visitor's non-zero answer, which stops the
// walk.
int ForEachConditionField(BYTE* set, FieldVisitProc visit, ExprContext context);
// Free bytes between the conditions and the value area.
DWORD GetConditionFreeSpace(const BYTE* set);
// Where n bytes may be written below the value area (the set grown when short): the caller writes
// them and stores the offset as the new low end (offset kSetValueLow). 0 when the set cannot grow.
DWORD ReserveConditionValueSpace(HGLOBAL* set, DWORD n, ConditionOperand* building = nullptr,
                                 ConditionOperand* buildingSecond = nullptr);
// Appends a condition with link kLinkEndOfRequest; a calculated field's or summary key's condition
// first sizes the calculated-value buffer. 0, -1000, or -1 for a type past the last.
int AppendFindCondition(WORD* index, BYTE type, WORD tableId, WORD fieldIndex, ConditionOperand* first,
                        ConditionOperand* second, BYTE caseFlag, HGLOBAL* set);
// Makes the condition a range up to the operand.
void SetRangeUpperBound(WORD index, const ConditionOperand* operand, BYTE* set);
// Appends a copy of a condition of another set, its texts and formulas copied into the target's
// value area. 0, -1000, or -1 for a type past the last or a value running past the source.
int CopyFindCondition(WORD* index, HGLOBAL* target, const FindCondition* source, const BYTE* sourceSet);
// The formula work buffer: at least size bytes (a block of its own once it outgrows the inside one).
// 0 or -1000. The address answered stays valid until the set grows or the buffer does.
int EnsureFormulaWorkBuffer(HGLOBAL set, DWORD size);
BYTE* GetFormulaWorkBuffer(HGLOBAL set, DWORD* size);
// The buffer a calculated field's value is evaluated into while conditions are tested. 0 or -1000.
int EnsureCalcValueBuffer(HGLOBAL set, DWORD size);
BYTE* GetCalcValueBuffer(HGLOBAL set, DWORD* size);

// What a running find keeps with a set: the scan records of the joined-table find (one a table slot),
// the two level slots' page stores, the scans' work words and the current slot. Null for no set.
struct ConditionSetRuntime {
  void** scanStack;  // tableSlots entries
  WORD scanDepth;
  TempPageStore levelSlots[2];
  BYTE scanWords[8];
  WORD currentSlot;
};
ConditionSetRuntime* GetConditionSetRuntime(HGLOBAL set);

// The stored image: the block with its work buffer inside (flag 1, its offset, 256 bytes) and every
// address and running state zero. The image's size, and the copy into out (size bytes): 0 or -1.
DWORD ConditionSetImageSize(HGLOBAL set);
int WriteConditionSetImage(HGLOBAL set, BYTE* out, DWORD size);
// Checks a stored image (already in the current layout) against the layout's rules for a document of
// tableCount tables: 0 when it can be used, else kConditionSetDamaged.
inline constexpr int kConditionSetDamaged = -2;
int CheckConditionSetImage(const BYTE* image, DWORD size, WORD tableCount);
// A set made from a stored image: an old one (90-byte header) widened first, then checked; its work
// and calculated-value buffers sized for its conditions again. 0, -1000, or kConditionSetDamaged (no
// set made).
int ReadConditionSetImage(const BYTE* image, DWORD size, BOOL oldLayout, WORD tableCount, HGLOBAL* set);
