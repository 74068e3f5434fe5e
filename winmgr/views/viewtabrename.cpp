// The edit runs its own message loop, during which the view, its document or the tab box may go:
// everything is looked up again once it ends, and the current view is always put back.
#include "winmgr/views/viewtabrename.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "classlib/wnd.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "kernel.h"
#include "resource/framework/listclasses.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/tabbed_ids.h"
#include "resource/framework/tabbox.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/strings.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewtabbar.h"

namespace {

constexpr int kRenameEditId = 1;

// Another view of the document already bearing the name (case counts).
bool OtherViewNamed(const DocumentData* document, HANDLE self, LPCSTR name) {
  // Walks hidden views too, so a name may clash with a view that has no tab. The view itself is
  // skipped, which lets it take its own name again or change just its case. The caller must have
  // checked that document->views is not null.
  for (const HandleListNode* node = document->views->head; node; node = node->next) {
    auto view = reinterpret_cast<HANDLE>(node->value);
    if (view == self) continue;
    const ViewRecord* record = LockViewRecord(view);
    if (!record) continue;
    const bool same = std::strncmp(record->name, name, kViewNameSize) == 0;
    // Unlocked before the result is acted on, so the early return leaves no record locked.
    UnlockViewRecord(view);
    if (same) return true;
  }
  return false;
}

// The view window the tab box belongs to (the box's grandparent) when it still has a state.
HWND ViewWindowOfTabBox(HWND box) {
  // A box whose window has gone gives null, and so does one whose view window has already lost its
  // state, as happens while it is being closed.
  HWND bar = box && IsWindow(box) ? GetParent(box) : nullptr;
  HWND child = bar ? GetParent(bar) : nullptr;
  return child && GetViewStateHandle(child) ? child : nullptr;
}

// The edit's place over the tab: inside its slanted sides, on its bottom line.
RECT EditRectOver(HWND box, const RECT& tab, int tabWidth) {
  TEXTMETRIC tm{};
  if (HDC dc = GetDC(box)) {
    const auto font = reinterpret_cast<HFONT>(SendMessage(box, WM_GETFONT, 0, 0));
    // Text is measured in the box's own font; the previous one is selected back before the DC is
    // released. Without a DC, tm stays zero and so does the height.
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    GetTextMetrics(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(box, dc);
  }
  const int h = static_cast<int>(tm.tmHeight);
  const int s = h / 2 - 1;
  RECT client{};
  GetClientRect(box, &client);
  int usable = client.right;
  TabBoxState tabs{};
  if (GetTabBoxState(box, &tabs) && tabs.hasButton) usable -= GetSystemMetrics(SM_CXVSCROLL);
  // With a text height of 16, s is 7; a tab at left 10 with bottom 24, widened to 200, gives an
  // edit from 20 to 202 across and 7 to 24 down. The next line keeps the right edge off the scroll
  // button.
  RECT r{tab.left + s + 3, tab.bottom - 1 - h, tab.left + tabWidth - s - 1, tab.bottom};
  r.right = std::min<LONG>(r.right, usable - 1);
  return r;
}

// Creates the edit over the tab and pumps messages until its m_nDone leaves kEditing or its window
// disappears. Returns true, with typed filled, just when the edit was accepted and its window
// still exists; in all other cases typed is untouched.
bool RunEdit(HWND box, const RECT& where, LPCSTR caption, std::string* typed) {
  RInPlaceEdit edit;
  CWnd* parent = CWnd::FromHandle(box);
  if (!parent ||
      !edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, where, parent, kRenameEditId))
    return false;
  LOGFONT face{};
  if (LoadString(ProgramInstance, IDS_ASSISTANT_FONT, face.lfFaceName, sizeof face.lfFaceName) > 0) {
    face.lfHeight = kTabFontHeight;
    edit.m_hFont = CreateFontIndirect(&face);
    if (edit.m_hFont) SendMessage(edit.m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(edit.m_hFont), 0);
  }
  SendMessage(edit.m_hWnd, EM_LIMITTEXT, kViewNameMaxLength, 0);
  SetWindowText(edit.m_hWnd, caption);
  // Selects the whole name, so the first key typed replaces it.
  SendMessage(edit.m_hWnd, EM_SETSEL, 0, -1);
  SetFocus(edit.m_hWnd);
  const BOOL panel = EnablePropertiesPanel(FALSE);
  MSG msg{};
  while (edit.m_nDone == RInPlaceEdit::kEditing && IsWindow(edit.m_hWnd)) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // GetMessage took WM_QUIT out of the queue; it is posted again so that the outer loop ends
      // too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // Passes back what the first call returned, so the panel is not enabled if it was disabled
  // before.
  EnablePropertiesPanel(panel);
  // The text has to be read before DestroyWindow below. The window may be gone already, since
  // destroying the tab box destroys its children.
  const bool accepted = edit.m_nDone == RInPlaceEdit::kAccepted && IsWindow(edit.m_hWnd);
  if (accepted) {
    char text[kViewNameSize] = {};
    GetWindowText(edit.m_hWnd, text, sizeof text);
    *typed = text;
  }
  if (IsWindow(edit.m_hWnd)) edit.DestroyWindow();
  return accepted;
}

}  // namespace

// Makes the tab's window current for the time of the call, because the state and the record are
// read through the current view. After that point each failure falls through to the end, where the
// former view is put back; a new early return would skip this.
int ApplyViewTabRename(HWND tabBox, int index, LPARAM data, LPCSTR typed) {
  HWND child = ViewWindowOfTabBox(tabBox);
  if (!child || !typed) return 0;
  HWND remembered = CurrentViewWindow;
  SetCurrentView(child);
  char name[kViewNameSize] = {};
  // lstrcpyn counts the null, so 80 lets 79 characters through.
  lstrcpyn(name, typed, kViewNameMaxLength + 1);
  TrimText(name);
  const ViewState* state = GetCurrentViewState();
  DocumentData* document = state ? state->document : nullptr;
  const auto count = static_cast<int>(SendMessage(tabBox, LB_GETCOUNT, 0, 0));
  int renamed = 0;
  // The tab must still exist and hold the same data as when the edit began. If the tabs were
  // rebuilt meanwhile and the index now holds another view or place, nothing is renamed.
  if (document && document->views && CurrentViewRecord() && name[0] != '\0' && index >= 0 && index < count &&
      SendMessage(tabBox, LB_GETITEMDATA, static_cast<WPARAM>(index), 0) == data) {
    // The low word is the 0-based place and NthView counts from 1: a low word of 2 is the third
    // view.
    HANDLE view = NthView(document, static_cast<WORD>(1 + (data & 0xFFFF)));
    if (view && OtherViewNamed(document, view, name)) {
      ShowMessage(IDS_ERR_VIEW_EXISTS, MB_ICONINFORMATION, name);
    } else if (ViewRecord* record = LockViewRecord(view)) {
      // Clears the whole field first, so no tail of a longer old name is left behind the new one.
      std::memset(record->name, 0, kViewNameSize);
      lstrcpyn(record->name, name, kViewNameMaxLength + 1);
      // Unlocked before RefreshViewTabs, which locks each record itself to read the new name.
      UnlockViewRecord(view);
      document->modified = 1;
      RefreshViewTabs(child);
      UpdateStatusPane(kPaneView);
      renamed = 1;
    }
  }
  // A remembered window that has lost its state is not put back; the tab's window then stays
  // current.
  if (remembered && GetViewStateHandle(remembered)) SetCurrentView(remembered);
  return renamed;
}

// Widens the tab, runs the edit over it and hands the result to ApplyViewTabRename. For the tab
// box the item height messages carry a tab's width. An invalid index ends here with 0, as the box
// answers LB_ERR.
int RenameViewTabInPlace(HWND tabBox, int index) {
  if (!tabBox || !IsWindow(tabBox)) return 0;
  const auto oldWidth =
      static_cast<int>(SendMessage(tabBox, LB_GETITEMHEIGHT, static_cast<WPARAM>(index), 0));
  if (oldWidth == LB_ERR) return 0;
  // A tab 90 wide grows to 200 and one 240 wide stays. The width is set before LB_GETITEMRECT so
  // that the rectangle fits the widened tab.
  const int width = std::max(oldWidth, kRenameTabWidth);
  SendMessage(tabBox, LB_SETITEMHEIGHT, static_cast<WPARAM>(index), width);
  // Taken before the edit opens, to prove afterwards that the tab still stands for the same view.
  const LRESULT data = SendMessage(tabBox, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  RECT tab{};
  char caption[kViewNameSize + 16] = {};
  const bool found = data != LB_ERR &&
                     SendMessage(tabBox, LB_GETITEMRECT, static_cast<WPARAM>(index),
                                 reinterpret_cast<LPARAM>(&tab)) != LB_ERR &&
                     SendMessage(tabBox, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) <
                         static_cast<LRESULT>(sizeof caption) &&
                     SendMessage(tabBox, LB_GETTEXT, static_cast<WPARAM>(index),
                                 reinterpret_cast<LPARAM>(caption)) != LB_ERR;
  // The buffer has 16 spare bytes for a longer tab text, which is cut here to the longest name
  // allowed.
  caption[kViewNameMaxLength] = '\0';
  std::string typed;
  const bool accepted = found && RunEdit(tabBox, EditRectOver(tabBox, tab, width), caption, &typed);
  const int renamed = accepted ? ApplyViewTabRename(tabBox, index, data, typed.c_str()) : 0;
  // After a rename the rebuilt tabs have new widths, so the old one is restored just on failure,
  // and then if the box and the tab still exist.
  if (!renamed && IsWindow(tabBox) && index < static_cast<int>(SendMessage(tabBox, LB_GETCOUNT, 0, 0)))
    SendMessage(tabBox, LB_SETITEMHEIGHT, static_cast<WPARAM>(index), oldWidth);
  return renamed;
}
