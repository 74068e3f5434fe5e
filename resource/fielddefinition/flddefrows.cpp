/*
 * Turns the current row of the field grid into a field descriptor and applies it to the edited
 * document. CommitFieldRow is the gate: it acts on a row marked as modified, checks the name, and
 * then changes the field whose id the name cell carries or adds a new one. Both ways build a
 * template from the cells and from the working copies in FieldEditState, and the document takes
 * over those records when it succeeds. The copies must therefore belong to the current row when
 * the template is built, and their pointers are cleared after the handover. Refusals show a
 * message and leave the row marked as modified.
 */
#include "resource/fielddefinition/flddefrows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/driverapi.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/fields/autoentry.h"
#include "datamgr/fields/calcfieldnames.h"
#include "datamgr/fields/fielddefinitions.h"
#include "datamgr/fields/fieldlists.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tablecreation.h"
#include "datamgr/fields/validationcheck.h"
#include "kernel.h"
#include "kernel/codepage.h"
#include "resource/fielddefinition/fieldtypename.h"
#include "resource/fielddefinition/flddef.h"
#include "resource/fielddefinition/flddef_ids.h"
#include "resource/fielddefinition/flddefpanels_ids.h"
#include "resource/fielddefinition/flddeftext.h"
#include "resource/framework/grid.h"
#include "utils/errreport.h"
#include "utils/intl.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/submem.h"

namespace {

// The room of a name read from the grid (the check may quote it).
constexpr int kRowNameRoom = 67;
constexpr int kSizeTextRoom = 32;
// Stands in for the field type of calculated fields and variables, so that no width limits are
// looked up for them.
constexpr WORD kNoFieldType = 0xFFFF;
constexpr WORD kAnyLimit = 0xFFFF;
constexpr WORD kTableMarkedReadOnly = 0x0001;
constexpr WORD kTableOpenedReadOnlyFlag = 0x8000;
// Visible table fields, as the field count limit counts them.
constexpr DWORD kCountTableFields = 0x280;
// Marks a field only a new structure may hold: changed, and treated as indexed.
constexpr WORD kMarksOfValues = 0xC000;
constexpr UINT kQuestionStyle = kMessageOkCancel | kMessageIconExclamation | kMessageDefaultSecond;
constexpr UINT kRefusalStyle = kMessageOk | kMessageIconExclamation;

HWND Grid() {
  FieldDefinitionState* state = GetFieldDefinitionState();
  return state ? state->fieldGrid : nullptr;
}

int CurrentRow(HWND grid) {
  // An index of -1 changes nothing and is sent for its answer, the current row; CurrentColumn
  // works the same way.
  return static_cast<int>(SendMessage(grid, kGridSetRow, static_cast<WPARAM>(-1), 0));
}
int CurrentColumn(HWND grid) {
  return static_cast<int>(SendMessage(grid, kGridSetColumn, static_cast<WPARAM>(-1), 0));
}
void GoTo(HWND grid, int row, int column) {
  SendMessage(grid, kGridSetRow, static_cast<WPARAM>(row), 0);
  SendMessage(grid, kGridSetColumn, static_cast<WPARAM>(column), 0);
}

// Reads or writes one cell of a row, the grid's current cell put back afterwards.
class CellAccess {
 public:
  explicit CellAccess(HWND grid) : grid_(grid), row_(CurrentRow(grid)), column_(CurrentColumn(grid)) {}
  // The grid reads and writes its current cell only, so each access moves it. An instance must end
  // before the code moves the cell on purpose, or this would undo the move.
  ~CellAccess() { GoTo(grid_, row_, column_); }
  CellAccess(const CellAccess&) = delete;
  CellAccess& operator=(const CellAccess&) = delete;
  int Row() const { return row_; }
  void Text(int row, int column, LPSTR out, int size) {
    GoTo(grid_, row, column);
    // Emptied first, so a grid that writes nothing leaves an empty text and not old bytes.
    out[0] = 0;
    SendMessage(grid_, kGridGetCellText, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(out));
  }
  DWORD Data(int row, int column) {
    GoTo(grid_, row, column);
    return static_cast<DWORD>(SendMessage(grid_, kGridGetCellData, 0, 0));
  }
  void SetText(int row, int column, LPCSTR text) {
    GoTo(grid_, row, column);
    SendMessage(grid_, kGridSetCellText, 0, reinterpret_cast<LPARAM>(text));
  }
  void SetData(int row, int column, DWORD value) {
    GoTo(grid_, row, column);
    SendMessage(grid_, kGridSetCellData, 0, static_cast<LPARAM>(value));
  }

 private:
  HWND grid_;
  int row_;
  int column_;
};

// A snapshot of the current row. The name cell's data holds the field id, and the type cell's data
// holds the type, which is also the string id of the type's name.
struct RowFacts {
  int row = -1;
  DWORD fieldId = 0;
  WORD typeId = 0;
  char name[kRowNameRoom] = {};
};

RowFacts ReadRow(HWND grid) {
  CellAccess cells(grid);
  RowFacts facts;
  facts.row = cells.Row();
  facts.fieldId = cells.Data(facts.row, kColumnName);
  facts.typeId = static_cast<WORD>(cells.Data(facts.row, kColumnType));
  cells.Text(facts.row, kColumnName, facts.name, sizeof facts.name);
  return facts;
}

bool HoldsField(DWORD fieldId) {
  // Both 0 and kNoField mean that the row has no field yet.
  return fieldId != 0 && fieldId != kNoField;
}

bool IsFormulaKind(WORD typeId) {
  return typeId == kTypeIdCalculated || typeId == kTypeIdVariable;
}

TableDescriptor* EditedTable(const FieldEditState* edit) {
  return GetTableDescriptor(edit->document, edit->tableId);
}

const DatabaseType* TableType(const FieldEditState* edit) {
  const TableDescriptor* t = EditedTable(edit);
  return t ? GetDatabaseType(t->typeIndex) : nullptr;
}

LPCSTR TypeName(const FieldEditState* edit) {
  const DatabaseType* type = TableType(edit);
  return type ? type->displayName : "";
}

const FieldTypeLimits* LimitsFor(const FieldEditState* edit, WORD fieldType) {
  const DatabaseType* type = TableType(edit);
  // Null means no limits are known, which the template builder treats as unlimited.
  return type && fieldType < kFieldTypeLimitCount ? &type->fieldLimits[fieldType] : nullptr;
}

// Whether the edited table keeps its text in the OEM character set: asked of the table where the live
// document has it open, else the type's rule and the program's default.
bool TableTextIsOem(const FieldEditState* edit) {
  const TableDescriptor* live =
      edit->liveDocument ? GetTableDescriptor(edit->liveDocument, edit->tableId) : nullptr;
  if (live && live->openTable && !IsPseudoTable(*live)) return IsTableOem(live->openTable) != 0;
  const TableDescriptor* t = EditedTable(edit);
  return (t && GetTableCreationWords(t->typeIndex).textAlwaysOem != 0) || !IsDefaultDataTypeAnsi();
}

// The name checked as the row's kind asks: the program's rule for calculated fields and variables,
// the database type's for table fields. Reports 32869 and answers false for a bad name.
bool CheckRowName(const FieldEditState* edit, WORD typeId, LPSTR name) {
  char shown[kRowNameRoom];
  // The typed name is kept for the message, because the check below may rewrite name in place.
  lstrcpyn(shown, name, sizeof shown);
  bool good;
  if (name[0] == 0) {
    good = false;
  } else if (IsFormulaKind(typeId)) {
    good = CheckQuotedName(name) == 0;
  } else {
    const bool oem = TableTextIsOem(edit);
    // The trip to the OEM set and back replaces characters that set lacks, so the driver checks
    // the name as the table can hold it. The caller's buffer keeps the converted form.
    if (oem) {
      char converted[kRowNameRoom];
      AnsiToOem(name, converted);
      OemToAnsi(converted, name);
    }
    const TableDescriptor* t = EditedTable(edit);
    const DWORD argument = t && t->connection ? t->connection->handle : 0;
    good = t && CallChkFldName(t->typeIndex, argument, oem ? 1 : 0, name, 0, 0, 0) == 0;
  }
  if (!good) ShowMessage(IDS_ERR_FIELD_NAME_CHARACTERS, kRefusalStyle, shown, TypeName(edit));
  return good;
}

// Whether another row of the grid has the name (letter case ignored).
bool NameUsedByOtherRow(HWND grid, int row, LPCSTR name) {
  CellAccess cells(grid);
  const auto rows = static_cast<int>(SendMessage(grid, kGridRowCount, 0, 0));
  char other[kRowNameRoom];
  for (int r = 0; r < rows; ++r) {
    // The row itself is skipped, or every name would clash with its own cell. Blank names never
    // count as duplicates.
    if (r == row) continue;
    cells.Text(r, kColumnName, other, kFieldNameLimit + 1);
    if (other[0] && lstrcmpi(other, name) == 0) return true;
  }
  return false;
}

bool RefuseDuplicate(HWND grid, const RowFacts& row) {
  if (!NameUsedByOtherRow(grid, row.row, row.name)) return false;
  ShowMessage(IDS_FLDDEF_DUPLICATE_NAME, kRefusalStyle, row.name);
  return true;
}

// The table may hold one more table field; 32874 when it already holds the type's most.
bool RoomForTableField(const FieldEditState* edit) {
  const DatabaseType* type = TableType(edit);
  // A maximum of 0 means no limit, and an unknown type is not held back. With a maximum of 255, a
  // table holding 254 fields takes one more and one holding 255 is refused.
  if (!type || type->maxFields == 0) return true;
  if (CountMatchingFields(edit->document, edit->tableId, kCountTableFields) < type->maxFields) return true;
  ShowMessage(IDS_FLDDEF_TOO_MANY_FIELDS, kRefusalStyle, type->displayName,
              static_cast<int>(type->maxFields));
  return false;
}

// The table can be restructured: its driver alters tables and it is not read-only. 55632 otherwise.
bool TableAcceptsFields(const FieldEditState* edit) {
  const TableDescriptor* t = EditedTable(edit);
  if (!t) return false;
  // Either mark is enough: the table's own flag or the one set for a read-only opening.
  const bool readOnly = (t->tableFlags & kTableMarkedReadOnly) || (t->openFlags & kTableOpenedReadOnlyFlag);
  if (DriverHasEntry(t->typeIndex, kEntryAlterTable) && !readOnly) return true;
  ShowMessage(IDS_TABLE_READ_ONLY, kRefusalStyle, t->name);
  return false;
}

void ReportTemplateFault(const FieldEditState* edit, SHORT code, WORD fieldType) {
  ErrorInfo info{};
  info.code = code;
  info.document = edit->document;
  info.tableId = edit->tableId;
  const TableDescriptor* t = EditedTable(edit);
  info.databaseType = t ? t->typeIndex : 0;
  info.number = static_cast<int16_t>(fieldType);
  ReportError(&info);
}

// Leading decimal digits of the text as a number.
WORD LeadingNumber(LPCSTR text) {
  return static_cast<WORD>(std::strtoul(text, nullptr, 10));
}

// A variable's template value: its 16-bit length, then the text and its terminator.
BYTE* InitialValueFromCopy(const BYTE* copy, WORD pool) {
  LPCSTR text = reinterpret_cast<LPCSTR>(copy + sizeof(WORD));
  const auto length = static_cast<WORD>(lstrlen(text));
  // Two bytes of length, the text and a terminator: "abc" takes 6 bytes, an empty text 3. The type
  // in front of the copy is not carried over; the caller puts it in the descriptor. The caller
  // also owns the result.
  auto* value = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(length + 3), pool));
  if (!value) return nullptr;
  std::memcpy(value, &length, sizeof length);
  std::memcpy(value + sizeof length, text, length);
  return value;
}

// The working copies belong to the field now.
void HandOverCopies(FieldEditState* edit) {
  FreeSubmemChecked(edit->variableOptionsCopy);  // the field took a converted copy
  edit->variableOptionsCopy = nullptr;
  edit->formulaCopy = nullptr;
  edit->summaryCopy = nullptr;
  edit->defaultValueCopy = nullptr;
  edit->fieldOptionsCopy = nullptr;
  edit->pictureOptionsCopy = nullptr;
}

void RewriteOptionsCell(FieldEditState* edit, DWORD fieldId) {
  char text[kFieldOptionsTextSize];
  FormatFieldOptionsText(edit->document, fieldId, text);
  CellAccess cells(Grid());
  cells.SetText(cells.Row(), kColumnOptions, text);
}

void FreeTemplateValue(FieldDescriptor* templ, FieldEditState* edit) {
  // The converted initial value is the one record a template owns; the others are borrowed from
  // edit and must survive a failed attempt. The comparison keeps the working copy from being freed
  // through the template.
  if (templ->initialValue && templ->initialValue != edit->variableOptionsCopy)
    FreeSubmemChecked(templ->initialValue);
  templ->initialValue = nullptr;
}

// The questions asked before a change that may lose stored data; false when the user cancels or the
// change is refused.
bool ConfirmStoredChange(FieldEditState* edit, const RowFacts& row, const FieldDescriptor& templ) {
  // Without an open live table, or with a field that the live document does not have yet, there
  // are no stored values to lose and nothing is asked.
  DocumentData* live = edit->liveDocument;
  if (!live) return true;
  const TableDescriptor* liveTable = GetTableDescriptor(live, FieldTable(row.fieldId));
  if (!liveTable || !liveTable->openTable || IsPseudoTable(*liveTable)) return true;
  const FieldDescriptor* was = GetFieldDescriptor(live, row.fieldId);
  const FieldDescriptor* now = GetFieldDescriptor(edit->document, row.fieldId);
  if (!was || !was->name[0] || !now) return true;
  const bool key = CallIsKeyField(liveTable->openTable, was->driverFieldNumber) != 0;
  // A row that matches either the live or the edited kind skips the type questions, so going back
  // to the stored type is not treated as a conversion.
  const bool sameKind = GetFieldKindNameId(was) == row.typeId || GetFieldKindNameId(now) == row.typeId;
  if (sameKind) {
    // Two lengths matter: the stored one and the one already accepted in the edited document. With
    // 20 stored, going to 10 asks; committing 10 again does not; 15 asks again because it is still
    // under 20; 25 passes.
    if (templ.length != now->length && templ.length < was->length) {
      if (key) {
        ShowMessage(IDS_FLDDEF_KEY_LENGTH, kRefusalStyle);
        return false;
      }
      const UINT question = row.typeId == kTypeIdNumeric ? IDS_FLDDEF_MAY_ERASE : IDS_FLDDEF_MAY_TRUNCATE;
      // The answer settles the whole change; decimals are not looked at after a length question.
      return ShowMessage(question, kQuestionStyle) == kAnswerOk;
    }
    const bool hasDecimals = templ.length != 0 && templ.decimals != kNoDecimals;
    if (hasDecimals && templ.decimals != now->decimals &&
        static_cast<SHORT>(templ.decimals) < static_cast<SHORT>(was->decimals)) {
      if (key) {
        ShowMessage(IDS_FLDDEF_KEY_DECIMALS, kRefusalStyle);
        return false;
      }
      return ShowMessage(IDS_FLDDEF_MAY_TRUNCATE, kQuestionStyle) == kAnswerOk;
    }
    return true;
  }
  if (key) {
    ShowMessage(IDS_FLDDEF_KEY_TYPE, kRefusalStyle);
    return false;
  }
  // The join mark is read from the live field. A joined field may change among date, numeric, text
  // and time, but not to other kinds.
  const bool joined = (was->marks & kFieldUsedInJoin) != 0;
  const bool joinable = row.typeId == kTypeIdDate || row.typeId == kTypeIdNumeric ||
                        row.typeId == kTypeIdText || row.typeId == kTypeIdTime;
  if (joined && !joinable) {
    char typeName[64] = {};
    LoadStringChecked(row.typeId, typeName, sizeof typeName);
    ShowMessage(IDS_FLDDEF_JOIN_TYPE, kRefusalStyle, typeName);
    return false;
  }
  return ShowMessage(IDS_FLDDEF_MAY_ERASE, kQuestionStyle) == kAnswerOk;
}

// A part is taken when its bit is set or its copy exists. The bit alone is enough, so a part whose
// record is now null is still named. Bits of 2 with a formula copy present give kTakeDefault and
// kTakeFormula. Bits 8 and 16 are those the variable and Pixelane panels report.
WORD ChangeBitsForCopies(const FieldEditState* edit, WORD bits) {
  WORD take = 0;
  if ((bits & 32) || edit->formulaCopy) take |= kTakeFormula;
  if ((bits & 2) || edit->defaultValueCopy) take |= kTakeDefault;
  if ((bits & 4) || edit->fieldOptionsCopy) take |= kTakeValidation;
  if ((bits & 64) || edit->summaryCopy) take |= kTakeChain;
  if ((bits & 16) || edit->pictureOptionsCopy) take |= kTakePicture;
  if ((bits & 8) || edit->variableOptionsCopy) take |= kTakeInitialValue;
  return take;
}

}  // namespace

WORD PanelChangeBits(int panel, WORD givenBits) {
  // A known panel's own bit overrides the caller's; the panel without options and an index out of
  // range pass givenBits through.
  if (panel >= 0 && panel < kPanelCount && panel != kPanelNoOptions) return kOptionPanels[panel].changeBit;
  return givenBits;
}

void FreeFieldEditCopies(FieldEditState* edit) {
  FieldDescriptor copies{};
  copies.formula = edit->formulaCopy;
  copies.blockChain = edit->summaryCopy;
  copies.defaultValue = edit->defaultValueCopy;
  copies.validation = edit->fieldOptionsCopy;
  copies.pictureOptions = edit->pictureOptionsCopy;
  copies.initialValue = edit->variableOptionsCopy;
  FreeFieldDescriptorRecords(&copies);
  // Cleared beforehand because HandOverCopies frees this pointer itself and would otherwise
  // release it a second time.
  edit->variableOptionsCopy = nullptr;
  HandOverCopies(edit);
}

void LoadFieldEditState(FieldEditState* edit, DWORD fieldId) {
  // The former row's copies go first, so a row without a field ends with none.
  FreeFieldEditCopies(edit);
  const FieldDescriptor* field = HoldsField(fieldId) ? GetFieldDescriptor(edit->document, fieldId) : nullptr;
  if (!field) return;
  edit->flagCopy = field->marks & kFieldFlagCopyMask;
  FieldDescriptor copy;
  // The copy is made in the document's pool, so its records can later be handed to a field there
  // without copying again.
  if (!CopyField(*field, &copy, edit->document->pool)) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return;
  }
  edit->formulaCopy = copy.formula;
  edit->summaryCopy = copy.blockChain;
  edit->defaultValueCopy = copy.defaultValue;
  edit->fieldOptionsCopy = copy.validation;
  edit->pictureOptionsCopy = static_cast<char*>(copy.pictureOptions);
  if (copy.initialValue) {
    // The working form of a variable: its type, then the initial text.
    WORD length = 0;
    // The reverse of InitialValueFromCopy: the length in front gives way to the type. A numeric
    // variable holding "12" goes from length 2 and "12" to type 0 and "12", 5 bytes either way.
    std::memcpy(&length, copy.initialValue, sizeof length);
    auto* options =
        static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(length + 3), edit->document->pool));
    if (options) {
      std::memcpy(options, &field->type, sizeof field->type);
      std::memcpy(options + sizeof(WORD), copy.initialValue + sizeof length, length);
    }
    edit->variableOptionsCopy = options;
  }
  // These records belong to edit now, so they are taken out of the descriptor before it is freed.
  // The initial value stays in, because edit holds a converted copy of it.
  copy.formula = nullptr;
  copy.blockChain = nullptr;
  copy.defaultValue = nullptr;
  copy.validation = nullptr;
  copy.pictureOptions = nullptr;
  FreeFieldDescriptorRecords(&copy);
}

void FormatFieldSizeText(DocumentData* document, WORD tableId, const FieldDescriptor* field, LPSTR out,
                         int size) {
  const TableDescriptor* t = GetTableDescriptor(document, tableId);
  const DatabaseType* type = t && !IsPseudoTable(*t) ? GetDatabaseType(t->typeIndex) : nullptr;
  // A missing field is shown like a calculated one, with the fixed text.
  const bool calculated = !field || field->formula || field->initialValue;
  if (!calculated && field->type == 1) {
    std::snprintf(out, static_cast<size_t>(size), "%u", unsigned{field->length});
    return;
  }
  // A limit of -1 means the type has no width of its own. Length 8 with 2 decimals shows "8.2",
  // with no decimals set "8.0", and "8" where the type has no decimals limit.
  if (!calculated && field->type == 0 && type && type->fieldLimits[0].maxWidth != -1) {
    if (type->fieldLimits[0].maxDecimals != -1)
      std::snprintf(out, static_cast<size_t>(size), "%u.%u", unsigned{field->length},
                    unsigned{field->decimals == kNoDecimals ? 0u : field->decimals});
    else
      std::snprintf(out, static_cast<size_t>(size), "%u", unsigned{field->length});
    return;
  }
  LoadStringChecked(IDS_FLDDEF_FIXED, out, size);
}

// Fills out from the cells and the working copies, reporting most faults itself. On success its
// formula, default, validation and picture records still belong to edit, while a variable's
// initial value belongs to the caller. The name goes in as CheckRowName left it.
BOOL BuildFieldTemplateFromRow(HWND dialog, FieldDescriptor* out) {
  FieldDefinitionState* state = GetFieldDefinitionState();
  FieldEditState* edit = state ? state->edit : nullptr;
  if (!edit) return FALSE;
  HWND grid = state->fieldGrid;
  RowFacts row = ReadRow(grid);
  std::memset(out, 0, sizeof *out);
  SetFieldTypeFromNameId(row.typeId, out);
  const WORD fieldType = IsFormulaKind(row.typeId) ? kNoFieldType : out->type;
  if (!CheckRowName(edit, row.typeId, row.name)) return FALSE;
  lstrcpyn(out->name, row.name, sizeof out->name);

  char sizeText[kSizeTextRoom] = {};
  {
    CellAccess cells(grid);
    cells.Text(row.row, kColumnSize, sizeText, sizeof sizeText);
  }
  const FieldTypeLimits* limits = fieldType == kNoFieldType ? nullptr : LimitsFor(edit, fieldType);
  // Missing limits become -1, which as a WORD is 0xFFFF and equals kAnyLimit, so the range checks
  // let everything pass.
  const auto maxLength = static_cast<WORD>(limits ? limits->maxWidth : -1);
  const auto maxDecimals = static_cast<WORD>(limits ? limits->maxDecimals : -1);
  const char* stop = std::strchr(sizeText, '.');
  if (stop) {
    out->decimals = LeadingNumber(stop + 1);
    if (maxDecimals != kAnyLimit && out->decimals > maxDecimals) {
      ReportTemplateFault(edit, -5017, fieldType);
      return FALSE;
    }
  } else {
    // A numeric size without a point means no decimals, while other types have no decimals at all.
    out->decimals = fieldType == 0 ? 0 : kNoDecimals;
  }
  char fixed[kFixedTextRoom] = {};
  LoadStringChecked(IDS_FLDDEF_FIXED, fixed, sizeof fixed);
  const bool sized = fieldType == 0 || fieldType == 1;
  if (lstrcmpi(sizeText, fixed) == 0 || sizeText[0] == 0 || IsFormulaKind(row.typeId)) {
    out->length = 0;
    // Numeric and text fields with a real width limit need a size. The cell is emptied, so a fixed
    // text left from another type makes way for a number.
    if (sized && limits && limits->maxWidth > 0) {
      ReportTemplateFault(edit, -5016, fieldType);
      CellAccess cells(grid);
      cells.SetText(row.row, kColumnSize, "");
      return FALSE;
    }
  } else {
    out->length = LeadingNumber(sizeText);
    // Both parts count towards the width: under a limit of 19, "8.2" makes 10 and passes, while
    // "18.2" makes 20 and is refused. A plain "0" is refused too.
    const DWORD total = DWORD{out->length} + (out->decimals == kNoDecimals ? 0u : out->decimals);
    if (total < 1 || (maxLength != kAnyLimit && total > maxLength)) {
      ReportTemplateFault(edit, -5016, fieldType);
      return FALSE;
    }
  }

  if (row.typeId == kTypeIdCalculated) {
    if (!edit->formulaCopy) {
      // The formula is set in the options area: it is shown for the row.
      if (dialog && GetDlgItem(dialog, IDC_FLDDEF_OPTIONS)) ExpandOptions(dialog);
      LoadFieldEditState(edit, row.fieldId);
    }
    // Still no formula, so the row is not ready; the options area is open for it and no message is
    // shown.
    if (!edit->formulaCopy) return FALSE;
    out->formula = edit->formulaCopy;
    out->type = edit->formulaCopy->resultType;
    out->length = edit->formulaCopy->resultLength;
    out->blockChain = edit->summaryCopy;
  } else if (row.typeId == kTypeIdVariable) {
    if (!edit->variableOptionsCopy) {
      // Three zero bytes are a complete record: type 0 and an empty text.
      edit->variableOptionsCopy = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, 3, edit->document->pool));
      if (!edit->variableOptionsCopy) {
        ShowMemoryMessage(kMemoryMessageFailed);
        return FALSE;
      }
    }
    std::memcpy(&out->type, edit->variableOptionsCopy, sizeof out->type);
    out->initialValue = InitialValueFromCopy(edit->variableOptionsCopy, edit->document->pool);
    if (!out->initialValue) {
      ShowMemoryMessage(kMemoryMessageFailed);
      return FALSE;
    }
  }

  WORD flags = edit->flagCopy;
  const bool plainValue = row.typeId == kTypeIdMemo || row.typeId == kTypeIdBoolean ||
                          row.typeId == kTypeIdCalculated || row.typeId == kTypeIdPixelane ||
                          row.typeId == kTypeIdVariable;
  // Kinds listed above lose both top marks: 0xC001 becomes 0x0001.
  if (plainValue) flags &= static_cast<WORD>(~kMarksOfValues);
  if (row.typeId != kTypeIdPixelane) flags &= static_cast<WORD>(~kMarkNoOleObjects);
  out->marks = flags;

  switch (row.typeId) {
    case kTypeIdDate:
    case kTypeIdNumeric:
    case kTypeIdText:
    case kTypeIdTime:
    case kTypeIdBoolean: {
      // The rules' fault is shown before the default value's.
      WORD fault = CheckValidationOption(out, edit->fieldOptionsCopy);
      if (!fault) {
        // A record that asks for nothing was dropped.
        edit->fieldOptionsCopy = out->validation;
        fault = ValidateAutoEnterOption(edit->defaultValueCopy, out);
      }
      if (fault) {
        // The records remain with edit, so the template must not keep pointers to them.
        out->defaultValue = nullptr;
        out->validation = nullptr;
        ShowMessage(fault, kRefusalStyle, static_cast<int>(fault));
        return FALSE;
      }
      break;
    }
    case kTypeIdPixelane:
      out->pictureOptions = edit->pictureOptionsCopy;
      break;
    default:
      break;
  }
  // Worked out last, because a formula or a variable has replaced the type taken from the row.
  out->valueSize = FieldValueSize(out->type, out->length);
  return TRUE;
}

BOOL AddFieldFromRow(FieldEditState* edit, WORD changeBits) {
  FieldDefinitionState* state = GetFieldDefinitionState();
  if (!state || !edit) return FALSE;
  HWND grid = state->fieldGrid;
  ++state->editCount;
  RowFacts row = ReadRow(grid);
  if (row.name[0] == 0) return FALSE;
  if (RefuseDuplicate(grid, row)) return FALSE;
  // Calculated fields and variables are not stored in the table, so its driver and field limit
  // have no say.
  if (!IsFormulaKind(row.typeId) && (!TableAcceptsFields(edit) || !RoomForTableField(edit))) return FALSE;

  FormulaRecord* compiled = nullptr;
  if (row.typeId == kTypeIdCalculated && !edit->formulaCopy) {
    // A calculated row added before its formula was written gets the constant 0 to start with.
    if (CompileFormula("0", edit->document, 0, kDocumentReferences, &compiled) != 0 || !compiled) {
      ShowMemoryMessage(kMemoryMessageFailed);
      return FALSE;
    }
    edit->formulaCopy = compiled;
  }
  FieldDescriptor templ;
  if (!BuildFieldTemplateFromRow(edit->dialog, &templ)) {
    if (compiled) {
      FreeSubmemChecked(compiled);
      edit->formulaCopy = nullptr;
    }
    return FALSE;
  }
  templ.options |= kOptionCollectMark;
  const DWORD id = AddFieldToTable(&templ, edit->document, edit->tableId);
  if (!id) {
    FreeTemplateValue(&templ, edit);
    ShowMemoryMessage(kMemoryMessageFailed);
    return FALSE;
  }
  HandOverCopies(edit);

  const auto rows = static_cast<int>(SendMessage(grid, kGridRowCount, 0, 0));
  {
    CellAccess cells(grid);
    // With the id in the cell, the next commit of this row changes the field instead of adding
    // another.
    cells.SetData(row.row, kColumnName, id);
  }
  // A field added above the last row no longer fits an automatic order. In a grid of 5 rows, row 2
  // switches to custom and row 4 does not. State, combo box and document flag are changed
  // together.
  if (row.row != rows - 1 && state->fieldOrder != kOrderCustom) {
    state->fieldOrder = kOrderCustom;
    SendDlgItemMessage(edit->dialog, 103, CB_SETCURSEL, kOrderCustom, 0);
    edit->document->flags =
        static_cast<WORD>((edit->document->flags & ~kDocFieldOrderMask) | kFieldOrderCustom);
  }
  state->currentRow = row.row;
  state->previousRow = -1;
  if (edit->requestFieldId) *edit->requestFieldId = id;
  RewriteOptionsCell(edit, id);
  ShowFieldCount(edit->dialog, edit->document, edit->tableId, 0);
  if (changeBits) {
    // The cell access has ended by now, so this move to the user's column is not undone.
    SendMessage(grid, kGridSetColumn, static_cast<WPARAM>(state->currentColumn), 0);
    SendMessage(grid, kGridShowCurrent, 0, 0);
  }
  state->flags &= static_cast<WORD>(~kFdRowModified);
  return TRUE;
}

BOOL ChangeFieldFromRow(FieldEditState* edit, WORD changeBits) {
  FieldDefinitionState* state = GetFieldDefinitionState();
  if (!state || !edit) return FALSE;
  HWND grid = state->fieldGrid;
  RowFacts row = ReadRow(grid);
  const WORD homeTable = FieldTable(row.fieldId);
  const bool wasFormulaKind = homeTable == kCalcTableId || homeTable == kPseudoTableId;
  // Only a field coming from the calculated or pseudo table needs a free place; a table field is
  // counted already.
  if (!IsFormulaKind(row.typeId) && wasFormulaKind && !RoomForTableField(edit)) return FALSE;
  // Unedited options are loaded afresh, so copies left from another row are not applied. Edited
  // ones are kept, as loading would discard the user's changes.
  if (!edit->optionsEdited) LoadFieldEditState(edit, row.fieldId);
  FieldDescriptor templ;
  if (!BuildFieldTemplateFromRow(edit->dialog, &templ)) return FALSE;
  if (!ConfirmStoredChange(edit, row, templ)) {
    FreeTemplateValue(&templ, edit);
    return FALSE;
  }
  RowFacts again = ReadRow(grid);
  // The cell is read again after the questions, and its text replaces the name in the template.
  lstrcpyn(templ.name, again.name, sizeof templ.name);
  const DWORD id = UpdateFieldDefinition(&templ, edit->document, edit->tableId, row.fieldId,
                                         ChangeBitsForCopies(edit, changeBits));
  if (!id || id == kNoField) {
    FreeTemplateValue(&templ, edit);
    ShowMemoryMessage(kMemoryMessageFailed);
    return FALSE;
  }
  HandOverCopies(edit);
  RewriteOptionsCell(edit, id);
  {
    CellAccess cells(grid);
    // The id returned by the update is written back, since the row must follow the field if its id
    // changed.
    cells.SetData(row.row, kColumnName, id);
  }
  if (edit->requestFieldId) *edit->requestFieldId = id;
  state->flags &= static_cast<WORD>(~kFdRowModified);
  return TRUE;
}

// TRUE lets the user leave the row, and that includes having nothing to do: an unmodified row, or
// a blank one without a field. A blank name on an existing field goes on to CheckRowName and is
// refused.
BOOL CommitFieldRow(HWND dialog, FieldEditState* edit, WORD changeBits) {
  FieldDefinitionState* state = GetFieldDefinitionState();
  if (!state || !edit || !(state->flags & kFdRowModified)) return TRUE;
  HWND grid = state->fieldGrid;
  RowFacts row = ReadRow(grid);
  if (row.name[0] == 0 && !HoldsField(row.fieldId)) return TRUE;
  if (!CheckRowName(edit, row.typeId, row.name)) return FALSE;
  if (RefuseDuplicate(grid, row)) return FALSE;
  const WORD bits = PanelChangeBits(state->currentPanel, changeBits);
  (void)dialog;
  const BOOL applied = HoldsField(row.fieldId) ? ChangeFieldFromRow(edit, bits) : AddFieldFromRow(edit, bits);
  // Cleared whatever the outcome; the row's modified flag is cleared only by a successful add or
  // change, so a refused row is tried again.
  state->flags &= static_cast<WORD>(~kFdCellEdited);
  return applied;
}
