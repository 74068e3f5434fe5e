/*
 * Runs the dialog that defines a set of check boxes or radio buttons for a field and builds the
 * objects from the rows typed. RunDefineButtonsDialog fills a record from the selected field, box
 * or group and passes it to the runner, whose dialog shows the rows in a grid. OK checks the rows
 * and calls CreateButtonsFromRows, which deletes the old object, stacks new boxes in its place and
 * groups them when there are several. The dialog's functions share the record and the grid through
 * two window properties, so both must be set before other messages are handled.
 */
#include "winmgr/views/definebuttons.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/fieldtextentry.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/fieldvaluelists.h"
#include "datamgr/records/viewstate.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/grid.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/modalrunners.h"
#include "utils/errreport.h"
#include "utils/fieldfilter.h"
#include "utils/fieldservices.h"
#include "utils/message.h"
#include "winmgr/objects/checkboxobject.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/groupobject.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/buttonconversion.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/definebuttons_ids.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/objectclipboard.h"

namespace {

// The record belongs to the caller and is merely borrowed through its property for the dialog's
// life; WM_DESTROY removes both properties.
constexpr char kRecordProperty[] = "VqButtonsRecord";
constexpr char kGridProperty[] = "VqButtonsGrid";
// The check box object's flag word bit that makes it a check box rather than a radio button.
constexpr WORD kCheckBoxBit = 0x0001;
constexpr WORD kMemoType = 4;
// A field's stored values are read this many at a time, and a set lists at most so many of them.
constexpr WORD kValueBatch = 20;
constexpr size_t kMostListedValues = 200;
// The report of a value a field's list cannot hold, which asks whether to take it.
constexpr int16_t kBadListValue = -901;
// The letters of the reference text the prompt shows of the field's name.
constexpr size_t kPromptNameLetters = 14;
constexpr WORD kFieldListFlags = kFieldListNoMemo | kFieldListNoPicture;

LRESULT RunModalDefineButtons(DefineButtonsRecord* record);
DefineButtonsDialogRunner g_runner = &RunModalDefineButtons;

DefineButtonsRecord* RecordOf(HWND dialog) {
  return static_cast<DefineButtonsRecord*>(GetProp(dialog, kRecordProperty));
}

// Gives 0 for a null object, one without a handler, or an answer that does not fit a WORD, so
// callers can switch on the result without testing the object first.
WORD KindOf(ViewObjectEntry* object) {
  if (!object || !object->handler) return 0;
  const LRESULT kind = SendObjectMessage(object, kObjectGetKind, 0, 0);
  return kind < 0 || kind > 0xFFFF ? 0 : static_cast<WORD>(kind);
}

DWORD FieldOf(ViewObjectEntry* object) {
  return static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
}

// Object indexes start at 1, with 0 for none: index 1 is entries[0], and an index equal to the
// count is the last entry.
ViewObjectEntry* EntryAt(WORD index) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || index == 0 || index > view->pages[0].count) return nullptr;
  return &view->pages[0].entries[index - 1];
}

ButtonRow RowOfBox(ViewObjectEntry* box) {
  std::vector<char> caption(kCheckBoxTextRoom);
  std::vector<char> on(kCheckBoxTextRoom);
  std::vector<char> off(kCheckBoxTextRoom);
  if (!GetCheckBoxValues(box, caption.data(), on.data(), off.data())) return ButtonRow{};
  return ButtonRow{caption.data(), on.data(), off.data()};
}

// The grid's columns: value (when checked or clicked), unchecked value (check boxes), label.
int LabelColumn(const DefineButtonsRecord& record) {
  // Check boxes use columns 0, 1 and 2 for value, unchecked value and label; radio buttons have no
  // unchecked value, so their label moves to column 1. MakeGrid adds its columns in this same
  // order.
  return record.checkBoxes ? 2 : 1;
}

// The grid takes text for its current cell, so row and column are set first, and the current cell
// stays moved afterwards. The length passed counts the terminating zero.
void PutCell(HWND grid, int row, int column, const std::string& text) {
  SendMessage(grid, kGridSetRow, static_cast<WPARAM>(row), 0);
  SendMessage(grid, kGridSetColumn, static_cast<WPARAM>(column), 0);
  SendMessage(grid, kGridSetCellText, text.size() + 1, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string CellText(HWND grid, int row, int column) {
  SendMessage(grid, kGridSetRow, static_cast<WPARAM>(row), 0);
  SendMessage(grid, kGridSetColumn, static_cast<WPARAM>(column), 0);
  // The buffer starts zeroed, so a cell that gives no text reads as an empty string.
  char text[kCheckBoxTextRoom] = {};
  SendMessage(grid, kGridGetCellText, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

void PutRow(HWND grid, const DefineButtonsRecord& record, int row, const ButtonRow& values) {
  PutCell(grid, row, 0, values.value);
  if (record.checkBoxes) PutCell(grid, row, 1, values.offValue);
  PutCell(grid, row, LabelColumn(record), values.label);
}

// Empty rows up to what the grid shows, so that every line can be typed into.
void FillWithEmptyRows(HWND grid) {
  // At least one row is made even when the grid reports that it shows none.
  const auto shown = static_cast<int>(SendMessage(grid, kGridVisibleRows, 0, 0));
  while (static_cast<int>(SendMessage(grid, kGridRowCount, 0, 0)) < std::max(shown, 1))
    SendMessage(grid, kGridAppendRow, 0, 0);
  SendMessage(grid, kGridFirstRow, 0, 0);
}

// The rows the object starts with: a field's values, a box of its own or a group's members.
std::vector<ButtonRow> StartingRows(const DefineButtonsRecord& record) {
  // A check box gives one row, a field one for each listed value, and a group one for each check
  // box member up to mostRows. An object of another kind gives no rows, and the grid then starts
  // with empty ones.
  std::vector<ButtonRow> rows;
  ViewObjectEntry* object = record.object;
  switch (KindOf(object)) {
    case kObjectKindCheckBox:
      rows.push_back(RowOfBox(object));
      break;
    case kObjectKindField:
      for (const std::string& value : FieldObjectValueTexts(object, record.mostRows))
        rows.push_back(ButtonRow{value, value, ""});
      break;
    case kObjectKindGroup:
      for (ViewObjectEntry* member : ButtonSetMembers(object))
        if (KindOf(member) == kObjectKindCheckBox && rows.size() < record.mostRows)
          rows.push_back(RowOfBox(member));
      break;
    default:
      break;
  }
  return rows;
}

// A grid column at each caption's place, the caption hidden: the grid shows it in its header.
void MakeGrid(HWND dialog, const DefineButtonsRecord& record) {
  HWND list = GetDlgItem(dialog, IDC_BUTTONS_ROWS);
  RECT area{};
  if (list) {
    GetWindowRect(list, &area);
    // Mapping two points converts both corners of the rectangle from screen to dialog coordinates
    // in one call.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
    ShowWindow(list, SW_HIDE);
    EnableWindow(list, FALSE);
  }
  HWND grid =
      CreateGridWindow(dialog, &area, WS_VISIBLE | WS_BORDER | WS_TABSTOP | kGridLines | kGridRowHeaders);
  if (!grid) return;
  SetProp(dialog, kGridProperty, grid);
  // Placing the grid right after the hidden list in the window order gives it the list's turn when
  // the user tabs through the dialog.
  SetWindowPos(grid, list, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  std::vector<int> captions{IDC_BUTTONS_ON_CAPTION};
  if (record.checkBoxes) captions.push_back(IDC_BUTTONS_OFF_CAPTION);
  captions.push_back(IDC_BUTTONS_LABEL_CAPTION);
  for (size_t i = 0; i < captions.size(); ++i) {
    HWND caption = GetDlgItem(dialog, captions[i]);
    char text[64] = {};
    RECT at{};
    if (caption) {
      GetWindowText(caption, text, sizeof text);
      GetWindowRect(caption, &at);
      ShowWindow(caption, SW_HIDE);
    }
    RECT next{};
    // A column is as wide as the distance from its caption's left edge to the next one's: captions
    // at 20 and 120 give 100. The last column has no following caption and passes -1.
    int width = -1;
    if (i + 1 < captions.size())
      if (HWND following = GetDlgItem(dialog, captions[i + 1])) {
        GetWindowRect(following, &next);
        width = std::max(1, static_cast<int>(next.left - at.left));
      }
    SendMessage(grid, kGridAddColumn, static_cast<WPARAM>(width), reinterpret_cast<LPARAM>(text));
  }
  SendMessage(grid, kGridColumnsDone, 0, 0);
  // For radio buttons this caption is not among those hidden in the loop, so it is hidden here if
  // the template has it.
  if (HWND off = GetDlgItem(dialog, IDC_BUTTONS_OFF_CAPTION)) ShowWindow(off, SW_HIDE);
}

void ShowFieldChoice(HWND dialog, BOOL shown) {
  for (int id : {IDC_BUTTONS_TABLE_COMBO, IDC_BUTTONS_FIELD_LIST})
    if (HWND control = GetDlgItem(dialog, id)) {
      ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
      EnableWindow(control, shown);
    }
}

void FillFieldChoice(HWND dialog, const DefineButtonsRecord& record) {
  DocumentData* document = GetCurrentDocumentData();
  HWND tables = GetDlgItem(dialog, IDC_BUTTONS_TABLE_COMBO);
  if (tables) {
    FillTableList(document, tables, 0);
    // A field id carries its table in the high word, and the combo's items carry the same form
    // with a low word of 0: table 3 is looked up as 0x00030000.
    SelectListItemByData(tables, static_cast<LONG>(MAKELONG(0, HIWORD(record.fieldId))));
  }
  FillFieldList(document, HIWORD(record.fieldId), dialog, IDC_BUTTONS_FIELD_LIST, kFieldListFlags);
  SelectListItemByData(GetDlgItem(dialog, IDC_BUTTONS_FIELD_LIST), static_cast<LONG>(record.fieldId));
}

void SetPrompt(HWND dialog, const DefineButtonsRecord& record) {
  char name[64] = {};
  FormatFieldReference(GetCurrentDocumentData(), record.fieldId, name, 0);
  name[kPromptNameLetters] = '\0';
  char shape[128] = {};
  LoadStringChecked(record.checkBoxes ? IDS_EDIT_CHECKBOXES_FOR : IDS_EDIT_RADIO_BUTTONS_FOR, shape,
                    sizeof shape);
  char prompt[192] = {};
  std::snprintf(prompt, sizeof prompt, shape, name);
  SetDlgItemText(dialog, IDC_BUTTONS_PROMPT, prompt);
}

LRESULT InitDialog(HWND dialog, DefineButtonsRecord* record) {
  if (!record) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  SetProp(dialog, kRecordProperty, record);
  CenterWindowOnOwner(dialog, GetParent(dialog), FALSE);
  // The grid must exist before the rows are filled in, since DefineButtonsGrid finds it through
  // the property that MakeGrid sets. Without a grid the dialog still opens, but with no rows.
  MakeGrid(dialog, *record);
  HWND grid = DefineButtonsGrid(dialog);
  if (grid) {
    const std::vector<ButtonRow> rows = StartingRows(*record);
    for (size_t i = 0; i < rows.size(); ++i) {
      // Each row is appended before its cells are written, which keeps row number i in step with
      // the vector.
      SendMessage(grid, kGridAppendRow, 0, 0);
      PutRow(grid, *record, static_cast<int>(i), rows[i]);
    }
    FillWithEmptyRows(grid);
  }
  // Just a new, empty set lets the user choose the field; otherwise the field is fixed and named
  // in the prompt, with the choice hidden.
  if (record->newSet) {
    FillFieldChoice(dialog, *record);
  } else {
    SetPrompt(dialog, *record);
    ShowFieldChoice(dialog, FALSE);
  }
  return TRUE;
}

// The field the list shows chosen (the record's when nothing is).
DWORD ChosenField(HWND dialog, const DefineButtonsRecord& record) {
  HWND list = GetDlgItem(dialog, IDC_BUTTONS_FIELD_LIST);
  // With an existing set the list is hidden and was never filled, so its selection is not asked
  // for.
  if (!record.newSet || !list) return record.fieldId;
  const auto at = SendMessage(list, LB_GETCURSEL, 0, 0);
  if (at < 0) return record.fieldId;
  return static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

std::vector<ButtonRow> RowsOf(HWND dialog, const DefineButtonsRecord& record) {
  std::vector<ButtonRow> rows;
  HWND grid = DefineButtonsGrid(dialog);
  if (!grid) return rows;
  // A cell still being edited is closed first, so that the rows are read after the edit has ended.
  SendMessage(grid, kGridEndEdit, 1, 0);
  const auto count = static_cast<int>(SendMessage(grid, kGridRowCount, 0, 0));
  for (int r = 0; r < count; ++r) {
    ButtonRow row;
    row.value = CellText(grid, r, 0);
    if (record.checkBoxes) row.offValue = CellText(grid, r, 1);
    row.label = CellText(grid, r, LabelColumn(record));
    rows.push_back(row);
  }
  return rows;
}

// A row with text in any one of its cells counts as filled, so a label without a value still makes
// a button.
bool RowIsEmpty(const ButtonRow& row) {
  return row.label.empty() && row.value.empty() && row.offValue.empty();
}

// A value the field cannot hold is reported as a bad list value, and passes only when the user takes
// it anyway.
bool CheckButtonValue(const FieldDescriptor* field, DWORD fieldId, const std::string& text) {
  if (text.empty() || !field) return true;
  // The value is converted into a scratch buffer that is thrown away; what matters is the code
  // returned, where 0 means the field accepts the text and any other value becomes the message
  // reported.
  std::vector<BYTE> slot(static_cast<size_t>(field->length) + 8 + field->valueSize);
  const WORD refused = SetFieldFromText(slot.data(), text.c_str(), field, nullptr);
  if (refused == 0) return true;
  ErrorInfo info{};
  info.code = kBadListValue;
  info.messageId = refused;
  info.document = GetCurrentDocumentData();
  info.fieldId = fieldId;
  return ReportError(&info) == IDYES;
}

// Reads the field first, since the values are checked against it, then the rows. A refused value
// or a set without filled rows returns with the dialog still open, so the user can correct the
// grid.
void Confirm(HWND dialog, DefineButtonsRecord* record) {
  record->fieldId = ChosenField(dialog, *record);
  const FieldDescriptor* field = GetFieldDescriptor(GetCurrentDocumentData(), record->fieldId);
  std::vector<ButtonRow> rows = RowsOf(dialog, *record);
  // Values for a memo field are taken unchecked, and without a descriptor there is nothing to
  // check them against.
  if (!field || field->type != kMemoType)
    for (const ButtonRow& row : rows)
      if (!CheckButtonValue(field, record->fieldId, row.value) ||
          !CheckButtonValue(field, record->fieldId, row.offValue))
        return;
  // Empty rows go before the limit is applied, so they use up no room: with a limit of 3, the rows
  // A, empty, B, C keep A, B and C.
  rows.erase(std::remove_if(rows.begin(), rows.end(), RowIsEmpty), rows.end());
  if (rows.size() > record->mostRows) rows.resize(record->mostRows);
  if (rows.empty()) {
    ShowMessage(record->checkBoxes ? IDS_NO_CHECKBOXES_DEFINED : IDS_NO_RADIO_BUTTONS_DEFINED,
                kMessageOk | kMessageIconExclamation);
    return;
  }
  CreateButtonsFromRows(*record, rows);
  if (CurrentViewWindow) InvalidateRect(CurrentViewWindow, nullptr, TRUE);
  EndDialog(dialog, 1);
}

void Cancel(HWND dialog, const DefineButtonsRecord* record) {
  // The selection ends as the edited object alone, if it is still in the table; a null record just
  // clears the selection.
  DeselectAllObjects();
  if (record && record->object)
    if (const WORD index = FindObjectIndex(record->object)) ToggleObjectSelection(index, 0);
  EndDialog(dialog, 0);
}

void InsertRow(HWND dialog) {
  HWND grid = DefineButtonsGrid(dialog);
  if (!grid) return;
  SendMessage(grid, kGridInsertRow, 0, 0);
  SendMessage(grid, kGridShowCurrent, 1, 0);
}

void DeleteRow(HWND dialog) {
  HWND grid = DefineButtonsGrid(dialog);
  if (!grid) return;
  if (SendMessage(grid, kGridDeleteRow, 0, 0) == 0) SendMessage(grid, kGridAppendRow, 0, 0);
  SendMessage(grid, kGridShowCurrent, 1, 0);
}

// Every row replaced by one for each distinct value the field holds (the first mostRows), the value
// also its label.
void RowsFromFieldData(HWND dialog, const DefineButtonsRecord& record) {
  HWND grid = DefineButtonsGrid(dialog);
  if (!grid) return;
  // The field is taken from the list as it now stands, since the record gets the new choice only
  // on OK.
  const DWORD field = ChosenField(dialog, record);
  // The second and third entries name the field to list and the field to show, as in
  // FieldObjectValueTexts; here they are the same field.
  const DWORD source[kValueListSourceWords] = {0, field, field, kNoField, kNoField, 0};
  const ViewState* state = GetCurrentViewState();
  BYTE* current = state ? state->currentRecord : nullptr;
  std::vector<std::string> values;
  DWORD next = 0;
  // A failed read returns before the grid is cleared, so rows already typed stay.
  if (!ReadFieldValueTexts(source, current, 0, 1, record.mostRows, &values, &next)) return;
  SendMessage(grid, kGridEndEdit, 0, 0);
  SendMessage(grid, kGridClearRows, 0, 0);
  for (size_t i = 0; i < values.size() && i < record.mostRows; ++i) {
    SendMessage(grid, kGridAppendRow, 0, 0);
    PutRow(grid, record, static_cast<int>(i), ButtonRow{values[i], values[i], ""});
  }
  FillWithEmptyRows(grid);
  InvalidateRect(grid, nullptr, TRUE);
}

// The user moved to another cell: reaching the last row gives a new empty one below it.
LRESULT CellChanged(HWND dialog, LPARAM where) {
  HWND grid = DefineButtonsGrid(dialog);
  if (!grid) return 1;
  const auto rows = static_cast<int>(SendMessage(grid, kGridRowCount, 0, 0));
  // The high word is the row reached, counted from 0: in a grid of 8 rows, reaching row 7 adds a
  // ninth, while row 6 adds nothing.
  if (HIWORD(where) + 1 >= rows) {
    // Passing -1 asks for the current column; it is kept so that row and column can be set again
    // after the append and the user stays in the cell just reached.
    const auto column = SendMessage(grid, kGridSetColumn, static_cast<WPARAM>(-1), 0);
    SendMessage(grid, kGridAppendRow, 0, 0);
    SendMessage(grid, kGridSetRow, HIWORD(where), 0);
    SendMessage(grid, kGridSetColumn, static_cast<WPARAM>(column), 0);
  }
  return 1;
}

LRESULT Handler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // On WM_INITDIALOG the property is not set yet, and the record comes in lParam instead.
  DefineButtonsRecord* record = message == WM_INITDIALOG ? nullptr : RecordOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      return InitDialog(dialog, reinterpret_cast<DefineButtonsRecord*>(lParam));
    case kGridNoticeCellChanged:
      return CellChanged(dialog, lParam);
    case kGridNoticeEscape:
      Cancel(dialog, record);
      return 0;
    case WM_COMMAND:
      // Controls can send commands while the dialog is being built, before InitDialog has stored
      // the record; these are dropped.
      if (!record) return 0;
      switch (LOWORD(wParam)) {
        case IDOK:
          Confirm(dialog, record);
          return 0;
        case IDCANCEL:
          Cancel(dialog, record);
          return 0;
        case IDC_BUTTONS_INSERT:
          InsertRow(dialog);
          return 0;
        case IDC_BUTTONS_DELETE:
          DeleteRow(dialog);
          return 0;
        case IDC_BUTTONS_FROM_DATA:
          RowsFromFieldData(dialog, *record);
          return 0;
        case IDC_BUTTONS_TABLE_COMBO:
          // Another table refills the field list with that table's fields. With nothing chosen in
          // the combo, table 0 is passed.
          if (HIWORD(wParam) == CBN_SELCHANGE) {
            HWND tables = GetDlgItem(dialog, IDC_BUTTONS_TABLE_COMBO);
            const auto at = SendMessage(tables, CB_GETCURSEL, 0, 0);
            const auto data = at < 0 ? 0 : SendMessage(tables, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
            FillFieldList(GetCurrentDocumentData(), HIWORD(data), dialog, IDC_BUTTONS_FIELD_LIST,
                          kFieldListFlags);
          }
          return 0;
        default:
          return CallDefDialogProc(dialog, message, wParam, lParam);
      }
    case WM_DESTROY:
      RemoveProp(dialog, kRecordProperty);
      RemoveProp(dialog, kGridProperty);
      return 0;
    default:
      return CallDefDialogProc(dialog, message, wParam, lParam);
  }
}

// The two forms have dialog templates of their own but share one procedure. Every answer but 1, a
// failure to open included, comes back as 0.
LRESULT RunModalDefineButtons(DefineButtonsRecord* record) {
  const UINT id = record->checkBoxes ? IDD_DEFINE_CHECKBOX : IDD_DEFINE_RADIO_BUTTONS;
  const INT_PTR answer = RunModalDialog(ProgramInstance, MAKEINTRESOURCE(id), ActiveOwnerWindow(),
                                        &DefineButtonsDlgProc, reinterpret_cast<LPARAM>(record));
  return answer == 1 ? 1 : 0;
}

// A check box of the row at the rectangle's top-left, bound to the field, in the placement.
bool MakeBox(ViewObjectEntry* box, const DefineButtonsRecord& record, const ViewRecord& view,
             const ButtonRow& row, LongRect* bounds) {
  // The handler must be set before the first message, since creation, sizing and bounds all go
  // through it. On failure the caller drops the entry without adding it to the view.
  InitViewObject(box);
  SetObjectHandler(kObjectKindCheckBox, box);
  if (!box->handler) return false;
  box->attributes = view.defaults;
  box->placement = record.object ? record.object->placement : ObjectPlacement{};
  // The label shown right of the mark.
  const WORD flagWord =
      static_cast<WORD>((record.checkBoxes ? kCheckBoxBit : 0) | kDataLabelShown | kDataLabelRight);
  FieldObjectCreation creation{record.fieldId, 0, bounds, flagWord, view.defaults, kNoNamedStyle, nullptr};
  creation.labelAttributes.font = view.labelFont;
  if (SendObjectMessage(box, kObjectCreate, 1, reinterpret_cast<LPARAM>(&creation)) == 0) return false;
  // A radio button has no unchecked value, so an empty text is stored for it.
  SetCheckBoxValues(box, row.label.c_str(), row.value.c_str(), record.checkBoxes ? row.offValue.c_str() : "");
  // Sized again for its own label, which it did not have when it was made.
  LongRect natural{};
  SendObjectMessage(box, kObjectBounds, kCheckBoundsNatural, reinterpret_cast<LPARAM>(&natural));
  ObjectSetBounds(box, natural);
  *bounds = natural;
  return true;
}

}  // namespace

std::vector<ViewObjectEntry*> ButtonSetMembers(const ViewObjectEntry* group) {
  std::vector<ViewObjectEntry*> members;
  const GroupMembers ends = GetGroupMembers(group);
  WORD at = ends.oldest;
  // The chain runs from the oldest member to the newest, so the result is in order of age. An
  // index of 0, a missing entry or the newest member ends it, and the limit of 1024 stops a
  // damaged chain that loops.
  while (at != 0 && members.size() < 0x400) {
    ViewObjectEntry* member = EntryAt(at);
    if (!member) break;
    members.push_back(member);
    if (at == ends.newest) break;
    at = member->previous;
  }
  return members;
}

// An object's own value list comes first, and the field it lists from is read only when there is
// none. An object that is not a field, or that has neither source, gives an empty vector.
std::vector<std::string> FieldObjectValueTexts(ViewObjectEntry* field, WORD most) {
  std::vector<std::string> values;
  FieldObjectBlock* block = KindOf(field) == kObjectKindField ? FieldBlockOf(field) : nullptr;
  if (!block) return values;
  if (block->ownList) {
    const auto* list = static_cast<const BYTE*>(GlobalLock(block->ownList));
    const size_t size = GlobalSize(block->ownList);
    if (list && size >= kValueListHead) {
      // Two words, low byte first, open the block: the count, then the width of an entry. Bytes 3,
      // 0, 16, 0 mean 3 entries of 16 bytes, the second of them 16 bytes past the head.
      const WORD count = static_cast<WORD>(list[0] | (list[1] << 8));
      const WORD width = static_cast<WORD>(list[2] | (list[3] << 8));
      for (WORD i = 0; width != 0 && i < count && values.size() < most; ++i) {
        const size_t at = kValueListHead + static_cast<size_t>(i) * width;
        // The count is not relied on beyond the block's real size: the first entry that would run
        // past the end stops the reading.
        if (at + width > size) break;
        const auto* text = reinterpret_cast<const char*>(list + at);
        // An entry that fills its whole width has no terminating zero, so the length is bounded by
        // the width.
        values.emplace_back(text, strnlen(text, width));
      }
    }
    if (list) GlobalUnlock(block->ownList);
    return values;
  }
  const DWORD listed = block->listFields[0];
  if (listed == kNoField || listed == 0) return values;
  // Without a second field the listed field's own values are the texts shown.
  const DWORD shown = block->listFields[1] == 0 ? kNoField : block->listFields[1];
  const DWORD source[kValueListSourceWords] = {0,        listed,   shown == kNoField ? listed : shown,
                                               kNoField, kNoField, 0};
  const ViewState* state = GetCurrentViewState();
  BYTE* record = state ? state->currentRecord : nullptr;
  // Read a batch at a time; a field with more values than a set of buttons can show makes none.
  DWORD position = 0;
  // Ends when a read fails, when a batch comes back short, or when the position does not advance,
  // which would otherwise repeat the same batch without end.
  for (;;) {
    std::vector<std::string> batch;
    DWORD next = position;
    if (!ReadFieldValueTexts(source, record, position, 1, kValueBatch, &batch, &next)) break;
    values.insert(values.end(), batch.begin(), batch.end());
    // Tested after each batch: ten full batches make 200 and pass, and one more value gives the
    // message and an empty result.
    if (values.size() > kMostListedValues) {
      char name[64] = {};
      FormatFieldReference(GetCurrentDocumentData(), shown == kNoField ? listed : shown, name, 0);
      ShowMessage(IDS_TOO_MANY_BUTTON_VALUES, kMessageOk | kMessageIconExclamation, name);
      return {};
    }
    if (batch.size() < kValueBatch || next == position) break;
    position = next;
  }
  // Cut after the test above, so a field with 201 values gives none even when far fewer were asked
  // for.
  if (values.size() > most) values.resize(most);
  return values;
}

// Returns the former runner so that the caller can put it back. With a null runner
// RunDefineButtonsDialog returns 0 and shows nothing.
DefineButtonsDialogRunner SetDefineButtonsDialogRunner(DefineButtonsDialogRunner runner) {
  const DefineButtonsDialogRunner previous = g_runner;
  g_runner = runner;
  return previous;
}

HWND DefineButtonsGrid(HWND dialog) {
  return static_cast<HWND>(GetProp(dialog, kGridProperty));
}

// Returns 0 without a dialog for a group with no button form and for kinds other than field, check
// box and group. Otherwise the runner's answer comes back, with 1 from the standard dialog after
// OK.
LRESULT RunDefineButtonsDialog(ViewObjectEntry* object, WORD tableId, WORD mode) {
  DefineButtonsRecord record;
  record.object = object;
  switch (KindOf(object)) {
    case kObjectKindField:
      record.fieldId = FieldOf(object);
      record.checkBoxes = FALSE;
      break;
    case kObjectKindCheckBox:
      record.fieldId = FieldOf(object);
      record.checkBoxes = (object->flagWord & kCheckBoxBit) ? TRUE : FALSE;
      break;
    case kObjectKindGroup: {
      const WORD form = object->flagWord & kGroupFormBits;
      if (form == 0) return 0;
      const std::vector<ViewObjectEntry*> members = ButtonSetMembers(object);
      if (members.empty()) {
        // A set without members has no field yet, so the table's field 1 stands in until the user
        // chooses one.
        record.fieldId = MakeFieldId(tableId, 1);
        record.newSet = TRUE;
      } else {
        // The newest member's field is taken for the whole set.
        record.fieldId = FieldOf(members.back());
      }
      record.checkBoxes = form == kButtonFormCheckBoxes ? TRUE : FALSE;
      break;
    }
    default:
      return 0;
  }
  // Mode 0 keeps the form found from the object, 1 forces check boxes and any other value radio
  // buttons.
  if (mode != 0) record.checkBoxes = mode == 1 ? TRUE : FALSE;
  // The object's panel origin is selected before its bounds are read; CreateButtonsFromRows
  // selects the same placement's origin again before it uses them.
  SelectObjectPanelOrigin(&object->placement);
  record.bounds = ObjectBounds(object);
  return g_runner ? g_runner(&record) : 0;
}

// Returns the index of the single box made, the group's when there are several, or 0 when there is
// no view or no box could be made. The old object is deleted before the first box is made, so a
// return of 0 does not mean that the view is unchanged.
WORD CreateButtonsFromRows(const DefineButtonsRecord& record, const std::vector<ButtonRow>& rows) {
  ViewRecord* view = CurrentViewRecord();
  if (!view) return 0;
  DeselectAllObjects();
  // Copied before the old object is deleted, because the origin and the new entries need it
  // afterwards.
  const ObjectPlacement placement = record.object ? record.object->placement : ObjectPlacement{};
  // What the set replaces goes first, so that the new boxes take its place in the table.
  if (record.object)
    if (const WORD old = FindObjectIndex(record.object)) {
      // The deletion works on the selection, which was cleared above, so the old object is the one
      // thing it removes.
      ToggleObjectSelection(old, 0);
      DeleteSelectedObjects(FALSE);
    }
  SelectObjectPanelOrigin(&placement);
  LONG top = record.bounds.top;
  std::vector<WORD> made;
  for (const ButtonRow& row : rows) {
    if (RowIsEmpty(row)) continue;
    // The height of 1 is just a start, since MakeBox sizes the box to its label. The next box
    // begins at this one's bottom: a box from 100 to 120 puts the next top at 120.
    LongRect bounds{record.bounds.left, top, record.bounds.right, top + 1};
    ViewObjectEntry box{};
    if (!MakeBox(&box, record, *view, row, &bounds)) continue;
    const WORD index = LOWORD(AddViewObject(box, kAddOutsideTabOrder, placement));
    if (index == 0) {
      // The table did not take the entry, so the box is destroyed here to release what its
      // creation made.
      SendObjectMessage(&box, kObjectDestroy, 0, 0);
      continue;
    }
    made.push_back(index);
    // The origin is selected again before the bounds are read, so that the next top is measured
    // from the same panel origin as the first.
    SelectObjectPanelOrigin(&placement);
    top = ObjectBounds(EntryAt(index)).bottom;
  }
  // The first box starts a new selection and the others extend it, so that MakeGroupObject finds
  // all of them selected.
  for (size_t i = 0; i < made.size(); ++i) ToggleObjectSelection(made[i], i == 0 ? 0 : kSelectExtendShift);
  MarkDesignChanged();
  if (made.size() == 1) return made.front();
  if (made.empty()) return 0;
  return MakeGroupObject(record.checkBoxes ? kButtonFormCheckBoxes : kButtonFormRadioButtons);
}

INT_PTR CALLBACK DefineButtonsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunDialogShell(Handler, dialog, message, wParam, lParam);
}
