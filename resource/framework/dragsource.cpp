/*
 * Lets the user press on entries of a list box, drag them to another window and drop them there. A
 * press sets the selection and takes the mouse capture; moves beyond a small rectangle create the
 * label, whose existence marks a running drag, and each further move tells the window under the
 * pointer. A release sends the drop or finishes a plain click. Release and cancel both end in
 * EndListDrag, which resets the state shared by these steps.
 */
#include "resource/framework/dragsource.h"

#include <cstring>
#include <vector>

#include "kernel.h"
#include "resource/framework/modalrunners.h"
#include "user.h"
#include "utils/fieldservices.h"

IMPLEMENT_DYNAMIC(RDragSrcListBox, RListBox)

BEGIN_MESSAGE_MAP(RDragSrcListBox, RListBox)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
END_MESSAGE_MAP()

namespace {

constexpr char kLabelClass[] = "VelqDragLabel";
constexpr int kLabelOffset = 12;  // the label sits below and right of the pointer

// The label's text is its window text, so painting needs no data of its own. DT_NOPREFIX keeps an
// ampersand in a field name visible instead of turning it into an underline.
LRESULT CALLBACK DragLabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_INFOBK));
    char text[256];
    GetWindowText(hwnd, text, sizeof text);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    rc.left += 3;
    DrawText(dc, text, -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterLabelClass() {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, kLabelClass, &wc)) return;
  wc.lpfnWndProc = DragLabelProc;
  wc.lpszClassName = kLabelClass;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClass(&wc);
}

// IsChild is false for a window and itself, so equality is tested too. A null on either side gives
// FALSE, which lets callers pass a missing main frame unchecked.
BOOL IsWithin(HWND window, HWND ancestor) {
  return window && ancestor && (window == ancestor || IsChild(ancestor, window));
}

}  // namespace

RDragLabel::RDragLabel(LPCSTR text, POINT screenPoint) {
  RegisterLabelClass();
  // The text is measured in the font DragLabelProc paints with; the two must stay the same. The
  // extra 8 by 4 pixels make room for the border and the left inset of 3: a text 60 pixels wide
  // gets a window of 68.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  SIZE size{};
  GetTextExtentPoint(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  m_hWnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kLabelClass, text, WS_POPUP | WS_BORDER,
                          screenPoint.x + kLabelOffset, screenPoint.y + kLabelOffset, size.cx + 8,
                          size.cy + 4, nullptr, nullptr, nullptr, nullptr);
  // Shown without activation, so the focus stays where it was during the drag.
  if (m_hWnd) ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

RDragLabel::~RDragLabel() {
  if (m_hWnd) DestroyWindow(m_hWnd);
}

void RDragLabel::MoveTo(POINT screenPoint) {
  if (m_hWnd)
    SetWindowPos(m_hWnd, nullptr, screenPoint.x + kLabelOffset, screenPoint.y + kLabelOffset, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RDragLabel::Show(BOOL show) {
  if (m_hWnd) ShowWindow(m_hWnd, show ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void CollectSelectedItemData(CListBox* list, RFieldIDArray* ids) {
  ids->RemoveAll();
  const LONG style = GetWindowLong(list->m_hWnd, GWL_STYLE);
  // LB_GETSELCOUNT and LB_GETSELITEMS work only on multiple-selection lists, so the style decides
  // which way the selection is read.
  if (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
    const int count = static_cast<int>(list->SendMessage(LB_GETSELCOUNT, 0, 0));
    if (count <= 0) return;
    std::vector<int> items(static_cast<std::size_t>(count));
    const int got = static_cast<int>(list->SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(count),
                                                       reinterpret_cast<LPARAM>(items.data())));
    // LB_GETSELITEMS answers LB_ERR, a negative number, on failure; the array is then left empty
    // and the loop does not run.
    ids->SetSize(got > 0 ? got : 0);
    for (int i = 0; i < got; ++i)
      ids->SetAt(i, static_cast<DWORD>(list->GetItemData(items[static_cast<std::size_t>(i)])));
    return;
  }
  const int selected = list->GetCurSel();
  if (selected != LB_ERR) AddFieldId(static_cast<DWORD>(list->GetItemData(selected)), ids);
}

BOOL IsChildOfWindow(CWnd* window, CWnd* other) {
  return window && other && window->m_hWnd && other->m_hWnd && IsChild(window->m_hWnd, other->m_hWnd);
}

RDragSrcListBox::RDragSrcListBox() {
  HINSTANCE program = GetModuleHandle(nullptr);
  m_dropCursor = LoadCursor(program, MAKEINTRESOURCE(IDCUR_DROP));
  m_noDropCursor = LoadCursor(program, MAKEINTRESOURCE(IDCUR_NO_DROP));
}

RDragSrcListBox::~RDragSrcListBox() {
  delete m_label;
  m_label = nullptr;
}

HWND RDragSrcListBox::MainFrame() const {
  const DialogHost& host = GetDialogHost();
  // Null when the host names no main frame; then only the list's own dialog counts as a place to
  // drag over.
  return host.mainFrame ? host.mainFrame() : nullptr;
}

void RDragSrcListBox::OnLButtonDown(UINT nFlags, CPoint point) {
  if (HWND frame = MainFrame()) ::SendMessage(frame, WM_CANCELMODE, 0, 0);
  // The base class is not called for a press: the selection, caret and capture are all handled
  // here. Any early return below leaves the capture untaken, so the following moves and release
  // are ignored.
  m_pendingDrag = -1;
  const int height = GetItemHeight(0);
  if (height <= 0) return;
  // With entries 16 pixels high, a press at y = 40 with entry 5 on top gives 40 / 16 + 5 = 7.
  const int entry = point.y / height + GetTopIndex();
  if (point.y < 0 || entry >= GetCount()) return;
  const bool shift = (nFlags & MK_SHIFT) != 0;
  const bool control = (nFlags & MK_CONTROL) != 0;
  auto selectRange = [this](int from, int to, BOOL select) {
    const int low = from < to ? from : to;
    const int high = from < to ? to : from;
    SendMessage(LB_SELITEMRANGE, select, MAKELPARAM(low, high));
  };
  auto isSelected = [this](int i) { return SendMessage(LB_GETSEL, static_cast<WPARAM>(i), 0) > 0; };
  auto selectOnly = [this](int i) {
    // Index -1 addresses every entry, so this clears the whole selection first.
    SendMessage(LB_SETSEL, FALSE, -1);
    SendMessage(LB_SETSEL, TRUE, i);
  };
  if (shift && !control) {
    if (m_anchor < 0) {
      selectOnly(entry);
      m_anchor = entry;
    } else {
      // Read before the selection is cleared, because the new range takes over the anchor's state.
      // The anchor itself stays, so further shift presses stretch or shrink the range from the
      // same entry.
      const BOOL anchorSelected = isSelected(m_anchor);
      SendMessage(LB_SETSEL, FALSE, -1);
      selectRange(m_anchor, entry, anchorSelected);
    }
  } else if (control && !shift) {
    SendMessage(LB_SETSEL, isSelected(entry) ? FALSE : TRUE, entry);
    m_anchor = entry;
  } else if (control && shift) {
    // Unlike shift alone, this keeps the selection outside the range and moves the anchor to the
    // pressed entry. Without an anchor the range is just that entry, and it gets selected.
    selectRange(m_anchor < 0 ? entry : m_anchor, entry, m_anchor < 0 ? TRUE : isSelected(m_anchor));
    m_anchor = entry;
  } else if (isSelected(entry)) {
    // A press on a selected entry changes nothing yet, so that several selected entries can be
    // dragged together. If no drag follows, OnLButtonUp reduces the selection to this entry.
    m_pendingDrag = entry;
  } else {
    selectOnly(entry);
    m_anchor = entry;
  }
  SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(entry), 0);
  SetCapture();
  const int dx = 2 * GetSystemMetrics(SM_CXFRAME);
  const int dy = 2 * GetSystemMetrics(SM_CYFRAME);
  // The pointer must leave this rectangle before a drag begins. With a frame width of 4 it reaches
  // 8 pixels to each side of the press.
  m_dragStart = RECT{point.x - dx, point.y - dy, point.x + dx, point.y + dy};
}

CString RDragSrcListBox::DragLabelText() const {
  auto nameOf = [this](int index) {
    char name[256] = "";
    const DWORD id = m_payload.fieldIds.GetAt(index);
    if (FormatFieldReference(nullptr, id, name, 0) <= 0) {
      // Without field definitions the entry's own text names the field.
      for (int i = 0, n = GetCount(); i < n; ++i)
        if (static_cast<DWORD>(GetItemData(i)) == id && GetTextLen(i) < static_cast<int>(sizeof name)) {
          // The length test before this leaves room for the terminating zero: at most 255
          // characters fit in name.
          GetText(i, name);
          break;
        }
    }
    return CString(name);
  };
  const int count = static_cast<int>(m_payload.fieldIds.GetSize());
  if (count == 0) return CString();
  CString text = nameOf(0);
  if (count > 1) {
    text += "...";
    text += nameOf(count - 1);
  }
  return text;
}

void RDragSrcListBox::BeginDrag(CPoint point) {
  // The payload is filled once here and reused for every kDragOver message, and DragLabelText
  // reads it too, so this must come first. An empty selection starts no drag.
  CollectSelectedItemData(this, &m_payload.fieldIds);
  if (m_payload.fieldIds.GetSize() == 0) return;
  m_savedCursor = ::SetCursor(m_dropCursor);
  POINT screen{point.x, point.y};
  ::ClientToScreen(m_hWnd, &screen);
  m_label = new RDragLabel(DragLabelText(), screen);
  m_drop = TRUE;
  if (m_sourceSlot != nullptr) *m_sourceSlot = this;
}

HWND RDragSrcListBox::TargetAt(POINT screen) const {
  HWND target = WindowFromPoint(screen);
  if (m_label && target == m_label->GetHandle()) {
    // The window under the label is meant, not the label itself.
    m_label->Show(FALSE);
    // WindowFromPoint skips hidden windows, so with the label hidden it finds what lies beneath.
    target = WindowFromPoint(screen);
    m_label->Show(TRUE);
  }
  return target;
}

void RDragSrcListBox::FollowDrag(CPoint point) {
  POINT screen{point.x, point.y};
  ::ClientToScreen(m_hWnd, &screen);
  HWND target = TargetAt(screen);
  HWND dialog = ::GetParent(m_hWnd);
  HWND frame = MainFrame();
  const bool inDialog = IsWithin(target, dialog);
  BOOL possible = FALSE;
  // The window that got kDragOver on this move; it stays null over the list's own dialog, which is
  // sent no message.
  HWND told = nullptr;
  if (target && (inDialog || IsWithin(target, frame))) {
    m_payload.point = screen;
    ::ScreenToClient(target, &m_payload.point);
    m_payload.label = m_label;
    if (inDialog) {
      possible = TRUE;
    } else {
      possible =
          ::SendMessage(target, kDragPayloadMessage, kDragOver, reinterpret_cast<LPARAM>(&m_payload)) != 0;
      told = target;
    }
  }
  // The previous window is told once that the pointer has left it, unless it was addressed again
  // just now. It may have been destroyed since the last move, hence IsWindow.
  if (m_lastTarget && m_lastTarget != told && IsWindow(m_lastTarget))
    ::SendMessage(m_lastTarget, kDragPayloadMessage, kDragLeft, reinterpret_cast<LPARAM>(&m_payload));
  m_lastTarget = told;
  m_drop = possible;
  if (m_label) {
    m_label->MoveTo(screen);
    m_label->Show(target != nullptr && (inDialog || IsWithin(target, frame)));
  }
  ::SetCursor(possible ? m_dropCursor : m_noDropCursor);
}

void RDragSrcListBox::OnMouseMove(UINT, CPoint point) {
  // Without the capture no press on this list is in progress, and the move means nothing to a
  // drag.
  if (::GetCapture() != m_hWnd) return;
  if (!m_label) {
    POINT p{point.x, point.y};
    if (PtInRect(&m_dragStart, p)) return;
    BeginDrag(point);
    // BeginDrag makes no label when nothing is selected, for instance after a control press that
    // deselected the only selected entry.
    if (!m_label) return;
  }
  FollowDrag(point);
}

void RDragSrcListBox::OnLButtonUp(UINT, CPoint point) {
  if (::GetCapture() != m_hWnd) return;
  if (m_label) {
    POINT screen{point.x, point.y};
    ::ClientToScreen(m_hWnd, &screen);
    HWND target = TargetAt(screen);
    HWND dialog = ::GetParent(m_hWnd);
    // Only a release over the main frame but outside the list's own dialog sends a drop; elsewhere
    // the drag just ends.
    if (target && IsWithin(target, MainFrame()) && !IsWithin(target, dialog)) {
      DragPayload drop;
      CollectSelectedItemData(this, &drop.fieldIds);
      drop.point = screen;
      ::ScreenToClient(target, &drop.point);
      ::SendMessage(target, kDragPayloadMessage, kDragDrop, reinterpret_cast<LPARAM>(&drop));
      if (m_move) {
        // Deleting from the end keeps the indexes still to be visited valid: with entries 2 and 4
        // selected, removing 4 leaves 2 in place. The dialog's notice is posted, not sent, so it
        // is handled after this handler has ended the drag.
        for (int i = GetCount() - 1; i >= 0; --i)
          if (SendMessage(LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) DeleteString(static_cast<UINT>(i));
        ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(m_hWnd));
      }
    }
  } else if (m_pendingDrag >= 0) {
    // The press was on a selected entry and no drag came of it, so it now counts as a plain click
    // and leaves only that entry selected.
    SendMessage(LB_SETSEL, FALSE, -1);
    SendMessage(LB_SETSEL, TRUE, m_pendingDrag);
    SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(m_pendingDrag), 0);
    m_anchor = m_pendingDrag;
  }
  EndListDrag();
}

void RDragSrcListBox::OnCancelMode() {
  EndListDrag();
  Default();
}

void RDragSrcListBox::EndListDrag() {
  // Each step copes with having nothing to undo, so this may be called when no drag or press is
  // running.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  m_pendingDrag = -1;
  if (m_savedCursor) {
    ::SetCursor(m_savedCursor);
    m_savedCursor = nullptr;
  }
  m_drop = FALSE;
  delete m_label;
  m_label = nullptr;
  m_lastTarget = nullptr;
  // The slot is cleared only while it names this list, so another list's running drag is not wiped
  // out.
  if (m_sourceSlot != nullptr && *m_sourceSlot == this) *m_sourceSlot = nullptr;
}
