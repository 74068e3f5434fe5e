#include "datamgr/fields/findpasses.h"

#include <cstring>
#include <initializer_list>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/fields/exprlistprune.h"
#include "datamgr/fields/fieldpasses.h"
#include "datamgr/fields/referencepass.h"
#include "datamgr/finds/conditionsets.h"
#include "utils/submem.h"

namespace {

inline constexpr WORD kTypeText = 1;
inline constexpr WORD kTypeMemo = 4;
// The formula record's prefix in the value area: code length, result type, result size, the type the
// condition expects of it.
inline constexpr DWORD kPrefixResultType = 2;
inline constexpr DWORD kPrefixResultSize = 4;
inline constexpr DWORD kPrefixExpected = 6;

// A table id the document can hold a field of (a stale id is no caller's error here).
bool KnownTable(const DocumentData* d, WORD table) {
  return table == kCalcTableId || table == kVariableTableId || table == kPseudoTableId ||
         (table >= 1 && table <= d->tableCount);
}

// The document's field of the id, null when it is gone (a cleared slot has no name).
const FieldDescriptor* LiveField(const DocumentData* d, DWORD id) {
  if (id == kNoField || FieldNumber(id) == 0 || !KnownTable(d, FieldTable(id))) return nullptr;
  const FieldDescriptor* f = GetFieldDescriptor(d, id);
  return f && f->name[0] ? f : nullptr;
}

DWORD ConditionFieldId(const FindCondition& c) {
  return MakeFieldId(c.tableId, static_cast<WORD>(c.fieldIndex + 1));
}

// The formula record of an operand, null when its offset runs past the set.
BYTE* FormulaRecord(BYTE* set, const ConditionOperand& o) {
  const DWORD offset = OperandOffset(o);
  return offset + kFindFormulaPrefixSize < ReadLE32(set + kSetSize) ? set + offset : nullptr;
}

// Walks the formula's references through the running pass; false when one became invalid.
bool RemapOperandFormula(BYTE* set, const ConditionOperand& o) {
  BYTE* record = FormulaRecord(set, o);
  if (!record) return false;
  RemapFormulaReferences(record + kFindFormulaPrefixSize, 1);
  return !GetReferencePass().invalid;
}

void RemapCondition(BYTE* set, FindCondition* c) {
  if (c->type == kConditionInactive || c->type >= kConditionTypeLimit) {
    c->type = kConditionInactive;
    return;
  }
  const DWORD now = FollowFieldThroughPass(ConditionFieldId(*c));
  if (now == kNoField || FieldNumber(now) == 0) {
    c->type = kConditionInactive;
    return;
  }
  c->tableId = FieldTable(now);
  c->fieldIndex = static_cast<WORD>(FieldNumber(now) - 1);
  // A formula whose reference went stays for pass 2 to judge: its types are worked out there.
  for (const ConditionOperand* o : {&c->first, &c->second})
    if (o->kind == kOperandFormula) RemapOperandFormula(set, *o);
}

// Whether a value operand still holds a value of the field's type. Sounds-like and pattern tests
// compare texts whatever the field; texts and memos hold the same kind of value.
bool ValueSuitsField(const FindCondition& c, const ConditionOperand& o, const FieldDescriptor& f) {
  switch (o.kind) {
    case kOperandNone:
    case kOperandFormula:
      return true;
    case kOperandText:
    case kOperandMemo:
      return c.type == kConditionSoundsLike || c.type == kConditionPattern || f.type == kTypeText ||
             f.type == kTypeMemo;
    default:
      return o.kind == f.type;
  }
}

// Checks the formula's references against the document and works its types out again; false when
// a reference is gone or the formula no longer has a type.
bool RetypeOperandFormula(BYTE* set, const ConditionOperand& o, WORD expected) {
  if (!RemapOperandFormula(set, o)) return false;
  BYTE* record = FormulaRecord(set, o);
  WORD type = 0;
  WORD size = 0;
  if (EXPRTYPE(record + kFindFormulaPrefixSize, &type, &size) != 0) return false;
  WriteLE16(record + kPrefixResultType, type);
  WriteLE16(record + kPrefixResultSize, size);
  WriteLE16(record + kPrefixExpected, expected);
  return true;
}

void PruneCondition(const DocumentData* d, BYTE* set, FindCondition* c) {
  if (c->type == kConditionInactive || c->type >= kConditionTypeLimit) {
    c->type = kConditionInactive;
    return;
  }
  const FieldDescriptor* f = LiveField(d, ConditionFieldId(*c));
  bool keep = f != nullptr;
  // An "if" condition tests its formula alone; any other compares the field with its values.
  const WORD expected = c->type == kConditionFormula ? WORD{EXPR_BOOLEAN} : (f ? f->type : WORD{0});
  for (const ConditionOperand* o : {&c->first, &c->second}) {
    if (!keep) break;
    keep = c->type == kConditionFormula || ValueSuitsField(*c, *o, *f);
    if (keep && o->kind == kOperandFormula) keep = RetypeOperandFormula(set, *o, expected);
  }
  if (!keep) c->type = kConditionInactive;
}

// Whether some condition of the row's groups is still active.
bool RowHasActiveCondition(const BYTE* set, WORD row) {
  const WORD count = ConditionCount(set);
  const WORD requests = ReadLE16(set + kSetRequestCount);
  for (WORD r = 0; r < requests; ++r) {
    const SHORT first = GetConditionRowCell(set, row, r);
    for (WORD i = first < 0 ? count : static_cast<WORD>(first); i < count; ++i) {
      const FindCondition* c = ConditionAt(set, i);
      if (c->type != kConditionInactive) return true;
      if (c->link == kLinkEndOfRequest || c->link == kLinkEndOfTable) break;
    }
  }
  return false;
}

void RemapConditionSet(HGLOBAL handle) {
  LockedConditionSet locked(handle);
  BYTE* set = locked.get();
  if (!set) return;
  for (WORD i = 0; i < ConditionCount(set); ++i) RemapCondition(set, ConditionAt(set, i));
  const WORD rows = ReadLE16(set + kSetTableRowCount);
  for (WORD r = 0; r < rows; ++r) {
    const WORD table = GetConditionRowTable(set, r);
    if (table == kFreeTableRow) continue;
    const WORD now = MapTableThroughPass(table);
    if (now != table) SetConditionRowTable(set, r, now);
  }
}

// Frees the rows left without an active condition; whether a row is still in use.
bool PruneConditionSet(const DocumentData* d, HGLOBAL handle) {
  LockedConditionSet locked(handle);
  BYTE* set = locked.get();
  if (!set) return false;
  for (WORD i = 0; i < ConditionCount(set); ++i) PruneCondition(d, set, ConditionAt(set, i));
  const WORD rows = ReadLE16(set + kSetTableRowCount);
  for (WORD r = 0; r < rows; ++r)
    if (GetConditionRowTable(set, r) != kFreeTableRow && !RowHasActiveCondition(set, r))
      SetConditionRowTable(set, r, kFreeTableRow);
  return ReadLE16(set + kSetTableRowsInUse) != 0;
}

// The find fields: a zero-terminated list of 32-bit ids in a pool block, read within the block.
DWORD FindFieldRoom(const BYTE* list) {
  return list ? GetSubmemSize(list) / sizeof(DWORD) : 0;
}

void RemapFindFieldList(BYTE* list) {
  const DWORD room = FindFieldRoom(list);
  for (DWORD i = 0; i < room; ++i) {
    BYTE* at = list + i * sizeof(DWORD);
    const DWORD id = ReadLE32(at);
    if (id == 0) return;
    WriteLE32(at, FollowFieldThroughPass(id));
  }
}

void PruneFindFieldList(const DocumentData* d, BYTE** holder) {
  BYTE* list = *holder;
  const DWORD room = FindFieldRoom(list);
  DWORD kept = 0;
  for (DWORD i = 0; i < room; ++i) {
    const DWORD id = ReadLE32(list + i * sizeof(DWORD));
    if (id == 0) break;
    if (LiveField(d, id)) WriteLE32(list + kept++ * sizeof(DWORD), id);
  }
  if (kept >= room) return;
  WriteLE32(list + kept * sizeof(DWORD), 0);
  if (kept + 1 < room) {
    if (void* shrunk = ReallocSubmem(list, static_cast<WORD>((kept + 1) * sizeof(DWORD)), 0))
      *holder = static_cast<BYTE*>(shrunk);
  }
}

// The Find Special keys are the handle of an expression list.
void PruneSpecialKeys(StoredFind* f) {
  if (!PruneHeldExpressionList(&f->specialKeys)) f->specialKind = 0;
}

}  // namespace

void RemapStoredFindFields(DocumentData* d) {
  for (WORD n = 0; d && d->finds && n < d->findCount; ++n) {
    StoredFind& f = d->finds[n];
    if (f.conditions) RemapConditionSet(f.conditions);
    RemapFindFieldList(f.keyBlock);
    PruneSpecialKeys(&f);
  }
}

WORD PruneStoredFindFields(DocumentData* d) {
  WORD emptied = 0;
  for (WORD n = 0; d && d->finds && n < d->findCount; ++n) {
    StoredFind& f = d->finds[n];
    const bool held = f.conditions || f.specialKeys;
    if (f.conditions && !PruneConditionSet(d, f.conditions)) {
      FreeConditionSet(f.conditions);
      f.conditions = nullptr;
    }
    if (f.keyBlock) PruneFindFieldList(d, &f.keyBlock);
    PruneSpecialKeys(&f);
    if (held && !f.conditions && !f.specialKeys) ++emptied;
  }
  // Compacting only when a find was emptied leaves the numbers of the others alone for holders that
  // have not claimed their finds yet (a document is reconciled before its views are bound).
  const StoredFindListProcs* procs = GetStoredFindListProcs();
  if (emptied && procs && procs->compact) procs->compact();
  return emptied;
}
