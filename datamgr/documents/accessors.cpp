// The data-set accessors: table and field descriptors by id, field facts and widths, fields by name,
// the walk over a document's fields and the join structure.
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/fieldname.h"
#include "datamgr/finds/tablescan.h"
#include "expr/velqexpr.h"
#include "kernel/codepage.h"
#include "utils/intl.h"
#include "utils/message.h"
#include "utils/strings.h"

namespace {

// Bounds the names FindFieldByName accepts; its work buffer has one byte more for the terminator,
// so the length test there must stay ahead of each strcpy.
inline constexpr size_t kLongestFieldName = 65;
// Bit in the first byte of a value slot that marks the value as blank; the value itself starts at
// the second byte.
inline constexpr BYTE kBlank = 0x80;

// The data set ResolveSourceField searches, set by SetSourceDataSet and not owned here. While it
// is null, ids pass through ResolveSourceField unchanged.
const DocumentData* g_source = nullptr;
// Hidden key fields passed over so far in the running GetDocumentFieldByIndex enumeration; it
// lives between calls and restarts at n == 1.
WORD g_skipped = 0;

// The widths of time and Boolean fields come from the string table, so a translation can change
// them; they are read once, since the widths are asked for on every paint.
WORD WidthFromString(UINT id) {
  static WORD widths[2] = {};
  // Slot 0 holds the time width, slot 1 the width for the other id. A width of 0 means not read
  // yet, so a string that parses to 0 is loaded again on each call.
  WORD& width = widths[id == IDS_TIME_FIELD_WIDTH ? 0 : 1];
  if (width == 0) {
    char text[20] = {};
    LoadStringChecked(id, text, sizeof text);
    width = static_cast<WORD>(ParseDecimalPrefix(text));
  }
  return width;
}

// The field of a table, or null when the number is outside 1..count.
FieldDescriptor* FieldOf(const TableDescriptor* t, WORD number) {
  return t && t->fields && number >= 1 && number <= t->fieldCount ? &t->fields[number - 1] : nullptr;
}

bool IsNamed(const FieldDescriptor& f) {
  return f.name[0] != 0;
}

bool CharacterSetFlag(const TableDescriptor& t) {
  if (t.openTable && !IsPseudoTable(t)) {
    WORD ansi = 1;
    // An open table is asked for its own setting; a failed query counts as the flag being set.
    return CallGetTableOptions(t.openTable, 1, &ansi) != 0 || ansi != 0;
  }
  const DatabaseType* type = GetDatabaseType(t.typeIndex);
  return (type && type->fieldLimits[1].flag1 != 0) || !IsDefaultDataTypeAnsi();
}

// Compares without regard to case and returns the id of the first match, numbered from 1, or 0 for
// no match or no table.
DWORD FindByNameIn(const TableDescriptor* t, LPCSTR name, WORD tableId) {
  if (!t) return 0;
  for (WORD i = 0; i < t->fieldCount; ++i)
    if (lstrcmpi(t->fields[i].name, name) == 0) return MakeFieldId(tableId, static_cast<WORD>(i + 1));
  return 0;
}

}  // namespace

// Maps a table id to its descriptor: ordinary ids count from 1 into d->tables, while the
// calculated and variable ids share calcTable. An id beyond tableCount is reported as a caller's
// error and gives null, as do the two no-table ids, without a report.
TableDescriptor* GetTableDescriptor(const DocumentData* d, WORD tableId) {
  if (!d || tableId == kNoTable || tableId == kNoTableAlt) return nullptr;
  if (tableId == kCalcTableId || tableId == kVariableTableId) return d->calcTable;
  if (tableId == kPseudoTableId) return d->pseudoTable;
  if (tableId <= d->tableCount && d->tables) return &d->tables[tableId - 1];
  ReportCallerError("GetTableDescriptor", tableId);
  return nullptr;
}

WORD GetTableCount(const DocumentData* d) {
  return d ? d->tableCount : 0;
}

LPCSTR GetTableName(const DocumentData* d, WORD tableId) {
  const TableDescriptor* t = GetTableDescriptor(d, tableId);
  return t ? t->name : nullptr;
}

// Finds a descriptor by id, first replacing a variable's id with the field id stored in its entry.
// Null when the table or the number does not exist.
FieldDescriptor* GetFieldDescriptor(const DocumentData* d, DWORD id) {
  if (!d) return nullptr;
  if (FieldTable(id) == kVariableTableId && d->variables) {
    const WORD n = FieldNumber(id);
    if (n >= 1 && n <= d->variables->count) id = d->variables->entries[n - 1].fieldId;
    // Reached when the number is outside the variable list or the entry itself names the variable
    // table: the number then counts directly in calcTable. The entry is followed once only, so
    // entries cannot send this lookup round in a loop.
    if (FieldTable(id) == kVariableTableId) return FieldOf(d->calcTable, FieldNumber(id));
  }
  return FieldOf(GetTableDescriptor(d, FieldTable(id)), FieldNumber(id));
}

SHORT GetFieldType(const DocumentData* d, DWORD id) {
  const FieldDescriptor* f = GetFieldDescriptor(d, id);
  if (!f) return -1;
  return static_cast<SHORT>(f->type);
}

SHORT GetFieldDecimals(const DocumentData* d, DWORD id) {
  const FieldDescriptor* f = GetFieldDescriptor(d, id);
  if (!f) return -1;
  return static_cast<SHORT>(f->decimals);
}

void* GetPictureFieldOptions(const DocumentData* d, WORD number, WORD tableId) {
  const FieldDescriptor* f = GetFieldDescriptor(d, MakeFieldId(tableId, number));
  return f ? f->pictureOptions : nullptr;
}

void* GetFieldValidationOptions(const DocumentData* d, WORD number, WORD tableId) {
  const FieldDescriptor* f = GetFieldDescriptor(d, MakeFieldId(tableId, number));
  return f ? f->validation : nullptr;
}

int IsFieldCollectMarked(const DocumentData* d, WORD number, WORD tableId) {
  const FieldDescriptor* f = GetFieldDescriptor(d, MakeFieldId(tableId, number));
  return f && (f->options & kOptionCollectMark) ? 1 : 0;
}

WORD GetDriverFieldNumber(const DocumentData* d, WORD number, WORD tableId) {
  const FieldDescriptor* f = GetFieldDescriptor(d, MakeFieldId(tableId, number));
  return f ? f->driverFieldNumber : 0;
}

// An ordinary table's id answers itself; a calculated field or variable answers the table recorded
// in its formula. 0 means no table, including a field without a formula.
WORD GetFieldTableIndex(const DocumentData* d, DWORD id) {
  const WORD table = FieldTable(id);
  if (table >= 1 && table <= 255) return table;
  if (table == kCalcTableId || table == kVariableTableId) {
    const FieldDescriptor* f = GetFieldDescriptor(d, id);
    return f && f->formula ? f->formula->table : 0;
  }
  return 0;
}

DWORD FindFieldByName(const DocumentData* d, LPCSTR name, WORD tableId) {
  if (!d || !name || std::strlen(name) > kLongestFieldName) return 0;
  // These ids are reported as a caller's error, yet the search still runs, over both tables rather
  // than just the one asked for.
  if (tableId == kCalcTableId || tableId == kPseudoTableId) {
    ReportCallerError("FindFieldByName", tableId);
    tableId = kBothPseudoTables;
  }
  char work[kLongestFieldName + 1];
  if (tableId != kBothPseudoTables) {
    const TableDescriptor* t = GetTableDescriptor(d, tableId);
    if (!t) return 0;
    const DWORD argument = t->connection ? t->connection->handle : 0;
    const WORD ansi = CharacterSetFlag(*t) ? 1 : 0;
    for (WORD i = 0; i < t->fieldCount; ++i) {
      // The name is copied afresh for each field, so nothing the driver's check does to work
      // carries over to the next comparison.
      std::strcpy(work, name);
      // A name the driver rejects cannot match in this table; the loop ends and the search goes on
      // with the calculated and pseudo fields.
      if (CallChkFldName(t->typeIndex, argument, ansi, work, 0, 0, 0) != 0) break;
      if (FieldNamesMatch(t->typeIndex, argument, work, t->fields[i].name) == 1)
        return MakeFieldId(tableId, static_cast<WORD>(i + 1));
    }
  }
  std::strcpy(work, name);
  if (ValidateFieldName(work) != 0) return 0;
  // calcTable is searched first, so a calculated field wins over a pseudo field of the same name.
  if (DWORD id = FindByNameIn(d->calcTable, work, kCalcTableId)) return id;
  return FindByNameIn(d->pseudoTable, work, kPseudoTableId);
}

void SetSourceDataSet(const DocumentData* d) {
  g_source = d;
}

// Rewrites the layout in place: the groupValue of a band that breaks on a field is replaced by its
// counterpart from ResolveSourceField, then nested layouts get the same treatment.
// SetSourceDataSet must have been called first, or the ids stay as they are.
void ResolveLayoutFields(BandLayout* layout) {
  if (!layout) return;
  for (WORD i = 0; i < layout->bandCount && i < kMaxBands; ++i) {
    BandEntry& band = layout->bands[i];
    if ((band.summaryFlags & kBandBreakMask) == kBandBreaksOnField)
      band.groupValue = ResolveSourceField(band.groupValue);
  }
  for (WORD c = 0; layout->children && c < layout->childCount; ++c) ResolveLayoutFields(layout->children[c]);
}

// Follows linkedField from field to field in the source data set. An unnamed field is only a
// stepping stone; the link of the first named field is the answer. A missing field or an empty
// link gives kNoField.
DWORD ResolveSourceField(DWORD id) {
  const DocumentData* d = g_source;
  // The depth limit ends the walk if unnamed fields link to each other in a circle; the id reached
  // by then is returned.
  for (int depth = 0; d && id != kNoField && depth < 0x10000; ++depth) {
    if (FieldTable(id) == kVariableTableId) {
      const WORD n = FieldNumber(id);
      // A variable ends the walk at once: its own link is the answer, with no further steps.
      if (d->variables && n >= 1 && n <= d->variables->count && d->variables->entries[n - 1].linkedField)
        return d->variables->entries[n - 1].linkedField;
      return kNoField;
    }
    const FieldDescriptor* f = FieldOf(GetTableDescriptor(d, FieldTable(id)), FieldNumber(id));
    if (!f || !f->linkedField) return kNoField;
    if (IsNamed(*f)) return f->linkedField;
    id = f->linkedField;
  }
  return id;
}

int GetFieldInfo(DWORD id, FieldInfo* info) {
  const DocumentData* d = GetCurrentDocumentData();
  const TableDescriptor* t = GetTableDescriptor(d, FieldTable(id));
  const FieldDescriptor* f = GetFieldDescriptor(d, id);
  if (!f) {
    // For a number past the end, fieldId receives the table's field count, so the caller can learn
    // the last valid number although the answer is 0.
    if (t && FieldNumber(id) > t->fieldCount) info->fieldId = t->fieldCount;
    return 0;
  }
  info->fieldId = id;
  info->type = f->type;
  info->reserved = 0;
  switch (f->type) {
    case 0:
      // A length of 0 gives the fixed width 11; otherwise decimals are added, with 0xFFFF counting
      // as none. Length 8 with 2 decimals gives 10, length 8 with 0xFFFF gives 8.
      info->width =
          f->length == 0 ? 11 : static_cast<WORD>(f->length + (f->decimals == 0xFFFF ? 0 : f->decimals));
      break;
    case 1:
      info->width = f->length;
      break;
    case 2:
      info->width = 8;
      break;
    case 3:
      info->width = WidthFromString(IDS_TIME_FIELD_WIDTH);
      break;
    case 5:
      info->width = WidthFromString(IDS_BOOLEAN_FIELD_WIDTH);
      break;
    default:
      info->width = 10;
      break;
  }
  std::memcpy(info->name, f->name, sizeof info->name);
  // The copy takes the full room of info->name, so a longer name arrives without a terminator and
  // is cut here.
  info->name[sizeof info->name - 1] = 0;
  return 1;
}

// Numbers the fields of all tables in one sequence from 1, then calcTable, then pseudoTable,
// leaving out a hidden key at the head of a table. Callers must start at 1 and go up one by one,
// because g_skipped carries the count of hidden fields from earlier calls.
int GetDocumentFieldByIndex(WORD n, FieldInfo* info) {
  const DocumentData* d = GetCurrentDocumentData();
  if (!d || n == 0) return 0;
  if (n == 1) g_skipped = 0;
  DWORD index = DWORD{n} + g_skipped;
  char hidden[kFieldInfoNameRoom] = {};
  LoadStringChecked(IDS_HIDDEN_KEY_FIELD, hidden, sizeof hidden);
  auto walk = [&](const TableDescriptor* t, WORD id) -> int {
    if (!t) return -1;
    // With three fields in table 1, the first hidden, n = 1 moves index to 2 and answers field 2;
    // n = 2 starts at 3 and answers field 3; n = 3 starts at 4, leaves 1 after the subtraction and
    // goes on to table 2.
    if (index == 1 && t->fieldCount > 0 && lstrcmpi(t->fields[0].name, hidden) == 0) {
      ++g_skipped;
      ++index;
    }
    if (index <= t->fieldCount) return GetFieldInfo(MakeFieldId(id, static_cast<WORD>(index)), info);
    index -= t->fieldCount;
    // A negative answer sends the caller on to the next table; 0 or 1 from GetFieldInfo ends the
    // search.
    return -1;
  };
  for (WORD t = 1; t <= d->tableCount; ++t)
    if (int r = walk(&d->tables[t - 1], t); r >= 0) return r;
  if (int r = walk(d->calcTable, kCalcTableId); r >= 0) return r;
  if (int r = walk(d->pseudoTable, kPseudoTableId); r >= 0) return r;
  return 0;
}

FieldInfoLong* InitFieldInfo(FieldInfoLong* info) {
  info->trailing[0] = info->trailing[1] = -1;
  info->trailing[2] = info->trailing[3] = 0;
  return info;
}

// Copies or converts a pseudo field's value from workRecord into out, state byte first. On failure
// it returns -1 with the blank bit set in out[0].
SHORT GetPseudoFieldValue(const DocumentData* d, DWORD id, BYTE* out, WORD wantedType) {
  const FieldDescriptor* f = FieldTable(id) == kPseudoTableId ? GetFieldDescriptor(d, id) : nullptr;
  if (!f || !d->pseudoTable->workRecord) {
    out[0] |= kBlank;
    return -1;
  }
  const BYTE* slot = d->pseudoTable->workRecord + f->valueOffset;
  // For the same type the state byte is copied along with the value, so a blank value returns 0
  // here with its blank bit set; when a conversion is wanted, a blank value returns -1.
  if (wantedType == f->type) {
    std::memcpy(out, slot, f->valueSize + 1u);
    return 0;
  }
  if (wantedType == 4 || wantedType > 5 || (slot[0] & kBlank)) {
    out[0] |= kBlank;
    return -1;
  }
  const ExprValueDesc source{f->type, f->length, f->decimals};
  // Type 1 is converted with a target length of 255, so out must have room for that plus the state
  // byte.
  const ExprValueDesc target{wantedType, static_cast<WORD>(wantedType == 1 ? 255 : 0),
                             static_cast<WORD>(wantedType == 0 ? 0xFFFF : 0)};
  WORD status = 1;
  CONVERTVAL(&source, 0, slot + 1, &target, &status, out + 1);
  if (status != 0) {
    out[0] |= kBlank;
    return -1;
  }
  out[0] = 0;
  return 0;
}

int UsesFullRecordLock(const DocumentData* d, WORD tableId) {
  const TableDescriptor* t = GetTableDescriptor(d, tableId);
  const DatabaseType* type = t ? GetDatabaseType(t->typeIndex) : nullptr;
  // The test of type comes first and also guards d: without a data set there is no descriptor and
  // hence no type.
  return type && type->wholeRecordLock && (d->flags & kDocFullRecordLock) ? 1 : 0;
}

// Entries count from 1 along the linked list; null when n is out of range or the list ends before
// joinCount says it should.
JoinRecord* GetJoinEntry(const DocumentData* d, WORD n) {
  if (!d || n == 0 || n > d->joinCount) return nullptr;
  JoinRecord* j = d->joins;
  for (WORD i = 1; j && i < n; ++i) j = j->next;
  return j;
}

WORD GetJoinParent(WORD root, WORD tableId) {
  const DocumentData* d = GetCurrentDocumentData();
  if (!d || !d->joinMatrix || root < 1 || root > d->tableCount || tableId < 1 || tableId > d->tableCount)
    return 0;
  // The matrix has one row per root table and one column per table: with 4 tables, root 2 and
  // table 3 it reads element 1 * 4 + 2 = 6.
  return d->joinMatrix[DWORD{root - 1u} * d->tableCount + (tableId - 1u)];
}

// Tries each join in both directions and returns the field on tableId's side of the first pair;
// joins without pairs are passed over. 0 when the tables are not joined directly.
DWORD GetJoinField(const DocumentData* d, WORD tableId, WORD other) {
  for (const JoinRecord* j = d ? d->joins : nullptr; j; j = j->next) {
    for (int side = 0; side < 2; ++side) {
      if (j->sides[side].tableId == tableId && j->sides[1 - side].tableId == other && j->pairCount > 0)
        return j->sides[side].fieldIds[0];
    }
  }
  return 0;
}

// Visits a table before the tables below it, taking parents from the matrix row of the current
// main table. A visitor's 0 stops the whole walk and is handed up through every level; the visitor
// runs for the first table even without a document.
int WalkJoinTree(WORD tableId, WORD parentId, JoinTreeVisitor visitor, void* data) {
  int result = visitor(tableId, parentId, data);
  const DocumentData* d = GetCurrentDocumentData();
  if (result == 0 || !d || !d->joinMatrix) return result;
  const WORD root = GetDocumentParts().CurrentMainTable();
  for (WORD i = 1; i <= d->tableCount; ++i) {
    // The first test keeps a table recorded as its own parent from recursing into itself.
    if (i != tableId && GetJoinParent(root, i) == tableId) {
      result = WalkJoinTree(i, tableId, visitor, data);
      if (result == 0) return 0;
    }
  }
  return result;
}

BOOL CanSortOnField(DWORD id) {
  const DocumentData* d = GetCurrentDocumentData();
  const FieldDescriptor* f = GetFieldDescriptor(d, id);
  if (!f) return FALSE;
  const WORD table = FieldTable(id);
  // Formulas with summaries are decided here, before the type test: simple ones by two flag bits,
  // others by whether the view has a panel for the field.
  if ((table == kCalcTableId || table == kVariableTableId) && f->formula &&
      (f->formula->flags & kFormulaSummaries)) {
    if (f->formula->flags & kFormulaSimpleSummaries) return (f->formula->flags & (0x8000 | 0x0008)) == 0;
    return GetDocumentParts().FindFieldPanelInView(id);
  }
  if (table == kPseudoTableId) return FALSE;
  return f->type <= 3 || f->type == 5;
}

// A missing table or one without fields also answers 1.
int AllFieldsUnnamed(const DocumentData* d, WORD tableId) {
  const TableDescriptor* t = GetTableDescriptor(d, tableId);
  if (!t) return 1;
  for (WORD i = 0; i < t->fieldCount; ++i)
    if (IsNamed(t->fields[i])) return 0;
  return 1;
}

// fieldIndex counts from 0, unlike the field numbers elsewhere, hence the 1 added for the id. The
// value lies one byte lower than valueOffset here, whereas GetPseudoFieldValue uses valueOffset
// unchanged in workRecord.
BYTE* LocateBufferedFieldValue(RecordBufferList* list, WORD tableId, WORD fieldIndex) {
  BYTE* record = FindRecordBufferEntry(list, tableId);
  const FieldDescriptor* f =
      GetFieldDescriptor(GetCurrentDocumentData(), MakeFieldId(tableId, fieldIndex + 1u));
  return record && f ? record + f->valueOffset - 1 : nullptr;
}

// Clears in every table of the current document the mark that IsFieldCollectMarked reads.
void ClearFieldFlag4() {
  DocumentData* d = GetCurrentDocumentData();
  if (!d) return;
  auto clear = [](TableDescriptor* t) {
    for (WORD i = 0; t && i < t->fieldCount; ++i)
      t->fields[i].options &= static_cast<WORD>(~kOptionCollectMark);
  };
  for (WORD t = 0; t < d->tableCount; ++t) clear(&d->tables[t]);
  clear(d->calcTable);
  clear(d->pseudoTable);
}

// Drops all links to another data set, in tables and variables alike. If d is the source data set,
// ResolveSourceField then finds kNoField for its fields until new links are set.
void ResetFieldMarks(DocumentData* d) {
  if (!d) return;
  auto reset = [](TableDescriptor* t) {
    if (!t) return;
    t->partnerTable = 0;
    for (WORD i = 0; i < t->fieldCount; ++i) t->fields[i].linkedField = 0;
  };
  for (WORD t = 0; t < d->tableCount; ++t) reset(&d->tables[t]);
  reset(d->calcTable);
  reset(d->pseudoTable);
  for (WORD i = 0; d->variables && i < d->variables->count; ++i) d->variables->entries[i].linkedField = 0;
}
