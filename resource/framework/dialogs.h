// The program's dialog classes on the class library's CDialog: RDialog (the common base),
// RModalDialog (run modally from a template through the modal runners), RSubDialog (a page: a
// modeless child dialog inside a host) and RSuperDialog (run modally on a modeless window without
// the system's modal loop, hosting pages).
#pragma once

#include "classlib/dialog.h"
#include "resource/framework/modalrunners.h"

class RDialog : public CDialog {
  DECLARE_DYNAMIC(RDialog)
 public:
  // Modeless; the template is given to Create.
  RDialog();
  RDialog(UINT nIDTemplate, CWnd* pParentWnd);
  ~RDialog() override;

  DECLARE_MESSAGE_MAP()
};

class RModalDialog : public RDialog {
  DECLARE_DYNAMIC(RModalDialog)
 public:
  // The template is the name when given, else the id. The parent object is the given one, else the
  // owner window's object, else that of the active owner window.
  explicit RModalDialog(UINT nIDTemplate, HWND hWndOwner = nullptr, CWnd* pParentWnd = nullptr,
                        LPCSTR lpszTemplateName = nullptr);
  ~RModalDialog() override;

  // Through RunDialogBox (template set) or RunDialogBoxIndirect (template handle): the result, -1
  // when the dialog could not be made. The object has a window only inside.
  INT_PTR DoModal() override;
  // Runs from an in-memory template instead of the named one.
  void SetTemplateHandle(HGLOBAL hTemplate) {
    m_template = nullptr;
    m_templateHandle = hTemplate;
  }

  LPCSTR m_template = nullptr;  // a name, or the id in the low word
  HGLOBAL m_templateHandle = nullptr;
  CWnd* m_parent = nullptr;

 protected:
  // The window goes with the modal loop; the object stays its caller's.
  void PostNcDestroy() override;

  DECLARE_MESSAGE_MAP()

 private:
  HWND m_hWndParent = nullptr;
};

class RSubDialog : public RDialog {
  DECLARE_DYNAMIC(RSubDialog)
 public:
  RSubDialog();
  RSubDialog(UINT nIDTemplate, CWnd* pParentWnd);
  ~RSubDialog() override;

  // The page keyboard (Tab into the host, mnemonics) when installed, else the dialog keys.
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  // Enter, Esc and the page's own buttons 1 and 2 go to the host as its IDOK or IDCANCEL.
  void OnOK() override;
  void OnCancel() override;
  // The host's colours where the library gives none or the window is not the page's.
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  // Every owner-drawn list or combo box of a page gets the height of the page's font, whichever
  // control asks.
  void OnMeasureItem(int nIDCtl, MEASUREITEMSTRUCT* lpMeasureItemStruct);

  DECLARE_MESSAGE_MAP()
};

class RSuperDialog : public RDialog {
  DECLARE_DYNAMIC(RSuperDialog)
 public:
  explicit RSuperDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~RSuperDialog() override;

  // Creates the window modeless, then pumps the application's messages until EndDialog ran or the
  // window is gone; answers the result field (0 when EndDialog never ran).
  INT_PTR DoModal() override;
  // Stores the result, ends the loop and restores all OnInitDialog switched off; the window stays
  // until the object goes.
  void EndDialog(int nResult) override;
  // Switches off the panel, the bars, the field picker and the owner, then the library's answer.
  BOOL OnInitDialog() override;
  // The host keyboard (one Tab cycle with the current page) when installed, else the dialog keys.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  SHORT m_result = 0;
  WORD m_endFlag = 0;
  WORD m_panelState = 0;
  WORD m_fieldPickerFlag = 0;
  WORD m_mainBarAnswer = 0;
  WORD m_drawingBarAnswer = 0;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  // Puts back what OnInitDialog switched off (once): the owner, the field picker, the bars, the panel.
  void RestoreSwitches();
  HWND m_owner = nullptr;
  BOOL m_switched = FALSE;  // OnInitDialog ran and nothing was restored since
};

// The keyboard of pages and hosts lives with the dialog keyboard module, which installs it here; a
// null routine leaves the class library's dialog keys (IsDialogMessage) in place.
using DialogKeyProc = BOOL (*)(CDialog* pDialog, MSG* pMsg);
void SetDialogKeyProcs(DialogKeyProc pfnPage, DialogKeyProc pfnHost);
