// CDialog: a dialog window from a template, run modally (DoModal) or modeless (Create). The object is
// attached to its window before the first message reaches it, WM_INITDIALOG calls OnInitDialog, and
// the buttons IDOK and IDCANCEL call OnOK and OnCancel through the message map. Data exchange is a
// single virtual DoDataExchange that classes fill in as they need; the library exchanges nothing.
#pragma once

#include "classlib/wnd.h"
#include "kernel/memory.h"
#include "user/dialog.h"

class CDialog;

// What DoDataExchange is handed: the direction and the dialog.
class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
      : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
  BOOL m_bSaveAndValidate;  // TRUE: from the controls into the object
  CWnd* m_pDlgWnd;
  // Set by an exchange routine that found a value it cannot take; UpdateData then answers FALSE.
  BOOL m_bFailed = FALSE;
};

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  // Modeless: the template is given to Create.
  CDialog();
  // Modal from a named or numbered template.
  explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Modeless creation; FALSE when the window could not be made.
  BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr) {
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
  }
  // From a template in global memory (locked while the window is made).
  BOOL CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = nullptr);
  // Makes a modal dialog of an object built with the modeless constructor.
  BOOL InitModalIndirect(HGLOBAL hDialogTemplate) {
    m_hDialogTemplate = hDialogTemplate;
    return TRUE;
  }

  // Runs the dialog through the bound modal runner: EndDialog's result, -1 when it could not start.
  virtual INT_PTR DoModal();
  // Ends the modal loop with the result (a modeless dialog is only hidden by the system's call).
  virtual void EndDialog(int nResult);
  // WM_INITDIALOG: data exchange into the controls; TRUE lets the dialog manager set the focus.
  virtual BOOL OnInitDialog();
  // The template's font as the dialog gets it.
  virtual void OnSetFont(CFont* pFont);
  // Data exchange in the direction asked; FALSE when a value was refused.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* pDX);
  // The dialog manager's keys for this dialog and its controls.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
  void PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
  DWORD GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }
  void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

  // In the order the library keeps them: help id, template (name, or id in the low word), the
  // in-memory template, the parent window object.
  UINT m_nIDHelp = 0;
  LPCSTR m_lpszTemplateName = nullptr;
  HGLOBAL m_hDialogTemplate = nullptr;
  CWnd* m_pParentWnd = nullptr;

 protected:
  // IDOK: data exchange out of the controls and, when it succeeds, EndDialog(IDOK).
  virtual void OnOK();
  // IDCANCEL: EndDialog(IDCANCEL).
  virtual void OnCancel();
  // The window DoModal and Create own the dialog to: the parent object's, else the main window's.
  HWND OwnerWindow() const;

  DECLARE_MESSAGE_MAP()
};

// The dialog procedure of every CDialog: WM_INITDIALOG goes to OnInitDialog (and WM_SETFONT to
// OnSetFont); all else is left to the object's window procedure and the dialog manager.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The modal runners DoModal goes through; by default the system's DialogBox and DialogBoxIndirect.
using AFX_DIALOGBOXPROC = INT_PTR (*)(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hWndOwner, DLGPROC proc);
using AFX_DIALOGBOXINDIRECTPROC = INT_PTR (*)(HINSTANCE hInstance, HGLOBAL hTemplate, HWND hWndOwner,
                                              DLGPROC proc);
// Null puts the system's call back.
void AfxSetModalRunners(AFX_DIALOGBOXPROC pfnDialogBox, AFX_DIALOGBOXINDIRECTPROC pfnDialogBoxIndirect);
INT_PTR AfxRunDialogBox(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hWndOwner, DLGPROC proc);
INT_PTR AfxRunDialogBoxIndirect(HINSTANCE hInstance, HGLOBAL hTemplate, HWND hWndOwner, DLGPROC proc);
