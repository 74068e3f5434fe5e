#include "platform/components/statusbar/orxsb04.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "gdi.h"
#include "user.h"

namespace {

constexpr char kBarClass[] = "StatusORX04";
constexpr int kGap = 3;

struct Field {
  SbField handle;
  int width;
  WORD style;
  WORD state;
};

struct Bar {
  HWND window = nullptr;
  HWND host = nullptr;
  SbCallbacks callbacks{};
  std::vector<Field> fields;
  SbField nextHandle = 1;
  bool shown = false;
  int height = 0;
};

std::vector<std::unique_ptr<Bar>>& Bars() {
  static std::vector<std::unique_ptr<Bar>> bars;
  return bars;
}

Bar* FromHandle(SbBar handle) {
  for (auto& bar : Bars())
    if (reinterpret_cast<SbBar>(bar.get()) == handle) return bar.get();
  return nullptr;
}

Bar* FromWindow(HWND window) {
  for (auto& bar : Bars())
    if (bar->window == window) return bar.get();
  return nullptr;
}

HFONT BarFont() {
  return static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
}

// Field rectangles left to right in the bar's client area.
std::vector<RECT> Layout(const Bar& bar) {
  std::vector<RECT> rects;
  int x = kGap;
  for (const Field& field : bar.fields) {
    rects.push_back(RECT{x, 3, x + field.width - kGap, bar.height - 3});
    x += field.width;
  }
  return rects;
}

void DrawInset(HDC dc, const RECT& r) {
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ old = SelectObject(dc, dark);
  MoveToEx(dc, r.left, r.bottom - 1, nullptr);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right, r.top);
  SelectObject(dc, light);
  MoveToEx(dc, r.right - 1, r.top + 1, nullptr);
  LineTo(dc, r.right - 1, r.bottom - 1);
  LineTo(dc, r.left, r.bottom - 1);
  SelectObject(dc, old);
  DeleteObject(dark);
  DeleteObject(light);
}

void DrawPicture(HDC dc, HBITMAP bitmap, const RECT& r) {
  BITMAP info{};
  if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const int x = r.left + std::max(0, (r.right - r.left - info.bmWidth) / 2);
  const int y = r.top + std::max(0, (r.bottom - r.top - info.bmHeight) / 2);
  BitBlt(dc, x, y, std::min<int>(info.bmWidth, r.right - r.left),
         std::min<int>(info.bmHeight, r.bottom - r.top), memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

// Paints what the update asks for: a field changed alone (its text asked of the host again) leaves
// the others as they are.
void Paint(Bar& bar, HDC dc, const RECT& update) {
  RECT client;
  GetClientRect(bar.window, &client);
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  RECT fill;
  if (IntersectRect(&fill, &client, &update)) FillRect(dc, &fill, face);
  DeleteObject(face);
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ oldPen = SelectObject(dc, light);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, client.right, 0);
  SelectObject(dc, oldPen);
  DeleteObject(light);

  HGDIOBJ oldFont = SelectObject(dc, BarFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const std::vector<RECT> rects = Layout(bar);
  for (std::size_t i = 0; i < bar.fields.size(); ++i) {
    const Field& field = bar.fields[i];
    RECT r = rects[i];
    RECT touched;
    if (!IntersectRect(&touched, &r, &update)) continue;
    if (field.style & kSbStyleInset) DrawInset(dc, r);
    RECT inner{r.left + 3, r.top + 1, r.right - 3, r.bottom - 1};
    if (bar.callbacks.picture) {
      if (HBITMAP picture = bar.callbacks.picture(reinterpret_cast<SbBar>(&bar), field.handle)) {
        DrawPicture(dc, picture, inner);
        continue;
      }
    }
    if (bar.callbacks.text) {
      char text[256] = "";
      const int length = bar.callbacks.text(reinterpret_cast<SbBar>(&bar), field.handle, text, sizeof text);
      if (length > 0) {
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
        format |= (field.style & kSbStyleCentre)  ? DT_CENTER
                  : (field.style & kSbStyleRight) ? DT_RIGHT
                                                  : DT_LEFT;
        DrawText(dc, text, std::min<int>(length, sizeof text - 1), &inner, format);
      }
    }
  }
  SelectObject(dc, oldFont);
}

// A field with a list opens it as a pop-up menu under the field; otherwise the click is passed on.
void Click(Bar& bar, int x) {
  const std::vector<RECT> rects = Layout(bar);
  for (std::size_t i = 0; i < bar.fields.size(); ++i) {
    if (x < rects[i].left || x >= rects[i].right) continue;
    const SbBar handle = reinterpret_cast<SbBar>(&bar);
    const SbField field = bar.fields[i].handle;
    const int count = bar.callbacks.listSize ? bar.callbacks.listSize(handle, field) : 0;
    if (count <= 0 || !bar.callbacks.listText) {
      if (bar.callbacks.click) bar.callbacks.click(handle, field);
      return;
    }
    HMENU menu = CreatePopupMenu();
    for (int item = 0; item < count; ++item) {
      char text[128] = "";
      bar.callbacks.listText(handle, field, item, text, sizeof text);
      AppendMenu(menu, MF_STRING, static_cast<std::uintptr_t>(item) + 1, text);
    }
    POINT at{rects[i].left, rects[i].top};
    ClientToScreen(bar.window, &at);
    const int chosen =
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_BOTTOMALIGN, at.x, at.y, 0, bar.window, nullptr);
    DestroyMenu(menu);
    if (chosen > 0 && bar.callbacks.choice) bar.callbacks.choice(handle, field, chosen - 1);
    return;
  }
}

LRESULT CALLBACK BarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Bar* bar = FromWindow(window);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      if (bar) Paint(*bar, dc, ps.rcPaint);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
      if (bar) Click(*bar, static_cast<SHORT>(LOWORD(lParam)));
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

int FontHeight() {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, BarFont());
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

SbBar Create(WORD, HWND host, WORD id, const SbCallbacks* callbacks) {
  WNDCLASS wc{};
  if (!GetClassInfo(nullptr, kBarClass, &wc)) {
    wc.lpfnWndProc = BarWndProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kBarClass;
    if (!RegisterClass(&wc)) return 0;
  }
  auto bar = std::make_unique<Bar>();
  bar->host = host;
  if (callbacks) bar->callbacks = *callbacks;
  bar->height = FontHeight() + 10;
  Bars().push_back(std::move(bar));
  Bar* made = Bars().back().get();
  made->window = CreateWindow(kBarClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, made->height, host,
                              reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
  if (!made->window) {
    Bars().pop_back();
    return 0;
  }
  return reinterpret_cast<SbBar>(made);
}

void Destroy(SbBar handle) {
  auto& bars = Bars();
  for (auto it = bars.begin(); it != bars.end(); ++it) {
    if (reinterpret_cast<SbBar>(it->get()) != handle) continue;
    HWND window = (*it)->window;
    bars.erase(it);
    if (window && IsWindow(window)) DestroyWindow(window);
    return;
  }
}

void Place(SbBar handle, int left, int top, int right) {
  if (Bar* bar = FromHandle(handle)) MoveWindow(bar->window, left, top, right - left, bar->height, TRUE);
}

BOOL Query(SbBar handle, RECT* placement) {
  Bar* bar = FromHandle(handle);
  if (!bar) return FALSE;
  if (placement) {
    GetWindowRect(bar->window, placement);
    POINT a{placement->left, placement->top}, b{placement->right, placement->bottom};
    ScreenToClient(bar->host, &a);
    ScreenToClient(bar->host, &b);
    *placement = RECT{a.x, a.y, b.x, b.y};
  }
  return bar->shown;
}

int TextWidth(SbBar handle, LPCSTR text, int length) {
  if (!FromHandle(handle) || !text) return 0;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, BarFont());
  SIZE size{};
  GetTextExtentPoint(dc, text, length, &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

BOOL ShowBar(SbBar handle, bool show) {
  Bar* bar = FromHandle(handle);
  if (!bar) return FALSE;
  bar->shown = show;
  ShowWindow(bar->window, show ? SW_SHOWNA : SW_HIDE);
  return TRUE;
}

BOOL Show(SbBar handle) {
  return ShowBar(handle, true);
}

BOOL Hide(SbBar handle) {
  return ShowBar(handle, false);
}

void Refresh(SbBar handle, SbField field) {
  Bar* bar = FromHandle(handle);
  if (!bar) return;
  if (field == 0) {
    InvalidateRect(bar->window, nullptr, TRUE);
    return;
  }
  RECT r;
  if (SbFieldRect(handle, field, &r)) InvalidateRect(bar->window, &r, TRUE);
}

int Metrics(SbBar handle) {
  Bar* bar = FromHandle(handle);
  return bar ? bar->height : 0;
}

SbField AddField(SbBar handle, int width, WORD style, SbField previous) {
  Bar* bar = FromHandle(handle);
  if (!bar || width <= 0) return 0;
  auto at = bar->fields.end();
  if (previous != 0) {
    at = std::find_if(bar->fields.begin(), bar->fields.end(),
                      [&](const Field& f) { return f.handle == previous; });
    if (at != bar->fields.end()) ++at;
  }
  const SbField made = bar->nextHandle++;
  bar->fields.insert(at, Field{made, width, style, 0});
  InvalidateRect(bar->window, nullptr, TRUE);
  return made;
}

BOOL RemoveField(SbBar handle, SbField field) {
  Bar* bar = FromHandle(handle);
  if (!bar) return FALSE;
  auto it =
      std::find_if(bar->fields.begin(), bar->fields.end(), [&](const Field& f) { return f.handle == field; });
  if (it == bar->fields.end()) return FALSE;
  bar->fields.erase(it);
  InvalidateRect(bar->window, nullptr, TRUE);
  return TRUE;
}

BOOL ReleaseField(SbBar handle, SbField field) {
  return FromHandle(handle) != nullptr && field != 0;
}

BOOL SetState(SbBar handle, SbField field, WORD state) {
  Bar* bar = FromHandle(handle);
  if (!bar) return FALSE;
  for (Field& f : bar->fields)
    if (f.handle == field) {
      f.state = state;
      Refresh(handle, field);
      return TRUE;
    }
  return FALSE;
}

LRESULT Spare(SbBar, WPARAM, LPARAM) {
  return 0;
}

template <typename F>
OrxEntry Entry(F f) {
  return reinterpret_cast<OrxEntry>(f);
}

}  // namespace

OrxEntry OrxSb04Entry(WORD ordinal) {
  switch (ordinal) {
    case 2:
      return Entry<SbCreateProc>(Create);
    case 3:
      return Entry<SbPlaceProc>(Place);
    case 4:
      return Entry<SbShowProc>(Show);
    case 5:
      return Entry<SbDestroyProc>(Destroy);
    case 6:
      return Entry<SbQueryProc>(Query);
    case 7:
      return Entry<SbRefreshProc>(Refresh);
    case 8:
      return Entry<SbTextWidthProc>(TextWidth);
    case 10:
      return Entry<SbMetricsProc>(Metrics);
    case 11:
      return Entry<SbAddFieldProc>(AddField);
    case 12:
      return Entry<SbFieldProc>(ReleaseField);
    case 14:
      return Entry<SbFieldProc>(RemoveField);
    case 15:
      return Entry<SbSetStateProc>(SetState);
    case 17:
      return Entry<SbShowProc>(Hide);
    case 9:
    case 13:
    case 16:
    case 19:
    case 20:
      return Entry<SbSpareProc>(Spare);
    default:
      return nullptr;
  }
}

int SbFieldCount(SbBar handle) {
  Bar* bar = FromHandle(handle);
  return bar ? static_cast<int>(bar->fields.size()) : 0;
}

SbField SbFieldAt(SbBar handle, int index) {
  Bar* bar = FromHandle(handle);
  if (!bar || index < 0 || index >= static_cast<int>(bar->fields.size())) return 0;
  return bar->fields[index].handle;
}

BOOL SbFieldRect(SbBar handle, SbField field, RECT* rect) {
  Bar* bar = FromHandle(handle);
  if (!bar) return FALSE;
  const std::vector<RECT> rects = Layout(*bar);
  for (std::size_t i = 0; i < bar->fields.size(); ++i)
    if (bar->fields[i].handle == field) {
      if (rect) *rect = rects[i];
      return TRUE;
    }
  return FALSE;
}

HWND SbBarWindow(SbBar handle) {
  Bar* bar = FromHandle(handle);
  return bar ? bar->window : nullptr;
}
