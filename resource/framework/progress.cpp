#include "resource/framework/progress.h"

#include <cstdint>
#include <set>

#include "kernel.h"
#include "resource/framework/gauge.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/progress_ids.h"
#include "utils/currentview.h"
#include "utils/errreport.h"
#include "utils/propatoms.h"
#include "utils/settings.h"

namespace {

constexpr DWORD kShowAfter = 3000;
constexpr DWORD kPumpEvery = 500;
constexpr DWORD kFullWait = 125;
constexpr SHORT kNoPosition = -32767;
// The gauge's values are 16-bit: larger ranges are scaled down so the fraction stays right.
constexpr DWORD kGaugeLimit = 32767;

struct ProgressState {
  HWND dialog = nullptr;
  HWND gauge = nullptr;
  WORD stagesBegun = 0;
  WORD stageCount = 0;
  DWORD position = 0;
  DWORD stageEnd = 0;
  DWORD range = 0;
  int savedHourglass = 0;
  HWND savedModeless = nullptr;
  bool shown = false;
  DWORD startTime = 0;
  DWORD lastPump = 0;
};

ProgressHost g_host;
ProgressState* g_progress = nullptr;
int g_hourglass = 0;
WORD g_cancel = 0;
// Busy dialogs past their initialisation: the moves of their creation are not the user's.
std::set<HWND> g_placed;

HWND Frame() {
  const DialogHost& host = GetDialogHost();
  return host.mainFrame ? host.mainFrame() : nullptr;
}

HWND ActiveModeless() {
  return g_host.activeModeless ? g_host.activeModeless() : nullptr;
}

void SetActiveModeless(HWND dialog) {
  if (g_host.setActiveModeless) g_host.setActiveModeless(dialog);
}

void RefreshCursor() {
  HWND target = ActiveModeless();
  if (!target) target = Frame();
  if (target)
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(2, WM_MOUSEMOVE));
}

// Range and position as the gauge takes them: both shifted down together while the range is too
// large for its 16 bits.
void PostGauge(DWORD range, DWORD position) {
  if (!g_progress || !g_progress->gauge) return;
  int shift = 0;
  while ((range >> shift) > kGaugeLimit) ++shift;
  PostMessage(g_progress->gauge, WM_COMMAND, kGaugeSetRange, static_cast<LPARAM>(range >> shift));
  PostMessage(g_progress->gauge, WM_COMMAND, kGaugeSetPosition, static_cast<LPARAM>(position >> shift));
}

void PostPosition() {
  PostGauge(g_progress->range, g_progress->position);
}

void MoveDialog(HWND dialog, int x, int y) {
  RECT r;
  GetWindowRect(dialog, &r);
  MoveWindow(dialog, x, y, r.right - r.left, r.bottom - r.top, TRUE);
}

RECT Desktop() {
  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  return desktop;
}

// A saved position pulled back inside the desktop's right and bottom edges (and saved again).
void PullInside(HWND dialog, UINT keyX, UINT keyY, SHORT* x, SHORT* y) {
  RECT r, desktop = Desktop();
  GetWindowRect(dialog, &r);
  if (*x > desktop.right) {
    *x = static_cast<SHORT>(desktop.right - (r.right - r.left));
    WriteIniInt(keyX, *x);
  }
  if (*y > desktop.bottom) {
    *y = static_cast<SHORT>(desktop.bottom - (r.bottom - r.top));
    WriteIniInt(keyY, *y);
  }
}

int TemplateOf(HWND dialog) {
  if (g_progress && (dialog == g_progress->dialog || GetDlgItem(dialog, IDC_PROGRESS_GAUGE)))
    return IDD_PROGRESS;
  if (GetDlgItem(dialog, IDC_PRINT_STATUS_DEVICE) && GetDlgItem(dialog, IDC_PRINT_STATUS_PORT))
    return IDD_PRINT_STATUS;
  return IDD_BUSY;
}

}  // namespace

void PlaceBusyDialog(HWND dialog) {
  const int which = TemplateOf(dialog);
  g_placed.insert(dialog);
  if (which == IDD_PROGRESS) {
    const SHORT x = static_cast<SHORT>(ReadIniInt(IDS_KEY_THERMO_X, static_cast<WORD>(kNoPosition)));
    const SHORT y = static_cast<SHORT>(ReadIniInt(IDS_KEY_THERMO_Y, static_cast<WORD>(kNoPosition)));
    RECT r, desktop = Desktop();
    GetWindowRect(dialog, &r);
    const RECT placed{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
    if (placed.left < desktop.right && placed.right > desktop.left && placed.top < desktop.bottom &&
        placed.bottom > desktop.top)
      MoveDialog(dialog, x, y);
  } else if (which == IDD_PRINT_STATUS) {
    SHORT x = static_cast<SHORT>(ReadIniInt(IDS_KEY_PRINT_X, static_cast<WORD>(kNoPosition)));
    SHORT y = static_cast<SHORT>(ReadIniInt(IDS_KEY_PRINT_Y, static_cast<WORD>(kNoPosition)));
    if (x != kNoPosition && y != kNoPosition) {
      PullInside(dialog, IDS_KEY_PRINT_X, IDS_KEY_PRINT_Y, &x, &y);
      MoveDialog(dialog, x, y);
    }
  } else {
    SHORT x = static_cast<SHORT>(ReadIniInt(IDS_KEY_ABORT_X, static_cast<WORD>(kNoPosition)));
    SHORT y = static_cast<SHORT>(ReadIniInt(IDS_KEY_ABORT_Y, static_cast<WORD>(kNoPosition)));
    PullInside(dialog, IDS_KEY_ABORT_X, IDS_KEY_ABORT_Y, &x, &y);
    // Without a saved position it lies off the screen: only the hourglass shows, and Esc reaches it.
    MoveDialog(dialog, x, y);
  }
}

namespace {

void InitBusyDialog(HWND dialog) {
  PlaceBusyDialog(dialog);
  PrepareBusyDialog(dialog);
}

void SaveBusyPosition(HWND dialog) {
  RECT r;
  GetWindowRect(dialog, &r);
  const int which = TemplateOf(dialog);
  if (which == IDD_PROGRESS) {
    WriteIniInt(IDS_KEY_THERMO_X, static_cast<SHORT>(r.left));
    WriteIniInt(IDS_KEY_THERMO_Y, static_cast<SHORT>(r.top));
  } else if (which == IDD_PRINT_STATUS) {
    WriteIniInt(IDS_KEY_PRINT_X, static_cast<SHORT>(r.left));
    WriteIniInt(IDS_KEY_PRINT_Y, static_cast<SHORT>(r.top));
  } else if (static_cast<SHORT>(ReadIniInt(IDS_KEY_ABORT_X, 1)) > 0) {
    WriteIniInt(IDS_KEY_ABORT_X, static_cast<SHORT>(r.left));
    WriteIniInt(IDS_KEY_ABORT_Y, static_cast<SHORT>(r.top));
  }
}

bool WantsBusyCursor() {
  HWND modeless = ActiveModeless();
  if (!modeless) return g_hourglass > 0;
  RECT r, desktop = Desktop();
  GetWindowRect(modeless, &r);
  return r.right <= desktop.left || r.left >= desktop.right || r.bottom <= desktop.top ||
         r.top >= desktop.bottom;
}

}  // namespace

void SetProgressHost(const ProgressHost* host) {
  g_host = host ? *host : ProgressHost{};
  SetHourglassCountSetter(host ? SetHourglassCount : nullptr);
}

void ShowHourglass() {
  ++g_hourglass;
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  RefreshCursor();
}

void HideHourglass() {
  if (g_hourglass > 0) --g_hourglass;
  RefreshCursor();
}

int SetHourglassCount(int count) {
  const int previous = g_hourglass;
  g_hourglass = count < 0 ? 0 : count;
  RefreshCursor();
  return previous;
}

int GetHourglassCount() {
  return g_hourglass;
}

WORD GetCancelFlag() {
  return g_cancel;
}

// The view state keeps its own copy while a view is current; the program-wide flag answers for both.
void SetCancelFlag(WORD value) {
  g_cancel = value;
  if (HasCurrentView()) SetCurrentViewBusyCancel(value);
}

BOOL ShowProgressDialog(WORD stages) {
  SetCancelFlag(0);
  if (g_progress) return 1;
  g_progress = new ProgressState;
  HWND owner = ActiveModeless();
  if (!owner) owner = Frame();
  g_progress->dialog = CreateDialog(nullptr, MAKEINTRESOURCE(IDD_PROGRESS), owner, BusyDialogBoxProc);
  if (!g_progress->dialog) {
    EndProgressDialog();
    return 0;
  }
  g_progress->gauge = GetDlgItem(g_progress->dialog, IDC_PROGRESS_GAUGE);
  g_progress->stageCount = stages;
  g_progress->savedModeless = ActiveModeless();
  g_progress->savedHourglass = g_hourglass;
  g_progress->startTime = GetTickCount();
  g_progress->lastPump = g_progress->startTime;
  return 1;
}

void SetProgressStage(DWORD steps, WORD stage) {
  if (!g_progress) return;
  char caption[65] = "";
  if (stage >= 1 && stage <= 10 &&
      LoadString(nullptr, IDS_STAGE_FIRST + stage - 1, caption, sizeof caption) <= 0)
    caption[0] = '\0';
  if (g_progress->dialog) SetDlgItemText(g_progress->dialog, IDC_PROGRESS_STAGE, caption);
  ProgressState& p = *g_progress;
  if (p.stagesBegun < p.stageCount) {
    p.range = steps * p.stageCount;
    p.position = steps * p.stagesBegun;
    ++p.stagesBegun;
    p.stageEnd = steps * p.stagesBegun;
  } else {
    p.range = p.position = p.stageEnd = 1;
  }
  PostPosition();
  PumpProgressMessages();
}

WORD StepProgressDialog() {
  if (!g_progress || !g_progress->gauge) return GetCancelFlag();
  ProgressState& p = *g_progress;
  if (GetCancelFlag()) {
    if (p.dialog && IsWindow(p.dialog)) {
      if (p.shown) EnableWindow(GetWindow(p.dialog, GW_OWNER), TRUE);
      DestroyWindow(p.dialog);
    }
    p.dialog = nullptr;
    p.gauge = nullptr;
    return GetCancelFlag();
  }
  if (p.position < p.stageEnd) ++p.position;
  const DWORD now = GetTickCount();
  if (!p.shown && now - p.startTime > kShowAfter) {
    SetHourglassCount(0);
    p.shown = true;
    HWND modeless = ActiveModeless();
    EnableWindow(modeless ? modeless : Frame(), FALSE);
    EnableWindow(p.dialog, TRUE);
    ShowWindow(p.dialog, SW_SHOW);
    SetActiveModeless(p.dialog);
    PostPosition();
    PumpProgressMessages();
  } else if (now - p.lastPump > kPumpEvery) {
    if (p.shown) PostPosition();
    PumpProgressMessages();
  }
  return GetCancelFlag();
}

void PumpProgressMessages() {
  HWND frame = Frame();
  if (!g_progress || !frame || IsWindowEnabled(frame)) {
    if (g_progress) g_progress->lastPump = GetTickCount();
    return;
  }
  const bool suspend = HasCurrentView() && !IsCurrentViewPaintingSuspended();
  if (suspend) SetCurrentViewRedraw(FALSE);
  int paints = 0;
  MSG msg;
  while (!GetCancelFlag() && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (g_host.isModelessMessage && g_host.isModelessMessage(&msg)) continue;
    if (g_host.translateAccelerators && g_host.translateAccelerators(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    if (msg.message == WM_PAINT && ++paints == 2) break;
  }
  if (g_progress) g_progress->lastPump = GetTickCount();
  if (suspend) SetCurrentViewRedraw(TRUE);
}

void EndProgressDialog() {
  if (!g_progress) return;
  ProgressState& p = *g_progress;
  const bool cancelled = GetCancelFlag() != 0;
  if (!cancelled && (p.stagesBegun < p.stageCount || p.position < p.stageEnd)) {
    PostGauge(1, 1);
    PumpProgressMessages();
    const DWORD start = g_progress->lastPump;
    while (GetTickCount() - start < kFullWait) {
      MSG msg;
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) break;  // nothing to wait for: no busy loop
      PumpProgressMessages();
      if (IsWindowEnabled(Frame())) break;
    }
  }
  if (p.shown) {
    SetActiveModeless(p.savedModeless);
    SetHourglassCount(p.savedHourglass);
  }
  if (p.dialog && IsWindow(p.dialog)) {
    if (p.shown) EnableWindow(GetWindow(p.dialog, GW_OWNER), TRUE);
    DestroyWindow(p.dialog);
    if (g_host.operationDone) g_host.operationDone();
  }
  delete g_progress;
  g_progress = nullptr;
}

HWND GetProgressWindow() {
  return g_progress ? g_progress->dialog : nullptr;
}

BOOL IsProgressWindowShown() {
  return g_progress && g_progress->shown && g_progress->dialog;
}

LRESULT AbortDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      InitBusyDialog(dialog);
      return FALSE;  // the focus was given by PrepareBusyDialog
    case WM_MOVE:
      if (g_placed.count(dialog)) SaveBusyPosition(dialog);
      return 0;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == dialog && WantsBusyCursor()) {
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        return TRUE;
      }
      return 0;
    case WM_COMMAND:
      if ((LOWORD(wParam) == 1 || LOWORD(wParam) == 2) && HIWORD(wParam) == 0) SetCancelFlag(1);
      return TRUE;
    case WM_NCDESTROY: {
      g_placed.erase(dialog);
      LPCSTR capture = PropertyAtomName(kWindowDatumAtom);
      if (capture) {
        if (HWND saved = static_cast<HWND>(GetProp(dialog, capture))) SetCapture(saved);
        RemoveProp(dialog, capture);
      }
      if (ActiveModeless() == dialog) {
        HWND parent = GetWindow(dialog, GW_OWNER);
        SetActiveModeless(parent == Frame() ? nullptr : parent);
      }
      return 0;
    }
    default:
      return 0;
  }
}

INT_PTR CALLBACK BusyDialogBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return AbortDialogProc(dialog, message, wParam, lParam);
}

BOOL PrepareBusyDialog(HWND dialog) {
  if (HWND captured = GetCapture()) {
    ReleaseCapture();
    if (LPCSTR name = PropertyAtomName(kWindowDatumAtom)) SetProp(dialog, name, captured);
  }
  if (HMENU menu = GetSystemMenu(dialog, FALSE)) EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  SetFocus(dialog);
  return 1;
}

void CenterBusyDialogPosition(int* x, int* y) {
  WORD width = 0, height = 0;
  if (HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(IDD_BUSY), RT_DIALOG)) {
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    // Width and height in dialog units: the words at bytes 14 and 16 of our template layout (after
    // style, extended style, item count, x and y).
    if (bytes && SizeofResource(nullptr, found) >= 18) {
      width = ReadLE16(bytes + 14);
      height = ReadLE16(bytes + 16);
    }
  }
  const LONG units = GetDialogBaseUnits();
  RECT frame{};
  if (HWND f = Frame()) GetWindowRect(f, &frame);
  const WORD cx = static_cast<WORD>(width * LOWORD(units) / 4);
  const WORD cy = static_cast<WORD>(height * HIWORD(units) / 8);
  if (x) *x = static_cast<WORD>(frame.left + frame.right - cx) / 2;
  if (y) *y = static_cast<WORD>(frame.top + frame.bottom - cy) / 2;
}

void IdleHook() {}
