// Join pairs of the tables a find or a sort reads together, collected along the view's join tree.
#include "datamgr/finds/joinpairs.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/joins.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"
#include "kernel/memory.h"
#include "utils/memory.h"

namespace {

// Marks are read for table ids 0 to 254. A table with a higher id counts as not wanted, whatever
// the caller's array holds.
constexpr DWORD kWantedRoom = 255;

// The formula library hands out plain locked global objects (its table map).
void FreeLibraryBlock(void* block) {
  if (block == nullptr) return;
  // The handle has to be recovered from the locked address, because GlobalUnlock and GlobalFree
  // take a handle and the caller holds just the pointer.
  if (HGLOBAL handle = GlobalHandle(block)) {
    GlobalUnlock(handle);
    GlobalFree(handle);
  }
}

// The range test comes before the array read, since parents has one entry per table starting with
// table 1. A table entered as its own parent is not a child, or the recursive walks would enter it
// again and again.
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
  // A path without repeats holds at most tableCount tables, so going deeper means the parent array
  // runs in a circle. With 3 tables, depths 0 to 2 look at children, and depth 3 tests its own
  // mark and stops.
  if (depth >= d->tableCount) return false;
  for (WORD t = 1; t <= d->tableCount; ++t) {
    if (IsChild(d, parents, table, t) && SubtreeWanted(d, t, parents, wanted, static_cast<WORD>(depth + 1)))
      return true;
  }
  return false;
}

// The child's id alone identifies a pair, because the parent array gives a table one parent. A
// null list has no pairs, which lets CountNeededJoins count for a list that is still to be made.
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

// The child's key list decides the size, then the parent's, and a one-pair join falls back to its
// field. The extra byte is the one in front of the value, where the join comparisons start
// reading: a value of 8 bytes gives a key of 9. An unknown field gives 0.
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
  // Without a join between the two tables the pair is left untouched, and the caller does not
  // count the entry.
  if (!FindJoin(d, parent, child, &join, &parentSide, &childSide)) return false;
  *pair = JoinPair{};
  pair->link.firstTable = parent;
  pair->link.secondTable = child;
  pair->parentTable = OpenTableOf(d, parent);
  pair->childTable = OpenTableOf(d, child);
  pair->join = join;
  // The side is kept as an index, so that JoinFields can reach the child's side as 1 minus it.
  pair->parentSide = parentSide == &join->sides[0] ? 0 : 1;
  pair->depth = depth;
  if (join->pairCount > 1) {
    pair->parentKeys = static_cast<const ExprList*>(parentSide->keyList);
    pair->parentField = kNoField;
    // Only a key list of the child's side has an index to look the child up by.
    pair->childIndex = childSide->keyList != nullptr ? childSide->keyIndex : 0;
    // The conversion records both key lists even when they have the same form and its keySize
    // stays 0. KeySizeOf reads the child's list from there.
    PrepareKeyConversion(&pair->conversion, pair->parentKeys,
                         static_cast<const ExprList*>(childSide->keyList));
  } else {
    // The conversion and the child index stay zero from the reset above, and that is how KeySizeOf
    // tells a one-pair join from one with key lists.
    pair->parentField = join->pairCount == 1 ? parentSide->fieldIds[0] : kNoField;
  }
  return true;
}

SHORT BuildFrom(DocumentData* d, WORD start, const WORD* parents, const BYTE* wanted, JoinPairList** list) {
  *list = nullptr;
  // The count is an upper bound for the pairs. For a chain of tables 1, 2 and 3 with 3 wanted it
  // is 3, while the pairs made are 1-2 and 2-3, so one entry stays spare.
  const WORD needed = CountNeededJoins(d, start, parents, wanted, nullptr);
  // The start table is counted too, and needs no pair.
  if (needed <= 1) return kEngineOk;
  JoinPairList* made = nullptr;
  SHORT status = ReserveJoinPairs(&made, needed);
  WORD largest = 0;
  if (status == kEngineOk) CollectJoinPairs(d, start, parents, wanted, made, 0, &largest);
  // The key area can be sized only now, because the largest key is known once the pairs have been
  // collected.
  if (status == kEngineOk && largest > 0) status = ReserveJoinKeyArea(made, largest);
  // The status is tested first, since made may still be null after a failed reservation. A list
  // that ended up without pairs is freed, so callers see null whenever there is nothing to join.
  if (status != kEngineOk || made->count == 0) {
    FreeJoinPairList(made);
    return status;
  }
  *list = made;
  return kEngineOk;
}

const WORD* RootParents(const DocumentData* d, WORD* root) {
  *root = GetViewRootTable(GetCurrentViewState());
  if (d == nullptr || d->joinMatrix == nullptr || *root < 1 || *root > d->tableCount) return nullptr;
  // The matrix holds one parent array of tableCount entries per possible root. With 4 tables and
  // root 3, the array starts at entry 8.
  return d->joinMatrix + std::size_t{*root - 1u} * d->tableCount;
}

// --- Looking a child's record up -------------------------------------------------------------------

constexpr WORD kReadBatch = 64;
// A child table larger than this is read again for every lookup instead of being kept.
constexpr DWORD kMostKeptBytes = 32u * 1024 * 1024;

// The descriptors are borrowed: a kept lookup goes on using them, so they must stay valid until
// the pair list is freed.
struct FieldPair {
  const FieldDescriptor* parent;
  const FieldDescriptor* child;
};

// The child's records in record order and their order by the join fields (equal keys in record
// order), or none kept (sorted false): then each lookup reads the table.
struct ChildLookup {
  std::vector<FieldPair> fields;
  bool caseSensitive = false;
  bool sorted = false;
  WORD stride = 0;
  // Records lie back to back, stride bytes each, so record i starts at i * stride.
  std::vector<BYTE> images;
  // Record numbers in key order; the images themselves are not moved. Join values 7, 3, 7 in
  // record order give 1, 0, 2.
  std::vector<DWORD> order;
};

// The result follows the order of the join's pairs, which is also the order of significance in
// CompareJoinValues. A pair that is skipped takes no part in sorting or matching.
std::vector<FieldPair> JoinFields(const DocumentData* d, const JoinPair& pair) {
  std::vector<FieldPair> out;
  const JoinSide& ps = pair.join->sides[pair.parentSide];
  const JoinSide& cs = pair.join->sides[1 - pair.parentSide];
  for (WORD i = 0; i < pair.join->pairCount; ++i) {
    const DWORD pf = ps.fieldIds[i];
    const DWORD cf = cs.fieldIds[i];
    if (pf == kNoField || cf == kNoField) continue;
    const FieldDescriptor* fp = GetFieldDescriptor(d, pf);
    const FieldDescriptor* fc = GetFieldDescriptor(d, cf);
    // A calculated field of the join is not evaluated here: it pairs as a blank.
    if (fp == nullptr || fc == nullptr || FieldTable(pf) != pair.link.firstTable ||
        FieldTable(cf) != pair.link.secondTable)
      continue;
    out.push_back({fp, fc});
  }
  return out;
}

bool Pairs(const ChildLookup& l, const BYTE* parent, const BYTE* child) {
  for (const FieldPair& f : l.fields) {
    // The slot passed on starts one byte before valueOffset, on the child's side and the parent's
    // alike. The child goes first, as in CompareJoinValues.
    if (!JoinSlotsPair(child + f.child->valueOffset - 1, *f.child, parent + f.parent->valueOffset - 1,
                       *f.parent, l.caseSensitive))
      return false;
  }
  return true;
}

// Sorting needs one order for both sides: every pair of one type that the value order covers.
bool Sortable(const std::vector<FieldPair>& fields) {
  // CompareJoinValues passes one type for both values, so a join of two differently typed fields
  // cannot use the sorted order. Such a join is matched record by record through Pairs.
  for (const FieldPair& f : fields) {
    if (f.parent->type != f.child->type || f.child->type == kMemoFieldType ||
        f.child->type == kPictureFieldType)
      return false;
  }
  return true;
}

// The order of a child's join values against another record's (a child's, or the parent's with
// parentSide): blank first, then by value.
int CompareJoinValues(const ChildLookup& l, const BYTE* child, const BYTE* other, bool parentSide) {
  for (const FieldPair& f : l.fields) {
    // The sort compares child with child and the search compares child with parent. Both run
    // through this one function because a binary search needs exactly the order the records were
    // sorted in.
    const FieldDescriptor* o = parentSide ? f.parent : f.child;
    const int c = CMPVALUES(child + f.child->valueOffset - 1, other + o->valueOffset - 1, f.child->type,
                            l.caseSensitive ? 1 : 0);
    // The first field that differs decides; later fields matter just for records equal in the
    // earlier ones.
    if (c != 0) return c;
  }
  return 0;
}

// Reads the child's records in record order: fn(image) for each until it answers true (stop).
template <typename Fn>
SHORT ReadChildRecords(OpenTableHead* table, WORD stride, Fn fn) {
  std::vector<BYTE> batch(std::size_t{kReadBatch} * stride);
  std::vector<DWORD> last;
  for (bool first = true;; first = false) {
    // The count is set again before each call, because the driver replaces it with the number of
    // records it delivered.
    WORD count = kReadBatch;
    const SHORT status = first ? CallReadFirst(table, 0, &count, batch.data())
                               : CallReadNext(table, 0, nullptr, last.data(), &count, batch.data());
    // Three answers mean the end of the table: end of index, nothing done, and success with no
    // records. An empty table therefore ends as success without a call of fn.
    if (status == kEndOfIndex || status == kEngineNothingDone || (status == kEngineOk && count == 0))
      return kEngineOk;
    if (status != kEngineOk) return status;
    for (WORD k = 0; k < count; ++k) {
      // Stopping early also answers kEngineOk, so a caller that wants to know whether fn stopped
      // must note it itself, as LookUpChildRecord does with matched.
      if (fn(batch.data() + std::size_t{k} * stride)) return kEngineOk;
    }
    const WORD idSize = table->recordIdSize != 0 ? table->recordIdSize : sizeof(DWORD);
    // The id is kept in whole DWORDs with room to spare: an id of 6 bytes gets 2 DWORDs, one of 4
    // bytes also 2.
    last.assign(idSize / sizeof(DWORD) + 1, 0);
    // The next read continues after this id, taken from the front of the last image. It must be
    // copied out first, as that read overwrites the batch.
    std::memcpy(last.data(), batch.data() + std::size_t{count - 1u} * stride, idSize);
  }
}

// Success has two forms: sorted true with the records kept, or sorted false with just the fields
// and the case rule set. After a failure the lookup may be partly filled, and the caller deletes
// it.
SHORT MakeLookup(const JoinPair& pair, WORD stride, ChildLookup* l) {
  const DocumentData* d = GetCurrentDocumentData();
  l->fields = JoinFields(d, pair);
  const TableDescriptor* td =
      d != nullptr && pair.link.secondTable >= 1 && pair.link.secondTable <= d->tableCount
          ? &d->tables[pair.link.secondTable - 1]
          : nullptr;
  // Upper and lower case are told apart when the child table has a connection. Sorting, searching
  // and Pairs share this flag.
  l->caseSensitive = td != nullptr && td->connection != nullptr;
  l->stride = stride;
  DWORD records = 0;
  // Fields without a common order, an unavailable record count or a table too large to keep are
  // not errors here; lookups then read the table.
  if (!Sortable(l->fields) || GetTableRecordCount(pair.childTable, &records, 0) != kEngineOk ||
      DWORD{records} * stride > kMostKeptBytes)
    return kEngineOk;
  l->images.reserve(std::size_t{records} * stride);
  const SHORT status = ReadChildRecords(pair.childTable, stride, [l](const BYTE* image) {
    l->images.insert(l->images.end(), image, image + l->stride);
    return false;
  });
  if (status != kEngineOk) return status;
  // The number of records comes from what was read, since the earlier count may differ from it.
  const DWORD n = static_cast<DWORD>(l->images.size() / stride);
  l->order.resize(n);
  for (DWORD i = 0; i < n; ++i) l->order[i] = i;
  // The sort has to be stable: equal keys stay in record order, so the search lands on the first
  // matching record of the table.
  std::stable_sort(l->order.begin(), l->order.end(), [l](DWORD a, DWORD b) {
    return CompareJoinValues(*l, l->images.data() + std::size_t{a} * l->stride,
                             l->images.data() + std::size_t{b} * l->stride, false) < 0;
  });
  // Set last, once images and order are both complete, because LookUpChildRecord searches them as
  // soon as it is true.
  l->sorted = true;
  return kEngineOk;
}

}  // namespace

SHORT PrepareKeyConversion(KeyConversion* conversion, const ExprList* parentKeys, const ExprList* childKeys) {
  conversion->parentKeys = parentKeys;
  conversion->childKeys = childKeys;
  conversion->keySize = 0;
  // EXPRCMPS answers non-zero for lists of different form, and only then is a conversion size set.
  if (parentKeys != nullptr && childKeys != nullptr && EXPRCMPS(parentKeys, childKeys) != 0)
    conversion->keySize = EXPRSIZES(childKeys);
  return kEngineOk;
}

WORD CountNeededJoins(const DocumentData* document, WORD tableId, const WORD* parents, const BYTE* wanted,
                      const JoinPairList* list) {
  if (document == nullptr || parents == nullptr || wanted == nullptr) return 0;
  if (!SubtreeWanted(document, tableId, parents, wanted)) return 0;
  // A table on the way to a wanted one is counted even if it is not wanted itself, since its
  // record leads to the next. In the chain 1, 2, 3 with 3 wanted the result is 3, or 2 if the list
  // already has a pair for table 2.
  WORD n = PairFor(const_cast<JoinPairList*>(list), tableId) == nullptr ? 1 : 0;
  for (WORD t = 1; t <= document->tableCount; ++t) {
    if (IsChild(document, parents, tableId, t))
      n = static_cast<WORD>(n + CountNeededJoins(document, t, parents, wanted, list));
  }
  return n;
}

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
      // An existing pair keeps its place and its lookup; just the depth follows the current walk.
      existing->depth = childDepth;
    } else if (list->count < list->capacity) {
      JoinPair& pair = list->pairs[list->count];
      if (FillPair(document, tableId, t, childDepth, &pair)) {
        // The entry is counted after it has been filled, so one that could not be filled is used
        // again for the next child.
        ++list->count;
        if (largestKey != nullptr) *largestKey = std::max(*largestKey, KeySizeOf(document, pair));
      }
    }
    // Descending right after the child's own pair puts a parent's pair ahead of its descendants'.
    // Going through the list in order then has the parent's record ready before a lookup needs it.
    CollectJoinPairs(document, t, parents, wanted, list, childDepth, largestKey);
  }
  return any ? 1 : 0;
}

SHORT ReserveJoinPairs(JoinPairList** list, WORD more) {
  const WORD count = *list != nullptr ? (*list)->count : 0;
  // At least one entry is reserved, so a null list becomes a real block even when no more pairs
  // are asked for.
  const DWORD entries = std::max<DWORD>(DWORD{count} + more, 1);
  if (*list != nullptr && (*list)->capacity >= entries) return kEngineOk;
  void* block = *list;
  // The size starts from the offset of the first pair: 2 pairs and 3 more take the header and 5
  // entries. The block may move, so pointers to pairs must be taken again afterwards.
  if (ResizeGlobalBlock(&block, offsetof(JoinPairList, pairs) + entries * sizeof(JoinPair)) != 0)
    return kOutOfMemory;
  *list = static_cast<JoinPairList*>(block);
  (*list)->capacity = static_cast<WORD>(entries);
  return kEngineOk;
}

SHORT ReserveJoinKeyArea(JoinPairList* list, WORD size) {
  if (list->extraSize >= size) return kEngineOk;
  void* block = list->extra;
  if (ResizeGlobalBlock(&block, size) != 0) return kOutOfMemory;
  list->extra = static_cast<BYTE*>(block);
  list->extraSize = size;
  return kEngineOk;
}

void FreeJoinPairList(JoinPairList* list) {
  if (list == nullptr) return;
  // The lookups are C++ objects made by LookUpChildRecord and need delete; the blocks below are
  // global memory. This must come first, as the pointers are stored in the list.
  for (WORD i = 0; i < list->count; ++i) delete static_cast<ChildLookup*>(list->pairs[i].lookup);
  FreeGlobalBlock(list->extra);
  FreeGlobalBlock(list);
}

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
    // The library's map starts with table 1 at index 0, while wanted is indexed by the table id:
    // map[2] becomes wanted[3].
    for (WORD t = 1; t <= d->tableCount && t < kWantedRoom; ++t) wanted[t] = map[t - 1];
    // The pairs go down from the table scanned: its record is the one the pairs start from.
    status = BuildFrom(d, tableId, parents, wanted.data(), list);
  }
  FreeLibraryBlock(map);
  // After a failure the caller gets neither keys nor pairs. On success the key list is the
  // caller's to free.
  if (status != kEngineOk) {
    EXPRDELS(*tableKeys);
    *tableKeys = nullptr;
  }
  return status;
}

SHORT BuildJoinPairsFor(const BYTE* wanted, JoinPairList** list) {
  *list = nullptr;
  DocumentData* d = GetCurrentDocumentData();
  WORD root = 0;
  const WORD* parents = RootParents(d, &root);
  // No document, join matrix or valid root table means there is nothing to join, which is success
  // with a null list.
  if (parents == nullptr || wanted == nullptr) return kEngineOk;
  return BuildFrom(d, root, parents, wanted, list);
}

SHORT PrepareJoinPairBuffers(RecordBufferList** buffers, JoinPairList* list) {
  if (list == nullptr || list->count == 0) return kEngineOk;
  // The links are gathered in an array of their own, because PrepareJoinBuffers takes them side by
  // side and here each sits inside a larger pair. They are copied back only on success.
  std::vector<JoinPairEntry> links(list->count);
  for (WORD i = 0; i < list->count; ++i) links[i] = list->pairs[i].link;
  const SHORT status = PrepareJoinBuffers(buffers, links.data(), list->count);
  if (status != kEngineOk) return status;
  for (WORD i = 0; i < list->count; ++i) list->pairs[i].link = links[i];
  return kEngineOk;
}

SHORT LookUpChildRecord(JoinPair* pair, const BYTE* parent, BYTE* childRecord, WORD imageLength) {
  OpenTableHead* table = pair->childTable;
  // A child that is not open, or a pair without a join, counts as no match rather than a failure.
  if (table == nullptr || pair->join == nullptr) return 0;
  const WORD stride = table->memoryRecordLength != 0 ? table->memoryRecordLength : imageLength;
  auto* l = static_cast<ChildLookup*>(pair->lookup);
  if (l == nullptr) {
    l = new ChildLookup;
    const SHORT status = MakeLookup(*pair, stride, l);
    if (status != kEngineOk) {
      // A failed lookup is not kept, so the next call for this pair reads the child again.
      delete l;
      return status;
    }
    // The pair owns the lookup from here on. An unsorted one is kept too, which saves working out
    // the join fields for each parent record.
    pair->lookup = l;
  }
  const BYTE* found = nullptr;
  if (l->sorted) {
    // The search finds the first child record that does not sort below the parent's values.
    auto at = std::lower_bound(l->order.begin(), l->order.end(), parent, [l](DWORD i, const BYTE* p) {
      return CompareJoinValues(*l, l->images.data() + std::size_t{i} * l->stride, p, true) < 0;
    });
    // That record need not be equal, so Pairs has the last word. With child values 3, 7, 7 a
    // parent value of 5 lands on the first 7 and is turned down, while 7 takes that same record.
    if (at != l->order.end() && Pairs(*l, parent, l->images.data() + std::size_t{*at} * l->stride))
      found = l->images.data() + std::size_t{*at} * l->stride;
    // The shorter of the two lengths is copied, so neither the kept image nor the caller's buffer
    // is overrun. Without a match childRecord keeps its old contents.
    if (found != nullptr) std::memcpy(childRecord, found, std::min(stride, imageLength));
    return found != nullptr ? 1 : 0;
  }
  bool matched = false;
  // Without a sorted order the table is read from its start and the first record that pairs ends
  // the reading, so this path too answers the first match in record order.
  const SHORT status = ReadChildRecords(table, stride, [&](const BYTE* image) {
    if (!Pairs(*l, parent, image)) return false;
    std::memcpy(childRecord, image, std::min(stride, imageLength));
    matched = true;
    return true;
  });
  if (status != kEngineOk) return status;
  return matched ? 1 : 0;
}
