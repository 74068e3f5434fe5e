// The grid view's message and command tables. Each command checks its own conditions and then calls
// through GridViewCalls, so that a test can see which routine a command reached and with what.
#include "winmgr/views/gridviewmessages.h"

#include "winmgr/views/gridpanes.h"

#include <cstring>
#include <memory>

#include "classlib/except.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/transfer/importexport.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/numberentry_ids.h"
#include "user.h"
#include "utils/fieldservices.h"
#include "utils/message.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/objects/wrappedtext.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/browsecommands.h"
#include "winmgr/views/browsecommands_ids.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/fastformat.h"
#include "winmgr/views/fieldfiles.h"
#include "winmgr/views/fieldtabbing.h"
#include "winmgr/views/fillfield.h"
#include "winmgr/views/gridcelledits.h"
#include "winmgr/views/gridclipboard.h"
#include "winmgr/views/gridcommands.h"
#include "winmgr/views/gridcommits.h"
#include "winmgr/views/griddrags.h"
#include "winmgr/views/gridfinds.h"
#include "winmgr/views/gridheaders.h"
#include "winmgr/views/gridlayout.h"
#include "winmgr/views/gridmode.h"
#include "winmgr/views/gridpanepaint.h"
#include "winmgr/views/gridpanepress.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/gridprintsetup.h"
#include "winmgr/views/gridselection.h"
#include "winmgr/views/gridviewmodes.h"
#include "winmgr/views/gridviewservices.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewcopies.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewswitching.h"

namespace {

// One command id serves three senders and lParam tells them apart: undo and a mode change post it
// with 1, Object Properties with 0.
constexpr UINT kFrameRefreshCommand = IDM_STYLE_PROPERTIES;
// The view mode bits in which Go To is not offered: find, a macro running, preview.
constexpr WORD kGoToRefusedModes = kViewModeFind | kViewModeMacro | kViewModePreview;
// WM_CHAR codes of the two keys that move the current cell. MoveByKey takes whatever is not Tab as
// Enter, so HandleChar has to turn away other characters before calling it.
constexpr WORD kEditorKeyTab = 9;
constexpr WORD kEditorKeyEnter = 13;
// Room for a find operator's text and its end.
constexpr int kOperatorRoom = 4;
// A dropped field's column is its name's width and this margin, in pixels.
constexpr int kDroppedColumnMargin = 6;
constexpr WORD kFieldNameUnqualified = 2;
// The two scroll bars of each orientation: the column header panes scroll across, the row header
// panes down.
constexpr int kScrollBarPanes = 4;

// Without a view state the answer is false, so callers may pass GetCurrentViewState() unchecked.
bool InPreview(const ViewState* state) {
  return state != nullptr && (state->modeWord & kViewModePreview) != 0;
}

// A find request pending is given up before a transfer.
int DefaultCommit(Grid* grid) {
  return CommitGridRecord(0, kCommitAbandonFind, grid);
}
int DefaultShowMessage(UINT id, UINT style) {
  return ShowMessage(id, style);
}
SHORT DefaultImport() {
  return ImportFromDatabase(nullptr, 0);
}
SHORT DefaultExport() {
  return ExportData(nullptr, 0);
}
void DefaultRelayout() {
  RelayoutView();
}
void DefaultRecordCount() {
  UpdateRecordCountPane(1, FALSE);
}
// The program's copy of a view to the clipboard: the grid's data offered in its formats.
int DefaultCopy(WORD, WORD, Grid*) {
  return OfferViewClipboardFormats();
}
void DefaultClear(Grid* grid) {
  ClearGridSelection(grid);
}
LRESULT DefaultSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return window != nullptr ? SendMessage(window, message, wParam, lParam) : 0;
}
// The null test matters more here than for sending: PostMessage with a null window would put the
// message in the calling thread's own queue instead of dropping it.
BOOL DefaultPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return window != nullptr ? PostMessage(window, message, wParam, lParam) : FALSE;
}
int DefaultRunMacro(int index) {
  return RunMacroInActiveView(index);
}
int NoFunctionKeyMacro(WORD) {
  return -1;
}
// A negative highest means the record count is not known, as DefaultRecordCountValue reports it.
// It becomes kGoToNoLimit instead of being cast to a huge unsigned number.
DWORD DefaultGoToDialog(LONG highest) {
  return RunGoToDialog(ProgramInstance, MAKEINTRESOURCE(IDD_GO_TO_RECORD), MainFrameWindow,
                       highest < 0 ? kGoToNoLimit : static_cast<DWORD>(highest));
}
LONG DefaultRecordCountValue() {
  LONG count = -1;
  if (GetViewRecordCount(&count, FALSE) == 0) return -1;
  return count;
}
// Null until SetGridCommandStateQuery is given a query; until then DefaultEnabled answers TRUE for
// any command.
BOOL (*g_commandState)(UINT id) = nullptr;
BOOL DefaultEnabled(UINT id) {
  return g_commandState != nullptr ? g_commandState(id) : TRUE;
}
int DefaultEndEdit(Grid* grid) {
  return EndGridCellEdit(nullptr, FALSE, grid);
}
// Zero refuses. With no current view state there is nothing to check and the answer is 1. This
// form passes kDesignAccessAsk and guards the switch to design; DefaultMayChangeDesign passes no
// flags and guards dropped fields.
int DefaultDesignAccess(Grid*) {
  const ViewState* state = GetCurrentViewState();
  return state != nullptr ? CheckDesignAccess(state->view, kDesignAccessAsk) : 1;
}
int DefaultMayChangeDesign(Grid*) {
  const ViewState* state = GetCurrentViewState();
  return state != nullptr ? CheckDesignAccess(state->view, 0) : 1;
}
int DefaultSelectAll(Grid* grid) {
  return static_cast<int>(GridHosts().SelectWholeGrid(grid));
}
// Null both without an editor and for an editor that is no ControlWin, since dynamic_cast of a
// null pointer gives null. Callers treat either case as having no editor window.
HWND DefaultEditorWindow(Grid* grid) {
  const auto* control = dynamic_cast<const ControlWin*>(grid->cellEditor);
  return control != nullptr ? control->control : nullptr;
}
// Three cases: no editor at all, a GridCellEditWin that knows the kind of its editor, and anything
// else, which counts as a plain edit so that GridFocusTarget still offers it the focus.
int DefaultEditorKind(Grid* grid) {
  if (grid->cellEditor == nullptr) return kNoCellEditor;
  const auto* edit = dynamic_cast<const GridCellEditWin*>(grid->cellEditor);
  return edit != nullptr && edit->editor != nullptr ? edit->editor->kind : kEditorEdit;
}

void DefaultStartEdit(GridPane* pane) {
  pane->StartCellEdit();
}

void DefaultTellCurrentObject(WORD message, DWORD flags, LPARAM parameter) {
  if (ViewObjectEntry* object = EditedObject(GetCurrentViewState()))
    SendObjectMessage(object, message, flags, parameter);
}

int DefaultPasteFromFile() {
  return PasteFileIntoObject(GetCurrentViewState());
}
// A view without a window answers 0, and the Duplicate View command then leaves the document's
// modified mark alone.
int DefaultDuplicateView() {
  const ViewState* state = GetCurrentViewState();
  return state != nullptr && state->window != nullptr ? DuplicateCurrentView(state->window) : 0;
}
int DefaultRefreshView(Grid* grid) {
  return RefreshGridView(grid);
}
int DefaultFillField(Grid*) {
  ViewState* state = GetCurrentViewState();
  return state != nullptr ? FillFieldInFoundSet(state, EditedObject(state)) : 0;
}
// A crosstab's totals lines are made by its own definition, which is not built: none is added.
int NoAxisTotals(DocPartBase*, WORD) {
  return 0;
}
// The view's own insertion into the field it edits.
int DefaultInsertIntoField(WORD command) {
  ViewState* state = GetCurrentViewState();
  if (state == nullptr) return 0;
  return HandleBrowseCommand(state->window, state, command, 0);
}
int DefaultEndStylePainter() {
  ViewState* state = GetCurrentViewState();
  return state != nullptr ? EndFastFormat(state) : 0;
}
// No macro is ever left waiting by the macro runner as it stands.
int NoPendingMacro() {
  return 0;
}

// The entries are matched to the members of GridViewCalls by position. Several share a signature,
// such as DefaultImport and DefaultExport, so two of them swapped would still compile; a new
// member needs its default at the same place here.
const GridViewCalls kDefaults{DefaultCommit,
                              DefaultShowMessage,
                              DefaultImport,
                              DefaultExport,
                              DefaultRelayout,
                              DefaultRecordCount,
                              DefaultCopy,
                              DefaultClear,
                              DefaultSend,
                              DefaultPost,
                              DefaultRunMacro,
                              NoFunctionKeyMacro,
                              DefaultGoToDialog,
                              GoToGridRecord,
                              DefaultRecordCountValue,
                              DefaultEnabled,
                              DefaultEndEdit,
                              DefaultDesignAccess,
                              DefaultMayChangeDesign,
                              ReloadGridRecord,
                              DefaultSelectAll,
                              AddGridColumn,
                              RunGridCommand,
                              DefaultEditorWindow,
                              DefaultEditorKind,
                              DefaultStartEdit,
                              DefaultTellCurrentObject,
                              GridPrinterSetup,
                              UndoGridAction,
                              DefaultPasteFromFile,
                              DefaultDuplicateView,
                              DefaultRefreshView,
                              DefaultFillField,
                              ApplyGridValueCommand,
                              NoAxisTotals,
                              DefaultInsertIntoField,
                              StartGridStylePainter,
                              DefaultEndStylePainter,
                              NoPendingMacro};
// Never null: it starts at the defaults, and SetGridViewCalls puts them back when given null.
// Calls() can therefore dereference it without a test.
const GridViewCalls* g_calls = &kDefaults;

const GridViewCalls& Calls() {
  return *g_calls;
}

// Import (4006) or export: the record committed first, refused in preview.
LONG TransferRecords(bool import, Grid* grid) {
  if (Calls().commitRecord(grid) == 0) return 1;
  if (InPreview(GetCurrentViewState())) {
    Calls().showMessage(import ? IDS_IMPORT_IN_PREVIEW : IDS_EXPORT_IN_PREVIEW, kMessageIconHand);
    return 1;
  }
  if (import)
    Calls().importData();
  else
    Calls().exportData();
  // The result of the transfer is not looked at: the layout and the record count are brought up to
  // date whatever it returned.
  Calls().relayoutView();
  Calls().updateRecordCount();
  return 1;
}

// The editor's own clipboard command, when there is an editor.
bool ToEditor(UINT message, Grid* grid) {
  HWND editor = Calls().editorWindow(grid);
  if (editor == nullptr) return false;
  Calls().sendMessage(editor, message, 0, 0);
  return true;
}

LONG TypeFindOperator(WORD command, Grid* grid) {
  GridPane* pane = grid->activePane;
  if (pane == nullptr || !pane->TakesEdits()) return 0;
  // The editor window is asked for again after the start, because starting an edit need not leave
  // an editor open. If there is still none, the operator has nowhere to go and the command is not
  // handled.
  if (Calls().editorWindow(grid) == nullptr) Calls().startCellEdit(pane);
  HWND editor = Calls().editorWindow(grid);
  if (editor == nullptr) return 0;
  char text[kOperatorRoom] = {};
  if (GetFindOperatorText(command, text, sizeof text) == 0) return 0;
  Calls().sendMessage(editor, kEditorInsertText, 0, reinterpret_cast<LPARAM>(text));
  // Set only once the text has been sent to the editor, so a command without operator text leaves
  // the option bits unchanged.
  grid->options = static_cast<WORD>(grid->options | kGridOptionFindTyped);
  return 1;
}

// The refused cases (no document or view state, find, macro, preview, design, a crosstab) answer 1
// as well, so the command goes no further. A dialog result of 0 means no record was chosen and the
// grid stays where it is.
LONG GoToRecord(Grid* grid) {
  const ViewState* state = GetCurrentViewState();
  if (GetCurrentDocumentData() == nullptr || state == nullptr || (state->modeWord & kGoToRefusedModes) != 0 ||
      (state->modeWord & kViewModeDesign) != 0 || HasCompositeAxis(grid))
    return 1;
  const DWORD number = Calls().runGoToDialog(Calls().recordCount());
  if (number != 0) Calls().goToRecord(number, grid);
  return 1;
}

// Serves two command ranges. Up to kLastMacroCommand the distance from kFirstMacroCommand is the
// macro's index, so the first command runs macro 0. Higher ids are function keys, whose macro is
// looked up first. This relies on the function key range lying above the macro range.
LONG RunMacroCommand(WORD command) {
  const ViewState* state = GetCurrentViewState();
  if (IsFindMode(state)) return 1;
  if (command <= kLastMacroCommand) {
    Calls().runMacro(static_cast<int>(command - kFirstMacroCommand));
    return 1;
  }
  if (GetCurrentDocumentData() == nullptr) return 1;
  // A negative index means that no macro belongs to the key; the default lookup answers -1 for
  // every key.
  const int macro = Calls().functionKeyMacro(static_cast<WORD>(command - kFunctionKeyBase));
  if (macro >= 0) Calls().runMacro(macro);
  return 1;
}

// Print commands print the grid's preview form: preview on around the frame's printing.
LONG PrintThroughPreview(WORD command, Grid* grid) {
  // These are sent, not posted, because the order counts: the frame's command has to return before
  // the second IDM_PREVIEW turns the preview off again.
  Calls().sendMessage(grid->window, WM_COMMAND, IDM_PREVIEW, 0);
  Calls().sendMessage(MainFrameWindow, WM_COMMAND, command, 0);
  Calls().sendMessage(grid->window, WM_COMMAND, IDM_PREVIEW, 0);
  return 1;
}

// Show Data: the data shown in design or not; a crosstab paints only what it shows, so its painting
// follows and it is refreshed.
LONG ToggleShowData(Grid* grid) {
  ViewState* state = GetCurrentViewState();
  if (state == nullptr) return 0;
  // An open editor is closed before any flag changes. If it refuses to end, the view keeps its
  // present state and the command still counts as handled.
  if (grid->cellEditor != nullptr && Calls().endCellEdit(grid) == 0) return 1;
  state->displayFlags = static_cast<WORD>(state->displayFlags ^ kViewNoDataInDesign);
  // In design the browse bit stands for data being shown, as SetGridEditMode sets it up. A
  // crosstab that entered design with its data hidden has the display flag set and the browse bit
  // clear; one toggle clears the flag and sets the bit, and the next reverses both.
  if ((state->modeWord & kViewModeDesign) != 0)
    state->modeWord = static_cast<WORD>(state->modeWord ^ kViewModeBrowse);
  if (HasCompositeAxis(grid)) {
    const bool shown = (state->displayFlags & kViewNoDataInDesign) == 0;
    // The initialiser takes lParam first, then wParam. Against the message's name, wParam 1 lets
    // the grid paint and 0 suspends it, so shown data gives 1. The handler is called directly so
    // that the painting state is settled before the refresh below.
    WinMessage painting{0, shown ? 1U : 0U, kGridSuspendPainting, grid->window};
    HandleGridViewMessage(&painting, grid);
    Grids().RefreshGrid(1, 1, grid);
  }
  if (state->window != nullptr) InvalidateRect(state->window, nullptr, TRUE);
  RequestCommandUiUpdate();
  return 1;
}

// Find is tested first, so a pending find is finished through the frame's enter command before
// preview is considered. In preview the preview command is sent again as a toggle; otherwise the
// mode is set directly.
LONG Browse(Grid* grid) {
  const ViewState* state = GetCurrentViewState();
  if (IsFindMode(state))
    Calls().sendMessage(MainFrameWindow, WM_COMMAND, kEnterCommand, 0);
  else if (InPreview(state))
    Calls().sendMessage(MainFrameWindow, WM_COMMAND, IDM_PREVIEW, 0);
  else
    SetGridEditMode(kViewModeBrowse, grid);
  return 1;
}

// The current cell moved by Tab (across) or Enter (down); Shift goes back.
LONG MoveByKey(WORD key, Grid* grid) {
  GridPane* pane = grid->activePane;
  if (pane == nullptr) return 0;
  const bool back = GetKeyState(VK_SHIFT) < 0;
  const bool across = key == kEditorKeyTab;
  if (auto* cells = dynamic_cast<DataPane*>(pane)) {
    // Tab that finds no cell further on from a lone current cell leaves a form's embedded grid.
    const ItemPair& cell = grid->dataPart != nullptr ? grid->dataPart->current : ItemPair{};
    // Only Tab can make this true, so Enter never leaves the grid. A selection of more than the
    // current cell also keeps the user in it.
    const bool lone = across && cell.first != nullptr && cell.second != nullptr &&
                      IsJustTheCell(grid->dataPart->selection, cell) != FALSE;
    // The pair read above holds plain pointers to positions that the step may change, so copies of
    // the old place are taken first to compare with afterwards. They stay null when the cell is
    // not lone, which also switches off the test below.
    const std::unique_ptr<VPos> column(lone ? cell.first->ClonePosition() : nullptr);
    const std::unique_ptr<VPos> row(lone ? cell.second->ClonePosition() : nullptr);
    const LONG stepped = cells->StepCurrentCell(across ? TRUE : FALSE, back ? FALSE : TRUE, TRUE);
    const ItemPair& now = grid->dataPart != nullptr ? grid->dataPart->current : ItemPair{};
    // The grid is left only when the step reports success and yet both the column and the row are
    // where they were. A Tab that moved along either axis fails the comparison and stays in the
    // grid.
    if (stepped != 0 && column != nullptr && row != nullptr && SameRangeEnd(now.first, column.get()) &&
        SameRangeEnd(now.second, row.get()))
      LeaveGridByTab(grid, back ? TRUE : FALSE);
    return 1;
  }
  // In a header pane there is no data cell to step: Tab moves the pane's column position and Enter
  // its row position.
  const VPos* moved = across ? pane->position.first : pane->position.second;
  if (moved == nullptr) return 1;
  VPos* step = nullptr;
  try {
    step = moved->Clone();
  } catch (CException* e) {
    e->Delete();
    return 1;
  }
  if (back) {
    // At the first or last item the copy is not stepped. It then equals the old position, and the
    // move below is skipped.
    if (!step->AtFirst()) step->StepPrev();
  } else if (!step->IsAtLast()) {
    step->StepNext();
  }
  if (!step->SamePlace(*moved)) {
    // The pair only borrows its two positions: the stepped copy and the pane's own position on the
    // other axis. The copy must live through MoveGridCell and is deleted after it.
    const ItemPair place =
        across ? ItemPair{step, pane->position.second} : ItemPair{pane->position.first, step};
    grid->MoveGridCell(pane, place, FALSE);
  }
  delete step;
  return 1;
}

// Esc over a pending find in a worksheet or crosstab abandons the find request, the grid's form of
// the Esc a view's pane takes in find mode; its window and the pane's take the key alike.
bool CancelFindByEscape(WORD key, Grid* grid) {
  if (key != VK_ESCAPE || !IsFindMode(GetCurrentViewState())) return false;
  const ViewRecord* view = CurrentViewRecord();
  if (view == nullptr || view->gridObject != grid) return false;
  const WORD kind = ViewKindOf(view->kindFlags);
  if (kind != kViewWorksheet && kind != kViewCrosstab) return false;
  AbandonGridRecord(grid);
  return true;
}

// Preview over a pending find shows the find cancelled first; the view window then takes the
// command and lays the pages out.
LONG CancelFindBeforePreview(Grid* grid) {
  const ViewState* state = GetCurrentViewState();
  // The Esc is sent so that the find is given up before this command returns. In preview it is
  // left out, because the same command then closes the preview.
  if (IsFindMode(state) && !InPreview(state)) Calls().sendMessage(grid->window, WM_CHAR, VK_ESCAPE, 0);
  return 0;
}

// Answers 0 for characters other than Tab and Enter, leaving them unhandled. In find mode Enter
// carries out the find instead of moving down, so that test has to come before MoveByKey.
LONG HandleChar(WORD key, Grid* grid) {
  if (key != kEditorKeyTab && key != kEditorKeyEnter) return 0;
  if (key == kEditorKeyEnter && IsFindMode(GetCurrentViewState())) {
    Calls().sendMessage(grid->window, WM_COMMAND, kEnterCommand, 0);
    return 1;
  }
  return MoveByKey(key, grid);
}

// The scroll bar's control id picks the pane, not the message, so WM_HSCROLL and WM_VSCROLL share
// this routine. Ids 0 and 1 are the column header panes, 2 and 3 the row header panes: id 3 gives
// rowHeaders[1]. A scroll message without a control gets -1 and is not handled.
LONG Scroll(WPARAM wParam, LPARAM lParam, Grid* grid) {
  const int id = lParam != 0 ? GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) : -1;
  if (id < 0 || id >= kScrollBarPanes) return 0;
  GridPane* pane = id < 2 ? grid->columnHeaders[id] : grid->rowHeaders[id - 2];
  if (pane == nullptr) return 0;
  ScrollGridPane(LOWORD(wParam), HIWORD(wParam), pane);
  return 1;
}

// Bit 4 of wParam shows the selection, and the two low bits, when both set, keep the grid's owned
// objects. So 7 shows it and keeps them, 4 shows it and deletes them, and 3 hides it and keeps
// them.
LONG ShowSelection(WPARAM wParam, Grid* grid) {
  grid->selectionShown = (wParam & 4) != 0 ? 4 : 0;
  if ((wParam & 3) != 3) {
    // The loop variable is a reference to the stored pointer, so the null lands in the grid's
    // array. Without it a second message would delete the same objects again.
    for (CObject*& object : grid->ownedObjects) {
      delete object;
      object = nullptr;
    }
  }
  return 1;
}

// Both the grid's ControlFlags() answer and its controlFlags field must be zero. Editor colours
// and the suspending of painting apply to such grids only.
bool IsViewGrid(Grid* grid) {
  return grid->ControlFlags() == 0 && grid->controlFlags == 0;
}

// The first header pane showing the axis part (the left column header or the upper row header).
GridPane* FirstHeaderOf(const DocPartBase* axis, Grid* grid) {
  for (GridPane* pane : {grid->columnHeaders[0], grid->rowHeaders[0]}) {
    if (pane != nullptr && axis != nullptr && pane->axis == axis) return pane;
  }
  return nullptr;
}

// A column's label edited: the selection's first item alone selected in its header, a second time
// when the grid has a current cell (the second press of a label edit).
LONG EditColumnLabel(Grid* grid) {
  // The column axis wins when it has a selected item; otherwise the row axis is tried, and the
  // command does nothing if that has no selection either.
  DocPartBase* axis = grid->axisParts[0] != nullptr && GetAxisSelection(*grid->axisParts[0]).first != nullptr
                          ? grid->axisParts[0]
                          : grid->axisParts[1];
  if (axis == nullptr || GetAxisSelection(*axis).first == nullptr) return 1;
  GridPane* pane = FirstHeaderOf(axis, grid);
  if (pane == nullptr) return 1;
  VPos* item = nullptr;
  try {
    // The item is copied because selecting it alone changes the very selection it was read from.
    // The copy stays valid for the second call and is deleted here.
    item = GetAxisSelection(*axis).first->Clone();
  } catch (CException* e) {
    e->Delete();
    return 1;
  }
  SelectHeaderLines(item, item, pane);
  if (grid->dataPart != nullptr && grid->dataPart->current.first != nullptr)
    SelectHeaderLines(item, item, pane);
  delete item;
  return 1;
}

// The summing line a crosstab adds to an axis, or a worksheet's blank column.
LONG AddSummaryLine(WORD command, Grid* grid) {
  if (HasCompositeAxis(grid)) {
    if (command == IDM_ADD_COLUMN) Calls().addAxisTotals(grid->axisParts[0], kTotalsSummarising);
    if (command == IDM_SUMMARIZE_COLUMNS) Calls().addAxisTotals(grid->axisParts[1], kTotalsSummarising);
    return 1;
  }
  if (command != IDM_SUMMARIZE_COLUMNS) Calls().addColumn(grid);
  return 1;
}

// The edit window's colours, from the style of the cell being edited. The brush is kept for the
// grid window's procedure to answer (a grid's answer cannot carry a handle).
HBRUSH g_editorBrush = nullptr;
// The current cell's own style comes first. The grid's cellStyle stands in when the active pane is
// no data pane or the cell has no style. An answer of 0 means that no brush was prepared.
LONG EditorColours(HDC dc, Grid* grid) {
  if (!IsViewGrid(grid) || grid->cellEditor == nullptr || dc == nullptr) return 0;
  auto* pane = dynamic_cast<DataPane*>(grid->activePane);
  const RTextStyle* style = pane != nullptr ? pane->CurrentCellObject().CellStyle() : nullptr;
  if (style == nullptr) style = &grid->cellStyle;
  g_editorBrush = PrepareEditColours(dc, style->attributes);
  return g_editorBrush != nullptr ? 1 : 0;
}

// The grid's picture or text, kept for the grid window's procedure to answer at once.
HANDLE g_picture = nullptr;
LONG RenderGridPicture(UINT format, Grid* grid) {
  g_picture = RenderGridData(format, grid);
  return g_picture != nullptr ? 1 : 0;
}

}  // namespace

// Reading the handle also clears it, so each picture is handed out once and a second call gets
// null.
HANDLE TakeGridPicture() {
  HANDLE picture = g_picture;
  g_picture = nullptr;
  return picture;
}

// Turns the handler's LONG into the window's answer. For the two messages that answer with a
// handle, a 1 only says that one is waiting in a static, so this has to follow the handler before
// another such message replaces it. A 0 passes through and fetches nothing.
LRESULT GridWindowAnswer(UINT message, LONG answer) {
  if (answer == 0) return 0;
  if (message == WM_CTLCOLOR) return reinterpret_cast<LRESULT>(TakeGridEditorBrush());
  if (message == kViewRenderFormatMessage) return reinterpret_cast<LRESULT>(TakeGridPicture());
  return answer;
}

// Null means that the focus is to be left where it is; the WM_SETFOCUS case then makes no SetFocus
// call.
HWND GridFocusTarget(Grid* grid) {
  const int kind = Calls().editorKind(grid);
  if (kind == kNoCellEditor) return grid->window;
  // A list box takes the keyboard when the user clicks into it, not when the grid is given it.
  return kind != kEditorListBox ? Calls().editorWindow(grid) : nullptr;
}

HBRUSH TakeGridEditorBrush() {
  HBRUSH brush = g_editorBrush;
  g_editorBrush = nullptr;
  return brush;
}

void SetGridCommandStateQuery(BOOL (*query)(UINT id)) {
  g_commandState = query;
}

const GridViewCalls& DefaultGridViewCalls() {
  return kDefaults;
}

// The table is kept by pointer, so it must outlive its use. The previous one is returned for the
// caller to put back.
const GridViewCalls* SetGridViewCalls(const GridViewCalls* calls) {
  const GridViewCalls* previous = g_calls;
  g_calls = calls != nullptr ? calls : &kDefaults;
  return previous;
}

// An answer of 0 means the grid did not handle the command; 1 means it was dealt with, which
// includes commands refused or without effect. The ranges are tested before the switch, so an id
// inside one of them does not reach a case below.
LONG RunGridViewCommand(WORD command, LPARAM, Grid* grid) {
  if (grid == nullptr) return 0;
  if (command >= kFirstFindOperator && command <= kLastFindOperator) return TypeFindOperator(command, grid);
  if (command >= kFirstMacroCommand && command <= kLastMacroCommand) return RunMacroCommand(command);
  if (command >= kFirstFunctionKey && command <= kLastFunctionKey) return RunMacroCommand(command);
  switch (command) {
    case IDM_PRINT_PAGE:
    case IDM_PRINT:
    case IDM_PRINT_NO_DIALOG:
      return PrintThroughPreview(command, grid);
    case IDM_IMPORT:
      return TransferRecords(true, grid);
    case IDM_EXPORT:
      return TransferRecords(false, grid);
    case IDM_CUT:
      // An open editor takes the cut for its own text, and the cells are then left alone.
      if (ToEditor(WM_CUT, grid)) return 1;
      // Only what reached the clipboard is taken away.
      if (Calls().copyToClipboard(1, 1, grid) != 0) Calls().clearSelection(grid);
      return 1;
    case IDM_COPY: {
      const WORD kind = GetGridSelectionKind(grid);
      // Every cell made current opens its editor, so a selection of several cells is copied as
      // cells; the editor's text is copied only when the selection is its one cell.
      if ((kind & kSelectSeveral) == 0 && ToEditor(WM_COPY, grid)) return 1;
      // The second argument is 0 when nothing is selected or both axes are, and 1 for any other
      // selection.
      Calls().copyToClipboard(0, kind == kSelectBothAxes || kind == 0 ? 0 : 1, grid);
      return 1;
    }
    // Unlike cut and copy there is no fallback on the cells: without an editor the command is
    // reported as not handled.
    case IDM_PASTE:
      return ToEditor(WM_PASTE, grid) ? 1 : 0;
    case IDM_SELECT_ALL:
      return Calls().selectAll(grid);
    case IDM_CLEAR:
      Calls().clearSelection(grid);
      return 1;
    case IDM_DESIGN:
    case IDM_DESIGN_ALT:
      SetGridEditMode(kViewModeDesign, grid);
      return 1;
    case IDM_BROWSE:
    case IDM_BROWSE_ALT:
      return Browse(grid);
    case IDM_PREVIEW:
      return CancelFindBeforePreview(grid);
    case IDM_SHOW_DATA:
    case IDM_SHOW_DATA_ALT:
      return ToggleShowData(grid);
    case IDM_SORT_ASCENDING:
    case IDM_SORT_DESCENDING:
    case IDM_DEFINE_SORT:
    case IDM_NEW_RECORD:
    case IDM_DUPLICATE_RECORD:
    case kNewRecordAlt:
    case IDM_DELETE_RECORD:
    case IDM_HIDE_RECORD:
    case kDeleteRecordAlt:
    case IDM_NEXT_RECORD:
    case IDM_PREVIOUS_RECORD:
    case IDM_FIRST_RECORD:
    case IDM_LAST_RECORD:
    case IDM_DELETE_FOUND_SET:
    case IDM_SELECT_HEADER:
      // The whole group shares one routine and its result is dropped, so these commands count as
      // handled even when the routine does nothing.
      Calls().recordCommand(command, grid);
      return 1;
    case IDM_GO_TO:
      return GoToRecord(grid);
    case kEnterCommand:
    case IDM_FIND:
    case IDM_FIND_ALT:
    case IDM_FIND_AGAIN:
    case IDM_FIND_SPECIAL:
    case IDM_FIND_SPECIAL_ALT:
    case IDM_SHOW_ALL:
    case kShowAllAlt:
      return HandleGridFindCommand(command, grid);
    case IDM_SUMMARY_AVERAGE:
    case IDM_SUMMARY_COUNT:
    case IDM_SUMMARY_SUM:
    case IDM_SUMMARY_MINIMUM:
    case IDM_SUMMARY_MAXIMUM:
    case IDM_SUMMARY_STD_DEVIATION:
    case IDM_SUMMARY_VARIANCE:
    case IDM_SUMMARY_NET_PRESENT_VALUE:
      // Summaries apply to crosstabs only. The value passed on is the distance from
      // IDM_SUMMARY_AVERAGE, so Average gives 0; the ids and the numbers that the value command
      // expects must keep step.
      if (HasCompositeAxis(grid))
        Calls().valueCommand(static_cast<WORD>(command - IDM_SUMMARY_AVERAGE), grid);
      return 1;
    case IDM_SELECT_CELLS:
      // Without a left edge there is no selection to show, and the command does nothing.
      if (grid->dataPart != nullptr && grid->dataPart->selection.left != nullptr) grid->ShowGridSelection();
      return 1;
    case IDM_ADD_COLUMN:
    case kAddColumnAlt:
    case IDM_SUMMARIZE_COLUMNS:
      return AddSummaryLine(command, grid);
    case IDM_EDIT_COLUMN_LABEL:
      return EditColumnLabel(grid);
    case IDM_PRINT_SETUP:
      Calls().pageSetup(FALSE, nullptr, grid);
      return 1;
    case IDM_UNDO:
      Calls().undoGridAction(grid);
      // Posted, so the frame refreshes itself after this command has returned and the undo is
      // complete.
      Calls().postMessage(MainFrameWindow, WM_COMMAND, kFrameRefreshCommand, 1);
      return 1;
    case IDM_PASTE_FROM_FILE:
      Calls().pasteFromFile();
      return 1;
    case IDM_DUPLICATE_VIEW:
      if (Calls().duplicateView() != 0) {
        if (DocumentData* document = GetCurrentDocumentData()) document->modified = 1;
      }
      return 1;
    case IDM_REFRESH:
      Calls().refreshView(grid);
      return 1;
    case IDM_FILL_FIELD:
      if (!Calls().isCommandEnabled(IDM_FILL_FIELD)) return 1;
      Calls().fillField(grid);
      if (grid->window != nullptr) InvalidateRect(grid->window, nullptr, TRUE);
      return 1;
    case IDM_INSERT_DATE:
    case IDM_INSERT_PREVIOUS_VALUE:
    case IDM_INSERT_TIME:
      if (Calls().isCommandEnabled(command)) Calls().insertIntoField(command);
      return 1;
    case IDM_FAST_FORMAT:
      if (Calls().isCommandEnabled(IDM_FAST_FORMAT)) Calls().startStylePainter(grid);
      return 1;
    case IDM_END_FAST_FORMAT: {
      const ViewState* state = GetCurrentViewState();
      // A style of 0 means that no format is being carried, so there is nothing to end.
      if (state != nullptr && state->fastFormatStyle != 0) Calls().endStylePainter();
      return 1;
    }
    case kMoreMacrosCommand:
      Calls().runPendingMacro();
      return 1;
    case IDM_INSERT_OBJECT:
      Calls().tellCurrentObject(kObjectCommand, IDM_INSERT_OBJECT, 0);
      return 1;
    case IDM_OBJECT_PROPERTIES:
      Calls().postMessage(MainFrameWindow, WM_COMMAND, kFrameRefreshCommand, 0);
      return 1;
    default:
      return 0;
  }
}

// For most messages 1 means handled and 0 leaves the message to the caller. For the colour and
// picture messages, 1 says that a handle is waiting, which GridWindowAnswer exchanges for it.
LONG HandleGridViewMessage(WinMessage* message, Grid* grid) {
  if (grid == nullptr) return 0;
  switch (message->message) {
    case WM_SETFOCUS:
      if (HWND target = GridFocusTarget(grid)) SetFocus(target);
      return 0;
    case kViewRenderFormatMessage:
      return RenderGridPicture(static_cast<UINT>(message->wParam), grid);
    // Answering 1 tells Windows that the background is taken care of, so it is not erased before
    // painting.
    case WM_ERASEBKGND:
      return 1;
    case WM_CTLCOLOR:
      return EditorColours(reinterpret_cast<HDC>(message->wParam), grid);
    case WM_KEYDOWN:
      // The Delete key is held to the state of the Clear command. While Clear is disabled the key
      // is reported as not handled and does not reach HandleGridKeyDown.
      if (message->wParam == VK_DELETE && !Calls().isCommandEnabled(IDM_CLEAR)) return 0;
      return HandleGridKeyDown(static_cast<WORD>(message->wParam), grid);
    case WM_CHAR:
      if (CancelFindByEscape(static_cast<WORD>(message->wParam), grid)) return 1;
      return HandleChar(static_cast<WORD>(message->wParam), grid);
    case WM_COMMAND:
      return RunGridViewCommand(LOWORD(message->wParam), message->lParam, grid);
    case WM_HSCROLL:
    case WM_VSCROLL:
      return Scroll(message->wParam, message->lParam, grid);
    case kGridTableChanged:
      Calls().tellCurrentObject(kObjectItemNotice, static_cast<DWORD>(message->wParam), message->lParam);
      return 1;
    case kGridSuspendPainting:
      if (!IsViewGrid(grid)) return 0;
      // The window's redraw state and the grid's own flag change together: wParam 0 turns redraw
      // off and sets kGridPaintingSuspended, any other value turns it on and clears the flag.
      SetViewRedraw(grid->window, message->wParam != 0 ? TRUE : FALSE);
      grid->flags = static_cast<WORD>(message->wParam == 0 ? (grid->flags | kGridPaintingSuspended)
                                                           : (grid->flags & ~kGridPaintingSuspended));
      return 1;
    case kGridFieldsDropped:
      return DropFieldsOnGrid(message->wParam, reinterpret_cast<const GridFieldDrop*>(message->lParam), grid);
    case kGridShowSelection:
      return ShowSelection(message->wParam, grid);
    default:
      return 0;
  }
}

// Answers 0 when the switch is refused, by an editor that will not end or by the design access
// check. Both are asked before the mode word changes, so a refusal leaves the view in its old
// mode.
int SetGridEditMode(WORD mode, Grid* grid) {
  ViewState* state = GetCurrentViewState();
  if (grid == nullptr || state == nullptr) return 0;
  const bool composite = HasCompositeAxis(grid) != FALSE;
  if (grid->cellEditor != nullptr && Calls().endCellEdit(grid) == 0) return 0;
  if (mode == kViewModeDesign && Calls().designAccess(grid) == 0) return 0;
  // A crosstab whose data stays hidden in design is designed as it stands, without browsing.
  const bool dataHidden = composite && (state->displayFlags & kViewNoDataInDesign) != 0;
  // The mode word is replaced, not added to, so bits such as find or preview are dropped. Design
  // on a worksheet ends as design, grid and browse together; on a crosstab with hidden data it
  // ends as design and grid only.
  state->modeWord = static_cast<WORD>(mode | kViewModeGrid);
  if (mode == kViewModeDesign) {
    if (!dataHidden) state->modeWord = static_cast<WORD>(state->modeWord | kViewModeBrowse);
    state->scrollOriginX = 0;
    state->scrollOriginY = 0;
  }
  if (state->window != nullptr) InvalidateRect(state->window, nullptr, TRUE);
  // Menus that were not refreshed for the mode are drawn again, with the status bar's layout.
  if (RequestMenuUpdate(state->modeWord, state->view) == 0) {
    if (MainFrameWindow != nullptr) DrawMenuBar(MainFrameWindow);
    SetStatusBarMode();
  }
  SwitchModeBars(state);
  // The window is read before the view is released, because the state may not be usable
  // afterwards. Making the view current again is also why the state is fetched anew below, and why
  // a null one must be allowed for there.
  if (HWND window = state->window) {
    ReleaseCurrentView();
    SetCurrentView(window);
  }
  Calls().postMessage(MainFrameWindow, WM_COMMAND, kFrameRefreshCommand, 1);
  state = GetCurrentViewState();
  if (state == nullptr) return 1;
  // The laid-out mark is cleared first and set again only after the records are reloaded. A
  // crosstab entering design with its data hidden skips the reload and so stays unmarked.
  state->displayFlags = static_cast<WORD>(state->displayFlags & ~kViewLaidOut);
  if (mode == kViewModeBrowse || !dataHidden) {
    Calls().reloadRecords(grid);
    state->displayFlags = static_cast<WORD>(state->displayFlags | kViewLaidOut);
  }
  return 1;
}

// Called both while fields are dragged and when they are dropped. Anything but kFieldDropInsert
// only shows where they would land, and answers 1 over a pane and 0 elsewhere. Design mode and
// drops of another kind are refused before the grid is touched.
LONG DropFieldsOnGrid(WPARAM kind, const GridFieldDrop* drop, Grid* grid) {
  const ViewState* state = GetCurrentViewState();
  if (grid == nullptr || drop == nullptr || state == nullptr || state->view == nullptr) return 0;
  if ((state->modeWord & kViewModeDesign) != 0 || drop->kind != kFieldDropRecord) return 0;
  GridPane* target = FindDropPane(drop->point, FALSE, grid);
  // Permission matters only over a pane. Elsewhere the call goes on, so that the feedback for the
  // drag is still brought up to date.
  if (target != nullptr && Calls().mayChangeDesign(grid) == 0) return 0;
  if (kind != kFieldDropInsert || target == nullptr) {
    grid->dropState = static_cast<WORD>(kGridDropPlacing | (kind == 0 ? kGridDropKindNone : 0));
    grid->dropPoint = drop->point;
    // The drag is played to the grid as a mouse move, with the drop state set just for that call.
    // It is cleared straight after, so later real mouse moves are not taken for a drag.
    WinMessage moved{MAKELPARAM(drop->point.x, drop->point.y), 0, WM_MOUSEMOVE, grid->window};
    grid->OnMouseMove(&moved);
    grid->dropState = 0;
    grid->dropPoint = POINT{};
    return target != nullptr ? 1 : 0;
  }
  ResetGridState(1, grid);
  // True over a header of a worksheet's plain column axis, where the columns can be inserted
  // directly. Other targets, a crosstab's included, take each field through a mouse release in the
  // drop state.
  const bool plainAxis = !HasCompositeAxis(grid) && target->isHeader && target->axis != nullptr &&
                         target->axis->Kind() == kTagTablePart;
  PartMeasures& measures = GetPartMeasures();
  // The fields go in from last to first, since each is placed before the one already at the drop
  // point. Dropping A, B and C before X inserts C, then B before C, then A before B, which gives
  // A, B, C, X.
  for (int i = drop->count - 1; i >= 0; --i) {
    char name[kFieldNameRoom] = {};
    // A field whose name cannot be had ends the loop; fields already inserted stay, and the drop
    // still answers 1.
    if (FormatFieldReference(state->document, drop->fields[i], name, kFieldNameUnqualified) == 0) break;
    // In twips: at 15 twips a pixel the margin is 6 * 15 = 90, so a name 600 wide makes a column
    // of 690.
    const DWORD width = measures.TextWidth(grid->headingStyle, name) +
                        static_cast<DWORD>(kDroppedColumnMargin * measures.PixelTwips());
    // Declared outside the try so that the handler can free a part whose column could not be made.
    // If the part itself failed, the pointer is still null and deleting it does nothing.
    RTablePart* part = nullptr;
    try {
      part = new RTablePart;
      part->AddTail(new TableColumn(drop->fields[i], name, static_cast<WORD>(width)));
    } catch (CException* e) {
      e->Delete();
      delete part;
      break;
    }
    if (plainAxis) {
      // The hit column, found again for every field, takes the next field before it.
      const RECT area = GetWinRectInWindow(target);
      // The drop point is relative to the grid's window, while the hit test wants it relative to
      // the pane, so the pane's corner is taken off.
      const POINT inPane{drop->point.x - area.left, drop->point.y - area.top};
      HitTestHeader(inPane, FALSE, FALSE, target);
      InsertColumns(part, target);
    } else {
      grid->dropState = kGridDropPlacing;
      WinMessage released{MAKELPARAM(drop->point.x, drop->point.y), 0, WM_LBUTTONUP, grid->window};
      grid->OnMouseUp(&released);
    }
    // The inserted columns are copies: the part's own go with it.
    delete part;
  }
  // Reached after a broken-off loop as well, so the grid does not remain in the drop state when a
  // field fails.
  grid->dropState = 0;
  grid->dropPoint = POINT{};
  return 1;
}
