/*
 * Runs the Sort dialog's procedure on the window of a macro step page. The procedure works on
 * m_list through the address in m_request, and the page forwards it commands, drawing messages and
 * its end. Loading copies the step's keys into m_list and starts the procedure again; saving sends
 * it IDOK to build the list and then copies that back if it differs. The page and the step each
 * own their list. The Summaries button makes the host, page and group box taller, and the heights
 * measured first bring them back.
 */
#include "resource/macros/sortsteppage.h"

#include "resource/finds/sortdialog_ids.h"
#include "user.h"
#include "utils/memory.h"

void SortListDelete::operator()(ExprList* list) const {
  if (list) EXPRDELS(list);
}

namespace {

constexpr int kOpenMargin = 25;  // a host reaching further below the button is open
// Distances below the summary list when open: group 7, page 10 and parent 13, so each frame
// encloses the one inside it.
constexpr int kParentBelowList = 13;
constexpr int kPageBelowList = 10;
constexpr int kGroupBelowList = 7;

RECT WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// Changes the height alone: SWP_NOMOVE makes the two zeros for the position ignored, and the width
// is passed back as it was.
void SetHeight(HWND window, int height) {
  const RECT r = WindowRect(window);
  SetWindowPos(window, nullptr, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The bottom is a screen coordinate and the top stays: a window with its top at 100 and a bottom
// of 340 gets the height 240.
void SetBottom(HWND window, LONG bottom) {
  SetHeight(window, static_cast<int>(bottom - WindowRect(window).top));
}

int Height(HWND window) {
  const RECT r = WindowRect(window);
  return static_cast<int>(r.bottom - r.top);
}

ExprList* CopyList(const ExprList* list) {
  return list ? static_cast<ExprList*>(CopyGlobalBlock(list)) : nullptr;
}

}  // namespace

RSortStepPage::RSortStepPage() : RMacroStepPage(IDD_STEP_SORT) {}

RSortStepPage::~RSortStepPage() {
  if (m_list) EXPRDELS(m_list);
}

void RSortStepPage::StartSortProcedure() {
  // The request and the list pointer it addresses are members because the procedure goes on using
  // them after this call.
  m_request = {kSortMacroStep, 1, 1, &m_list};
  SortDialogProc(m_hWnd, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&m_request));
}

BOOL RSortStepPage::OnInitDialog() {
  const BOOL answer = RMacroStepPage::OnInitDialog();
  // Only the first call measures, while the summaries are still closed. Measuring again after they
  // were opened would make the tall size the one to return to.
  if (!m_measured) {
    m_measured = true;
    m_pageHeight = Height(m_hWnd);
    m_parentHeight = ::GetParent(m_hWnd) ? Height(::GetParent(m_hWnd)) : 0;
    m_groupHeight = Height(::GetDlgItem(m_hWnd, IDC_SORT_STEP_GROUP));
  }
  ::CheckRadioButton(m_hWnd, IDC_SORT_STEP_ASK, IDC_SORT_STEP_NOW, IDC_SORT_STEP_ASK);
  StartSortProcedure();
  return answer;
}

void RSortStepPage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  const bool now = step && (step->flags & kSortStepNow);
  ::CheckRadioButton(m_hWnd, IDC_SORT_STEP_ASK, IDC_SORT_STEP_NOW,
                     now ? IDC_SORT_STEP_NOW : IDC_SORT_STEP_ASK);
  if (m_list) EXPRDELS(m_list);
  // Keys are loaded only for a step that sorts at once; otherwise the page starts without a list.
  // The old list is freed first, and the procedure is started last so that it shows the new one.
  m_list = now && step->sortList ? CopyList(step->sortList.get()) : nullptr;
  StartSortProcedure();
}

BOOL RSortStepPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDC_SORT_ASCENDING:
    case IDC_SORT_DESCENDING:
    case IDC_SORT_CLEAR:
    case IDC_SORT_ADD:
    case IDC_SORT_REMOVE:
    case IDC_SORT_SUMMARIZED_ON:
      // Editing the keys means sorting by them.
      ::CheckRadioButton(m_hWnd, IDC_SORT_STEP_ASK, IDC_SORT_STEP_NOW, IDC_SORT_STEP_NOW);
      break;
    case IDC_SORT_SUMMARIES:
      ToggleSummaries();
      break;
    default:
      break;
  }
  // Enter and Esc go to the host; the page builds its list when the step is stored.
  const bool hostButton = LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL;
  if (!hostButton && SortDialogProc(m_hWnd, WM_COMMAND, wParam, lParam)) return TRUE;
  return RMacroStepPage::OnCommand(wParam, lParam);
}

LRESULT RSortStepPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      // The answer goes straight back, since the procedure draws and measures the owner-drawn
      // controls.
      return SortDialogProc(m_hWnd, message, wParam, lParam);
    case WM_DESTROY:
      // The procedure gets the message first, while the window still exists, and then the base
      // class does its own part.
      SortDialogProc(m_hWnd, message, wParam, lParam);
      break;
    default:
      break;
  }
  return RMacroStepPage::WindowProc(message, wParam, lParam);
}

void RSortStepPage::RestoreHeights() {
  if (HWND parent = ::GetParent(m_hWnd)) SetHeight(parent, m_parentHeight);
  SetHeight(m_hWnd, m_pageHeight);
  SetHeight(::GetDlgItem(m_hWnd, IDC_SORT_STEP_GROUP), m_groupHeight);
}

void RSortStepPage::ToggleSummaries() {
  HWND parent = ::GetParent(m_hWnd);
  HWND host = parent ? parent : m_hWnd;
  const RECT button = WindowRect(::GetDlgItem(m_hWnd, IDC_SORT_SUMMARIES));
  // Whether it is open is read from the windows and not from a flag. With the button ending at
  // 380, a host ending at 400 is closed (20) and one ending at 460 is open (80).
  if (WindowRect(host).bottom - button.bottom > kOpenMargin) {
    RestoreHeights();
    return;
  }
  const LONG list = WindowRect(::GetDlgItem(m_hWnd, IDC_SORT_SUMMARY_FIELDS)).bottom;
  if (parent) SetBottom(parent, list + kParentBelowList);
  SetBottom(m_hWnd, list + kPageBelowList);
  HWND group = ::GetDlgItem(m_hWnd, IDC_SORT_STEP_GROUP);
  SetBottom(group, list + kGroupBelowList);
  const LONG screen = ::GetSystemMetrics(SM_CYSCREEN);
  if (parent && WindowRect(group).bottom > screen) {
    const RECT r = WindowRect(parent);
    // Moves the parent up by what it reaches past the screen. On a screen of 600 with the list
    // ending at 613, the group ends at 620 and the parent at 626, so the parent moves up 26.
    POINT to{r.left, r.top - (r.bottom - screen)};
    // A child window is placed in its parent's client coordinates, so the screen position has to
    // be converted.
    if (HWND above = ::GetParent(parent)) ::ScreenToClient(above, &to);
    ::SetWindowPos(parent, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

int RSortStepPage::SavePageToStep(MacroStep* step, RMacroStepPage*) {
  if (!step) return 0;
  const bool now = ::IsDlgButtonChecked(m_hWnd, IDC_SORT_STEP_NOW) == BST_CHECKED;
  bool changed = now != ((step->flags & kSortStepNow) != 0);
  // IDOK makes the procedure bring m_list up to date, so this must come before the list is tested
  // or compared.
  SortDialogProc(m_hWnd, WM_COMMAND, IDOK, 0);
  // Leaves before anything is written, so a refused page doesn't alter the step.
  if (now && !m_list) return -1;
  const ExprList* stored = step->sortList.get();
  // The first test settles the case where just one list exists, so EXPRCMPS is reached only with
  // two.
  if ((stored == nullptr) != (m_list == nullptr) || (stored && EXPRCMPS(stored, m_list) != 0)) {
    step->sortList.reset(CopyList(m_list));
    changed = true;
  }
  // Only the "sort now" bit changes; the step's other flags are kept.
  step->flags = static_cast<WORD>(now ? (step->flags | kSortStepNow) : (step->flags & ~kSortStepNow));
  const HWND host = ::GetParent(m_hWnd) ? ::GetParent(m_hWnd) : m_hWnd;
  const RECT button = WindowRect(::GetDlgItem(m_hWnd, IDC_SORT_SUMMARIES));
  // Opened summaries are closed again after a save, because the parent was made taller as well and
  // would keep that height.
  if (WindowRect(host).bottom - button.bottom > kOpenMargin) RestoreHeights();
  return changed ? 1 : 0;
}
