// The summary sort-key list of a view: collecting keys from bands and objects, comparing and ordering
// them, building the group chains, and checking the view's sort against the break fields.
#include "datamgr/records/summarysortkeys.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/summarykeys.h"
#include "datamgr/records/findsort_ids.h"
#include "datamgr/records/groupmarks.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/sortkeys.h"
#include "datamgr/records/summaryslots.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "utils/memory.h"
#include "utils/message.h"

namespace {

WORD MainTable() {
  return GetViewRootTable(GetCurrentViewState());
}

// The table of a break definition: its layout's, else its key word (a table break's join parent).
WORD DefinitionTable(const BandLayout* layout, WORD kind, DWORD key) {
  if (layout) return layout->tableId;
  return kind == kBreakOnEachRecord ? static_cast<WORD>(key) : WORD{0};
}

// The field number NumberBreakField or the sort's numbering gave, 0 for none.
DWORD FieldNumberOf(DWORD fieldId) {
  const FieldDescriptor* f = GetFieldDescriptor(GetCurrentDocumentData(), fieldId);
  return f ? f->linkedField : 0;
}

// The break definition of an object's break: its key kind, layout and key.
void ObjectDefinition(const SummaryObjectBreak* b, const BandLayout** layout, WORD* kind, DWORD* key) {
  const WORD main = MainTable();
  if (!b) {
    *layout = nullptr;
    *kind = kBreakOnEachRecord;
    *key = GetJoinParent(main, main);
    return;
  }
  if (b->kind & kObjectBreakBand) {
    *kind = BandBreakKind(b->band ? b->band->flags : 0);
    *layout = *kind == kBreakOnEachRecord ? nullptr : b->layout;
    *key = *kind == kBreakOnEachRecord ? GetJoinParent(main, b->layout ? b->layout->tableId : main)
                                       : (b->band ? b->band->breakKey : 0);
    return;
  }
  if (b->kind == kObjectBreakTable) {
    *layout = nullptr;
    *kind = kBreakOnEachRecord;
    *key = GetJoinParent(main, b->table);
    return;
  }
  *layout = b->layout;
  *kind = b->kind == kObjectBreakValue ? kBreakOnBandValue : kBreakOnField;
  *key = b->key;
}

bool SameFieldList(const GroupKeyBlock* block, const DWORD* list, WORD count) {
  if (!block || !list) return !block && (!list || count == 0);
  if (block->fieldCount != count) return false;
  for (WORD i = 0; i < count; ++i) {
    const DWORD id = list[i] == kNoFieldId ? 0 : list[i];
    if (block->fieldIds[i] != id) return false;
  }
  return true;
}

// The innermost table a summary formula reads (by the join tree from the view's main table).
struct FormulaScope {
  WORD table;
  WORD level;
};

SHORT SummaryFormulaScope(BYTE* reference, ExprContext context) {
  auto* scope = reinterpret_cast<FormulaScope*>(context);
  const WORD table = FieldTable(ReadLE32(reference + 1));
  if (table == 0 || table > GetTableCount(GetCurrentDocumentData())) return 0;
  if (scope->table == 0 || IsJoinAncestor(MainTable(), scope->table, table)) scope->table = table;
  return 0;
}

FieldKeyBinding* FindBinding(ViewSummaries* s, DWORD fieldId, SHORT keyIndex) {
  for (WORD i = 0; i < s->bindingCount; ++i) {
    FieldKeyBinding* b = &s->bindings[i];
    if (b->fieldId == fieldId && (b->keyIndex == keyIndex || b->keyIndex == -1)) return b;
  }
  return nullptr;
}

FieldKeyBinding* AppendBinding(ViewSummaries* s, DWORD fieldId, SHORT keyIndex, WORD level) {
  LPVOID block = s->bindings;
  if (ResizeGlobalBlock(&block, (s->bindingCount + 1u) * sizeof(FieldKeyBinding)) != 0) return nullptr;
  s->bindings = static_cast<FieldKeyBinding*>(block);
  FieldKeyBinding* b = &s->bindings[s->bindingCount++];
  *b = FieldKeyBinding{fieldId, keyIndex, level};
  return b;
}

// An entry fits a definition when it groups the same table, by the same fields.
bool EntryFits(const SummarySortKey* e, WORD table, WORD tableWord, const DWORD* list, WORD count) {
  return e->table == table && e->tableWord == tableWord && SameFieldList(e->groupKeys, list, count);
}

}  // namespace

namespace {

// A new entry of the break definition grouping the table; its index, 0 when the list cannot grow.
WORD AppendKeyOfDefinition(const BandLayout* layout, WORD kind, DWORD key, WORD table) {
  const WORD index = AppendSummarySortKey();
  if (SummarySortKey* e = GetSummarySortKey(index)) {
    e->kind = kind;
    e->layout = layout;
    e->breakKey = key;
    e->table = table;
  }
  return index;
}

}  // namespace

ViewSummaries* GetViewSummaries() {
  ViewState* state = GetCurrentViewState();
  return state ? state->summaries : nullptr;
}

SummarySortKey* GetSummarySortKey(WORD index) {
  ViewSummaries* s = GetViewSummaries();
  if (!s || !s->keys || index == 0 || index >= s->keyCount) return nullptr;
  return &s->keys[index];
}

SummarySortKey* KeyOfReference(WORD reference) {
  return reference > kKeyReferenceBase ? GetSummarySortKey(static_cast<WORD>(reference - kKeyReferenceBase))
                                       : nullptr;
}

WORD BandBreakKind(WORD bandFlags) {
  switch (bandFlags & kBandBreakMask) {
    case kBandBreaksOnField:
      return kBreakOnField;
    case 4:
      return kBreakOnEachRecord;
    case 1:
      return kBreakOnBandValue;
    default:
      return 0;
  }
}

int MatchBreakDefinition(const SummarySortKey* entry, const BandLayout* layout, WORD kind, DWORD key) {
  if (!entry || entry->kind != kind || entry->layout != layout) return 0;
  if (kind == kBreakOnField) return entry->breakKey == key;
  return static_cast<WORD>(entry->breakKey) == static_cast<WORD>(key);
}

WORD FindSummarySortKeyForBand(const BandLayout* layout, const LayoutBand* band) {
  ViewSummaries* s = GetViewSummaries();
  if (!s || !layout || !band) return 0;
  const WORD kind = BandBreakKind(band->flags);
  const BandLayout* node = layout;
  DWORD key = band->breakKey;
  if (kind == kBreakOnEachRecord) {
    node = nullptr;
    key = GetJoinParent(MainTable(), layout->tableId);
  }
  for (WORD i = 1; i < s->keyCount; ++i) {
    const SummarySortKey* e = &s->keys[i];
    if (MatchBreakDefinition(e, node, kind, key) && e->table == layout->tableId) return i;
  }
  return 0;
}

WORD AppendSummarySortKey() {
  ViewSummaries* s = GetViewSummaries();
  if (!s) return 0;
  LPVOID block = s->keys;
  if (ResizeGlobalBlock(&block, (s->keyCount + 1u) * sizeof(SummarySortKey)) != 0) {
    FreeSummarySortKeys(s);
    return 0;
  }
  s->keys = static_cast<SummarySortKey*>(block);
  std::memset(&s->keys[s->keyCount], 0, sizeof(SummarySortKey));
  return s->keyCount++;
}

int CollectBandKey(const BandLayout* layout, const LayoutBand* band, void*, LPARAM) {
  const WORD kind = BandBreakKind(band ? band->flags : 0);
  if (kind == 0 || !layout) return 1;
  WORD index = FindSummarySortKeyForBand(layout, band);
  if (index == 0) {
    index = AppendSummarySortKey();
    if (index == 0) return 0;
    SummarySortKey* e = GetSummarySortKey(index);
    e->kind = kind;
    e->table = layout->tableId;
    e->layout = layout;
    if (kind == kBreakOnField) {
      const FieldDescriptor* f = GetFieldDescriptor(GetCurrentDocumentData(), band->breakKey);
      const bool summary = f && f->formula && (f->formula->flags & kFormulaSummaries);
      e->breakKey = !f || summary ? kNoFieldId : band->breakKey;
    } else if (kind == kBreakOnEachRecord) {
      e->layout = nullptr;
      e->breakKey = GetJoinParent(MainTable(), layout->tableId);
    } else {
      e->breakKey = static_cast<WORD>(band->breakKey);
    }
  }
  GetSummarySortKey(index)->flags |= IsTrailingBand(band) ? kKeyTrailingBand : kKeyLeadingBand;
  return 1;
}

int AddSummarySortKey(DWORD fieldId, const DWORD* fieldList, WORD fieldCount, SummaryKeyContext* context) {
  ViewSummaries* s = GetViewSummaries();
  DocumentData* d = GetCurrentDocumentData();
  if (!s || !d || !context) return 0;
  const FieldDescriptor* f = GetFieldDescriptor(d, fieldId);
  FormulaRecord* formula = f ? f->formula : nullptr;
  const bool summary =
      formula && (formula->flags & kFormulaSummaries) && !(formula->flags & kFormulaCircular);
  if (!summary && !fieldList) return 0;

  FormulaScope scope{0, 0};
  if (summary)
    EXPRFINDFLD(FormulaCodeOf(formula), &SummaryFormulaScope, reinterpret_cast<ExprContext>(&scope));
  // A summary whose binding failed once stays unbound.
  for (WORD i = 0; summary && i < s->bindingCount; ++i)
    if (s->bindings[i].fieldId == fieldId && s->bindings[i].keyIndex == -1) return 0;

  const BandLayout* layout = nullptr;
  WORD kind = 0;
  DWORD key = 0;
  ObjectDefinition(context->objectBreak, &layout, &kind, &key);
  const WORD main = MainTable();
  WORD definitionTable = DefinitionTable(layout, kind, key);
  if (kind == kBreakOnEachRecord && context->objectBreak) definitionTable = context->objectBreak->table;
  if (definitionTable == 0) definitionTable = main;
  WORD keyTable = scope.table;
  // A summary over a table above the break's groups the break's own table.
  if (keyTable == 0 || (keyTable != definitionTable && IsJoinAncestor(main, keyTable, definitionTable)))
    keyTable = definitionTable;
  const WORD tableWord = 0;

  WORD bandEntry = 0;
  WORD found = 0;
  for (WORD i = 1; i < s->keyCount && found == 0; ++i) {
    const SummarySortKey* e = &s->keys[i];
    if (!MatchBreakDefinition(e, layout, kind, key)) continue;
    if (e->flags && bandEntry == 0) bandEntry = i;
    if (EntryFits(e, keyTable, tableWord, fieldList, fieldCount)) found = i;
  }
  if (found == 0) {
    if (bandEntry == 0) {
      bandEntry = AppendKeyOfDefinition(layout, kind, key, keyTable);
      if (bandEntry == 0) return 0;
      GetSummarySortKey(bandEntry)->flags = kKeyAddedForField;
    }
    if (EntryFits(GetSummarySortKey(bandEntry), keyTable, tableWord, fieldList, fieldCount)) {
      found = bandEntry;
    } else {
      found = AppendKeyOfDefinition(layout, kind, key, keyTable);
      if (found == 0) return 0;
      SummarySortKey* e = GetSummarySortKey(found);
      e->tableWord = tableWord;
      if (fieldList) {
        e->groupKeys = BuildGroupKeyBlock(fieldList, fieldCount);
        if (!e->groupKeys) return 0;
      }
    }
  }

  FieldKeyBinding* binding = nullptr;
  WORD level = 0;
  if (!summary) {
    level = 1;
    if (s->deepestLevel < 1) s->deepestLevel = 1;
  } else {
    binding = FindBinding(s, fieldId, static_cast<SHORT>(found));
    if (!binding) {
      binding = AppendBinding(s, fieldId, static_cast<SHORT>(found), scope.level);
      if (!binding) return 0;
      ++GetSummarySortKey(found)->useCount;
      if (s->deepestLevel < binding->level + 1) s->deepestLevel = static_cast<WORD>(binding->level + 1);
    }
    level = binding->level;
  }
  context->level = level;
  context->binding = binding;
  context->keyReference = static_cast<WORD>(kKeyReferenceBase + found);
  context->ok = 1;

  if (bandEntry == 0) {
    for (WORD i = 1; i < s->keyCount && bandEntry == 0; ++i)
      if (s->keys[i].flags && MatchBreakDefinition(&s->keys[i], layout, kind, key)) bandEntry = i;
  }
  if (bandEntry == 0 || level >= kSummaryLevels) return 1;
  SummarySortKey* band = GetSummarySortKey(bandEntry);
  if (band->levels[level].due == 0) {
    const SummaryObjectBreak* b = context->objectBreak;
    WORD due = 1;
    if (b && (b->kind & kObjectBreakBand)) {
      if (IsTrailingBand(b->band)) {
        const WORD own = FindSummarySortKeyForBand(b->layout, b->band);
        due = own != 0 && CompareSummarySortKeys(own, bandEntry) < 0 ? 1 : 0;
      }
    } else if (b && b->kind == kObjectBreakTable) {
      due = CompareKeyReferences(b->table, static_cast<WORD>(kKeyReferenceBase + bandEntry)) < 0 ? 1 : 0;
    }
    band->levels[level].due = due;
  }
  if (level == scope.level + 1u)
    for (WORD l = 0; l < level; ++l) band->levels[l].due = 1;
  return 1;
}

GroupKeyBlock* BuildGroupKeyBlock(const DWORD* fieldIds, WORD count) {
  DocumentData* d = GetCurrentDocumentData();
  if (!d || (count && !fieldIds)) return nullptr;
  ExprList* list = nullptr;
  if (EXPRCREATES(&list) != 0) return nullptr;
  WORD compiled = 0;
  for (WORD i = 0; i < count; ++i) {
    if (fieldIds[i] == kNoFieldId) continue;
    const int status = AppendFieldKey(d, &list, fieldIds[i], kDocumentReferences, 1);
    if (status == kOutOfMemory) {
      EXPRDELS(list);
      return nullptr;
    }
    if (status == 0 && compiled++ == 0) SetSortSpecTable(list, MainTable());
  }
  if (compiled == 0 && count != 0) {
    EXPRDELS(list);
    return nullptr;
  }
  const WORD keyLength = EXPRSIZES(list);
  const DWORD bytes = sizeof(GroupKeyBlock) + count * (sizeof(DWORD) + sizeof(BYTE*)) + keyLength + 16u;
  auto* block = static_cast<GroupKeyBlock*>(AllocGlobalBlock(bytes));
  if (!block) {
    EXPRDELS(list);
    return nullptr;
  }
  auto* tail = reinterpret_cast<BYTE*>(block + 1);
  block->fieldCount = count;
  block->valueLists = reinterpret_cast<const BYTE**>(tail);
  block->fieldIds = reinterpret_cast<DWORD*>(tail + count * sizeof(BYTE*));
  block->keyBuffer = tail + count * (sizeof(BYTE*) + sizeof(DWORD));
  block->keyList = list;
  block->keyLength = keyLength;
  for (WORD i = 0; i < count; ++i) block->fieldIds[i] = fieldIds[i] == kNoFieldId ? 0 : fieldIds[i];
  return block;
}

void FreeGroupKeyBlock(GroupKeyBlock* block) {
  if (!block) return;
  if (block->keyList) EXPRDELS(block->keyList);
  FreeGlobalBlock(block);
}

int CompareBreakDefinitions(const BandLayout* layoutA, WORD kindA, DWORD keyA, const BandLayout* layoutB,
                            WORD kindB, DWORD keyB) {
  if (layoutA && layoutA == layoutB) {
    const WORD nodeTable = layoutA->tableId;
    switch (kindA) {
      case kBreakOnField:
        if (kindB == kBreakOnBandValue) return 1;
        if (kindB == kBreakOnEachRecord) return -1;
        if (kindB == kBreakOnField) {
          const DWORD a = FieldNumberOf(keyA);
          const DWORD b = FieldNumberOf(keyB);
          return a == b ? 0 : (a < b ? 1 : -1);
        }
        return 0;
      case kBreakOnEachRecord:
        if (kindB != kBreakOnEachRecord) return 1;
        return static_cast<int>(static_cast<WORD>(keyB) == nodeTable) -
               static_cast<int>(static_cast<WORD>(keyA) == nodeTable);
      case kBreakOnBandValue:
        if (kindB == kBreakOnBandValue) {
          const WORD a = static_cast<WORD>(keyA);
          const WORD b = static_cast<WORD>(keyB);
          return a == b ? 0 : (a < b ? -1 : 1);
        }
        return -1;
      default:
        return 0;
    }
  }
  const WORD tableA = DefinitionTable(layoutA, kindA, keyA);
  const WORD tableB = DefinitionTable(layoutB, kindB, keyB);
  if (tableA == 0 || tableB == 0) return tableA == tableB ? 0 : (tableA == 0 ? 1 : -1);
  if (tableA != tableB) {
    const WORD main = MainTable();
    if (IsJoinAncestor(main, tableB, tableA)) return -1;
    if (IsJoinAncestor(main, tableA, tableB)) return 1;
    return 0;
  }
  if (layoutA && !layoutB) return 1;
  if (!layoutA && layoutB) return -1;
  return 0;
}

int CompareSummarySortKeys(WORD a, WORD b) {
  if (a == b) return 0;
  const SummarySortKey* x = GetSummarySortKey(a);
  const SummarySortKey* y = GetSummarySortKey(b);
  if (!x || !y) return 0;
  return CompareBreakDefinitions(x->layout, x->kind, x->breakKey, y->layout, y->kind, y->breakKey);
}

int CompareKeyReferences(WORD a, WORD b) {
  if (a == b) return 0;
  auto definition = [](WORD reference, const BandLayout** layout, WORD* kind, DWORD* key) {
    if (const SummarySortKey* e = KeyOfReference(reference)) {
      *layout = e->layout;
      *kind = e->kind;
      *key = e->breakKey;
    } else {
      *layout = nullptr;
      *kind = kBreakOnEachRecord;
      *key = reference;
    }
  };
  const BandLayout* la = nullptr;
  const BandLayout* lb = nullptr;
  WORD ka = 0, kb = 0;
  DWORD va = 0, vb = 0;
  definition(a, &la, &ka, &va);
  definition(b, &lb, &kb, &vb);
  return CompareBreakDefinitions(la, ka, va, lb, kb, vb);
}

SummaryGroup* FindGroupForObject(const SummaryObjectBreak* objectBreak) {
  ViewSummaries* s = GetViewSummaries();
  if (!s || !objectBreak) return nullptr;
  const BandLayout* layout = nullptr;
  WORD kind = 0;
  DWORD key = 0;
  ObjectDefinition(objectBreak, &layout, &kind, &key);
  for (SummaryGroup* g = s->tableKeys; g; g = g->nextTableKey) {
    const SummarySortKey* e = GetSummarySortKey(g->keyIndex);
    if (MatchBreakDefinition(e, layout, kind, key) && e->table == objectBreak->table) return g;
  }
  return nullptr;
}

int IsGroupBoundary(BYTE* record, const SummaryObjectBreak* objectBreak, BOOL trailing) {
  ViewState* state = GetCurrentViewState();
  if (state && state->serverQuery) return 1;
  SummaryGroup* group = FindGroupForObject(objectBreak);
  if (!group || !record) return 0;
  if (GetCurrentRecordSlice(record, objectBreak->table)[0] == kSliceNotRead)
    ReadJoinedSlice(record, objectBreak->table);
  const DWORD mark = ReadSummaryGroupMark(record, group);
  return (mark & (trailing ? kGroupTrailingDue : kGroupLeadingDue)) ? 1 : 0;
}

int NumberBreakField(const BandLayout*, const LayoutBand* band, void*, LPARAM) {
  if (!band || BandBreakKind(band->flags) != kBreakOnField) return 1;
  FieldDescriptor* f = GetFieldDescriptor(GetCurrentDocumentData(), band->breakKey);
  if (f && f->linkedField == 0) {
    f->linkedField = GetFieldUseCounter();
    SetFieldUseCounter(f->linkedField + 1);
  }
  return 1;
}

namespace {

// The field-break bands of the main table's layout, outermost first.
int CollectRootBreak(const BandLayout* layout, const LayoutBand* band, void* data, LPARAM argument) {
  if (band && BandBreakKind(band->flags) == kBreakOnField && layout &&
      layout->tableId == static_cast<WORD>(argument))
    static_cast<std::vector<DWORD>*>(data)->push_back(band->breakKey);
  return 1;
}

bool HasAddedRows(ViewState* state) {
  if (!state->markedRows || !state->currentRecord) return false;
  std::vector<BYTE> probe(state->currentRecord, state->currentRecord + GetCompositeRecordSize(0));
  return StepAddedRow(probe.data(), state->mainTable, kAddedFirst) != 0;
}

}  // namespace

WORD CollectRootBreakFields(DWORD* fields, WORD room) {
  const ViewState* state = GetCurrentViewState();
  if (!state || !fields) return 0;
  std::vector<DWORD> breaks;
  WalkLayoutBands(state->viewRecord ? state->viewRecord->mainLayout : nullptr, &CollectRootBreak, &breaks,
                  static_cast<LPARAM>(MainTable()));
  WORD count = 0;
  for (DWORD field : breaks)
    if (count < room && std::find(fields, fields + count, field) == fields + count) fields[count++] = field;
  return count;
}

void CollectViewSummaryKeys() {
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (!state || !d) return;
  const BandLayout* root = state->viewRecord ? state->viewRecord->mainLayout : nullptr;
  RecordSet* set = state->recordSet;
  if (set && set->sortKeys) {
    ResetFieldMarks(d);
    SetFieldUseCounter(1);
    EXPRFINDFLDS(set->sortKeys, &NumberFieldUses, reinterpret_cast<ExprContext>(d));
    // The sort keeps a break's values together only when it begins with the break fields, outermost
    // first.
    DWORD split = 0;
    if (!(state->flagWord & kViewKeepSort)) {
      std::vector<DWORD> breaks;
      WalkLayoutBands(root, &CollectRootBreak, &breaks, static_cast<LPARAM>(MainTable()));
      for (size_t i = 0; i < breaks.size() && split == 0; ++i)
        if (FieldNumberOf(breaks[i]) != i + 1) split = breaks[i];
    }
    if (split != 0) {
      int answer = kAnswerYes;
      if (!(state->flagWord & kViewAskNoQuestions)) {
        char name[kReferenceTextRoom] = "";
        FormatDocumentFieldReference(d, split, name, sizeof name, 0);
        ShowSummaryStatusWindow(FALSE);
        answer = ShowMessage(IDS_GROUPS_NOT_TOGETHER, kMessageYesNo | kMessageIconQuestion, name);
        ShowSummaryStatusWindow(TRUE);
      }
      if (answer == kAnswerYes) {
        EXPRDELS(set->sortKeys);
        set->sortKeys = nullptr;
      } else {
        state->flagWord |= kViewKeepSort;
      }
    } else if (HasAddedRows(state)) {
      state->flagWord |= kViewReapplySet;
    }
  }
  if (!set || !set->sortKeys) {
    ResetFieldMarks(d);
    SetFieldUseCounter(1);
    WalkLayoutBands(root, &NumberBreakField, nullptr, 0);
  }
}

WORD SummaryGroupEntrySize() {
  const ViewSummaries* s = GetViewSummaries();
  WORD size = 0;
  for (WORD i = 1; s && s->keys && i < s->keyCount; ++i)
    size = std::max<WORD>(size, static_cast<WORD>(s->keys[i].groupMarkOffset + 4));
  return size;
}

int BuildSummaryGroups(WORD* entrySize) {
  ViewSummaries* s = GetViewSummaries();
  DocumentData* d = GetCurrentDocumentData();
  if (!s || !d || !entrySize) return 0;
  for (WORD i = 1; i < s->keyCount; ++i) {
    SummarySortKey* e = &s->keys[i];
    WORD valueSize = 0;
    if (e->kind == kBreakOnField) {
      const FieldDescriptor* f = GetFieldDescriptor(d, e->breakKey);
      valueSize = f ? static_cast<WORD>(f->valueSize + 1) : WORD{1};
    } else if (e->kind == kBreakOnBandValue) {
      valueSize = 2;
    }
    SummaryGroup* g = NewSummaryGroup(i, e->useCount, valueSize);
    if (!g) return 0;
    e->groupMarkOffset = *entrySize;
    *entrySize = static_cast<WORD>(*entrySize + 4);

    if (e->table <= kKeyReferenceBase) {
      SummaryGroup** at = &s->tableKeys;
      while (*at && GetJoinTreeOrder(GetSummarySortKey((*at)->keyIndex)->table) <= GetJoinTreeOrder(e->table))
        at = &(*at)->nextTableKey;
      g->nextTableKey = *at;
      *at = g;
    }

    SummaryGroup** at = &s->groups;
    bool placed = false;
    while (*at && !placed) {
      SummaryGroup* other = *at;
      const int order = CompareSummarySortKeys(i, other->keyIndex);
      if (order > 0) break;  // the new key is outer
      const SummarySortKey* o = GetSummarySortKey(other->keyIndex);
      if (order == 0 && MatchBreakDefinition(o, e->layout, e->kind, e->breakKey)) {
        if (!o->flags) {
          const int tables = CompareKeyReferences(e->table, o->table);
          if (tables > 0 || (tables == 0 && GetJoinTreeOrder(e->table) < GetJoinTreeOrder(o->table))) break;
        } else if (e->table > kKeyReferenceBase) {
          // Nested in another key's table: a child of that key's group.
          for (SummaryGroup* parent = other; parent; parent = parent->firstChild) {
            if (parent->keyIndex + kKeyReferenceBase == e->table) {
              SummaryGroup** child = &parent->firstChild;
              while (*child) child = &(*child)->next;
              *child = g;
              placed = true;
              break;
            }
          }
        }
      }
      if (!placed) at = &other->next;
    }
    if (!placed) {
      g->next = *at;
      *at = g;
    }
  }
  for (WORD level = 0; level < s->deepestLevel && level < kSummaryLevels; ++level) {
    for (SummaryGroup* g = s->groups; g && s->levelOwner[level] == 0; g = g->next) {
      for (SummaryGroup* c = g->firstChild; c; c = c->next)
        if (GetSummarySortKey(c->keyIndex)->levels[level].due) {
          s->levelOwner[level] = c->keyIndex;
          break;
        }
      if (s->levelOwner[level] == 0 && GetSummarySortKey(g->keyIndex)->levels[level].due)
        s->levelOwner[level] = g->keyIndex;
    }
  }
  return 1;
}
