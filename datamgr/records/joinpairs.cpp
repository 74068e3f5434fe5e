// Join pairs of the tables a find or a sort reads together, collected along the view's join tree.
#include "datamgr/records/joinpairs.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/joins.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"
#include "utils/memory.h"

namespace {

// Tables numbered 255 and up count as not wanted: a wanted array has bytes for 0 to 254, indexed
// by the table number itself.
constexpr DWORD kWantedRoom = 255;

// The parents array holds table t's parent at t - 1, while table numbers start at 1. A table
// entered as its own parent is not taken as its child, or the walks would recurse on the same
// table.
bool IsChild(const DocumentData* d, const WORD* parents, WORD parent, WORD t) {
  return t != parent && t >= 1 && t <= d->tableCount && parents[t - 1] == parent;
}

bool Wanted(const BYTE* wanted, WORD t) {
  return t < kWantedRoom && wanted[t] != 0;
}

// Whether the table or a table below it is wanted; depth guards against a damaged parent array.
bool SubtreeWanted(const DocumentData* d, WORD table, const WORD* parents, const BYTE* wanted,
                   WORD depth = 0) {
  if (Wanted(wanted, table)) return true;
  // A path through n tables has at most n - 1 steps, so reaching this depth means the parent array
  // runs in a circle.
  if (depth >= d->tableCount) return false;
  for (WORD t = 1; t <= d->tableCount; ++t) {
    if (IsChild(d, parents, table, t) && SubtreeWanted(d, t, parents, wanted, static_cast<WORD>(depth + 1)))
      return true;
  }
  return false;
}

// A null list holds no pair, which lets CountNeededJoins count for a list not yet made.
JoinPair* PairFor(JoinPairList* list, WORD child) {
  if (list == nullptr) return nullptr;
  for (WORD i = 0; i < list->count; ++i) {
    if (list->pairs[i].link.secondTable == child) return &list->pairs[i];
  }
  return nullptr;
}

OpenTableHead* OpenTableOf(const DocumentData* d, WORD t) {
  return t >= 1 && t <= d->tableCount ? d->tables[t - 1].openTable : nullptr;
}

// The child's key list comes first because the parent's values are converted to its form. A single
// field takes its value size plus the status byte in front: an 8-byte number needs 9. No key list
// and no known field give 0.
WORD KeySizeOf(const DocumentData* d, const JoinPair& pair) {
  if (pair.conversion.childKeys != nullptr) return EXPRSIZES(pair.conversion.childKeys);
  if (pair.parentKeys != nullptr) return EXPRSIZES(pair.parentKeys);
  const FieldDescriptor* f = GetFieldDescriptor(d, pair.parentField);
  return f != nullptr ? static_cast<WORD>(f->valueSize + 1) : 0;
}

// Fills a new pair for the child of parent.
bool FillPair(DocumentData* d, WORD parent, WORD child, WORD depth, JoinPair* pair) {
  JoinRecord* join = nullptr;
  JoinSide* parentSide = nullptr;
  JoinSide* childSide = nullptr;
  // The lookup comes before the first write, so a pair without a join is left untouched.
  if (!FindJoin(d, parent, child, &join, &parentSide, &childSide)) return false;
  *pair = JoinPair{};
  pair->link.firstTable = parent;
  pair->link.secondTable = child;
  pair->parentTable = OpenTableOf(d, parent);
  pair->childTable = OpenTableOf(d, child);
  pair->join = join;
  // Either side of the join may be the parent's; the index tells later readers which one.
  pair->parentSide = parentSide == &join->sides[0] ? 0 : 1;
  pair->depth = depth;
  // Several field pairs are compared through key lists, a single one through its field alone. A
  // join with no pairs gets kNoField.
  if (join->pairCount > 1) {
    pair->parentKeys = static_cast<const ExprList*>(parentSide->keyList);
    pair->parentField = kNoField;
    // Only a key list of the child's side has an index to look the child up by.
    pair->childIndex = childSide->keyList != nullptr ? childSide->keyIndex : 0;
    PrepareKeyConversion(&pair->conversion, pair->parentKeys,
                         static_cast<const ExprList*>(childSide->keyList));
  } else {
    pair->parentField = join->pairCount == 1 ? parentSide->fieldIds[0] : kNoField;
  }
  return true;
}

// Counts, reserves, collects, then makes one key area big enough for the largest key. The list is
// handed out only when complete: on failure, or when no pair came of it, it is freed and the
// caller's pointer stays null.
SHORT BuildFrom(DocumentData* d, WORD start, const WORD* parents, const BYTE* wanted, JoinPairList** list) {
  *list = nullptr;
  // With start table 1, children 2 and 3 and only 3 wanted, this gives 2: table 1 itself and table
  // 3, for one pair.
  const WORD needed = CountNeededJoins(d, start, parents, wanted, nullptr);
  // The start table is counted too, and needs no pair.
  if (needed <= 1) return kEngineOk;
  JoinPairList* made = nullptr;
  SHORT status = ReserveJoinPairs(&made, needed);
  WORD largest = 0;
  if (status == kEngineOk) CollectJoinPairs(d, start, parents, wanted, made, 0, &largest);
  if (status == kEngineOk && largest > 0) status = ReserveJoinKeyArea(made, largest);
  // The status is tested first, since a failed first reservation leaves made null.
  if (status != kEngineOk || made->count == 0) {
    FreeJoinPairList(made);
    return status;
  }
  *list = made;
  return kEngineOk;
}

// The matrix has one row of tableCount parents for each possible root: root 3 of 5 tables starts
// at entry 10. Null when there is no matrix or the view's root is out of range.
const WORD* RootParents(const DocumentData* d, WORD* root) {
  *root = GetViewRootTable(GetCurrentViewState());
  if (d == nullptr || d->joinMatrix == nullptr || *root < 1 || *root > d->tableCount) return nullptr;
  return d->joinMatrix + DWORD{*root - 1u} * d->tableCount;
}

}  // namespace

// A key size of 0 means the parent's key serves as it is; it is set only when both lists exist and
// differ. The child's list is kept in either case, and KeySizeOf relies on it.
SHORT PrepareKeyConversion(KeyConversion* conversion, const ExprList* parentKeys, const ExprList* childKeys) {
  conversion->parentKeys = parentKeys;
  conversion->childKeys = childKeys;
  conversion->keySize = 0;
  if (parentKeys != nullptr && childKeys != nullptr && EXPRCMPS(parentKeys, childKeys) != 0)
    conversion->keySize = EXPRSIZES(childKeys);
  return kEngineOk;
}

// A table that already has a pair adds nothing, but the tables below it are still counted. A
// branch with no wanted table is left out whole, while an unwanted table on the way to a wanted
// one counts.
WORD CountNeededJoins(const DocumentData* document, WORD tableId, const WORD* parents, const BYTE* wanted,
                      const JoinPairList* list) {
  if (document == nullptr || parents == nullptr || wanted == nullptr) return 0;
  if (!SubtreeWanted(document, tableId, parents, wanted)) return 0;
  WORD n = PairFor(const_cast<JoinPairList*>(list), tableId) == nullptr ? 1 : 0;
  for (WORD t = 1; t <= document->tableCount; ++t) {
    if (IsChild(document, parents, tableId, t))
      n = static_cast<WORD>(n + CountNeededJoins(document, t, parents, wanted, list));
  }
  return n;
}

// Adds a table's pair before going below it, so in a new list the pair that reaches a parent
// stands ahead of its children's pairs. Nothing is allocated here: the caller reserves the room
// first, with the count from CountNeededJoins. Returns 1 when the table or one below it is wanted.
int CollectJoinPairs(DocumentData* document, WORD tableId, const WORD* parents, const BYTE* wanted,
                     JoinPairList* list, WORD depth, WORD* largestKey) {
  if (document == nullptr || parents == nullptr || wanted == nullptr || depth >= document->tableCount)
    return 0;
  bool any = Wanted(wanted, tableId);
  for (WORD t = 1; t <= document->tableCount; ++t) {
    if (!IsChild(document, parents, tableId, t) || !SubtreeWanted(document, t, parents, wanted)) continue;
    any = true;
    const WORD childDepth = static_cast<WORD>(depth + 1);
    if (JoinPair* existing = PairFor(list, t)) {
      existing->depth = childDepth;
    } else if (list->count < list->capacity) {
      JoinPair& pair = list->pairs[list->count];
      // The count rises only after a successful fill, so the next pair reuses the slot of a failed
      // one.
      if (FillPair(document, tableId, t, childDepth, &pair)) {
        ++list->count;
        if (largestKey != nullptr) *largestKey = std::max(*largestKey, KeySizeOf(document, pair));
      }
    }
    CollectJoinPairs(document, t, parents, wanted, list, childDepth, largestKey);
  }
  return any ? 1 : 0;
}

// Makes room for more pairs on top of those in use: 3 in use and 2 more need 5 entries, and a
// capacity of 4 grows to 5. The block may move, so pointers to pairs taken earlier must not be
// used afterwards.
SHORT ReserveJoinPairs(JoinPairList** list, WORD more) {
  const WORD count = *list != nullptr ? (*list)->count : 0;
  const DWORD entries = std::max<DWORD>(DWORD{count} + more, 1);
  if (*list != nullptr && (*list)->capacity >= entries) return kEngineOk;
  void* block = *list;
  if (ResizeGlobalBlock(&block, offsetof(JoinPairList, pairs) + entries * sizeof(JoinPair)) != 0)
    return kOutOfMemory;
  *list = static_cast<JoinPairList*>(block);
  (*list)->capacity = static_cast<WORD>(entries);
  return kEngineOk;
}

// The area only grows; on failure the list keeps its old area and size.
SHORT ReserveJoinKeyArea(JoinPairList* list, WORD size) {
  if (list->extraSize >= size) return kEngineOk;
  void* block = list->extra;
  if (ResizeGlobalBlock(&block, size) != 0) return kOutOfMemory;
  list->extra = static_cast<BYTE*>(block);
  list->extraSize = size;
  return kEngineOk;
}

// The key area goes first, as its pointer lies in the list's own block.
void FreeJoinPairList(JoinPairList* list) {
  if (list == nullptr) return;
  FreeGlobalBlock(list->extra);
  FreeGlobalBlock(list);
}

// On success the caller owns both the extracted keys and the list, and either may be null. On a
// failure while building the pairs, the keys are deleted again.
SHORT BuildJoinPairList(const ExprList* keys, WORD tableId, ExprList** tableKeys, JoinPairList** list) {
  *tableKeys = nullptr;
  *list = nullptr;
  DocumentData* d = GetCurrentDocumentData();
  if (keys == nullptr || d == nullptr) return kEngineOk;
  BYTE* map = nullptr;
  const SHORT extracted = EXPREXTRACTS(keys, tableId, tableKeys, &map, reinterpret_cast<ExprContext>(d));
  if (extracted != 0) return extracted;
  WORD root = 0;
  const WORD* parents = RootParents(d, &root);
  SHORT status = kEngineOk;
  if (*tableKeys != nullptr && map != nullptr && parents != nullptr) {
    std::vector<BYTE> wanted(kWantedRoom, 0);
    // The map counts tables from 0 and wanted from 1: table 3's byte moves from map[2] to
    // wanted[3].
    for (WORD t = 1; t <= d->tableCount && t < kWantedRoom; ++t) wanted[t] = map[t - 1];
    // The pairs go down from the table scanned: its record is the one the pairs start from.
    status = BuildFrom(d, tableId, parents, wanted.data(), list);
  }
  FreeGlobalBlock(map);
  if (status != kEngineOk) {
    EXPRDELS(*tableKeys);
    *tableKeys = nullptr;
  }
  return status;
}

// Unlike BuildJoinPairList, this starts at the view's root table. Without a join tree or wanted
// tables it succeeds with a null list.
SHORT BuildJoinPairsFor(const BYTE* wanted, JoinPairList** list) {
  *list = nullptr;
  DocumentData* d = GetCurrentDocumentData();
  WORD root = 0;
  const WORD* parents = RootParents(d, &root);
  if (parents == nullptr || wanted == nullptr) return kEngineOk;
  return BuildFrom(d, root, parents, wanted, list);
}

SHORT PrepareJoinPairBuffers(RecordBufferList** buffers, JoinPairList* list) {
  if (list == nullptr || list->count == 0) return kEngineOk;
  // PrepareJoinBuffers takes the links as one plain array, while the list keeps them inside its
  // pairs. They are copied back only on success, so a failure leaves the pairs' links as they
  // were.
  std::vector<JoinPairEntry> links(list->count);
  for (WORD i = 0; i < list->count; ++i) links[i] = list->pairs[i].link;
  const SHORT status = PrepareJoinBuffers(buffers, links.data(), list->count);
  if (status != kEngineOk) return status;
  for (WORD i = 0; i < list->count; ++i) list->pairs[i].link = links[i];
  return kEngineOk;
}
