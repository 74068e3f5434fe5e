// The find bar: the row of buttons across the top of a view window in find mode (OK, Cancel, Clear
// Find, Find More and, when find mode starts, Restore Last Find). OK and Find More go to the frame as
// commands, Cancel to the view as Esc; Clear Find and Restore Last Find start the find being edited
// again through the view window's services (resource/views/viewhost.h).
#pragma once

#include "classlib/cstring.h"
#include "classlib/dialog.h"
#include "resource/catalogue/catalogue_controls_ids.h"
#include "resource/catalogue/catalogue_ids.h"
#include "utils/rstring.h"
#include "wintypes.h"

// The bar's child id in its view window, and its two templates.
inline constexpr int kFindBarId = 448;
inline constexpr UINT kFindBarTemplate = IDD_FIND_BAR;          // OK, Cancel, Clear Find, Find More
inline constexpr UINT kFindBarRestoreTemplate = IDD_FIND_BAR2;  // the same and Restore Last Find

// The bar's buttons besides OK and Cancel.
inline constexpr int kFindBarFindMore = IDC_FIND_BAR_FIND_MORE;
inline constexpr int kFindBarClearFind = IDC_FIND_BAR_CLEAR_FIND;
inline constexpr int kFindBarRestoreFind = IDC_FIND_BAR_RESTORE_FIND;

// The commands a step page's bar posts to the page.
inline constexpr UINT kFindStepAccepted = 0x7F10;
inline constexpr UINT kFindStepCancelled = 0x7F11;

// The frame's commands the bar posts: perform the find being edited, and add a find request (the
// frame's Find command).
inline constexpr UINT kFindEnterCommand = 3403;
inline constexpr UINT kFindMoreCommand = 4401;

// How far below the pointer's place showing the bar may move it.
inline constexpr int kFindBarPointerDrop = 25;

class RFindBar : public CDialog {
 public:
  RFindBar();
  ~RFindBar() override;
  // Makes the bar's window from the template as child kFindBarId of the parent, hidden.
  BOOL CreateBar(UINT templateId, CWnd* pParent);

  WORD m_flags = 0;
  RString m_text;
  CString m_other;
  // A macro step page defining its find in the view: OK and Cancel go to it as kFindStepAccepted and
  // kFindStepCancelled instead of running or abandoning the find.
  HWND m_stepPage = nullptr;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  WNDPROC* GetSuperWndProcAddr() override;
  // A bar made by ConstructFindBar goes with its window.
  void PostNcDestroy() override;

 private:
  // Clear Find (restore FALSE) and Restore Last Find: the find being edited dropped and a find started
  // again, empty or from the record set's stored find.
  void StartFindAgain(BOOL restore);
  friend RFindBar* ConstructFindBar();
  bool m_ownedByWindow = false;
};

// A new bar object that its window frees when it goes; null without memory.
RFindBar* ConstructFindBar();

// The view window's bar (child kFindBarId), null when it has none.
HWND GetFindBar(HWND view);
// Replaces the view's bar by a new one from the template, keeping the old one's visibility;
// Restore Last Find is enabled only with restoreEnabled (in the template that has it). The view is
// then laid out again (WM_SIZE posted) and repainted. The new bar, null when it could not be made.
HWND ReplaceFindBar(HWND view, UINT templateId, BOOL restoreEnabled);
// The same for a bar whose OK and Cancel go to the macro step page (null: as ReplaceFindBar).
HWND ReplaceFindBarForStep(HWND view, UINT templateId, BOOL restoreEnabled, HWND stepPage);
// Find mode starts: the view's bar is made again from kFindBarRestoreTemplate, Restore Last Find
// enabled only when the view's record set has a stored find (the last find performed), and shown when
// the view shows its find bar (showBar). The new bar, null when it could not be made.
HWND StartFindModeBar(HWND view, BOOL showBar);
// Shows or hides the view's bar; the view is laid out again (WM_SIZE posted). Showing it moves the
// pointer down out of the bar when it lies over it, by at most kFindBarPointerDrop pixels and within
// the view window.
void ShowFindBar(HWND view, BOOL show);
// Places a shown bar at the full client width of the view from top down: the height it takes, 0
// when the bar is hidden or missing.
int LayoutFindBar(HWND view, int top);
