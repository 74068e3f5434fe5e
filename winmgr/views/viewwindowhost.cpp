#include "winmgr/views/viewwindowhost.h"

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewwindowhost.h"
#include "kernel.h"
#include "resource/finds/findbar.h"
#include "resource/finds/findspecialcommand.h"
#include "resource/finds/sortcommand.h"
#include "resource/views/viewhost.h"
#include "user.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/helpsplash_ids.h"
#include "winmgr/program/preferences_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/viewclose.h"
#include "winmgr/views/viewwindow.h"

static_assert(kFindMoreCommand == IDM_FIND, "the find bar's Find More is the frame's Find command");

namespace {

constexpr char kViewWindowClass[] = "FFchild";
constexpr int kDocumentSlot = 0;
constexpr int kViewSlot = static_cast<int>(sizeof(LONG_PTR));

void ReleaseDocumentOf(HWND window) {
  auto* d = reinterpret_cast<DocumentData*>(GetWindowLongPtr(window, kDocumentSlot));
  if (!d) return;
  SetWindowLongPtr(window, kDocumentSlot, 0);
  if (GetCurrentDocumentData() == d) SetCurrentDocument(nullptr);
  FreeDocumentData(d, TRUE);
}

LRESULT CALLBACK ViewWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_SIZE:
      // The find bar is all the least window lays out.
      LayoutFindBar(window, 0);
      break;
    case WM_COMMAND:
      // The view's Sort and Find Special commands, the ones the least window answers itself.
      if (LOWORD(wParam) == IDM_DEFINE_SORT) {
        RunSortCommand();
        return 0;
      }
      if (LOWORD(wParam) == IDM_FIND_SPECIAL) {
        RunFindSpecial(TRUE, TRUE, nullptr, nullptr);
        return 0;
      }
      break;
    case WM_MDIACTIVATE:
      if (reinterpret_cast<HWND>(lParam) == window) {
        ActiveViewWindow = window;
        CurrentViewWindow = window;
        if (DocumentData* d = GetViewWindowDocument(window)) SetCurrentDocument(d);
      }
      break;
    case WM_CLOSE:
      if (!QueryCloseViewOnce(window)) return 0;
      break;
    // The frame's query: non-zero refuses.
    case WM_QUERYENDSESSION:
      return QueryEndView(window) ? 0 : 1;
    case WM_NCDESTROY:
      ForgetViewQuery(window);
      ReleaseDocumentOf(window);
      if (ActiveViewWindow == window) ActiveViewWindow = nullptr;
      if (CurrentViewWindow == window) CurrentViewWindow = nullptr;
      break;
    default:
      break;
  }
  return (GetWindowLong(window, GWL_STYLE) & WS_CHILD) && GetParent(window) == MDIClientWindow
             ? DefMDIChildProc(window, msg, wParam, lParam)
             : DefWindowProc(window, msg, wParam, lParam);
}

class FrameViewWindowHost : public ViewWindowHost {
 public:
  HWND CreateViewWindow(BOOL mdiChild, DocumentData* document) override {
    HWND window = nullptr;
    if (mdiChild && MDIClientWindow) {
      // "Untitled" until the document has a name to show.
      char untitled[32] = {};
      LoadString(ProgramInstance, IDS_UNTITLED, untitled, sizeof untitled);
      MDICREATESTRUCT create{kViewWindowClass, untitled,      ProgramInstance,
                             CW_USEDEFAULT,    CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT,    WS_MAXIMIZE,   0};
      window = reinterpret_cast<HWND>(
          SendMessage(MDIClientWindow, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    } else {
      window = CreateWindow(kViewWindowClass, "", WS_CHILD, 0, 0, 0, 0, MainFrameWindow, nullptr,
                            ProgramInstance, nullptr);
    }
    if (!window) return nullptr;
    // Made hidden with the window; it shows in find mode, which the least window never enters.
    ReplaceFindBar(window, kFindBarTemplate, FALSE);
    SetWindowLongPtr(window, kDocumentSlot, reinterpret_cast<LONG_PTR>(document));
    CurrentViewWindow = window;
    return window;
  }
  void BindView(HWND window, HANDLE view) override {
    SetWindowLongPtr(window, kDocumentSlot, reinterpret_cast<LONG_PTR>(GetCurrentDocumentData()));
    SetWindowLongPtr(window, kViewSlot, reinterpret_cast<LONG_PTR>(view));
  }
  void DocumentOpened(HWND window) override {
    // A named file shows its name from the start; one made in memory stays "Untitled".
    if (const DocumentData* d = GetViewWindowDocument(window)) ShowDocumentName(window, d);
    if (ReadIniInt(IDS_KEY_SHOW_FIELD_LIST, 0) && MainFrameWindow)
      PostMessage(MainFrameWindow, WM_COMMAND, IDM_ADD_FIELD, 0);
  }
  void ActivateView(HWND window) override {
    if (MDIClientWindow && GetParent(window) == MDIClientWindow)
      SendMessage(MDIClientWindow, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    ActivateViewWindow(window, 1, 1);
  }
  void DiscardViewWindow(HWND window) override {
    // The reader has freed the document of a failed read already.
    SetWindowLongPtr(window, kDocumentSlot, 0);
    if (CurrentViewWindow == window) CurrentViewWindow = nullptr;
    if (MDIClientWindow && GetParent(window) == MDIClientWindow)
      SendMessage(MDIClientWindow, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
    else
      DestroyWindow(window);
  }
  // Macros do not run yet.
  void RunDocumentMacro(HWND, LPCSTR) override {}
  BOOL DesignMayChange(HWND) override { return TRUE; }
  HWND FindWindowOfSameFile(LPCSTR fileName) override { return FindViewWindowOfSameFile(fileName); }
};

FrameViewWindowHost g_host;

}  // namespace

BOOL InstallViewWindowHost(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.style = CS_CLASSDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ViewWindowProc;
  wc.cbWndExtra = 2 * static_cast<int>(sizeof(LONG_PTR));
  wc.hInstance = instance;
  // A minimised view window is the program's icon with its title beneath.
  wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_PROGRAM));
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<LONG_PTR>(COLOR_WINDOW + 1));
  wc.lpszClassName = kViewWindowClass;
  if (!RegisterClass(&wc) && !GetClassInfo(instance, kViewWindowClass, &wc)) return FALSE;
  SetViewWindowHost(&g_host);
  // The least window holds no view state, edits no field and never starts a find: the host's least
  // answers stand, but for the layout, which places the find bar again.
  ViewHost views;
  views.relayoutView = [](HWND view) { LayoutFindBar(view, 0); };
  SetViewHost(&views);
  return TRUE;
}

DocumentData* GetViewWindowDocument(HWND window) {
  char name[16] = {};
  if (!window || !GetClassName(window, name, sizeof name) || lstrcmpi(name, kViewWindowClass) != 0)
    return nullptr;
  return reinterpret_cast<DocumentData*>(GetWindowLongPtr(window, kDocumentSlot));
}
