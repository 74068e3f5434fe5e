/*
 * Keeps the field arrays of a document's tables and works out which fields a table's driver must
 * change. A field with a formula lives in kCalcTableId, one with an initial value in
 * kPseudoTableId, and a plain one in its own table and, as separate copies, in the other tables of
 * its alias group. Clearing a field only zeroes its record, so later field numbers stay valid. The
 * linkedField and fieldId links tell where a field went and which old one it stands for, and
 * ListTableFieldChanges relies on both.
 */
#include "datamgr/fields/fielddefinitions.h"

#include <cstddef>
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/fields/driverfieldentry.h"
#include "kernel/memory.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace {

inline constexpr WORD kFirstPseudoTableId = 256;
inline constexpr WORD kTypeNumber = 0;
inline constexpr WORD kTypeText = 1;

enum class FieldKind { kPlain, kInitialValue, kCalculated };

FieldKind KindOf(const FieldDescriptor& f) {
  // The formula is tested first, so a field that has both a formula and an initial value counts as
  // calculated.
  if (f.formula) return FieldKind::kCalculated;
  return f.initialValue ? FieldKind::kInitialValue : FieldKind::kPlain;
}

WORD HomeTable(FieldKind kind, WORD tableId) {
  switch (kind) {
    case FieldKind::kCalculated:
      return kCalcTableId;
    case FieldKind::kInitialValue:
      return kPseudoTableId;
    default:
      return tableId;
  }
}

// The other tables of the table's alias group, in table order, through the visitor.
template <typename Visit>
void ForOtherAliases(DocumentData* d, WORD tableId, Visit visit) {
  if (tableId < 1 || tableId > d->tableCount) return;
  const BYTE group = AliasGroup(d->tables[tableId - 1]);
  // Group 0 means the table has no aliases; without this test all such tables would count as one
  // group.
  if (!group) return;
  for (WORD i = 1; i <= d->tableCount; ++i)
    if (i != tableId && AliasGroup(d->tables[i - 1]) == group) visit(i);
}

const FieldTypeLimits* LimitsOf(const TableDescriptor& t, WORD type) {
  const DatabaseType* db = GetDatabaseType(t.typeIndex);
  return db && type < kFieldTypeLimitCount ? &db->fieldLimits[type] : nullptr;
}

void PutEntry(BYTE* p, const FieldDescriptor& f, WORD type, WORD driverNumber) {
  StoreDriverFieldEntry(f, type, driverNumber, p);
}

bool Differs(const TableDescriptor& t, const FieldDescriptor& now, const FieldDescriptor& was) {
  if (std::strcmp(now.name, was.name) != 0 || now.type != was.type) return true;
  if (now.type == kTypeText) return now.length != was.length;
  if (now.type == kTypeNumber) {
    const FieldTypeLimits* limits = LimitsOf(t, kTypeNumber);
    // With a maxWidth of -1 the length is not the field's to choose, and AppendFieldDescriptor
    // stores 0 for it, so a differing length is no change.
    return now.decimals != was.decimals || (limits && limits->maxWidth != -1 && now.length != was.length);
  }
  return false;
}

}  // namespace

DWORD AppendFieldDescriptor(const FieldDescriptor* field, DocumentData* d, WORD tableId) {
  TableDescriptor* t = tableId ? GetTableDescriptor(d, tableId) : nullptr;
  if (!t || !field || t->fieldCount >= kMaxTableFields) return 0;
  const WORD count = t->fieldCount;
  // The array always holds one record, so the first field needs no growth.
  if (!t->fields || count > 0) {
    void* block = t->fields;
    // The array grows by exactly one record, and resizing may move it, so descriptor pointers
    // taken before an append must be fetched again.
    const DWORD bytes = DWORD{count + 1u} * sizeof(FieldDescriptor);
    if (block ? ResizeGlobalBlock(&block, bytes) != 0 : (block = AllocGlobalBlock(bytes)) == nullptr)
      return 0;
    t->fields = static_cast<FieldDescriptor*>(block);
  }
  FieldDescriptor& f = t->fields[count];
  f = *field;
  const DWORD id = MakeFieldId(tableId, static_cast<WORD>(count + 1));
  f.driverFieldNumber = kNewFieldNumber;
  // A new field links to itself and has no old field behind it; UpdateFieldDefinition sets both
  // links anew when a field moves between tables.
  f.linkedField = id;
  f.fieldId = 0;
  const bool pseudo = tableId >= kFirstPseudoTableId;
  const FieldTypeLimits* limits = pseudo ? nullptr : LimitsOf(*t, f.type);
  // The calculated and variable tables have no driver limits and keep neither decimals nor length;
  // elsewhere a limit of -1 clears the value.
  if (pseudo || (limits && limits->maxDecimals == -1)) f.decimals = 0;
  if (pseudo || (limits && limits->maxWidth == -1)) f.length = 0;
  if (f.defaultValue && f.defaultValue->kind == kDefaultSerialNumber) f.marks |= kMarkDefaultSerial;
  t->fieldCount = static_cast<WORD>(count + 1);
  return id;
}

DWORD AddFieldToTable(const FieldDescriptor* field, DocumentData* d, WORD tableId) {
  if (!field || !d) return 0;
  const WORD home = HomeTable(KindOf(*field), tableId);
  const DWORD id = AppendFieldDescriptor(field, d, home);
  // A field that went to the calculated or variable table exists once, so only plain fields go on
  // to the aliases.
  if (!id || home != tableId) return id;
  ForOtherAliases(d, tableId, [&](WORD other) {
    FieldDescriptor copy;
    // Each alias needs its own copy of the records the field owns. A copy that cannot be made or
    // appended is left out, its records freed, and the first table's id is still returned.
    if (!CopyField(*GetFieldDescriptor(d, id), &copy, d->pool)) return;
    if (!AppendFieldDescriptor(&copy, d, other)) FreeFieldDescriptorRecords(&copy);
  });
  return id;
}

void ClearFieldDefinition(DocumentData* d, WORD number, WORD tableId) {
  auto clear = [&](WORD table) {
    FieldDescriptor* f = GetFieldDescriptor(d, MakeFieldId(table, number));
    if (!f) return;
    FreeFieldDescriptorRecords(f);
    // The zeroed record keeps its place in the array: after clearing field 2 of 3, the third is
    // still number 3. The empty name marks the gap.
    std::memset(f, 0, sizeof *f);
  };
  clear(tableId);
  ForOtherAliases(d, tableId, clear);
}

// Replaces the definition in place while the field keeps its kind, and the id stays the same. When
// the kind changes, say from plain to calculated, the old record is cleared, the field is added to
// its new home and the new id is returned; 0 means the old field was not found or the new one
// could not be added.
DWORD UpdateFieldDefinition(FieldDescriptor* field, DocumentData* d, WORD tableId, DWORD fieldId,
                            WORD flags) {
  const WORD table = FieldTable(fieldId);
  const WORD number = FieldNumber(fieldId);
  const FieldKind was = table == kCalcTableId     ? FieldKind::kCalculated
                        : table == kPseudoTableId ? FieldKind::kInitialValue
                                                  : FieldKind::kPlain;
  const FieldKind now = KindOf(*field);
  if (was == now) {
    const WORD home = HomeTable(now, tableId);
    if (home == tableId) {
      // The aliases' copies are taken from the field before it is itself passed to
      // ReplaceFieldDefinition.
      ForOtherAliases(d, tableId, [&](WORD other) {
        FieldDescriptor copy;
        if (!CopyField(*field, &copy, d->pool)) return;
        ReplaceFieldDefinition(&copy, d, other, number, other, flags);
      });
    }
    ReplaceFieldDefinition(field, d, home, number, tableId, flags);
    return fieldId;
  }
  const FieldDescriptor* old = GetFieldDescriptor(d, fieldId);
  if (!old) return 0;
  // The link must be read before the clearing below zeroes the record that holds it.
  const DWORD backLink = old->fieldId;
  ClearFieldDefinition(d, number, table);
  const DWORD id = AddFieldToTable(field, d, tableId);
  if (!id) return 0;
  // The cleared record now points to the field's new place, and the new field takes over the old
  // back link. Both are looked up by id here because adding the field may have moved an array.
  GetFieldDescriptor(d, fieldId)->linkedField = id;
  GetFieldDescriptor(d, id)->fieldId = backLink;
  if (FieldDescriptor* named = backLink ? GetFieldDescriptor(d, backLink) : nullptr) named->linkedField = id;
  return id;
}

// Compares the table in a with its earlier state in p and lists new, changed and deleted fields.
// It returns 0 only when memory runs out; a missing table or no change gives 1 with a null list. A
// non-null list is the caller's to free.
int ListTableFieldChanges(const DocumentData* p, const DocumentData* a, WORD tableId, BYTE** list,
                          WORD* count) {
  *list = nullptr;
  *count = 0;
  const TableDescriptor* now = GetTableDescriptor(a, tableId);
  const TableDescriptor* was = GetTableDescriptor(p, tableId);
  if (!now || !was) return 1;
  // Each current field gives at most one entry, so the field count bounds the list; an empty table
  // still asks for one entry.
  BYTE* entries = static_cast<BYTE*>(
      AllocGlobalBlock(DWORD{now->fieldCount ? now->fieldCount : 1u} * kFieldChangeEntrySize));
  if (!entries) return 0;
  WORD n = 0;
  for (WORD i = 0; i < now->fieldCount; ++i) {
    const FieldDescriptor& f = now->fields[i];
    // The position advances only with n, so an unchanged field leaves its place to the next entry.
    BYTE* entry = entries + std::size_t{n} * kFieldChangeEntrySize;
    if (f.name[0]) {
      // A back link into another table does not count as an old field here, so a field that was
      // calculated before is listed as new.
      const FieldDescriptor* old =
          FieldTable(f.fieldId) == tableId ? GetFieldDescriptor(p, f.fieldId) : nullptr;
      if (old && old->name[0]) {
        if (!Differs(*now, f, *old)) continue;
        PutEntry(entry, f, f.type, old->driverFieldNumber);
      } else {
        PutEntry(entry, f, f.type, kNewFieldNumber);
      }
      ++n;
    } else if (i < was->fieldCount && FieldTable(f.linkedField) != tableId) {
      // The current record is empty by now, so the entry is filled from the old one at the same
      // index. The test above passes both for a cleared field, whose link is 0, and for one moved
      // to another table.
      PutEntry(entry, was->fields[i], kDeletedFieldType, was->fields[i].driverFieldNumber);
      ++n;
    }
  }
  if (n == 0) {
    FreeGlobalBlock(entries);
    return 1;
  }
  *list = entries;
  *count = n;
  return 1;
}
