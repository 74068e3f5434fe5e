// CFrameWnd: command routing to the active view, the frame and the application; menus' command
// states before they drop down; layout of the view.
#include "classlib/frame.h"

#include "classlib/winapp.h"
#include "userbridge.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_SIZE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_INITMENUPOPUP()
ON_WM_SETFOCUS()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::~CFrameWnd() {
  if (m_hMenuDefault) classlib::MenuDestroy(m_hMenuDefault);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    cs.lpszClass =
        AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                            reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1)));
  }
  return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  HMENU hMenu = nullptr;
  if (lpszMenuName && !(dwStyle & WS_CHILD)) {
    hMenu = classlib::MenuLoad(AfxGetResourceHandle(), lpszMenuName);
    m_hMenuDefault = hMenu;
  }
  m_strTitle = lpszWindowName;
  const int cx = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
  const int cy = rect.top == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
                  pParentWnd ? pParentWnd->m_hWnd : nullptr, hMenu, pContext);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
  CString title;
  title.LoadString(nIDResource);
  if (!m_hAccelTable)
    m_hAccelTable = classlib::AccelLoad(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
  return Create(nullptr, title, dwDefaultStyle & ~FWS_ADDTOTITLE, rectDefault, pParentWnd,
                MAKEINTRESOURCE(nIDResource), 0, pContext);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active view first, then the frame itself, then the application.
  if (m_pViewActive && m_pViewActive != this && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
    return TRUE;
  }
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* pApp = AfxGetApp();
  return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (m_hAccelTable && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    return classlib::AccelTranslate(m_hWnd, m_hAccelTable, pMsg);
  }
  return FALSE;
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (!m_pViewActive || !m_pViewActive->m_hWnd || ::GetParent(m_pViewActive->m_hWnd) != m_hWnd) return;
  CRect rc;
  GetClientRect(&rc);
  m_pViewActive->MoveWindow(&rc);
}

void CFrameWnd::OnSize(UINT nType, int, int) {
  Default();
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnClose() {
  DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  if (m_pViewActive && !::IsWindow(m_pViewActive->m_hWnd)) m_pViewActive = nullptr;
  Default();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  // The focus belongs to the active view.
  if (m_pViewActive && m_pViewActive->m_hWnd && m_pViewActive != pOldWnd) {
    m_pViewActive->SetFocus();
    return;
  }
  Default();
}

void CFrameWnd::OnInitMenuPopup(HMENU hPopupMenu, UINT, BOOL bSysMenu) {
  Default();
  if (bSysMenu || !hPopupMenu) return;
  const int count = classlib::MenuItemCount(hPopupMenu);
  CCmdUI state;
  state.m_hMenu = hPopupMenu;
  state.m_nIndexMax = count > 0 ? static_cast<UINT>(count) : 0;
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = classlib::MenuItemID(hPopupMenu, static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0) continue;  // a separator
    // A nested pop-up (id all ones) is left to its own WM_INITMENUPOPUP.
    if (state.m_nID == static_cast<UINT>(-1)) continue;
    state.DoUpdate(this, m_bAutoMenuEnable);
  }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  return 0;
}

void CFrameWnd::PostNcDestroy() {
  delete this;
}
