// The view's cache of calculated values: one node per (table, calculated field, record) in a tree of
// the view state's 4,096-byte pool.
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/memohandles.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "kernel/memory.h"
#include "utils/avltree.h"
#include "utils/markedrows.h"
#include "utils/submem.h"

namespace {

WORD ReadWord(const BYTE* p) {
  return static_cast<WORD>(p[0] | (p[1] << 8));
}

void WriteWord(BYTE* p, WORD value) {
  p[0] = static_cast<BYTE>(value);
  p[1] = static_cast<BYTE>(value >> 8);
}

const BYTE* NodeRecord(const BYTE* node) {
  return node + kCalcNodeRecordOffset;
}

WORD RecordSize(const BYTE* record) {
  return GetCompositeRecordSize(record[0]);
}

// The value's flag byte and value bytes of a calculated field.
WORD ValueLength(WORD fieldTable, WORD fieldNumber) {
  const FieldDescriptor* f =
      GetFieldDescriptor(GetCurrentDocumentData(), MakeFieldId(fieldTable, fieldNumber));
  return f ? static_cast<WORD>(f->valueSize + 1) : WORD{1};
}

// A key laid out as a node without links and value; short keys stay on the stack.
class CalcKey {
 public:
  CalcKey(const BYTE* record, WORD tableId, WORD fieldNumber) {
    size_ = kCalcNodeRecordOffset + RecordSize(record);
    if (size_ > sizeof local_) heap_.resize(size_);
    BYTE* key = data();
    std::memset(key, 0, kCalcNodeRecordOffset);
    WriteWord(key + kCalcNodeTableOffset, tableId);
    WriteWord(key + kCalcNodeFieldOffset, fieldNumber);
    std::memcpy(key + kCalcNodeRecordOffset, record, RecordSize(record));
  }
  BYTE* data() { return heap_.empty() ? local_ : heap_.data(); }
  const BYTE* data() const { return heap_.empty() ? local_ : heap_.data(); }
  std::size_t size() const { return size_; }

 private:
  BYTE local_[512];
  std::vector<BYTE> heap_;
  std::size_t size_ = 0;
};

// The slices a key of an expression table compares: those of the table and of each table on its
// join path up to the view's main table, as offsets into a composite record. Made once per request
// (each entry point starts a new generation) rather than once per node compared.
struct SlicePlan {
  DWORD generation = 0;
  const DocumentData* document = nullptr;
  WORD main = 0;
  WORD table = 0;
  std::vector<WORD> offsets;
  std::vector<WORD> lengths;
};
DWORD g_planGeneration = 1;
SlicePlan g_plan;

// Record ids compared from their last byte down: a little-endian record number then orders as the
// number does, so that the values of records stepped through in order go in next to each other.
int CompareBytes(const BYTE* a, const BYTE* b, std::size_t n) {
  for (std::size_t i = n; i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

void NewPlanGeneration() {
  ++g_planGeneration;
}

const SlicePlan& PlanFor(WORD table) {
  // Within one request the document and the view stay the same.
  if (g_plan.generation == g_planGeneration && g_plan.table == table) return g_plan;
  const DocumentData* d = GetCurrentDocumentData();
  const ViewState* state = GetCurrentViewState();
  const WORD main = state ? state->mainTable : 0;
  SlicePlan& p = g_plan;
  if (p.generation == g_planGeneration && p.document == d && p.main == main && p.table == table) return p;
  p.generation = g_planGeneration;
  p.document = d;
  p.main = main;
  p.table = table;
  p.offsets.clear();
  p.lengths.clear();
  WORD t = table;
  for (WORD steps = 0; d && t >= 1 && t <= d->tableCount && steps <= d->tableCount; ++steps) {
    const TableDescriptor& td = d->tables[t - 1];
    p.offsets.push_back(static_cast<WORD>(1 + 4 * d->tableCount + td.sliceOffset));
    p.lengths.push_back(td.sliceLength);
    if (t == main) break;
    t = GetJoinParent(main, t);
  }
  return p;
}

int Sign(int value) {
  return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

BYTE StatusClass(BYTE status) {
  return status == kSlicePendingNew ? kSliceNoRecord : status;
}

// The key of the running InvalidateCalcValues (the tree walk hands its visitor no context).
const BYTE* gInvalidateKey = nullptr;

int InvalidateVisitor(LPVOID node, WORD tableId, WORD /*unused*/) {
  auto* n = static_cast<BYTE*>(node);
  if (!n[kCalcNodeValidOffset]) return 0;
  const FieldDescriptor* f = GetFieldDescriptor(
      GetCurrentDocumentData(), MakeFieldId(kCalcTableId, ReadWord(n + kCalcNodeFieldOffset)));
  if (!f || !(f->marks & kMarkValueChanged)) return 0;
  BYTE* mine = GetCurrentRecordSlice(const_cast<BYTE*>(NodeRecord(n)), tableId);
  BYTE* theirs = GetCurrentRecordSlice(const_cast<BYTE*>(gInvalidateKey + kCalcNodeRecordOffset), tableId);
  if (mine && theirs && SlicesEqual(mine, theirs, tableId)) n[kCalcNodeValidOffset] = 0;
  return 0;
}

// The memo number a calculated memo field's node holds, 0 for none (another type, or blank).
WORD NodeMemoNumber(const BYTE* n) {
  const FieldDescriptor* f = GetFieldDescriptor(
      GetCurrentDocumentData(), MakeFieldId(kCalcTableId, ReadWord(n + kCalcNodeFieldOffset)));
  if (!f || f->type != kMemoFieldType) return 0;
  const BYTE* value = NodeRecord(n) + RecordSize(NodeRecord(n));
  if (static_cast<signed char>(value[0]) < 0) return 0;
  return ReadWord(value + 1);
}

// Frees the memo block of the node's earlier value unless the new value keeps it.
void ReleaseNodeMemo(const BYTE* node, const BYTE* value) {
  const WORD old = NodeMemoNumber(node);
  if (old && !(static_cast<signed char>(value[0]) >= 0 && ReadWord(value + 1) == old)) ReleaseMemoHandle(old);
}

// The main-table slice and kind the trim keeps nodes of.
struct TrimKeep {
  const BYTE* record;
  WORD main;
};

BOOL KeepSameMainRecord(LPVOID node, void* context) {
  const auto* keep = static_cast<const TrimKeep*>(context);
  auto* mine = const_cast<BYTE*>(NodeRecord(static_cast<const BYTE*>(node)));
  if (mine[0] != keep->record[0]) return FALSE;
  if (keep->main == 0) return TRUE;
  const BYTE* a = GetCurrentRecordSlice(mine, keep->main);
  const BYTE* b = GetCurrentRecordSlice(const_cast<BYTE*>(keep->record), keep->main);
  return a && b && SlicesEqual(a, b, keep->main) ? TRUE : FALSE;
}

void ReleaseTrimmedNode(LPVOID node, void* /*unused*/) {
  if (const WORD memo = NodeMemoNumber(static_cast<const BYTE*>(node))) ReleaseMemoHandle(memo);
  FreeSubmem(node);
}

}  // namespace

void TrimCalcValueCache(LPVOID* tree, const BYTE* record) {
  if (!tree || !record) return;
  const ViewState* state = GetCurrentViewState();
  NewPlanGeneration();
  TrimKeep keep{record, state ? GetViewRootTable(state) : WORD{0}};
  if (keep.main == kViewNoMainTable) keep.main = 0;
  PruneValueCache(tree, KeepSameMainRecord, ReleaseTrimmedNode, CompareCalcValueKeys, 0, &keep);
}

SHORT CompareCalcValueKeys(DWORD keyLow, DWORD keyHigh, LPVOID node) {
  const BYTE* key = AvlKeyPointer(keyLow, keyHigh);
  const auto* n = static_cast<const BYTE*>(node);
  int d = ReadWord(n + kCalcNodeTableOffset) - ReadWord(key + kCalcNodeTableOffset);
  if (d) return static_cast<SHORT>(Sign(d));
  d = ReadWord(n + kCalcNodeFieldOffset) - ReadWord(key + kCalcNodeFieldOffset);
  if (d) return static_cast<SHORT>(Sign(d));
  const BYTE* keyRecord = key + kCalcNodeRecordOffset;
  const BYTE* nodeRecord = NodeRecord(n);
  const SlicePlan& plan = PlanFor(ReadWord(key + kCalcNodeTableOffset));
  for (std::size_t i = 0; i < plan.offsets.size(); ++i) {
    const BYTE* a = keyRecord + plan.offsets[i];
    const BYTE* b = nodeRecord + plan.offsets[i];
    d = StatusClass(b[0]) - StatusClass(a[0]);
    if (d) return static_cast<SHORT>(Sign(d));
    if (a[0] == kSlicePresent && plan.lengths[i] > 1) {
      d = CompareBytes(b + 1, a + 1, plan.lengths[i] - 1u);
      if (d) return static_cast<SHORT>(Sign(d));
    }
  }
  const BYTE kn = nodeRecord[0];
  const BYTE kk = keyRecord[0];
  if (kn != kk || kn == 0) return static_cast<SHORT>(Sign(kn - kk));
  const WORD size = GetCompositeRecordSize(kn);
  return static_cast<SHORT>(Sign(
      std::memcmp(nodeRecord + size - kPanelAreaSize, keyRecord + size - kPanelAreaSize, kPanelAreaSize)));
}

int LookupCalcValue(LPVOID tree, const BYTE* record, WORD tableId, WORD fieldNumber, WORD fieldTable,
                    BYTE* value) {
  if (!record || !value) return 0;
  NewPlanGeneration();
  const CalcKey key(record, tableId, fieldNumber);
  const DWORD low = AvlKeyLow(key.data());
  const DWORD high = AvlKeyHigh(key.data());
  // Records stepped through in order ask past the greatest key (the tree's leftmost node, as the
  // comparison answers node less key): one comparison with it says so.
  LPVOID last = tree;
  for (LPVOID next = last ? GetAvlLeft(last) : nullptr; next; next = GetAvlLeft(next)) last = next;
  if (last && CompareCalcValueKeys(low, high, last) < 0) return 0;
  auto* node = static_cast<BYTE*>(FindAvlNode(tree, CompareCalcValueKeys, low, high));
  if (!node || !node[kCalcNodeValidOffset]) return 0;
  std::memcpy(value, NodeRecord(node) + RecordSize(NodeRecord(node)), ValueLength(fieldTable, fieldNumber));
  return 1;
}

int StoreCalcValue(LPVOID* tree, WORD pool, const BYTE* record, WORD tableId, WORD fieldNumber,
                   WORD fieldTable, const BYTE* value) {
  if (!tree || !record || !value) return 0;
  NewPlanGeneration();
  const CalcKey key(record, tableId, fieldNumber);
  const WORD length = ValueLength(fieldTable, fieldNumber);
  const DWORD size = static_cast<DWORD>(key.size()) + length;
  if (size > 0xFFFF) return 0;
  const DWORD low = AvlKeyLow(key.data());
  const DWORD high = AvlKeyHigh(key.data());
  // A new key (the usual case) costs one descent: the node is made first and offered to the tree.
  auto* node = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(size), pool));
  bool fresh = node != nullptr;
  if (!node) {
    node = static_cast<BYTE*>(FindAvlNode(*tree, CompareCalcValueKeys, low, high));
    fresh = node == nullptr;
    if (!node) {
      TrimCalcValueCache(tree, record);
      node = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(size), pool));
      if (!node) return 0;
    }
  }
  if (fresh) {
    std::memcpy(node + kCalcNodeTableOffset, key.data() + kCalcNodeTableOffset,
                key.size() - kCalcNodeTableOffset);
    LPVOID existing = nullptr;
    if (!InsertOrFindAvlNode(tree, node, CompareCalcValueKeys, low, high, &existing) && existing) {
      FreeSubmem(node);
      node = static_cast<BYTE*>(existing);
    }
  }
  ReleaseNodeMemo(node, value);
  std::memcpy(node + key.size(), value, length);
  node[kCalcNodeValidOffset] = 1;
  return 1;
}

void InvalidateCalcValues(const BYTE* record, WORD tableId) {
  ViewState* state = GetCurrentViewState();
  if (!state || !record || !state->calcTree) return;
  NewPlanGeneration();
  const CalcKey key(record, tableId, 0);
  gInvalidateKey = key.data();
  WalkSubmemTree(state->calcTree, InvalidateVisitor, tableId, 0);
  gInvalidateKey = nullptr;
}

namespace {

// Frees the memo value a node holds (a memo number of memohandles.h) unless it is blank.
int FreeCalcCacheNode(LPVOID node, WORD /*unused*/, WORD /*unused*/) {
  if (const WORD memo = NodeMemoNumber(static_cast<const BYTE*>(node))) ReleaseMemoHandle(memo);
  return 0;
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

}  // namespace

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
  if (state->calcTree && HoldsMemoValues()) WalkSubmemTree(state->calcTree, FreeCalcCacheNode, 0, 0);
  if (state->calcPool) DestroySubmemPool(state->calcPool);
  state->calcTree = nullptr;
  state->calcPool = 0;
}

int ResetCalcValueCache() {
  FreeCalcValueCache();
  return CreateCalcValueCache();
}
