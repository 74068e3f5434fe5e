#include "winmgr/commands/preferences.h"

#include <cstring>
#include <new>

#include "kernel.h"
#include "resource/finds/sortdialog_ids.h"
#include "resource/framework/dialogkeys.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/tabbox.h"
#include "resource/preferences/tableop_ids.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"
#include "winmgr/commands/dialerpage.h"
#include "winmgr/program/preferences_ids.h"
#include "winmgr/program/programglobals.h"

namespace {

// Pages sit this far right and down of the frame's top-left corner.
constexpr int kPageOffsetX = 10;
constexpr int kPageOffsetY = 15;
constexpr int kMaxCaption = 256;

HINSTANCE Instance() {
  return ProgramInstance != nullptr ? ProgramInstance : GetModuleHandle(nullptr);
}

PreferencesState* StateOf(HWND dialog) {
  return reinterpret_cast<PreferencesState*>(GetWindowLongPtr(dialog, DWLP_USER));
}

// The frame under the tab box, as wide as the tabs and a pixel more each side, from the tabs' foot.
void PlaceFrame(HWND dialog) {
  HWND tabs = GetDlgItem(dialog, IDC_PREF_TABS);
  HWND frame = GetDlgItem(dialog, IDC_PREF_FRAME);
  if (!tabs || !frame) return;
  RECT t, f;
  GetWindowRect(tabs, &t);
  GetWindowRect(frame, &f);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&t), 2);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&f), 2);
  TabBoxState tabState{};
  const int tabHeight = GetTabBoxState(tabs, &tabState) ? tabState.rowHeight : 0;
  const int top = t.top + tabHeight;
  SetWindowPos(frame, nullptr, t.left - 1, top, t.right - t.left + 2, f.bottom - top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlacePage(HWND dialog, HWND page) {
  RECT f;
  GetWindowRect(GetDlgItem(dialog, IDC_PREF_FRAME), &f);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&f), 2);
  SetWindowPos(page, nullptr, f.left + kPageOffsetX, f.top + kPageOffsetY, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Makes the page when it was never made; FALSE when it cannot be.
BOOL MakePage(HWND dialog, PreferencesState* state, int index) {
  if (state->pages[index]) return TRUE;
  DLGPROC proc = state->addedProcs[index];
  if (!proc) return FALSE;
  HWND page = CreateDialogParam(Instance(), MAKEINTRESOURCE(state->addedTemplates[index]), dialog, proc,
                                state->addedData[index]);
  if (!page) return FALSE;
  ShowWindow(page, SW_HIDE);
  state->pages[index] = page;
  state->procs[index] = proc;
  PlacePage(dialog, page);
  return TRUE;
}

// Tells every page made (all of them for Save Default, which stores what each page shows) that
// the button was pressed.
void TellPages(HWND dialog, PreferencesState* state, int button) {
  for (int i = 0; i < kPreferencesPageCount; ++i) {
    if (button == IDC_SAVE_DEFAULT) MakePage(dialog, state, i);
    if (state->pages[i] && state->procs[i]) state->procs[i](state->pages[i], WM_COMMAND, button, 0);
  }
}

void OnApplyButton(HWND dialog, PreferencesState* state, int button) {
  if (state->pages[kPasswordPage] && !ConfirmPendingPassword(0, &state->passwordArea)) {
    ShowPreferencesPage(dialog, kPasswordPage);
    return;
  }
  TellPages(dialog, state, button);
  if (button == IDC_SAVE_DEFAULT) {
    SaveObjectDefaults(state->defaults, state->options);
    return;
  }
  if (state->tables && state->sorts.lists && state->sortServices) {
    if (ApplyDefaultSorts(state->tables, state->sorts.tableCount, state->sorts.lists, state->sorts.mainTable,
                          *state->sortServices))
      state->mainSortChanged = TRUE;
  }
  EndDialog(dialog, state->mainSortChanged ? kPreferencesMainSortChanged : 1);
}

struct PageEntry {
  DLGPROC proc;
  UINT pageTemplate;
  UINT caption;
};

constexpr PageEntry kPages[kPreferencesPageCount] = {
    {DisplayPageProc, IDD_PREF_DISPLAY, IDS_TAB_DISPLAY},
    {SortDialogProc, IDD_SORT_DEFAULTS, IDS_TAB_ORDER},
    {PasswordPageProc, IDD_PREF_PASSWORD, IDS_TAB_PASSWORD},
    {DialerPageProc, IDD_PREF_DIALER, IDS_TAB_DIALER},
    {TableOptionsDialogProc, IDD_PREF_DATABASE, IDS_TAB_DATABASE},
    {TableOptionsDialogProc, IDD_PREF_INDEX, IDS_TAB_INDEX},
    {GeneralPageProc, IDD_PREF_GENERAL, IDS_TAB_GENERAL},
};

LPARAM PageData(PreferencesState* state, int index) {
  switch (index) {
    case kOrderPage:
      state->sortRequest = {kSortDefaultSorts, 1, state->sorts.tableCount, state->sorts.lists};
      return reinterpret_cast<LPARAM>(&state->sortRequest);
    case kPasswordPage:
      return reinterpret_cast<LPARAM>(&state->passwordArea);
    case kDatabasePage:
      state->databaseArea.mode = kTableOptionsDatabaseMode;
      return reinterpret_cast<LPARAM>(&state->databaseArea);
    case kIndexPage:
      state->indexArea.mode = kTableOptionsIndexMode;
      return reinterpret_cast<LPARAM>(&state->indexArea);
    default:
      return reinterpret_cast<LPARAM>(state);
  }
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages wherever the focus is in the dialog, as clicking the
// next or previous tab would; the dialog manager would take them for Tab. One Preferences dialog is
// open at a time.
HHOOK g_pageKeysHook = nullptr;
HWND g_pageKeysDialog = nullptr;

LRESULT CALLBACK PageKeysFilter(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB &&
      GetKeyState(VK_CONTROL) < 0 && g_pageKeysDialog &&
      (msg->hwnd == g_pageKeysDialog || IsChild(g_pageKeysDialog, msg->hwnd)))
    return StepTabBox(GetDlgItem(g_pageKeysDialog, IDC_PREF_TABS), GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
  return CallNextHookEx(g_pageKeysHook, code, wParam, lParam);
}

void WatchPageKeys(HWND dialog) {
  if (g_pageKeysHook) return;
  g_pageKeysHook = SetWindowsHookEx(WH_MSGFILTER, PageKeysFilter, nullptr, 0);
  g_pageKeysDialog = g_pageKeysHook ? dialog : nullptr;
}

void StopWatchingPageKeys(HWND dialog) {
  if (!g_pageKeysHook || g_pageKeysDialog != dialog) return;
  UnhookWindowsHookEx(g_pageKeysHook);
  g_pageKeysHook = nullptr;
  g_pageKeysDialog = nullptr;
}

BOOL OnInitDialog(HWND dialog, PreferencesState* state) {
  InstallTabShepherd(GetDlgItem(dialog, IDC_TAB_IN), GetDlgItem(dialog, IDC_TAB_OUT));
  SetWindowLongPtr(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  state->mainSortChanged = FALSE;
  PreferencesPageContext* c = state->contexts;
  for (WORD kind = 0; kind < 3; ++kind) {
    c[kind].kind = kind;
    c[kind].database = &state->databaseArea;
    c[kind].password = &state->passwordArea;
    c[kind].index = &state->indexArea;
  }
  CenterWindowOnOwner(dialog, MainFrameWindow ? MainFrameWindow : GetParent(dialog), FALSE);
  for (int i = 0; i < kPreferencesPageCount; ++i) {
    if (!AddPreferencesPage(dialog, i, kPages[i].proc, kPages[i].pageTemplate, kPages[i].caption,
                            PageData(state, i))) {
      ShowMemoryMessage(3);
      EndDialog(dialog, 0);
      return FALSE;
    }
  }
  PlaceFrame(dialog);
  WatchPageKeys(dialog);
  state->currentPage = kDisplayPage;
  ShowPreferencesPage(dialog, kDisplayPage);
  return TRUE;
}

void OnDestroy(HWND dialog) {
  StopWatchingPageKeys(dialog);
  PreferencesState* state = StateOf(dialog);
  if (!state) return;
  for (int i = 0; i < kPreferencesPageCount; ++i) {
    if (state->pages[i]) DestroyWindow(state->pages[i]);
    state->pages[i] = nullptr;
    state->procs[i] = nullptr;
  }
}

}  // namespace

BOOL AddPreferencesPage(HWND dialog, int index, DLGPROC proc, UINT pageTemplate, UINT captionId,
                        LPARAM pageData) {
  PreferencesState* state = StateOf(dialog);
  if (!state || index < 0 || index >= kPreferencesPageCount || !proc) return FALSE;
  char caption[kMaxCaption + 1] = {};
  LoadString(Instance(), captionId, caption, sizeof caption);
  const LRESULT at = SendDlgItemMessage(dialog, IDC_PREF_TABS, LB_INSERTSTRING, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(caption));
  if (at < 0) return FALSE;
  state->addedProcs[index] = proc;
  state->addedTemplates[index] = pageTemplate;
  state->addedData[index] = pageData;
  return TRUE;
}

BOOL ShowPreferencesPage(HWND dialog, int index) {
  PreferencesState* state = StateOf(dialog);
  if (!state || index < 0 || index >= kPreferencesPageCount) return FALSE;
  if (!MakePage(dialog, state, index)) return FALSE;
  const int current = state->currentPage;
  if (current != index && state->pages[current]) ShowWindow(state->pages[current], SW_HIDE);
  state->currentPage = static_cast<WORD>(index);
  ShowWindow(state->pages[index], SW_SHOW);
  HWND tabs = GetDlgItem(dialog, IDC_PREF_TABS);
  SendMessage(tabs, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  return TRUE;
}

INT_PTR CALLBACK PreferencesDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog, reinterpret_cast<PreferencesState*>(lParam));
    case WM_COMMAND: {
      PreferencesState* state = StateOf(dialog);
      if (!state) return FALSE;
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      switch (id) {
        case IDC_PREF_TABS:
          if (code == kTabSelChanged) {
            const auto sel = static_cast<int>(SendDlgItemMessage(dialog, IDC_PREF_TABS, LB_GETCURSEL, 0, 0));
            if (sel >= 0 && sel != state->currentPage && ShowPreferencesPage(dialog, sel))
              SetFocus(GetDlgItem(dialog, IDC_PREF_TABS));
          }
          return TRUE;
        case IDC_TAB_IN:
        case IDC_TAB_OUT:
          AnswerTabShepherd(reinterpret_cast<HWND>(lParam), state->pages[state->currentPage]);
          return TRUE;
        case IDOK:
        case IDC_SAVE_DEFAULT:
          if (code == BN_CLICKED) OnApplyButton(dialog, state, id);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_DESTROY:
      OnDestroy(dialog);
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR RunPreferencesDialogOn(PreferencesState* state, HWND owner) {
  const INT_PTR result = RunModalDialog(Instance(), MAKEINTRESOURCE(IDD_PREFERENCES), owner,
                                        PreferencesDlgProc, reinterpret_cast<LPARAM>(state));
  return result < 0 ? 0 : result;
}

INT_PTR RunPreferencesDialog(ObjectDefaults* defaults, WORD* options, const DefaultSortState* sorts) {
  PreferencesState state{};
  state.defaults = defaults;
  state.options = options;
  state.sorts.mode = kOrderPageDefaultSorts;
  if (sorts && sorts->tableCount) {
    state.sorts.mainTable = sorts->mainTable;
    state.sorts.tableCount = sorts->tableCount;
    state.sorts.lists = new (std::nothrow) ExprList*[sorts->tableCount]();
    if (!state.sorts.lists) {
      ShowMemoryMessage(3);
      return 0;
    }
    for (WORD t = 0; t < sorts->tableCount; ++t) state.sorts.lists[t] = CopyExprList(sorts->lists[t]);
  }
  const INT_PTR result = RunPreferencesDialogOn(&state, ActiveOwnerWindow());
  for (WORD t = 0; t < state.sorts.tableCount; ++t) {
    if (state.sorts.lists[t]) EXPRDELS(state.sorts.lists[t]);
  }
  delete[] state.sorts.lists;
  return result;
}

LRESULT RunPreferences() {
  ObjectDefaults defaults{};
  LoadObjectDefaults(&defaults);
  WORD options = ReadIniInt(IDS_KEY_DOWNLOAD_ON_PREVIEW, 1);
  if (ReadIniInt(IDS_KEY_FULL_RECORD_LOCK, 0)) options |= kOptionFullRecordLock;
  return RunPreferencesDialog(&defaults, &options, nullptr);
}
