// The view's cache of calculated values: one node per (table, calculated field, record) in a hash
// table of the view state's pool. The cache holds at most kCalcValueLimit nodes: a full cache trims
// to the current main record's values and reuses the nodes it let go, so that stepping through many
// records asks the heap for no more blocks than one screen needs.
#include <cstdint>
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/memohandles.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "kernel/memory.h"
#include "utils/shortcopy.h"
#include "utils/submem.h"

namespace {

// A node: its head, a valid byte, the table id and calculated-field number (16-bit each), a copy of
// the record (of its kind's size), then the value (flag byte and valueSize bytes).
struct CalcNodeHead {
  BYTE* next;        // in its bucket's chain, or in the free list
  BYTE* older;       // in the list of every node in the buckets
  DWORD hash;        // of the key
  WORD capacity;     // the block's size
  WORD valueLength;  // the value's flag byte and value bytes
};
constexpr DWORD kNodeValidOffset = sizeof(CalcNodeHead);
constexpr DWORD kNodeTableOffset = kNodeValidOffset + 1;
constexpr DWORD kNodeFieldOffset = kNodeValidOffset + 3;
constexpr DWORD kNodeRecordOffset = kNodeValidOffset + 5;

// Nodes a cache holds before it trims: more than a screen of records asks for, few enough to stay in
// the processor's caches.
constexpr DWORD kCalcValueLimit = 1024;
constexpr DWORD kFirstBuckets = 64;
// A bucket array stays one pool block.
constexpr DWORD kMostBuckets = 4096;

// What the cache's root names: the bucket array and the recycled nodes.
struct CalcValueTable {
  BYTE** buckets;
  DWORD bucketCount;  // a power of two
  DWORD count;        // nodes in the buckets
  BYTE* newest;       // every node in the buckets, through their older links
  BYTE* freeNodes;
  WORD pool;
};

// Counts every change to which nodes any cache holds (a node entered or let go, a cache made or
// freed): a lookup's answer holds for the store after it while the count stays.
DWORD g_cacheChanges = 0;

// What the last lookup found: the node of its key (null for none), and whether its bucket held another
// node of the same hash. While no cache changed, a store whose key hashes the same needs no search of
// its own: the node, when it holds the store's key, or none when no other node shares the hash.
// A key of one slice of at most kProbeKeyRoom bytes and no panel area is also kept: a store whose
// record still holds those bytes has the lookup's hash without hashing again.
constexpr WORD kProbeKeyRoom = 16;
struct LookupProbe {
  const CalcValueTable* table = nullptr;
  DWORD changes = 0;
  DWORD hash = 0;
  BYTE* node = nullptr;
  WORD tableId = 0;
  WORD fieldNumber = 0;
  bool sameHashSeen = false;
  WORD keyOffset = 0;
  WORD keyLength = 0;  // 0: no key kept
  BYTE key[kProbeKeyRoom] = {};
};
LookupProbe g_probe;

CalcNodeHead* Head(BYTE* node) {
  return reinterpret_cast<CalcNodeHead*>(node);
}

WORD ReadWord(const BYTE* p) {
  return static_cast<WORD>(p[0] | (p[1] << 8));
}

void WriteWord(BYTE* p, WORD value) {
  p[0] = static_cast<BYTE>(value);
  p[1] = static_cast<BYTE>(value >> 8);
}

const BYTE* NodeRecord(const BYTE* node) {
  return node + kNodeRecordOffset;
}

WORD RecordSize(const BYTE* record) {
  return GetCompositeRecordSize(record[0]);
}

BYTE* NodeValue(BYTE* node) {
  return node + kNodeRecordOffset + RecordSize(NodeRecord(node));
}

// The slices a key of an expression table compares: those of the table and of each table on its
// join path up to the view's main table, as offsets into a composite record. Made once per request
// (each entry point starts a new generation) rather than once per node compared.
struct SlicePlan {
  DWORD generation = 0;
  const DocumentData* document = nullptr;
  WORD main = 0;
  WORD table = 0;
  WORD count = 0;
  // A path holds each table at most once, the pseudo-table never.
  WORD offsets[256] = {};
  WORD lengths[256] = {};
};
DWORD g_planGeneration = 1;
SlicePlan g_plan;

// The generation of the last lookup: a store that follows it with no request between (the value
// evaluated from table fields alone) keeps its plan.
DWORD g_lookupGeneration = 0;

void NewPlanGeneration() {
  ++g_planGeneration;
}

// The path's slices from the table up to the main table, walking the joins.
[[gnu::noinline]] void WalkPlanPath(SlicePlan& p, const DocumentData* d, WORD table, WORD main) {
  WORD t = table;
  for (WORD steps = 0; d && t >= 1 && t <= d->tableCount && steps <= d->tableCount && p.count < 256;
       ++steps) {
    const TableDescriptor& td = d->tables[t - 1];
    p.offsets[p.count] = static_cast<WORD>(1 + 4 * d->tableCount + td.sliceOffset);
    p.lengths[p.count] = td.sliceLength;
    ++p.count;
    // The main table ends the path without asking for its parent.
    if (t == main) break;
    t = GetJoinParent(main, t);
  }
}

// The plan of the table's keys in the document, main the view's main table. Inline: every lookup and
// store asks, and the main table's own key needs no walk.
[[gnu::always_inline]] inline const SlicePlan& PlanIn(const DocumentData* d, WORD main, WORD table) {
  SlicePlan& p = g_plan;
  if (p.generation == g_planGeneration && p.document == d && p.main == main && p.table == table) return p;
  p.generation = g_planGeneration;
  p.document = d;
  p.main = main;
  p.table = table;
  p.count = 0;
  if (d && table == main && table >= 1 && table <= d->tableCount) {
    p.offsets[0] = static_cast<WORD>(1 + 4 * d->tableCount + d->tables[table - 1].sliceOffset);
    p.lengths[0] = d->tables[table - 1].sliceLength;
    p.count = 1;
  } else {
    WalkPlanPath(p, d, table, main);
  }
  return p;
}

// A status 2 and a status 3 slice are one key.
BYTE StatusClass(BYTE status) {
  return status == kSlicePendingNew ? kSliceNoRecord : status;
}

DWORD Mix(DWORD h, DWORD word) {
  return (h ^ word) * 16777619u;
}

// The hash of what KeysMatch compares, a word at a time where the bytes allow.
[[gnu::always_inline]] inline DWORD KeyHash(const BYTE* record, WORD tableId, WORD fieldNumber,
                                            const SlicePlan& plan) {
  DWORD h = Mix(2166136261u, tableId | (DWORD{fieldNumber} << 16));
  for (WORD i = 0; i < plan.count; ++i) {
    const BYTE* s = record + plan.offsets[i];
    h = Mix(h, StatusClass(s[0]));
    if (s[0] != kSlicePresent) continue;
    WORD j = 1;
    for (; j + 4u <= plan.lengths[i]; j += 4) {
      DWORD word = 0;
      std::memcpy(&word, s + j, 4);
      h = Mix(h, word);
    }
    for (; j < plan.lengths[i]; ++j) h = Mix(h, s[j]);
  }
  const BYTE kind = record[0];
  h = Mix(h, kind);
  if (kind != 0) {
    const BYTE* panel = record + GetCompositeRecordSize(kind) - kPanelAreaSize;
    for (WORD j = 0; j < kPanelAreaSize; ++j) h = Mix(h, panel[j]);
  }
  // The buckets take the low bits: the high bits fold into them.
  return h ^ (h >> 16);
}

// Whether the node holds the key: the same table and field, the same slices on the plan's path
// (status classes, and the record ids of present ones), the same record kind and, for a panel
// record, the same panel area.
bool KeysMatch(const BYTE* node, const BYTE* record, WORD tableId, WORD fieldNumber, const SlicePlan& plan) {
  if (ReadWord(node + kNodeTableOffset) != tableId || ReadWord(node + kNodeFieldOffset) != fieldNumber)
    return false;
  const BYTE* mine = NodeRecord(node);
  for (WORD i = 0; i < plan.count; ++i) {
    const BYTE* a = record + plan.offsets[i];
    const BYTE* b = mine + plan.offsets[i];
    if (StatusClass(a[0]) != StatusClass(b[0])) return false;
    if (a[0] == kSlicePresent && plan.lengths[i] > 1 && !SameKeyBytes(a + 1, b + 1, plan.lengths[i] - 1u))
      return false;
  }
  if (mine[0] != record[0]) return false;
  if (mine[0] == 0) return true;
  const WORD size = GetCompositeRecordSize(mine[0]);
  return std::memcmp(mine + size - kPanelAreaSize, record + size - kPanelAreaSize, kPanelAreaSize) == 0;
}

// The node of the key; sameHashSeen (when given) tells whether a node of another key with the same
// hash came before it.
BYTE* FindNode(const CalcValueTable* table, const BYTE* record, WORD tableId, WORD fieldNumber,
               const SlicePlan& plan, DWORD hash, bool* sameHashSeen = nullptr) {
  for (BYTE* n = table->buckets[hash & (table->bucketCount - 1)]; n; n = Head(n)->next) {
    if (Head(n)->hash != hash) continue;
    if (KeysMatch(n, record, tableId, fieldNumber, plan)) return n;
    if (sameHashSeen) *sameHashSeen = true;
  }
  return nullptr;
}

void LinkNode(CalcValueTable* table, BYTE* node) {
  BYTE*& bucket = table->buckets[Head(node)->hash & (table->bucketCount - 1)];
  Head(node)->next = bucket;
  bucket = node;
}

// Enters the node into its bucket and the list of every node.
void AddNode(CalcValueTable* table, BYTE* node) {
  LinkNode(table, node);
  Head(node)->older = table->newest;
  table->newest = node;
  ++table->count;
}

// Doubles the bucket array while more than half the buckets would hold a node; without memory the
// chains just grow.
void GrowBuckets(CalcValueTable* table) {
  if (4 * table->count <= table->bucketCount || table->bucketCount >= kMostBuckets) return;
  const DWORD count = table->bucketCount * 2;
  auto* buckets =
      static_cast<BYTE**>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(count * sizeof(BYTE*)), table->pool));
  if (!buckets) return;
  FreeSubmem(table->buckets);
  table->buckets = buckets;
  table->bucketCount = count;
  for (BYTE* n = table->newest; n; n = Head(n)->older) LinkNode(table, n);
}

CalcValueTable* NewTable(WORD pool) {
  auto* table = static_cast<CalcValueTable*>(AllocSubmem(GMEM_ZEROINIT, sizeof(CalcValueTable), pool));
  if (!table) return nullptr;
  table->buckets =
      static_cast<BYTE**>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(kFirstBuckets * sizeof(BYTE*)), pool));
  if (!table->buckets) {
    FreeSubmem(table);
    return nullptr;
  }
  table->bucketCount = kFirstBuckets;
  table->pool = pool;
  ++g_cacheChanges;
  return table;
}

// Empties the buckets and enters again each node the keep answers true for; the others are handed to
// the release.
template <typename Keep, typename Release>
void FilterNodes(CalcValueTable* table, Keep keep, Release release) {
  // Only the buckets that hold nodes need clearing.
  for (BYTE* n = table->newest; n; n = Head(n)->older)
    table->buckets[Head(n)->hash & (table->bucketCount - 1)] = nullptr;
  BYTE* n = table->newest;
  table->newest = nullptr;
  table->count = 0;
  while (n) {
    BYTE* older = Head(n)->older;
    if (keep(n)) {
      AddNode(table, n);
    } else {
      release(n);
    }
    n = older;
  }
  ++g_cacheChanges;
}

// The memo number a node of the calculated field holds, 0 for none (another type, or blank).
WORD MemoNumberOf(const FieldDescriptor* f, BYTE* n) {
  if (!f || f->type != kMemoFieldType) return 0;
  const BYTE* value = NodeValue(n);
  if (static_cast<signed char>(value[0]) < 0) return 0;
  return ReadWord(value + 1);
}

WORD NodeMemoNumber(BYTE* n) {
  return MemoNumberOf(
      GetFieldDescriptor(GetCurrentDocumentData(), MakeFieldId(kCalcTableId, ReadWord(n + kNodeFieldOffset))),
      n);
}

// Whether any calculated field has memo values, whose blocks the nodes own.
bool HoldsMemoValues() {
  const DocumentData* d = GetCurrentDocumentData();
  const TableDescriptor* calc = d ? d->calcTable : nullptr;
  if (!calc || !calc->fields) return d != nullptr;
  for (WORD i = 0; i < calc->fieldCount; ++i)
    if (calc->fields[i].type == kMemoFieldType) return true;
  return false;
}

// Frees the memo block of the node's earlier value (its calculated field f) unless the new value keeps it.
void ReleaseNodeMemo(const FieldDescriptor* f, BYTE* node, const BYTE* value) {
  const WORD old = MemoNumberOf(f, node);
  if (old && !(static_cast<signed char>(value[0]) >= 0 && ReadWord(value + 1) == old)) ReleaseMemoHandle(old);
}

// What a node must share with the record to stay through a trim: its kind and, with a main table,
// that table's slice (its place in a record does not depend on the kind).
struct TrimKeep {
  const BYTE* record;
  DWORD sliceOffset;
  WORD sliceLength;
  bool anyMain;
};

TrimKeep KeepFor(const BYTE* record) {
  const ViewState* state = GetCurrentViewState();
  WORD main = state ? GetViewRootTable(state) : WORD{0};
  if (main == kViewNoMainTable) main = 0;
  TrimKeep keep{record, 0, 0, main == 0};
  const DocumentData* d = GetCurrentDocumentData();
  const BYTE* slice = main ? GetCurrentRecordSlice(const_cast<BYTE*>(record), main) : nullptr;
  const TableDescriptor* t = main ? GetTableDescriptor(d, main) : nullptr;
  if (slice && t) {
    keep.sliceOffset = static_cast<DWORD>(slice - record);
    keep.sliceLength = t->sliceLength;
  }
  return keep;
}

bool Kept(const BYTE* node, const TrimKeep& keep) {
  const BYTE* mine = NodeRecord(node);
  if (mine[0] != keep.record[0]) return false;
  if (keep.anyMain) return true;
  if (keep.sliceLength == 0) return false;
  const BYTE* a = mine + keep.sliceOffset;
  const BYTE* b = keep.record + keep.sliceOffset;
  if (a[0] == kSlicePresent) return SameKeyBytes(a, b, keep.sliceLength);
  return StatusClass(a[0]) == kSliceNoRecord && StatusClass(b[0]) == kSliceNoRecord;
}

// Lets every node go that is not of the record's main record: back to the heap when memory is short,
// else onto the free list for the next stores.
void Trim(CalcValueTable* table, const BYTE* record, bool giveBack) {
  const TrimKeep keep = KeepFor(record);
  const bool memos = HoldsMemoValues();
  FilterNodes(
      table, [&](const BYTE* n) { return Kept(n, keep); },
      [&](BYTE* n) {
        if (const WORD memo = memos ? NodeMemoNumber(n) : WORD{0}) ReleaseMemoHandle(memo);
        if (giveBack) {
          FreeSubmem(n);
        } else {
          Head(n)->next = table->freeNodes;
          table->freeNodes = n;
        }
      });
  if (giveBack) {
    for (BYTE* n = table->freeNodes; n;) {
      BYTE* next = Head(n)->next;
      FreeSubmem(n);
      n = next;
    }
    table->freeNodes = nullptr;
  }
}

// The first recycled node when it has room for the size, else null; a first node too small goes back
// to the heap, so that values of many sizes never leave more nodes than the cache holds.
BYTE* TakeFreeNode(CalcValueTable* table, DWORD size) {
  BYTE* n = table->freeNodes;
  if (!n) return nullptr;
  table->freeNodes = Head(n)->next;
  if (Head(n)->capacity >= size) return n;
  FreeSubmem(n);
  return nullptr;
}

BYTE* NewNode(CalcValueTable* table, WORD pool, const BYTE* record, DWORD size) {
  if (BYTE* n = TakeFreeNode(table, size)) return n;
  if (table->count >= kCalcValueLimit) {
    Trim(table, record, false);
    if (BYTE* n = TakeFreeNode(table, size)) return n;
  }
  auto* n = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(size), pool));
  if (!n) {
    Trim(table, record, true);
    n = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(size), pool));
    if (!n) return nullptr;
  }
  Head(n)->capacity = static_cast<WORD>(size);
  return n;
}

template <typename Visit>
void ForEachNode(LPVOID root, Visit visit) {
  auto* table = static_cast<CalcValueTable*>(root);
  if (!table) return;
  for (BYTE* n = table->newest; n; n = Head(n)->older) visit(n);
}

// The last lookup's answer for a store of the key into the table, hashed to hash: true with the node
// (or null for none) when it still holds.
bool ProbeAnswer(const CalcValueTable* table, const BYTE* record, WORD tableId, WORD fieldNumber,
                 const SlicePlan& plan, DWORD hash, BYTE** node) {
  const LookupProbe& p = g_probe;
  if (p.table != table || p.changes != g_cacheChanges || p.tableId != tableId ||
      p.fieldNumber != fieldNumber || p.hash != hash || p.sameHashSeen)
    return false;
  if (p.node && !KeysMatch(p.node, record, tableId, fieldNumber, plan)) return false;
  *node = p.node;
  return true;
}

// The last lookup's answer and hash for a store of the key into the table, when no cache changed since
// and the record still holds the key bytes the lookup kept: true with the node (or null for none).
bool KeptKeyAnswer(const CalcValueTable* table, const BYTE* record, WORD tableId, WORD fieldNumber,
                   const SlicePlan& plan, DWORD* hash, BYTE** node) {
  const LookupProbe& p = g_probe;
  if (p.keyLength == 0 || p.table != table || p.changes != g_cacheChanges || p.tableId != tableId ||
      p.fieldNumber != fieldNumber || record[0] != 0 || plan.count != 1 || plan.offsets[0] != p.keyOffset ||
      plan.lengths[0] != p.keyLength || !SameKeyBytes(record + p.keyOffset, p.key, p.keyLength))
    return false;
  *hash = p.hash;
  *node = p.node;
  return true;
}

// A new node of the key in the cache, its value not valid; null without memory.
BYTE* MakeNode(CalcValueTable* table, WORD pool, const BYTE* record, WORD recordSize, WORD tableId,
               WORD fieldNumber, DWORD hash, WORD length) {
  BYTE* node = NewNode(table, pool, record, kNodeRecordOffset + DWORD{recordSize} + length);
  if (!node) return nullptr;
  // A trim may have made another request's plan current.
  NewPlanGeneration();
  Head(node)->hash = hash;
  Head(node)->valueLength = length;
  node[kNodeValidOffset] = 0;
  WriteWord(node + kNodeTableOffset, tableId);
  WriteWord(node + kNodeFieldOffset, fieldNumber);
  CopyShortBytes(node + kNodeRecordOffset, record, recordSize);
  // A value never met before holds no memo to release.
  node[kNodeRecordOffset + recordSize] = 0x80;
  AddNode(table, node);
  ++g_cacheChanges;
  GrowBuckets(table);
  return node;
}

// The node's value becomes valid (calcField: its calculated field, whose memo the value may replace).
void SetNodeValue(BYTE* node, WORD recordSize, const FieldDescriptor* calcField, const BYTE* value,
                  WORD length) {
  ReleaseNodeMemo(calcField, node, value);
  CopyShortBytes(node + kNodeRecordOffset + recordSize, value, length);
  node[kNodeValidOffset] = 1;
}

}  // namespace

void TrimCalcValueCache(LPVOID* tree, const BYTE* record) {
  if (!tree || !*tree || !record) return;
  Trim(static_cast<CalcValueTable*>(*tree), record, true);
}

int LookupCalcValue(LPVOID tree, const BYTE* record, WORD tableId, WORD fieldNumber, WORD /*fieldTable*/,
                    BYTE* value) {
  const ViewState* state = GetCurrentViewState();
  return LookupViewCalcValue(GetCurrentDocumentData(), state ? state->mainTable : WORD{0}, tree, record,
                             tableId, fieldNumber, value);
}

// Aligned to a cache line, as the other steps of a calculated value: their speed then does not
// depend on where changes elsewhere in the library move their code.
[[gnu::aligned(64)]] int LookupViewCalcValue(const DocumentData* d, WORD mainTable, LPVOID tree,
                                             const BYTE* record, WORD tableId, WORD fieldNumber,
                                             BYTE* value) {
  const auto* table = static_cast<const CalcValueTable*>(tree);
  if (!table || !record || !value) return 0;
  NewPlanGeneration();
  g_lookupGeneration = g_planGeneration;
  const SlicePlan& plan = PlanIn(d, mainTable, tableId);
  const DWORD hash = KeyHash(record, tableId, fieldNumber, plan);
  LookupProbe& p = g_probe;
  p.sameHashSeen = false;
  BYTE* node = FindNode(table, record, tableId, fieldNumber, plan, hash, &p.sameHashSeen);
  p.table = table;
  p.changes = g_cacheChanges;
  p.hash = hash;
  p.node = node;
  p.tableId = tableId;
  p.fieldNumber = fieldNumber;
  p.keyLength = 0;
  if (plan.count == 1 && plan.lengths[0] <= kProbeKeyRoom && record[0] == 0) {
    p.keyOffset = plan.offsets[0];
    p.keyLength = plan.lengths[0];
    CopyKeyBytes(p.key, record + p.keyOffset, p.keyLength);
  }
  if (!node || !node[kNodeValidOffset]) return 0;
  std::memcpy(value, NodeValue(node), Head(node)->valueLength);
  return 1;
}

int StoreCalcValue(LPVOID* tree, WORD pool, const BYTE* record, WORD tableId, WORD fieldNumber,
                   WORD fieldTable, const BYTE* value) {
  const DocumentData* d = GetCurrentDocumentData();
  const ViewState* state = GetCurrentViewState();
  const FieldDescriptor* f = GetFieldDescriptor(d, MakeFieldId(fieldTable, fieldNumber));
  const FieldDescriptor* calcField =
      fieldTable == kCalcTableId ? f : GetFieldDescriptor(d, MakeFieldId(kCalcTableId, fieldNumber));
  return StoreViewCalcValue(d, state ? state->mainTable : WORD{0}, tree, pool, record, tableId, fieldNumber,
                            f, calcField, value);
}

// Aligned to a cache line, as the other steps of a calculated value: their speed then does not
// depend on where changes elsewhere in the library move their code.
[[gnu::aligned(64)]] int StoreViewCalcValue(const DocumentData* d, WORD mainTable, LPVOID* tree, WORD pool,
                                            const BYTE* record, WORD tableId, WORD fieldNumber,
                                            const FieldDescriptor* f, const FieldDescriptor* calcField,
                                            const BYTE* value) {
  if (!d || !tree || !record || !value) return 0;
  auto* table = static_cast<CalcValueTable*>(*tree);
  if (!table) {
    table = NewTable(pool);
    if (!table) return 0;
    *tree = table;
  }
  // The value's flag byte and value bytes.
  const WORD length = f ? static_cast<WORD>(f->valueSize + 1) : WORD{1};
  const WORD recordSize = DocumentRecordSize(d, record[0]);
  const DWORD size = kNodeRecordOffset + recordSize + length;
  if (size > 0xFFFF) return 0;
  if (g_lookupGeneration != g_planGeneration) NewPlanGeneration();
  const SlicePlan& plan = PlanIn(d, mainTable, tableId);
  BYTE* node = nullptr;
  DWORD hash = 0;
  if (!KeptKeyAnswer(table, record, tableId, fieldNumber, plan, &hash, &node)) {
    hash = KeyHash(record, tableId, fieldNumber, plan);
    if (!ProbeAnswer(table, record, tableId, fieldNumber, plan, hash, &node))
      node = FindNode(table, record, tableId, fieldNumber, plan, hash);
  }
  g_probe.table = nullptr;
  g_lookupGeneration = 0;
  if (!node) node = MakeNode(table, pool, record, recordSize, tableId, fieldNumber, hash, length);
  if (!node) return 0;
  SetNodeValue(node, recordSize, calcField, value, length);
  return 1;
}

void InvalidateCalcValues(const BYTE* record, WORD tableId) {
  ViewState* state = GetCurrentViewState();
  if (!state || !record || !state->calcTree) return;
  const DocumentData* d = GetCurrentDocumentData();
  BYTE* theirs = GetCurrentRecordSlice(const_cast<BYTE*>(record), tableId);
  ForEachNode(state->calcTree, [&](BYTE* n) {
    if (!n[kNodeValidOffset]) return;
    const FieldDescriptor* f =
        GetFieldDescriptor(d, MakeFieldId(kCalcTableId, ReadWord(n + kNodeFieldOffset)));
    if (!f || !(f->marks & kMarkValueChanged)) return;
    BYTE* mine = GetCurrentRecordSlice(const_cast<BYTE*>(NodeRecord(n)), tableId);
    if (mine && theirs && SlicesEqual(mine, theirs, tableId)) n[kNodeValidOffset] = 0;
  });
}

int CreateCalcValueCache() {
  ViewState* state = GetCurrentViewState();
  if (!state) return 0;
  state->calcTree = nullptr;
  state->calcPool = CreateSubmemPool(1, kCalcValuePoolSize);
  return state->calcPool ? 1 : 0;
}

void FreeCalcValueCache() {
  ViewState* state = GetCurrentViewState();
  if (!state) return;
  if (state->calcTree && HoldsMemoValues()) {
    ForEachNode(state->calcTree, [](BYTE* n) {
      if (const WORD memo = NodeMemoNumber(n)) ReleaseMemoHandle(memo);
    });
  }
  if (state->calcPool) DestroySubmemPool(state->calcPool);
  state->calcTree = nullptr;
  state->calcPool = 0;
  ++g_cacheChanges;
}

int ResetCalcValueCache() {
  FreeCalcValueCache();
  return CreateCalcValueCache();
}
