// Creating, freeing and copying document records and table descriptors, and the current document.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "classlib/except.h"
#include "datamgr/documents/clearrecord.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/keptviews.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/finds/tablescan.h"
#include "expr/velqexpr.h"
#include "kernel/memory.h"
#include "utils/handlelist.h"
#include "utils/memory.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"
#include "utils/submem.h"

namespace {

DocumentData* g_current = nullptr;
BOOL g_break = TRUE;
DWORD g_callerErrors = 0;

void FreePoolBlock(void* block) {
  if (block) FreeSubmem(block);
}

// A copy of a pool block in the target pool; null for null (ok stays true) or without memory.
void* CopyPoolBlock(const void* block, WORD pool, bool* ok) {
  if (!block) return nullptr;
  const DWORD size = GetSubmemSize(block);
  void* copy = size ? AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(size), pool) : nullptr;
  if (!copy) {
    *ok = false;
    return nullptr;
  }
  std::memcpy(copy, block, size);
  return copy;
}

// A copy of a chain of pool blocks (each linked by the pointer at its start).
void* CopyPoolChain(const void* first, WORD pool, bool* ok) {
  void* head = nullptr;
  void** link = &head;
  for (const void* b = first; b; b = *static_cast<void* const*>(b)) {
    void* copy = CopyPoolBlock(b, pool, ok);
    if (!copy) {
      FreeSubmemChain(head);
      return nullptr;
    }
    *static_cast<void**>(copy) = nullptr;
    *link = copy;
    link = static_cast<void**>(copy);
  }
  return head;
}

std::uintptr_t AddressBits(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p);
}

// Nonzero when the field owns any of the records FreeFieldDescriptorRecords frees: most fields of a
// table read from a file own none, so the walk over a freed table's descriptors only reads them.
std::uintptr_t RecordBits(const FieldDescriptor& f) {
  return AddressBits(f.formula) | AddressBits(f.blockChain) | AddressBits(f.defaultValue) |
         AddressBits(f.validation) | AddressBits(f.pictureOptions) | AddressBits(f.initialValue) |
         AddressBits(f.extraOptions[0]) | AddressBits(f.extraOptions[1]) |
         AddressBits(f.indexRequest.keyList);
}

void FreeOwnedRecords(FieldDescriptor* f) {
  if (RecordBits(*f) != 0) FreeFieldDescriptorRecords(f);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Whether any of the descriptors owns records, in one pass of 32-byte loads: the record members lie
// in one 64-byte run (the formula to the second extra options) and the key list.
static_assert(offsetof(FieldDescriptor, blockChain) == offsetof(FieldDescriptor, formula) + 8 &&
              offsetof(FieldDescriptor, defaultValue) == offsetof(FieldDescriptor, formula) + 16 &&
              offsetof(FieldDescriptor, validation) == offsetof(FieldDescriptor, formula) + 24 &&
              offsetof(FieldDescriptor, pictureOptions) == offsetof(FieldDescriptor, formula) + 32 &&
              offsetof(FieldDescriptor, initialValue) == offsetof(FieldDescriptor, formula) + 40 &&
              offsetof(FieldDescriptor, extraOptions) == offsetof(FieldDescriptor, formula) + 48);
static_assert(sizeof(FieldDescriptor::extraOptions) == 16 && sizeof(void*) == 8);
[[gnu::target("avx2")]] bool AnyOwnsRecordsWide(const FieldDescriptor* f, WORD count) {
  constexpr std::size_t kRun = offsetof(FieldDescriptor, formula);
  __m256i low = _mm256_setzero_si256();
  __m256i high = _mm256_setzero_si256();
  std::uintptr_t keys = 0;
  // Two descriptors a turn, each into its own pair of sums: half the loop's own count and test.
  __m256i low2 = _mm256_setzero_si256();
  __m256i high2 = _mm256_setzero_si256();
  for (WORD pairs = count / 2; pairs != 0; --pairs, f += 2) {
    const auto* bytes = reinterpret_cast<const BYTE*>(f);
    low = _mm256_or_si256(low, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + kRun)));
    high = _mm256_or_si256(high, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + kRun + 32)));
    bytes += sizeof(FieldDescriptor);
    low2 = _mm256_or_si256(low2, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + kRun)));
    high2 = _mm256_or_si256(high2, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + kRun + 32)));
    keys |= AddressBits(f[0].indexRequest.keyList) | AddressBits(f[1].indexRequest.keyList);
  }
  __m256i last = _mm256_setzero_si256();
  if (count % 2 != 0) {
    const auto* bytes = reinterpret_cast<const BYTE*>(f);
    last = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + kRun)),
                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + kRun + 32)));
    keys |= AddressBits(f->indexRequest.keyList);
  }
  const __m256i all =
      _mm256_or_si256(_mm256_or_si256(_mm256_or_si256(low, high), _mm256_or_si256(low2, high2)), last);
  return keys != 0 || _mm256_testz_si256(all, all) == 0;
}

bool HasWideLoads() {
  static const bool wide = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
  return wide;
}
#endif

// Whether the walk over the descriptors may find records to free: false only when none of them owns
// any (most tables read from a file own none).
bool MayOwnRecords(const FieldDescriptor* fields, WORD count) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (HasWideLoads()) return AnyOwnsRecordsWide(fields, count);
#endif
  (void)fields;
  (void)count;
  return true;
}

}  // namespace

void FreeFieldDescriptorRecords(FieldDescriptor* f) {
  FreePoolBlock(f->formula);
  if (f->blockChain) FreeSubmemChain(f->blockChain);
  FreePoolBlock(f->defaultValue);
  FreePoolBlock(f->validation);
  FreePoolBlock(f->pictureOptions);
  FreePoolBlock(f->initialValue);
  FreePoolBlock(f->extraOptions[0]);
  FreePoolBlock(f->extraOptions[1]);
  if (f->indexRequest.keyList) EXPRDELS(f->indexRequest.keyList);
  f->indexRequest = IndexRequest{};
}

void FreeFieldArray(FieldDescriptor* fields, WORD count) {
  if (!fields) return;
  // Four descriptors tested at once, and looked at one by one only when one of them owns records.
  constexpr WORD kGroup = 4;
  FieldDescriptor* f = fields;
  FieldDescriptor* const end = fields + count;
  if (!MayOwnRecords(fields, count)) f = end;
  for (; end - f >= kGroup; f += kGroup) {
    if ((RecordBits(f[0]) | RecordBits(f[1]) | RecordBits(f[2]) | RecordBits(f[3])) == 0) continue;
    for (WORD k = 0; k < kGroup; ++k) FreeOwnedRecords(&f[k]);
  }
  for (; f < end; ++f) FreeOwnedRecords(f);
  FreeGlobalBlock(fields);
}

// The field-copy routine: the descriptor with copies of its owned records in the pool.
bool CopyField(const FieldDescriptor& from, FieldDescriptor* to, WORD pool) {
  *to = from;
  to->working[0] = to->working[1] = 0;
  // The index belongs to the field's table as it is open; the copy makes its own when it needs one.
  to->indexRequest = IndexRequest{};
  bool ok = true;
  to->formula = static_cast<FormulaRecordHead*>(CopyPoolBlock(from.formula, pool, &ok));
  to->blockChain = CopyPoolChain(from.blockChain, pool, &ok);
  to->defaultValue = static_cast<DefaultValueHead*>(CopyPoolBlock(from.defaultValue, pool, &ok));
  to->validation = CopyPoolBlock(from.validation, pool, &ok);
  to->pictureOptions = CopyPoolBlock(from.pictureOptions, pool, &ok);
  to->initialValue = static_cast<BYTE*>(CopyPoolBlock(from.initialValue, pool, &ok));
  to->extraOptions[0] = CopyPoolBlock(from.extraOptions[0], pool, &ok);
  to->extraOptions[1] = CopyPoolBlock(from.extraOptions[1], pool, &ok);
  if (!ok) {
    FreeFieldDescriptorRecords(to);
    std::memset(to, 0, sizeof *to);
  }
  return ok;
}

namespace {

char* NewPoolString(LPCSTR text, WORD pool) {
  const size_t n = std::strlen(text ? text : "");
  if (n >= 0xFFFF) return nullptr;
  auto* s = static_cast<char*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(n + 1), pool));
  if (s && n) std::memcpy(s, text, n);
  return s;
}

void MarkPseudo(TableDescriptor* t) {
  t->typeId = kPseudoTypeId;
  t->openTable = PseudoOpenTable();
}

// A record buffer holds records as the table's driver delivers them: its memory record, without the
// status byte the table's work record begins with.
WORD CurrentTableRecordLength(WORD tableId) {
  DocumentData* d = g_current;
  if (!d || tableId < 1 || tableId > d->tableCount) return 0;
  const TableDescriptor& t = d->tables[tableId - 1];
  if (t.openTable && t.openTable != PseudoOpenTable()) return t.openTable->memoryRecordLength;
  return t.recordLength;
}

}  // namespace

void ReportCallerError(LPCSTR routine, DWORD value) {
  ++g_callerErrors;
  std::fprintf(stderr, "velquist: %s called with an id that names nothing (0x%08lX)\n", routine,
               static_cast<unsigned long>(value));
#ifndef NDEBUG
  assert(!g_break && "caller error");
#endif
}

BOOL SetCallerErrorBreak(BOOL on) {
  const BOOL old = g_break;
  g_break = on;
  return old;
}

DWORD GetCallerErrorCount() {
  return g_callerErrors;
}

DocumentData* GetCurrentDocumentData() {
  return g_current;
}

DocumentData* SetCurrentDocument(DocumentData* document) {
  static const bool installed = (SetTableRecordLength(&CurrentTableRecordLength), true);
  (void)installed;
  DocumentData* old = g_current;
  g_current = document;
  return old;
}

LPCSTR GetTableFileName(const TableDescriptor* table) {
  return table && table->fileName ? table->fileName : "";
}

int SetTableFileName(DocumentData* document, TableDescriptor* table, LPCSTR fileName) {
  char* s = NewPoolString(fileName, document->pool);
  if (!s) return kOutOfMemory;
  FreePoolBlock(table->fileName);
  table->fileName = s;
  table->pathPool = document->pool;
  return 0;
}

int SetDocumentPath(DocumentData* document, LPCSTR path) {
  char* s = NewPoolString(path, document->pool);
  if (!s) return kOutOfMemory;
  FreePoolBlock(document->path);
  document->path = s;
  return 0;
}

WORD FieldValueSize(WORD type, WORD length) {
  switch (type) {
    case 0:
      return 8;
    case 1:
      return static_cast<WORD>(length + 1);
    case 2:
    case 3:
    case 4:
    case 6:
      return 4;
    case 5:
      return 2;
    default:
      return 0;
  }
}

FieldDescriptor* InitFieldArray(DocumentData* document, WORD tableId) {
  TableDescriptor* t = tableId == kCalcTableId || tableId == kVariableTableId ? document->calcTable
                       : tableId == kPseudoTableId                            ? document->pseudoTable
                       : tableId >= 1 && tableId <= document->tableCount      ? &document->tables[tableId - 1]
                                                                              : nullptr;
  if (!t) {
    ReportCallerError("InitFieldArray", tableId);
    return nullptr;
  }
  auto* fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(sizeof(FieldDescriptor)));
  if (!fields) return nullptr;
  std::memset(fields, 0, sizeof(FieldDescriptor));
  FreeFieldArray(t->fields, t->fieldCount);
  t->fields = fields;
  t->fieldCount = 0;
  return fields;
}

namespace {

// Frees what the table holds and clears it. Its path, when made in the pool `going` (0: none), is left
// to that pool, which goes right after with the whole document: its destruction gives the block back
// for less than a free of it one by one.
void FreeTableParts(TableDescriptor* t, WORD going) {
  FreeFieldArray(t->fields, t->fieldCount);
  if (t->openTable && t->openTable != PseudoOpenTable()) CallCloseTable(t->openTable);
  if (t->connection) ReleaseConnection(t->connection);
  if (t->workRecord) FreeGlobalBlock(t->workRecord);
  if (t->previousRecord) FreeGlobalBlock(t->previousRecord);
  FreePoolBlock(t->lists[0]);
  FreePoolBlock(t->lists[1]);
  if (going == 0 || t->pathPool != going) FreePoolBlock(t->fileName);
  ClearRecordInHalves(t);
}

}  // namespace

void FreeTableDescriptor(TableDescriptor* t) {
  if (t) FreeTableParts(t, 0);
}

WORD DocumentFlagsFromSettings() {
  WORD flags = 0;
  if (ReadIniInt(IDS_KEY_SHOW_VIEW_TABS, 1) == 0) flags |= kDocViewTabsHidden;
  if (ReadIniInt(IDS_KEY_ADD_NEW_FIELDS_TO_VIEW, 1) != 0) flags |= kDocAddNewFieldsToView;
  if (ReadIniInt(IDS_KEY_FULL_RECORD_LOCK, 0) != 0) flags |= kDocFullRecordLock;
  flags |= ReadIniInt(IDS_KEY_DOWNLOAD_ON_PREVIEW, 1);
  return flags;
}

namespace {

// A record for reading has no flags from the settings, no information record and no field arrays
// for the pseudo-tables: the file's blocks give them (the reader makes what the file did not hold).
DocumentData* NewDocumentRecord(LPCSTR path, WORD pool, bool forReading) {
  const bool ownPool = pool == 0;
  if (ownPool) pool = CreateSubmemPool(0, kDocumentPoolSize);
  if (pool == 0) return nullptr;
  auto* d = static_cast<DocumentData*>(AllocSubmem(GMEM_ZEROINIT, sizeof(DocumentData), pool));
  if (!d) {
    if (ownPool) DestroySubmemPool(pool);
    return nullptr;
  }
  d->pool = pool;
  DocumentParts& parts = GetDocumentParts();
  bool ok = (d->path = NewPoolString(path, pool)) != nullptr && (d->views = NewHandleList(10)) != nullptr;
  if (ok) {
    d->flags = forReading ? 0 : DocumentFlagsFromSettings();
    d->tables = static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, sizeof(TableDescriptor), pool));
    d->calcTable = static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, sizeof(TableDescriptor), pool));
    d->pseudoTable = static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, sizeof(TableDescriptor), pool));
    ok = d->tables && d->calcTable && d->pseudoTable && parts.CreateStyleSheet(d, &d->styleSheet) == 0 &&
         parts.CreateCustomMenus(d, &d->menus) == 0 &&
         (forReading || parts.NewRoutingSlip(pool, &d->info) == 0) &&
         parts.NewMacroArray(pool, &d->macros) == 0;
  }
  if (ok) {
    d->tableCount = 1;
    d->tables[0].tableId = 1;
    d->calcTable->tableId = kCalcTableId;
    d->pseudoTable->tableId = kPseudoTableId;
    d->pseudoTable->sliceLength = 1;
    d->calcTable->sliceLength = 1;
    MarkPseudo(d->calcTable);
    MarkPseudo(d->pseudoTable);
    ok = (forReading || (InitFieldArray(d, kCalcTableId) && InitFieldArray(d, kPseudoTableId))) &&
         parts.CreateOleDocument(d, &d->oleDocument) == 0;
  }
  if (!ok) {
    FreeDocumentData(d, FALSE);
    if (ownPool) DestroySubmemPool(pool);
    return nullptr;
  }
  return d;
}

}  // namespace

DocumentData* NewDocumentData(LPCSTR path, WORD pool) {
  return NewDocumentRecord(path, pool, false);
}

DocumentData* NewDocumentDataForReading(LPCSTR path, WORD pool) {
  return NewDocumentRecord(path, pool, true);
}

int GiveDocumentInfo(DocumentData* document) {
  if (document->info) return 0;
  return GetDocumentParts().NewRoutingSlip(document->pool, &document->info) == 0 ? 0 : kOutOfMemory;
}

int FreeDocumentData(DocumentData* d, BOOL destroyPool) {
  if (!d) return 1;
  DocumentParts& parts = GetDocumentParts();
  const WORD pool = d->pool;
  const WORD going = destroyPool ? pool : 0;
  parts.ReleaseDocumentOleObjects(d);
  if (d->macros) parts.DeleteMacroArray(d->macros);
  if (d->info) parts.DeleteRoutingSlip(d->info);
  FreeKeptViews(d);
  if (d->views) {
    // Each node's next is taken before its view goes, as the list's own cursor would.
    for (HandleListNode* node = d->views->head; node;) {
      HandleListNode* next = node->next;
      auto view = reinterpret_cast<HANDLE>(node->value);
      parts.DetachOleView(d, view);
      parts.FreeViewRecord(view);
      node = next;
    }
    DestroyHandleList(d->views);
  }
  for (JoinRecord* j = d->joins; j;) {
    JoinRecord* next = j->next;
    // A side's key list is the formula library's expression list.
    for (JoinSide& side : j->sides) {
      if (side.keyList) EXPRDELS(static_cast<ExprList*>(side.keyList));
    }
    FreeSubmem(j);
    j = next;
  }
  FreePoolBlock(d->joinMatrix);
  if (d->scratchRecord) FreeGlobalBlock(d->scratchRecord);
  parts.FreeOldMacros(d);
  FreePoolBlock(d->connections);
  // The code blocks and their list are made in the document's pool, and go with it.
  if (d->codeBlocks && !destroyPool) {
    for (WORD i = 0; i < d->codeCount; ++i) FreePoolBlock(d->codeBlocks[i].block);
    FreePoolBlock(d->codeBlocks);
  }
  parts.FreeStoredFinds(d);
  if (d->tables) {
    for (WORD i = 0; i < d->tableCount; ++i) {
      TableDescriptor* t = &d->tables[i];
      if ((d->flags & kDocTransferFile) && t->openTable && !IsPseudoTable(*t)) {
        DriverDeleteTable(t->openTable);
        t->openTable = nullptr;
      }
      FreeTableParts(t, going);
    }
    FreeSubmem(d->tables);
  }
  if (d->calcTable) FreeTableParts(d->calcTable, going);
  if (d->pseudoTable) FreeTableParts(d->pseudoTable, going);
  FreePoolBlock(d->calcTable);
  FreePoolBlock(d->pseudoTable);
  if (d->variables) {
    FreePoolBlock(d->variables->entries);
    FreeSubmem(d->variables);
  }
  if (d->menus) parts.DeleteCustomMenus(d);
  if (d->styleSheet) parts.DeleteStyleSheet(d->styleSheet);
  FreePoolBlock(d->path);
  if (g_current == d) g_current = nullptr;
  std::memset(d->password, 0, sizeof d->password);
  FreeSubmem(d);
  if (destroyPool) DestroySubmemPool(pool);
  return 1;
}

FieldDescriptor* CopyTableDescriptor(const TableDescriptor* s, TableDescriptor* t, WORD pool, WORD /*flag*/) {
  const WORD count = s->fieldCount;
  const DWORD records = count ? count : 1;
  auto* fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(records * sizeof(FieldDescriptor)));
  if (!fields) return nullptr;
  std::memset(fields, 0, records * sizeof(FieldDescriptor));
  DWORD* lists[2] = {nullptr, nullptr};
  bool ok = true;
  if (pool) {
    for (int k = 0; k < 2; ++k) lists[k] = static_cast<DWORD*>(CopyPoolBlock(s->lists[k], pool, &ok));
  }
  WORD copied = 0;
  for (; ok && copied < count; ++copied) {
    if (!CopyField(s->fields[copied], &fields[copied], pool ? pool : GetSubmemPool(s))) ok = false;
    if (!ok) break;
    fields[copied].fieldId = fields[copied].linkedField =
        MakeFieldId(t->tableId, static_cast<WORD>(copied + 1));
  }
  if (!ok) {
    FreeFieldArray(fields, copied);
    FreePoolBlock(lists[0]);
    FreePoolBlock(lists[1]);
    return nullptr;
  }
  std::memcpy(t->name, s->name, sizeof t->name);
  t->openTable = IsPseudoTable(*t) ? PseudoOpenTable() : nullptr;
  t->tableFlags = s->tableFlags;
  t->fieldCount = count;
  t->fields = fields;
  if (pool) {
    t->lists[0] = lists[0];
    t->lists[1] = lists[1];
  }
  return fields;
}

DocumentData* CopyDocumentData(const DocumentData* s, WORD flag, BOOL newPool) {
  const WORD pool = newPool ? CreateSubmemPool(0, kDocumentPoolSize) : s->pool;
  if (pool == 0) return nullptr;
  auto* d = static_cast<DocumentData*>(AllocSubmem(GMEM_ZEROINIT, sizeof(DocumentData), pool));
  if (!d) {
    if (newPool) DestroySubmemPool(pool);
    return nullptr;
  }
  d->pool = pool;
  d->flags = s->flags;
  d->displayWord = s->displayWord;
  std::memcpy(d->viewNameCounters, s->viewNameCounters, sizeof d->viewNameCounters);
  d->passwordLength = s->passwordLength;
  std::memcpy(d->password, s->password, sizeof d->password);
  d->openOptions = s->openOptions;
  const WORD n = s->tableCount;
  bool ok = (d->path = NewPoolString(s->path, pool)) != nullptr;
  if (ok) {
    const DWORD bytes = DWORD{n ? n : 1u} * sizeof(TableDescriptor);
    ok = bytes <= 0xFFFF && (d->tables = static_cast<TableDescriptor*>(
                                 AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(bytes), pool)));
    d->calcTable = static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, sizeof(TableDescriptor), pool));
    d->pseudoTable = static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, sizeof(TableDescriptor), pool));
    ok = ok && d->calcTable && d->pseudoTable &&
         GetDocumentParts().CopyStyleSheet(s->styleSheet, d, &d->styleSheet) == 0;
  }
  auto copyOne = [&](const TableDescriptor* from, TableDescriptor* to, WORD id) {
    to->tableId = id;
    to->typeIndex = from->typeIndex;
    to->typeId = from->typeId;
    return CopyTableDescriptor(from, to, pool, flag) != nullptr;
  };
  for (WORD i = 0; ok && i < n; ++i) {
    ok = copyOne(&s->tables[i], &d->tables[i], static_cast<WORD>(i + 1));
    if (ok) d->tableCount = static_cast<WORD>(i + 1);
  }
  ok = ok && copyOne(s->calcTable, d->calcTable, kCalcTableId) &&
       copyOne(s->pseudoTable, d->pseudoTable, kPseudoTableId);
  if (ok && s->variables) {
    d->variables = static_cast<VariableBlock*>(AllocSubmem(GMEM_ZEROINIT, sizeof(VariableBlock), pool));
    const WORD count = s->variables->count;
    const DWORD bytes = DWORD{count} * sizeof(VariableEntry);
    ok = d->variables && bytes <= 0xFFFF &&
         (count == 0 || (d->variables->entries = static_cast<VariableEntry*>(
                             AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(bytes), pool))));
    for (WORD i = 0; ok && i < count; ++i) {
      d->variables->entries[i] = s->variables->entries[i];
      d->variables->entries[i].fieldId = d->variables->entries[i].linkedField =
          MakeFieldId(kVariableTableId, static_cast<WORD>(i + 1));
    }
    if (ok) d->variables->count = count;
  }
  if (!ok) {
    FreeDocumentData(d, newPool);
    return nullptr;
  }
  d->tableCount = n;
  return d;
}

int AddDocumentWindow(DocumentData* d, HANDLE view) {
  if (!d || !d->views) return -1;
  if (GetDocumentParts().AttachOleView(d, view) != 0) return -1;
  bool added = false;
  // Only a list without a free node allocates, and may throw the class library's memory exception;
  // a plain try costs nothing until then.
  try {
    added = HandleListAddTail(ToListHandle(view), d->views) != nullptr;
  } catch (CException* e) {
    if (!e->IsKindOf(RUNTIME_CLASS(CMemoryException))) throw;
    e->Delete();
  }
  if (!added) {
    GetDocumentParts().DetachOleView(d, view);
    return -1;
  }
  return d->views->count - 1;
}
