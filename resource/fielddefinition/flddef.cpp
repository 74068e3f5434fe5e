/*
 * Runs the Field Definition dialog: a grid with a row per field and, below it, option panels
 * chosen by the current row's type. One state, reached through g_state during the modal run, holds
 * the windows and the current row; a FieldEditState kept on the dialog holds the working copies of
 * that row's options. Leaving a row, table or order validates the panel, commits it, applies the
 * row to the document and then loads the next row's copies and panel. A panel reports a change
 * with kFieldOptionsCommitted, and the outcome comes back to the waiting caller in
 * lastCommitSucceeded.
 */
#include "resource/fielddefinition/flddef.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/fields/databasetemplates.h"
#include "datamgr/fields/fielddefinitions.h"
#include "datamgr/fields/fieldlists.h"
#include "datamgr/fields/joins.h"
#include "kernel.h"
#include "resource/fielddefinition/express.h"
#include "resource/fielddefinition/fielddefinitionlists.h"
#include "resource/fielddefinition/flddef_ids.h"
#include "resource/fielddefinition/flddefpanels.h"
#include "resource/fielddefinition/flddefpanels_ids.h"
#include "resource/fielddefinition/flddeftext.h"
#include "resource/fielddefinition/fldopt.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/grid.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/pointerprops.h"
#include "resource/framework/tabbox.h"
#include "resource/styles/fieldformat_ids.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/submem.h"

namespace {

// Set by RunFieldDefinitionDialog for the length of the modal run and null outside it. The grid
// helpers below use it unchecked, so they may be called only while the dialog runs.
FieldDefinitionState* g_state = nullptr;
FieldDefinitionServices g_services;

constexpr char kEditPropLow[] = "FldDefEditLo";
constexpr char kEditPropHigh[] = "FldDefEditHi";
// On lists 101, 103 and 124: the last selection handled plus one.
constexpr char kSelectionProp[] = "FldDefSel";
// Remembered in place of an index plus one, so that TakeSelection acts on the next notification
// even when the selection itself looks already handled. It would fail to do so only for item 255.
constexpr int kForceSelection = 256;

constexpr WORD kGridStyle = 0x6227;
constexpr WORD kHeaderFontStyle = 0x03A0;
constexpr WORD kCellFontStyle = 0x0210;
constexpr WORD kGridFontPoints = 8;
constexpr WORD kTextSizeDefault = 10;
// Indexed by the order list's selection. FillOrderList goes the other way by shifting the
// document's order bits right by two, so the entries must stay in the order of the list's strings.
constexpr WORD kOrderBits[] = {kFieldOrderDefinition, kFieldOrderByName, kFieldOrderByType,
                               kFieldOrderCustom};
constexpr WORD kTabBoxes[] = {kTabBoxFieldOptions, kTabBoxPixelane, kTabBoxVariable, kTabBoxNoOptions,
                              kTabBoxFormula};

// Indexed by OptionPanelEntry::index, so the order must follow the panel constants and not the
// layout of the tabs.
const DLGPROC kPanelProcs[kPanelCount] = {
    DefaultValuePanelProc,  ValidationPanelProc,    PixelaneOptionsPanelProc, VariableOptionsPanelProc,
    DefineFormulaPanelProc, DefineSummaryPanelProc, NoOptionsPanelProc,
};

HINSTANCE Instance() {
  return GetModuleHandle(nullptr);
}

// ---- The grid ----

LRESULT Grid(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessage(g_state->fieldGrid, message, wParam, lParam);
}
int CurrentRow() {
  // A row of -1 moves nothing and just brings back the current row; CurrentColumn asks in the same
  // way.
  return static_cast<int>(Grid(kGridSetRow, static_cast<WPARAM>(-1)));
}
int CurrentColumn() {
  return static_cast<int>(Grid(kGridSetColumn, static_cast<WPARAM>(-1)));
}
int RowCount() {
  return static_cast<int>(Grid(kGridRowCount));
}
// A negative row or column means "leave it as it is". It must not reach the grid, where -1 is the
// query used by CurrentRow and CurrentColumn.
void GoTo(int row, int column) {
  if (row >= 0) Grid(kGridSetRow, static_cast<WPARAM>(row), 0);
  if (column >= 0) Grid(kGridSetColumn, static_cast<WPARAM>(column), 0);
}
// The grid reads and writes its current cell, so this helper and the ones below move to the
// column, do their work and move back. The row is the grid's own current row, which during a row
// change is not always g_state->currentRow.
DWORD CellData(int column) {
  const int old = CurrentColumn();
  GoTo(-1, column);
  const auto data = static_cast<DWORD>(Grid(kGridGetCellData));
  GoTo(-1, old);
  return data;
}
void SetCell(int column, LPCSTR text, DWORD data) {
  const int old = CurrentColumn();
  GoTo(-1, column);
  Grid(kGridSetCellText, 0, reinterpret_cast<LPARAM>(text));
  Grid(kGridSetCellData, 0, static_cast<LPARAM>(data));
  GoTo(-1, old);
}
void SetCellText(int column, LPCSTR text) {
  const int old = CurrentColumn();
  GoTo(-1, column);
  Grid(kGridSetCellText, 0, reinterpret_cast<LPARAM>(text));
  GoTo(-1, old);
}
void CellText(int column, LPSTR out, int size) {
  const int old = CurrentColumn();
  GoTo(-1, column);
  // Leaves an empty text should the grid write nothing.
  out[0] = '\0';
  Grid(kGridGetCellText, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(out));
  GoTo(-1, old);
}
// The field id of a row (0 for a row not added).
DWORD RowField() {
  return CellData(kColumnName);
}
// Two values mean that no field stands behind a row, 0 and kNoField. Test with this before asking
// the document for a descriptor.
bool HasField(DWORD id) {
  return id != 0 && id != kNoField;
}
// The extent carries the text height in its high word; a height of 13 gives rows of 19 pixels.
// FillFieldGrid uses the same sum, so rows added later match the loaded ones.
int RowHeight() {
  const auto extent =
      static_cast<DWORD>(Grid(kGridTextExtent, 0, reinterpret_cast<LPARAM>(g_state->fixedText)));
  return HIWORD(extent) + 6;
}
void ShowCurrent() {
  Grid(kGridShowCurrent, 1);
}
// The row of the field, -1 when no row holds it.
int FindFieldRow(DWORD fieldId) {
  // Searching moves the grid's current row, so the old one is put back at the end. An id of 0 or
  // kNoField finds nothing, although rows not yet added hold 0 as their id.
  const int old = CurrentRow();
  int found = -1;
  for (int row = 0, rows = RowCount(); row < rows && found < 0; ++row) {
    GoTo(row, -1);
    if (HasField(fieldId) && RowField() == fieldId) found = row;
  }
  GoTo(old, -1);
  return found;
}

// ---- State around the grid ----

FieldEditState* EditOf(HWND dialog) {
  // Null until the dialog's initialization has stored the pointer and again once it is being
  // destroyed; HandleFieldDefinition and ShowOptionPanel rely on that to stay out of a dialog that
  // is not ready.
  return static_cast<FieldEditState*>(GetPointerProps(dialog, kEditPropLow, kEditPropHigh));
}
TableDescriptor* ShownTable(const FieldEditState* edit) {
  return GetTableDescriptor(edit->document, edit->tableId);
}
bool NewDatabase(const FieldDefinitionRequest* request) {
  return request && (request->flags & kFieldDefinitionNewDatabase);
}
HWND Item(HWND dialog, int id) {
  return GetDlgItem(dialog, id);
}
// The Data Type editor, which the grid takes in as a child of its own.
HWND TypeList(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_FLDDEF_TYPES);
  // Before the grid has taken the list as its editor the dialog still finds it, so the dialog is
  // asked first.
  return list || !g_state ? list : GetDlgItem(g_state->fieldGrid, IDC_FLDDEF_TYPES);
}
// The index is stored plus one so that item 0 can be told from a missing property, which reads as
// 0. No selection (CB_ERR, -1) is also stored as 0.
void RememberSelection(HWND list, int plusOne) {
  SetProp(list, kSelectionProp, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(plusOne)));
}
int RememberedSelection(HWND list) {
  return static_cast<int>(reinterpret_cast<INT_PTR>(GetProp(list, kSelectionProp)));
}
// Whether a list's notification is to be acted on: at CBN_SELENDOK, CBN_CLOSEUP, or CBN_SELCHANGE
// while closed, once per selection.
bool TakeSelection(HWND list, int code) {
  // One choice can arrive as several notifications. Picking item 2 from the open list stores 3 at
  // CBN_SELENDOK and acts; a CBN_CLOSEUP after it finds 3 and is passed over. A cancel stores the
  // selection without acting, so that the close-up following it is not taken for a new choice.
  const int selection = static_cast<int>(SendMessage(list, CB_GETCURSEL, 0, 0));
  if (code == CBN_SELENDCANCEL) {
    RememberSelection(list, selection + 1);
    return false;
  }
  const bool act = code == CBN_SELENDOK || code == CBN_CLOSEUP ||
                   (code == CBN_SELCHANGE && !SendMessage(list, CB_GETDROPPEDSTATE, 0, 0));
  if (!act || selection == CB_ERR || RememberedSelection(list) == selection + 1) return false;
  RememberSelection(list, selection + 1);
  return true;
}
// Used when the program sets a list itself, often to put back a refused choice. Remembering the
// item as well keeps a late notification from acting on it.
void SelectAndRemember(HWND list, int selection) {
  SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
  RememberSelection(list, selection + 1);
}

const OptionPanelEntry* PanelOfTab(WORD tabBox, int tab) {
  for (const OptionPanelEntry& entry : kOptionPanels)
    if (entry.tabBox == tabBox && entry.tab == tab) return &entry;
  return nullptr;
}
// Pixelane and Variable have blocks of their own, the two formula pages share one, and the other
// panels work on the whole state. The pointers lead into g_state, so RefreshPanelBlocks must have
// run before a kPanelLoad hands one over.
LPARAM PanelBlock(int panel) {
  switch (panel) {
    case kPanelPixelane:
      return reinterpret_cast<LPARAM>(&g_state->pixelaneBlock);
    case kPanelVariable:
      return reinterpret_cast<LPARAM>(&g_state->variableBlock);
    case kPanelDefineFormula:
    case kPanelDefineSummary:
      return reinterpret_cast<LPARAM>(&g_state->formulaBlock);
    default:
      return reinterpret_cast<LPARAM>(g_state);
  }
}
// With no panel shown there is nothing to refuse, so the answer is yes.
BOOL ValidateOptionPanel() {
  const int panel = g_state->currentPanel;
  return panel == kNoPanel || SendMessage(g_state->panels[panel], kPanelValidate, 0, 0) != 0;
}
// Sends the current panel the message; a commit's success is judged by that commit alone.
void SendCurrentPanel(UINT message) {
  const int panel = g_state->currentPanel;
  if (panel == kNoPanel) return;
  // Success is assumed before the send because a panel without changes reports nothing.
  // OptionsCommitted overwrites the value when a report comes in.
  if (message == kPanelCommit && g_state->edit) g_state->edit->lastCommitSucceeded = 1;
  SendMessage(g_state->panels[panel], message, 0, 0);
}

// The current panel's contents go into the working copies before its row is applied, so that what
// the user mended there (rules that suit a changed type) counts; a row refused after that shows the
// panel again. Nonzero when both were taken.
void ShowCurrentPanelAgain() {
  if (g_state->currentPanel != kNoPanel) ShowWindow(g_state->panels[g_state->currentPanel], SW_SHOW);
}
BOOL CommitPanelThenRow(HWND dialog, FieldEditState* edit) {
  SendCurrentPanel(kPanelCommit);
  // Read directly after the send, so a panel has to report its change with SendMessage; a posted
  // report would arrive too late to count.
  if (!edit->lastCommitSucceeded) return FALSE;
  if (CommitFieldRow(dialog, edit, 0)) return TRUE;
  ShowCurrentPanelAgain();
  return FALSE;
}

// Drops the copies of the field shown before and reads those of the given one. For a row without a
// field they simply stay empty.
void ReloadCopies(FieldEditState* edit, DWORD fieldId) {
  FreeFieldEditCopies(edit);
  if (HasField(fieldId)) LoadFieldEditState(edit, fieldId);
}
// Without a descriptor flagCopy keeps its old value. Callers that move to another row therefore
// zero it first, or a new row would inherit the marks of the last one.
void TakeFlags(FieldEditState* edit, DWORD fieldId) {
  const FieldDescriptor* field = HasField(fieldId) ? GetFieldDescriptor(edit->document, fieldId) : nullptr;
  if (field) edit->flagCopy = field->marks & kFieldFlagCopyMask;
}
void SetRequestField(FieldEditState* edit, DWORD fieldId) {
  if (edit->requestFieldId) *edit->requestFieldId = fieldId;
}
DWORD RequestField(const FieldEditState* edit) {
  return edit->requestFieldId ? *edit->requestFieldId : 0;
}

// The text is made from the document and not from the working copies, so call this after a change
// has been applied. Without a field the cell is cleared.
void WriteOptionsCell(FieldEditState* edit, DWORD fieldId) {
  char text[kFieldOptionsTextSize] = {};
  if (HasField(fieldId)) FormatFieldOptionsText(edit->document, fieldId, text);
  SetCellText(kColumnOptions, text);
}

void SelectType(HWND dialog, WORD typeId) {
  SelectListItemByData(TypeList(dialog), static_cast<LONG>(typeId));
}

// The Size text of a fresh row of the type, for the shown table's database type.
void DefaultSizeText(const FieldEditState* edit, WORD typeId, LPSTR out, int size) {
  if (typeId == kTypeIdText) {
    std::snprintf(out, static_cast<size_t>(size), "%u", kTextSizeDefault);
    return;
  }
  // The fixed text is the answer for types other than Text and Numeric, and for Numeric when the
  // database type is unknown or its maxWidth for numbers is -1. Otherwise a number starts as
  // "10.2" where decimals are allowed and as "10" where they are not.
  lstrcpyn(out, g_state->fixedText, size);
  if (typeId != kTypeIdNumeric) return;
  const TableDescriptor* table = ShownTable(edit);
  const DatabaseType* type = table ? GetDatabaseType(table->typeIndex) : nullptr;
  if (!type || type->fieldLimits[0].maxWidth == -1) return;
  if (type->fieldLimits[0].maxDecimals > 0)
    lstrcpyn(out, "10.2", size);
  else
    std::snprintf(out, static_cast<size_t>(size), "%u", kTextSizeDefault);
}

// A fresh row: Text, size "10".
void MakeTextRow(FieldEditState* edit) {
  // Writes the type and size cells alone. The name cell keeps its id, so the row still counts as
  // not added, and g_state->typeId is left to the caller.
  char name[40] = {};
  LoadStringChecked(kTypeIdText, name, sizeof name);
  SetCell(kColumnType, name, kTypeIdText);
  char size[kFixedTextRoom] = {};
  DefaultSizeText(edit, kTypeIdText, size, sizeof size);
  SetCellText(kColumnSize, size);
}

void ShowCount(HWND dialog, FieldEditState* edit) {
  ShowFieldCount(dialog, edit->document, edit->tableId, 0);
}

// Must run after the working copies were loaded and before kPanelLoad, since the blocks hand out
// what the edit state holds at that moment.
void RefreshPanelBlocks(FieldEditState* edit) {
  PixelanePanelBlock& pixelane = g_state->pixelaneBlock;
  FreeMemory(pixelane.objectType);
  pixelane.objectType = nullptr;
  if (edit->pictureOptionsCopy) {
    // The panel gets a copy of its own in the default pool, to be released with FreeMemory, while
    // the working copy can stay unchanged until the panel commits. Without memory the panel sees
    // null.
    const auto length = static_cast<WORD>(lstrlen(edit->pictureOptionsCopy) + 1);
    if (auto* copy = static_cast<char*>(AllocZeroMemory(length))) {
      std::memcpy(copy, edit->pictureOptionsCopy, length);
      pixelane.objectType = copy;
    }
  }
  // The mark forbids OLE objects while the block's word allows them, so the sense is turned round
  // here and back again in OptionsCommitted.
  pixelane.allowOle = (edit->flagCopy & kMarkNoOleObjects) ? 0 : 1;
  pixelane.pool = edit->document ? edit->document->pool : 0;
  // The blocks hold the addresses of the edit state's members and not their values, so a formula
  // or summary replaced by a panel lands directly in the working copies.
  g_state->variableBlock.document = &edit->document;
  g_state->variableBlock.variableOptions = &edit->variableOptionsCopy;
  FormulaPanelBlock& formula = g_state->formulaBlock;
  formula.document = &edit->document;
  formula.formula = &edit->formulaCopy;
  formula.summarizeOn = &edit->summaryCopy;
  formula.standalone = 0;
  // Set afresh at each refresh, so a kFormulaJoinTold left behind by the page goes back to
  // kFormulaJoinLocked when a panel is loaded again.
  formula.joinLock = (edit->flagCopy & kFieldUsedInJoin) ? kFormulaJoinLocked : kFormulaJoinFree;
}

// ---- The options area ----

RECT ScreenRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}
bool OptionsShown(HWND dialog) {
  // No flag records whether the area is open; the dialog's height is the state. ToggleOptions
  // closes it to 18 pixels under the button, below the limit of 25: with the button's bottom at
  // 400 the closed dialog ends at 418, and only an end past 425 counts as open. Changing one
  // number means checking the other.
  return ScreenRect(dialog).bottom > ScreenRect(Item(dialog, IDC_FLDDEF_OPTIONS)).bottom + 25;
}
void ToggleOptions(HWND dialog) {
  RECT r = ScreenRect(dialog);
  const int width = r.right - r.left;
  if (OptionsShown(dialog)) {
    const int bottom = ScreenRect(Item(dialog, IDC_FLDDEF_OPTIONS)).bottom + 18;
    SetWindowPos(dialog, nullptr, 0, 0, width, bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    return;
  }
  const int bottom = ScreenRect(Item(dialog, IDC_FLDDEF_OPTIONS_FRAME)).bottom + 8;
  // Open drop-downs are closed first, because a dropped list is a window of its own and would stay
  // behind when the dialog moves.
  for (HWND list : {Item(dialog, IDC_FLDDEF_TABLES), Item(dialog, IDC_FLDDEF_ORDER),
                    Item(dialog, IDC_FLDDEF_TEMPLATES), TypeList(dialog)})
    SendMessage(list, CB_SHOWDROPDOWN, FALSE, 0);
  const int height = bottom - r.top;
  // Opening recentres the dialog on the primary screen with its new height, whereas closing above
  // keeps the upper left corner where it is.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  SetWindowPos(dialog, nullptr, x, y, width, height, SWP_NOZORDER);
}

// ---- Loading a table ----

// After the grid was refilled: go to the row of the request's field (or row 0) in the column and take
// that row as the current one, switching panels with the message.
void EnterRowAfterFill(HWND dialog, FieldEditState* edit, int column, UINT panelMessage) {
  // When the request's field is not in this table, or there is none, the first row is entered.
  int row = FindFieldRow(RequestField(edit));
  if (row < 0) row = 0;
  GoTo(row, column);
  g_state->currentRow = row;
  g_state->previousRow = -1;
  g_state->currentColumn = column;
  // The edit marks belong to the rows that were just cleared. Left set, they would make the newly
  // entered row look changed.
  g_state->flags &= static_cast<WORD>(~(kFdCellEdited | kFdRowModified));
  const DWORD field = RowCount() > 0 ? RowField() : 0;
  SetRequestField(edit, field);
  FreeFieldEditCopies(edit);
  // Type 0 marks a row that no field was written to, such as the spare one FillFieldGrid leaves at
  // the end. It is turned into a fresh Text row.
  const WORD typeId = static_cast<WORD>(CellData(kColumnType));
  if (!typeId) MakeTextRow(edit);
  g_state->typeId = typeId ? typeId : kTypeIdText;
  edit->flagCopy = 0;
  TakeFlags(edit, field);
  SelectType(dialog, g_state->typeId);
  ShowOptionPanel(dialog, TabBoxOfType(g_state->typeId), 0, panelMessage, field, 0);
  ShowCurrent();
}

// Callers rebuild the field lists first, as FillFieldGrid follows the order that GetListedField
// gives.
void RefillGrid(HWND dialog, FieldEditState* edit) {
  Grid(kGridClearRows);
  FillFieldGrid(g_state->fieldGrid, edit->document, edit->tableId);
  ShowCount(dialog, edit);
}

// Validates the panel and commits it and the current row while that row is still the grid's; on
// failure the column is restored.
bool CommitBeforeLeaving(HWND dialog, FieldEditState* edit) {
  // No row has to be restored on failure, because the callers run this before they touch the
  // grid's rows.
  if (ValidateOptionPanel() && CommitPanelThenRow(dialog, edit)) return true;
  GoTo(-1, g_state->currentColumn);
  ShowCurrent();
  return false;
}

void LoadTable(HWND dialog, FieldEditState* edit, WORD tableId) {
  // 0xFFFF means that no table has been shown yet. The type list is filled on that first load, and
  // TableChanged uses the same value to skip the commit when there is no row to leave.
  const bool first = edit->tableId == 0xFFFF;
  edit->tableId = tableId;
  g_state->tableId = tableId;
  if (first) {
    const TableDescriptor* table = ShownTable(edit);
    FillFieldTypeList(TypeList(dialog), table ? table->typeIndex : 0);
  }
  FreeFieldEditCopies(edit);
  FillFieldDefinitionList(g_state, 0);
  RefillGrid(dialog, edit);
  EnterRowAfterFill(dialog, edit, kColumnName, kPanelCommit);
  InvalidateRect(g_state->fieldGrid, nullptr, TRUE);
}

void TableChanged(HWND dialog, FieldEditState* edit, HWND list) {
  const int selection = static_cast<int>(SendMessage(list, CB_GETCURSEL, 0, 0));
  // The list keeps the table id in the high word of its item data: table 3 is stored as
  // 0x00030000, the value MAKELONG(0, 3) gives when an item is looked up.
  const auto tableId = HIWORD(SendMessage(list, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0));
  if (tableId == edit->tableId) {
    g_state->tableSelection = selection;
    return;
  }
  if (edit->tableId != 0xFFFF && !CommitBeforeLeaving(dialog, edit)) {
    // tableSelection moves on only after a successful commit, so here it still names the entry of
    // the table in the grid.
    SelectAndRemember(list, g_state->tableSelection);
    return;
  }
  g_state->tableSelection = selection;
  LoadTable(dialog, edit, tableId);
}

void OrderChanged(HWND dialog, FieldEditState* edit, HWND list) {
  const int order = static_cast<int>(SendMessage(list, CB_GETCURSEL, 0, 0));
  if (!CommitBeforeLeaving(dialog, edit)) {
    SelectAndRemember(list, g_state->fieldOrder);
    return;
  }
  // The user's own arrangement is in the grid's rows, so it is taken from there now, before
  // RefillGrid clears them.
  if (g_state->fieldOrder == kOrderCustom)
    BuildFieldNameList(g_state->fieldGrid, edit->document, edit->tableId, kFieldOrderFromGrid);
  g_state->fieldOrder = order;
  // Replaces the order bits alone and keeps the document's other flags. The & 3 holds the index
  // inside the four entries of kOrderBits.
  edit->document->flags =
      static_cast<WORD>((edit->document->flags & ~kDocFieldOrderMask) | kOrderBits[order & 3]);
  FillFieldDefinitionList(g_state, 0);
  RefillGrid(dialog, edit);
  EnterRowAfterFill(dialog, edit, kColumnName, kPanelCommit);
}

void SwitchToCustomOrder(HWND dialog, FieldEditState* edit) {
  if (g_state->fieldOrder == kOrderCustom) return;
  g_state->fieldOrder = kOrderCustom;
  // Remembered as well as selected, so that a notification from the list does not run OrderChanged
  // and refill the grid over the rows just arranged.
  SelectAndRemember(Item(dialog, IDC_FLDDEF_ORDER), kOrderCustom);
  edit->document->flags =
      static_cast<WORD>((edit->document->flags & ~kDocFieldOrderMask) | kFieldOrderCustom);
}

const DatabaseTemplate* TemplateAt(int index) {
  // An index past the end gives null, but a negative one gives the first entry, so CB_ERR has to
  // be filtered out before; TakeSelection does that for TemplateChanged.
  const DatabaseTemplate* entry = g_state->templateList;
  for (; entry && index > 0; --index) entry = entry->next;
  return entry;
}

void TemplateChanged(HWND dialog, FieldEditState* edit, HWND list) {
  const int selection = static_cast<int>(SendMessage(list, CB_GETCURSEL, 0, 0));
  // selectedTemplate is the index plus one, with 0 for none. Choosing the template already applied
  // stops here, which keeps its fields from being added a second time.
  if (selection + 1 == edit->selectedTemplate) return;
  const DatabaseTemplate* entry = TemplateAt(selection);
  if (!entry) return;
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const int applied = AddTemplateFields(edit->document, edit->tableId, entry);
  SetCursor(old);
  if (!applied) return;
  edit->selectedTemplate = static_cast<WORD>(selection + 1);
  g_state->fieldOrder = kOrderCustom;
  SelectAndRemember(Item(dialog, IDC_FLDDEF_ORDER), kOrderCustom);
  FillFieldDefinitionList(g_state, 0);
  FreeFieldEditCopies(edit);
  RefillGrid(dialog, edit);
  // The rows were replaced under the open panel, so its contents are discarded; a commit would put
  // them on whichever field now holds the row.
  EnterRowAfterFill(dialog, edit, kColumnType, kPanelDiscard);
}

// ---- Rows ----

// The row change for the cell the grid is on now; FALSE refuses it (the grid goes back).
BOOL ChangeRow(HWND dialog, FieldEditState* edit, int column, int row) {
  // While rows are being dragged the grid passes over rows that nobody means to edit. These moves
  // are let through untouched, and RowsMoved sets currentRow afterwards.
  if (g_state->flags & kFdRearranging) return TRUE;
  if (row == g_state->currentRow) {
    g_state->currentColumn = column;
    return TRUE;
  }
  // Marks the change as under way until each way out clears it again; OptionsCommitted leaves out
  // its repaint meanwhile.
  g_state->flags |= kFdRowChange;
  const int previous = g_state->currentRow;
  g_state->previousRow = previous;
  GoTo(row, -1);
  // Read before the old row is dealt with, since deleting that row can shift the new one to
  // another number.
  const DWORD newField = RowField();
  UINT panelMessage = 0;  // what the panel is told once the row is taken (0: it was committed with it)
  int newRow = row;
  // Nothing is committed when there was no earlier row (-1 while opening) or when its number no
  // longer exists in the grid.
  if (previous >= 0 && previous < RowCount()) {
    GoTo(previous, -1);
    char name[kFieldNameLimit + 1] = {};
    CellText(kColumnName, name, sizeof name);
    // Puts the grid back on the old cell. g_state->currentRow has not been changed yet, so grid
    // and state agree again once this returns.
    auto refuse = [&]() {
      GoTo(previous, g_state->currentColumn);
      ShowCurrent();
      g_state->flags &= static_cast<WORD>(~kFdRowChange);
      return FALSE;
    };
    const DWORD previousField = RowField();
    if (name[0]) {
      if (!ValidateOptionPanel() || !CommitPanelThenRow(dialog, edit)) return refuse();
    } else if (HasField(previousField)) {
      ShowMessage(IDS_FLDDEF_ENTER_NAME, kMessageOk | kMessageIconExclamation);
      return refuse();
    } else {
      // An empty row holds nothing to keep: its options go with it (the last row itself stays).
      if (previous != RowCount() - 1) {
        Grid(kGridDeleteRow);
        // A deleted row above the target pulls the target up by one: leaving empty row 2 for row 5
        // makes newRow 4. A target above the deleted row keeps its number.
        if (row > previous) --newRow;
      }
      g_state->flags &= static_cast<WORD>(~(kFdCellEdited | kFdRowModified));
      panelMessage = kPanelDiscard;
    }
    if (panelMessage) SendCurrentPanel(panelMessage);
    if (!edit->lastCommitSucceeded) {
      GoTo(previous, g_state->currentColumn);
      SetRequestField(edit, RowField());
      g_state->flags &= static_cast<WORD>(~kFdRowChange);
      return FALSE;
    }
    // The panel has had its commit or discard by now. With kNoPanel set, ShowOptionPanel does not
    // send it another message on behalf of the new row.
    g_state->currentPanel = kNoPanel;
  }
  if (g_state->shownTabBox) ShowWindow(Item(dialog, g_state->shownTabBox), SW_HIDE);
  GoTo(newRow, column);
  g_state->currentRow = CurrentRow();
  SetRequestField(edit, newField);
  char name[kFieldNameLimit + 1] = {};
  CellText(kColumnName, name, sizeof name);
  // Only a row without id, name and type is filled as a fresh Text row, so that a type the user
  // has already picked there is kept.
  if (!HasField(newField) && !name[0] && !CellData(kColumnType)) MakeTextRow(edit);
  FreeFieldEditCopies(edit);
  // Zeroed because TakeFlags leaves the value alone for a row without a field.
  edit->flagCopy = 0;
  if (HasField(newField)) LoadFieldEditState(edit, newField);
  TakeFlags(edit, newField);
  g_state->typeId = static_cast<WORD>(CellData(kColumnType));
  SelectType(dialog, g_state->typeId);
  g_state->flags |= kFdPaintSuspended;
  ShowOptionPanel(dialog, TabBoxOfType(g_state->typeId), 0, kPanelCommit, newField, 0);
  g_state->flags &= static_cast<WORD>(~(kFdPaintSuspended | kFdRowChange | kFdCellEdited | kFdRowModified));
  SetFocus(g_state->fieldGrid);
  ShowCurrent();
  g_state->currentColumn = CurrentColumn();
  return TRUE;
}

// Moves the grid to the cell through the row change; back to where it was when refused.
void MoveTo(HWND dialog, FieldEditState* edit, int column, int row) {
  // The old cell is kept here because ChangeRow puts the grid back to its own recorded cell, which
  // is not necessarily where the key was pressed.
  const int oldRow = CurrentRow();
  const int oldColumn = CurrentColumn();
  GoTo(row, column);
  if (!ChangeRow(dialog, edit, column, row)) GoTo(oldRow, oldColumn);
  ShowCurrent();
}

// Answers 0 when the key is dealt with here and 1 to leave it to the grid. Tab in Size goes to the
// next row's Name, so Options is passed over; Shift+Tab in the Name cell of row 4 goes to Size in
// row 3. On the last row, Tab in Size or Options stays where it is.
LRESULT TabNotice(HWND dialog, FieldEditState* edit, WPARAM shift, LPARAM lParam) {
  const int column = LOWORD(lParam);
  const int row = HIWORD(lParam);
  const int last = RowCount() - 1;
  if (shift == kGridTabShift) {
    if (column != kColumnName || row == 0) return 1;
    MoveTo(dialog, edit, kColumnSize, row - 1);
    return 0;
  }
  if (row == last && (column == kColumnSize || column == kColumnOptions)) return 0;
  if (column != kColumnSize) return 1;
  MoveTo(dialog, edit, kColumnName, row + 1);
  return 0;
}

void EditChanged() {
  g_state->flags |= kFdCellEdited;
  const int row = CurrentRow();
  // Typing in the last row uses up the spare one, so another is appended below it and the grid is
  // taken back to the cell being edited.
  if (row != RowCount() - 1) return;
  const int column = CurrentColumn();
  Grid(kGridAppendRow, static_cast<WPARAM>(RowHeight()));
  GoTo(row, column);
}

void RowsMoved(HWND dialog, FieldEditState* edit) {
  g_state->flags &= static_cast<WORD>(~kFdRearranging);
  SwitchToCustomOrder(dialog, edit);
  const int row = CurrentRow();
  const int column = CurrentColumn();
  // When a row with a field was dropped at the very end, a new empty row goes under it: new fields
  // are entered in the last row, so that one has to be free.
  GoTo(RowCount() - 1, -1);
  if (HasField(RowField())) Grid(kGridAppendRow, static_cast<WPARAM>(RowHeight()));
  GoTo(row, column);
  // Taken over without a commit, since ChangeRow ignored the grid's moves while kFdRearranging was
  // set and still holds the number from before.
  g_state->currentRow = row;
}

// ---- Commands ----

void InsertRow(HWND dialog, FieldEditState* edit) {
  if (!ValidateOptionPanel()) return;
  // The panel's contents first, as when the row is left.
  SendCurrentPanel(kPanelCommit);
  if (!edit->lastCommitSucceeded) return;
  const DWORD field = RowField();
  BOOL applied = TRUE;
  // A row without an id is added to the document, whereas one that has an id is written only if it
  // was edited. Either can be refused, and then no new row is inserted.
  if (!HasField(field))
    applied = AddFieldFromRow(edit, 0);
  else if (g_state->flags & kFdRowModified)
    applied = ChangeFieldFromRow(edit, 0);
  if (!applied) {
    ShowCurrentPanelAgain();
    return;
  }
  SetRequestField(edit, 0);
  FreeFieldEditCopies(edit);
  g_state->typeId = kTypeIdText;
  // Field id 0 leaves the working copies empty, so the new row starts without the options of the
  // row it was inserted from.
  ShowOptionPanel(dialog, kTabBoxFieldOptions, 0, kPanelCommit, 0, 0);
  Grid(kGridInsertRow, static_cast<WPARAM>(RowHeight()));
  g_state->currentRow = CurrentRow();
  g_state->previousRow = -1;
  MakeTextRow(edit);
  GoTo(-1, kColumnName);
  g_state->currentColumn = kColumnName;
  // Filling the fresh row is not an edit by the user; with the marks cleared, an existing field's
  // row is not rewritten because of it.
  g_state->flags &= static_cast<WORD>(~(kFdCellEdited | kFdRowModified));
  ShowCurrent();
  SelectType(dialog, kTypeIdText);
}

// For the three special tables MayDeleteField leaves out the driver and read-only checks.
bool RealTable(WORD tableId) {
  return tableId != kCalcTableId && tableId != kPseudoTableId && tableId != kVariableTableId;
}
// The driver must offer kEntryAlterTable and neither read-only bit may be set, the same conditions
// MayDeleteField tests one by one to pick its message. FillFieldGrid locks the type cells of a
// table that fails here.
bool CanRestructure(const TableDescriptor* table) {
  return table && DriverHasEntry(table->typeIndex, kEntryAlterTable) && !(table->tableFlags & 1) &&
         !(table->openFlags & 0x8000);
}

// The checks of deleting a field; false when refused or cancelled.
bool MayDeleteField(FieldEditState* edit, DWORD fieldId) {
  const WORD tableId = FieldTable(fieldId);
  // Join marks, key fields and stored values are looked up in the live document, where the table
  // is open, and not in the one being edited. Without a live document these questions are not
  // asked.
  const FieldDescriptor* live =
      edit->liveDocument ? GetFieldDescriptor(edit->liveDocument, fieldId) : nullptr;
  if (live && (live->marks & kMarkJoinField)) {
    ShowMessage(IDS_FLDDEF_DELETE_JOINED, kMessageOk | kMessageIconExclamation);
    return false;
  }
  if (!RealTable(tableId)) return true;
  const TableDescriptor* table = GetTableDescriptor(edit->document, tableId);
  if (table && !DriverHasEntry(table->typeIndex, kEntryAlterTable)) {
    ShowMessage(IDS_FLDDEF_NO_MODIFICATIONS, kMessageOk | kMessageIconExclamation, table->name);
    return false;
  }
  if (table && ((table->tableFlags & 1) || (table->openFlags & 0x8000))) {
    ShowMessage(IDS_TABLE_READ_ONLY, kMessageOk | kMessageIconExclamation, table->name);
    return false;
  }
  const TableDescriptor* liveTable =
      edit->liveDocument ? GetTableDescriptor(edit->liveDocument, tableId) : nullptr;
  const bool open = liveTable && liveTable->openTable && liveTable->openTable != PseudoOpenTable();
  // A table that is not open, or a field the live document does not know by name, is deleted
  // without asking.
  if (!open || !live || !live->name[0]) return true;
  // Only a positive answer counts as a key field; zero and negative results go on to the question
  // below.
  if (CallIsKeyField(liveTable->openTable, live->driverFieldNumber) > 0) {
    ShowMessage(IDS_FLDDEF_DELETE_KEY, kMessageOk | kMessageIconExclamation);
    return false;
  }
  // Cancel is the default button, so a quick Enter does not erase the column.
  return ShowMessage(IDS_FLDDEF_DELETE_ERASES,
                     kMessageOkCancel | kMessageIconExclamation | kMessageDefaultSecond) == kAnswerOk;
}

void DeleteRow(HWND dialog, FieldEditState* edit) {
  ++g_state->editCount;
  char name[kFieldNameLimit + 1] = {};
  CellText(kColumnName, name, sizeof name);
  const DWORD field = RowField();
  const int rows = RowCount();
  const int row = CurrentRow();
  const bool last = row == rows - 1;
  // The last row is the spare one for new fields. Without a name, or with kNoField as its id, it
  // holds nothing to delete.
  if (last && (!name[0] || field == kNoField)) return;
  // A row that was typed but never added has nothing in the document. Its edit is ended and the
  // name cleared; as the last row it stays as the spare, otherwise it is deleted below like the
  // rest.
  if (field == 0) {
    Grid(kGridEndEdit, 0);
    SetCellText(kColumnName, "");
    g_state->flags &= static_cast<WORD>(~(kFdCellEdited | kFdRowModified));
    if (last) return;
  } else if (!MayDeleteField(edit, field)) {
    return;
  }
  const int column = g_state->currentColumn;
  Grid(kGridDeleteRow);
  // The id was read before the row went away; RowField would now give the field of the row that
  // moved into its place.
  if (HasField(field)) ClearFieldDefinition(edit->document, FieldNumber(field), FieldTable(field));
  g_state->flags &= static_cast<WORD>(~(kFdCellEdited | kFdRowModified));
  g_state->currentRow = CurrentRow();
  g_state->previousRow = -1;
  const DWORD now = RowField();
  FreeFieldEditCopies(edit);
  edit->flagCopy = 0;
  if (HasField(now)) LoadFieldEditState(edit, now);
  TakeFlags(edit, now);
  SetRequestField(edit, now);
  g_state->typeId = static_cast<WORD>(CellData(kColumnType));
  // The row that took the place of the deleted one may be the spare, which has no type yet.
  if (!g_state->typeId) {
    MakeTextRow(edit);
    g_state->typeId = kTypeIdText;
  }
  SelectType(dialog, g_state->typeId);
  GoTo(-1, column);
  ShowCount(dialog, edit);
  // The open panel still shows the deleted field's options. They are discarded, since a commit
  // would write them to the row that is current now.
  ShowOptionPanel(dialog, TabBoxOfType(g_state->typeId), 0, kPanelDiscard, now, 0);
  ShowCurrent();
}

// Types listed here show the fixed text in the Size column when they are chosen; the others get a
// starting size from DefaultSizeText.
bool FixedSizeType(WORD typeId) {
  switch (typeId) {
    case kTypeIdDate:
    case kTypeIdTime:
    case kTypeIdMemo:
    case kTypeIdBoolean:
    case kTypeIdPixelane:
    case kTypeIdCalculated:
    case kTypeIdVariable:
      return true;
    default:
      return false;
  }
}

void TypeChanged(HWND dialog, FieldEditState* edit, HWND list) {
  const int selection = static_cast<int>(SendMessage(list, CB_GETCURSEL, 0, 0));
  if (selection == CB_ERR) return;
  const auto typeId = static_cast<WORD>(SendMessage(list, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0));
  // The type list reports one choice under two codes and does not go through TakeSelection. After
  // the first, both the state and the cell hold the new type, so the second ends here and the size
  // cell is not reset again.
  if (typeId == g_state->typeId && typeId == CellData(kColumnType)) return;
  // Marks the row for writing, because a change made in the type list need not pass through the
  // cell-edit notices.
  g_state->flags |= kFdRowModified;
  char text[40] = {};
  SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(selection), reinterpret_cast<LPARAM>(text));
  SetCell(kColumnType, text, typeId);
  char size[kFixedTextRoom] = {};
  if (FixedSizeType(typeId))
    lstrcpyn(size, g_state->fixedText, sizeof size);
  else
    DefaultSizeText(edit, typeId, size, sizeof size);
  SetCellText(kColumnSize, size);
  FreeFieldEditCopies(edit);
  const DWORD field = RowField();
  TakeFlags(edit, field);
  g_state->typeId = typeId;
  // A calculated field is defined by its formula, which is entered in the options area, so that
  // area is opened at once.
  if (typeId == kTypeIdCalculated) ExpandOptions(dialog);
  // The old type's panel is told to discard, as its contents describe options of a type the field
  // no longer has.
  ShowOptionPanel(dialog, TabBoxOfType(typeId), 0, kPanelDiscard, field, 0);
  if (HasField(field)) WriteOptionsCell(edit, field);
}

// The first table of the document without a named field, 0 when every table has one.
WORD TableWithoutFields(const DocumentData* document) {
  for (WORD id = 1; id <= document->tableCount; ++id) {
    const TableDescriptor* table = GetTableDescriptor(document, id);
    if (!table || IsPseudoTable(*table)) continue;
    bool named = false;
    // Slots with an empty name and hidden fields do not count, so a table holding nothing else is
    // reported as empty.
    for (WORD i = 0; i < table->fieldCount && !named; ++i)
      named = table->fields[i].name[0] && !(table->fields[i].fieldFlags & kFieldHidden);
    if (!named) return id;
  }
  return 0;
}

void PressOk(HWND dialog, FieldEditState* edit, const FieldDefinitionRequest* request) {
  if (!ValidateOptionPanel() || !CommitPanelThenRow(dialog, edit)) {
    // With lastCommitSucceeded at 0 the focus is left where it is. In the other cases the user is
    // taken back to the current cell of the grid.
    if (!edit->lastCommitSucceeded) return;
    SetFocus(g_state->fieldGrid);
    GoTo(-1, g_state->currentColumn);
    ShowCurrent();
    return;
  }
  if (const WORD empty = TableWithoutFields(edit->document)) {
    LPCSTR name = GetTableName(edit->document, empty);
    ShowMessage(IDS_FLDDEF_NO_FIELDS, kMessageOk | kMessageIconExclamation, name, name);
    HWND list = Item(dialog, IDC_FLDDEF_TABLES);
    if (!NewDatabase(request) && IsWindowVisible(list)) {
      SelectListItemByData(list, MAKELONG(0, empty));
      // The selection was just set by program, so the forced value is needed for TakeSelection to
      // let the message below through. It then runs TableChanged and shows the table that lacks
      // fields.
      RememberSelection(list, kForceSelection);
      PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FLDDEF_TABLES, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(list));
    }
    return;
  }
  FreeFieldEditCopies(edit);
  if (GetDialogHost().activeViewWindow)
    if (HWND view = GetDialogHost().activeViewWindow()) InvalidateRect(view, nullptr, TRUE);
  // RunFieldDefinitionDialog takes 1 as OK and any other result as cancelled.
  EndDialog(dialog, 1);
}

// The change bit arrives in the notification code of the command and goes on to the row functions,
// telling them which options were saved. This runs inside the panel's commit, so what it stores is
// read as soon as that send returns.
void OptionsCommitted(FieldEditState* edit, WORD bit) {
  edit->optionsEdited = 1;
  // The Pixelane panel works on its own copy, so its block is written back here. The formula and
  // variable blocks point straight at the working copies and need no such step.
  if (bit == kOptionPanels[kPanelPixelane].changeBit) {
    const PixelanePanelBlock& pixelane = g_state->pixelaneBlock;
    if (edit->pictureOptionsCopy) FreeSubmemVar(reinterpret_cast<LPVOID*>(&edit->pictureOptionsCopy));
    if (pixelane.objectType && edit->document) {
      const auto length = static_cast<WORD>(lstrlen(pixelane.objectType) + 1);
      // The working copy is allocated in the document's pool, unlike the panel's text, so the two
      // must be released by different functions. If this allocation fails the copy stays null.
      if (auto* copy = static_cast<char*>(AllocSubmem(GMEM_ZEROINIT, length, edit->document->pool))) {
        std::memcpy(copy, pixelane.objectType, length);
        edit->pictureOptionsCopy = copy;
      }
    }
    if (pixelane.allowOle)
      edit->flagCopy &= static_cast<WORD>(~kMarkNoOleObjects);
    else
      edit->flagCopy |= kMarkNoOleObjects;
  }
  // Saving options on a row that has no field yet adds the field, so a panel's commit alone can
  // bring it into being.
  const BOOL applied = HasField(RowField()) ? ChangeFieldFromRow(edit, bit) : AddFieldFromRow(edit, bit);
  if (applied) edit->optionsEdited = 0;
  // Overwrites the success assumed by SendCurrentPanel and so decides whether the row, the tab or
  // the dialog may be left.
  edit->lastCommitSucceeded = applied ? 1 : 0;
  if (!(g_state->flags & kFdRowChange)) InvalidateRect(g_state->fieldGrid, nullptr, TRUE);
}

// The cell shows the default value and the validation joined, default first, but a panel knows
// only its own half. The other half comes from the working copy if there is one and otherwise from
// the field. Any other kind, or a row without a field, shows the text as it was given.
void SetOptionsText(FieldEditState* edit, WPARAM kind, LPSTR text) {
  const DWORD field = RowField();
  const FieldDescriptor* descriptor = HasField(field) ? GetFieldDescriptor(edit->document, field) : nullptr;
  if (!descriptor || (kind != kOptionsTextDefaultValue && kind != kOptionsTextValidation)) {
    SetCellText(kColumnOptions, text ? text : "");
  } else if (kind == kOptionsTextDefaultValue) {
    const void* rules = edit->fieldOptionsCopy ? edit->fieldOptionsCopy : descriptor->validation;
    LPSTR validation = DescribeValidation(edit->document, rules);
    char joined[kFieldOptionsTextSize] = {};
    JoinOptionTexts(text, validation, joined);
    FreeMemory(validation);
    SetCellText(kColumnOptions, joined);
  } else {
    const DefaultValueHead* value =
        edit->defaultValueCopy ? edit->defaultValueCopy : descriptor->defaultValue;
    char described[kFieldOptionsTextSize] = {};
    DescribeDefaultValue(value, described, sizeof described);
    char joined[kFieldOptionsTextSize] = {};
    JoinOptionTexts(described, text, joined);
    SetCellText(kColumnOptions, joined);
  }
  // A default-value text is handed over to this function and freed on every path, even when no
  // field was found. A text of another kind stays with its sender.
  if (kind == kOptionsTextDefaultValue) FreeMemory(text);
}

void TabSelected(HWND dialog, FieldEditState* edit, WORD tabBox) {
  HWND box = Item(dialog, tabBox);
  const int tab = static_cast<int>(SendMessage(box, LB_GETCURSEL, 0, 0));
  const OptionPanelEntry* entry = PanelOfTab(tabBox, tab);
  // The panel already shown is not loaded again, as that would replace what the user has typed
  // with the saved options. ShowOptionPanel sets kNoPanel first when it does want the reload.
  if (!entry || entry->index == g_state->currentPanel) return;
  const int current = g_state->currentPanel;
  if (current != kNoPanel) {
    const OptionPanelEntry& old = kOptionPanels[current];
    if (!ValidateOptionPanel()) {
      // A refused switch puts the mark back on the old panel's tab, so that tab and panel keep
      // agreeing.
      SendMessage(Item(dialog, old.tabBox), LB_SETCURSEL, old.tab, 0);
      return;
    }
    SendCurrentPanel(kPanelCommit);
    if (!edit->lastCommitSucceeded) {
      SendMessage(Item(dialog, old.tabBox), LB_SETCURSEL, old.tab, 0);
      return;
    }
    // The commit has just written to the document, so the copies are read again and the new panel
    // starts from what was stored.
    ReloadCopies(edit, RowField());
  }
  g_state->currentPanel = entry->index;
  // The order matters: the copies are loaded first, then the blocks filled from them, and only
  // then does kPanelLoad hand a block to the panel.
  RefreshPanelBlocks(edit);
  HWND panel = g_state->panels[entry->index];
  ShowWindow(panel, SW_SHOW);
  SendMessage(panel, kPanelLoad, 0, PanelBlock(entry->index));
}

LRESULT Command(HWND dialog, FieldEditState* edit, int id, int code, HWND control) {
  auto* request = static_cast<FieldDefinitionRequest*>(GetPointerProps(dialog, "FldDefReqLo", "FldDefReqHi"));
  switch (id) {
    case IDOK:
      PressOk(dialog, edit, request);
      return 0;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return 0;
    case IDC_FLDDEF_INSERT:
      InsertRow(dialog, edit);
      return 0;
    case IDC_FLDDEF_DELETE:
      DeleteRow(dialog, edit);
      return 0;
    case IDC_FLDDEF_MODIFY:
      ChangeFieldFromRow(edit, 0);
      return 0;
    case IDC_FLDDEF_OPTIONS:
      ToggleOptions(dialog);
      return 0;
    case IDC_FLDDEF_PRINT:
      if (g_services.printView) g_services.printView(dialog, kFieldDefinitionPrintFlags);
      return 0;
    case kFieldOptionsCommitted:
      OptionsCommitted(edit, static_cast<WORD>(code));
      return 0;
    case IDC_FLDDEF_TYPES:
      // Both codes go to TypeChanged, which does its own test for a repeated choice.
      if (code == CBN_SELCHANGE || code == CBN_SELENDOK) TypeChanged(dialog, edit, control);
      return 0;
    case IDC_FLDDEF_TABLES:
      if (TakeSelection(control, code)) TableChanged(dialog, edit, control);
      return 0;
    case IDC_FLDDEF_ORDER:
      if (TakeSelection(control, code)) OrderChanged(dialog, edit, control);
      return 0;
    case IDC_FLDDEF_TEMPLATES:
      if (TakeSelection(control, code)) TemplateChanged(dialog, edit, control);
      return 0;
    default:
      for (WORD box : kTabBoxes)
        if (id == box && code == kTabSelChanged) TabSelected(dialog, edit, box);
      return 0;
  }
}

// ---- Opening and closing ----

void FillTabBoxes(HWND dialog) {
  const struct {
    WORD box;
    UINT captions[2];
  } boxes[] = {
      {kTabBoxFieldOptions, {IDS_FLDDEF_TAB_DEFAULT_VALUE, IDS_FLDDEF_TAB_VALIDATION}},
      {kTabBoxPixelane, {IDS_FLDDEF_TAB_PIXELANE, 0}},
      {kTabBoxVariable, {IDS_FLDDEF_TAB_VARIABLE, 0}},
      {kTabBoxNoOptions, {IDS_FLDDEF_BLANK_TAB, 0}},
      {kTabBoxFormula, {IDS_FLDDEF_TAB_FORMULA, IDS_FLDDEF_TAB_SUMMARY}},
  };
  for (const auto& b : boxes) {
    HWND box = Item(dialog, b.box);
    for (UINT id : b.captions) {
      // A caption id of 0 marks a box with a single tab.
      if (!id) continue;
      char caption[kTabMaxCaption] = {};
      LoadStringChecked(id, caption, sizeof caption);
      SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption));
    }
    SendMessage(box, LB_SETCURSEL, 0, 0);
    // All the boxes start hidden; ShowOptionPanel shows the one that fits the row's type.
    ShowWindow(box, SW_HIDE);
  }
}

int ControlWidth(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(Item(dialog, id), &r);
  return r.right - r.left;
}

bool CreateFieldGrid(HWND dialog) {
  HWND placeholder = Item(dialog, IDC_FLDDEF_PLACEHOLDER);
  ShowWindow(placeholder, SW_HIDE);
  EnableWindow(placeholder, FALSE);
  // The grid takes the place of the placeholder control, so its size and position follow the
  // dialog template.
  RECT r{};
  GetWindowRect(placeholder, &r);
  ScreenToClient(dialog, reinterpret_cast<POINT*>(&r.left));
  ScreenToClient(dialog, reinterpret_cast<POINT*>(&r.right));
  HWND grid = CreateGridWindow(dialog, &r, WS_CHILD | WS_VISIBLE | WS_BORDER | kGridStyle);
  if (!grid) return false;
  SetWindowLong(grid, GWL_ID, IDC_FLDDEF_GRID);
  g_state->fieldGrid = grid;
  Grid(kGridSetHeaderFont, 0, MAKELONG(kGridFontPoints, kHeaderFontStyle));
  Grid(kGridSetCellFont, 0, MAKELONG(kGridFontPoints, kCellFontStyle));
  // Loads the string into the caller's array and returns its address, so the arrays are declared
  // outside and outlive the send that uses them.
  auto caption = [](UINT id, char(&text)[40]) {
    LoadStringChecked(id, text, sizeof text);
    return reinterpret_cast<LPARAM>(text);
  };
  char name[40], type[40], size[40], options[40];
  Grid(kGridAddColumn, static_cast<WPARAM>(ControlWidth(dialog, IDC_FLDDEF_NAME_WIDTH)),
       caption(IDS_FLDDEF_COLUMN_NAME, name));
  // Text limit, editor and read-only settings go to the grid's current column, so each new column
  // is made current before it is set up.
  GoTo(-1, kColumnName);
  Grid(kGridSetTextLimit, kFieldNameLimit);
  Grid(kGridAddColumn, static_cast<WPARAM>(ControlWidth(dialog, IDC_FLDDEF_TYPES)) + 1,
       caption(IDS_FLDDEF_COLUMN_TYPE, type));
  GoTo(-1, kColumnType);
  // From here on the grid has the type list as its child, and TypeList finds it through the grid.
  Grid(kGridSetEditor, 0, reinterpret_cast<LPARAM>(TypeList(dialog)));
  caption(IDS_FLDDEF_COLUMN_SIZE, size);
  int width = 0;
  // The column takes the widest of its caption and the fixed text, each measured in both grid
  // fonts, plus two pixels: widths of at most 30 give 32.
  for (WPARAM font : {0, 1})
    for (LPCSTR text : {static_cast<LPCSTR>(size), static_cast<LPCSTR>(g_state->fixedText)})
      width = std::max<int>(width, LOWORD(Grid(kGridTextExtent, font, reinterpret_cast<LPARAM>(text))));
  Grid(kGridAddColumn, static_cast<WPARAM>(width) + 2, reinterpret_cast<LPARAM>(size));
  GoTo(-1, kColumnSize);
  // At least five characters, and more when the loaded fixed text is longer, so that the text
  // itself fits: eight letters give a limit of eight.
  Grid(kGridSetTextLimit, static_cast<WPARAM>(std::max(5, lstrlen(g_state->fixedText))));
  Grid(kGridSetFixedText, 0, reinterpret_cast<LPARAM>(g_state->fixedText));
  Grid(kGridAddColumn, static_cast<WPARAM>(ControlWidth(dialog, IDC_FLDDEF_OPTIONS_WIDTH)),
       caption(IDS_FLDDEF_COLUMN_OPTIONS, options));
  GoTo(-1, kColumnOptions);
  Grid(kGridSetTextLimit, kFieldOptionsTextSize);
  // The Options cell is written by program from the field's options and cannot be typed in.
  Grid(kGridSetReadOnly, 1);
  Grid(kGridColumnsDone);
  GoTo(-1, kColumnName);
  g_state->visibleRows = static_cast<int>(Grid(kGridVisibleRows)) - 1;
  return true;
}

bool CreatePanels(HWND dialog) {
  for (const OptionPanelEntry& entry : kOptionPanels) {
    g_state->panelProcs[entry.index] = kPanelProcs[entry.index];
    // RefreshPanelBlocks has not run yet, so the blocks still hold their initial values. A panel
    // can count on their contents only from its first kPanelLoad on.
    HWND panel = CreateDialogParam(Instance(), MAKEINTRESOURCE(entry.templateId), dialog,
                                   kPanelProcs[entry.index], PanelBlock(entry.index));
    // Panels made before the failing one are already in g_state->panels and are destroyed with the
    // dialog.
    if (!panel) return false;
    ShowWindow(panel, SW_HIDE);
    g_state->panels[entry.index] = panel;
  }
  return true;
}

// The frame right under tab box 106's tabs, a pixel wider each side; each panel inside it.
void PlacePanels(HWND dialog) {
  HWND tabs = Item(dialog, kTabBoxFieldOptions);
  RECT t{};
  GetWindowRect(tabs, &t);
  // ScreenToClient converts one point, so the rectangle is mapped corner by corner through its
  // left/top and right/bottom pairs.
  ScreenToClient(dialog, reinterpret_cast<POINT*>(&t.left));
  ScreenToClient(dialog, reinterpret_cast<POINT*>(&t.right));
  HWND frame = Item(dialog, IDC_FLDDEF_OPTIONS_FRAME);
  RECT f{};
  GetWindowRect(frame, &f);
  const int frameHeight = f.bottom - f.top;
  const int frameWidth = t.right - t.left + 2;
  MoveWindow(frame, t.left - 1, t.bottom, frameWidth, frameHeight, FALSE);
  for (HWND panel : g_state->panels) {
    if (!panel) continue;
    RECT p{};
    GetWindowRect(panel, &p);
    const int width = p.right - p.left;
    const int height = p.bottom - p.top;
    // Centres the panel with an inset of at most four pixels: a frame of 402 and a panel of 396
    // give 3. A panel wider than the frame gets 0 and not a negative inset.
    const int inset = std::max(0, std::min(4, (frameWidth - width) / 2));
    SetWindowPos(panel, nullptr, t.left - 1 + inset, t.bottom + std::max(0, (frameHeight - height) / 2), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void FillOrderList(HWND dialog, const DocumentData* document) {
  HWND list = Item(dialog, IDC_FLDDEF_ORDER);
  // The string ids must be consecutive and in the order of kOrderBits, as the list index is used
  // as the order.
  for (UINT id = IDS_FLDDEF_ORDER_DEFAULT; id <= IDS_FLDDEF_ORDER_CUSTOM; ++id) {
    char text[40] = {};
    LoadStringChecked(id, text, sizeof text);
    SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  // Moves the document's order bits down to a list index from 0 to 3, the reverse of the lookup in
  // kOrderBits.
  g_state->fieldOrder = (document->flags & kDocFieldOrderMask) >> 2;
  SelectAndRemember(list, g_state->fieldOrder);
}

bool FillTemplates(HWND dialog) {
  char label[40] = {};
  LoadStringChecked(IDS_TEMPLATE_LABEL, label, sizeof label);
  SetDlgItemText(dialog, IDC_FLDDEF_TABLES_LABEL, label);
  ShowWindow(Item(dialog, IDC_FLDDEF_TABLES), SW_HIDE);
  HWND list = Item(dialog, IDC_FLDDEF_TEMPLATES);
  ShowWindow(list, SW_SHOW);
  if (!LoadDatabaseTemplates(&g_state->templateResource, &g_state->templateList)) return false;
  // Added in list order, and TemplateAt finds an entry again by counting to the combo's index. A
  // sorted combo would pick the wrong template.
  for (const DatabaseTemplate* entry = g_state->templateList; entry; entry = entry->next)
    SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry->name));
  return true;
}

// EndDialog does not leave the calling function, so callers must return straight after this.
// Result 0 makes the run count as cancelled.
void Fail(HWND dialog) {
  ShowMemoryMessage(kMemoryMessageFailed);
  EndDialog(dialog, 0);
}

BOOL InitFieldDefinitionDialog(HWND dialog, FieldDefinitionRequest* request) {
  CenterWindowOnOwner(dialog, GetParent(dialog), FALSE);
  SetPointerProps(dialog, "FldDefReqLo", "FldDefReqHi", request);
  auto* edit = new (std::nothrow) FieldEditState{};
  if (!edit || !SetPointerProps(dialog, kEditPropLow, kEditPropHigh, edit)) {
    delete edit;
    Fail(dialog);
    return TRUE;
  }
  edit->dialog = dialog;
  edit->document = request->document;
  edit->liveDocument = request->liveDocument;
  edit->requestFieldId = request->fieldId;
  g_state->edit = edit;
  g_state->document = request->document;
  g_state->flags = 0;
  // -1 means not known yet; FillOrderList and the first table selection put in the real values.
  g_state->fieldOrder = -1;
  g_state->tableSelection = -1;
  g_state->currentColumn = 0;
  g_state->currentPanel = kNoPanel;
  if (NewDatabase(request)) {
    char format[80] = {};
    char caption[kTableNameSize + 80] = {};
    LoadStringChecked(IDS_FLDDEF_NEW_DATABASE_CAPTION, format, sizeof format);
    LPCSTR name = GetTableName(request->document, request->tableId);
    std::snprintf(caption, sizeof caption, format, name ? name : "");
    SetWindowText(dialog, caption);
  }
  FillTabBoxes(dialog);
  // The grid has to exist before any list is filled, and the panels before the first row is
  // entered, because entering a row shows its panel.
  if (!CreateFieldGrid(dialog)) {
    Fail(dialog);
    return TRUE;
  }
  FillOrderList(dialog, request->document);
  if (!CreatePanels(dialog)) {
    Fail(dialog);
    return TRUE;
  }
  if (NewDatabase(request)) {
    if (!FillTemplates(dialog)) {
      Fail(dialog);
      return TRUE;
    }
    HWND list = Item(dialog, IDC_FLDDEF_TEMPLATES);
    // There is no table list to choose from here, so the table is set and the grid filled directly
    // instead of through TableChanged.
    edit->tableId = request->tableId;
    g_state->tableId = request->tableId;
    ShowCount(dialog, edit);
    const TableDescriptor* table = ShownTable(edit);
    FillFieldTypeList(TypeList(dialog), table ? table->typeIndex : 0);
    FillFieldDefinitionList(g_state, 0);
    FillFieldGrid(g_state->fieldGrid, edit->document, edit->tableId);
    if (request->templateNumber) {
      // templateNumber counts from 1, with 0 for none: number 3 selects item 2. The message is
      // posted, so the template is applied only after the dialog has finished setting up.
      SendMessage(list, CB_SETCURSEL, request->templateNumber - 1U, 0);
      PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FLDDEF_TEMPLATES, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(list));
    }
  } else {
    ShowWindow(Item(dialog, IDC_FLDDEF_TEMPLATES), SW_HIDE);
    HWND list = Item(dialog, IDC_FLDDEF_TABLES);
    FillTableList(request->document, list, kTableListFirstRepeat);
    if (SelectListItemByData(list, MAKELONG(0, request->tableId)) < 0) SendMessage(list, CB_SETCURSEL, 0, 0);
    // Sent and not posted, so the table is loaded before the code below looks for the field's row.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FLDDEF_TABLES, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(list));
  }
  int row = FindFieldRow(RequestField(edit));
  if (row < 0) row = 0;
  PlacePanels(dialog);
  // With -1 as the current row, the notice below is taken as a real row change even if the grid is
  // already there, and ChangeRow finds no earlier row to commit. The notice carries the column in
  // its low word and the row in its high word.
  g_state->currentRow = -1;
  GoTo(row, kColumnName);
  SendMessage(dialog, kGridNoticeCellChanged, reinterpret_cast<WPARAM>(g_state->fieldGrid), MAKELONG(0, row));
  return TRUE;
}

void DestroyFieldDefinitionDialog(HWND dialog) {
  // The panels go first, as their blocks point into the edit state that is deleted further down.
  for (int i = 0; i < kPanelCount; ++i) {
    if (g_state->panels[i]) DestroyWindow(g_state->panels[i]);
    g_state->panels[i] = nullptr;
    g_state->panelProcs[i] = nullptr;
  }
  g_state->currentPanel = kNoPanel;
  FieldEditState* edit = EditOf(dialog);
  RemovePointerProps(dialog, kEditPropLow, kEditPropHigh);
  RemovePointerProps(dialog, "FldDefReqLo", "FldDefReqHi");
  // WM_DESTROY reaches the dialog before its child windows are destroyed, so the lists can still
  // be found and cleared of their properties.
  for (int id : {IDC_FLDDEF_TEMPLATES, IDC_FLDDEF_TABLES, IDC_FLDDEF_ORDER})
    RemoveProp(Item(dialog, id), kSelectionProp);
  if (edit) {
    FreeFieldEditCopies(edit);
    delete edit;
  }
  g_state->edit = nullptr;
  // The Define Summary page makes this record but does not free it; it lasts as long as the dialog
  // and is released here.
  FreeMemory(g_state->formulaBlock.runningSummary);
  g_state->formulaBlock.runningSummary = nullptr;
  FreeMemory(g_state->pixelaneBlock.objectType);
  g_state->pixelaneBlock.objectType = nullptr;
  if (g_state->fieldGrid) DestroyWindow(g_state->fieldGrid);
  g_state->fieldGrid = nullptr;
}

LRESULT HandleFieldDefinition(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG)
    return InitFieldDefinitionDialog(dialog, reinterpret_cast<FieldDefinitionRequest*>(lParam));
  // The tab box is measured while the dialog's controls are being created, before WM_INITDIALOG,
  // so this must be answered ahead of the test for an edit state.
  if (message == WM_MEASUREITEM && wParam == kTabBoxFieldOptions) {
    MeasureOptionTab(Item(dialog, kTabBoxFieldOptions), reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    return TRUE;
  }
  if (message == WM_DRAWITEM && wParam == kTabBoxFieldOptions) {
    DrawOptionTab(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  }
  FieldEditState* edit = EditOf(dialog);
  // Covers the messages before initialization and after the edit state is gone, when the cases
  // below would have nothing to work on.
  if (!g_state || !edit) return CallDefDialogProc(dialog, message, wParam, lParam);
  switch (message) {
    case WM_COMMAND:
      return Command(dialog, edit, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    case kSetOptionsCellText:
      SetOptionsText(edit, wParam, reinterpret_cast<LPSTR>(lParam));
      return 0;
    case kGridNoticeCellChanged:
      // The answer matters to the grid: FALSE makes it stay on the old row.
      return ChangeRow(dialog, edit, LOWORD(lParam), HIWORD(lParam));
    case kGridNoticeEditChanged:
      EditChanged();
      return 0;
    case kGridNoticeEditKilled:
      // Opening and closing an editor without typing leaves the row unmodified; only a cell that
      // was really edited marks it for writing.
      if (g_state->flags & kFdCellEdited) {
        g_state->flags |= kFdRowModified;
        ++g_state->editCount;
      }
      return 0;
    case kGridNoticeEscape:
      // Posted, so that the grid has finished with its own key message before the dialog, and the
      // grid with it, is destroyed.
      PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
      return 0;
    case kGridNoticeRowsMoving:
      g_state->flags |= kFdRearranging;
      return 0;
    case kGridNoticeRowsMoved:
      RowsMoved(dialog, edit);
      return 0;
    case kGridNoticeInternal:
      return 0;
    case kGridNoticeTab:
      return TabNotice(dialog, edit, wParam, lParam);
    case kPrintYourself:
      return Grid(kGridPrint, wParam);
    case WM_KEYDOWN: {
      const LRESULT answer = CallDefDialogProc(dialog, message, wParam, lParam);
      if (wParam == VK_F1 && GetDialogProcServices().showHelp)
        GetDialogProcServices().showHelp(IDH_FIELD_DEFINITION);
      return answer;
    }
    case WM_DESTROY:
      DestroyFieldDefinitionDialog(dialog);
      return 0;
    default:
      return CallDefDialogProc(dialog, message, wParam, lParam);
  }
}

}  // namespace

void SetFieldDefinitionServices(const FieldDefinitionServices* services) {
  // Null clears the services; users of the entries test each pointer before calling it.
  g_services = services ? *services : FieldDefinitionServices{};
}

const FieldDefinitionServices& GetFieldDefinitionServices() {
  return g_services;
}

FieldDefinitionState* GetFieldDefinitionState() {
  return g_state;
}

void ExpandOptions(HWND dialog) {
  if (!OptionsShown(dialog)) ToggleOptions(dialog);
}

WORD TabBoxOfType(WORD typeId) {
  switch (typeId) {
    case kTypeIdMemo:
      return kTabBoxNoOptions;
    case kTypeIdCalculated:
      return kTabBoxFormula;
    case kTypeIdPixelane:
      return kTabBoxPixelane;
    case kTypeIdVariable:
      return kTabBoxVariable;
    default:
      // Every type not named above, including 0 for a row without a type, gets the box with
      // default value and validation.
      return kTabBoxFieldOptions;
  }
}

BOOL ShowOptionPanel(HWND dialog, WORD tabBox, WORD tab, UINT message, DWORD fieldId, WORD flag) {
  (void)flag;
  FieldEditState* edit = EditOf(dialog);
  if (!g_state || !edit) return FALSE;
  const WORD old = g_state->shownTabBox;
  if (old && old != tabBox) ShowWindow(Item(dialog, old), SW_HIDE);
  HWND box = Item(dialog, tabBox);
  ShowWindow(box, SW_SHOW);
  // The old panel gets its message before ReloadCopies, because a commit still needs the copies
  // belonging to the field it was showing.
  if (g_state->currentPanel != kNoPanel) {
    HWND panel = g_state->panels[g_state->currentPanel];
    SendCurrentPanel(message);
    ShowWindow(panel, SW_HIDE);
    // With no current panel, TabSelected skips the commit it would otherwise make and loads the
    // panel even when it is the same one as before, now for the new field.
    g_state->currentPanel = kNoPanel;
  }
  ReloadCopies(edit, fieldId);
  SendMessage(box, LB_SETCURSEL, tab, 0);
  // Setting the selection by program sends no notification, so the command is sent by hand;
  // TabSelected then shows and loads the panel.
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(tabBox, kTabSelChanged), reinterpret_cast<LPARAM>(box));
  // On failure the old tab box comes back, and shownTabBox stays unchanged to match it.
  if (!edit->lastCommitSucceeded) {
    ShowWindow(box, SW_HIDE);
    if (old) ShowWindow(Item(dialog, old), SW_SHOW);
    return FALSE;
  }
  g_state->shownTabBox = tabBox;
  return TRUE;
}

void FillFieldGrid(HWND grid, DocumentData* document, WORD tableId) {
  FieldDefinitionState* state = g_state;
  // A caller such as ChangeRow may have suspended painting already, so the flag is cleared at the
  // end only if this call set it.
  const bool wasOff = state && (state->flags & kFdPaintSuspended);
  if (state) state->flags |= kFdPaintSuspended;
  auto send = [grid](UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessage(grid, message, wParam, lParam);
  };
  const char* fixed = state && state->fixedText[0] ? state->fixedText : "Fixed";
  const auto extent = static_cast<DWORD>(send(kGridTextExtent, 0, reinterpret_cast<LPARAM>(fixed)));
  const auto height = static_cast<WPARAM>(HIWORD(extent) + 6);
  // A cleared grid gets one row to write into. writeRow fills the current row and appends the
  // next, which has to become current, so three fields end in four rows with the last one free for
  // a new field.
  if (send(kGridRowCount) == 0) send(kGridAppendRow, height);
  const TableDescriptor* table = GetTableDescriptor(document, tableId);
  const bool locked = table && !CanRestructure(table);
  bool wrote = false;
  auto cell = [&](int column, LPCSTR text, DWORD data) {
    send(kGridSetColumn, static_cast<WPARAM>(column), 0);
    send(kGridSetCellText, 0, reinterpret_cast<LPARAM>(text));
    send(kGridSetCellData, 0, static_cast<LPARAM>(data));
  };
  auto writeRow = [&](const FieldDescriptor& field, DWORD id, int typeId, LPCSTR size, bool lock) {
    char typeName[40] = {};
    LoadStringChecked(static_cast<UINT>(typeId), typeName, sizeof typeName);
    char options[kFieldOptionsTextSize] = {};
    FormatFieldOptionsText(document, id, options);
    cell(kColumnName, field.name, id);
    cell(kColumnType, typeName, static_cast<DWORD>(typeId));
    // Acts on the current cell, so it has to stay between writing the type and moving on to the
    // size.
    if (lock) send(kGridLockCell, 1);
    cell(kColumnSize, size, 0);
    cell(kColumnOptions, options, 0);
    send(kGridAppendRow, height);
    wrote = true;
  };
  // The calculated and pseudo tables are left out here because the loop below lists them after any
  // table, and their fields would otherwise appear twice.
  if (table && tableId != kCalcTableId && tableId != kPseudoTableId) {
    for (WORD position = 0; position < table->fieldCount; ++position) {
      const DWORD id = GetListedField(table, tableId, position);
      const FieldDescriptor* field = id ? GetFieldDescriptor(document, id) : nullptr;
      if (!field || !field->name[0] || (field->fieldFlags & kFieldHidden)) continue;
      char size[kFixedTextRoom] = {};
      FormatFieldSizeText(document, tableId, field, size, sizeof size);
      writeRow(*field, id, GetFieldKindNameId(field), size, locked);
    }
  }
  for (const WORD pseudo : {kPseudoTableId, kCalcTableId}) {
    const TableDescriptor* t = GetTableDescriptor(document, pseudo);
    for (WORD position = 0; t && position < t->fieldCount; ++position) {
      const DWORD id = GetListedField(t, pseudo, position);
      const FieldDescriptor* field = id ? GetFieldDescriptor(document, id) : nullptr;
      if (!field || !field->name[0] || (field->fieldFlags & kFieldHidden)) continue;
      // These fields have no size to enter and no driver that could forbid changes, so they show
      // the fixed text and their type stays unlocked.
      writeRow(*field, id, GetFieldKindNameId(field), fixed, false);
    }
  }
  send(kGridSetColumn, kColumnName, 0);
  if (wrote) {
    send(kGridFirstRow);
    InvalidateRect(grid, nullptr, TRUE);
  }
  if (state) {
    if (!wasOff) state->flags &= static_cast<WORD>(~kFdPaintSuspended);
    state->flags |= kFdRepaintGrid;
  }
}

DWORD RunFieldDefinitionDialog(FieldDefinitionRequest* request) {
  auto* state = new (std::nothrow) FieldDefinitionState{};
  if (!state) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  // Loaded before the dialog opens, because CreateFieldGrid measures this text for the Size column
  // and the row height.
  LoadStringChecked(IDS_FLDDEF_FIXED, state->fixedText, sizeof state->fixedText);
  g_state = state;
  const WORD previous =
      g_services.setDialogStyle ? g_services.setDialogStyle(kFieldDefinitionDialogStyle, 0) : 0;
  const INT_PTR result =
      RunModalDialog(Instance(), MAKEINTRESOURCE(IDD_FIELD_DEFINITION), ActiveOwnerWindow(),
                     FieldDefinitionDialogProc, reinterpret_cast<LPARAM>(request));
  if (g_services.setDialogStyle) g_services.setDialogStyle(previous, 0);
  // The templates are released after the dialog has closed, since the template combo's handler
  // walks this list while it is open.
  FreeDatabaseTemplates(&state->templateResource, &state->templateList);
  g_state = nullptr;
  delete state;
  // Anything but 1 counts as cancelled, including the failure value of a dialog that could not be
  // made.
  if (result != 1) return 0;
  const DWORD field = request->fieldId ? *request->fieldId : 0;
  // After OK without a current field the answer is kNoField, which lets the caller tell it from 0
  // for a cancelled dialog.
  return field ? field : kNoField;
}

INT_PTR CALLBACK FieldDefinitionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunDialogShell(HandleFieldDefinition, dialog, message, wParam, lParam);
}
