/*
 * Moves the focus by hand across the border between a host dialog and the page embedded in it. A
 * message is offered to the page first and then to the host, and both ask the focused control
 * through WM_GETDLGCODE which keys it wants to keep. In ordinary dialogs two subclassed shepherd
 * controls do this instead: on gaining the focus a shepherd notifies its parent, the parent
 * answers with the page, and the shepherd passes the focus on. The grid's in-place editor has a
 * subclass of its own.
 */
#include "resource/framework/dialogkeys.h"

#include <cstring>

#include "kernel.h"
#include "resource/framework/dialogs.h"
#include "resource/framework/pointerprops.h"
#include "utils/memory.h"
#include "utils/propatoms.h"

namespace {

DWORD StyleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

bool Usable(HWND hwnd) {
  return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
}

bool IsTabStop(HWND hwnd) {
  return Usable(hwnd) && (StyleOf(hwnd) & WS_TABSTOP);
}

bool ShiftDown() {
  return GetKeyState(VK_SHIFT) < 0;
}

// The tab stop nearest to a window among its siblings, not counting the window itself.
HWND SiblingTabStop(HWND from, bool previous) {
  for (HWND c = GetWindow(from, previous ? GW_HWNDPREV : GW_HWNDNEXT); c;
       c = GetWindow(c, previous ? GW_HWNDPREV : GW_HWNDNEXT))
    if (IsTabStop(c)) return c;
  return nullptr;
}

// The first tab stop of a parent's children, from the first child forwards or the last backwards.
HWND EdgeTabStop(HWND parent, bool fromEnd) {
  HWND start = GetWindow(parent, GW_CHILD);
  if (start && fromEnd) start = GetWindow(start, GW_HWNDLAST);
  if (!start) return nullptr;
  // SiblingTabStop leaves out the window it starts from, so the edge child is tested by itself
  // first.
  return IsTabStop(start) ? start : SiblingTabStop(start, fromEnd);
}

// The direct child of the dialog that holds the window; null when the window lies outside it.
HWND ChildHolding(HWND dialog, HWND hwnd) {
  while (hwnd && GetParent(hwnd) != dialog) hwnd = GetParent(hwnd);
  return hwnd;
}

bool IsKeyboardMessage(UINT message) {
  return message >= WM_KEYDOWN && message <= WM_SYSDEADCHAR;
}

bool IsArrow(WPARAM key) {
  return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
}

// Virtual key codes of digits and letters equal their upper-case ASCII codes, which lets
// DoMnemonic compare the key with the upper-cased mnemonic directly.
bool IsMnemonicKey(WPARAM key) {
  return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
}

enum class Candidate { kNone, kButton, kLabel };

Candidate MnemonicCandidate(HWND hwnd) {
  if (!Usable(hwnd)) return Candidate::kNone;
  char cls[32];
  GetClassName(hwnd, cls, sizeof cls);
  if (lstrcmpi(cls, "BUTTON") == 0) return Candidate::kButton;
  if (lstrcmpi(cls, "STATIC") == 0 && !(StyleOf(hwnd) & SS_NOPREFIX)) return Candidate::kLabel;
  return Candidate::kNone;
}

// Gives the focus to the first candidate of the dialog whose mnemonic is the key: a button is
// clicked, a label passes the focus on to the dialog's next control.
bool DoMnemonic(HWND dialog, WPARAM key) {
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const Candidate kind = MnemonicCandidate(c);
    if (kind == Candidate::kNone) continue;
    char text[256];
    GetWindowText(c, text, sizeof text);
    const char mnemonic = GetMnemonicChar(text);
    if (mnemonic == 0 || static_cast<BYTE>(mnemonic) != key) continue;
    SetFocus(c);
    if (kind == Candidate::kButton) {
      SendMessage(c, WM_LBUTTONDOWN, 0, 0);
      SendMessage(c, WM_LBUTTONUP, 0, 0);
    } else {
      // The focus was put on the label just above, so the next tab stop counted from it is the
      // control the label describes.
      SendMessage(dialog, WM_NEXTDLGCTL, 0, 0);
    }
    return true;
  }
  return false;
}

LRESULT DialogCode(HWND focus, MSG* msg) {
  return SendMessage(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
}

// The class library's dialog answer: the dialog manager's keys, for keyboard messages only.
BOOL LibraryDialogAnswer(HWND dialog, MSG* msg) {
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  return IsDialogMessage(dialog, msg);
}

// That answer from the innermost of host and page holding the message's window: the window layer's
// dialog manager does not reach into a child dialog by itself.
BOOL DialogMessageFor(HWND host, HWND page, MSG* msg) {
  if (page && (msg->hwnd == page || IsChild(page, msg->hwnd))) return LibraryDialogAnswer(page, msg);
  return LibraryDialogAnswer(host, msg);
}

}  // namespace

char GetMnemonicChar(LPCSTR text) {
  if (!text) return 0;
  char upper[256];
  std::strncpy(upper, text, sizeof upper - 1);
  upper[sizeof upper - 1] = '\0';
  AnsiUpper(upper);
  // The last "&" that is not half of an "&&" pair marks the character after it.
  char mnemonic = 0;
  // AnsiNext steps over double-byte characters whole, so a trail byte is not taken for an
  // ampersand.
  for (const char* p = upper; *p; p = AnsiNext(p)) {
    if (*p != '&') continue;
    if (p[1] == '&') {
      ++p;
      continue;
    }
    // "Save && &Close &Now" gives N: the pair is skipped, C is noted and then replaced. An "&" at
    // the very end marks nothing.
    if (p[1] != '\0') mnemonic = p[1];
  }
  return mnemonic;
}

BOOL PreTranslatePageKeys(HWND page, MSG* msg) {
  if (!page || !msg) return FALSE;
  HWND focus = GetFocus();
  if (!focus) return LibraryDialogAnswer(page, msg);
  const LRESULT code = DialogCode(focus, msg);
  const bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  if ((code & DLGC_WANTARROWS) && IsKeyboardMessage(msg->message) && IsArrow(msg->wParam))
    return LibraryDialogAnswer(page, msg);
  if (!(code & DLGC_WANTALLKEYS) && keyDown) {
    HWND child = ChildHolding(page, focus);
    if (child && !(code & DLGC_WANTTAB) && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
      const bool back = ShiftDown();
      HWND next = SiblingTabStop(child, back);
      // Past the page's last stop the focus goes to the host's first one, or backwards to its
      // last. With A and B on the page and OK and Cancel in the host, Tab on B finds no sibling
      // and lands on OK.
      if (!next) next = EdgeTabStop(GetParent(page), back);
      if (!next) return FALSE;
      SetFocus(next);
      return TRUE;
    }
  }
  // With Alt a letter counts as a mnemonic; without Alt only while the focused control wants no
  // characters, so S works from a push button but is typed in an edit control. The focus may lie
  // in the host here, which keeps the page's mnemonics within reach.
  if (!(msg->message == WM_SYSKEYDOWN || (msg->message == WM_KEYDOWN && !(code & DLGC_WANTCHARS))))
    return FALSE;
  if (!IsMnemonicKey(msg->wParam)) return FALSE;
  return DoMnemonic(page, msg->wParam);
}

HWND FindCurrentPage(HWND host, PageWindowTest isPage) {
  if (!host || !isPage) return nullptr;
  for (HWND c = GetWindow(host, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (Usable(c) && isPage(c)) return c;
  return nullptr;
}

BOOL PreTranslateHostKeys(HWND host, MSG* msg, PageWindowTest isPage, PageTranslator translate) {
  if (!host || !msg) return FALSE;
  HWND page = FindCurrentPage(host, isPage);
  // The page's turn comes first, so when page and host use the same mnemonic the page's control
  // gets it.
  if (page && (translate ? translate : PreTranslatePageKeys)(page, msg)) return TRUE;
  HWND focus = GetFocus();
  if (!focus) return DialogMessageFor(host, page, msg);
  const LRESULT code = DialogCode(focus, msg);
  if ((code & DLGC_WANTARROWS) && IsKeyboardMessage(msg->message) && IsArrow(msg->wParam))
    return DialogMessageFor(host, page, msg);
  const bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  if (!(code & DLGC_WANTALLKEYS) && keyDown && page) {
    HWND child = ChildHolding(host, focus);
    if (child && !(code & DLGC_WANTTAB) && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
      const bool back = ShiftDown();
      HWND next = SiblingTabStop(child, back);
      // The other half of the cycle: Tab past the host's last stop enters the page at its first
      // stop, Shift+Tab at its last.
      if (!next) next = EdgeTabStop(page, back);
      if (next) {
        SetFocus(next);
        return TRUE;
      }
    }
    if ((msg->message == WM_SYSKEYDOWN || !(code & DLGC_WANTCHARS)) && IsMnemonicKey(msg->wParam) &&
        DoMnemonic(host, msg->wParam))
      return TRUE;
  }
  return DialogMessageFor(host, page, msg);
}

namespace {

BOOL IsPageObject(HWND child) {
  CWnd* wnd = CWnd::FromHandlePermanent(child);
  return wnd && wnd->IsKindOf(RUNTIME_CLASS(RSubDialog));
}

// Goes through the virtual PreTranslateMessage, so a page class that overrides it sees the message
// before the shared routine does.
BOOL TranslateThroughPage(HWND page, MSG* msg) {
  CWnd* wnd = CWnd::FromHandlePermanent(page);
  return wnd ? wnd->PreTranslateMessage(msg) : PreTranslatePageKeys(page, msg);
}

BOOL PageKeys(CDialog* dialog, MSG* msg) {
  return PreTranslatePageKeys(dialog->m_hWnd, msg);
}

BOOL HostKeys(CDialog* dialog, MSG* msg) {
  return PreTranslateHostKeys(dialog->m_hWnd, msg, IsPageObject, TranslateThroughPage);
}

}  // namespace

// Until this has run, both procedure slots are null and pages and hosts fall back to CDialog's own
// pre-translation.
void InstallDialogKeyboard() {
  SetDialogKeyProcs(PageKeys, HostKeys);
}

// ---- Tab shepherds ----

namespace {

// One record serves both controls through their window properties. A destroyed control's handle is
// set to null, and the record is freed when both are null.
struct ShepherdRecord {
  WNDPROC firstProc;
  HWND first;
  WNDPROC secondProc;
  HWND second;
  HWND firstLost;  // the window that lost the focus to each shepherd last
  HWND secondLost;
};

ShepherdRecord* RecordOf(HWND hwnd) {
  return static_cast<ShepherdRecord*>(GetPointerProps(hwnd, kTabShepherdLowProp, kTabShepherdHighProp));
}

LRESULT CallPrevious(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? CallWindowProc(proc, hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

// The stop before (or after) a page's control, wrapping round inside the page.
HWND PageTabStop(HWND page, HWND from, bool previous) {
  return GetNextDlgTabItem(page, from, previous);
}

// The direction follows from the shepherd reached and from where the focus came. From outside the
// page it enters, at the front through the first shepherd and at the end through the second; from
// a direct child of the page it moves on inside or leaves at the edge.
void Lead(HWND shepherd, bool isFirst, HWND page, HWND lost) {
  const bool insidePage = lost && GetParent(lost) == page;
  if (isFirst) {
    if (!(insidePage && Usable(lost))) {
      SetFocus(page);
      return;
    }
  } else if (!insidePage) {
    HWND first = GetWindow(page, GW_CHILD);
    if (HWND last = first ? PageTabStop(page, first, true) : nullptr) SetFocus(last);
    return;
  }
  HWND reference = GetWindow(page, GW_CHILD);
  if (!isFirst && reference) reference = GetWindow(reference, GW_HWNDLAST);
  if (!reference) return;
  // The page's first stop (after the one before its first child) or last stop (before the one
  // after its last child).
  HWND boundary = PageTabStop(page, PageTabStop(page, reference, isFirst), !isFirst);
  // With stops A, B and C, C being the last child, Tab from C reaches the second shepherd: the
  // stop after C wraps to A and the one before A is C, so C is the boundary and the host moves on.
  // From B the focus goes to C instead.
  if (lost == boundary) {
    // 1 asks for the previous stop and 0 for the next, counted from the shepherd, which still
    // holds the focus.
    PostMessage(GetParent(shepherd), WM_NEXTDLGCTL, isFirst ? 1 : 0, 0);
    return;
  }
  if (HWND next = PageTabStop(page, lost, isFirst)) SetFocus(next);
}

}  // namespace

void InstallTabShepherd(HWND first, HWND second) {
  if (!first || !second || first == second || !IsWindow(first) || !IsWindow(second)) return;
  auto* record = static_cast<ShepherdRecord*>(AllocZeroMemory(sizeof(ShepherdRecord)));
  if (!record) return;
  record->first = first;
  record->second = second;
  record->firstProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TabShepherdProc)));
  record->secondProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(second, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TabShepherdProc)));
  SetPointerProps(first, kTabShepherdLowProp, kTabShepherdHighProp, record);
  SetPointerProps(second, kTabShepherdLowProp, kTabShepherdHighProp, record);
}

LRESULT CALLBACK TabShepherdProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ShepherdRecord* record = RecordOf(hwnd);
  if (!record) return DefWindowProc(hwnd, msg, wParam, lParam);
  const bool isFirst = record->first == hwnd;
  WNDPROC previous = isFirst ? record->firstProc : record->secondProc;
  switch (msg) {
    case WM_DESTROY: {
      RemovePointerProps(hwnd, kTabShepherdLowProp, kTabShepherdHighProp);
      if (isFirst)
        record->first = nullptr;
      else
        record->second = nullptr;
      SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      // The previous procedure was copied to a local above, so the call below no longer needs the
      // record.
      if (!record->first && !record->second) FreeMemory(record);
      return CallPrevious(previous, hwnd, msg, wParam, lParam);
    }
    // wParam is the window losing the focus. It is kept because the parent's answer comes later as
    // a posted message, when it could no longer be asked for.
    case WM_SETFOCUS:
      (isFirst ? record->firstLost : record->secondLost) = reinterpret_cast<HWND>(wParam);
      SendMessage(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), 0),
                  reinterpret_cast<LPARAM>(hwnd));
      return 0;
    // The parent's answer, with zero in wParam and the page in lParam. The page is checked here
    // because it may have gone or been hidden while the message waited.
    case WM_COMMAND: {
      HWND page = reinterpret_cast<HWND>(lParam);
      if (wParam != 0 || !page || !IsWindow(page) || !Usable(page)) return 0;
      Lead(hwnd, isFirst, page, isFirst ? record->firstLost : record->secondLost);
      return 0;
    }
    default:
      return CallPrevious(previous, hwnd, msg, wParam, lParam);
  }
}

// Posted, so that a parent answering from within its WM_COMMAND does not move the focus while the
// shepherd is still handling WM_SETFOCUS.
void AnswerTabShepherd(HWND shepherd, HWND page) {
  PostMessage(shepherd, WM_COMMAND, 0, reinterpret_cast<LPARAM>(page));
}

HWND TabShepherdLostFocus(HWND shepherd) {
  const ShepherdRecord* record = RecordOf(shepherd);
  if (!record) return nullptr;
  return record->first == shepherd ? record->firstLost : record->secondLost;
}

// ---- The in-place editor ----

void SubclassInPlaceEditor(HWND editor) {
  SubclassKeepingPrevious(editor, InPlaceEditorProc, PropertyAtomName(kDataLowAtom),
                          PropertyAtomName(kDataHighAtom));
}

LRESULT CALLBACK InPlaceEditorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Read before the switch, so that WM_NCDESTROY can restore the procedure first and still be
  // passed on to it.
  WNDPROC previous = GetKeptPrevious(hwnd, PropertyAtomName(kDataLowAtom), PropertyAtomName(kDataHighAtom));
  switch (msg) {
    case WM_GETDLGCODE:
      // Claiming these keys stops the page and host routines from using Tab to move the focus, so
      // it arrives below as WM_CHAR.
      return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case WM_CHAR:
      if (wParam == '\t') {
        HWND grid = GetParent(hwnd);
        const LRESULT position = SendMessage(grid, kGridCellPositionMessage, static_cast<WPARAM>(-1), 1);
        // The message asks for the position with -1 and moves with an index: from cell 7, Tab
        // sends 8 and Shift+Tab 6.
        const LRESULT target = ShiftDown() ? position - 1 : position + 1;
        SendMessage(grid, kGridCellPositionMessage, static_cast<WPARAM>(target), 1);
        SendMessage(grid, kGridStartEditMessage, 1, 0);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      RestoreKeptPrevious(hwnd, PropertyAtomName(kDataLowAtom), PropertyAtomName(kDataHighAtom));
      break;
    default:
      break;
  }
  return CallPrevious(previous, hwnd, msg, wParam, lParam);
}
