/*
 * Runs two child pages: one keeps a frame list and an owner-drawn line width list in step, the
 * other swaps two pictures as its buttons are clicked. On the border page the lists are filled
 * from string resources when the dialog starts, and each selection notice from one list resets the
 * other. The width list paints itself through WindowProc, which passes measure and draw messages
 * for that one control to the code here and the rest to the base class. An entry's index is both
 * its offset from the first width string and its place in kLineWidths, so the strings and the
 * table must keep the same order.
 */
#include "resource/catalogue/dialogcatalogue_pages.h"

#include "classlib/ctlwnd.h"
#include "classlib/winapp.h"
#include "kernel.h"
#include "resource/framework/dlgprocs.h"
#include "user.h"
#include "utils/components.h"

namespace {

// Falls back to the module of the running program when the framework has no instance handle.
HINSTANCE Instance() {
  HINSTANCE instance = AfxGetInstanceHandle();
  return instance != nullptr ? instance : GetModuleHandle(nullptr);
}

// An id without a string is skipped and adds no entry, so later entries move up by one; index and
// id offset agree only while the whole range exists.
void FillFromStrings(HWND combo, UINT first, UINT last) {
  for (UINT id = first; id <= last; ++id) {
    char text[64];
    if (LoadString(Instance(), id, text, sizeof text) <= 0) continue;
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
}

// A small inset of the entries, in pixels.
constexpr int kEntryInset = 3;

}  // namespace

// ---- Border page ---------------------------------------------------------------------------------

RBorderPage::~RBorderPage() {
  // The combo is released before its window is destroyed, so m_frameCombo is not still attached to
  // it when the member itself is destructed.
  if (m_frameCombo.m_hWnd != nullptr) m_frameCombo.UnsubclassWindow();
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL RBorderPage::OnInitDialog() {
  BOOL answer = RSubDialog::OnInitDialog();
  if (m_frameCombo.SubclassDlgItem(kFrameCombo, this))
    FillFromStrings(m_frameCombo.m_hWnd, kFirstFrameChoice, kLastFrameChoice);
  FillFromStrings(::GetDlgItem(m_hWnd, kWidthCombo), kFirstLineWidth, kFirstLineWidth + kLineWidthCount - 1);
  return answer;
}

BOOL RBorderPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A chosen width goes with the first frame entry (none), and a frame of the second or a later
  // entry with no width chosen.
  if (LOWORD(wParam) == kWidthCombo && HIWORD(wParam) == CBN_SELCHANGE) {
    // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so setting the other list here does not
    // come back as a second notice and undo the choice.
    if (::SendDlgItemMessage(m_hWnd, kWidthCombo, CB_GETCURSEL, 0, 0) >= 0)
      ::SendDlgItemMessage(m_hWnd, kFrameCombo, CB_SETCURSEL, 0, 0);
    return TRUE;
  }
  if (LOWORD(wParam) == kFrameCombo && HIWORD(wParam) == CBN_SELCHANGE) {
    // CB_ERR is negative, so no selection is treated like entry 0 and brings the default width
    // back.
    const LRESULT frame = ::SendDlgItemMessage(m_hWnd, kFrameCombo, CB_GETCURSEL, 0, 0);
    ::SendDlgItemMessage(m_hWnd, kWidthCombo, CB_SETCURSEL,
                         frame <= 0 ? kDefaultLineWidthEntry : static_cast<WPARAM>(-1), 0);
    return TRUE;
  }
  return RSubDialog::OnCommand(wParam, lParam);
}

void RBorderPage::DrawLineWidthEntry(const DRAWITEMSTRUCT* dis) {
  // A change that is only a selection paints nothing; a focus change repaints the inside without
  // the frame.
  if (dis == nullptr || (dis->itemAction == ODA_SELECT)) return;
  HDC hdc = dis->hDC;
  // The saved state covers colours, clipping and selected objects, so each way out after this must
  // restore it.
  const int saved = ::SaveDC(hdc);
  const bool disabled = (dis->itemState & ODS_DISABLED) != 0;
  if (dis->itemAction & ODA_DRAWENTIRE) {
    HPEN frame = ::CreatePen(disabled ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = ::SelectObject(hdc, frame);
    HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
    // Rectangle leaves out its right and bottom coordinates: with r.right at 100 the frame's edge
    // is at 97 and the shadow line at 98.
    const RECT& r = dis->rcItem;
    ::Rectangle(hdc, r.left, r.top, r.right - 2, r.bottom - 2);
    // The shadow along the right and bottom edges.
    ::MoveToEx(hdc, r.right - 2, r.top + 1, nullptr);
    ::LineTo(hdc, r.right - 2, r.bottom - 2);
    ::LineTo(hdc, r.left, r.bottom - 2);
    ::SelectObject(hdc, oldBrush);
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(frame);
    // A disabled entry that is drawn whole ends here, with a dotted frame and no fill, text or
    // line.
    if (disabled) {
      ::RestoreDC(hdc, saved);
      return;
    }
  }
  RECT rc = dis->rcItem;
  ::InflateRect(&rc, -kEntryInset, -kEntryInset);
  const bool lit = (dis->itemState & (ODS_SELECTED | ODS_FOCUS)) != 0;
  const COLORREF text = ::GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  const COLORREF back = ::GetSysColor(lit ? COLOR_HIGHLIGHT : COLOR_MENU);
  HBRUSH fill = ::CreateSolidBrush(back);
  ::FillRect(hdc, &rc, fill);
  ::DeleteObject(fill);
  // An item id of -1, sent when the list has no current entry, becomes a negative index and leaves
  // just the background.
  const int index = static_cast<int>(dis->itemID);
  if (index >= 0 && index < kLineWidthCount) {
    char label[20] = "";
    LoadString(Instance(), kFirstLineWidth + static_cast<UINT>(index), label, sizeof label);
    RECT right = rc;
    right.left = (rc.left + rc.right) / 2;
    ::SetTextColor(hdc, text);
    ::SetBkColor(hdc, back);
    ::DrawText(hdc, label, -1, &right, DT_SINGLELINE | DT_VCENTER);
    HDC screen = ::GetDC(nullptr);
    // Sixteenths of a twip to screen pixels: 1440 twips to the inch times 16 is 23040. A width of
    // 3840 at 96 dots per inch gives 16 pixels; 200 gives 0, which the pen below raises to 1.
    const int pixels = kLineWidths[index] * ::GetDeviceCaps(screen, LOGPIXELSY) / 23040;
    ::ReleaseDC(nullptr, screen);
    HPEN line = ::CreatePen(PS_SOLID, pixels > 0 ? pixels : 1, text);
    HGDIOBJ oldPen = ::SelectObject(hdc, line);
    // The sample line takes the left half and the label the right. The clipping is needed because
    // a thick pen has round ends that would run into the label.
    const int middle = (rc.left + rc.right) / 2;
    ::IntersectClipRect(hdc, rc.left, rc.top, middle - 1, rc.bottom);
    ::MoveToEx(hdc, rc.left, (rc.top + rc.bottom) / 2, nullptr);
    ::LineTo(hdc, middle - 1, (rc.top + rc.bottom) / 2);
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(line);
  }
  ::RestoreDC(hdc, saved);
}

LRESULT RBorderPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (mis != nullptr && mis->CtlID == kWidthCombo) {
      // Word 1 passes the control id; width and height are read back from words 3 and 4. A height
      // left at 0 becomes 12, so the entries do not collapse.
      WORD record[5] = {0, kWidthCombo, 0, 0, 0};
      GetControlClientSize(m_hWnd, record);
      mis->itemWidth = record[3];
      mis->itemHeight = record[4] > 0 ? record[4] : 12;
      return TRUE;
    }
  } else if (message == WM_DRAWITEM) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (dis != nullptr && dis->CtlID == kWidthCombo) {
      DrawLineWidthEntry(dis);
      return TRUE;
    }
  }
  return RSubDialog::WindowProc(message, wParam, lParam);
}

// ---- Label font page -----------------------------------------------------------------------------

// ---- Mailing label layout page -------------------------------------------------------------------

RLabelLayoutPage::RLabelLayoutPage(CWnd* pParent) {
  // Create runs inside the constructor, so overrides of a class derived from this one are not
  // reached while the window is made.
  m_bitmap = AfxLoadBitmap(Instance(), 27925);
  Create(IDD_LABEL_LAYOUT_PAGE, pParent);
}

RLabelLayoutPage::~RLabelLayoutPage() {
  // The window goes first, so the bitmap outlives it.
  if (m_hWnd != nullptr) DestroyWindow();
  if (m_bitmap != nullptr) ::DeleteObject(m_bitmap);
}

BOOL RLabelLayoutPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  // BN_CLICKED is 0, a code menu commands carry as well, so the id test decides. The old picture
  // is hidden before the new one is shown.
  if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == kLeftToRight || LOWORD(wParam) == kTopToBottom)) {
    const bool across = LOWORD(wParam) == kLeftToRight;
    ::ShowWindow(::GetDlgItem(m_hWnd, across ? kDownPicture : kAcrossPicture), SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, across ? kAcrossPicture : kDownPicture), SW_SHOW);
    return TRUE;
  }
  return RSubDialog::OnCommand(wParam, lParam);
}
