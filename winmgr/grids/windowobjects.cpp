// The window objects' routing. A mouse point travels in the coordinates of the object about to get
// it: each DispatchMouse subtracts its own corner on the way in and puts the old point back on the
// way out, so a handler always sees its own coordinates and the caller finds its message unchanged.
// The capture holder gets every mouse message of any tree, its point brought into its parent's frame
// first, and no hit testing runs below it.
#include "winmgr/grids/windowobjects.h"

#include <unordered_map>

#include "classlib/except.h"
#include "resource/framework/drawhelpers.h"
#include "utils/installed.h"
#include "winmgr/program/viewcontext.h"

namespace {

mmBaseWin* g_capture = nullptr;
POINT g_objectDCOrigin{};
bool g_painting = false;
bool g_twipsMeasured = false;
WindowObjectHost g_noHost;
Installed<WindowObjectHost> g_host(&g_noHost);

constexpr int kTwipsPerInch = 1440;

bool IsMouseMessage(UINT message) {
  return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
}

bool IsButtonUp(UINT message) {
  return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

// The capture holder gets the message with the point in its parent's frame.
LONG RouteToCaptureObject(WinMessage* message) {
  const POINT saved = GetWinMessagePoint(*message);
  POINT point = saved;
  for (const mmBaseWin* up = g_capture->parent; up != nullptr; up = up->parent) {
    point.x -= up->rect.left;
    point.y -= up->rect.top;
  }
  SetWinMessagePoint(message, point);
  const LONG answer = g_capture->DispatchMouse(message);
  SetWinMessagePoint(message, saved);
  return answer;
}

HCURSOR DefaultCursor() {
  static HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  return arrow;
}

}  // namespace

IMPLEMENT_SERIAL(mmBaseWin, CObject, 0xFFFF)

POINT GetWinMessagePoint(const WinMessage& message) {
  return POINT{static_cast<SHORT>(LOWORD(message.lParam)), static_cast<SHORT>(HIWORD(message.lParam))};
}

void SetWinMessagePoint(WinMessage* message, POINT point) {
  message->lParam = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

mmBaseWin::mmBaseWin() = default;

mmBaseWin::mmBaseWin(const RECT& area) : rect(area) {}

mmBaseWin::~mmBaseWin() {
  // A holder deleted mid-drag would otherwise get the next mouse message.
  if (g_capture == this) ReleaseMouseCapture();
  InvalidateWin(this);
  DeleteChildren(this);
}

BOOL mmBaseWin::SetWinRect(const RECT& area) {
  rect = area;
  return TRUE;
}

BOOL mmBaseWin::MoveWinTo(POINT point) {
  const RECT moved{point.x, point.y, point.x + rect.right - rect.left, point.y + rect.bottom - rect.top};
  return SetWinRect(moved);
}

void mmBaseWin::DrawWin(HDC) {}

LONG mmBaseWin::PaintWin(HDC dc, const RECT& clip) {
  if ((flags & kWinVisible) == 0) return 0;
  const RECT logical = DeviceRectToLogical(dc, rect);
  RECT meets{};
  if (!IntersectRect(&meets, &logical, &clip)) return 0;
  POINT origin{};
  GetWindowOrgEx(dc, &origin);
  OffsetWindowOrgEx(dc, -logical.left, -logical.top, nullptr);
  DrawWin(dc);
  LONG answer = 0;
  if (children != nullptr) {
    OffsetRect(&meets, -logical.left, -logical.top);
    for (POSITION at = children->GetHeadPosition(); at != nullptr && answer == 0;) {
      answer = static_cast<mmBaseWin*>(children->GetNext(at))->PaintWin(dc, meets);
    }
  }
  SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
  return answer;
}

LONG mmBaseWin::OnMouseDown(WinMessage*) {
  return 0;
}

LONG mmBaseWin::OnMouseUp(WinMessage*) {
  return 0;
}

LONG mmBaseWin::OnMouseMove(WinMessage*) {
  return 0;
}

LONG mmBaseWin::DispatchMouse(WinMessage* message) {
  if ((flags & kWinVisible) == 0) return 0;
  const POINT saved = GetWinMessagePoint(*message);
  const POINT own{saved.x - rect.left, saved.y - rect.top};
  SetWinMessagePoint(message, own);
  bool overChild = false;
  if (children != nullptr && g_capture == nullptr) {
    for (POSITION at = children->GetHeadPosition(); at != nullptr;) {
      auto* child = static_cast<mmBaseWin*>(children->GetNext(at));
      if ((child->flags & kWinVisible) == 0 || !PtInRect(&child->rect, own)) continue;
      overChild = true;
      if (const LONG answer = child->DispatchMouse(message)) {
        SetWinMessagePoint(message, saved);
        return answer;
      }
      SetWinMessagePoint(message, own);
    }
  }
  LONG answer = 0;
  if (message->message == WM_MOUSEMOVE) {
    if (!overChild) SetCursor(cursor != nullptr ? cursor : DefaultCursor());
    answer = OnMouseMove(message);
  } else if (IsButtonUp(message->message)) {
    answer = OnMouseUp(message);
  } else {
    answer = OnMouseDown(message);
  }
  SetWinMessagePoint(message, saved);
  return answer;
}

LONG mmBaseWin::DispatchMessageTable(WinMessage* message) {
  if (messageTable == nullptr) return 0;
  for (const MessageTableEntry* entry = messageTable; entry->handler != nullptr; ++entry) {
    if (entry->message == message->message) return entry->handler(message, this);
  }
  return 0;
}

LONG mmBaseWin::HandleMessage(WinMessage*) {
  return 0;
}

LONG mmBaseWin::BroadcastMessage(WinMessage* message) {
  if (children == nullptr) return 0;
  for (POSITION at = children->GetHeadPosition(); at != nullptr;) {
    if (const LONG answer = static_cast<mmBaseWin*>(children->GetNext(at))->WindowMessage(message))
      return answer;
  }
  return 0;
}

LONG mmBaseWin::RouteMouse(WinMessage* message) {
  return g_capture != nullptr ? RouteToCaptureObject(message) : DispatchMouse(message);
}

LONG mmBaseWin::OfferMessage(WinMessage* message) {
  // Only the object the size belongs to takes it: the root of the window, or a control object whose
  // own window was sized. A child offered its tree window's size keeps its rectangle.
  if (message->message == WM_SIZE && (parent == nullptr || message->window != window)) {
    const RECT sized{rect.left, rect.top, rect.left + LOWORD(message->lParam),
                     rect.top + HIWORD(message->lParam)};
    SetWinRect(sized);
  }
  if (const LONG answer = DispatchMessageTable(message)) return answer;
  if (const LONG answer = BroadcastMessage(message)) return answer;
  return HandleMessage(message);
}

LONG mmBaseWin::PaintFromMessage(bool mayErase) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr) return 0;
  g_painting = true;
  const RECT own = GetWinLogicalRect(this, dc);
  if (mayErase && paint.fErase) {
    HRGN area = CreateRectRgnIndirect(&own);
    HRGN update = CreateRectRgnIndirect(&paint.rcPaint);
    CombineRgn(area, area, update, RGN_AND);
    HWND above = GetParent(window);
    auto brush =
        above != nullptr
            ? reinterpret_cast<HBRUSH>(SendMessage(above, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                   reinterpret_cast<LPARAM>(window)))
            : nullptr;
    HBRUSH made = brush == nullptr ? CreateSolidBrush(GetSysColor(COLOR_WINDOW)) : nullptr;
    FillRgn(dc, area, brush != nullptr ? brush : made);
    if (made != nullptr) DeleteObject(made);
    DeleteObject(update);
    DeleteObject(area);
  }
  POINT origin{};
  GetWindowOrgEx(dc, &origin);
  RECT meets{};
  if (IntersectRect(&meets, &paint.rcPaint, &own)) PaintWin(dc, meets);
  SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
  EndPaint(window, &paint);
  g_painting = false;
  return 0;
}

LONG mmBaseWin::WindowMessage(WinMessage* message) {
  if (message->message == WM_PAINT && parent == nullptr) return PaintFromMessage(true);
  if (IsMouseMessage(message->message)) return RouteMouse(message);
  return OfferMessage(message);
}

void mmBaseWin::RedrawWin() {
  if (window == nullptr) return;
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
}

RootWin::RootWin(HWND hwnd) {
  window = hwnd;
  if (hwnd != nullptr) GetClientRect(hwnd, &rect);
}

LONG RootWin::WindowMessage(WinMessage* message) {
  if (message->message == WM_ACTIVATE) return 2;
  if (message->message == WM_PAINT) return PaintFromMessage(false);
  if (IsMouseMessage(message->message)) {
    WindowObjects().MakeViewOfWindowCurrent(window);
    return RouteMouse(message);
  }
  return OfferMessage(message);
}

ChildWin::ChildWin(mmBaseWin* parentObject, const RECT& area, WORD styleWord)
    : mmBaseWin(area), style(styleWord) {
  if (parentObject != nullptr) {
    window = parentObject->window;
    AddChildObject(this, parentObject);
  }
}

ControlWin::ControlWin(mmBaseWin* parentObject, int x, int y, int width, int height, DWORD styleBits,
                       LPCSTR className, LPCSTR text, HWND parentWindow, int id, HINSTANCE instance,
                       void* createData)
    : ChildWin(parentObject, RECT{x, y, x + width, y + height}, 0) {
  if (className == nullptr) return;
  control =
      CreateWindow(className, text, styleBits, x, y, width, height, parentWindow ? parentWindow : window,
                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, createData);
}

ControlWin::~ControlWin() {
  if (control != nullptr && IsWindow(control)) DestroyWindow(control);
}

BOOL ControlWin::SetWinRect(const RECT& area) {
  ChildWin::SetWinRect(area);
  if (control != nullptr) {
    const RECT there = GetWinRectInWindow(this);
    MoveWindow(control, there.left, there.top, there.right - there.left, there.bottom - there.top, FALSE);
  }
  return TRUE;
}

void ControlWin::DrawWin(HDC) {
  if (control == nullptr || g_painting) return;
  InvalidateRect(control, nullptr, TRUE);
  UpdateWindow(control);
}

namespace {

std::unordered_map<HWND, SubclassWin*>* g_subclassed = nullptr;

LRESULT CALLBACK SubclassedWinProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_subclassed != nullptr) {
    const auto found = g_subclassed->find(hwnd);
    if (found != g_subclassed->end()) {
      WinMessage record{lParam, wParam, message, hwnd};
      return found->second->ForwardToPreviousProc(&record);
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

SubclassWin::SubclassWin(mmBaseWin* parentObject, int x, int y, int width, int height, DWORD styleBits,
                         LPCSTR className, LPCSTR text, HWND parentWindow, int id, HINSTANCE instance,
                         void* createData)
    : ControlWin(parentObject, x, y, width, height, styleBits, className, text, parentWindow, id, instance,
                 createData) {
  if (control == nullptr) return;
  if (g_subclassed == nullptr) g_subclassed = new std::unordered_map<HWND, SubclassWin*>();
  (*g_subclassed)[control] = this;
  previousProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassedWinProc)));
}

SubclassWin::~SubclassWin() {
  if (control == nullptr || g_subclassed == nullptr) return;
  g_subclassed->erase(control);
  if (previousProc != nullptr && IsWindow(control))
    SetWindowLongPtr(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc));
  if (g_subclassed->empty()) {
    delete g_subclassed;
    g_subclassed = nullptr;
  }
}

int CountSubclassedWins() {
  return g_subclassed != nullptr ? static_cast<int>(g_subclassed->size()) : 0;
}

BitmapWin::BitmapWin(mmBaseWin* parentObject, const RECT& area, WORD styleWord, HBITMAP picture)
    : ClientAreaWin(parentObject, area, styleWord), bitmap(picture) {}

BitmapWin::~BitmapWin() {
  if (ownsBitmap && bitmap != nullptr) DeleteObject(bitmap);
}

void BitmapWin::DrawWin(HDC dc) {
  if (bitmap == nullptr) return;
  // Only the object's own rectangle shows the bitmap.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, 0, 0, rect.right - rect.left, rect.bottom - rect.top);
  DrawTransparentBitmap(dc, bitmap, 0, 0, kBitmapWinKeyColour);
  RestoreDC(dc, saved);
}

LRESULT SubclassWin::ForwardToPreviousProc(WinMessage* message) {
  if (const LONG answer = WindowMessage(message)) return answer;
  if (previousProc == nullptr) return 0;
  return CallWindowProc(previousProc, message->window, message->message, message->wParam, message->lParam);
}

CallbackWin::CallbackWin(mmBaseWin* parentObject, const RECT& area, WORD styleWord, WinCallback procedure)
    : ChildWin(parentObject, area, styleWord), callback(procedure) {
  cursor = LoadCursor(nullptr, IDC_SIZENS);
}

LONG CallbackWin::OnMouseDown(WinMessage* message) {
  return callback != nullptr ? callback(this, message, parent) : 0;
}

LONG CallbackWin::OnMouseUp(WinMessage* message) {
  return callback != nullptr ? callback(this, message, parent) : 0;
}

LONG CallbackWin::OnMouseMove(WinMessage* message) {
  return callback != nullptr ? callback(this, message, parent) : 0;
}

LONG ClientAreaWin::HandleMessage(WinMessage* message) {
  return message->message == WM_NCHITTEST ? 1 : 0;
}

void AddChildObject(mmBaseWin* child, mmBaseWin* parentObject) {
  if (child == nullptr || parentObject == nullptr) return;
  try {
    if (parentObject->children == nullptr) parentObject->children = new CPtrList(10);
    parentObject->children->AddHead(child);
    child->parent = parentObject;
  } catch (CException* e) {
    e->Delete();
  }
}

void DeleteChildObject(mmBaseWin* child, mmBaseWin* parentObject) {
  if (child == nullptr) return;
  if (parentObject != nullptr && parentObject->children != nullptr) {
    if (POSITION at = parentObject->children->Find(child)) parentObject->children->RemoveAt(at);
  }
  delete child;
}

void DeleteChildren(mmBaseWin* object) {
  CPtrList* list = object->children;
  object->children = nullptr;
  if (list == nullptr) return;
  for (POSITION at = list->GetHeadPosition(); at != nullptr;)
    delete static_cast<mmBaseWin*>(list->GetNext(at));
  delete list;
}

void SetWinFlags(WORD bits, WORD bits2, mmBaseWin* object) {
  object->flags = static_cast<WORD>(object->flags | bits);
  object->flags2 = static_cast<WORD>(object->flags2 | bits2);
}

HDC GetWinObjectDC(const mmBaseWin* object) {
  if (object == nullptr) return nullptr;
  HDC dc = GetDC(object->window);
  if (dc == nullptr) return nullptr;
  const RECT there = GetWinRectInWindow(object);
  POINT origin{there.left, there.top};
  DPtoLP(dc, &origin, 1);
  POINT zero{0, 0};
  DPtoLP(dc, &zero, 1);
  OffsetWindowOrgEx(dc, zero.x - origin.x, zero.y - origin.y, &g_objectDCOrigin);
  return dc;
}

void ReleaseWinObjectDC(const mmBaseWin* object, HDC dc) {
  if (object == nullptr || dc == nullptr) return;
  SetWindowOrgEx(dc, g_objectDCOrigin.x, g_objectDCOrigin.y, nullptr);
  ReleaseDC(object->window, dc);
}

RECT GetWinRectInWindow(const mmBaseWin* object) {
  RECT there = object->rect;
  for (const mmBaseWin* up = object->parent; up != nullptr; up = up->parent)
    OffsetRect(&there, up->rect.left, up->rect.top);
  return there;
}

RECT DeviceRectToLogical(HDC dc, const RECT& device) {
  POINT origin{};
  if (dc == nullptr || !GetWindowOrgEx(dc, &origin)) return RECT{};
  SetWindowOrgEx(dc, 0, 0, nullptr);
  POINT corners[2] = {{device.left, device.top}, {device.right, device.bottom}};
  const BOOL converted = DPtoLP(dc, corners, 2);
  SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
  if (!converted) return RECT{};
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

RECT GetWinLogicalRect(const mmBaseWin* object, HDC dc) {
  RECT logical = DeviceRectToLogical(dc, object->rect);
  if (IsRectEmpty(&logical) && !IsRectEmpty(&object->rect))
    logical = DeviceRectToLogical(TextReferenceDC, object->rect);
  return logical;
}

BOOL PointInWinObject(POINT point, const mmBaseWin* from, const mmBaseWin* object) {
  if (from != nullptr && from != object->parent) {
    const RECT fromRect = GetWinRectInWindow(from);
    const RECT parentRect = object->parent != nullptr ? GetWinRectInWindow(object->parent) : RECT{};
    point.x += fromRect.left - parentRect.left;
    point.y += fromRect.top - parentRect.top;
  }
  return PtInRect(&object->rect, point);
}

mmBaseWin* SetMouseCapture(mmBaseWin* object, mmBaseWin* holder) {
  mmBaseWin* previous = g_capture;
  if (holder != nullptr && holder->window != nullptr) SetCapture(holder->window);
  g_capture = object != nullptr ? object : holder;
  return previous;
}

mmBaseWin* ReleaseMouseCapture() {
  ReleaseCapture();
  mmBaseWin* previous = g_capture;
  g_capture = nullptr;
  return previous;
}

mmBaseWin* GetMouseCaptureObject() {
  return g_capture;
}

void InvalidateWin(const mmBaseWin* object) {
  if (object->window == nullptr || !IsWindow(object->window)) return;
  const RECT there = GetWinRectInWindow(object);
  InvalidateRect(object->window, &there, TRUE);
}

void SetRootWin(HWND hwnd, mmBaseWin* root) {
  SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(root));
}

mmBaseWin* GetRootWin(HWND hwnd) {
  return reinterpret_cast<mmBaseWin*>(GetWindowLongPtr(hwnd, 0));
}

LRESULT RouteToRootWin(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  mmBaseWin* root = message == WM_DESTROY ? nullptr : GetRootWin(hwnd);
  if (root != nullptr) {
    WinMessage record{lParam, wParam, message, hwnd};
    if (const LONG answer = root->WindowMessage(&record)) return answer;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

WindowObjectHost* SetWindowObjectHost(WindowObjectHost* host) {
  return g_host.Set(host);
}

WindowObjectHost& WindowObjects() {
  return *g_host;
}

int GetTwipsPerPixel() {
  return TwipsPerPixel;
}

void SetTwipsPerPixelFromScreen() {
  if (g_twipsMeasured || GetCurrentViewState() != nullptr) return;
  HDC screen = GetDC(nullptr);
  const int perInch = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  if (perInch <= 0) return;
  TwipsPerPixel = kTwipsPerInch / perInch;
  g_twipsMeasured = true;
}

BOOL IsWinPaintInProgress() {
  return g_painting ? TRUE : FALSE;
}
