/*
 * Carries out frame commands that reach beyond the document windows: the start-up dialog, the icon
 * bar switches, launching other programs and replication. OnFrameProgramCommand takes a command id
 * from the frame and passes it to the matching function. The start-up dialog goes the other way:
 * on OK it sends an open or new command to the frame and closes only if a view window is active
 * afterwards. While it runs, a global pointer lets other code close it.
 */
#include "winmgr/commands/frameprograms.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/except.h"
#include "classlib/winapp.h"
#include "kernel.h"
#include "platform/components/iconbar/orxicn05.h"
#include "resource/framework/drawhelpers.h"
#include "resource/framework/progress.h"
#include "shell.h"
#include "user.h"
#include "utils/components.h"
#include "utils/errreport.h"
#include "utils/propatoms.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"
#include "utils/templatelist.h"
#include "winmgr/commands/frameprograms_ids.h"
#include "winmgr/commands/openfiles_ids.h"
#include "winmgr/menus/defaultmenus.h"
#include "winmgr/menus/iconbars.h"
#include "winmgr/menus/statusbar.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/menu_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/viewwindow.h"

// Set only while RunStartupDialog is in its modal loop and null otherwise; CloseStartupDialog
// finds the dialog through it.
RStartupDialog* RunningStartupDialog = nullptr;

namespace {

HINSTANCE Instance() {
  // Before the program instance is set, the module of the running executable serves for loading
  // resources.
  return ProgramInstance != nullptr ? ProgramInstance : GetModuleHandle(nullptr);
}

HWND FrameWindow() {
  if (MainFrameWindow != nullptr) return MainFrameWindow;
  CWnd* main = AfxGetMainWnd();
  return main != nullptr ? main->m_hWnd : nullptr;
}

// A missing or empty string resource gives an empty string; text beyond 255 characters is cut off.
std::string LoadText(UINT id) {
  char text[256];
  if (LoadString(Instance(), id, text, sizeof text) <= 0) return {};
  return text;
}

// The part of a path after its last directory separator.
LPCSTR FileNamePart(LPCSTR path) {
  // For "C:\data\club.txt" the result moves past each separator and ends at "club.txt". A path
  // without separators comes back whole, one ending in a separator gives an empty name. The result
  // points into the path, so it lives no longer than the path does.
  LPCSTR name = path;
  for (LPCSTR p = path; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return name;
}

// The frame's title bar shows the hint of a command.
void ShowCommandHint(UINT command) {
  // Commands without a help id leave the title bar as it is.
  const int hint = GetMenuHelpId(command, 0, nullptr);
  if (hint > 0) PaintCaptionHint(static_cast<UINT>(hint), nullptr);
}

}  // namespace

// ---- The start-up dialog ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(RStartupDialog, RDialog)
END_MESSAGE_MAP()

RStartupDialog::RStartupDialog(CWnd* pParentWnd) : RDialog(IDD_STARTUP, pParentWnd) {}

RStartupDialog::~RStartupDialog() = default;

void RStartupDialog::FillTemplates() {
  HWND list = ::GetDlgItem(m_hWnd, IDC_STARTUP_TEMPLATES);
  HRSRC found = FindResource(Instance(), MAKEINTRESOURCE(IDR_DATABASE_TEMPLATES), RT_RCDATA);
  // If the resource is not found, data and end stay null and the list is left empty.
  const auto* data =
      found ? static_cast<const BYTE*>(LockResource(LoadResource(Instance(), found))) : nullptr;
  const BYTE* end = data ? data + SizeofResource(Instance(), found) : nullptr;
  DatabaseTemplateEntry entry;
  // Each read moves on to the next entry. The walk ends when the reader returns null or when an
  // entry has an empty name. Row order matters, as OnOK turns the row into a template position.
  for (const BYTE* at = data; at && (at = ReadDatabaseTemplate(at, end, &entry)) && entry.name[0];)
    ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name));
  ::SendMessage(list, LB_SETCURSEL, 0, 0);
}

void RStartupDialog::FillRecentFiles() {
  m_combo.ResetContent();
  // The recent files are kept most recent first without holes, so the first empty key ends them.
  for (int i = 0; i < kRecentFileCount; ++i) {
    char path[260];
    // The key ids run in sequence: i = 2 reads IDS_KEY_RECENT_FILE1 + 2, the third file.
    ReadIniString(IDS_KEY_RECENT_FILE1 + static_cast<UINT>(i), "", path, sizeof path);
    if (path[0] == '\0') break;
    char entry[300];
    // The second file, "C:\data\club.txt", is shown as "2 club.txt".
    std::snprintf(entry, sizeof entry, "%d %s", i + 1, FileNamePart(path));
    const int at = m_combo.AddString(entry);
    // Each row carries the command that opens its file, so OnOK sends the row's data and need not
    // work it out from the row's position.
    if (at >= 0) m_combo.SetItemData(at, IDM_FIRST_RECENT_FILE + static_cast<UINT>(i));
  }
  const std::string existing = LoadText(IDS_EXISTING_FILE);
  // Added last but placed at the top, so the numbered files move down one row; their item data
  // moves with them.
  const int top = m_combo.InsertString(0, existing.c_str());
  if (top >= 0) m_combo.SetItemData(top, IDM_OPEN);
  // The row is looked up by its command, so the selection does not depend on where the row ended
  // up.
  for (int i = 0, count = m_combo.GetCount(); i < count; ++i) {
    if (m_combo.GetItemData(i) == IDM_OPEN) {
      m_combo.SetCurSel(i);
      break;
    }
  }
}

// The combo box must be attached before the lists are filled, since FillRecentFiles works through
// m_combo. The click on the Open button is posted, not sent, so ChooseOpenFile runs after this
// method; it then puts aside the first template, which FillTemplates selected, and clears the
// list's selection.
BOOL RStartupDialog::OnInitDialog() {
  BOOL answer = RDialog::OnInitDialog();
  CenterWindowOnOwner(m_hWnd, FrameWindow(), FALSE);
  m_combo.SubclassDlgItem(IDC_STARTUP_RECENT, this);
  FillTemplates();
  FillRecentFiles();
  ::CheckRadioButton(m_hWnd, IDC_STARTUP_OPEN, IDC_STARTUP_NEW, IDC_STARTUP_OPEN);
  ::PostMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_STARTUP_OPEN, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, IDC_STARTUP_OPEN)));
  return answer;
}

void RStartupDialog::ChooseOpenFile() {
  ::CheckRadioButton(m_hWnd, IDC_STARTUP_OPEN, IDC_STARTUP_NEW, IDC_STARTUP_OPEN);
  HWND list = ::GetDlgItem(m_hWnd, IDC_STARTUP_TEMPLATES);
  // The selected template is kept as a property of the list window, so ChooseNewFile can bring it
  // back. Without a selection the answer is -1 and nothing is stored.
  const LRESULT kept = ::SendMessage(list, LB_GETCURSEL, 0, 0);
  // A second "&Open:" finds the list cleared already; the choice kept the first time stays.
  if (kept >= 0)
    ::SetProp(list, PropertyAtomName(kWindowDatumAtom),
              reinterpret_cast<HANDLE>(static_cast<INT_PTR>(static_cast<WORD>(kept))));
  ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void RStartupDialog::ChooseNewFile() {
  ::CheckRadioButton(m_hWnd, IDC_STARTUP_OPEN, IDC_STARTUP_NEW, IDC_STARTUP_NEW);
  HWND list = ::GetDlgItem(m_hWnd, IDC_STARTUP_TEMPLATES);
  // A property that was not set reads as 0, which selects the first template.
  const auto kept =
      static_cast<WORD>(reinterpret_cast<INT_PTR>(::GetProp(list, PropertyAtomName(kWindowDatumAtom))));
  ::SendMessage(list, LB_SETCURSEL, kept, 0);
  ::SendDlgItemMessage(m_hWnd, IDC_STARTUP_RECENT, CB_SHOWDROPDOWN, FALSE, 0);
}

// Used when the user picks a row in the template list. That row is already selected, so the kept
// one is not restored here; ChooseNewFile would put the old choice back over it.
void RStartupDialog::SelectNewFileKind() {
  ::SendDlgItemMessage(m_hWnd, IDC_STARTUP_RECENT, CB_SHOWDROPDOWN, FALSE, 0);
  ::CheckRadioButton(m_hWnd, IDC_STARTUP_OPEN, IDC_STARTUP_NEW, IDC_STARTUP_NEW);
}

void RStartupDialog::OnRecentChosen() {
  // Choosing a file implies opening, so the button follows the combo box.
  ChooseOpenFile();
  const int sel = m_combo.GetCurSel();
  if (sel >= 0) ShowCommandHint(static_cast<UINT>(m_combo.GetItemData(sel)));
}

// Control id and notification code are tested together; other notifications, and the dialog's
// standard buttons, go on to the base class.
BOOL RStartupDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == IDC_STARTUP_RECENT && code == CBN_SELCHANGE) {
    OnRecentChosen();
    return TRUE;
  }
  if (id == IDC_STARTUP_OPEN && code == BN_CLICKED) {
    ChooseOpenFile();
    return TRUE;
  }
  if (id == IDC_STARTUP_NEW && code == BN_CLICKED) {
    ChooseNewFile();
    return TRUE;
  }
  if (id == IDC_STARTUP_TEMPLATES && code == LBN_SELCHANGE) {
    SelectNewFileKind();
    return TRUE;
  }
  return RDialog::OnCommand(wParam, lParam);
}

// The dialog must survive until the outcome is known, so it is shrunk to nothing instead of closed
// while the frame carries out the command. If no view window is active afterwards, it gets its old
// place and size back.
void RStartupDialog::OnOK() {
  m_busy = TRUE;
  RECT placed{};
  ::GetWindowRect(m_hWnd, &placed);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
  HWND frame = FrameWindow();
  if (::IsDlgButtonChecked(m_hWnd, IDC_STARTUP_OPEN)) {
    const int sel = m_combo.GetCurSel();
    // With no row selected the plain Open command is sent.
    const UINT command = sel >= 0 ? static_cast<UINT>(m_combo.GetItemData(sel)) : IDM_OPEN;
    // SendMessage returns only when the frame has finished, so the tests below see the result of
    // the command.
    if (frame != nullptr) ::SendMessage(frame, WM_COMMAND, command, 0);
  } else {
    const LRESULT sel = ::SendDlgItemMessage(m_hWnd, IDC_STARTUP_TEMPLATES, LB_GETCURSEL, 0, 0);
    // The New command counts templates from 1: row 0 is sent as 1, and no selection, -1, becomes
    // 0, which means no template.
    if (frame != nullptr) ::SendMessage(frame, WM_COMMAND, IDM_NEW, static_cast<LPARAM>(sel + 1));
  }
  m_busy = FALSE;
  // The command may have closed this dialog while it ran, and then there is no window left to work
  // on.
  if (m_hWnd == nullptr) return;
  if (ActiveViewWindow == nullptr) {
    // Nothing opened (the Open dialog was cancelled, say): the user chooses again.
    ::SetWindowPos(m_hWnd, nullptr, placed.left, placed.top, placed.right - placed.left,
                   placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  // The wish not to see the dialog again is stored only once a document window is active; a
  // cancelled attempt does not store it.
  if (::IsDlgButtonChecked(m_hWnd, IDC_STARTUP_DONT_SHOW)) WriteIniInt(IDS_KEY_HIDE_STARTUP, 1);
  EndDialog(IDOK);
}

// BeginPaint and EndPaint are called even if the bitmap or the control is missing, because
// otherwise the area would stay invalid and WM_PAINT would keep coming.
void RStartupDialog::OnPaintPicture() {
  PAINTSTRUCT ps;
  HDC hdc = ::BeginPaint(m_hWnd, &ps);
  HBITMAP bitmap = AfxLoadBitmap(Instance(), IDB_WELCOME);
  HWND frameControl = ::GetDlgItem(m_hWnd, IDC_STARTUP_PICTURE);
  if (bitmap != nullptr && frameControl != nullptr) {
    RECT rc;
    ::GetWindowRect(frameControl, &rc);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    BITMAP info{};
    ::GetObject(bitmap, sizeof info, &info);
    const int saved = ::SaveDC(hdc);
    ::IntersectClipRect(hdc, rc.left, rc.top, rc.right, rc.bottom);
    // Centred in the control: from 20 to 120 with a bitmap 60 wide, the left edge is (20 + 120 -
    // 60) / 2 = 40. A bitmap larger than the control starts outside it and is cut by the clip
    // rectangle. Magenta pixels are the transparent ones.
    DrawTransparentBitmap(hdc, bitmap, (rc.left + rc.right - info.bmWidth) / 2,
                          (rc.top + rc.bottom - info.bmHeight) / 2, RGB(255, 0, 255));
    ::RestoreDC(hdc, saved);
  }
  if (bitmap != nullptr) ::DeleteObject(bitmap);
  ::EndPaint(m_hWnd, &ps);
}

LRESULT RStartupDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Answered here, so the base class does not see the program being activated or deactivated.
    case WM_ACTIVATEAPP:
      return 0;
    case WM_PAINT:
      OnPaintPicture();
      return 0;
    // An owner-drawn combo box asks for its item height while the dialog is being created, before
    // OnInitDialog attaches m_combo; the control is therefore reached by its id. The height is
    // that of the dialog's font.
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (mis != nullptr && mis->CtlID == IDC_STARTUP_RECENT) {
        HWND combo = ::GetDlgItem(m_hWnd, IDC_STARTUP_RECENT);
        HDC hdc = ::GetDC(combo != nullptr ? combo : m_hWnd);
        HGDIOBJ old = ::SelectObject(hdc, reinterpret_cast<HGDIOBJ>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)));
        TEXTMETRIC tm{};
        ::GetTextMetrics(hdc, &tm);
        ::SelectObject(hdc, old);
        ::ReleaseDC(combo != nullptr ? combo : m_hWnd, hdc);
        mis->itemHeight = static_cast<UINT>(tm.tmHeight);
        return TRUE;
      }
      break;
    }
    // Windows expects a property to be removed before its window goes. The parent gets WM_DESTROY
    // while its child windows still exist, so the list can still be found here.
    case WM_DESTROY:
      ::RemoveProp(::GetDlgItem(m_hWnd, IDC_STARTUP_TEMPLATES), PropertyAtomName(kWindowDatumAtom));
      break;
    default:
      break;
  }
  return RDialog::WindowProc(message, wParam, lParam);
}

INT_PTR RunStartupDialog(HWND owner) {
  // The stored setting also holds back the dialog when it is asked for by command.
  if (ReadIniInt(IDS_KEY_HIDE_STARTUP, 0) != 0) return 0;
  RStartupDialog* dialog = nullptr;
  try {
    dialog = new RStartupDialog(owner != nullptr ? CWnd::FromHandle(owner) : nullptr);
  } catch (CException* e) {
    // Framework exceptions are thrown as pointers and freed through Delete. Without a dialog the
    // answer is 0, as when it is hidden.
    e->Delete();
    return 0;
  }
  RunningStartupDialog = dialog;
  const INT_PTR result = dialog->DoModal();
  // A handle still attached is let go first, so that deleting the object does not act on the
  // window. The global is cleared before the delete and never points at a freed dialog.
  if (dialog->m_hWnd != nullptr) dialog->Detach();
  RunningStartupDialog = nullptr;
  delete dialog;
  return result;
}

void CloseStartupDialog() {
  // Sent as a press of Cancel, so the dialog leaves its modal loop in the usual way and
  // RunStartupDialog does the deleting.
  if (RunningStartupDialog && RunningStartupDialog->m_hWnd)
    SendMessage(RunningStartupDialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
}

// ---- Icon-bar switches ---------------------------------------------------------------------------

namespace {

// Sends a message to the window managing the main icon bar, with the bar's id as wParam unless
// withBar is false. Without a main bar it answers 0, which callers cannot tell from a 0 the
// manager gave.
LRESULT ToMainManager(UINT message, LPARAM lParam = 0, bool withBar = true) {
  HWND manager = nullptr;
  WPARAM bar = 0;
  if (!GetIconBarId(kMainIconBar, &manager, &bar)) return 0;
  return ::SendMessage(manager, message, withBar ? bar : 0, lParam);
}

}  // namespace

// With a set name the bar is made if need be, switched to the set, brought up to date and shown; a
// 0 from switching or applying ends it there. With null it works as a switch: a shown bar is
// hidden, a hidden one shown, and if there is none the icon bar dialog runs.
LRESULT ShowIconBars(LPCSTR set) {
  if (set != nullptr) {
    if (!GetIconBarId(kMainIconBar, nullptr, nullptr)) CreateIconBar(kMainIconBar);
    if (ToMainManager(kIcnSwitchSet, reinterpret_cast<LPARAM>(set), false) == 0) return 0;
    if (ToMainManager(kIcnApplySet) == 0) return 0;
    return ToMainManager(kIcnShowBar);
  }
  if (IsIconBarShown(kMainIconBar)) return ToMainManager(kIcnHideBar);
  if (!GetIconBarId(kMainIconBar, nullptr, nullptr)) return RunIconBarDialog();
  return ToMainManager(kIcnShowBar);
}

void ShowNextIconBar() {
  ToMainManager(kIcnCustomSet);
  // When the step answers 0, the switch is begun again and the step tried once more; that second
  // answer is not looked at. The set is applied in both cases.
  if (ToMainManager(kIcnNextBarStep, 0, false) == 0) {
    ToMainManager(kIcnBeginSwitch, 0, false);
    ToMainManager(kIcnNextBarStep, 0, false);
  }
  ToMainManager(kIcnApplySet);
}

// ---- Outside programs ---------------------------------------------------------------------------

UINT OtherProgramNameId(UINT commandId) {
  if (commandId < IDM_FIRST_OTHER_PROGRAM || commandId > IDM_LAST_OTHER_PROGRAM) return 0;
  // Command, name and key ids run in parallel: the third program command, first + 2, has the name
  // at IDS_PROGRAM_NAME_FIRST + 2. Commands outside the range give 0.
  return IDS_PROGRAM_NAME_FIRST + (commandId - IDM_FIRST_OTHER_PROGRAM);
}

UINT OtherProgramKeyId(UINT commandId) {
  if (commandId < IDM_FIRST_OTHER_PROGRAM || commandId > IDM_LAST_OTHER_PROGRAM) return 0;
  return IDS_PROGRAM_KEY_FIRST + (commandId - IDM_FIRST_OTHER_PROGRAM);
}

UINT LaunchOtherProgram(UINT commandId) {
  const UINT keyId = OtherProgramKeyId(commandId);
  // WinExec reports failure with values up to 32. Starting from 0 lets an unknown command and an
  // empty path fall under the same test, so one error report below covers them all.
  UINT result = 0;
  if (keyId != 0) {
    char path[145];
    GetSharedProfileString(IDS_PROGRAMS_SECTION, keyId, "", path, sizeof path);
    // Arguments after the first blank are dropped.
    if (char* blank = std::strchr(path, ' ')) *blank = '\0';
    if (path[0] != '\0') {
      // The system's own file-not-found box is held back, since failure is reported below; the old
      // mode is put back afterwards.
      const UINT oldMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
      ShowHourglass();
      result = WinExec(path, SW_SHOW);
      // A wrong folder with a file name on the search path still starts.
      if (result <= 32) result = WinExec(FileNamePart(path), SW_SHOW);
      HideHourglass();
      SetErrorMode(oldMode);
    }
  }
  if (result <= 32) {
    ErrorInfo info{};
    info.code = static_cast<int16_t>(IDS_ERR_COMPONENT);
    info.messageId = IDS_ERR_COMPONENT;
    // The message names the program by its string id, or 0 for a command outside the range.
    info.detailWord = static_cast<uint16_t>(OtherProgramNameId(commandId));
    ReportError(&info);
  }
  return result;
}

// ---- Groupware -----------------------------------------------------------------------------------

namespace {

// The groupware client's module while bound (one load for every client library it stood for).
HMODULE g_groupware = nullptr;

bool BindGroupware() {
  // A module already bound is used again, so repeated calls do not load it twice; g_groupware
  // changes only on success.
  if (IsLoadedModule(g_groupware)) return true;
  HMODULE module = LoadComponentLibrary(kComponentGroupwareFx);
  if (!IsLoadedModule(module)) return false;
  g_groupware = module;
  return true;
}

}  // namespace

// May be called with nothing bound: then only the handle is cleared.
void ReleaseGroupwareLibraries() {
  if (IsLoadedModule(g_groupware)) FreeComponentLibrary(g_groupware);
  g_groupware = nullptr;
}

int ReplicateFromFrame() {
  ShowHourglass();
  int result = 0;
  // The client's entries (initialise, terminate, the replication dialog) belong to the groupware
  // component, which is not part of this program: binding reports IDS_ERR_DYNALINK and
  // nothing runs.
  if (BindGroupware()) {
    using ClientEntry = int (*)();
    auto init = reinterpret_cast<ClientEntry>(GetComponentEntry(g_groupware, 1));
    auto term = reinterpret_cast<ClientEntry>(GetComponentEntry(g_groupware, 2));
    if (init != nullptr && init() == 0) {
      HideHourglass();
      ReplicateDatabase(nullptr, 1, 0, nullptr);
      ShowHourglass();
      if (term != nullptr) term();
      result = 1;
    }
    ReleaseGroupwareLibraries();
  }
  HideHourglass();
  return result;
}

int ReplicateDatabase(void* /*document*/, int /*interactive*/, DWORD /*options*/, LPCSTR /*server*/) {
  if (!BindGroupware()) return 0;
  ReleaseGroupwareLibraries();
  return 0;
}

// True means the id was handled here and *result holds the answer for the frame; commands without
// an answer leave it 0. False leaves the id to the caller.
bool OnFrameProgramCommand(HWND frame, UINT id, LRESULT* result) {
  *result = 0;
  switch (id) {
    case IDM_STARTUP_DIALOG:
      RunStartupDialog(frame);
      return true;
    case IDM_NEXT_ICON_BAR:
      ShowNextIconBar();
      return true;
    case IDM_SHOW_ICON_BARS:
      *result = ShowIconBars(nullptr);
      return true;
    case IDM_NEW_REPLICA:
      *result = ReplicateFromFrame();
      return true;
    case IDM_REPLICATE:
      *result = ReplicateDatabase(nullptr, 1, 0, nullptr);
      return true;
    default:
      break;
  }
  // The outside programs take up a range of ids, so they are tested after the single commands.
  if (id >= IDM_FIRST_OTHER_PROGRAM && id <= IDM_LAST_OTHER_PROGRAM) {
    *result = static_cast<LRESULT>(LaunchOtherProgram(id));
    return true;
  }
  return false;
}
