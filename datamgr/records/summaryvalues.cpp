// Values of summary columns and of crosstab cells' keys.
#include "datamgr/records/summaryvalues.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/fieldvaluetext.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/records/fielddisplay.h"
#include "datamgr/records/recordreads.h"

namespace {

const GroupKeyBlock* KeysOf(const SummaryGroup* group) {
  const SummarySortKey* e = group ? GetSummarySortKey(group->keyIndex) : nullptr;
  return e ? e->groupKeys : nullptr;
}

// The value slot (flag byte and value) of a list's row, null beyond its count.
const BYTE* ListValue(const BYTE* list, DWORD row) {
  if (!list || row >= ReadLE32(list)) return nullptr;
  // Entries start after the 4-byte count, so row 2's entry is at byte 12; an entry of 0x00050020
  // leads to the slot at byte 0x20 of the list. The size_t keeps a large row from wrapping the
  // multiplication.
  return list + (ReadLE32(list + 4 + 4 * std::size_t{row}) & 0xFFFF);
}

// The table a field's values belong to: a calculated field's or summary key's is its formula's.
WORD FieldValueTable(DWORD fieldId) {
  const FormulaRecord* formula = GetFieldFormulaRecord(GetCurrentDocumentData(), fieldId);
  const WORD table = FieldTable(fieldId);
  if ((table == kCalcTableId || table == kVariableTableId) && formula)
    return GetExpressionTable(FormulaCodeOf(formula));
  return table;
}

bool SameFields(const GroupKeyBlock* a, const GroupKeyBlock* b) {
  // Order counts: fields 5, 7 do not match 7, 5. Callers rely on this when they use a column
  // position of one block in the other.
  return a->fieldCount == b->fieldCount &&
         std::memcmp(a->fieldIds, b->fieldIds, sizeof(DWORD) * std::size_t{a->fieldCount}) == 0;
}

}  // namespace

const SummaryGroup* FindSummaryGroupForField(const SummaryGroup* group, DWORD fieldId) {
  const ViewSummaries* s = GetViewSummaries();
  const GroupKeyBlock* keys = KeysOf(group);
  if (!s || !keys || !s->groups) return group;
  const WORD table = FieldValueTable(fieldId);
  // The first group is skipped as a candidate, and the first later match wins. e needs no null
  // check of its own, since other is non-null only when the group's sort key exists.
  for (const SummaryGroup* g = s->groups->next; g; g = g->next) {
    const GroupKeyBlock* other = KeysOf(g);
    const SummarySortKey* e = GetSummarySortKey(g->keyIndex);
    if (other && SameFields(keys, other) && e->table == table) return g;
  }
  return group;
}

DWORD CountSummaryValues(const SummaryGroup* group, WORD column) {
  const GroupKeyBlock* keys = KeysOf(group);
  if (!keys || column >= keys->fieldCount || !keys->valueLists[column]) return 1;
  return ReadLE32(keys->valueLists[column]);
}

void FormatSummaryValue(LPSTR out, WORD size, const SummaryGroup* group, WORD column, DWORD row,
                        WORD format) {
  if (!out || size == 0) return;
  // Set before the other checks, so that each early return below leaves an empty string.
  out[0] = '\0';
  const GroupKeyBlock* keys = KeysOf(group);
  if (!keys || column >= keys->fieldCount) return;
  const DWORD fieldId = keys->fieldIds[column];
  // The field id comes from the given group, the values from the group found for the field's
  // table. That may be another key block, hence the second check of keys and column.
  keys = KeysOf(FindSummaryGroupForField(group, fieldId));
  if (!keys || column >= keys->fieldCount) return;
  const BYTE* value = ListValue(keys->valueLists[column], row);
  if (!value) return;
  const FieldDescriptor* f = GetFieldDescriptor(GetCurrentDocumentData(), fieldId);
  if (!f) return;
  if (f->formula && (f->formula->flags & kFormulaCircular)) {
    std::strncpy(out, kCircularText, size - 1u);
    out[size - 1] = '\0';
    return;
  }
  FormatFieldValue(out, size, value, f, format);
}

SHORT GroupKeyValueProc(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context) {
  *blank = 1;
  const auto* cell = reinterpret_cast<const GroupCellContext*>(context);
  const GroupKeyBlock* keys = cell && cell->entry ? cell->entry->groupKeys : nullptr;
  if (fieldId == kNoField || !keys || !cell->rows) return 0;
  for (WORD i = 0; i < keys->fieldCount; ++i) {
    if (keys->fieldIds[i] != fieldId) continue;
    const ViewSummaries* s = GetViewSummaries();
    const SummaryGroup* own = nullptr;
    // The context carries the sort key but no group, so the group is found by the address of its
    // key block. When none has it, own stays null, the lookup hands null back and the value stays
    // blank.
    for (const SummaryGroup* g = s ? s->groups : nullptr; g && !own; g = g->next)
      if (KeysOf(g) == keys) own = g;
    const GroupKeyBlock* source = KeysOf(FindSummaryGroupForField(own, fieldId));
    // With grouping fields 12 and 30 and rows 3 and 0, asking for field 30 reads row 0 of the
    // second list.
    const BYTE* value =
        source && i < source->fieldCount ? ListValue(source->valueLists[i], cell->rows[i]) : nullptr;
    const FieldDescriptor* f = GetFieldDescriptor(GetCurrentDocumentData(), fieldId);
    if (!value || !f) return 0;
    *blank = (value[0] & kSlotBlank) ? 1 : 0;
    // destination points to a pointer; when that pointer is null, only the blank flag is answered.
    if (BYTE* to = *static_cast<BYTE**>(destination)) {
      std::memset(to, 0, f->valueSize);
      // Copying one byte less than the value size over the zeroed buffer keeps the text
      // terminated.
      if (f->type == EXPR_TEXT)
        std::strncpy(reinterpret_cast<LPSTR>(to), reinterpret_cast<const char*>(value + 1),
                     f->valueSize - 1u);
      else
        std::memcpy(to, value + 1, f->valueSize);
    }
    return 0;
  }
  return 0;
}
