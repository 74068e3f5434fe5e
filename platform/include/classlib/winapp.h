// CWinApp: the application object, its start-up, message loop with pre-translation and idle
// processing, and its settings file. One exists per program.
#pragma once

#include "classlib/cmdtarg.h"
#include "classlib/cstring.h"
#include "classlib/wnd.h"
#include "kernel/resource.h"

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // Without a name the module's name is used (set by AfxWinInit).
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitApplication();
  // FALSE ends the program before the loop runs (ExitInstance gives the exit code).
  virtual BOOL InitInstance();
  // The message loop: idle calls while the queue is empty, then each message through
  // PreTranslateMessage and, when that declines, TranslateMessage and DispatchMessage, until WM_QUIT.
  virtual int Run();
  // Offers the message to the wrappers from its window up to the main window, then the main window.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Count 0 updates the main window's command states; count 1 frees temporary wrappers. TRUE while
  // more idle work is wanted.
  virtual BOOL OnIdle(LONG lCount);
  // The exit code: the wParam of WM_QUIT.
  virtual int ExitInstance();
  // Gets and dispatches one message; FALSE on WM_QUIT.
  BOOL PumpMessage();
  // Whether a message marks new activity after which idle processing starts again.
  virtual BOOL IsIdleMessage(MSG* pMsg);
  // Messages of modal loops (dialog boxes, menus) reach this through the library's message-filter
  // hook; TRUE keeps the loop from processing the message. The base takes none.
  virtual BOOL ProcessMessageFilter(int code, MSG* lpMsg);

  // Settings in the application's settings file (m_pszProfileName, "<app>.INI" by default).
  UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
  BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
  CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
  BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);

  HCURSOR LoadCursor(LPCSTR lpszResourceName) const { return ::LoadCursor(m_hInstance, lpszResourceName); }
  HCURSOR LoadCursor(UINT nIDResource) const {
    return ::LoadCursor(m_hInstance, MAKEINTRESOURCE(nIDResource));
  }
  HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const { return ::LoadCursor(nullptr, lpszCursorName); }
  HICON LoadIcon(LPCSTR lpszResourceName) const { return ::LoadIcon(m_hInstance, lpszResourceName); }
  HICON LoadIcon(UINT nIDResource) const { return ::LoadIcon(m_hInstance, MAKEINTRESOURCE(nIDResource)); }
  HICON LoadStandardIcon(LPCSTR lpszIconName) const { return ::LoadIcon(nullptr, lpszIconName); }
  // The string table entry: its length, 0 when missing.
  int LoadString(UINT nID, LPSTR lpszBuf, int nMaxBuf) const {
    return ::LoadString(m_hInstance, nID, lpszBuf, nMaxBuf);
  }

  LPCSTR m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  HINSTANCE m_hPrevInstance = nullptr;
  LPSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  LPCSTR m_pszExeName = nullptr;
  LPCSTR m_pszProfileName = nullptr;
  CWnd* m_pMainWnd = nullptr;
  MSG m_msgCur{};

 private:
  CString m_strAppName;
  CString m_strProfileName;
  friend BOOL AfxWinInit(HINSTANCE, HINSTANCE, LPSTR, int);
};

// The application object, or null before it is constructed.
CWinApp* AfxGetApp();
// The application's main window, or null.
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
LPCSTR AfxGetAppName();
// Start-up of the class library: keeps the instance data in the application object, registers the
// library's window classes and its message-filter hook. FALSE when that fails.
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// AfxWinInit, InitApplication (first instance), InitInstance and Run; the exit code.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// Frees the temporary wrappers of windows, contexts and drawing objects.
void AfxDeleteTempMaps();
