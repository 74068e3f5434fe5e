#include "datamgr/records/joinedits.h"

#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/fields/joins.h"
#include "datamgr/fields/joinvalues.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordservices.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "kernel/memory.h"
#include "utils/message.h"

namespace {

constexpr BYTE kBlank = 0x80;
// The field descriptor's byte flag of a field whose default is never applied again.
constexpr BYTE kFieldTakesNoDefault = 0x40;

WORD ReadWord(const BYTE* p) {
  return static_cast<WORD>(p[0] | p[1] << 8);
}

void PutLong(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

WORD MainTable() {
  const ViewState* state = GetCurrentViewState();
  return state ? state->mainTable : 0;
}

// The table's parent on the current view's join tree, 0 for the main table or a table not joined.
WORD ParentOf(WORD tableId) {
  const WORD parent = GetJoinParent(MainTable(), tableId);
  return parent == tableId ? 0 : parent;
}

struct PendingPart {
  BYTE* slice = nullptr;
  BYTE* image = nullptr;
  BYTE* flag = nullptr;
};

// The table's part of the pending edit; false without an edit (none is made here).
bool PendingPartOf(WORD tableId, PendingPart* part) {
  return GetPendingEditRecord() && GetEditBufferSlice(tableId, &part->slice, &part->image, &part->flag);
}

// The record image a table's join values come from: its pending image while it takes part in the edit,
// else the cached row of the record the edit holds for it. Null when neither is there.
const BYTE* SourceImage(WORD tableId, std::vector<BYTE>& cached) {
  PendingPart part;
  if (!PendingPartOf(tableId, &part)) return nullptr;
  if (*part.flag & kEditTablePending) return part.image;
  const TableDescriptor* td = DocumentTable(GetCurrentDocumentData(), tableId);
  if (!td || part.slice[0] != kSlicePresent) return nullptr;
  cached.assign(td->recordLength, 0);
  return AccessRowCache(part.slice, tableId, cached.data(), kRowCacheRead) ? cached.data() : nullptr;
}

// Applies again the defaults that follow a change of the table's values; the old values go to the
// saved block after the field ids written here. A default that changed its field marks it (and the
// tables over the same file take the value).
void ReapplyDefaults(TableDescriptor* td, BYTE* record, const PendingPart& part, HGLOBAL saved) {
  BYTE* undo = saved ? static_cast<BYTE*>(GlobalLock(saved)) : nullptr;
  const DWORD room = undo ? GlobalSize(saved) : 0;
  for (WORD i = 0; i < td->fieldCount; ++i) {
    FieldDescriptor& f = td->fields[i];
    if (!f.defaultValue || f.defaultValue->kind == 0 || (f.fieldFlags & kFieldTakesNoDefault)) continue;
    BYTE* entry = nullptr;
    if (undo && kUndoHeaderSize + ReadWord(undo) + 4u + f.valueSize + 1u <= room) {
      entry = undo;
      PutLong(undo + kUndoHeaderSize + ReadWord(undo), f.fieldId);
    }
    BYTE* slot = part.image + f.valueOffset;
    const std::vector<BYTE> before(slot, slot + f.valueSize + 1);
    if (!ReapplyFieldDefault(&f, part.image, record, entry) ||
        std::memcmp(before.data(), slot, before.size()) == 0)
      continue;
    f.marks |= kMarkValueChanged;
    if (AliasGroup(*td)) ForEachAliasTable(f.fieldId, kMarkValueChanged, part.slice, slot, &CopyValueToAlias);
  }
  if (undo) GlobalUnlock(saved);
}

// The first field of the table changed in this edit that takes part in a join; null for none.
const FieldDescriptor* ChangedJoinField(const TableDescriptor& td) {
  for (WORD i = 0; i < td.fieldCount; ++i) {
    const WORD marks = td.fields[i].marks;
    if ((marks & kMarkValueChanged) && (marks & kMarkJoinField)) return &td.fields[i];
  }
  return nullptr;
}

// Walks the subtrees of the table's children on the view's join tree (those joined through the field
// only, when one is given) with FillJoinKeysFromParent.
void CarryToChildren(const DocumentData* d, WORD tableId, const FieldDescriptor* through, BOOL* confirm) {
  const WORD main = MainTable();
  for (WORD c = 1; c <= d->tableCount; ++c) {
    if (c == tableId || c == main || GetJoinParent(main, c) != tableId) continue;
    if (through && !IsFieldInJoin(d, through->fieldId, tableId, c)) continue;
    WalkJoinTree(c, tableId, &FillJoinKeysFromParent, confirm);
  }
}

// After a join field's change stood: the main table's joined records are read again for the record,
// every field of theirs counting as changed, and the pending edit asks for the record's refresh.
void RereadJoinedRecords(DocumentData* d, BYTE* record) {
  const WORD main = MainTable();
  if (record) {
    for (WORD c = 1; c <= d->tableCount; ++c) {
      if (c == main || GetJoinParent(main, c) != main) continue;
      BYTE* slice = GetRecordSlice(record, d, c);
      if (slice[0] == kSlicePendingNew) continue;
      WORD keep = 0;
      WalkJoinTree(c, main, &MarkTableChanged, &keep);
      InvalidateJoinedSlices(record, c);
      slice[0] = kSliceNotRead;
    }
  }
  SetEditBufferMark(1);
  PropagateRecordChange(GetPendingEditRecord());
}

// A paired calculated field evaluated for one table's record image.
class FormulaJoinValues : public JoinFormulaValues {
 public:
  int Evaluate(const DocumentData* d, const FieldDescriptor& field, const BYTE* image, BYTE* slot) override {
    std::memset(slot, 0, field.valueSize + 1u);
    slot[0] = kBlank;
    const FormulaRecord* formula = field.formula;
    if (!formula || !formula->resultLength) return 0;
    std::vector<BYTE> result(formula->resultLength, 0);
    // The evaluation reads the document only.
    if (!EvaluateOnTableRecord(formula, image, 0, const_cast<DocumentData*>(d), result.data(),
                               formula->resultLength))
      return 0;
    const WORD size = result.size() < field.valueSize ? static_cast<WORD>(result.size()) : field.valueSize;
    std::memcpy(slot + 1, result.data(), size);
    // A text cut to the slot keeps its zero.
    if (field.type == EXPR_TEXT && field.valueSize) slot[field.valueSize] = 0;
    slot[0] = 0;
    return 1;
  }
};

}  // namespace

void InstallJoinEdits() {
  static FormulaJoinValues values;
  SetJoinFormulaValues(&values);
}

void PropagateJoinEdit(WORD fieldNumber, WORD tableId) {
  DocumentData* d = GetCurrentDocumentData();
  PendingPart part;
  if (!DocumentTable(d, tableId) || !PendingPartOf(tableId, &part)) return;
  const WORD parent = ParentOf(tableId);
  if (parent == 0 || !(*part.flag & kEditTablePending) || part.slice[0] != kSlicePendingNew) return;
  if (fieldNumber != 0 && !(*part.flag & kEditTableChanged) &&
      !IsFieldInJoin(d, MakeFieldId(tableId, fieldNumber), tableId, parent))
    return;
  if (!IsJoinKeyBlank(d, part.image, tableId, parent)) return;
  // A chain of new records fills from the top.
  PropagateJoinEdit(0, parent);
  std::vector<BYTE> cached;
  if (const BYTE* source = SourceImage(parent, cached))
    CopyJoinValues(d, tableId, part.image, part.flag, parent, source, FALSE);
}

int FillJoinKeysFromParent(WORD tableId, WORD parentId, void* data) {
  DocumentData* d = GetCurrentDocumentData();
  PendingPart part;
  if (!DocumentTable(d, tableId) || !PendingPartOf(tableId, &part) || !(*part.flag & kEditTablePending))
    return 1;
  if (part.slice[0] == kSlicePresent) {
    if ((*part.flag & kEditTableChanged) && data) *static_cast<BOOL*>(data) = TRUE;
    return 1;
  }
  // A new record nothing was entered into stays empty: it takes its keys once a value is typed in.
  if (!(*part.flag & kEditTableChanged)) return 1;
  std::vector<BYTE> cached;
  if (const BYTE* source = SourceImage(parentId, cached))
    CopyJoinValues(d, tableId, part.image, part.flag, parentId, source, FALSE);
  return 1;
}

int ConfirmJoinFieldChange(BYTE* record, WORD tableId, HGLOBAL saved, WORD* flags) {
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* td = DocumentTable(d, tableId);
  PendingPart part;
  if (!td || !PendingPartOf(tableId, &part)) {
    PropagateRecordChange(record);
    return 1;
  }
  ReapplyDefaults(td, record, part, saved);

  // The table and the other tables over its file carry a changed join field to their joined tables.
  bool joinChanged = false;
  BOOL confirm = FALSE;
  const BYTE group = AliasGroup(*td);
  for (WORD u = 1; u <= d->tableCount; ++u) {
    if (u != tableId && (group == 0 || AliasGroup(d->tables[u - 1]) != group)) continue;
    const FieldDescriptor* field = ChangedJoinField(d->tables[u - 1]);
    if (!field) continue;
    joinChanged = true;
    const WORD parent = ParentOf(u);
    // Changing the key toward the parent moves the record to another parent record.
    const bool towardParent = parent != 0 && IsFieldInJoin(d, field->fieldId, u, parent);
    if (towardParent) confirm = TRUE;
    CarryToChildren(d, u, towardParent ? nullptr : field, &confirm);
  }

  int stands = 1;
  bool reread = joinChanged;
  if (joinChanged && confirm) {
    if (ShowMessage(IDS_JOIN_FIELD_CHANGE, kMessageOkCancel | kMessageIconExclamation) == kAnswerOk) {
      // A write that fails was reported; the record stays pending as typed (the key carried below
      // it too) to be corrected and committed again, or abandoned.
      reread = WriteEditedRecord(flags) != 0;
    } else {
      CancelEdit();
      stands = 0;
      reread = false;
    }
  }
  if (reread) RereadJoinedRecords(d, record);
  PropagateRecordChange(record);
  return stands;
}
