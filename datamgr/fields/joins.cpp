/*
 * Keeps a document's joins as a linked list of pool blocks, each holding a JoinRecord, then side
 * A's field ids, then side B's. Pair i sits at index i - 1 in both id arrays, so the two sides are
 * added to, cleared and moved together. AddJoin and AddJoinPair build the list, ClearJoinPair only
 * marks, and CompactJoins removes what was marked. The table-to-table questions go through
 * FindJoin, which turns two tables into a join and its sides.
 */
#include "datamgr/fields/joins.h"

#include <cstddef>
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/fields/formulavisitors.h"
#include "expr/velqexpr.h"
#include "kernel/memory.h"
#include "utils/submem.h"

namespace {

inline constexpr SHORT kFieldUsed = -1;

DWORD JoinBlockSize(DWORD room) {
  return static_cast<DWORD>(sizeof(JoinRecord) + std::size_t{room} * 2 * sizeof(DWORD));
}

DWORD* FirstIds(JoinRecord* j) {
  return reinterpret_cast<DWORD*>(j + 1);
}

// Side A's room ends where side B's ids begin (a join made elsewhere may have room that is not a
// multiple of 4).
DWORD RoomOf(const JoinRecord* j) {
  return static_cast<DWORD>(j->sides[1].fieldIds - j->sides[0].fieldIds);
}

// The link that holds join n, null when there is none.
JoinRecord** JoinLink(DocumentData* d, WORD n) {
  // Answers the pointer that leads to the record instead of the record itself, because growing a
  // join can move its block and that pointer must then be rewritten.
  if (!d || n == 0 || n > d->joinCount) return nullptr;
  JoinRecord** link = &d->joins;
  for (WORD i = 1; *link && i < n; ++i) link = &(*link)->next;
  return *link ? link : nullptr;
}

bool IsFormulaTable(WORD table) {
  return table == kCalcTableId || table == kVariableTableId;
}

void FreeKey(JoinSide& side) {
  if (side.keyList) EXPRDELS(static_cast<ExprList*>(side.keyList));
  side.keyList = nullptr;
  side.keySize = 0;
  side.keyIndex = 0;
}

void MarkSingleKey(DocumentData* d, DWORD fieldId) {
  if (FieldDescriptor* f = GetFieldDescriptor(d, fieldId)) f->options |= kOptionSingleFieldJoin;
}

bool FormulaRefersTo(const DocumentData* d, DWORD formulaField, DWORD fieldId) {
  const FieldDescriptor* f = GetFieldDescriptor(d, formulaField);
  if (!f || !f->formula || !f->formula->codeLength) return false;
  FieldUseContext context = {d, fieldId, 0};
  return EXPRFINDFLD(reinterpret_cast<BYTE*>(f->formula) + kFormulaHeadSize, &FormulaUsesField,
                     reinterpret_cast<ExprContext>(&context)) == kFieldUsed;
}

}  // namespace

WORD AddJoin(DocumentData* d) {
  // At 65535 joins the WORD count would wrap to 0, which callers read as failure.
  if (!d || d->joinCount == 0xFFFF) return 0;
  auto* j = static_cast<JoinRecord*>(
      AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(JoinBlockSize(kJoinPairStep)), d->pool));
  if (!j) return 0;
  j->sides[0].fieldIds = FirstIds(j);
  j->sides[1].fieldIds = FirstIds(j) + kJoinPairStep;
  // Appending at the end leaves the numbers of earlier joins unchanged and makes the new count the
  // new join's number.
  JoinRecord** end = &d->joins;
  while (*end) end = &(*end)->next;
  *end = j;
  return ++d->joinCount;
}

// The first match in list order wins. When a and b are the same table, side 0 matches first and
// becomes a's side.
int FindJoin(const DocumentData* d, WORD a, WORD b, JoinRecord** join, JoinSide** sideA, JoinSide** sideB) {
  JoinRecord* found = nullptr;
  JoinSide* ofA = nullptr;
  JoinSide* ofB = nullptr;
  for (JoinRecord* j = d ? d->joins : nullptr; j && !found; j = j->next) {
    for (int s = 0; s < 2; ++s) {
      if (j->sides[s].tableId == a && j->sides[1 - s].tableId == b) {
        found = j;
        ofA = &j->sides[s];
        ofB = &j->sides[1 - s];
        break;
      }
    }
  }
  if (join) *join = found;
  if (sideA) *sideA = ofA;
  if (sideB) *sideB = ofB;
  return found ? 1 : 0;
}

int GetJoinInfo(const DocumentData* d, WORD n, JoinInfo* info) {
  const JoinRecord* j = GetJoinEntry(d, n);
  if (!j) return 1;
  *info = JoinInfo{
      j->pairCount,        j->sides[0].tableId, j->sides[0].options,       j->sides[0].workingOptions,
      j->sides[1].tableId, j->sides[1].options, j->sides[1].workingOptions};
  return 0;
}

WORD GetJoinPairCount(const DocumentData* d, WORD n) {
  const JoinRecord* j = GetJoinEntry(d, n);
  return j ? j->pairCount : 0;
}

WORD GetJoinBasePairCount(const DocumentData* d, WORD n) {
  const JoinRecord* j = GetJoinEntry(d, n);
  return j ? j->basePairCount : 0;
}

WORD SetJoinBasePairCount(DocumentData* d, WORD n, WORD count) {
  JoinRecord* j = GetJoinEntry(d, n);
  if (!j) return 0;
  j->basePairCount = count;
  return count;
}

int SetJoinSides(DocumentData* d, WORD n, WORD tableA, WORD optionsA, WORD tableB, WORD optionsB) {
  JoinRecord* j = GetJoinEntry(d, n);
  if (!j) return 1;
  j->sides[0].tableId = tableA;
  j->sides[0].options = optionsA;
  j->sides[1].tableId = tableB;
  j->sides[1].options = optionsB;
  return 0;
}

int GetJoinPair(const DocumentData* d, WORD n, WORD pair, DWORD* fieldA, DWORD* fieldB) {
  const JoinRecord* j = GetJoinEntry(d, n);
  if (!j || pair == 0 || pair > j->pairCount) return 1;
  const DWORD a = j->sides[0].fieldIds[pair - 1];
  const DWORD b = j->sides[1].fieldIds[pair - 1];
  if (a == kNoField || b == kNoField) return 1;
  *fieldA = a;
  *fieldB = b;
  return 0;
}

// Leaves pairCount alone, so the other pairs keep their numbers and a caller can clear several in
// a loop; the gaps last until CompactJoins.
int ClearJoinPair(DocumentData* d, WORD n, WORD pair) {
  JoinRecord* j = GetJoinEntry(d, n);
  if (!j || pair == 0 || pair > j->pairCount) return 1;
  j->sides[0].fieldIds[pair - 1] = kNoField;
  j->sides[1].fieldIds[pair - 1] = kNoField;
  return 0;
}

int AddJoinPair(DocumentData* d, WORD n, DWORD fieldA, DWORD fieldB) {
  JoinRecord** link = JoinLink(d, n);
  if (!link) return 1;
  JoinRecord* j = *link;
  const WORD pairs = j->pairCount;
  if (pairs == 0xFFFF) return -1000;
  // Read before the reallocation, since it comes from pointers into the block that may move.
  const DWORD room = RoomOf(j);
  if (pairs >= room) {
    const DWORD grown = JoinPairRoom(DWORD{pairs} + 1);
    const DWORD bytes = JoinBlockSize(grown);
    if (bytes > 0xFFFF) return -1000;
    auto* moved = static_cast<JoinRecord*>(ReallocSubmem(j, static_cast<WORD>(bytes), GMEM_ZEROINIT));
    if (!moved) return -1000;
    DWORD* ids = FirstIds(moved);
    // Side B's ids move up to make room for side A, and the two ranges can overlap. Growing a full
    // room of 4 to 8 copies ids 4..7 to 8..11, then clears 4..7, which now belong to side A.
    std::memmove(ids + grown, ids + room, pairs * sizeof(DWORD));
    std::memset(ids + pairs, 0, (grown - pairs) * sizeof(DWORD));
    moved->sides[0].fieldIds = ids;
    moved->sides[1].fieldIds = ids + grown;
    *link = moved;
    j = moved;
  }
  j->sides[0].fieldIds[pairs] = fieldA;
  j->sides[1].fieldIds[pairs] = fieldB;
  j->pairCount = static_cast<WORD>(pairs + 1);
  return 0;
}

void CompactJoins(DocumentData* d) {
  if (!d) return;
  WORD count = 0;
  // Walks by link rather than by record, so a join can be unhooked in place; after a removal the
  // link already leads to the next join and is not advanced.
  for (JoinRecord** link = &d->joins; *link;) {
    JoinRecord* j = *link;
    DWORD* a = j->sides[0].fieldIds;
    DWORD* b = j->sides[1].fieldIds;
    WORD kept = 0;
    for (WORD i = 0; i < j->pairCount; ++i) {
      // Testing side A is enough for pairs cleared by ClearJoinPair, which sets both ids together.
      if (a[i] == kNoField) continue;
      a[kept] = a[i];
      b[kept] = b[i];
      ++kept;
    }
    for (JoinSide& side : j->sides) FreeKey(side);
    if (kept == 0) {
      *link = j->next;
      FreeSubmem(j);
      continue;
    }
    const DWORD room = RoomOf(j);
    for (WORD i = kept; i < j->pairCount; ++i) a[i] = b[i] = 0;
    // The block keeps its size; side B follows side A's smaller room.
    const DWORD smaller = JoinPairRoom(kept);
    // Shrinking the room from 8 to 4 with 3 pairs kept moves side B's ids from 8..10 to 4..6 and
    // zeroes 7..15. RoomOf then answers 4, so a fifth pair makes AddJoinPair reallocate.
    if (smaller < room) {
      std::memmove(a + smaller, b, kept * sizeof(DWORD));
      std::memset(a + smaller + kept, 0, (2 * room - smaller - kept) * sizeof(DWORD));
      j->sides[1].fieldIds = a + smaller;
    }
    j->pairCount = kept;
    if (kept == 1) {
      // Side B is read through the record because b still points at its place before the move.
      MarkSingleKey(d, a[0]);
      MarkSingleKey(d, j->sides[1].fieldIds[0]);
    }
    ++count;
    link = &j->next;
  }
  d->joinCount = count;
}

int GetJoinLookupKey(const DocumentData* d, WORD a, WORD b, JoinLookupKey* key) {
  JoinRecord* j = nullptr;
  JoinSide* side = nullptr;
  *key = JoinLookupKey{kNoField, nullptr};
  if (!FindJoin(d, a, b, &j, &side, nullptr)) return 0;
  // The side handed out lies inside the join record, so it holds only until AddJoinPair moves the
  // block or CompactJoins frees it.
  if (j->pairCount == 1)
    key->fieldId = side->fieldIds[0];
  else
    key->side = side;
  return 1;
}

int IsFieldInJoin(const DocumentData* d, DWORD fieldId, WORD a, WORD b) {
  const FieldDescriptor* f = GetFieldDescriptor(d, fieldId);
  // The mark decides first: a field without it answers 0 even if its id stands in a pair.
  if (!f || !(f->marks & kMarkJoinField)) return 0;
  JoinRecord* j = nullptr;
  JoinSide* side = nullptr;
  if (!FindJoin(d, a, b, &j, &side, nullptr)) return 0;
  for (WORD i = 0; i < j->pairCount; ++i) {
    const DWORD id = side->fieldIds[i];
    if (id == fieldId) return 1;
    if (IsFormulaTable(FieldTable(id)) && FormulaRefersTo(d, id, fieldId)) return 1;
  }
  return 0;
}

int CompareJoinKeys(const DocumentData* d, WORD a, WORD b, const BYTE* slice1, const BYTE* slice2) {
  JoinRecord* j = nullptr;
  JoinSide* side = nullptr;
  if (!FindJoin(d, a, b, &j, &side, nullptr)) return 0;
  for (WORD i = 0; i < j->pairCount; ++i) {
    const DWORD id = side->fieldIds[i];
    // Calculated values are not evaluated here: both sides are blank.
    if (id == kNoField || IsFormulaTable(FieldTable(id))) continue;
    const FieldDescriptor* f = GetFieldDescriptor(d, id);
    if (!f) continue;
    // The flag byte leads the slot, hence the extra byte. The order is by raw bytes, not by value:
    // a little-endian 256 (00 01) would come before 1 (01 00).
    const int order = std::memcmp(slice1 + f->valueOffset, slice2 + f->valueOffset, f->valueSize + 1u);
    if (order != 0) return order < 0 ? -1 : 1;
  }
  return 0;
}

WORD GetJoinOptions(const DocumentData* d, WORD a, WORD b) {
  JoinSide* side = nullptr;
  return FindJoin(d, a, b, nullptr, &side, nullptr) ? side->options : WORD{0};
}

int AllowsCascadeDelete(WORD tableId) {
  const DocumentData* d = GetCurrentDocumentData();
  const WORD parent = GetJoinParent(GetDocumentParts().CurrentMainTable(), tableId);
  if (parent == 0 || parent == tableId) return 1;
  // Naming tableId first reads the child's side of the join, not the parent's. If no join links
  // the two, the options are 0 and so is the answer.
  return (GetJoinOptions(d, tableId, parent) & kJoinDelete) ? 1 : 0;
}
