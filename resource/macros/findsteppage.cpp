/*
 * Lets a macro step carry a stored find that the user enters in the view itself. Edit and New note
 * the current view's name and mode in the page, start find mode, hide the macro dialog and put up
 * a find bar tied to the page's window. That bar's OK or Cancel comes back as a command, which
 * takes over the find and undoes the detour from the noted values. The page holds its own
 * reference to the find, apart from the one the step holds. The surrounding program is reached
 * through host callbacks, which are tested for null before use.
 */
#include "resource/macros/findsteppage.h"

#include "classlib/winapp.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/finds/storedfinds.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"
#include "resource/finds/findbar.h"
#include "resource/finds/findspecialcommand.h"
#include "resource/views/viewhost.h"
#include "user.h"

namespace {

const ViewHost& Host() {
  return GetViewHost();
}

HWND CurrentView() {
  return Host().currentView != nullptr ? Host().currentView() : nullptr;
}

ViewState* StateOf(HWND view) {
  // The fallback to the current state serves only a host without a viewState callback; no view
  // gives no state either way.
  if (view == nullptr) return nullptr;
  return Host().viewState != nullptr ? Host().viewState(view) : GetCurrentViewState();
}

std::string NameOf(HWND view) {
  // Starts empty, so a missing view or callback yields an empty name, and an empty name later
  // suppresses the switch to that view.
  char name[256] = "";
  if (view != nullptr && Host().viewName != nullptr) Host().viewName(view, name, sizeof name);
  return name;
}

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main != nullptr ? main->m_hWnd : nullptr;
}

// A host without a commit callback counts as committed, so its absence does not block entering or
// accepting a find.
bool Committed(HWND view) {
  return Host().commitRecord == nullptr || Host().commitRecord(view) != 0;
}

// The page takes number as its find: one reference, the previous one released.
void HoldFind(RFindStepPage* page, WORD number) {
  // Adding comes before releasing because both may be the same find: with one reference the count
  // goes 1, 2, 1 and never touches 0, which could drop the find while it is still wanted.
  if (number != 0) AddStoredFindRef(number);
  if (page->m_storedFind != 0) ReleaseStoredFind(page->m_storedFind);
  page->m_storedFind = number;
}

bool Checked(HWND page, int id) {
  return ::IsDlgButtonChecked(page, id) == BST_CHECKED;
}

}  // namespace

RFindStepPage::~RFindStepPage() {
  HoldFind(this, 0);
}

BOOL RFindStepPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // Tested before the notification code, so the find bar's answer is taken whatever the high word
  // holds.
  if (id == kFindStepAccepted || id == kFindStepCancelled) {
    FindStepDefined(this, id == kFindStepAccepted);
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED) {
    if (id == kFindStepEdit) {
      EditFindStep(this);
      return TRUE;
    }
    if (id == kFindStepNew) {
      NewFindStep(this);
      return TRUE;
    }
    // Edit (550) and New (560) lie above this range, so only the choices 500 to 540 get here.
    if (id >= kFindStepPerform && id <= kFindStepRefresh) {
      UpdateFindStepControls(this);
      return TRUE;
    }
  }
  return RMacroStepPage::OnCommand(wParam, lParam);
}

int RFindStepPage::SavePageToStep(MacroStep* step, RMacroStepPage*) {
  const int choice = CheckedButton(kFindStepPerform, kFindStepRefresh);
  // Returns before anything is written, so an invalid page leaves the step as it was.
  if (choice == 0 || (choice == kFindStepPerform && m_storedFind == 0)) return -1;
  bool changed = step->action != choice;
  step->action = static_cast<WORD>(choice);
  if (step->storedFind != m_storedFind) {
    // The step gets a reference of its own, since the page gives its one up in the destructor or
    // on the next load. Equal numbers skip this block, which keeps the counts balanced over
    // repeated saves.
    if (m_storedFind != 0) AddStoredFindRef(m_storedFind);
    if (step->storedFind != 0) ReleaseStoredFind(step->storedFind);
    step->storedFind = m_storedFind;
    changed = true;
  }
  if (step->findView != m_findView) {
    step->findView = m_findView;
    changed = true;
  }
  return changed ? 1 : 0;
}

void RFindStepPage::LoadStepIntoPage(MacroStep* step, RMacroStepPage*) {
  int choice = step != nullptr ? step->action : 0;
  // Only 500, 510, 520, 530 and 540 pass. A fresh step's action 0, or a value such as 505, falls
  // back to the default choice.
  if (choice < kFindStepPerform || choice > kFindStepRefresh || choice % 10 != 0) choice = kFindAndWait;
  CheckOnly(kFindStepPerform, kFindStepRefresh, 10, choice);
  HoldFind(this, step != nullptr ? step->storedFind : WORD{0});
  m_findView = step != nullptr ? step->findView : std::string();
  const BOOL perform = choice == kFindStepPerform;
  ::EnableWindow(::GetDlgItem(m_hWnd, kFindStepNew), perform);
  ::EnableWindow(::GetDlgItem(m_hWnd, kFindStepMacroCombo), perform);
  ::EnableWindow(::GetDlgItem(m_hWnd, kFindStepEdit), perform && m_storedFind != 0);
}

void UpdateFindStepControls(RFindStepPage* page) {
  HWND window = page->m_hWnd;
  const BOOL perform = Checked(window, kFindStepPerform);
  ::EnableWindow(::GetDlgItem(window, kFindStepNew), perform);
  ::EnableWindow(::GetDlgItem(window, kFindStepMacroCombo), perform);
  ::EnableWindow(::GetDlgItem(window, kFindStepEdit), perform && page->m_storedFind != 0);
  RefreshMacroStepText(page);
}

void EnterFindForStep(WORD storedFind, RFindStepPage* page) {
  // View, mode and last find are read before the view is changed below, because they describe the
  // place to return to.
  HWND view = CurrentView();
  // Without a view there is nowhere to enter a find, nor a bar to come back through.
  if (view == nullptr) return;
  ViewState* state = StateOf(view);
  page->m_returnView = NameOf(view);
  page->m_savedMode = state != nullptr ? state->modeWord : WORD{0};
  const WORD lastFind =
      state != nullptr && state->recordSet != nullptr ? state->recordSet->storedFind : WORD{0};
  // The noted mode keeps its design bit, from which FindStepDefined knows to post design mode
  // again.
  if (page->m_savedMode & kViewModeDesign) ::SendMessage(view, WM_COMMAND, kBrowseModeCommand, 0);
  // An existing find is edited on the view it was defined on, while that view exists.
  if (storedFind != 0 && !page->m_findView.empty() && Host().viewExists != nullptr &&
      Host().viewExists(page->m_findView.c_str()) && page->m_findView != page->m_returnView &&
      Host().switchToNamedView != nullptr) {
    Host().switchToNamedView(page->m_findView.c_str());
    // The switch can make another window current, so view and state are fetched again; the old
    // pair would describe the view just left.
    view = CurrentView();
    state = StateOf(view);
  }
  // Applies only to a view with summary groups that is not yet in find mode, and must precede
  // startFind, after which that test could no longer tell.
  if (state != nullptr && state->summaryGroups != 0 && !IsFindMode(state)) state->scaleWord = kViewScaleFull;
  if (view != nullptr && Committed(view) && Host().startFind != nullptr &&
      Host().startFind(view, storedFind) != 0) {
    if (Host().relayoutView != nullptr) Host().relayoutView(view);
    HWND pane = Host().viewPane != nullptr ? Host().viewPane(view) : view;
    if (pane != nullptr) ::InvalidateRect(pane, nullptr, TRUE);
    if ((page->m_savedMode & kViewModeFind) && Host().goToLastRecord != nullptr) Host().goToLastRecord(view);
  }
  // The user works in the view from here until the find bar's OK or Cancel.
  if (HWND main = MainWindow()) {
    ::EnableWindow(main, TRUE);
    ::SetWindowPos(main, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  if (HWND dialog = ::GetParent(page->m_hWnd)) ::ShowWindow(dialog, SW_HIDE);
  if (Host().showModeBars != nullptr) Host().showModeBars(view);
  // Passing the page's window gives the bar somewhere to send its answer. The flag tells whether
  // the view had a stored find before this one was started.
  ReplaceFindBarForStep(view, kFindBarRestoreTemplate, lastFind != 0, page->m_hWnd);
  ShowFindBar(view, TRUE);
}

void EditFindStep(RFindStepPage* page) {
  EnterFindForStep(page->m_storedFind, page);
}

void NewFindStep(RFindStepPage* page) {
  EnterFindForStep(0, page);
}

void FindStepDefined(RFindStepPage* page, BOOL accepted) {
  HWND view = CurrentView();
  ViewState* state = StateOf(view);
  if (accepted) {
    // The find is taken only from a committed record and before the find number and mode bit are
    // cleared below; 0 means there is nothing to take.
    const WORD found = view != nullptr && Committed(view) && Host().pruneStoredFind != nullptr
                           ? Host().pruneStoredFind(view, TRUE)
                           : 0;
    if (found != 0) {
      HoldFind(page, found);
      page->m_findView = NameOf(view);
    } else {
      page->m_findView.clear();
    }
  }
  // Find mode is left also after Cancel: the bar that would end it is replaced below.
  if (state != nullptr) {
    state->findNumber = 0;
    state->modeWord = static_cast<WORD>(state->modeWord & ~kViewModeFind);
  }
  if (view != nullptr) {
    ReplaceFindBar(view, kFindBarTemplate, FALSE);
    ShowFindBar(view, FALSE);
    if (Host().showModeBars != nullptr) Host().showModeBars(view);
  }
  // An empty return name means none was noted, and an equal name means the user is already there;
  // both skip the switch.
  if (NameOf(view) != page->m_returnView && !page->m_returnView.empty() &&
      Host().switchToNamedView != nullptr)
    Host().switchToNamedView(page->m_returnView.c_str());
  HWND main = MainWindow();
  // Posted rather than sent, so the command runs after this function has finished putting the bar
  // and the dialog back.
  if ((page->m_savedMode & kViewModeDesign) && main != nullptr)
    ::PostMessage(main, WM_COMMAND, kDesignModeCommand, 0);
  // The Define Macro dialog comes back over a frame its modal loop keeps switched off.
  if (HWND dialog = ::GetParent(page->m_hWnd)) {
    // The frame was enabled in EnterFindForStep. It is left alone when it is itself the page's
    // parent, as disabling it would also block the page.
    if (main != nullptr && dialog != main) ::EnableWindow(main, FALSE);
    ::ShowWindow(dialog, SW_SHOW);
  }
  // Runs last because it depends on the find the page now holds: Edit is enabled only with one,
  // and the step's line is rebuilt from it.
  UpdateFindStepControls(page);
}

void DefineFindSpecialStep(RFindDuplicatesPage* page) {
  HWND window = page->m_hWnd;
  ::CheckDlgButton(window, kFindSpecialAsk, BST_UNCHECKED);
  ::CheckDlgButton(window, kFindSpecialSetNow, BST_CHECKED);
  // The dialog works on a local kind, so a cancelled run cannot alter the page's. The keys are
  // handed over by pointer and must be stored back whatever the answer.
  WORD kind = page->m_kind;
  ExprList* keys = page->m_keys;
  const int answer = RunFindSpecial(TRUE, FALSE, &kind, &keys);
  // A confirmed dialog replaced the list (the old one freed); otherwise it is the page's still.
  page->m_keys = keys;
  if (answer == 0 && kind != 0) {
    page->m_kind = kind;
    page->m_optionsSet = 1;
  }
  // Goes by the kind the page ends up with: cancelling keeps "set now" checked if a kind was
  // chosen earlier, and otherwise returns to asking at run time.
  const int keep = page->m_kind != 0 ? kFindSpecialSetNow : kFindSpecialAsk;
  ::CheckDlgButton(window, kFindSpecialAsk, keep == kFindSpecialAsk ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(window, kFindSpecialSetNow, keep == kFindSpecialSetNow ? BST_CHECKED : BST_UNCHECKED);
}
