#include "winmgr/frame/mainframe.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/connections.h"
#include "datamgr/records/viewstate.h"
#include "heap.h"
#include "kernel.h"
#include "resource/catalogue/fileinfo.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/progress.h"
#include "resource/styles/proppanel.h"
#include "shell.h"
#include "utils/intl.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"
#include "winmgr/commands/documentcommands.h"
#include "winmgr/commands/fielddefinitioncommand.h"
#include "winmgr/commands/frameprograms.h"
#include "winmgr/commands/joincommand.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/commands/openfiles_ids.h"
#include "winmgr/commands/preferences.h"
#include "winmgr/frame/msgloop.h"
#include "winmgr/frame/startup.h"
#include "winmgr/menus/custommenus.h"
#include "winmgr/menus/defaultmenus.h"
#include "winmgr/menus/iconbars.h"
#include "winmgr/menus/statusbar.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/dlgcomponent.h"
#include "winmgr/program/helpsplash.h"
#include "winmgr/program/menu_ids.h"
#include "winmgr/program/winmgr_ids.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fieldpicker.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/printview.h"
#include "winmgr/views/proppanelwindow.h"
#include "winmgr/views/recordselection.h"
#include "winmgr/views/viewpalette.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewtabbar.h"
#include "winmgr/views/viewwindow.h"

#ifndef MF_POPUP
#define MF_POPUP 0x0010
#endif
#ifndef MF_HILITE
#define MF_HILITE 0x0080
#endif
#ifndef MF_SEPARATOR
#define MF_SEPARATOR 0x0800
#endif

namespace {

// The creation record of an MDI client (its documented layout): the Window menu and the first
// child's id.
struct ClientCreateRecord {
  HMENU windowMenu;
  UINT firstChildId;
};

WNDPROC g_clientBaseProc = nullptr;
bool g_frameShown = false;

// The frame's own property atoms.

HANDLE AsHandle(std::uintptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}

void SetFrameProperty(HWND frame, int atom, std::uintptr_t value) {
  if (LPCSTR name = PropertyAtomName(atom)) SetProp(frame, name, AsHandle(value));
}

std::uintptr_t GetFrameProperty(HWND frame, int atom) {
  LPCSTR name = PropertyAtomName(atom);
  return name ? reinterpret_cast<std::uintptr_t>(GetProp(frame, name)) : 0;
}

void RemoveFrameProperty(HWND frame, int atom) {
  if (LPCSTR name = PropertyAtomName(atom)) RemoveProp(frame, name);
}

// The windows the modal runners switch off while a dialog runs (the drawing window is not there yet).
void InstallDialogHost() {
  DialogHost host;
  host.mainFrame = [] { return MainFrameWindow; };
  host.activeViewWindow = [] { return ActiveViewWindow; };
  // A message over the frame or the splash window belongs to the active view, else the frame.
  host.activeOwnerWindow = [] {
    HWND active = GetActiveWindow();
    if (active != nullptr && (active == MainFrameWindow || active == SplashWindow))
      return ActiveViewWindow != nullptr ? ActiveViewWindow : MainFrameWindow;
    return active;
  };
  host.iconBar = GetIconBarId;
  host.fieldPicker = []() -> HWND {
    const ViewState* state = GetCurrentViewState();
    const auto* picker = state ? static_cast<const RFieldPickerDlg*>(state->fieldPicker) : nullptr;
    return picker ? picker->m_hWnd : nullptr;
  };
  host.propertiesPanel = [] { return reinterpret_cast<HWND>(GetPropPanelLink().openHandle); };
  SetDialogHost(&host);
  // F1 and the "?" button of the program's dialogs and messages open their help topics.
  DialogProcServices help = GetDialogProcServices();
  help.showHelp = [](DWORD context) { ShowHelpContext(context); };
  SetDialogProcServices(&help);
  // The progress window and the busy dialogs run as the current modeless dialog.
  ProgressHost progress;
  progress.activeModeless = GetCurrentModelessDialog;
  progress.setActiveModeless = SetCurrentModelessDialog;
  progress.isModelessMessage = IsModelessDialogMessage;
  progress.operationDone = [] { PlaySoundEventById(IDS_SOUND_DONE_KEY); };
  SetProgressHost(&progress);
}

int OnCreate(HWND frame) {
  MainFrameWindow = frame;
  InstallDialogHost();
  ClientCreateRecord client{GetDefaultWindowMenu(), IDM_FIRST_WINDOW_LIST};
  MDIClientWindow = CreateWindow("FSClient", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                 frame, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kMdiClientId)),
                                 ProgramInstance, &client);
  if (!MDIClientWindow) return -1;
  if (!CreateStatusBar(frame)) return -1;
  if (ReadIniInt(IDS_KEY_SHOW_STATUS_BAR, 1) == 0) SetStatusBarShown(0);
  CreateWindow("FSReg", "", WS_CHILD | 4, 0, 0, 10, 10, frame,
               reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kFieldEditWindowId)), ProgramInstance,
               nullptr);
  // Dropped files: the shell's drag-and-drop is not there yet, so none arrive.
  CallDialogComponent(kDlgRegister, frame, WM_COMMAND, IDM_HELP_DIALOG, 0);
  SetFrameProperty(frame, kDrawingToolsAtom, ReadIniInt(IDS_KEY_SHOW_DRAWING_ICONS, 1) ? 1 : 0);
  return 0;
}

void OnSize(HWND) {
  RepositionStatusBar();
  // The icon bars take their band first; the MDI client gets what is left.
  RelayoutIconBars();
}

// The frame is never made smaller than its menu bar on one line over the icon bars and the status
// bar: below that the desktop would leave a strip of title bar with nothing usable under it.
void OnGetMinMaxInfo(HWND frame, MINMAXINFO* info) {
  LONG menuWidth = 0;
  if (HMENU bar = GetMenu(frame)) {
    for (int i = 0, count = GetMenuItemCount(bar); i < count; ++i) {
      RECT item;
      if (GetMenuItemRect(frame, bar, static_cast<UINT>(i), &item)) menuWidth += item.right - item.left;
    }
  }
  const LONG width = menuWidth + 2 * GetSystemMetrics(SM_CXFRAME);
  const LONG height = 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) +
                      GetSystemMetrics(SM_CYMENU) + GetIconBandHeight() + GetStatusBarHeight();
  info->ptMinTrackSize.x = std::max(info->ptMinTrackSize.x, width);
  info->ptMinTrackSize.y = std::max(info->ptMinTrackSize.y, height);
}

void OnDestroy(HWND frame) {
  RemoveFrameProperty(frame, kDrawingToolsAtom);
  // A frame that never showed (a failed start) leaves the user's setting alone.
  if (g_frameShown) WriteIniInt(IDS_KEY_MAXIMIZED, (GetWindowLong(frame, GWL_STYLE) & WS_MAXIMIZE) ? 1 : 0);
  EndHelp();
  ForEachViewWindow([](HWND child) {
    DestroyWindow(child);
    return true;
  });
  ReleaseScratchBuffer();
  FreeScratchBuffer();
  ReleaseFramePalette(frame);
  CloseRegistrationDatabase();
  ShowMemoryMessage(kMemoryMessageRelease);
  DestroyStatusBar();
  DestroyIconBarManagers();
  ReleaseDefaultMenus();
  KillTimer(frame, kHintTimerId);
  g_frameShown = false;
  PostQuitMessage(0);
}

// The name handed with kOpenFileMessage or kPrintFileMessage: a shareable block from a second instance (freed
// here), else the text itself.
LRESULT OnFileMessage(UINT message, WPARAM flags, LPARAM lParam) {
  if (!(flags & kOpenFromSecondInstance))
    return OpenFileByName(message, flags, reinterpret_cast<LPCSTR>(lParam));
  auto block = reinterpret_cast<HGLOBAL>(lParam);
  auto* name = static_cast<LPCSTR>(GlobalLock(block));
  const LRESULT result = name ? OpenFileByName(message, flags, name) : 0;
  if (name) GlobalUnlock(block);
  if (block) GlobalFree(block);
  return result;
}

void OnSettingsChange(HWND frame, UINT message, WPARAM wParam) {
  CallDialogComponent(kDlgSettingsChanged, frame, message, wParam, 0);
  const WORD flags = GetWindowWord(frame, kFrameFlagsOffset);
  if (!IsWindowEnabled(frame) || IsBrowseFieldEditRunning()) {
    SetWindowWord(frame, kFrameFlagsOffset, flags | kFrameSettingsPending);
    return;
  }
  SetWindowWord(frame, kFrameFlagsOffset, flags & ~kFrameSettingsPending);
  if (message == WM_WININICHANGE && LoadIntlSettings()) InvalidateAllViewWindows();
}

void ToggleDrawingTools(HWND frame) {
  SetFrameProperty(frame, kDrawingToolsAtom, GetFrameProperty(frame, kDrawingToolsAtom) ? 0 : 1);
}

void CloseActiveView() {
  if (!ActiveViewWindow) return;
  UserControl = 1;
  SendMessage(ActiveViewWindow, WM_CLOSE, 0, 0);
  PendingRefresh.menu = 1;
}

// The frame's own commands; answers whether the id was one of them.
bool OnFrameCommand(HWND frame, UINT id, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (id) {
    case IDM_EXIT:
      SendMessage(frame, WM_CLOSE, 0, 0);
      return true;
    case IDM_NEW:
      *result = NewDocument(lParam);
      return true;
    case IDM_OPEN:
      *result = OpenChosenDocument();
      return true;
    case IDM_SAVE:
      SaveActiveDocument();
      return true;
    case IDM_SAVE_AS:
      SaveActiveDocumentAs();
      return true;
    case IDM_DELETE_FILE:
      DeleteChosenDocument();
      return true;
    case IDM_CLOSE:
      CloseActiveView();
      return true;
    case IDM_CLOSE_DISCONNECT:
      // Logins no open table still uses go with the view.
      CloseActiveView();
      TrimConnectionList(0);
      return true;
    case IDM_VIEW_ACTIVATED:
      if (lParam) {
        ActivateViewWindow(reinterpret_cast<HWND>(lParam), 1, 0);
        SetFocus(ActiveViewWindow);
      } else {
        ActiveViewWindow = nullptr;
      }
      return true;
    case IDM_SHOW_STATUS_BAR: {
      SetStatusBarShown(SetStatusBarShown(-1) ? 0 : 1);
      RECT rc;
      GetClientRect(frame, &rc);
      PostMessage(frame, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
      InvalidateRect(frame, nullptr, TRUE);
      return true;
    }
    case IDM_SHOW_DRAWING_TOOLS:
      ToggleDrawingTools(frame);
      return true;
    // The rulers are the active view's: it toggles them and lays itself out again.
    case IDM_SHOW_RULER:
      if (ActiveViewWindow) *result = SendMessage(ActiveViewWindow, WM_COMMAND, IDM_SHOW_RULER, lParam);
      return true;
    // The view tabs are the active view's document's: every window of it shows or hides them.
    case IDM_SHOW_VIEW_TABS:
      if (ActiveViewWindow) ToggleViewTabs(ActiveViewWindow);
      return true;
    case IDM_NO_ACTION:
      return true;
    // The active view prints unless it answers the command itself.
    case IDM_PRINT:
    case IDM_PRINT_NO_DIALOG:
      if (ActiveViewWindow)
        *result = PrintView(ActiveViewWindow, id == IDM_PRINT_NO_DIALOG ? kPrintWithoutDialog : 0, nullptr);
      // A print of the command line names what follows it (closing the view or ending the program):
      // posted only once the job is over, so that no message its pump passes on closes the view
      // it prints.
      if (id == IDM_PRINT_NO_DIALOG && (lParam == IDM_CLOSE || lParam == IDM_EXIT))
        PostMessage(frame, WM_COMMAND, static_cast<WPARAM>(lParam), 0);
      return true;
    // The active view is offered Print Setup first, its record committed and its selection let go.
    case IDM_PRINT_SETUP:
      if (ActiveViewWindow) {
        SetCurrentView(ActiveViewWindow);
        ClearRecordSelection(FALSE);
        CommitViewChanges(1, 1, 0);
        *result = SendMessage(ActiveViewWindow, WM_COMMAND, IDM_PRINT_SETUP, lParam);
        if (*result == 0) RunViewPrintSetup(frame);
      }
      return true;
    case IDM_ARRANGE_WINDOWS:
      if (MDIClientWindow) SendMessage(MDIClientWindow, WM_MDICASCADE, 0, 0);
      return true;
    // Help: the contents for the four guides, contexts for the rest, the help about help, the About box.
    case IDM_HELP_CONTENTS:
    case IDM_HELP_UPGRADERS:
    case IDM_HELP_HOW_DO_I:
    case IDM_HELP_WORKING_TOGETHER:
      ShowHelp(HELP_INDEX, 0);
      return true;
    case IDM_HELP_KEYBOARD:
      ShowHelpContext(kHelpKeyboardContext);
      return true;
    case IDM_HELP_USING:
      ShowHelpOnHelp();
      return true;
    case IDM_ABOUT:
      ShowAboutBox();
      return true;
    case IDM_HELP_SEARCH:
      ShowHelp(HELP_PARTIALKEY, reinterpret_cast<std::uintptr_t>(""));
      return true;
    case IDM_HELP_FUNCTIONS:
      ShowHelpContext(kHelpFunctionsContext);
      return true;
    case IDM_HELP_SUPPORT:
      ShowHelpContext(kHelpSupportContext);
      return true;
    case IDM_HELP_DIALOG:
      // The dialog component asks for help on the modal dialog running now.
      ShowHelpContext(static_cast<DWORD>(GetFrameProperty(frame, kDialogTemplateAtom)));
      return true;
    default:
      break;
  }
  if (id >= IDM_FIRST_RECENT_FILE && id <= IDM_LAST_RECENT_FILE) {
    *result = OpenRecentFile(id);
    return true;
  }
  return false;
}

LRESULT OnCommand(HWND frame, WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  LRESULT result = 0;
  if (OnFrameCommand(frame, id, lParam, &result)) return result;
  if (OnFrameProgramCommand(frame, id, &result)) return result;
  if (id == IDM_CUSTOMIZE_MENUS) return RunCustomizeMenus();
  if (id == IDM_PREFERENCES) return RunPreferences();
  if (id == IDM_FILE_INFO) return RunDocumentInfoDialog(frame, ActiveViewWindow);
  if (id == IDM_FIELD_DEFINITION) {
    const DWORD defined = RunFieldDefinitionCommand(0, 0, 0);
    // Fields just added are offered for placing at once.
    if (defined) NoteNewFields(GetCurrentDocumentData(), defined);
    return static_cast<LRESULT>(defined);
  }
  if (id == IDM_JOIN) return RunJoinDialog();
  if (id == IDM_STYLE_PROPERTIES) return RunPropertiesPanelCommand(lParam);
  if (id >= IDM_FIRST_VIEW_COMMAND && id <= IDM_LAST_VIEW_COMMAND && ActiveViewWindow)
    return SendMessage(ActiveViewWindow, WM_COMMAND, wParam, lParam);
  return CallDefaultWindowProc(3, frame, WM_COMMAND, wParam, lParam, MDIClientWindow, nullptr);
}

void OnMenuSelect(WPARAM wParam, LPARAM lParam) {
  const UINT item = LOWORD(wParam);
  const UINT flags = HIWORD(wParam);
  if (flags == 0xFFFF && lParam == 0) {
    ResetFrameTitle();
    return;
  }
  // A pop-up is named by its position, which may be 0.
  if ((flags & MF_POPUP) || (item != 0 && (flags & MF_HILITE))) {
    const int hint = GetMenuHelpId(item, flags, reinterpret_cast<HMENU>(lParam));
    if (hint >= 0) ShowTitleHint(static_cast<UINT>(hint), nullptr);
  } else if (item == 0 && !(flags & MF_SEPARATOR)) {
    ResetFrameTitle();
  } else if (item == 0) {
    PaintCaptionHint(0, "");
  }
}

}  // namespace

void SetFrameShown(bool shown) {
  g_frameShown = shown;
}

LRESULT CallDefaultWindowProc(int kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              HWND clientWindow, WNDPROC previous) {
  if (message == WM_NCHITTEST && CaptionHintId != 0) ResetFrameTitle();
  switch (kind) {
    case 1:
      return DefWindowProc(window, message, wParam, lParam);
    case 2:
      return DefMDIChildProc(window, message, wParam, lParam);
    case 3:
      return DefFrameProc(window, clientWindow, message, wParam, lParam);
    case 4:
      return previous ? CallWindowProc(previous, window, message, wParam, lParam) : 0;
    default:
      return 0;
  }
}

LRESULT CALLBACK MDIClientWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallDefaultWindowProc(4, window, message, wParam, lParam, nullptr, g_clientBaseProc);
}

LRESULT CALLBACK MainFrameWndProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(frame);
    case WM_SIZE:
      OnSize(frame);
      return 0;
    case WM_MOVE:
      return 0;
    case WM_GETMINMAXINFO: {
      const LRESULT result =
          CallDefaultWindowProc(3, frame, message, wParam, lParam, MDIClientWindow, nullptr);
      OnGetMinMaxInfo(frame, reinterpret_cast<MINMAXINFO*>(lParam));
      return result;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && ActiveViewWindow) {
        HWND focus = GetFocus();
        if (focus != frame && !IsChild(frame, focus)) SetFocus(ActiveViewWindow);
      }
      break;
    case WM_COMPACTING:
      MemPoolShrink(MemDefaultPool());
      return 0;
    case WM_SETFOCUS:
      if (ActiveViewWindow && reinterpret_cast<HWND>(wParam) != ActiveViewWindow) SetFocus(ActiveViewWindow);
      return 0;
    case WM_ENABLE:
      if (wParam && (GetWindowWord(frame, kFrameFlagsOffset) & kFrameSettingsPending))
        PostMessage(frame, WM_WININICHANGE, 0, 0);
      return 0;
    case WM_WININICHANGE:
    case WM_DEVMODECHANGE:
      OnSettingsChange(frame, message, wParam);
      return 0;
    case WM_SYSCOLORCHANGE:
      CallDialogComponent(kDlgColoursChanged, frame, message, wParam, lParam);
      if (RApplication* app = TheApplication()) app->RebuildButtonFaceBrush();
      return 0;
    case WM_CANCELMODE:
      if (ActiveViewWindow) SendMessage(ActiveViewWindow, WM_CANCELMODE, 0, 0);
      break;
    case WM_KEYDOWN:
      if (ActiveViewWindow) {
        SendMessage(ActiveViewWindow, message, wParam, lParam);
        SetFocus(ActiveViewWindow);
      }
      return 0;
    case WM_CLOSE:
      if (QueryCloseAllViewWindows()) {
        SetFrameProperty(frame, kClosingAtom, 1);
        CloseAllViewWindows();
        DestroyWindow(frame);
      }
      return 0;
    case WM_QUERYENDSESSION:
      return QueryCloseAllViewWindows();
    case WM_DESTROY:
      OnDestroy(frame);
      return 0;
    case WM_NCDESTROY:
      RemoveFrameProperty(frame, kClosingAtom);
      if (MainFrameWindow == frame) {
        MainFrameWindow = nullptr;
        MDIClientWindow = nullptr;
      }
      break;
    case WM_TIMER:
      if (wParam == kHintTimerId) ResetFrameTitle();
      return 0;
    case WM_RENDERFORMAT:
      RenderPromisedClipboardFormat(static_cast<UINT>(wParam));
      return 0;
    case WM_MENUSELECT:
      OnMenuSelect(wParam, lParam);
      return 0;
    case WM_INITMENU:
      InitMenuBar(reinterpret_cast<HMENU>(wParam));
      return 0;
    case WM_INITMENUPOPUP:
      InitMenuPopup(reinterpret_cast<HMENU>(wParam));
      return 0;
    case WM_COMMAND:
      return OnCommand(frame, wParam, lParam);
    case kOpenFileMessage:
    case kPrintFileMessage:
      return OnFileMessage(message, wParam, lParam);
    case kStartupWorkMessage:
      RunStartupWork();
      return 0;
    case kEnableFrameMessage:
      EnableWindow(frame, wParam != 0);
      return 0;
    default:
      break;
  }
  return CallDefaultWindowProc(3, frame, message, wParam, lParam, MDIClientWindow, nullptr);
}

BOOL RegisterFrameClasses(HINSTANCE instance) {
  WNDCLASS frame{};
  frame.style = CS_HREDRAW | CS_VREDRAW;
  frame.lpfnWndProc = MainFrameWndProc;
  frame.cbWndExtra = kFrameExtraBytes;
  frame.hInstance = instance;
  frame.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_PROGRAM));
  frame.hCursor = LoadCursor(nullptr, IDC_ARROW);
  frame.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(13 + 1));
  frame.lpszClassName = "FilerWClass";
  if (!RegisterClass(&frame) && !GetClassInfo(instance, "FilerWClass", &frame)) return FALSE;

  // A superclass of the system MDI client; until the window layer has one, a plain client in the
  // application-workspace colour that holds no children of its own accord.
  WNDCLASS client{};
  if (GetClassInfo(nullptr, "MDICLIENT", &client)) {
    g_clientBaseProc = client.lpfnWndProc;
  } else {
    g_clientBaseProc = DefWindowProc;
    client.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_APPWORKSPACE + 1));
    client.hCursor = LoadCursor(nullptr, IDC_ARROW);
  }
  client.lpfnWndProc = MDIClientWndProc;
  client.hInstance = instance;
  client.lpszClassName = "FSClient";
  return RegisterClass(&client) || GetClassInfo(instance, "FSClient", &client);
}
