// Condition sets: the block and the record a running find keeps beside it.
#include "datamgr/finds/conditionsets.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "kernel/memory.h"

namespace {

// Also returned for a null handle or a block that cannot be locked.
constexpr int kNoMemory = -1000;
constexpr int kBadConditionType = -1;
constexpr DWORD kConditionSize = sizeof(FindCondition);
// Growth below this many free bytes comes before a condition is appended.
constexpr DWORD kConditionRoom = 32;
constexpr WORD kCalcTable = 0x7FFF;
constexpr WORD kFormulaExpectsBoolean = EXPR_BOOLEAN;

// What a running find keeps with one set. The set's bytes hold none of it.
struct SetRecord {
  // Counts the maker. A set without a record has one holder too, which is how FreeConditionSet
  // reads a missing record.
  LONG holders = 1;
  HGLOBAL outsideWork = nullptr;  // the work buffer once it left the block
  HGLOBAL calcBuffer = nullptr;
  // The size asked for, not what the allocator gave; EnsureCalcValueBuffer compares against it.
  DWORD calcSize = 0;
  // One pointer per scan slot. They stay out of the block because its slots are four bytes wide
  // and a pointer may be wider.
  std::vector<void*> scans;
  ConditionSetRuntime runtime{};
};

// Guards the map and the records in it. The mutex is not recursive, so a routine holding it must
// not call one that takes it, such as AllocateSet, DropRecord or EnsureCalcValueBuffer.
std::mutex g_recordsLock;
// Records are held by pointer so that one keeps its address when GrowConditionSet moves it to a
// new handle; a pointer from GetConditionSetRuntime then still holds.
std::unordered_map<HGLOBAL, std::unique_ptr<SetRecord>> g_records;

// Stands in until a lookup is installed, so that g_calcResultLength can be called without a null
// test.
WORD NoCalcResultLength(WORD, WORD) {
  return 0;
}
CalcResultLengthProc g_calcResultLength = &NoCalcResultLength;

// The set's record, made on first use.
SetRecord& RecordOf(HGLOBAL set) {
  // The caller holds g_recordsLock here and in FindRecord, and for as long as it uses the record.
  auto& slot = g_records[set];
  if (!slot) slot = std::make_unique<SetRecord>();
  return *slot;
}

SetRecord* FindRecord(HGLOBAL set) {
  const auto it = g_records.find(set);
  return it == g_records.end() ? nullptr : it->second.get();
}

// Goes through memcpy because text and formula records are packed end to end and their words may
// lie at odd offsets.
template <typename T>
T Get(const BYTE* p, DWORD offset) {
  T value;
  std::memcpy(&value, p + offset, sizeof value);
  return value;
}
template <typename T>
void Put(BYTE* p, DWORD offset, T value) {
  std::memcpy(p + offset, &value, sizeof value);
}

DWORD Long(const BYTE* set, DWORD offset) {
  return Get<DWORD>(set, offset);
}
WORD Word(const BYTE* set, DWORD offset) {
  return Get<WORD>(set, offset);
}

// A row is a word for the table id and a word per request: with three requests, 8 bytes.
DWORD RowWidth(const BYTE* set) {
  return 2u * (Word(set, kSetRequestCount) + 1u);
}

BYTE* RowAt(BYTE* set, WORD row) {
  return set + Long(set, kSetTableRows) + size_t{row} * RowWidth(set);
}
const BYTE* RowAt(const BYTE* set, WORD row) {
  return set + Long(set, kSetTableRows) + size_t{row} * RowWidth(set);
}

// The row of the table, -1 for none.
int FindRow(const BYTE* set, WORD tableId) {
  // Searching for kFreeTableRow finds the first free row; SetConditionCell relies on this.
  const WORD rows = Word(set, kSetTableRowCount);
  for (WORD r = 0; r < rows; ++r)
    if (Word(RowAt(set, r), 0) == tableId) return r;
  return -1;
}

// Other kinds keep their value in the operand itself, where adding growth would corrupt it. A null
// operand is skipped.
void MoveOperand(ConditionOperand* operand, DWORD growth) {
  if (operand && OperandHoldsOffset(operand->kind))
    SetOperandOffset(operand, OperandOffset(*operand) + growth);
}

// A moveable zero-filled block whose handle starts without a record (a handle freed elsewhere may
// come back).
HGLOBAL AllocateSet(DWORD size) {
  HGLOBAL set = GlobalAlloc(GHND, size);
  if (set) {
    std::lock_guard guard(g_recordsLock);
    g_records.erase(set);
  }
  return set;
}

// The record's buffers freed and the record dropped.
void DropRecord(HGLOBAL set) {
  // The record is taken out under the lock, and its buffers are freed after the lock is gone.
  std::unique_ptr<SetRecord> record;
  {
    std::lock_guard guard(g_recordsLock);
    const auto it = g_records.find(set);
    if (it == g_records.end()) return;
    record = std::move(it->second);
    g_records.erase(it);
  }
  if (record->outsideWork) GlobalFree(record->outsideWork);
  if (record->calcBuffer) GlobalFree(record->calcBuffer);
}

// Resizes or allocates a buffer of the record; false without memory.
bool SizeBuffer(HGLOBAL* buffer, DWORD size) {
  if (*buffer) {
    // A failed GlobalReAlloc leaves the old buffer valid, so the stored handle changes only after
    // success.
    HGLOBAL grown = GlobalReAlloc(*buffer, size, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!grown) return false;
    *buffer = grown;
    return true;
  }
  *buffer = GlobalAlloc(GHND, size);
  return *buffer != nullptr;
}

// Locked for the span of one routine.
class Locked {
 public:
  // Code that may grow the set ends its Locked first and takes a new one afterwards, since
  // GlobalReAlloc can move the block and leave this pointer stale.
  explicit Locked(HGLOBAL set) : set_(set), bytes_(set ? static_cast<BYTE*>(GlobalLock(set)) : nullptr) {}
  ~Locked() {
    if (bytes_) GlobalUnlock(set_);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  BYTE* get() const { return bytes_; }

 private:
  HGLOBAL set_;
  BYTE* bytes_;
};

// The text's length in the value area with its flag byte and NUL, 0 when it runs past limit.
DWORD TextRecordLength(const BYTE* set, DWORD offset, DWORD limit) {
  // For "ab" at offset 100, the flag byte is at 100, the letters at 101 and 102 and the NUL at
  // 103, which gives 4. The search stays below limit, so a missing NUL cannot lead it out of the
  // area.
  if (offset + 1 >= limit) return 0;
  const void* end = std::memchr(set + offset + 1, 0, limit - offset - 1);
  return end ? static_cast<DWORD>(static_cast<const BYTE*>(end) - (set + offset)) + 1 : 0;
}

// Where the inside work buffer lies: just below the scan stack.
DWORD InsideWorkOffset(const BYTE* set) {
  // From low to high a block holds the header, the conditions growing up, free space, the text and
  // formula records growing down, the inside work buffer, the scan stack and the table rows.
  return Long(set, kSetScanStack) - kInsideWorkBufferSize;
}

// The bytes a running find changes, cleared: the scan depth, the level slots, the work words, the
// current slot, the calculated-value words, the scan stack and the inside work buffer. The work
// buffer is recorded inside at its place.
void ClearRunningState(BYTE* set) {
  Put<WORD>(set, kSetScanDepth, 0);
  // This clears the work buffer words as well, so they are written after it.
  std::memset(set + kSetLevelSlots, 0, kConditionSetHeaderSize - kSetLevelSlots);
  const DWORD work = InsideWorkOffset(set);
  Put<DWORD>(set, kSetWorkBuffer, work);
  Put<DWORD>(set, kSetWorkBufferSize, kInsideWorkBufferSize);
  Put<WORD>(set, kSetWorkBufferInside, 1);
  // Stops at the table rows, which are part of the find and not of its running state.
  std::memset(set + work, 0, Long(set, kSetTableRows) - work);
}

bool IsCalculatedTable(WORD tableId) {
  return tableId == kCalcTable || tableId == kSummaryKeyTable;
}

bool ValidTableId(WORD tableId, WORD tableCount) {
  return (tableId >= 1 && tableId <= tableCount) || IsCalculatedTable(tableId);
}

bool ValidLink(WORD link) {
  return link == kLinkAnd || link == kLinkOr || link == kLinkNextField || link == kLinkEndOfRequest ||
         link == kLinkEndOfTable;
}

bool ValidKind(WORD kind) {
  return kind <= kOperandPicture || kind == kOperandFormula || kind == kOperandNone;
}

// An operand's text or formula record lies in the value area [low, high) whole.
bool OperandInside(const BYTE* image, const ConditionOperand& operand, DWORD low, DWORD high) {
  // The kind is checked first because it decides whether the value bytes are an offset at all.
  if (!ValidKind(operand.kind)) return false;
  if (!OperandHoldsOffset(operand.kind)) return true;
  const DWORD offset = OperandOffset(operand);
  if (offset < low || offset >= high) return false;
  if (operand.kind != kOperandFormula) return TextRecordLength(image, offset, high) != 0;
  // Measured as high - offset, which cannot wrap after the test above; offset plus a length taken
  // from the image could.
  if (high - offset < kFindFormulaPrefixSize) return false;
  const WORD length = Word(image, offset);
  if (length == 0 || length > high - offset - kFindFormulaPrefixSize) return false;
  const BYTE* code = image + offset + kFindFormulaPrefixSize;
  // EXPRTYPE walks the code, so it is called only on code ExprCheckCode has accepted.
  if (ExprCheckCode(code, length) != 0) return false;
  WORD type = 0;
  WORD size = 0;
  if (EXPRTYPE(code, &type, &size) != 0) return false;
  // The work buffer is sized from the stored result size: it must be the code's own.
  return Word(image, offset + 2) == type && Word(image, offset + 4) == size &&
         Word(image, offset + 6) <= kFormulaExpectsBoolean;
}

// The set's work and calculated-value buffers made as large as its conditions need.
int SizeRunningBuffers(HGLOBAL set) {
  // The operands' offsets are followed without a check, so the image must have passed
  // CheckConditionSetImage.
  DWORD work = 0;
  DWORD calc = 0;
  {
    Locked bytes(set);
    BYTE* s = bytes.get();
    for (WORD i = 0; i < ConditionCount(s); ++i) {
      const FindCondition* c = ConditionAt(s, i);
      // The word at 4 of a formula's prefix is its result size; one more byte is asked for. A
      // result size of 40 needs a buffer of 41.
      for (const ConditionOperand* o : {&c->first, &c->second})
        if (o->kind == kOperandFormula) work = std::max<DWORD>(work, Word(s, OperandOffset(*o) + 4) + 1u);
      if (IsCalculatedTable(c->tableId))
        calc = std::max<DWORD>(calc, g_calcResultLength(c->tableId, c->fieldIndex) + 2u);
    }
  }
  if (work > kInsideWorkBufferSize)
    if (int status = EnsureFormulaWorkBuffer(set, work)) return status;
  if (calc) return EnsureCalcValueBuffer(set, calc);
  return 0;
}

// Widens a record of the old layout (90-byte header): the header's offsets and the operands' text
// and formula offsets move by the 8 bytes. Counts past the record are left for the check. Empty for
// a record shorter than the old header, or one whose widened size no DWORD counts.
std::vector<BYTE> WidenOldImage(const BYTE* image, DWORD size) {
  // Offsets count from the block's start, so everything after the header moves by the header's
  // growth: a stored offset of 500 becomes 508.
  constexpr DWORD shift = kConditionSetHeaderSize - kOldConditionSetHeaderSize;
  if (size < kOldConditionSetHeaderSize || size > std::numeric_limits<DWORD>::max() - shift) return {};
  std::vector<BYTE> wide(size + shift, 0);
  std::memcpy(wide.data(), image, kOldConditionSetHeaderSize);
  std::memcpy(wide.data() + kConditionSetHeaderSize, image + kOldConditionSetHeaderSize,
              size - kOldConditionSetHeaderSize);
  BYTE* w = wide.data();
  Put<DWORD>(w, kSetSize, Long(w, kSetSize) + shift);
  for (DWORD at : {kSetTableRows, kSetValueLow, kSetScanStack}) Put<DWORD>(w, at, Long(w, at) + shift);
  // With an outside buffer this word is no offset into the block and must not be shifted.
  if (Word(w, kSetWorkBufferInside)) Put<DWORD>(w, kSetWorkBuffer, Long(w, kSetWorkBuffer) + shift);
  const DWORD room = (size - kOldConditionSetHeaderSize) / kConditionSize;
  // A damaged count could lead the loop past the record, so it is capped at the whole conditions
  // that fit. The stored count stays as it was, for CheckConditionSetImage to refuse.
  const WORD count = static_cast<WORD>(std::min<DWORD>(ConditionCount(w), room));
  for (WORD i = 0; i < count; ++i) {
    FindCondition* c = ConditionAt(w, i);
    MoveOperand(&c->first, shift);
    MoveOperand(&c->second, shift);
  }
  return wide;
}

}  // namespace

// The offset counts from the start of the set's block, so it survives a move of the block but not
// a shift inside it; see MoveOperand.
DWORD OperandOffset(const ConditionOperand& operand) {
  return Get<DWORD>(operand.value, 0);
}

void SetOperandOffset(ConditionOperand* operand, DWORD offset) {
  Put<DWORD>(operand->value, 0, offset);
}

bool OperandHoldsOffset(WORD kind) {
  return kind == kOperandText || kind == kOperandMemo || kind == kOperandFormula;
}

// The index is not checked, and the pointer holds while the set stays locked and is not grown.
FindCondition* ConditionAt(BYTE* set, WORD index) {
  return reinterpret_cast<FindCondition*>(set + kConditionSetHeaderSize + size_t{kConditionSize} * index);
}

const FindCondition* ConditionAt(const BYTE* set, WORD index) {
  return reinterpret_cast<const FindCondition*>(set + kConditionSetHeaderSize +
                                                size_t{kConditionSize} * index);
}

WORD ConditionCount(const BYTE* set) {
  return Word(set, kSetConditionCount);
}

CalcResultLengthProc SetCalcResultLength(CalcResultLengthProc lookup) {
  // The built-in default is reported as null, so a caller can hand the result back later to
  // restore what was there.
  CalcResultLengthProc old = g_calcResultLength == &NoCalcResultLength ? nullptr : g_calcResultLength;
  g_calcResultLength = lookup ? lookup : &NoCalcResultLength;
  return old;
}

HGLOBAL NewConditionSet(WORD requests, WORD tableSlots) {
  const DWORD rows = std::min<WORD>(tableSlots, kMaxConditionTableRows);
  const DWORD rowWidth = 2u * (requests + 1u);
  // Rounds up to whole kilobytes with room for header, work buffer and first conditions. Two
  // requests and five slots need 30 bytes of rows and 20 of scan stack: 852 rounds to 1024, the
  // rows start at 994 and the scan stack at 974.
  const DWORD size = ((rowWidth * rows + 4u * tableSlots + 802u) & ~DWORD{1023}) + 1024u;
  HGLOBAL set = AllocateSet(size);
  if (!set) return nullptr;
  Locked bytes(set);
  BYTE* s = bytes.get();
  const DWORD rowOffset = size - rowWidth * rows;
  const DWORD scanStack = rowOffset - 4u * tableSlots;
  const DWORD work = scanStack - kInsideWorkBufferSize;
  Put<DWORD>(s, kSetSize, size);
  Put<WORD>(s, kSetRequestCount, requests);
  Put<WORD>(s, kSetTableRowCount, static_cast<WORD>(rows));
  Put<DWORD>(s, kSetTableRows, rowOffset);
  // The value area is empty at first, so its low end is where the work buffer starts.
  Put<DWORD>(s, kSetValueLow, work);
  Put<DWORD>(s, kSetWorkBuffer, work);
  Put<DWORD>(s, kSetWorkBufferSize, kInsideWorkBufferSize);
  Put<WORD>(s, kSetWorkBufferInside, 1);
  Put<DWORD>(s, kSetScanStack, scanStack);
  // Bytes of 0xFF make each cell -1, which GetConditionEntry takes as no condition. The table ids
  // are then written over with the free mark.
  std::memset(s + rowOffset, 0xFF, size_t{rowWidth} * rows);
  for (WORD r = 0; r < rows; ++r) Put<WORD>(RowAt(s, r), 0, kFreeTableRow);
  return set;
}

void FreeConditionSet(HGLOBAL set) {
  if (!set) return;
  {
    // The guard ends with this block because DropRecord takes the same lock.
    std::lock_guard guard(g_recordsLock);
    if (SetRecord* record = FindRecord(set); record && record->holders > 1) {
      --record->holders;
      return;
    }
  }
  DropRecord(set);
  GlobalFree(set);
}

HGLOBAL ShareConditionSet(HGLOBAL set) {
  if (!set) return nullptr;
  std::lock_guard guard(g_recordsLock);
  // The same handle is given out again, so holders see each other's changes, and each share needs
  // its own FreeConditionSet.
  ++RecordOf(set).holders;
  return set;
}

HGLOBAL CopyConditionSet(HGLOBAL set) {
  if (!set) return nullptr;
  const DWORD size = GlobalSize(set);
  HGLOBAL copy = AllocateSet(size);
  if (!copy) return nullptr;
  {
    Locked from(set);
    Locked to(copy);
    std::memcpy(to.get(), from.get(), size);
    // A copy is no running find: its work buffer starts inside again.
    ClearRunningState(to.get());
  }
  // The copy gets buffers as large as the source's, so its formulas and calculated values fit from
  // the start. This follows ClearRunningState, which set the buffer size back to the inside one.
  DWORD work = 0;
  DWORD calc = 0;
  {
    std::lock_guard guard(g_recordsLock);
    if (const SetRecord* record = FindRecord(set)) {
      if (record->outsideWork) work = GlobalSize(record->outsideWork);
      calc = record->calcSize;
    }
  }
  if ((work && EnsureFormulaWorkBuffer(copy, work) != 0) ||
      (calc && EnsureCalcValueBuffer(copy, calc) != 0)) {
    // Also frees whichever buffer was already made for the copy.
    FreeConditionSet(copy);
    return nullptr;
  }
  return copy;
}

// Space is opened between the conditions and the value area, so what lies above moves up and each
// offset to it must follow. On failure the set is unchanged. On success the handle may be a new
// one and old pointers into the block are stale.
int GrowConditionSet(HGLOBAL* set, DWORD extra, BOOL round, ConditionOperand* building,
                     ConditionOperand* buildingSecond) {
  if (!set || !*set) return kNoMemory;
  DWORD size = 0;
  {
    Locked bytes(*set);
    if (!bytes.get()) return kNoMemory;
    size = Long(bytes.get(), kSetSize);
  }
  // Rounding leads to fewer moves later: 32 becomes 1024, and an exact 1024 becomes 2048.
  const DWORD rounded = round ? (extra & ~DWORD{1023}) + 1024u : extra;
  DWORD growth = rounded;
  if (size > 0xFFFFFFFFu - growth) return kNoMemory;
  HGLOBAL grown = GlobalReAlloc(*set, size + growth, GMEM_MOVEABLE | GMEM_ZEROINIT);
  // When the rounded size cannot be had, the bare need is tried before giving up.
  if (!grown && rounded != extra) {
    growth = extra;
    grown = GlobalReAlloc(*set, size + growth, GMEM_MOVEABLE | GMEM_ZEROINIT);
  }
  if (!grown) return kNoMemory;
  // The record is keyed by handle, so it must move along, or the holder count and buffers would be
  // lost to the set.
  if (grown != *set) {
    std::lock_guard guard(g_recordsLock);
    if (auto it = g_records.find(*set); it != g_records.end()) {
      auto record = std::move(it->second);
      g_records.erase(it);
      g_records[grown] = std::move(record);
    }
    *set = grown;
  }
  Locked bytes(*set);
  BYTE* s = bytes.get();
  const DWORD low = Long(s, kSetValueLow);
  // With size 1024, low 800 and growth 1024, bytes 800 to 1023 go to 1824 to 2047. The ranges can
  // overlap, hence memmove.
  std::memmove(s + low + growth, s + low, size - low);
  std::memset(s + low, 0, growth);
  for (DWORD at : {kSetTableRows, kSetValueLow, kSetScanStack}) Put<DWORD>(s, at, Long(s, at) + growth);
  if (Word(s, kSetWorkBufferInside)) Put<DWORD>(s, kSetWorkBuffer, Long(s, kSetWorkBuffer) + growth);
  for (WORD i = 0; i < ConditionCount(s); ++i) {
    FindCondition* c = ConditionAt(s, i);
    MoveOperand(&c->first, growth);
    MoveOperand(&c->second, growth);
  }
  // These operands are still the caller's and not among the set's conditions, so the loop above
  // missed them.
  MoveOperand(building, growth);
  MoveOperand(buildingSecond, growth);
  Put<DWORD>(s, kSetSize, size + growth);
  return 0;
}

// A table without a row takes the first free one. The result is -1 when the request is out of
// range or no row is free.
int SetConditionCell(HGLOBAL* set, WORD request, WORD tableId, SHORT value) {
  if (!set || !*set) return -1;
  Locked bytes(*set);
  BYTE* s = bytes.get();
  if (request >= Word(s, kSetRequestCount)) return -1;
  int row = FindRow(s, tableId);
  if (row < 0) {
    row = FindRow(s, kFreeTableRow);
    if (row < 0) return -1;
    Put<WORD>(RowAt(s, static_cast<WORD>(row)), 0, tableId);
    Put<WORD>(s, kSetTableRowsInUse, static_cast<WORD>(Word(s, kSetTableRowsInUse) + 1));
  }
  // Cells follow the table id word, so request 2 is at byte 6 of its row.
  Put<SHORT>(RowAt(s, static_cast<WORD>(row)), 2u + 2u * request, value);
  return 0;
}

FindCondition* GetConditionEntry(BYTE* set, WORD request, WORD tableId) {
  if (!set || request >= Word(set, kSetRequestCount)) return nullptr;
  const int row = FindRow(set, tableId);
  if (row < 0) return nullptr;
  const SHORT cell = Get<SHORT>(RowAt(set, static_cast<WORD>(row)), 2u + 2u * request);
  // Empty cells are negative, and a cell past the last condition gives null instead of a pointer
  // into free space.
  if (cell < 0 || cell >= ConditionCount(set)) return nullptr;
  return ConditionAt(set, static_cast<WORD>(cell));
}

// Counts rows in use from zero and skips free ones: with rows free, 4, free, 7, n = 1 gives table
// 7.
WORD GetFindTableId(const BYTE* set, WORD n) {
  if (!set) return kNoConditionTable;
  const WORD rows = Word(set, kSetTableRowCount);
  for (WORD r = 0; r < rows; ++r) {
    const WORD id = Word(RowAt(set, r), 0);
    if (id == kFreeTableRow) continue;
    if (n-- == 0) return id;
  }
  return kNoConditionTable;
}

WORD GetConditionRowTable(const BYTE* set, WORD row) {
  if (!set || row >= Word(set, kSetTableRowCount)) return kFreeTableRow;
  return Word(RowAt(set, row), 0);
}

SHORT GetConditionRowCell(const BYTE* set, WORD row, WORD request) {
  if (!set || row >= Word(set, kSetTableRowCount) || request >= Word(set, kSetRequestCount))
    return kNoConditionCell;
  return Get<SHORT>(RowAt(set, row), 2u + 2u * request);
}

void SetConditionRowTable(BYTE* set, WORD row, WORD tableId) {
  if (!set || row >= Word(set, kSetTableRowCount)) return;
  BYTE* r = RowAt(set, row);
  const bool wasFree = Word(r, 0) == kFreeTableRow;
  const bool free = tableId == kFreeTableRow;
  Put<WORD>(r, 0, tableId);
  // The cells are emptied with the row, so that the next table to take it does not inherit them.
  if (free) std::memset(r + 2, 0xFF, RowWidth(set) - 2);
  const WORD inUse = Word(set, kSetTableRowsInUse);
  // The count changes only when a row goes from free to used or back; giving a used row another
  // table leaves it alone.
  if (wasFree && !free) Put<WORD>(set, kSetTableRowsInUse, static_cast<WORD>(inUse + 1));
  if (!wasFree && free && inUse) Put<WORD>(set, kSetTableRowsInUse, static_cast<WORD>(inUse - 1));
}

// The first nonzero answer of visit ends the walk and is returned. Formulas hand their fields to
// visit in place, within the set's own bytes.
int ForEachConditionField(BYTE* set, FieldVisitProc visit, ExprContext context) {
  if (!set || !visit) return 0;
  for (WORD i = 0; i < ConditionCount(set); ++i) {
    FindCondition* c = ConditionAt(set, i);
    if (c->type == kConditionInactive || c->type >= kConditionTypeLimit) continue;
    // A formula condition names its fields inside its code, so no reference is made up from the
    // condition itself.
    if (c->type != kConditionFormula) {
      // The formula library's reference: its type byte, the field id, the length.
      BYTE reference[7] = {};
      reference[0] = static_cast<BYTE>(c->first.kind <= kOperandPicture ? c->first.kind : 0);
      // Conditions number fields from 0 and references from 1. The two length bytes at 5 stay
      // zero.
      Put<WORD>(reference, 1, static_cast<WORD>(c->fieldIndex + 1));
      Put<WORD>(reference, 3, c->tableId);
      if (SHORT stop = visit(reference, context)) return stop;
    }
    // A range may end at a formula as well as start at one.
    for (ConditionOperand* o : {&c->first, &c->second}) {
      if (o->kind != kOperandFormula) continue;
      if (SHORT stop = EXPRFINDFLD(set + OperandOffset(*o) + kFindFormulaPrefixSize, visit, context))
        return stop;
    }
  }
  return 0;
}

// The gap between the last condition and the lowest value record. Conditions and records both draw
// on it from opposite ends.
DWORD GetConditionFreeSpace(const BYTE* set) {
  const DWORD used = kConditionSetHeaderSize + kConditionSize * ConditionCount(set);
  const DWORD low = Long(set, kSetValueLow);
  return low > used ? low - used : 0;
}

// Finds the place but does not claim it: the caller writes its record there and then lowers
// kSetValueLow, as CopyFindCondition does. A second call before that returns the same space. 0
// means failure.
DWORD ReserveConditionValueSpace(HGLOBAL* set, DWORD n, ConditionOperand* building,
                                 ConditionOperand* buildingSecond) {
  if (!set || !*set) return 0;
  DWORD free = 0;
  {
    Locked bytes(*set);
    free = GetConditionFreeSpace(bytes.get());
  }
  // Asks for the shortfall alone; operands already pointing into the set are passed so that their
  // offsets follow the growth.
  if (free < n && GrowConditionSet(set, n - free, TRUE, building, buildingSecond) != 0) return 0;
  Locked bytes(*set);
  return Long(bytes.get(), kSetValueLow) - n;
}

int AppendFindCondition(WORD* index, BYTE type, WORD tableId, WORD fieldIndex, ConditionOperand* first,
                        ConditionOperand* second, BYTE caseFlag, HGLOBAL* set) {
  if (type >= kConditionTypeLimit) return kBadConditionType;
  if (!set || !*set) return kNoMemory;
  if (IsCalculatedTable(tableId)) {
    const DWORD length = g_calcResultLength(tableId, fieldIndex) + 2u;
    if (EnsureCalcValueBuffer(*set, length) != 0) return kNoMemory;
  }
  DWORD free = 0;
  {
    Locked bytes(*set);
    free = GetConditionFreeSpace(bytes.get());
  }
  // Growth comes before the set is locked and the new entry's address is taken, since it may move
  // the block.
  if (free < kConditionRoom && GrowConditionSet(set, kConditionRoom, TRUE, first, second) != 0)
    return kNoMemory;
  Locked bytes(*set);
  BYTE* s = bytes.get();
  const WORD at = ConditionCount(s);
  FindCondition* c = ConditionAt(s, at);
  *c = FindCondition{};
  c->type = type;
  c->caseFlag = caseFlag;
  // A provisional link that makes each new condition end its request; the code that builds the set
  // changes it when more follows.
  c->link = kLinkEndOfRequest;
  c->fieldIndex = fieldIndex;
  c->tableId = tableId;
  if (first) c->first = *first;
  if (second)
    c->second = *second;
  else
    c->second.kind = kOperandNone;
  // Counted once it is filled in.
  Put<WORD>(s, kSetConditionCount, static_cast<WORD>(at + 1));
  if (index) *index = at;
  return 0;
}

// The operand is copied as it stands, so a text or formula must already lie in this set's value
// area. The first operand becomes the range's lower end.
void SetRangeUpperBound(WORD index, const ConditionOperand* operand, BYTE* set) {
  FindCondition* c = ConditionAt(set, index);
  c->type = kConditionRange;
  c->second = *operand;
}

int CopyFindCondition(WORD* index, HGLOBAL* target, const FindCondition* source, const BYTE* sourceSet) {
  if (!target || !*target || !source || !sourceSet) return kNoMemory;
  // Taken first: the source may lie in the target, which moves as it grows.
  const FindCondition from = *source;
  if (from.type >= kConditionTypeLimit) return kBadConditionType;
  // Operands and their records are first copied out of the source, so the source pointers are no
  // longer needed when the target starts to grow.
  ConditionOperand operands[2] = {from.first, from.second};
  std::vector<BYTE> records[2];
  const DWORD sourceEnd = Long(sourceSet, kSetSize);
  for (int k = 0; k < 2; ++k) {
    if (!OperandHoldsOffset(operands[k].kind)) continue;
    const DWORD offset = OperandOffset(operands[k]);
    DWORD length = 0;
    if (operands[k].kind == kOperandFormula) {
      length = kFindFormulaPrefixSize + Word(sourceSet, offset);
      // The target's work buffer must hold this formula's result when the find runs.
      if (EnsureFormulaWorkBuffer(*target, Word(sourceSet, offset + 4) + 1u) != 0) return kNoMemory;
    } else {
      length = TextRecordLength(sourceSet, offset, sourceEnd);
    }
    if (length == 0 || offset + length > sourceEnd) return kBadConditionType;
    records[k].assign(sourceSet + offset, sourceSet + offset + length);
  }
  for (int k = 0; k < 2; ++k) {
    if (records[k].empty()) continue;
    const auto length = static_cast<DWORD>(records[k].size());
    // Both operands go along because making room for the second can shift the first, already
    // placed. One not yet placed is shifted too, but gets its new offset below.
    const DWORD at = ReserveConditionValueSpace(target, length, &operands[0], &operands[1]);
    if (at == 0) return kNoMemory;
    Locked bytes(*target);
    std::memcpy(bytes.get() + at, records[k].data(), length);
    // Lowering the value area's start claims the space for this record.
    Put<DWORD>(bytes.get(), kSetValueLow, at);
    SetOperandOffset(&operands[k], at);
  }
  // The source's link is not carried over: the copy ends its request until it is linked anew.
  return AppendFindCondition(index, from.type, from.tableId, from.fieldIndex, &operands[0], &operands[1],
                             from.caseFlag, target);
}

int EnsureFormulaWorkBuffer(HGLOBAL set, DWORD size) {
  if (!set) return kNoMemory;
  Locked bytes(set);
  BYTE* s = bytes.get();
  if (!s) return kNoMemory;
  // The buffer grows but does not shrink, so each condition can ask for its own need and the
  // largest wins.
  if (size <= Long(s, kSetWorkBufferSize)) return 0;
  std::lock_guard guard(g_recordsLock);
  SetRecord& record = RecordOf(set);
  if (!SizeBuffer(&record.outsideWork, size)) return kNoMemory;
  // From here on the inside word sends GetFormulaWorkBuffer to the record's handle. The room
  // inside the block stays, since other offsets are reckoned around it.
  Put<DWORD>(s, kSetWorkBuffer, 0);
  Put<WORD>(s, kSetWorkBufferInside, 0);
  Put<DWORD>(s, kSetWorkBufferSize, size);
  return 0;
}

BYTE* GetFormulaWorkBuffer(HGLOBAL set, DWORD* size) {
  if (size) *size = 0;
  if (!set) return nullptr;
  Locked bytes(set);
  BYTE* s = bytes.get();
  if (!s) return nullptr;
  if (size) *size = Long(s, kSetWorkBufferSize);
  // The pointer leaves without a lock held for it, so it is good only until the set or its buffer
  // is resized or freed.
  if (Word(s, kSetWorkBufferInside)) return s + Long(s, kSetWorkBuffer);
  std::lock_guard guard(g_recordsLock);
  const SetRecord* record = FindRecord(set);
  if (!record || !record->outsideWork) return nullptr;
  auto* buffer = static_cast<BYTE*>(GlobalLock(record->outsideWork));
  GlobalUnlock(record->outsideWork);
  return buffer;
}

int EnsureCalcValueBuffer(HGLOBAL set, DWORD size) {
  if (!set) return kNoMemory;
  std::lock_guard guard(g_recordsLock);
  SetRecord& record = RecordOf(set);
  if (size <= record.calcSize) return 0;
  if (!SizeBuffer(&record.calcBuffer, size)) return kNoMemory;
  // Raised after the buffer has grown, so a failure leaves the size and the buffer in step.
  record.calcSize = size;
  return 0;
}

BYTE* GetCalcValueBuffer(HGLOBAL set, DWORD* size) {
  if (size) *size = 0;
  std::lock_guard guard(g_recordsLock);
  const SetRecord* record = set ? FindRecord(set) : nullptr;
  if (!record || !record->calcBuffer) return nullptr;
  if (size) *size = record->calcSize;
  auto* buffer = static_cast<BYTE*>(GlobalLock(record->calcBuffer));
  GlobalUnlock(record->calcBuffer);
  return buffer;
}

// The runtime lives in the record, so it stays at one address until the set's last holder frees
// it.
ConditionSetRuntime* GetConditionSetRuntime(HGLOBAL set) {
  if (!set) return nullptr;
  DWORD slots = 0;
  {
    Locked bytes(set);
    if (!bytes.get()) return nullptr;
    // The scan stack runs up to the table rows at four bytes a slot: from 974 to 994 are 5 slots.
    slots = (Long(bytes.get(), kSetTableRows) - Long(bytes.get(), kSetScanStack)) / 4u;
  }
  std::lock_guard guard(g_recordsLock);
  SetRecord& record = RecordOf(set);
  // A change in the slot count empties every slot; with the same count the stored scans are kept.
  if (record.scans.size() != slots) record.scans.assign(slots, nullptr);
  // Set on each call, because assign may have moved the vector's storage.
  record.runtime.scanStack = record.scans.data();
  return &record.runtime;
}

DWORD ConditionSetImageSize(HGLOBAL set) {
  if (!set) return 0;
  Locked bytes(set);
  // The size comes from the header, as GlobalSize may report more than was asked for.
  return bytes.get() ? Long(bytes.get(), kSetSize) : 0;
}

int WriteConditionSetImage(HGLOBAL set, BYTE* out, DWORD size) {
  if (!set || !out || size != ConditionSetImageSize(set)) return -1;
  {
    Locked bytes(set);
    std::memcpy(out, bytes.get(), size);
  }
  // Clears the written copy alone, so a find running on the set is not disturbed.
  ClearRunningState(out);
  return 0;
}

// Reads the image without changing it. The first line makes sure a whole header is there before
// other words are read, and the layout is settled before rows, conditions or operands are
// followed.
int CheckConditionSetImage(const BYTE* image, DWORD size, WORD tableCount) {
  if (!image || size < kConditionSetHeaderSize || Long(image, kSetSize) != size) return kConditionSetDamaged;
  const WORD count = ConditionCount(image);
  const WORD requests = Word(image, kSetRequestCount);
  const WORD rows = Word(image, kSetTableRowCount);
  const DWORD rowOffset = Long(image, kSetTableRows);
  const DWORD low = Long(image, kSetValueLow);
  const DWORD scanStack = Long(image, kSetScanStack);
  const WORD inside = Word(image, kSetWorkBufferInside);
  // An outside buffer's stored address means nothing here; the inside one lies below the stack.
  const DWORD work = inside == 1 ? Long(image, kSetWorkBuffer) : InsideWorkOffset(image);
  // Reckoned in 64 bits, so that large counts or offsets from a damaged image cannot wrap round
  // and pass.
  const uint64_t conditionsEnd = kConditionSetHeaderSize + uint64_t{kConditionSize} * count;
  const uint64_t rowsEnd = rowOffset + uint64_t{rows} * 2u * (requests + 1u);
  // The parts must lie in order without overlap, and the rows must end exactly at the image's end.
  // The test of scanStack also catches an InsideWorkOffset that wrapped below zero.
  if (inside > 1 || conditionsEnd > low || low > work || scanStack < kInsideWorkBufferSize ||
      uint64_t{work} + kInsideWorkBufferSize > scanStack || scanStack > rowOffset || rowsEnd != size ||
      rows > kMaxConditionTableRows || Word(image, kSetTableRowsInUse) > rows)
    return kConditionSetDamaged;
  for (WORD r = 0; r < rows; ++r) {
    const BYTE* row = RowAt(image, r);
    const WORD id = Word(row, 0);
    if (id != kFreeTableRow && !ValidTableId(id, tableCount)) return kConditionSetDamaged;
    for (WORD q = 0; q < requests; ++q) {
      const SHORT cell = Get<SHORT>(row, 2u + 2u * q);
      // A cell is either empty or the index of a condition that exists.
      if (cell != kNoConditionCell && (cell < 0 || cell >= count)) return kConditionSetDamaged;
    }
  }
  for (WORD i = 0; i < count; ++i) {
    const FindCondition* c = ConditionAt(image, i);
    if (c->type >= kConditionTypeLimit || !ValidLink(c->link) || !ValidTableId(c->tableId, tableCount))
      return kConditionSetDamaged;
    // Each table's block is whole and ends with its own end mark.
    const bool lastOfTable =
        i + 1 == count || ConditionAt(image, static_cast<WORD>(i + 1))->tableId != c->tableId;
    // Compared both ways: for tables 1, 1, 2 the second and third conditions must carry the end
    // mark and the first must not.
    if (lastOfTable != (c->link == kLinkEndOfTable)) return kConditionSetDamaged;
    // Records must end below the work buffer, since a running find writes there.
    if (!OperandInside(image, c->first, low, work) || !OperandInside(image, c->second, low, work))
      return kConditionSetDamaged;
  }
  return 0;
}

int ReadConditionSetImage(const BYTE* image, DWORD size, BOOL oldLayout, WORD tableCount, HGLOBAL* set) {
  if (!set) return kConditionSetDamaged;
  *set = nullptr;
  std::vector<BYTE> wide;
  if (oldLayout) {
    if (!image) return kConditionSetDamaged;
    wide = WidenOldImage(image, size);
    if (wide.empty()) return kConditionSetDamaged;
    // From here image points into wide, which has to live until the bytes are copied below.
    image = wide.data();
    size = static_cast<DWORD>(wide.size());
  }
  // An old image is widened first, so a single check covers both layouts, and nothing is allocated
  // for a damaged one.
  if (CheckConditionSetImage(image, size, tableCount) != 0) return kConditionSetDamaged;
  HGLOBAL made = AllocateSet(size);
  if (!made) return kNoMemory;
  {
    Locked bytes(made);
    std::memcpy(bytes.get(), image, size);
    // Comes before the buffers are sized: it puts the stored size back to the inside buffer's,
    // which EnsureFormulaWorkBuffer then compares with the need.
    ClearRunningState(bytes.get());
  }
  if (SizeRunningBuffers(made) != 0) {
    FreeConditionSet(made);
    return kNoMemory;
  }
  *set = made;
  return 0;
}
