// Frame windows: CFrameWnd (a top-level window with a menu that routes commands to its active view,
// itself and the application), CMDIFrameWnd with its MDI client and CMDIChildWnd.
#pragma once

#include "classlib/wnd.h"

// Frame style: the frame's title shows the active document.
#define FWS_ADDTOTITLE 0x00008000L

class CMDIChildWnd;

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd() = default;
  ~CFrameWnd() override;

  static const CRect rectDefault;

  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  // Title from string nIDResource, menu and accelerators of that id when there are any.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

  // The active view: the window that gets commands first (null when there is none).
  CWnd* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CWnd* pViewNew) { m_pViewActive = pViewNew; }
  // The active MDI child for an MDI frame, else this frame.
  virtual CFrameWnd* GetActiveFrame() { return this; }
  // Places the active view over the client area.
  virtual void RecalcLayout(BOOL bNotify = TRUE);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  BOOL m_bAutoMenuEnable = TRUE;
  HACCEL m_hAccelTable = nullptr;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // Frames are made with new and go when their window goes.
  void PostNcDestroy() override;

  void OnSize(UINT nType, int cx, int cy);
  void OnClose();
  void OnDestroy();
  void OnInitMenuPopup(HMENU hPopupMenu, UINT nIndex, BOOL bSysMenu);
  void OnSetFocus(CWnd* pOldWnd);
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

  CWnd* m_pViewActive = nullptr;
  HMENU m_hMenuDefault = nullptr;
  CString m_strTitle;

  DECLARE_MESSAGE_MAP()
};

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
 public:
  CMDIFrameWnd() = default;

  // Makes the MDI client: of class "MDICLIENT" when the window layer has it, else the library's
  // stand-in client. FALSE when it cannot be made.
  virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, HMENU hWindowMenu);

  void MDIActivate(CWnd* pWndActivate);
  CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
  void MDIIconArrange();
  void MDIMaximize(CWnd* pWnd);
  void MDINext();
  void MDIRestore(CWnd* pWnd);
  void MDICascade();
  void MDITile();
  CFrameWnd* GetActiveFrame() override;

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;

  HWND m_hWndMDIClient = nullptr;
  // The id the client gives its first child; the Window menu's submenu position.
  UINT m_nIdFirstChild = 0xFF00;

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);

  DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
 public:
  CMDIChildWnd() = default;

  // Created by the MDI client of pParentWnd (the main window when null) with WM_MDICREATE.
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
              CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  void MDIDestroy();
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();
  CMDIFrameWnd* GetMDIFrame() const;

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL DestroyWindow() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
};
