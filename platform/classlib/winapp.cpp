// CWinApp: start-up, the message loop with pre-translation and idle work, and settings.
#include "classlib/winapp.h"

#include <cstdio>

#include "classlib/dc.h"
#include "classlib/except.h"
#include "kernel.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {

CWinApp* g_pApp = nullptr;

// Before AfxWinInit names the application's own file, settings go to WIN.INI.
LPCSTR ProfileName() {
  return g_pApp && g_pApp->m_pszProfileName ? g_pApp->m_pszProfileName : "WIN.INI";
}

HHOOK g_hMsgFilter = nullptr;

LRESULT CALLBACK MsgFilterHook(int code, WPARAM wParam, LPARAM lParam) {
  CWinApp* pApp = AfxGetApp();
  if (code >= 0 && pApp && pApp->ProcessMessageFilter(code, reinterpret_cast<MSG*>(lParam))) return TRUE;
  return ::CallNextHookEx(g_hMsgFilter, code, wParam, lParam);
}

}  // namespace

CWinApp* AfxGetApp() {
  return g_pApp;
}

CWnd* AfxGetMainWnd() {
  return g_pApp ? g_pApp->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
  return g_pApp && g_pApp->m_hInstance ? g_pApp->m_hInstance : ::GetModuleHandle(nullptr);
}

HINSTANCE AfxGetResourceHandle() {
  return AfxGetInstanceHandle();
}

LPCSTR AfxGetAppName() {
  return g_pApp ? g_pApp->m_pszAppName : nullptr;
}

void AfxDeleteTempMaps() {
  CWnd::DeleteTempMap();
  CDC::DeleteTempMap();
  CGdiObject::DeleteTempMap();
}

CWinApp::CWinApp(LPCSTR lpszAppName) {
  if (lpszAppName) {
    m_strAppName = lpszAppName;
    m_pszAppName = m_strAppName;
  }
  g_pApp = this;
}

CWinApp::~CWinApp() {
  if (g_pApp != this) return;
  g_pApp = nullptr;
  if (g_hMsgFilter) {
    ::UnhookWindowsHookEx(g_hMsgFilter);
    g_hMsgFilter = nullptr;
  }
}

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  CWinApp* pApp = AfxGetApp();
  if (!pApp) return FALSE;
  pApp->m_hInstance = hInstance ? hInstance : ::GetModuleHandle(nullptr);
  pApp->m_hPrevInstance = hPrevInstance;
  pApp->m_lpCmdLine = lpCmdLine;
  pApp->m_nCmdShow = nCmdShow;
  if (!pApp->m_pszAppName) {
    pApp->m_strAppName = "VELQUIST";
    pApp->m_pszAppName = pApp->m_strAppName;
  }
  if (!pApp->m_pszExeName) pApp->m_pszExeName = pApp->m_pszAppName;
  if (!pApp->m_pszProfileName) {
    pApp->m_strProfileName = CString(pApp->m_pszExeName) + ".INI";
    pApp->m_pszProfileName = pApp->m_strProfileName;
  }
  if (!g_hMsgFilter) g_hMsgFilter = ::SetWindowsHookEx(WH_MSGFILTER, &MsgFilterHook, nullptr, 0);
  if (!g_hMsgFilter) return FALSE;
  TRY {
    AfxDefaultWndClass();
  }
  CATCH_ALL(e) {
    return FALSE;
  }
  END_CATCH_ALL
  return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  CWinApp* pApp = AfxGetApp();
  if (!pApp || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow)) return 0;
  if (!hPrevInstance && !pApp->InitApplication()) return 0;
  if (!pApp->InitInstance()) return pApp->ExitInstance();
  return pApp->Run();
}

BOOL CWinApp::InitApplication() {
  return TRUE;
}

BOOL CWinApp::InitInstance() {
  return TRUE;
}

BOOL CWinApp::PumpMessage() {
  if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessage(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinApp::IsIdleMessage(MSG* pMsg) {
  // Timers and repaints come and go by themselves; they do not restart idle work.
  return pMsg->message != WM_TIMER && pMsg->message != WM_PAINT;
}

BOOL CWinApp::ProcessMessageFilter(int, MSG*) {
  return FALSE;
}

int CWinApp::Run() {
  BOOL bIdle = TRUE;
  LONG lIdleCount = 0;
  for (;;) {
    MSG peek;
    while (bIdle && !::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(lIdleCount++)) bIdle = FALSE;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        bIdle = TRUE;
        lIdleCount = 0;
      }
    } while (::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
  const HWND hMain = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    if (CWnd* pWnd = CWnd::FromHandlePermanent(h)) {
      if (pWnd->PreTranslateMessage(pMsg)) return TRUE;
      if (h == hMain) return FALSE;
    }
  }
  return m_pMainWnd && m_pMainWnd->PreTranslateMessage(pMsg);
}

BOOL CWinApp::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    CWnd* pMain = m_pMainWnd;
    if (pMain && pMain->m_hWnd && pMain->IsWindowVisible()) {
      AfxCallWndProc(pMain, pMain->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
      pMain->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    }
  } else if (lCount == 1) {
    AfxDeleteTempMaps();
  }
  return lCount < 1;
}

int CWinApp::ExitInstance() {
  return static_cast<int>(m_msgCur.wParam);
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) {
  return ::GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, ProfileName());
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", nValue);
  return ::WritePrivateProfileString(lpszSection, lpszEntry, buf, ProfileName());
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault) {
  char buf[4096];
  ::GetPrivateProfileString(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "", buf, sizeof buf,
                            ProfileName());
  return CString(buf);
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue) {
  return ::WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, ProfileName());
}
