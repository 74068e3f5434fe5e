// MDI frames and children. The MDI client is the window layer's "MDICLIENT" when it has one;
// until then a small client of our own creates, activates and cycles the children.
#include "classlib/frame.h"
#include "classlib/winapp.h"
#include "userbridge.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

// The documented layouts of the MDI creation records.
struct ClientCreateParams {
  HMENU hWindowMenu;
  UINT idFirstChild;
};
struct MdiCreateParams {
  LPCSTR szClass;
  LPCSTR szTitle;
  HANDLE hOwner;
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;
};

constexpr int kMdiClientId = 0xE900;

// Stand-in client: keeps the active child and answers the MDI messages a frame sends.
class MdiClientStandIn : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_MDICREATE: {
        const auto* mcs = reinterpret_cast<const MdiCreateParams*>(lParam);
        const HWND h = ::CreateWindowEx(
            WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, WS_CHILD | WS_CLIPSIBLINGS | (mcs->style & ~WS_POPUP),
            mcs->x == CW_USEDEFAULT ? 0 : mcs->x, mcs->y == CW_USEDEFAULT ? 0 : mcs->y,
            mcs->cx == CW_USEDEFAULT ? 200 : mcs->cx, mcs->cy == CW_USEDEFAULT ? 150 : mcs->cy, m_hWnd,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(m_nNextId++)), static_cast<HINSTANCE>(mcs->hOwner),
            const_cast<MdiCreateParams*>(mcs));
        if (h) Activate(h);
        return reinterpret_cast<LRESULT>(h);
      }
      case WM_MDIACTIVATE:
        Activate(reinterpret_cast<HWND>(wParam));
        return 0;
      case WM_MDIGETACTIVE:
        if (m_hActive && !::IsWindow(m_hActive)) m_hActive = nullptr;
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = m_hActive && ::IsZoomed(m_hActive);
        return reinterpret_cast<LRESULT>(m_hActive);
      case WM_MDIDESTROY: {
        const HWND h = reinterpret_cast<HWND>(wParam);
        if (h == m_hActive) m_hActive = nullptr;
        ::DestroyWindow(h);
        if (!m_hActive) {
          if (HWND next = ::GetWindow(m_hWnd, GW_CHILD)) Activate(next);
        }
        return 0;
      }
      case WM_MDINEXT: {
        // The bottom-most child comes to the top.
        HWND last = ::GetWindow(m_hWnd, GW_CHILD);
        if (last) last = ::GetWindow(last, GW_HWNDLAST);
        if (last && last != m_hActive) Activate(last);
        return 0;
      }
      case WM_MDIMAXIMIZE:
        ::ShowWindow(reinterpret_cast<HWND>(wParam), SW_MAXIMIZE);
        return 0;
      case WM_MDIRESTORE:
        ::ShowWindow(reinterpret_cast<HWND>(wParam), SW_RESTORE);
        return 0;
      case WM_MDICASCADE:
      case WM_MDITILE:
      case WM_MDIICONARRANGE:
        return 0;
      default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
  }
  void PostNcDestroy() override { delete this; }

  UINT m_nNextId = 0xFF00;

 private:
  void Activate(HWND hNew) {
    if (!hNew || hNew == m_hActive || ::GetParent(hNew) != m_hWnd) return;
    const HWND hOld = m_hActive && ::IsWindow(m_hActive) ? m_hActive : nullptr;
    m_hActive = hNew;
    ::SetWindowPos(hNew, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The Win32 packing: wParam the child losing activation, lParam the one gaining it.
    if (hOld)
      ::SendMessage(hOld, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hOld), reinterpret_cast<LPARAM>(hNew));
    ::SendMessage(hNew, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hOld), reinterpret_cast<LPARAM>(hNew));
  }
  HWND m_hActive = nullptr;
};

}  // namespace

// ---- CMDIFrameWnd ----------------------------------------------------------------------------

int CMDIFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  return CreateClient(lpCreateStruct, nullptr) ? 0 : -1;
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, HMENU hWindowMenu) {
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  WNDCLASS wc;
  if (::GetClassInfo(nullptr, "MDICLIENT", &wc)) {
    ClientCreateParams ccs{hWindowMenu, m_nIdFirstChild};
    m_hWndMDIClient = ::CreateWindowEx(0, "MDICLIENT", nullptr, style, 0, 0, 0, 0, m_hWnd,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kMdiClientId)),
                                       AfxGetInstanceHandle(), &ccs);
    return m_hWndMDIClient != nullptr;
  }
  auto* pClient = new MdiClientStandIn;
  pClient->m_nNextId = m_nIdFirstChild;
  if (!pClient->CreateEx(0, nullptr, nullptr, style, 0, 0, 0, 0, m_hWnd,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kMdiClientId)))) {
    return FALSE;  // PostNcDestroy freed it
  }
  m_hWndMDIClient = pClient->m_hWnd;
  return TRUE;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return classlib::MdiDefFrameProc(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::RecalcLayout(BOOL) {
  if (!m_hWndMDIClient) return;
  CRect rc;
  GetClientRect(&rc);
  ::MoveWindow(m_hWndMDIClient, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active child (and through it its view) comes before the frame itself.
  if (CMDIChildWnd* pChild = MDIGetActive(); pChild && pChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
    return TRUE;
  }
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
      classlib::MdiTranslateSysAccel(m_hWndMDIClient, pMsg)) {
    return TRUE;
  }
  return CFrameWnd::PreTranslateMessage(pMsg);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* pChild = MDIGetActive();
  return pChild ? static_cast<CFrameWnd*>(pChild) : this;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
  ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWndActivate->m_hWnd), 0);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  if (!m_hWndMDIClient) return nullptr;
  const HWND h = reinterpret_cast<HWND>(
      ::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(pbMaximized)));
  CWnd* p = CWnd::FromHandlePermanent(h);
  return p && p->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) ? static_cast<CMDIChildWnd*>(p) : nullptr;
}

void CMDIFrameWnd::MDIIconArrange() {
  ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
}
void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
  ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pWnd->m_hWnd), 0);
}
void CMDIFrameWnd::MDINext() {
  ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}
void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
  ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pWnd->m_hWnd), 0);
}
void CMDIFrameWnd::MDICascade() {
  ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0);
}
void CMDIFrameWnd::MDITile() {
  ::SendMessage(m_hWndMDIClient, WM_MDITILE, 0, 0);
}

// ---- CMDIChildWnd ----------------------------------------------------------------------------

BOOL CMDIChildWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  if (!pParentWnd) {
    CWnd* pMain = AfxGetMainWnd();
    if (pMain && pMain->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) pParentWnd = static_cast<CMDIFrameWnd*>(pMain);
  }
  if (!pParentWnd || !pParentWnd->m_hWndMDIClient) return FALSE;
  CREATESTRUCT cs{};
  cs.lpszClass = lpszClassName;
  cs.style = static_cast<LONG>(dwStyle);
  if (!PreCreateWindow(cs)) return FALSE;
  m_strTitle = lpszWindowName;
  MdiCreateParams mcs{cs.lpszClass,
                      lpszWindowName,
                      AfxGetInstanceHandle(),
                      rect.left,
                      rect.top,
                      rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left,
                      rect.top == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top,
                      static_cast<DWORD>(cs.style),
                      reinterpret_cast<LPARAM>(pContext)};
  AfxHookWindowCreate(this);
  const HWND h = reinterpret_cast<HWND>(
      ::SendMessage(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  AfxUnhookWindowCreate();
  return h != nullptr;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (WNDPROC super = *GetSuperWndProcAddr()) return ::CallWindowProc(super, m_hWnd, message, wParam, lParam);
  return classlib::MdiDefChildProc(m_hWnd, message, wParam, lParam);
}

BOOL CMDIChildWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  CMDIFrameWnd* pFrame = GetMDIFrame();
  if (!pFrame || !pFrame->m_hWndMDIClient) return CFrameWnd::DestroyWindow();
  // The client destroys its children; this object may be gone afterwards.
  ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
  return TRUE;
}

void CMDIChildWnd::MDIDestroy() {
  DestroyWindow();
}

void CMDIChildWnd::MDIActivate() {
  if (CMDIFrameWnd* pFrame = GetMDIFrame()) pFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize() {
  if (CMDIFrameWnd* pFrame = GetMDIFrame()) pFrame->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore() {
  if (CMDIFrameWnd* pFrame = GetMDIFrame()) pFrame->MDIRestore(this);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  const HWND hClient = ::GetParent(m_hWnd);
  CWnd* p = CWnd::FromHandlePermanent(hClient ? ::GetParent(hClient) : nullptr);
  return p && p->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ? static_cast<CMDIFrameWnd*>(p) : nullptr;
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
  return CFrameWnd::PreTranslateMessage(pMsg);
}
