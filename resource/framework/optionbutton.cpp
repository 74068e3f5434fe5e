#include "resource/framework/optionbutton.h"

namespace {

WNDPROC g_buttonProc = nullptr;

LRESULT CALLBACK OptionButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (g_buttonProc == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case kOptionButtonGetState:
      return CallWindowProc(g_buttonProc, hwnd, BM_GETCHECK, 0, 0);
    case kOptionButtonSetState:
      return CallWindowProc(g_buttonProc, hwnd, BM_SETCHECK, wParam, 0);
    default:
      return CallWindowProc(g_buttonProc, hwnd, msg, wParam, lParam);
  }
}

}  // namespace

BOOL RegisterOptionButtonClass(HINSTANCE instance) {
  WNDCLASS wc{};
  if (!GetClassInfo(nullptr, "BUTTON", &wc)) return FALSE;
  g_buttonProc = wc.lpfnWndProc;
  wc.lpfnWndProc = OptionButtonWndProc;
  wc.hInstance = instance;
  wc.lpszClassName = kOptionButtonClassName;
  if (RegisterClass(&wc)) return TRUE;
  WNDCLASS existing;
  return GetClassInfo(instance, kOptionButtonClassName, &existing);
}
