// CDialog: modal and modeless dialogs from templates, attached to their object by the creation
// hook, run through the modal runners the program binds.
#include "classlib/dialog.h"

#include "classlib/except.h"
#include "classlib/winapp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {

INT_PTR SystemDialogBox(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hWndOwner, DLGPROC proc) {
  return ::DialogBox(hInstance, lpszTemplate, hWndOwner, proc);
}

INT_PTR SystemDialogBoxIndirect(HINSTANCE hInstance, HGLOBAL hTemplate, HWND hWndOwner, DLGPROC proc) {
  const auto* lpTemplate = static_cast<LPCDLGTEMPLATE>(::GlobalLock(hTemplate));
  if (!lpTemplate) return -1;
  const INT_PTR nResult = ::DialogBoxIndirect(hInstance, lpTemplate, hWndOwner, proc);
  ::GlobalUnlock(hTemplate);
  return nResult;
}

struct ModalRunners {
  AFX_DIALOGBOXPROC pfnDialogBox = &SystemDialogBox;
  AFX_DIALOGBOXINDIRECTPROC pfnDialogBoxIndirect = &SystemDialogBoxIndirect;
};

ModalRunners& Runners() {
  static ModalRunners runners;
  return runners;
}

}  // namespace

void AfxSetModalRunners(AFX_DIALOGBOXPROC pfnDialogBox, AFX_DIALOGBOXINDIRECTPROC pfnDialogBoxIndirect) {
  Runners().pfnDialogBox = pfnDialogBox ? pfnDialogBox : &SystemDialogBox;
  Runners().pfnDialogBoxIndirect = pfnDialogBoxIndirect ? pfnDialogBoxIndirect : &SystemDialogBoxIndirect;
}

INT_PTR AfxRunDialogBox(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hWndOwner, DLGPROC proc) {
  return Runners().pfnDialogBox(hInstance, lpszTemplate, hWndOwner, proc);
}

INT_PTR AfxRunDialogBoxIndirect(HINSTANCE hInstance, HGLOBAL hTemplate, HWND hWndOwner, DLGPROC proc) {
  return Runners().pfnDialogBoxIndirect(hInstance, hTemplate, hWndOwner, proc);
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_INITDIALOG && message != WM_SETFONT) return FALSE;
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (!pWnd || !pWnd->IsKindOf(RUNTIME_CLASS(CDialog))) return message == WM_INITDIALOG;
  auto* pDlg = static_cast<CDialog*>(pWnd);
  if (message == WM_SETFONT) {
    pDlg->OnSetFont(CFont::FromHandle(reinterpret_cast<HFONT>(wParam)));
    return FALSE;
  }
  BOOL bResult = TRUE;
  TRY {
    bResult = pDlg->OnInitDialog();
  }
  CATCH_ALL(e) {
    // A failed initialisation ends the dialog rather than leaving it half made.
    pDlg->EndDialog(IDCANCEL);
    bResult = FALSE;
  }
  END_CATCH_ALL
  return bResult;
}

CDialog::CDialog() = default;

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
  // A modeless dialog still open goes with its object (CWnd's destructor destroys it).
}

HWND CDialog::OwnerWindow() const {
  if (m_pParentWnd) return m_pParentWnd->m_hWnd;
  CWnd* pMain = AfxGetMainWnd();
  return pMain ? pMain->m_hWnd : nullptr;
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
  if (m_hWnd) return FALSE;
  m_lpszTemplateName = lpszTemplateName;
  if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
    m_nIDHelp = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszTemplateName));
  if (pParentWnd) m_pParentWnd = pParentWnd;
  AfxHookWindowCreate(this);
  const HWND hWnd = ::CreateDialog(AfxGetResourceHandle(), lpszTemplateName, OwnerWindow(), &AfxDlgProc);
  AfxUnhookWindowCreate();
  if (!hWnd) {
    // The hook may have attached the object to a window that failed half way.
    if (m_hWnd) Detach();
    return FALSE;
  }
  return TRUE;
}

BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd) {
  if (m_hWnd) return FALSE;
  const auto* lpTemplate = static_cast<LPCDLGTEMPLATE>(::GlobalLock(hDialogTemplate));
  if (!lpTemplate) return FALSE;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  AfxHookWindowCreate(this);
  const HWND hWnd = ::CreateDialogIndirect(AfxGetInstanceHandle(), lpTemplate, OwnerWindow(), &AfxDlgProc);
  AfxUnhookWindowCreate();
  ::GlobalUnlock(hDialogTemplate);
  if (!hWnd) {
    if (m_hWnd) Detach();
    return FALSE;
  }
  return TRUE;
}

INT_PTR CDialog::DoModal() {
  if (m_hWnd || (!m_lpszTemplateName && !m_hDialogTemplate)) return -1;
  const HWND hWndOwner = OwnerWindow();
  AfxHookWindowCreate(this);
  const INT_PTR nResult =
      m_lpszTemplateName
          ? AfxRunDialogBox(AfxGetResourceHandle(), m_lpszTemplateName, hWndOwner, &AfxDlgProc)
          : AfxRunDialogBoxIndirect(AfxGetInstanceHandle(), m_hDialogTemplate, hWndOwner, &AfxDlgProc);
  AfxUnhookWindowCreate();
  // The system's loop destroyed the window (detaching it); a failed start may leave it attached.
  Detach();
  return nResult;
}

void CDialog::EndDialog(int nResult) {
  if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnSetFont(CFont*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return !dx.m_bFailed;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (!m_hWnd || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
  return ::IsDialogMessage(m_hWnd, pMsg);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}
