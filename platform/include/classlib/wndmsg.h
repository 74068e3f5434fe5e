// The window-message entries of message maps: each cracks its message (Win32 packing) and calls
// the handler of the same name in the class.
#pragma once

#include "classlib/cmdtarg.h"

#define ON_WM_CREATE()       \
  {WM_CREATE,                \
   0,                        \
   0,                        \
   0,                        \
   nullptr,                  \
   VELQ_THUNK(call.lResult = \
                  static_cast<LRESULT>(self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam))))},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, nullptr, VELQ_THUNK(self->OnDestroy())},
#define ON_WM_NCDESTROY() {WM_NCDESTROY, 0, 0, 0, nullptr, VELQ_THUNK(self->OnNcDestroy())},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, nullptr, VELQ_THUNK(self->OnPaint())},
#define ON_WM_SIZE() \
  {WM_SIZE,          \
   0,                \
   0,                \
   0,                \
   nullptr,          \
   VELQ_THUNK(self->OnSize(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)))},
#define ON_WM_MOVE() \
  {WM_MOVE, 0, 0, 0, nullptr, VELQ_THUNK(self->OnMove(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam)))},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, nullptr, VELQ_THUNK(self->OnClose())},
#define ON_WM_TIMER() \
  {WM_TIMER, 0, 0, 0, nullptr, VELQ_THUNK(self->OnTimer(static_cast<UINT_PTR>(call.wParam)))},
#define ON_WM_SETFOCUS() \
  {                      \
      WM_SETFOCUS, 0,    \
      0,           0,    \
      nullptr,     VELQ_THUNK(self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))))},
#define ON_WM_KILLFOCUS() \
  {WM_KILLFOCUS,          \
   0,                     \
   0,                     \
   0,                     \
   nullptr,               \
   VELQ_THUNK(self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))))},
#define ON_WM_ACTIVATE()                                                                                   \
  {WM_ACTIVATE,                                                                                            \
   0,                                                                                                      \
   0,                                                                                                      \
   0,                                                                                                      \
   nullptr,                                                                                                \
   VELQ_THUNK(self->OnActivate(LOWORD(call.wParam), CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)), \
                               HIWORD(call.wParam) != 0))},
#define ON_WM_ACTIVATEAPP() \
  {WM_ACTIVATEAPP,          \
   0,                       \
   0,                       \
   0,                       \
   nullptr,                 \
   VELQ_THUNK(self->OnActivateApp(static_cast<BOOL>(call.wParam), static_cast<DWORD>(call.lParam)))},
#define ON_WM_NCACTIVATE() \
  {WM_NCACTIVATE,          \
   0,                      \
   0,                      \
   0,                      \
   nullptr,                \
   VELQ_THUNK(call.lResult = static_cast<LRESULT>(self->OnNcActivate(static_cast<BOOL>(call.wParam))))},
#define ON_WM_MOUSEACTIVATE()                                                                  \
  {WM_MOUSEACTIVATE,                                                                           \
   0,                                                                                          \
   0,                                                                                          \
   0,                                                                                          \
   nullptr,                                                                                    \
   VELQ_THUNK(call.lResult = static_cast<LRESULT>(                                             \
                  self->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)), \
                                        LOWORD(call.lParam), HIWORD(call.lParam))))},
#define ON_WM_ENABLE() \
  {WM_ENABLE, 0, 0, 0, nullptr, VELQ_THUNK(self->OnEnable(static_cast<BOOL>(call.wParam)))},
#define ON_WM_SHOWWINDOW() \
  {WM_SHOWWINDOW,          \
   0,                      \
   0,                      \
   0,                      \
   nullptr,                \
   VELQ_THUNK(self->OnShowWindow(static_cast<BOOL>(call.wParam), static_cast<UINT>(call.lParam)))},
#define ON_WM_LBUTTONDOWN()                                       \
  {WM_LBUTTONDOWN,                                                \
   0,                                                             \
   0,                                                             \
   0,                                                             \
   nullptr,                                                       \
   VELQ_THUNK(self->OnLButtonDown(static_cast<UINT>(call.wParam), \
                                  CPoint(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam))))},
#define ON_WM_LBUTTONUP()                                       \
  {WM_LBUTTONUP,                                                \
   0,                                                           \
   0,                                                           \
   0,                                                           \
   nullptr,                                                     \
   VELQ_THUNK(self->OnLButtonUp(static_cast<UINT>(call.wParam), \
                                CPoint(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam))))},
#define ON_WM_LBUTTONDBLCLK()                                       \
  {WM_LBUTTONDBLCLK,                                                \
   0,                                                               \
   0,                                                               \
   0,                                                               \
   nullptr,                                                         \
   VELQ_THUNK(self->OnLButtonDblClk(static_cast<UINT>(call.wParam), \
                                    CPoint(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam))))},
#define ON_WM_RBUTTONDOWN()                                       \
  {WM_RBUTTONDOWN,                                                \
   0,                                                             \
   0,                                                             \
   0,                                                             \
   nullptr,                                                       \
   VELQ_THUNK(self->OnRButtonDown(static_cast<UINT>(call.wParam), \
                                  CPoint(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam))))},
#define ON_WM_RBUTTONUP()                                       \
  {WM_RBUTTONUP,                                                \
   0,                                                           \
   0,                                                           \
   0,                                                           \
   nullptr,                                                     \
   VELQ_THUNK(self->OnRButtonUp(static_cast<UINT>(call.wParam), \
                                CPoint(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam))))},
#define ON_WM_RBUTTONDBLCLK()                                       \
  {WM_RBUTTONDBLCLK,                                                \
   0,                                                               \
   0,                                                               \
   0,                                                               \
   nullptr,                                                         \
   VELQ_THUNK(self->OnRButtonDblClk(static_cast<UINT>(call.wParam), \
                                    CPoint(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam))))},
#define ON_WM_MOUSEMOVE()                                       \
  {WM_MOUSEMOVE,                                                \
   0,                                                           \
   0,                                                           \
   0,                                                           \
   nullptr,                                                     \
   VELQ_THUNK(self->OnMouseMove(static_cast<UINT>(call.wParam), \
                                CPoint(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam))))},
#define ON_WM_NCLBUTTONDBLCLK()                                       \
  {WM_NCLBUTTONDBLCLK,                                                \
   0,                                                                 \
   0,                                                                 \
   0,                                                                 \
   nullptr,                                                           \
   VELQ_THUNK(self->OnNcLButtonDblClk(static_cast<UINT>(call.wParam), \
                                      CPoint(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam))))},
#define ON_WM_NCHITTEST()                          \
  {WM_NCHITTEST,                                   \
   0,                                              \
   0,                                              \
   0,                                              \
   nullptr,                                        \
   VELQ_THUNK(call.lResult = static_cast<LRESULT>( \
                  self->OnNcHitTest(CPoint(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam)))))},
#define ON_WM_KEYDOWN() \
  {WM_KEYDOWN,          \
   0,                   \
   0,                   \
   0,                   \
   nullptr,             \
   VELQ_THUNK(self->OnKeyDown(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)))},
#define ON_WM_KEYUP() \
  {WM_KEYUP,          \
   0,                 \
   0,                 \
   0,                 \
   nullptr,           \
   VELQ_THUNK(self->OnKeyUp(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)))},
#define ON_WM_CHAR() \
  {WM_CHAR,          \
   0,                \
   0,                \
   0,                \
   nullptr,          \
   VELQ_THUNK(self->OnChar(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)))},
#define ON_WM_SYSKEYDOWN() \
  {WM_SYSKEYDOWN,          \
   0,                      \
   0,                      \
   0,                      \
   nullptr,                \
   VELQ_THUNK(             \
       self->OnSysKeyDown(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)))},
#define ON_WM_SYSKEYUP() \
  {WM_SYSKEYUP,          \
   0,                    \
   0,                    \
   0,                    \
   nullptr,              \
   VELQ_THUNK(self->OnSysKeyUp(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)))},
#define ON_WM_SYSCHAR() \
  {WM_SYSCHAR,          \
   0,                   \
   0,                   \
   0,                   \
   nullptr,             \
   VELQ_THUNK(self->OnSysChar(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)))},
#define ON_WM_SYSCOMMAND() \
  {WM_SYSCOMMAND,          \
   0,                      \
   0,                      \
   0,                      \
   nullptr,                \
   VELQ_THUNK(self->OnSysCommand(static_cast<UINT>(call.wParam), call.lParam))},
#define ON_WM_ERASEBKGND()                         \
  {WM_ERASEBKGND,                                  \
   0,                                              \
   0,                                              \
   0,                                              \
   nullptr,                                        \
   VELQ_THUNK(call.lResult = static_cast<LRESULT>( \
                  self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)))))},
#define ON_WM_SETCURSOR()                                                                  \
  {WM_SETCURSOR,                                                                           \
   0,                                                                                      \
   0,                                                                                      \
   0,                                                                                      \
   nullptr,                                                                                \
   VELQ_THUNK(call.lResult = static_cast<LRESULT>(                                         \
                  self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)), \
                                    LOWORD(call.lParam), HIWORD(call.lParam))))},
#define ON_WM_INITMENU() \
  {WM_INITMENU, 0, 0, 0, nullptr, VELQ_THUNK(self->OnInitMenu(reinterpret_cast<HMENU>(call.wParam)))},
#define ON_WM_INITMENUPOPUP()                                                                  \
  {WM_INITMENUPOPUP,                                                                           \
   0,                                                                                          \
   0,                                                                                          \
   0,                                                                                          \
   nullptr,                                                                                    \
   VELQ_THUNK(self->OnInitMenuPopup(reinterpret_cast<HMENU>(call.wParam), LOWORD(call.lParam), \
                                    HIWORD(call.lParam) != 0))},
#define ON_WM_MENUSELECT() \
  {WM_MENUSELECT,          \
   0,                      \
   0,                      \
   0,                      \
   nullptr,                \
   VELQ_THUNK(             \
       self->OnMenuSelect(LOWORD(call.wParam), HIWORD(call.wParam), reinterpret_cast<HMENU>(call.lParam)))},
#define ON_WM_HSCROLL()                                                 \
  {WM_HSCROLL,                                                          \
   0,                                                                   \
   0,                                                                   \
   0,                                                                   \
   nullptr,                                                             \
   VELQ_THUNK(self->OnHScroll(LOWORD(call.wParam), HIWORD(call.wParam), \
                              CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam))))},
#define ON_WM_VSCROLL()                                                 \
  {WM_VSCROLL,                                                          \
   0,                                                                   \
   0,                                                                   \
   0,                                                                   \
   nullptr,                                                             \
   VELQ_THUNK(self->OnVScroll(LOWORD(call.wParam), HIWORD(call.wParam), \
                              CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam))))},
#define ON_WM_DROPFILES() \
  {WM_DROPFILES, 0, 0, 0, nullptr, VELQ_THUNK(self->OnDropFiles(reinterpret_cast<HANDLE>(call.wParam)))},
#define ON_WM_QUERYENDSESSION() \
  {WM_QUERYENDSESSION,          \
   0,                           \
   0,                           \
   0,                           \
   nullptr,                     \
   VELQ_THUNK(call.lResult = static_cast<LRESULT>(self->OnQueryEndSession()))},
#define ON_WM_ENDSESSION() \
  {WM_ENDSESSION, 0, 0, 0, nullptr, VELQ_THUNK(self->OnEndSession(static_cast<BOOL>(call.wParam)))},
#define ON_WM_CTLCOLOR()                                                                \
  {WM_CTLCOLOR,                                                                         \
   0,                                                                                   \
   0,                                                                                   \
   0,                                                                                   \
   nullptr,                                                                             \
   VELQ_THUNK(call.lResult = reinterpret_cast<LRESULT>(                                 \
                  self->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)), \
                                   CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)), call.nID)))},
#define ON_WM_DRAWITEM() \
  {WM_DRAWITEM,          \
   0,                    \
   0,                    \
   0,                    \
   nullptr,              \
   VELQ_THUNK(           \
       self->OnDrawItem(static_cast<int>(call.wParam), reinterpret_cast<DRAWITEMSTRUCT*>(call.lParam)))},
#define ON_WM_MEASUREITEM()                                      \
  {WM_MEASUREITEM,                                               \
   0,                                                            \
   0,                                                            \
   0,                                                            \
   nullptr,                                                      \
   VELQ_THUNK(self->OnMeasureItem(static_cast<int>(call.wParam), \
                                  reinterpret_cast<MEASUREITEMSTRUCT*>(call.lParam)))},
#define ON_WM_GETMINMAXINFO() \
  {WM_GETMINMAXINFO,          \
   0,                         \
   0,                         \
   0,                         \
   nullptr,                   \
   VELQ_THUNK(self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(call.lParam)))},
#define ON_WM_MDIACTIVATE()                                                              \
  {WM_MDIACTIVATE,                                                                       \
   0,                                                                                    \
   0,                                                                                    \
   0,                                                                                    \
   nullptr,                                                                              \
   VELQ_THUNK(self->OnMDIActivate(reinterpret_cast<HWND>(call.lParam) == self->m_hWnd,   \
                                  CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)), \
                                  CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))))},
#define ON_WM_TIMECHANGE() {WM_TIMECHANGE, 0, 0, 0, nullptr, VELQ_THUNK(self->OnTimeChange())},
#define ON_WM_WININICHANGE() \
  {WM_WININICHANGE,          \
   0,                        \
   0,                        \
   0,                        \
   nullptr,                  \
   VELQ_THUNK(self->OnWinIniChange(reinterpret_cast<LPCSTR>(call.lParam)))},
#define ON_WM_DEVMODECHANGE() \
  {WM_DEVMODECHANGE,          \
   0,                         \
   0,                         \
   0,                         \
   nullptr,                   \
   VELQ_THUNK(self->OnDevModeChange(reinterpret_cast<LPSTR>(call.lParam)))},
#define ON_WM_COMPACTING() \
  {WM_COMPACTING, 0, 0, 0, nullptr, VELQ_THUNK(self->OnCompacting(static_cast<UINT>(call.wParam)))},
#define ON_WM_SYSCOLORCHANGE() {WM_SYSCOLORCHANGE, 0, 0, 0, nullptr, VELQ_THUNK(self->OnSysColorChange())},
#define ON_WM_CANCELMODE() {WM_CANCELMODE, 0, 0, 0, nullptr, VELQ_THUNK(self->OnCancelMode())},
#define ON_WM_CHILDACTIVATE() {WM_CHILDACTIVATE, 0, 0, 0, nullptr, VELQ_THUNK(self->OnChildActivate())},
#define ON_WM_PARENTNOTIFY() \
  {WM_PARENTNOTIFY, 0, 0, 0, nullptr, VELQ_THUNK(self->OnParentNotify(LOWORD(call.wParam), call.lParam))},
#define ON_WM_PALETTECHANGED() \
  {WM_PALETTECHANGED,          \
   0,                          \
   0,                          \
   0,                          \
   nullptr,                    \
   VELQ_THUNK(self->OnPaletteChanged(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))))},
#define ON_WM_QUERYNEWPALETTE() \
  {WM_QUERYNEWPALETTE,          \
   0,                           \
   0,                           \
   0,                           \
   nullptr,                     \
   VELQ_THUNK(call.lResult = static_cast<LRESULT>(self->OnQueryNewPalette()))},
#define ON_WM_GETDLGCODE() \
  {WM_GETDLGCODE, 0, 0, 0, nullptr, VELQ_THUNK(call.lResult = static_cast<LRESULT>(self->OnGetDlgCode()))},
#define ON_WM_WINDOWPOSCHANGED() \
  {WM_WINDOWPOSCHANGED,          \
   0,                            \
   0,                            \
   0,                            \
   nullptr,                      \
   VELQ_THUNK(self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(call.lParam)))},
