// The default handlers of CWnd for the standard messages: each does the default processing.
#include "classlib/wnd.h"

int CWnd::OnCreate(LPCREATESTRUCT) {
  return static_cast<int>(Default());
}

void CWnd::OnDestroy() {
  Default();
}

void CWnd::OnPaint() {
  Default();
}

void CWnd::OnSize(UINT, int, int) {
  Default();
}

void CWnd::OnMove(int, int) {
  Default();
}

void CWnd::OnClose() {
  Default();
}

void CWnd::OnTimer(UINT_PTR) {
  Default();
}

void CWnd::OnSetFocus(CWnd*) {
  Default();
}

void CWnd::OnKillFocus(CWnd*) {
  Default();
}

void CWnd::OnActivate(UINT, CWnd*, BOOL) {
  Default();
}

void CWnd::OnActivateApp(BOOL, DWORD) {
  Default();
}

BOOL CWnd::OnNcActivate(BOOL) {
  return static_cast<BOOL>(Default());
}

int CWnd::OnMouseActivate(CWnd*, UINT, UINT) {
  return static_cast<int>(Default());
}

void CWnd::OnEnable(BOOL) {
  Default();
}

void CWnd::OnShowWindow(BOOL, UINT) {
  Default();
}

void CWnd::OnLButtonDown(UINT, CPoint) {
  Default();
}

void CWnd::OnLButtonUp(UINT, CPoint) {
  Default();
}

void CWnd::OnLButtonDblClk(UINT, CPoint) {
  Default();
}

void CWnd::OnRButtonDown(UINT, CPoint) {
  Default();
}

void CWnd::OnRButtonUp(UINT, CPoint) {
  Default();
}

void CWnd::OnRButtonDblClk(UINT, CPoint) {
  Default();
}

void CWnd::OnMouseMove(UINT, CPoint) {
  Default();
}

void CWnd::OnNcLButtonDblClk(UINT, CPoint) {
  Default();
}

UINT CWnd::OnNcHitTest(CPoint) {
  return static_cast<UINT>(Default());
}

void CWnd::OnKeyDown(UINT, UINT, UINT) {
  Default();
}

void CWnd::OnKeyUp(UINT, UINT, UINT) {
  Default();
}

void CWnd::OnChar(UINT, UINT, UINT) {
  Default();
}

void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
  Default();
}

void CWnd::OnSysKeyUp(UINT, UINT, UINT) {
  Default();
}

void CWnd::OnSysChar(UINT, UINT, UINT) {
  Default();
}

void CWnd::OnSysCommand(UINT, LPARAM) {
  Default();
}

BOOL CWnd::OnEraseBkgnd(CDC*) {
  return static_cast<BOOL>(Default());
}

BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
  return static_cast<BOOL>(Default());
}

void CWnd::OnInitMenu(HMENU) {
  Default();
}

void CWnd::OnInitMenuPopup(HMENU, UINT, BOOL) {
  Default();
}

void CWnd::OnMenuSelect(UINT, UINT, HMENU) {
  Default();
}

void CWnd::OnHScroll(UINT, UINT, CWnd*) {
  Default();
}

void CWnd::OnVScroll(UINT, UINT, CWnd*) {
  Default();
}

void CWnd::OnDropFiles(HANDLE) {
  Default();
}

BOOL CWnd::OnQueryEndSession() {
  return static_cast<BOOL>(Default());
}

void CWnd::OnEndSession(BOOL) {
  Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
  return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, DRAWITEMSTRUCT* lpDrawItemStruct) {
  LRESULT lResult = 0;
  if (!ReflectToControl(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(lpDrawItemStruct), &lResult)) Default();
}

void CWnd::OnMeasureItem(int, MEASUREITEMSTRUCT* lpMeasureItemStruct) {
  LRESULT lResult = 0;
  if (!ReflectToControl(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(lpMeasureItemStruct), &lResult))
    Default();
}

void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
  Default();
}

void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) {
  Default();
}

void CWnd::OnTimeChange() {
  Default();
}

void CWnd::OnWinIniChange(LPCSTR) {
  Default();
}

void CWnd::OnDevModeChange(LPSTR) {
  Default();
}

void CWnd::OnCompacting(UINT) {
  Default();
}

void CWnd::OnSysColorChange() {
  Default();
}

void CWnd::OnCancelMode() {
  Default();
}

void CWnd::OnChildActivate() {
  Default();
}

void CWnd::OnParentNotify(UINT, LPARAM) {
  Default();
}

void CWnd::OnPaletteChanged(CWnd*) {
  Default();
}

BOOL CWnd::OnQueryNewPalette() {
  return static_cast<BOOL>(Default());
}

UINT CWnd::OnGetDlgCode() {
  return static_cast<UINT>(Default());
}

void CWnd::OnWindowPosChanged(WINDOWPOS*) {
  Default();
}
