#include "platform/components/iconbar/orxbub01.h"

#include <string>

#include "gdi.h"
#include "kernel.h"
#include "platform/components/iconbar/orxicn05.h"
#include "user.h"

namespace {

constexpr char kBalloonClass[] = "BubORX01";
constexpr COLORREF kBalloonColour = RGB(255, 255, 192);

HWND g_balloon = nullptr;
std::string g_text;

HFONT BalloonFont() {
  return static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
}

LRESULT CALLBACK BalloonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    HBRUSH brush = CreateSolidBrush(kBalloonColour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HGDIOBJ old = SelectObject(dc, BalloonFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawText(dc, g_text.c_str(), static_cast<int>(g_text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    EndPaint(window, &ps);
    return 0;
  }
  if (message == WM_NCDESTROY && window == g_balloon) g_balloon = nullptr;
  return DefWindowProc(window, message, wParam, lParam);
}

bool RegisterBalloon() {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, kBalloonClass, &wc)) return true;
  wc.lpfnWndProc = BalloonWndProc;
  wc.lpszClassName = kBalloonClass;
  return RegisterClass(&wc) != 0;
}

// Registers the balloon class, as the library does when it is loaded.
BOOL LibMain() {
  return RegisterBalloon() ? TRUE : FALSE;
}

BOOL BubbleShowEntry(LPCSTR text, int x, int y) {
  BubbleShow(text, x, y);
  return g_balloon != nullptr;
}

}  // namespace

void BubbleShow(LPCSTR text, int x, int y) {
  if (!text || !*text || !RegisterBalloon()) {
    BubbleHide();
    return;
  }
  g_text = text;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, BalloonFont());
  SIZE size{};
  GetTextExtentPoint(dc, text, static_cast<int>(g_text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  const int width = size.cx + 8;
  const int height = size.cy + 4;
  if (!g_balloon)
    g_balloon =
        CreateWindow(kBalloonClass, "", WS_POPUP, x, y, width, height, nullptr, nullptr, nullptr, nullptr);
  if (!g_balloon) return;
  SetWindowPos(g_balloon, HWND_TOP, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(g_balloon, nullptr, TRUE);
}

void BubbleHide() {
  if (g_balloon) DestroyWindow(g_balloon);
  g_balloon = nullptr;
}

HWND IcnBalloonWindow(LPSTR text, int size) {
  if (text && size > 0) lstrcpyn(text, g_balloon ? g_text.c_str() : "", size);
  return g_balloon;
}

OrxEntry OrxBub01Entry(WORD ordinal) {
  switch (ordinal) {
    case 1:
      return reinterpret_cast<OrxEntry>(&LibMain);
    case 2:
      return reinterpret_cast<OrxEntry>(&BubbleShowEntry);
    case 3:
      return reinterpret_cast<OrxEntry>(&BubbleHide);
    default:
      return nullptr;
  }
}
