#include "winmgr/views/gridcelledits.h"

#include <algorithm>
#include <string>

#include "datamgr/records/entering.h"
#include "datamgr/records/viewstate.h"
#include "user.h"
#include "winmgr/grids/grid.h"
#include "winmgr/objects/heldrows.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/fieldpermissions.h"
#include "winmgr/views/gridcommits.h"
#include "winmgr/views/gridpanepaint.h"
#include "winmgr/views/recordcommits.h"

namespace {

constexpr WPARAM kKeyTab = '\t';
constexpr WPARAM kKeyEnter = '\r';

// The item standing for the row: a record axis has one row item for all its rows.
const ValueItem* RowItemOf(DocPartBase* rows, const VPos& at) {
  if (rows->Kind() == RowPart::kTag) return &static_cast<RowPart*>(rows)->rowItem;
  return rows->ItemAt(at);
}

bool EditedInPlace(const ValueItem& column) {
  const DWORD field = column.Field(-1);
  return field != kNoFieldId && field != 0 && IsMemoItem(column) == FALSE && IsPictureItem(column) == FALSE;
}

int TwipsOfPixel() {
  const int twips = GetTwipsPerPixel();
  return twips > 0 ? twips : 1;
}

GridCellEditWin* EditorOf(const Grid* grid) {
  return grid != nullptr ? dynamic_cast<GridCellEditWin*>(grid->cellEditor) : nullptr;
}

}  // namespace

mmBaseWin* EditedWorksheetCell::CreateCellEditor(mmBaseWin* pane) {
  // In design and in preview the cells show the data; they are typed into in browse and find.
  const ViewState* state = GetCurrentViewState();
  if (state != nullptr && (state->modeWord & (kViewModeDesign | kViewModePreview)) != 0) return nullptr;
  auto* shown = dynamic_cast<GridPane*>(pane);
  Grid* grid = shown != nullptr ? shown->OwnerGrid() : nullptr;
  if (grid == nullptr || grid->window == nullptr) return nullptr;
  auto* edit = new GridCellEditWin(grid, shown);
  if (edit->IsReady()) return edit;
  DeleteChildObject(edit, grid);
  return nullptr;
}

GridCellEditWin::GridCellEditWin(Grid* owner, GridPane* shown)
    : SubclassWin(owner, 0, 0, 0, 0, WS_CHILD | ES_AUTOHSCROLL, "EDIT", "", nullptr, kEditorControlId,
                  ProgramInstance, nullptr),
      grid(owner),
      pane(shown) {
  const ItemPair& current = grid->dataPart != nullptr ? grid->dataPart->current : ItemPair{};
  DocPartBase* columns = grid->axisParts[0];
  DocPartBase* rows = grid->axisParts[1];
  if (control == nullptr || current.first == nullptr || current.second == nullptr || columns == nullptr ||
      rows == nullptr)
    return;
  const ValueItem* columnItem = columns->ItemAt(*current.first);
  const ValueItem* rowItem = RowItemOf(rows, *current.second);
  if (columnItem == nullptr || !EditedInPlace(*columnItem)) return;
  column = current.first->Clone();
  row = current.second->Clone();
  if (column == nullptr || row == nullptr) return;
  {
    // A row's values are read while its rows are in use in the row cache.
    const HeldRecordRows held(RowRecordOf(*row), 0);
    WorksheetCell reader;
    reader.CellText(rowItem, RowRecordOf(*row), columnItem, CurrentStyle());
    original = GetCellText();
  }
  // The editor works in twips, the unit the font cache sizes the cell style's font in.
  editor = ConstructInPlaceEditor(kEditorEdit, grid->window, this, nullptr, TwipsOfPixel(), control);
  if (editor == nullptr) return;
  fieldId = columnItem->Field(-1);
  editor->SetEditText(original.c_str());
  editor->Update(kEditorUpdateText | kEditorUpdateStyle);
  SendMessage(control, EM_SETSEL, 0, -1);
}

GridCellEditWin::~GridCellEditWin() {
  delete editor;
  delete column;
  delete row;
}

BOOL GridCellEditWin::CellRect(RECT* logical) {
  if (pane == nullptr || column == nullptr || row == nullptr) return FALSE;
  RECT cell = GetRangeRect(*pane, column, row, column, row);
  if (IsRectEmpty(&cell)) return FALSE;
  const RECT area = GetWinRectInWindow(pane);
  OffsetRect(&cell, area.left, area.top);
  const int twips = TwipsOfPixel();
  *logical = RECT{cell.left * twips, cell.top * twips, cell.right * twips, cell.bottom * twips};
  return TRUE;
}

const RTextStyle* GridCellEditWin::CurrentStyle() {
  return GetGridTextStyle(grid);
}

LONG GridCellEditWin::TakeText(LPCSTR text) {
  if (text == nullptr || original == text) return 1;
  BYTE* record = row != nullptr ? RowRecordOf(*row) : nullptr;
  if (record == nullptr || fieldId == 0) return 0;
  const HeldRecordRows held(record, 0);
  // A find request takes the text as its condition; it is no record to save.
  const bool find = IsFindMode(GetCurrentViewState());
  if (!find && !ApplyFieldChange(record, fieldId, FALSE, nullptr)) return 0;
  BOOL changed = FALSE;
  if (!StoreFieldText(record, fieldId, text, &changed)) return 0;
  if (!find && SaveCurrentRecord(record, nullptr) == 0) return 0;
  if (!find) ShowGridSaveOnForm(record, HIWORD(fieldId));
  original = text;
  return 1;
}

LONG GridCellEditWin::WindowMessage(WinMessage* message) {
  // The grid's tree offers its messages to its children too: only the control's own are the edit's.
  if (message->window != control) return 0;
  // The grid ends this edit when it moves on: it hears of the key once the control has answered.
  if (message->message == WM_KEYDOWN) {
    switch (message->wParam) {
      case VK_UP:
      case VK_DOWN:
      case VK_PRIOR:
      case VK_NEXT:
        PostMessage(grid->window, WM_KEYDOWN, message->wParam, message->lParam);
        return 1;
      default:
        return 0;
    }
  }
  if (message->message == WM_CHAR) {
    if (message->wParam == kKeyTab || message->wParam == kKeyEnter) {
      // Enter on a lone cell leaves it current, so no move ends the edit: the text is taken first
      // (a refused text keeps the editor where it is).
      std::string text(static_cast<size_t>(std::max(0, GetWindowTextLength(control))) + 1, '\0');
      GetWindowText(control, text.data(), static_cast<int>(text.size()));
      if (TakeText(text.c_str()) == 0) return 1;
      PostMessage(grid->window, WM_CHAR, message->wParam, message->lParam);
      return 1;
    }
    if (message->wParam == VK_ESCAPE) {
      SetWindowText(control, original.c_str());
      SendMessage(control, EM_SETSEL, 0, -1);
      return 1;
    }
  }
  return 0;
}

void GridCellEditWin::FollowCell() {
  if (editor == nullptr) return;
  const BOOL wasActive = editor->active;
  editor->ComputeLayout();
  if (editor->active)
    editor->ShowEditor(FALSE);
  else if (wasActive)
    editor->HideEditor();
}

BOOL GridCellEditWin::FinishEdit() {
  if (editor == nullptr) return TRUE;
  if (editor->EndEdit(FALSE) != 0) return TRUE;
  // Refused: the cell keeps its editor, with the text as typed.
  FollowCell();
  return FALSE;
}

BOOL EndGridCellEditor(Grid* grid) {
  GridCellEditWin* edit = EditorOf(grid);
  if (edit == nullptr) return TRUE;
  if (!edit->FinishEdit()) return FALSE;
  GridPane* pane = edit->pane;
  SetCellEditor(nullptr, grid);
  if (pane != nullptr) InvalidateWin(pane);
  return TRUE;
}

void FollowGridCellEditor(const Grid* grid) {
  if (GridCellEditWin* edit = EditorOf(grid)) edit->FollowCell();
}
