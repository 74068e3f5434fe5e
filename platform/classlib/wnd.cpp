// CWnd: the handle map of windows, creation with the hook that attaches the object before the
// first message, the window procedure that dispatches through message maps, and subclassing.
#include "classlib/wnd.h"

#include <cstdio>
#include <deque>
#include <string>

#include "classlib/except.h"
#include "classlib/frame.h"
#include "classlib/winapp.h"
#include "handlemap.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

namespace {

struct WndState {
  MSG lastSent{};            // the message being handled, for Default()
  CWnd* pWndInit = nullptr;  // the object the next created window belongs to
  HHOOK hHook = nullptr;
  int nHookDepth = 0;
  BOOL bHookUsed = FALSE;
};

WndState& State() {
  static WndState state;
  return state;
}

classlib::HandleMap& WndMap() {
  static classlib::HandleMap map(
      [](void* h) -> CObject* {
        CWnd* p = new CWnd;
        p->m_hWnd = static_cast<HWND>(h);
        return p;
      },
      [](CObject* p) { static_cast<CWnd*>(p)->m_hWnd = nullptr; });
  return map;
}

LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
  WndState& st = State();
  if (code == HCBT_CREATEWND && st.pWndInit) {
    CWnd* pWnd = st.pWndInit;
    st.pWndInit = nullptr;
    const HWND hWnd = reinterpret_cast<HWND>(wParam);
    if (pWnd->Attach(hWnd)) {
      st.bHookUsed = TRUE;
      const auto old = reinterpret_cast<WNDPROC>(
          ::SetWindowLongPtr(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
      if (old != &AfxWndProc) *pWnd->GetSuperWndProcAddr() = old;
    }
  }
  return ::CallNextHookEx(st.hHook, code, wParam, lParam);
}

}  // namespace

// ---- Hook and window procedure ---------------------------------------------------------------

void AfxHookWindowCreate(CWnd* pWnd) {
  WndState& st = State();
  if (st.nHookDepth++ == 0) st.hHook = ::SetWindowsHookEx(WH_CBT, &CbtFilterHook, nullptr, 0);
  st.pWndInit = pWnd;
  st.bHookUsed = FALSE;
}

BOOL AfxUnhookWindowCreate() {
  WndState& st = State();
  const BOOL used = st.bHookUsed;
  st.pWndInit = nullptr;
  st.bHookUsed = FALSE;
  if (st.nHookDepth > 0 && --st.nHookDepth == 0 && st.hHook) {
    ::UnhookWindowsHookEx(st.hHook);
    st.hHook = nullptr;
  }
  return used;
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  WndState& st = State();
  const MSG saved = st.lastSent;
  st.lastSent = MSG{hWnd, nMsg, wParam, lParam, 0, {0, 0}};
  LRESULT lResult = 0;
  TRY {
    lResult = pWnd->WindowProc(nMsg, wParam, lParam);
  }
  CATCH_ALL(e) {
    // The window layer cannot carry an exception: the message fails here.
    lResult = nMsg == WM_CREATE ? -1 : 0;
  }
  END_CATCH_ALL
  st.lastSent = saved;
  return lResult;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (!pWnd) return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
  return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  // One class per combination; the names live as long as the program (deque items never move).
  static std::deque<std::string> names;
  char buf[96];
  std::snprintf(buf, sizeof buf, "VelqWnd:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
  for (const std::string& n : names) {
    if (n == buf) return n.c_str();
  }
  WNDCLASS wc{};
  wc.style = nClassStyle;
  wc.lpfnWndProc = &AfxWndProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hIcon = hIcon;
  wc.hCursor = hCursor;
  wc.hbrBackground = hbrBackground;
  wc.lpszClassName = buf;
  WNDCLASS existing;
  if (!::GetClassInfo(wc.hInstance, buf, &existing) && !::RegisterClass(&wc)) AfxThrowResourceException();
  names.emplace_back(buf);
  return names.back().c_str();
}

LPCSTR AfxDefaultWndClass() {
  static CString name;
  if (name.IsEmpty()) name = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
  return name;
}

// ---- Handle map ------------------------------------------------------------------------------

CWnd* CWnd::FromHandle(HWND hWnd) {
  return static_cast<CWnd*>(WndMap().FromHandle(hWnd));
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  return static_cast<CWnd*>(WndMap().LookupPermanent(hWnd));
}

void CWnd::DeleteTempMap() {
  WndMap().DeleteTemp();
}

BOOL CWnd::Attach(HWND hWndNew) {
  if (!hWndNew || m_hWnd || WndMap().LookupPermanent(hWndNew)) return FALSE;
  WndMap().SetPermanent(hWndNew, this);
  m_hWnd = hWndNew;
  return TRUE;
}

HWND CWnd::Detach() {
  const HWND h = m_hWnd;
  if (h && WndMap().LookupPermanent(h) == this) WndMap().RemovePermanent(h);
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
  const auto old = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (old != &AfxWndProc) *GetSuperWndProcAddr() = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (!pParent) return FALSE;
  const HWND h = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
  return h && SubclassWindow(h);
}

HWND CWnd::UnsubclassWindow() {
  WNDPROC* lplpfn = GetSuperWndProcAddr();
  if (m_hWnd && *lplpfn) {
    ::SetWindowLongPtr(m_hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(*lplpfn));
    *lplpfn = nullptr;
  }
  return Detach();
}

WNDPROC* CWnd::GetSuperWndProcAddr() {
  return &m_pfnSuper;
}

// ---- Creation and destruction ----------------------------------------------------------------

CWnd::~CWnd() {
  if (m_hWnd && WndMap().LookupPermanent(m_hWnd) == this) DestroyWindow();
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  AfxHookWindowCreate(this);
  const HWND hWnd =
      ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                       cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  AfxUnhookWindowCreate();
  return hWnd != nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = AfxDefaultWndClass();
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  const HWND h = m_hWnd;
  CWnd* pPermanent = FromHandlePermanent(h);
  const BOOL bResult = ::DestroyWindow(h);
  // A wrapper that only attached never saw WM_NCDESTROY: detach it here. One that did is
  // already detached (and may be gone), so it must not be touched.
  if (pPermanent == this && FromHandlePermanent(h) == this) Detach();
  return bResult;
}

void CWnd::PostNcDestroy() {}

void CWnd::OnNcDestroy() {
  if (CWinApp* pApp = AfxGetApp(); pApp && pApp->m_pMainWnd == this) {
    pApp->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  Default();
  // Give the window its own procedure back for whatever comes after us.
  WNDPROC* lplpfn = GetSuperWndProcAddr();
  if (*lplpfn && reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_hWnd, GWL_WNDPROC)) == &AfxWndProc) {
    ::SetWindowLongPtr(m_hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(*lplpfn));
  }
  Detach();
  PostNcDestroy();
}

// ---- Messages --------------------------------------------------------------------------------

LRESULT CWnd::Default() {
  const MSG& m = State().lastSent;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (WNDPROC super = *GetSuperWndProcAddr()) return ::CallWindowProc(super, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = 0;
  if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
  return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  // The colour requests of the controls share one handler that is told the kind.
  UINT key = message;
  UINT nExtra = 0;
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    key = WM_CTLCOLOR;
    nExtra = message - WM_CTLCOLORMSGBOX;
  }
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(key);
  if (!e) return ReflectToControl(message, wParam, lParam, pResult);
  AFX_MSGCALL call{message, nExtra, 0, wParam, lParam, nullptr, 0};
  e->pfn(this, call);
  *pResult = call.lResult;
  return TRUE;
}

BOOL CWnd::ReflectToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Owner-draw requests the parent does not take go to the control's own object.
  HWND hWndCtrl = nullptr;
  switch (message) {
    case WM_DRAWITEM: {
      const auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (p->CtlType != ODT_MENU) hWndCtrl = p->hwndItem;
      break;
    }
    case WM_MEASUREITEM: {
      const auto* p = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
      if (p->CtlType != ODT_MENU) hWndCtrl = ::GetDlgItem(m_hWnd, static_cast<int>(p->CtlID));
      break;
    }
    case WM_COMPAREITEM:
      hWndCtrl = reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam)->hwndItem;
      break;
    case WM_DELETEITEM:
      hWndCtrl = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem;
      break;
    default:
      return FALSE;
  }
  CWnd* pChild = hWndCtrl ? FromHandlePermanent(hWndCtrl) : nullptr;
  return pChild && pChild != this && pChild->OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(wParam);
  const int nCode = HIWORD(wParam);
  const HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  if (hWndCtrl) {
    // The control may handle its own notification.
    CWnd* pChild = FromHandlePermanent(hWndCtrl);
    LRESULT lResult = 0;
    if (pChild && pChild != this && pChild->OnChildNotify(WM_COMMAND, wParam, lParam, &lResult)) return TRUE;
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
  }
  // A menu or accelerator command: refused while its update handler disables it.
  class TestCmdUI : public CCmdUI {
   public:
    void Enable(BOOL bOn) override {
      m_bEnabled = bOn;
      m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetText(LPCSTR) override {}
    BOOL m_bEnabled = TRUE;
  } test;
  test.m_nID = nID;
  OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &test, nullptr);
  if (!test.m_bEnabled) return TRUE;
  if (OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr)) return TRUE;
  // A window that is not a frame passes what it does not take to its frame.
  if (!IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
    if (CFrameWnd* pFrame = GetParentFrame()) return pFrame->OnCmdMsg(nID, nCode, nullptr, nullptr);
  }
  return FALSE;
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) {
  return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*) {
  return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    if (CWnd* pWnd = FromHandlePermanent(h); pWnd && pWnd->PreTranslateMessage(pMsg)) return TRUE;
    if (h == hWndStop) break;
  }
  return FALSE;
}

namespace {

void SendToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
  for (HWND h = ::GetWindow(hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    ::SendMessage(h, message, wParam, lParam);
    if (bDeep && ::IsWindow(h)) SendToDescendants(h, message, wParam, lParam, TRUE);
  }
}

}  // namespace

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
  SendToDescendants(m_hWnd, message, wParam, lParam, bDeep);
}

// ---- Wrappers --------------------------------------------------------------------------------

void CWnd::GetWindowText(CString& rString) const {
  const int n = ::GetWindowTextLength(m_hWnd);
  ::GetWindowText(m_hWnd, rString.GetBuffer(n), n + 1);
  rString.ReleaseBuffer();
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd) {
  const DWORD dwStyle = GetStyle();
  const DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
  if (dwStyle == dwNew) return FALSE;
  ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(dwNew));
  return TRUE;
}

CFrameWnd* CWnd::GetParentFrame() const {
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
    CWnd* p = FromHandlePermanent(h);
    if (p && p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(p);
  }
  return nullptr;
}

int CWnd::ReleaseDC(CDC* pDC) {
  return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}
