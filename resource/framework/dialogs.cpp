/*
 * Runs dialogs in three ways: as a modal box with a chosen owner, as a page that passes OK, Cancel
 * and unanswered colour requests to its host, and as a modeless window with a message loop of its
 * own. Pages and hosts share one pair of key procedures, which SetDialogKeyProcs has to fill
 * before they take effect. The dialog with its own loop switches its surroundings off in
 * OnInitDialog, and RestoreSwitches gives them back once per run, however the run ends.
 */
#include "resource/framework/dialogs.h"

#include "classlib/winapp.h"
#include "display.h"
#include "resource/framework/listhelpers.h"

// The runtime class of RSubDialog is what the keyboard code tests to tell a page from a host's
// other children.
IMPLEMENT_DYNAMIC(RDialog, CDialog)
IMPLEMENT_DYNAMIC(RModalDialog, RDialog)
IMPLEMENT_DYNAMIC(RSubDialog, RDialog)
IMPLEMENT_DYNAMIC(RSuperDialog, RDialog)

BEGIN_MESSAGE_MAP(RDialog, CDialog)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(RModalDialog, RDialog)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(RSubDialog, RDialog)
ON_WM_CTLCOLOR()
ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(RSuperDialog, RDialog)
END_MESSAGE_MAP()

namespace {

struct KeyProcs {
  DialogKeyProc page = nullptr;
  DialogKeyProc host = nullptr;
};

KeyProcs& Keys() {
  static KeyProcs keys;
  return keys;
}

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main != nullptr ? main->m_hWnd : nullptr;
}

HINSTANCE ProgramInstance() {
  HINSTANCE instance = AfxGetInstanceHandle();
  return instance != nullptr ? instance : GetModuleHandle(nullptr);
}

// Nothing can reach a headless window any more: no input, posted or sent message, paint or timer.
bool NothingCanArrive() {
  // The high word tells what is in the queue now; the low word would tell only what was added
  // since the last call.
  return DisplayIsHeadless() &&
         HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_PAINT | QS_SENDMESSAGE | QS_TIMER)) == 0;
}

// One message of the application's loop: got, offered for pre-translation, dispatched.
bool PumpOneMessage() {
  if (CWinApp* app = AfxGetApp()) {
    if (app->PumpMessage()) return true;
    // The quit belongs to the application's own loop: leave it for that loop.
    PostQuitMessage(static_cast<int>(app->m_msgCur.wParam));
    return false;
  }
  MSG msg;
  if (!GetMessage(&msg, nullptr, 0, 0)) {
    // GetMessage has taken WM_QUIT out of the queue, so it is posted again for the loop outside
    // this one.
    PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
  }
  if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return true;
}

}  // namespace

void SetDialogKeyProcs(DialogKeyProc pfnPage, DialogKeyProc pfnHost) {
  Keys().page = pfnPage;
  Keys().host = pfnHost;
}

// ---- RDialog -----------------------------------------------------------------------------------

RDialog::RDialog() = default;

RDialog::RDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

RDialog::~RDialog() = default;

// ---- RModalDialog ------------------------------------------------------------------------------

RModalDialog::RModalDialog(UINT nIDTemplate, HWND hWndOwner, CWnd* pParentWnd, LPCSTR lpszTemplateName)
    : m_template(lpszTemplateName != nullptr ? lpszTemplateName : MAKEINTRESOURCE(nIDTemplate)) {
  m_nIDHelp = nIDTemplate;
  m_parent = pParentWnd;
  if (m_parent == nullptr && hWndOwner != nullptr) m_parent = CWnd::FromHandle(hWndOwner);
  if (m_parent == nullptr) {
    HWND active = ActiveOwnerWindow();
    if (active != nullptr) m_parent = CWnd::FromHandle(active);
  }
  m_hWndParent = m_parent != nullptr ? m_parent->m_hWnd : nullptr;
}

RModalDialog::~RModalDialog() = default;

INT_PTR RModalDialog::DoModal() {
  if (m_hWnd != nullptr) return -1;
  // The parent may be a temporary wrapper freed at idle since: its handle was kept.
  HWND owner = m_hWndParent != nullptr && ::IsWindow(m_hWndParent) ? m_hWndParent : MainWindow();
  AfxHookWindowCreate(this);
  INT_PTR result = m_template != nullptr
                       ? RunDialogBox(ProgramInstance(), m_template, owner, &AfxDlgProc)
                       : RunDialogBoxIndirect(ProgramInstance(), m_templateHandle, owner, &AfxDlgProc);
  AfxUnhookWindowCreate();
  // Clears m_hWnd once the box has closed, so that the check at the top lets the same object run
  // again.
  Detach();
  return result;
}

// Does nothing, so the object outlives its window; DoModal still works on it after the box has
// closed.
void RModalDialog::PostNcDestroy() {}

// ---- RSubDialog --------------------------------------------------------------------------------

RSubDialog::RSubDialog() = default;

RSubDialog::RSubDialog(UINT nIDTemplate, CWnd* pParentWnd) : RDialog(nIDTemplate, pParentWnd) {}

RSubDialog::~RSubDialog() = default;

// An installed procedure replaces CDialog's pre-translation: when it answers FALSE, CDialog's is
// not tried.
BOOL RSubDialog::PreTranslateMessage(MSG* pMsg) {
  if (Keys().page != nullptr) return Keys().page(this, pMsg);
  return CDialog::PreTranslateMessage(pMsg);
}

namespace {

// Posted, so that the page's handler has returned before the host acts on it. Code 0 equals
// BN_CLICKED, so the host sees a click on its own button.
void PostToHost(HWND page, int id) {
  HWND host = ::GetParent(page);
  if (host == nullptr) return;
  ::PostMessage(host, WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(::GetDlgItem(host, id)));
}

}  // namespace

// CDialog's OnOK would end the page by itself; here the host decides what OK does.
void RSubDialog::OnOK() {
  PostToHost(m_hWnd, IDOK);
}

void RSubDialog::OnCancel() {
  PostToHost(m_hWnd, IDCANCEL);
}

HBRUSH RSubDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HWND about = pWnd != nullptr ? pWnd->m_hWnd : nullptr;
  bool ours = about == m_hWnd || (about != nullptr && ::IsChild(m_hWnd, about));
  if (ours) {
    auto brush = reinterpret_cast<HBRUSH>(Default());
    if (brush != nullptr) return brush;
  }
  HWND host = ::GetParent(m_hWnd);
  if (host == nullptr) return nullptr;
  // The control codes run in the order of the messages: CTLCOLOR_STATIC is 6, and 0x0132 + 6 is
  // 0x0138, WM_CTLCOLORSTATIC.
  return reinterpret_cast<HBRUSH>(::SendMessage(
      host, WM_CTLCOLORMSGBOX + nCtlColor, reinterpret_cast<WPARAM>(pDC != nullptr ? pDC->m_hDC : nullptr),
      reinterpret_cast<LPARAM>(about)));
}

void RSubDialog::OnMeasureItem(int, MEASUREITEMSTRUCT* lpMeasureItemStruct) {
  if (lpMeasureItemStruct != nullptr) SetListItemHeightFromFont(m_hWnd, lpMeasureItemStruct);
}

// ---- RSuperDialog ------------------------------------------------------------------------------

RSuperDialog::RSuperDialog(UINT nIDTemplate, CWnd* pParentWnd) : RDialog(nIDTemplate, pParentWnd) {}

RSuperDialog::~RSuperDialog() {
  RestoreSwitches();
}

INT_PTR RSuperDialog::DoModal() {
  if (m_hWnd != nullptr) return -1;
  HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : MainWindow();
  // Cleared before the window is created, because OnInitDialog runs during creation and sets
  // m_switched.
  m_endFlag = 0;
  m_result = 0;
  m_switched = FALSE;
  AfxHookWindowCreate(this);
  HWND dialog = nullptr;
  if (m_lpszTemplateName != nullptr) {
    dialog = CreateDialog(ProgramInstance(), m_lpszTemplateName, owner, &AfxDlgProc);
  } else if (const auto* tmpl = static_cast<LPCDLGTEMPLATE>(GlobalLock(m_hDialogTemplate)); tmpl != nullptr) {
    dialog = CreateDialogIndirect(ProgramInstance(), tmpl, owner, &AfxDlgProc);
    GlobalUnlock(m_hDialogTemplate);
  }
  AfxUnhookWindowCreate();
  if (dialog == nullptr) {
    if (m_hWnd != nullptr) Detach();
    // Creation can fail after OnInitDialog has already disabled the owner.
    RestoreSwitches();
    return -1;
  }
  if (owner != nullptr) ::SendMessage(owner, WM_CANCELMODE, 0, 0);
  if (!::IsWindowVisible(dialog)) ::ShowWindow(dialog, SW_SHOWNORMAL);
  while (m_hWnd != nullptr && m_endFlag == 0) {
    // Headless with nothing more to come, the dialog is answered as Esc would answer it.
    if (NothingCanArrive()) {
      ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, IDCANCEL)));
      // A cancel handler that leaves the dialog open must not keep the run from ending.
      if (m_hWnd != nullptr && m_endFlag == 0) EndDialog(IDCANCEL);
      break;
    }
    if (!PumpOneMessage()) break;
  }
  // A window destroyed without EndDialog must not leave the program switched off.
  RestoreSwitches();
  return m_result;
}

BOOL RSuperDialog::OnInitDialog() {
  DialogSwitches switches = DisableDialogSurroundings();
  m_panelState = static_cast<WORD>(switches.panelState);
  m_mainBarAnswer = static_cast<WORD>(switches.mainBarAnswer);
  m_drawingBarAnswer = static_cast<WORD>(switches.drawingBarAnswer);
  m_fieldPickerFlag = static_cast<WORD>(switches.fieldPickerDisabled);
  m_owner = ::GetParent(m_hWnd);
  if (m_owner != nullptr) ::EnableWindow(m_owner, FALSE);
  m_switched = TRUE;
  return CDialog::OnInitDialog();
}

void RSuperDialog::EndDialog(int nResult) {
  // The result is cut to 16 bits with sign: 70000 would come back as 4464.
  m_result = static_cast<SHORT>(nResult);
  RestoreSwitches();
}

void RSuperDialog::RestoreSwitches() {
  // The flag does two jobs: it ends the loop in DoModal, and it makes later calls return here,
  // such as the one after the loop when EndDialog has already restored everything.
  if (m_endFlag != 0) return;
  m_endFlag = 1;
  if (!m_switched) return;
  m_switched = FALSE;
  // The owner may have been destroyed while the dialog ran, hence the check on its handle.
  if (m_owner != nullptr && ::IsWindow(m_owner)) ::EnableWindow(m_owner, TRUE);
  DialogSwitches switches;
  switches.panelState = m_panelState;
  switches.mainBarAnswer = m_mainBarAnswer;
  switches.drawingBarAnswer = m_drawingBarAnswer;
  switches.fieldPickerDisabled = m_fieldPickerFlag;
  RestoreDialogSurroundings(switches);
}

BOOL RSuperDialog::PreTranslateMessage(MSG* pMsg) {
  if (Keys().host != nullptr) return Keys().host(this, pMsg);
  return CDialog::PreTranslateMessage(pMsg);
}
