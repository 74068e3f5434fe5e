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

// A key laid out as a node without links and value.
std::vector<BYTE> MakeKey(const BYTE* record, WORD tableId, WORD fieldNumber) {
  std::vector<BYTE> key(kCalcNodeRecordOffset + RecordSize(record));
  WriteWord(key.data() + kCalcNodeTableOffset, tableId);
  WriteWord(key.data() + kCalcNodeFieldOffset, fieldNumber);
  std::memcpy(key.data() + kCalcNodeRecordOffset, record, RecordSize(record));
  return key;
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
  const DocumentData* doc = GetCurrentDocumentData();
  const ViewState* state = GetCurrentViewState();
  const WORD main = state ? state->mainTable : 0;
  auto* keyRecord = const_cast<BYTE*>(key + kCalcNodeRecordOffset);
  auto* nodeRecord = const_cast<BYTE*>(NodeRecord(n));
  WORD t = ReadWord(key + kCalcNodeTableOffset);
  for (WORD steps = 0; doc && t >= 1 && t <= doc->tableCount && steps <= doc->tableCount; ++steps) {
    const BYTE* a = GetCurrentRecordSlice(keyRecord, t);
    const BYTE* b = GetCurrentRecordSlice(nodeRecord, t);
    d = StatusClass(b[0]) - StatusClass(a[0]);
    if (d) return static_cast<SHORT>(Sign(d));
    if (a[0] == kSlicePresent) {
      d = std::memcmp(b + 1, a + 1, doc->tables[t - 1].sliceLength - 1u);
      if (d) return static_cast<SHORT>(Sign(d));
    }
    if (t == main) break;
    t = GetJoinParent(main, t);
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
  const std::vector<BYTE> key = MakeKey(record, tableId, fieldNumber);
  auto* node = static_cast<BYTE*>(
      FindAvlNode(tree, CompareCalcValueKeys, AvlKeyLow(key.data()), AvlKeyHigh(key.data())));
  if (!node || !node[kCalcNodeValidOffset]) return 0;
  std::memcpy(value, NodeRecord(node) + RecordSize(NodeRecord(node)), ValueLength(fieldTable, fieldNumber));
  return 1;
}

int StoreCalcValue(LPVOID* tree, WORD pool, const BYTE* record, WORD tableId, WORD fieldNumber,
                   WORD fieldTable, const BYTE* value) {
  if (!tree || !record || !value) return 0;
  const std::vector<BYTE> key = MakeKey(record, tableId, fieldNumber);
  const WORD length = ValueLength(fieldTable, fieldNumber);
  auto* node = static_cast<BYTE*>(
      FindAvlNode(*tree, CompareCalcValueKeys, AvlKeyLow(key.data()), AvlKeyHigh(key.data())));
  if (!node) {
    const DWORD size = static_cast<DWORD>(key.size()) + length;
    if (size > 0xFFFF) return 0;
    node = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(size), pool));
    if (!node) {
      TrimCalcValueCache(tree, record);
      node = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(size), pool));
    }
    if (!node) return 0;
    std::memcpy(node + kCalcNodeTableOffset, key.data() + kCalcNodeTableOffset,
                key.size() - kCalcNodeTableOffset);
    InsertAvlNode(tree, node, CompareCalcValueKeys, AvlKeyLow(key.data()), AvlKeyHigh(key.data()));
  }
  ReleaseNodeMemo(node, value);
  std::memcpy(node + key.size(), value, length);
  node[kCalcNodeValidOffset] = 1;
  return 1;
}

void InvalidateCalcValues(const BYTE* record, WORD tableId) {
  ViewState* state = GetCurrentViewState();
  if (!state || !record || !state->calcTree) return;
  const std::vector<BYTE> key = MakeKey(record, tableId, 0);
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
  if (state->calcTree) WalkSubmemTree(state->calcTree, FreeCalcCacheNode, 0, 0);
  if (state->calcPool) DestroySubmemPool(state->calcPool);
  state->calcTree = nullptr;
  state->calcPool = 0;
}

int ResetCalcValueCache() {
  FreeCalcValueCache();
  return CreateCalcValueCache();
}
