/*
 * Makes, fills and hides the window from which fields are placed, and keeps the current view
 * state's fieldPicker pointer in step with it. MakePicker stores that pointer once the window
 * exists and PostNcDestroy clears it before the object deletes itself. One list box serves both
 * modes: SetPickerMode picks the source and refills the list, and SizeForMode afterwards fits the
 * window. After a field definition NoteNewFields gathers the marked fields, turns the view to
 * design and hands them to the picker. Closing merely hides the window;
 * MakeOrDestroyFieldPicker(FALSE) destroys it.
 */
#include "winmgr/views/fieldpicker.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/widelistbox.h"
#include "utils/fieldservices.h"
#include "utils/propatoms.h"
#include "winmgr/objects/addfield_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/viewframe.h"
#include "winmgr/views/viewswitching.h"

IMPLEMENT_DYNAMIC(RFieldPickerDlg, RDialog)

BEGIN_MESSAGE_MAP(RFieldPickerDlg, RDialog)
END_MESSAGE_MAP()

namespace {

// Null until SetPickerFieldDefinition installs a runner; DefineField does nothing as long as it is
// null.
PickerFieldDefinition g_defineField = nullptr;

// The caller's BOOL arrives as the creation parameter and is kept in DWLP_USER, so that the check
// box can be written back before the dialog ends. Cancelling answers 0, the same as choosing to go
// on designing.
INT_PTR CALLBACK BrowseQuestionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const WORD id = LOWORD(wParam);
  if (id != IDC_CONTINUE_BROWSE && id != IDC_CONTINUE_DESIGN && id != IDCANCEL) return FALSE;
  // The check box is read for all three ways out, so "don't ask" is kept even when the user
  // cancels.
  if (auto* dontAsk = reinterpret_cast<BOOL*>(GetWindowLongPtr(dialog, DWLP_USER)))
    *dontAsk = IsDlgButtonChecked(dialog, IDC_CONTINUE_DONT_ASK) == BST_CHECKED;
  EndDialog(dialog, id == IDC_CONTINUE_BROWSE ? 1 : 0);
  return TRUE;
}

// An answer other than 1, a dialog that could not be run included, counts as not browsing.
BOOL AskBrowseQuestion(HWND owner, BOOL* dontAsk) {
  HINSTANCE instance = ProgramInstance ? ProgramInstance : GetModuleHandle(nullptr);
  return RunModalDialog(instance, MAKEINTRESOURCE(IDD_CONTINUE_BROWSING), owner, &BrowseQuestionProc,
                        reinterpret_cast<LPARAM>(dontAsk)) == 1;
}

PickerBrowseQuestion g_askBrowse = &AskBrowseQuestion;

// A field reference's text and its zero.
constexpr int kReferenceRoom = 256;

bool IsNewFieldMarked(const FieldDescriptor& field) {
  return (field.options & kOptionCollectMark) != 0;
}

// Field numbers count from 1 while the array counts from 0: the first field of table 3 becomes
// MakeFieldId(3, 1). A null table adds nothing, so callers may pass one that does not exist.
void CollectMarked(const TableDescriptor* table, WORD tableId, RFieldIDArray* out) {
  for (WORD i = 0; table && i < table->fieldCount; ++i)
    if (IsNewFieldMarked(table->fields[i])) AddFieldId(MakeFieldId(tableId, static_cast<WORD>(i + 1)), out);
}

// Counts as 0 while no frame service for it is installed.
int StatusBarHeight() {
  const ViewFrameServices& frame = GetViewFrameServices();
  return frame.statusBarHeight ? frame.statusBarHeight() : 0;
}

RFieldPickerDlg* PickerOf(const ViewState* state) {
  return state ? static_cast<RFieldPickerDlg*>(state->fieldPicker) : nullptr;
}

// The preview bit wins: a view in design mode that is being previewed shows no picker.
bool ShowsPicker(const ViewState* state) {
  return (state->modeWord & (kViewModeDesign | kViewModeGrid)) && !(state->modeWord & kViewModePreview);
}

// The state learns of the picker after its window exists, so a failed creation leaves the state's
// reference as it was.
RFieldPickerDlg* MakePicker(ViewState* state, const RFieldIDArray* fields) {
  auto* picker = new RFieldPickerDlg(state, fields);
  if (!picker->Create(CWnd::FromHandle(MainFrameWindow))) {
    delete picker;
    return nullptr;
  }
  state->fieldPicker = picker;
  return picker;
}

}  // namespace

PickerFieldDefinition SetPickerFieldDefinition(PickerFieldDefinition run) {
  const PickerFieldDefinition previous = g_defineField;
  g_defineField = run;
  return previous;
}

// Null puts the built-in question back, so g_askBrowse is never null and OnClose can call it
// unchecked.
PickerBrowseQuestion SetPickerBrowseQuestion(PickerBrowseQuestion ask) {
  const PickerBrowseQuestion previous = g_askBrowse;
  g_askBrowse = ask ? ask : &AskBrowseQuestion;
  return previous;
}

// The ids are copied, so the caller's array need not outlive the call. An empty array is treated
// like null and leaves the picker listing all fields.
RFieldPickerDlg::RFieldPickerDlg(ViewState* state, const RFieldIDArray* newFields) : m_state(state) {
  if (newFields && newFields->GetSize() > 0) {
    m_newFields.Copy(*newFields);
    m_mode = kPickerNewFields;
  }
}

RFieldPickerDlg::~RFieldPickerDlg() = default;

BOOL RFieldPickerDlg::Create(CWnd* parent) {
  RegisterHListBoxClasses(ProgramInstance ? ProgramInstance : GetModuleHandle(nullptr));
  return RDialog::Create(IDD_ADD_FIELD, parent);
}

BOOL RFieldPickerDlg::OnInitDialog() {
  RDialog::OnInitDialog();
  // At the frame's bottom right, clear of its scroll bars and status bar.
  RECT frame{};
  RECT own{};
  if (MainFrameWindow) ::GetWindowRect(MainFrameWindow, &frame);
  ::GetWindowRect(m_hWnd, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  // With a frame right edge of 1000, a width of 200 and a scroll bar of 17 the window starts at
  // 1000 - 200 - 17 - 8 = 775.
  const int left = frame.right - width - GetSystemMetrics(SM_CXVSCROLL) - 8;
  const int top = frame.bottom - height - StatusBarHeight() - GetSystemMetrics(SM_CYHSCROLL) - 10;
  ::SetWindowPos(m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  m_list.SubclassDlgItem(IDC_PICKER_FIELDS, this);
  // While fields are dragged out of the list the view knows a drag runs.
  if (m_state != nullptr) m_list.SetDragSourceSlot(&m_state->dragSource);
  // The tables come before the mode, because SetPickerMode fills the field list from the table
  // chosen in the combo.
  FillTables();
  // The mode first: cutting the window for all fields then hides both mode buttons below the cut.
  SetPickerMode(m_mode);
  SizeForMode(m_mode);
  return TRUE;
}

// The last call the window makes on the object, which must therefore come from new and must not be
// touched afterwards. The reference is cleared only while it still names this picker, so one
// already cleared or replaced is left alone.
void RFieldPickerDlg::PostNcDestroy() {
  if (m_state && m_state->fieldPicker == this) m_state->fieldPicker = nullptr;
  delete this;
}

// Selecting by message sends no CBN_SELCHANGE, so the field list does not follow by itself;
// callers refill it where it is needed.
void RFieldPickerDlg::FillTables() {
  HWND combo = ::GetDlgItem(m_hWnd, IDC_PICKER_TABLES);
  FillTableList(GetCurrentDocumentData(), combo, 0);
  ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

void RFieldPickerDlg::FillFields() {
  HWND list = ::GetDlgItem(m_hWnd, IDC_PICKER_FIELDS);
  if (m_mode == kPickerNewFields) {
    ::SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < m_newFields.GetSize(); ++i) {
      char reference[kReferenceRoom] = "";
      const DWORD id = m_newFields.GetAt(i);
      FormatFieldReference(GetCurrentDocumentData(), id, reference, 0);
      // The position comes from the list's answer, as a sorted list need not add at the end; a
      // negative answer is an error and gets no data.
      const auto at = ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(reference));
      if (at >= 0) ::SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(id));
    }
    return;
  }
  // The table number sits in the high word: table 3 is stored as 0x00030000. A negative answer or
  // a number outside 1 to 255 leaves the list as it stands.
  const LONG data = GetSelectedItemData(::GetDlgItem(m_hWnd, IDC_PICKER_TABLES));
  const WORD table = HIWORD(data);
  if (data < 0 || table < 1 || table > 255) return;
  FillFieldList(GetCurrentDocumentData(), table, m_hWnd, IDC_PICKER_FIELDS, 0);
}

// Asking for new fields while none are kept falls back to all fields, so m_mode may differ from
// the argument. The window's height is not touched; a caller that wants it refitted calls
// SizeForMode next.
void RFieldPickerDlg::SetPickerMode(WORD mode) {
  if (mode == kPickerNewFields && m_newFields.GetSize() == 0) mode = kPickerAllFields;
  m_mode = mode;
  const bool newFields = mode == kPickerNewFields;
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_PICKER_SHOW_ALL), newFields ? SW_SHOW : SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_PICKER_SHOW_NEW), newFields ? SW_HIDE : SW_SHOW);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_PICKER_TABLES), newFields ? FALSE : TRUE);
  FillFields();
  // Move-on-drop lets the list of new fields shrink as they are placed, which OnFieldListChange
  // and the show-all button rely on.
  m_list.SetMoveOnDrop(newFields ? TRUE : FALSE);
}

void RFieldPickerDlg::SizeForMode(WORD mode) {
  HWND below = ::GetDlgItem(m_hWnd, mode == kPickerNewFields ? IDC_PICKER_SHOW_ALL : IDC_PICKER_DEFINE);
  if (!below) return;
  RECT button{};
  ::GetWindowRect(below, &button);
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  POINT clientOrigin{0, 0};
  ::ClientToScreen(m_hWnd, &clientOrigin);
  // What lies under the client area: for a window 400 high whose client area starts 30 down and is
  // 366 high, 400 - 30 - 366 = 4.
  const int belowFrame = (window.bottom - window.top) - (clientOrigin.y - window.top) - client.bottom;
  const int halfUnit = HIWORD(GetDialogBaseUnits()) / 2;
  const int height = button.bottom + halfUnit + belowFrame - window.top;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Both mode buttons go here, even the one SetPickerMode has just shown, so this must run after
  // it. The other branch enables them again but leaves their visibility to SetPickerMode.
  if (mode == kPickerAllFields) {
    for (int id : {IDC_PICKER_SHOW_ALL, IDC_PICKER_SHOW_NEW}) {
      ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
      ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
    }
  } else {
    for (int id : {IDC_PICKER_SHOW_ALL, IDC_PICKER_SHOW_NEW}) ::EnableWindow(::GetDlgItem(m_hWnd, id), TRUE);
  }
}

// Compares against m_shown and not the window's own visibility, so showing and hiding should go
// through here. SW_SHOWNOACTIVATE leaves the focus where it was.
void RFieldPickerDlg::SetShown(BOOL shown) {
  if (!m_hWnd || (shown ? TRUE : FALSE) == m_shown) return;
  ::ShowWindow(m_hWnd, shown ? SW_SHOWNOACTIVATE : SW_HIDE);
  m_shown = shown ? TRUE : FALSE;
}

// The fields must be copied before the mode is set, or SetPickerMode would find none and fall
// back. m_autoOpen makes the list return to all fields, instead of closing, when the last new
// field leaves it.
void RFieldPickerDlg::ShowNewFields(const RFieldIDArray& fields, WORD returnMode) {
  m_newFields.Copy(fields);
  m_returnMode = returnMode;
  m_autoOpen = TRUE;
  SetPickerMode(kPickerNewFields);
  SizeForMode(kPickerNewFields);
}

// A table number outside 1 to 255 leaves the combo alone, and FillFields then lists by the current
// mode. Index -1 clears the whole selection first, so that the given field ends up the sole one
// selected.
void RFieldPickerDlg::SelectField(DWORD fieldId) {
  const WORD table = HIWORD(fieldId);
  if (table >= 1 && table <= 255)
    SelectListItemByData(::GetDlgItem(m_hWnd, IDC_PICKER_TABLES), static_cast<LONG>(MAKELONG(0, table)));
  FillFields();
  HWND list = ::GetDlgItem(m_hWnd, IDC_PICKER_FIELDS);
  ::SendMessage(list, LB_SETSEL, FALSE, -1);
  const int at = FindListItemByData(list, static_cast<LONG>(fieldId));
  if (at >= 0) {
    ::SendMessage(list, LB_SETSEL, TRUE, at);
    ::SendMessage(list, LB_SETCARETINDEX, static_cast<WPARAM>(at), 0);
  }
  if (::SendMessage(list, LB_GETCOUNT, 0, 0) == 0) ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
}

// Acts once the list has run empty. After ShowNewFields the picker turns to all fields that one
// time; otherwise it closes, by a posted message so that the list's notification can return first.
void RFieldPickerDlg::OnFieldListChange() {
  if (m_list.GetCount() != 0) return;
  m_newFields.RemoveAll();
  if (m_autoOpen) {
    m_autoOpen = FALSE;
    SetPickerMode(kPickerAllFields);
    SizeForMode(kPickerAllFields);
  } else {
    ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
  }
}

// Hides the window without destroying it. The question is put when new fields were listed and the
// view had not come from design: a return mode of browse asks, one of design does not. It is
// skipped while the frame closes or once the user has declined it for this view state.
void RFieldPickerDlg::OnClose() {
  SetShown(FALSE);
  LPCSTR closing = PropertyAtomName(kClosingAtom);
  const bool frameClosing = MainFrameWindow && closing && ::GetProp(MainFrameWindow, closing) != nullptr;
  const bool suppressed = m_state && (m_state->flagWord & kViewNoPickerQuestion);
  if (!frameClosing && m_mode == kPickerNewFields && !(m_returnMode & kViewModeDesign) && !suppressed) {
    BOOL dontAsk = FALSE;
    const BOOL browse = g_askBrowse(MainFrameWindow, &dontAsk);
    if (dontAsk && m_state) m_state->flagWord |= kViewNoPickerQuestion;
    if (browse) SetViewMode(kViewModeBrowse, FALSE);
  }
  m_autoOpen = FALSE;
}

// The frame is disabled by hand while the definition runs and enabled again before the result is
// selected. Missing selections are passed on as 0.
void RFieldPickerDlg::DefineField() {
  if (!g_defineField) return;
  const LONG current = GetSelectedItemData(::GetDlgItem(m_hWnd, IDC_PICKER_FIELDS));
  const LONG table = GetSelectedItemData(::GetDlgItem(m_hWnd, IDC_PICKER_TABLES));
  if (MainFrameWindow) ::EnableWindow(MainFrameWindow, FALSE);
  const DWORD field =
      g_defineField(current > 0 ? static_cast<DWORD>(current) : 0, table > 0 ? HIWORD(table) : WORD{0});
  if (MainFrameWindow) ::EnableWindow(MainFrameWindow, TRUE);
  if (field != 0 && field != kNoField) SelectField(field);
}

BOOL RFieldPickerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const WORD id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case IDC_PICKER_TABLES:
      if (code == CBN_SELCHANGE && m_mode == kPickerAllFields) FillFields();
      return TRUE;
    case IDC_PICKER_FIELDS:
      if (code == LBN_SELCHANGE) OnFieldListChange();
      return TRUE;
    case IDC_PICKER_DEFINE:
      DefineField();
      return TRUE;
    case IDC_PICKER_SHOW_ALL: {
      RFieldIDArray left;
      // Fields already placed are gone from the list, so what remains is read back before the
      // refill: of three new fields with one placed, two are kept for the show-new button.
      for (int i = 0, n = m_list.GetCount(); i < n; ++i)
        AddFieldId(static_cast<DWORD>(m_list.GetItemData(i)), &left);
      m_newFields.Copy(left);
      SetPickerMode(kPickerAllFields);
      return TRUE;
    }
    case IDC_PICKER_SHOW_NEW:
      SetPickerMode(kPickerNewFields);
      return TRUE;
    // Taken here so that Esc hides the picker and does not reach the base class's cancel handling.
    case IDCANCEL:
      OnClose();
      return TRUE;
    default:
      return RDialog::OnCommand(wParam, lParam);
  }
}

LRESULT RFieldPickerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      ::FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
      return 1;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // The tables are listed afresh on activation and the earlier choice put back. The fields
        // are not refilled during a drag, which would change the list under it, nor in new-fields
        // mode, where m_newFields may still hold fields already placed.
        const LONG table = GetSelectedItemData(::GetDlgItem(m_hWnd, IDC_PICKER_TABLES));
        FillTables();
        if (table > 0) SelectListItemByData(::GetDlgItem(m_hWnd, IDC_PICKER_TABLES), table);
        if (m_mode == kPickerAllFields && !m_list.IsDragging()) FillFields();
      }
      break;
    case WM_CLOSE:
      OnClose();
      // Returning without the default handling keeps the window alive, since that would destroy
      // it.
      return 0;
    default:
      break;
  }
  return RDialog::WindowProc(message, wParam, lParam);
}

void* MakeOrDestroyFieldPicker(BOOL show) {
  ViewState* state = GetCurrentViewState();
  if (!state) return nullptr;
  RFieldPickerDlg* picker = PickerOf(state);
  if (!show) {
    // Cleared before the window goes, because DestroyWindow leads to PostNcDestroy and the object
    // no longer exists after it.
    state->fieldPicker = nullptr;
    if (picker && picker->m_hWnd) picker->DestroyWindow();
    return nullptr;
  }
  if (!picker) picker = MakePicker(state, nullptr);
  if (picker && ShowsPicker(state)) picker->SetShown(TRUE);
  // The picker may be returned hidden, when the view's mode does not allow it to be shown.
  return picker;
}

BOOL IsFieldPickerShown(const void* picker) {
  const auto* dialog = static_cast<const RFieldPickerDlg*>(picker);
  return dialog && dialog->m_hWnd && ::IsWindowVisible(dialog->m_hWnd) ? TRUE : FALSE;
}

RFieldPickerDlg* OpenFieldPicker(BOOL show) {
  ViewState* state = GetCurrentViewState();
  if (!state) return nullptr;
  RFieldPickerDlg* picker = PickerOf(state);
  // Hiding never makes a picker: the answer is null when the state has none.
  if (!show) {
    if (picker) picker->SetShown(FALSE);
    return picker;
  }
  return static_cast<RFieldPickerDlg*>(MakeOrDestroyFieldPicker(TRUE));
}

// Without a document or view state it returns before the marks are cleared, so they remain set.
void NoteNewFields(DocumentData* document, DWORD selectField) {
  ViewState* state = GetCurrentViewState();
  if (!document || !state) return;
  RFieldIDArray added;
  for (WORD t = 0; t < document->tableCount; ++t)
    CollectMarked(&document->tables[t], static_cast<WORD>(t + 1), &added);
  CollectMarked(document->calcTable, kCalcTable, &added);
  CollectMarked(document->pseudoTable, kSecondTable, &added);
  RFieldPickerDlg* picker = PickerOf(state);
  if (added.GetSize() > 0) {
    // Read before the switch to design overwrites the mode; OnClose later decides by it whether to
    // ask about browsing.
    const WORD cameFrom = static_cast<WORD>(state->modeWord & (kViewModeDesign | kViewModeBrowse));
    if (SetViewMode(kViewModeDesign, FALSE)) {
      // Looked up again after the switch, so a picker made or destroyed meanwhile is not reached
      // through the old pointer.
      picker = static_cast<RFieldPickerDlg*>(MakeOrDestroyFieldPicker(TRUE));
      if (picker) {
        picker->ShowNewFields(added, cameFrom);
        picker->SetShown(TRUE);
      }
    }
  } else if (picker && picker->GetPickerMode() == kPickerNewFields) {
    picker->SetPickerMode(kPickerAllFields);
    picker->SelectField(selectField);
  }
  ClearFieldFlag4();
}
