/*
 * Runs the export dialog and turns the user's field list into the definition of a new file.
 * RunExportDataDialog opens the system save dialog, InitExportDialog and HandleExportCommand fill
 * and update the two field lists, and CheckExportChoice runs the field check, the common check and
 * the building of the definition in that order. ExportDialogState carries the results between
 * these steps: the layout made by the field check is read when the definition is built.
 * Definition, field map and layout belong to that state until they are replaced or
 * ReleaseExportDialogState frees them.
 */
#include "resource/filedialogs/exportdata.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/fielddescriptorcopy.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/fields/autoentry.h"
#include "datamgr/fields/formulas.h"
#include "kernel.h"
#include "resource/fielddefinition/fieldtypename.h"
#include "resource/fielddefinition/flddefpanels_ids.h"
#include "resource/filedialogs/filedialogcheck.h"
#include "resource/filedialogs/filedialoglists.h"
#include "resource/filedialogs/filedialogs_ids.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/listhelpers.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/status.h"
#include "utils/submem.h"

namespace {

constexpr WORD kNumberField = 0;
// Width given to a number field that has neither a length nor fixed decimals.
constexpr WORD kNumberWidthWithoutSize = 10;
constexpr int kFieldCountCeiling = 32767;
// The flag FillFieldList is given for the export's field list.
constexpr DWORD kExportFieldListFlags = 0x0100;
constexpr BYTE kFieldPairUsed = 0x01;
// Compared with a type's openOptionsKind; on a match the new fields take name, type, offset and
// width from the layout.
constexpr WORD kFixedLengthOptions = 1;
constexpr UINT kExportFilterSize = 256;

// Sets kind in every case but returns null for kinds other than database and query, so callers
// read a null type as "no database limits apply".
DatabaseType* TargetType(ExportDialogState* s, WORD* kind) {
  const FileTypeEntry entry = SelectedFileTypeEntry(&s->file);
  *kind = entry.kind;
  if (entry.kind != kFileTypeDatabase && entry.kind != kFileTypeQuery) return nullptr;
  return GetDatabaseType(entry.index);
}

HWND Control(ExportDialogState* s, int id) {
  return GetDlgItem(s->file.dialog, id);
}

// The field ids of the fields to export, in list order.
std::vector<DWORD> ChosenFields(ExportDialogState* s) {
  std::vector<DWORD> ids;
  HWND list = Control(s, IDC_EXPORT_CHOSEN);
  // A missing list counts as empty, and an error result of -1 makes the loop run zero times.
  const LRESULT count = list ? SendMessage(list, LB_GETCOUNT, 0, 0) : 0;
  for (LRESULT i = 0; i < count; ++i)
    ids.push_back(static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
  return ids;
}

// A field id carries its table in the high word, so comparing that word with two reserved table
// numbers is enough.
bool IsCalculated(DWORD fieldId) {
  return HIWORD(fieldId) == kCalcTableId || HIWORD(fieldId) == kVariableTableId;
}

enum class FieldSpread { kNone, kThisTable, kOtherTable, kSeveral };

// Whether the fields come from the table alone, from one other table, or from several (or include a
// calculated field).
FieldSpread SpreadOf(const std::vector<DWORD>& fields, WORD table) {
  // Must come first: the last line dereferences tables.begin(), which needs at least one element.
  if (fields.empty()) return FieldSpread::kNone;
  std::set<WORD> tables;
  for (DWORD id : fields) {
    if (IsCalculated(id)) return FieldSpread::kSeveral;
    tables.insert(HIWORD(id));
  }
  // With ordinary tables 2 and 3, ids 0x00020001 and 0x00020005 leave only 2 in the set:
  // kThisTable for table 2, kOtherTable for table 3. Adding 0x00030001 makes it kSeveral.
  if (tables.size() > 1) return FieldSpread::kSeveral;
  return *tables.begin() == table ? FieldSpread::kThisTable : FieldSpread::kOtherTable;
}

// Returns 1, the refusing answer of the field checks, so that a check can show its message and
// leave in one statement.
int Refuse(UINT id) {
  ShowMessage(id, kMessageOk | kMessageIconHand);
  return 1;
}

// Whether a table's database type stores the sort and find of a query file.
bool StoresQueries(DocumentData* document, WORD table) {
  const TableDescriptor* td = GetTableDescriptor(document, table);
  const DatabaseType* type = td ? GetDatabaseType(td->typeIndex) : nullptr;
  // A table without a descriptor or a type counts as not storing queries, which makes the callers
  // refuse it.
  return type && type->browseFlags != 0;
}

// The messages of a sort or find that leaves the table: fields of several tables (or calculated
// ones), fields of another table.
struct SpreadRefusals {
  UINT sortSeveral;
  UINT sortOther;
  UINT findSeveral;
  UINT findOther;
};

// A query file's sort and find must use the table alone.
int CheckSortAndFind(const ExportViewFacts& view, WORD table, const SpreadRefusals& refusals) {
  // The sort is judged before the find, so at most one message appears. An empty field list gives
  // kNone and passes.
  switch (SpreadOf(view.sortFields, table)) {
    case FieldSpread::kSeveral:
      return Refuse(refusals.sortSeveral);
    case FieldSpread::kOtherTable:
      return Refuse(refusals.sortOther);
    default:
      break;
  }
  switch (SpreadOf(view.findFields, table)) {
    case FieldSpread::kSeveral:
      return Refuse(refusals.findSeveral);
    case FieldSpread::kOtherTable:
      return Refuse(refusals.findOther);
    default:
      return 0;
  }
}

// A query file takes one server table's fields, and its found set only when the view's sort and find
// use that table alone.
int CheckQueryTarget(ExportDialogState* s, const std::vector<DWORD>& fields) {
  // Needs a non-empty list; CheckExportFields refuses an empty one before it calls this. The first
  // field decides which table the others must share.
  const WORD table = HIWORD(fields.front());
  if (IsCalculated(fields.front()) || !StoresQueries(s->source, table)) return Refuse(IDS_EXPORT_SQL_ONLY);
  for (DWORD id : fields)
    if (IsCalculated(id) || HIWORD(id) != table) return Refuse(IDS_EXPORT_QUERY_FIELDS);
  if (!s->foundSetOnly) return 0;
  return CheckSortAndFind(s->view, table,
                          {IDS_EXPORT_QUERY_SORT_SEVERAL, IDS_EXPORT_QUERY_SORT_OTHER,
                           IDS_EXPORT_QUERY_FIND_SEVERAL, IDS_EXPORT_QUERY_FIND_OTHER});
}

// Refuses when the type can store none of the fields and asks when it can store only some. With 5
// fields of which 3 are storable the user is asked, and any answer but yes returns 1. A field
// without a descriptor counts as not storable.
int CheckDatabaseTarget(ExportDialogState* s, const DatabaseType& type, const std::vector<DWORD>& fields) {
  size_t storable = 0;
  for (DWORD id : fields) {
    const FieldDescriptor* f = GetFieldDescriptor(s->source, id);
    if (f && TypeOffersFieldType(type, f->type)) ++storable;
  }
  if (storable == 0) {
    ShowMessage(IDS_EXPORT_NONE_STORABLE, kMessageOk | kMessageIconHand, type.displayName);
    return 1;
  }
  if (storable < fields.size() &&
      ShowMessage(IDS_EXPORT_SOME_UNSTORABLE, kMessageYesNo | kMessageIconQuestion, type.displayName) !=
          kAnswerYes)
    return 1;
  return 0;
}

// Frees the records each descriptor owns before the block that holds the descriptors. Clearing the
// members lets it run again on the same state, as happens when a definition is rebuilt and later
// released.
void FreeDefinition(ExportDialogState* s) {
  if (s->definition.fields) {
    for (WORD i = 0; i < s->definition.fieldCount; ++i) FreeFieldDescriptorRecords(&s->definition.fields[i]);
    FreeGlobalBlock(s->definition.fields);
  }
  s->definition.fields = nullptr;
  s->definition.fieldCount = 0;
}

// A serial-number default goes with the copy, brought up to the sequence's current value and checked
// against the field: 0, kOutOfMemory, or 1 when the check refused it (and said why).
int CopySerialNumberOption(ExportDialogState* s, FieldDescriptor* source, FieldDescriptor* copy) {
  if (!source->defaultValue || source->defaultValue->kind != kDefaultSerialNumber) return 0;
  FieldDescriptor deep{};
  if (!CopyFieldDescriptor(source, &deep, TRUE, GetTableDescriptor(s->source, HIWORD(source->fieldId)),
                           s->source->pool))
    return kOutOfMemory;
  DefaultValueHead* option = deep.defaultValue;
  // Detaches the option, so that freeing the temporary descriptor's records does not free it as
  // well.
  deep.defaultValue = nullptr;
  FreeFieldDescriptorRecords(&deep);
  copy->defaultValue = nullptr;
  // The nonzero result is itself the id of the message to show.
  if (const WORD fault = ValidateAutoEnterOption(option, copy)) {
    FreeSubmem(option);
    ShowMessage(fault, kMessageOk | kMessageIconHand);
    return 1;
  }
  return 0;
}

void RedrawLists(ExportDialogState* s) {
  for (int id : {IDC_EXPORT_FIELDS, IDC_EXPORT_CHOSEN})
    if (HWND list = Control(s, id)) InvalidateRect(list, nullptr, TRUE);
}

// A button about to be disabled hands the focus on first.
void EnableButton(ExportDialogState* s, int id, bool on) {
  HWND button = Control(s, id);
  if (!button) return;
  // Windows leaves the focus on a window that gets disabled, and the dialog would then stop
  // answering the keyboard, so the move has to come before EnableWindow.
  if (!on && GetFocus() == button) SendMessage(s->file.dialog, WM_NEXTDLGCTL, 0, 0);
  EnableWindow(button, on ? TRUE : FALSE);
}

bool AnySelected(ExportDialogState* s, int id) {
  HWND list = Control(s, id);
  // The count is -1 for a single-selection list box, which the comparison treats as nothing
  // selected.
  return list && SendMessage(list, LB_GETSELCOUNT, 0, 0) > 0;
}

void RemoveSelectedFields(ExportDialogState* s) {
  HWND list = Control(s, IDC_EXPORT_CHOSEN);
  if (!list) return;
  // Goes from last to first because a deletion moves the later items up one place. With items 1
  // and 2 selected, a forward loop would delete item 1 and then step over the old item 2, now at
  // 1.
  for (LRESULT i = SendMessage(list, LB_GETCOUNT, 0, 0) - 1; i >= 0; --i)
    if (SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
      SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
}

// Adds a field to the fields to export: FALSE after the low-memory message.
bool AddChosenField(ExportDialogState* s, HWND list, DWORD id) {
  char text[kReferenceTextRoom] = "";
  const WORD flags = s->source && s->source->tableCount > 1 ? kReferenceQualify : 0;
  FormatDocumentFieldReference(s->source, id, text, sizeof text, flags);
  const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // Both list box errors, LB_ERR and LB_ERRSPACE, are negative.
  if (at < 0) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return false;
  }
  // The id goes to the index the list box returned, since a sorted list may place the item
  // anywhere. ChosenFields later reads the export's fields from this item data alone.
  SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(id));
  return true;
}

}  // namespace

// Lays the fields end to end with positions counted from 1: widths 10, 5 and 8 give starts 1, 11
// and 16. The pointers in fields must not be null. The caller owns the result and frees it with
// FreeMemory; null means no fields, a table above 65535 bytes or a failed allocation.
FixedLayoutEntry* BuildFixedLayout(const FieldDescriptor* const* fields, WORD count) {
  // The size is passed on as a WORD, so a larger product would be cut off and the block would be
  // too small for the loop. Widening count to DWORD keeps the product itself exact.
  if (!fields || count == 0 || DWORD{count} * sizeof(FixedLayoutEntry) > 0xFFFF) return nullptr;
  auto* layout =
      static_cast<FixedLayoutEntry*>(AllocZeroMemory(static_cast<WORD>(count * sizeof(FixedLayoutEntry))));
  if (!layout) return nullptr;
  WORD start = 1;
  for (WORD i = 0; i < count; ++i) {
    const FieldDescriptor& f = *fields[i];
    FixedLayoutEntry& e = layout[i];
    lstrcpyn(e.name, f.name, sizeof e.name);
    e.type = f.type;
    // A variable's number has no fixed decimals: it is laid out as a number without decimals.
    const bool decimals = f.decimals != 0 && f.decimals != kNoFixedDecimals;
    // A number of length 8 with 2 fixed decimals gets 8 + 2 + 1 = 11 positions, one of length 8
    // without decimals gets 8, and one with neither gets 10. Other types keep their own length.
    if (f.type == kNumberField && f.length == 0 && !decimals)
      e.width = kNumberWidthWithoutSize;
    else if (f.type == kNumberField && decimals)
      e.width = static_cast<WORD>(f.length + f.decimals + 1);
    else
      e.width = f.length;
    e.start = start;
    start = static_cast<WORD>(start + e.width);
  }
  return layout;
}

// Adds the fields already chosen to those about to come and compares the sum with the lower of the
// type's maximum and kFieldCountCeiling. With a maximum of 255 and 250 chosen, 5 more fit and 6
// bring the message. Without a database type there is no limit.
BOOL ExportFieldsFit(ExportDialogState* s, int adding) {
  WORD kind = 0;
  const DatabaseType* type = TargetType(s, &kind);
  if (!type) return TRUE;
  const int most = std::min<int>(type->maxFields, kFieldCountCeiling);
  HWND list = Control(s, IDC_EXPORT_CHOSEN);
  const int have = list ? static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)) : 0;
  if (have + adding <= most) return TRUE;
  ShowMessage(IDS_FLDDEF_TOO_MANY_FIELDS, kMessageOk | kMessageIconHand, type->displayName, most);
  return FALSE;
}

// Returns the number of fields added. The limit is tested for the whole selection before the first
// field is added, so a selection that is too large adds nothing; running out of memory midway
// keeps the fields added so far.
int AddSelectedExportFields(ExportDialogState* s) {
  HWND from = Control(s, IDC_EXPORT_FIELDS);
  HWND to = Control(s, IDC_EXPORT_CHOSEN);
  if (!from || !to) return 0;
  const LRESULT selected = SendMessage(from, LB_GETSELCOUNT, 0, 0);
  if (selected <= 0 || !ExportFieldsFit(s, static_cast<int>(selected))) return 0;
  std::vector<int> items;
  try {
    items.resize(static_cast<size_t>(selected));
  } catch (const std::bad_alloc&) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  // The list box writes up to this many indexes into the buffer, which is why it was sized from
  // the same count.
  SendMessage(from, LB_GETSELITEMS, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(items.data()));
  // Stops the list from repainting for each new item. Redrawing must be switched on again below,
  // so a failure inside the loop breaks out of it instead of returning.
  SendMessage(to, WM_SETREDRAW, FALSE, 0);
  int added = 0;
  for (int item : items) {
    const auto id = static_cast<DWORD>(SendMessage(from, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
    if (!AddChosenField(s, to, id)) break;
    ++added;
  }
  SendMessage(to, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(to, nullptr, TRUE);
  return added;
}

BOOL InitExportDialog(HWND dialog, WPARAM wParam, OPENFILENAME* ofn) {
  // RunExportDataDialog stores the address of the state's file member in lCustData, so this cast
  // needs that member to stay at the very start of ExportDialogState.
  auto* s = ofn ? reinterpret_cast<ExportDialogState*>(ofn->lCustData) : nullptr;
  if (!s) return TRUE;
  s->file.dialog = dialog;
  if (HWND tables = GetDlgItem(dialog, IDC_EXPORT_TABLES)) FillTableList(s->source, tables, 0);
  if (HWND chosen = GetDlgItem(dialog, IDC_EXPORT_CHOSEN)) {
    for (DWORD id : s->chosenFields) {
      if (id == kNoField) continue;
      if (!AddChosenField(s, chosen, id)) return TRUE;
    }
  }
  if (HWND tables = GetDlgItem(dialog, IDC_EXPORT_TABLES)) {
    // Item data in this list carries the table in its high word, the same form HandleExportCommand
    // takes apart with HIWORD.
    SelectListItemByData(tables, MAKELONG(0, s->exportTable));
    // Windows sends CBN_SELCHANGE for a user's choice but not for one made by a message, so it is
    // posted here to get the field list filled for the first table.
    PostControlNotification(IDC_EXPORT_TABLES, CBN_SELCHANGE, dialog);
  }
  EnableWindow(GetDlgItem(dialog, IDC_EXPORT_REMOVE), FALSE);
  // Without a find, a sort or marked rows the dialog starts at all records and the found set
  // cannot be picked. A sort alone is enough to offer the found set.
  const bool everything = !s->view.hasFind && s->view.sortFields.empty() && !s->view.markedRows;
  CheckDlgButton(dialog, everything ? IDC_EXPORT_ALL_RECORDS : IDC_EXPORT_FOUND_SET, BST_CHECKED);
  if (everything) EnableWindow(GetDlgItem(dialog, IDC_EXPORT_FOUND_SET), FALSE);
  return static_cast<BOOL>(InitFileDialog(dialog, wParam, reinterpret_cast<LPARAM>(ofn)));
}

// Chains the controls through posted notifications: a table change refills the field list and
// reports a selection change there, which in turn sets the Add button. Adding and removing do the
// same for the chosen list and the Remove button. What is not handled here goes on to
// HandleFileDialogCommand.
LRESULT HandleExportCommand(ExportDialogState* s, int id, HWND control, int code) {
  switch (id) {
    case IDC_EXPORT_TABLES:
      if (code == CBN_SELCHANGE) {
        const LONG data = GetSelectedItemData(control ? control : Control(s, IDC_EXPORT_TABLES));
        // Without a positive value there is no table to show, and the field list keeps its
        // contents.
        if (data > 0)
          FillFieldList(s->source, HIWORD(data), s->file.dialog, IDC_EXPORT_FIELDS, kExportFieldListFlags);
        PostControlNotification(IDC_EXPORT_FIELDS, LBN_SELCHANGE, s->file.dialog);
      }
      return 1;
    case IDC_EXPORT_FIELDS:
      if (code == LBN_SELCHANGE) EnableButton(s, IDC_EXPORT_ADD, AnySelected(s, IDC_EXPORT_FIELDS));
      // A double click stands for the button, so it has to respect the button's disabled state.
      if (code == LBN_DBLCLK && IsWindowEnabled(Control(s, IDC_EXPORT_ADD)))
        PostControlNotification(IDC_EXPORT_ADD, BN_CLICKED, s->file.dialog);
      return 1;
    case IDC_EXPORT_CHOSEN:
      if (code == LBN_SELCHANGE) EnableButton(s, IDC_EXPORT_REMOVE, AnySelected(s, IDC_EXPORT_CHOSEN));
      if (code == LBN_DBLCLK && IsWindowEnabled(Control(s, IDC_EXPORT_REMOVE)))
        PostControlNotification(IDC_EXPORT_REMOVE, BN_CLICKED, s->file.dialog);
      return 1;
    case IDC_EXPORT_ADD:
    case IDC_EXPORT_REMOVE:
      if (code != BN_CLICKED) return 1;
      if (id == IDC_EXPORT_ADD)
        AddSelectedExportFields(s);
      else
        RemoveSelectedFields(s);
      // Items added or deleted by message raise no LBN_SELCHANGE, so without this the Remove
      // button could stay enabled with nothing selected.
      PostControlNotification(IDC_EXPORT_CHOSEN, LBN_SELCHANGE, s->file.dialog);
      PostControlNotification(IDC_FILEDLG_NAME, EN_CHANGE, s->file.dialog);
      return HandleFileDialogCommand(&s->file, id, control, code);
    case IDC_EXPORT_FOUND_SET:
    case IDC_EXPORT_ALL_RECORDS:
      return 1;
    case IDC_FILEDLG_TYPES:
      // The lists mark the fields the chosen type cannot store.
      if (code == CBN_SELENDOK || code == CBN_CLOSEUP) RedrawLists(s);
      return HandleFileDialogCommand(&s->file, id, control, code);
    default:
      return HandleFileDialogCommand(&s->file, id, control, code);
  }
}

// Returns 1 to keep the dialog open and 0 to go on. foundSetOnly has to be read first because
// CheckQueryTarget depends on it. On success the state holds a new layout for the chosen fields.
int CheckExportFields(ExportDialogState* s) {
  s->foundSetOnly = IsDlgButtonChecked(s->file.dialog, IDC_EXPORT_FOUND_SET) == BST_CHECKED ? 1 : 0;
  const std::vector<DWORD> fields = ChosenFields(s);
  if (fields.empty()) return Refuse(IDS_EXPORT_NO_FIELDS);
  WORD kind = 0;
  const DatabaseType* type = TargetType(s, &kind);
  if (kind == kFileTypeQuery && CheckQueryTarget(s, fields)) return 1;
  if (kind == kFileTypeDatabase && type && CheckDatabaseTarget(s, *type, fields)) return 1;
  std::vector<const FieldDescriptor*> descriptors;
  for (DWORD id : fields)
    if (const FieldDescriptor* f = GetFieldDescriptor(s->source, id)) descriptors.push_back(f);
  // The dialog can be confirmed more than once, so a layout from an earlier attempt may still be
  // here.
  if (s->layout) FreeMemory(s->layout);
  s->layout = BuildFixedLayout(descriptors.data(), static_cast<WORD>(descriptors.size()));
  s->layoutCount = s->layout ? static_cast<WORD>(descriptors.size()) : 0;
  // A null layout is expected when no chosen field has a descriptor; it is a failure only when
  // there was something to lay out.
  if (!s->layout && !descriptors.empty()) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 1;
  }
  return 0;
}

// Makes the new file's field descriptors and the map from source ids to new ids. Returns 0,
// kOutOfMemory, or 1 when a serial number option was refused. The work is gathered in copies and
// reaches the state only once both allocations have succeeded, so a failure leaves definition and
// map empty.
int BuildExportDefinition(ExportDialogState* s) {
  FreeDefinition(s);
  if (s->fieldMap) FreeLockedGlobal(s->fieldMap);
  s->fieldMap = nullptr;
  s->fieldMapCount = 0;
  WORD kind = 0;
  const DatabaseType* type = TargetType(s, &kind);
  const bool fixedLength = type && type->openOptionsKind == kFixedLengthOptions;
  const std::vector<DWORD> fields = ChosenFields(s);
  std::vector<FieldDescriptor> copies;
  for (size_t i = 0; i < fields.size(); ++i) {
    FieldDescriptor* source = GetFieldDescriptor(s->source, fields[i]);
    if (!source) continue;
    // Leaves out the fields the user agreed to lose in CheckDatabaseTarget.
    if (kind == kFileTypeDatabase && type && !TypeOffersFieldType(*type, source->type)) continue;
    FieldDescriptor copy{};
    CopyFieldDescriptor(source, &copy, FALSE, nullptr, s->source->pool);
    if (const int status = CopySerialNumberOption(s, source, &copy)) {
      // The vector releases only its own storage, so the records of the descriptors made so far
      // are freed one by one.
      for (FieldDescriptor& made : copies) FreeFieldDescriptorRecords(&made);
      return status;
    }
    if (fixedLength && s->layout && i < s->layoutCount) {
      const FixedLayoutEntry& e = s->layout[i];
      lstrcpyn(copy.name, e.name, sizeof copy.name);
      copy.type = e.type;
      copy.fileOffset = e.start;
      copy.length = e.width;
    }
    copy.linkedField = source->fieldId;
    // Kept fields are numbered from 1 without gaps in table 1: if the second of three fields is
    // left out, the third becomes number 2.
    copy.fieldId = MakeFieldId(1, static_cast<WORD>(copies.size() + 1));
    copies.push_back(copy);
  }
  const auto count = static_cast<WORD>(copies.size());
  if (count > 0) {
    auto* block = static_cast<FieldDescriptor*>(AllocGlobalBlock(DWORD{count} * sizeof(FieldDescriptor)));
    LPVOID map = AllocFieldPairArray(count);
    // Either allocation can fail alone, so each one is released only if it was made.
    if (!block || !map) {
      if (block) FreeGlobalBlock(block);
      if (map) FreeLockedGlobal(map);
      for (FieldDescriptor& made : copies) FreeFieldDescriptorRecords(&made);
      return kOutOfMemory;
    }
    // The byte copy hands the records over to the block. From here on FreeDefinition frees them,
    // and copies must not.
    std::memcpy(block, copies.data(), copies.size() * sizeof(FieldDescriptor));
    s->definition.fields = block;
    s->definition.fieldCount = count;
    auto* entries = static_cast<BYTE*>(map);
    for (WORD i = 0; i < count; ++i) {
      // An entry has the used mark in byte 0, the source field id in bytes 2 to 5 and the new id
      // in bytes 6 to 9, both little-endian.
      BYTE* e = entries + size_t{i} * kFieldPairEntrySize;
      e[0] = kFieldPairUsed;
      WriteLE32(e + 2, copies[i].linkedField);
      WriteLE32(e + 6, copies[i].fieldId);
    }
    s->fieldMap = map;
    s->fieldMapCount = count;
  }
  return 0;
}

int CheckExportChoice(ExportDialogState* s) {
  if (CheckExportFields(s)) return 1;
  const int answer = CheckOpenDialogChoice(&s->file);
  // The common check answers 1 both when it refuses and when it takes the choice itself.
  if (!s->file.choiceTaken) return answer;
  WORD kind = 0;
  TargetType(s, &kind);
  // Informs only, and the export goes on. foundSetOnly is current here because CheckExportFields
  // has just read the button.
  if (kind == kFileTypeQuery && s->foundSetOnly && (s->view.markedRows || s->view.findHidesRecords))
    ShowMessage(IDS_EXPORT_HIDDEN_INCLUDED, kMessageOk | kMessageIconAsterisk);
  const int built = BuildExportDefinition(s);
  if (built == kOutOfMemory) PostMessage(s->file.dialog, WM_COMMAND, IDCANCEL, 0);
  if (built == 1) {
    // Refused after the common check took the choice: its ending of the dialog is taken back.
    MSG pending{};
    // Looks before removing, because the first waiting WM_COMMAND may be a different command,
    // which has to stay in the queue.
    if (PeekMessage(&pending, s->file.dialog, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) &&
        pending.wParam == IDABORT)
      PeekMessage(&pending, s->file.dialog, WM_COMMAND, WM_COMMAND, PM_REMOVE);
    s->file.choiceTaken = 0;
    return 1;
  }
  return answer;
}

// For a database type this dims the fields BuildExportDefinition would leave out, using the same
// TypeOffersFieldType test; a field without a descriptor is drawn normally. For a query file it
// dims calculated fields and those of the pseudo table. Other kinds dim nothing.
BOOL DrawQueryFieldItem(ExportDialogState* s, const DRAWITEMSTRUCT* item) {
  if (!item) return FALSE;
  WORD kind = 0;
  const DatabaseType* type = TargetType(s, &kind);
  const auto id = static_cast<DWORD>(item->itemData);
  bool dim = false;
  if (kind == kFileTypeDatabase && type) {
    const FieldDescriptor* field = GetFieldDescriptor(s->source, id);
    dim = field && !TypeOffersFieldType(*type, field->type);
  } else if (kind == kFileTypeQuery) {
    dim = IsCalculated(id) || HIWORD(id) == kPseudoTableId;
  }
  if (dim)
    DimFieldListItem(s->file.dialog, item, FALSE);
  else
    DrawFieldListItem(s->file.dialog, item);
  return TRUE;
}

// The table rules apply only when a query file is chosen and the view has sort or find fields; any
// other choice goes straight to the common check.
int CheckQuerySaveChoice(FileDialogState* state, const QuerySaveFacts& facts) {
  const bool sortedOrFound = !facts.view.sortFields.empty() || !facts.view.findFields.empty();
  if (SelectedFileTypeEntry(state).kind == kFileTypeQuery && sortedOrFound) {
    if (!StoresQueries(facts.document, facts.table)) return Refuse(IDS_EXPORT_SQL_ONLY);
    if (CheckSortAndFind(facts.view, facts.table,
                         {IDS_QUERY_SAVE_SORT_SEVERAL, IDS_QUERY_SAVE_SORT_OTHER, IDS_QUERY_SAVE_FIND_SEVERAL,
                          IDS_QUERY_SAVE_FIND_OTHER}))
      return 1;
  }
  return CheckOpenDialogChoice(state);
}

// Clears each pointer and count after freeing, so a second call finds nothing left to free.
void ReleaseExportDialogState(ExportDialogState* s) {
  FreeDefinition(s);
  if (s->fieldMap) FreeLockedGlobal(s->fieldMap);
  s->fieldMap = nullptr;
  s->fieldMapCount = 0;
  if (s->layout) FreeMemory(s->layout);
  s->layout = nullptr;
  s->layoutCount = 0;
}

// Returns 1 when GetSaveFileName reports a choice, otherwise 0. The definition, map and layout
// remain in s afterwards, so the caller reads them first and then calls ReleaseExportDialogState.
int RunExportDataDialog(ExportDialogState* s, OpenRequest* request) {
  if (!s || !request) return 0;
  FileDialogState& file = s->file;
  file.ofn = OPENFILENAME{};
  file.ofn.lStructSize = sizeof(OPENFILENAME);
  file.ofn.hwndOwner = GetActiveWindow();
  file.ofn.hInstance = GetModuleHandle(nullptr);
  file.request = request;
  file.purposes = kPurposeDatabases | kPurposeFileFormats;
  file.options = kOptionNewFile;
  file.types = GetDatabaseTypeTable();
  HLOCAL filter = LocalAlloc(LHND, kExportFilterSize);
  file.fileTypes = LocalAlloc(LHND, sizeof(FileTypeEntry));
  if (!filter || !file.fileTypes) {
    if (filter) LocalFree(filter);
    if (file.fileTypes) LocalFree(file.fileTypes);
    file.fileTypes = nullptr;
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  // Both handles go in by address, so later code must use their values as they stand after this
  // call.
  const int first =
      BuildFileTypeFilter(MAKELONG(file.purposes, file.options), nullptr, &filter, &file.fileTypes, -1);
  if (first < 0) return 0;
  // The dialog reads the filter through this raw pointer, so the block stays locked until
  // GetSaveFileName has returned.
  file.ofn.lpstrFilter = static_cast<LPCSTR>(LocalLock(filter));
  file.ofn.nFilterIndex = static_cast<DWORD>(first);
  // The dialog writes directly into the request's buffer, and nMaxFile has to match that buffer's
  // size.
  file.ofn.lpstrFile = request->fileName;
  file.ofn.nMaxFile = sizeof request->fileName;
  file.ofn.lpstrDefExt = "";
  file.ofn.lCustData = reinterpret_cast<LPARAM>(&file);
  file.ofn.lpfnHook = ExportSubclassProc;
  file.ofn.Flags =
      OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST;
  file.ofn.lpTemplateName = MAKEINTRESOURCE(IDD_FILE_EXPORT);
  const BOOL chosen = GetSaveFileName(&file.ofn);
  LocalUnlock(filter);
  LocalFree(filter);
  LocalFree(file.fileTypes);
  // The state outlives this call, so the freed handle must not stay in it.
  file.fileTypes = nullptr;
  return chosen ? 1 : 0;
}
