// The program's list, combo box and button classes and the tri-state value.
#include "resource/framework/listclasses.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "classlib/except.h"
#include "kernel.h"
#include "resource/framework/drawhelpers.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/lists_ids.h"

// Drives owner-drawn and custom controls through message maps and virtual overrides. Picture
// entries travel as PictureItem pointers in the item data: the draw and measure overrides read
// them back, and DeleteItem frees them. RSupComboBox and its CMCListBox pass capture, focus and
// selection between two windows, and the list answers by posted WM_COMMAND, so choices arrive
// after the list has finished its own message. RInPlaceEdit reports its end through m_nDone, and
// RRepeatButton turns a held press into timed commands. The growth helpers keep running maxima in
// the control, so heights and widths depend on all items measured so far.
IMPLEMENT_DYNAMIC(RListBox, CListBox)
IMPLEMENT_DYNAMIC(RComboBox, CComboBox)
IMPLEMENT_DYNAMIC(CMCListBox, CListBox)
IMPLEMENT_DYNAMIC(RSupComboBox, RComboBox)
IMPLEMENT_DYNAMIC(RStartupCombo, RComboBox)
IMPLEMENT_DYNAMIC(RTransparentBitmapButton, CBitmapButton)

namespace {

constexpr COLORREF kPictureKey = RGB(0, 191, 191);

// A null, empty or unreadable bitmap measures 0 x 0, so the layout sums of the callers also work
// for an item that has only a caption.
SIZE BitmapSize(const CBitmap* pBitmap) {
  BITMAP bm{};
  if (!pBitmap || !pBitmap->m_hObject || !pBitmap->GetObject(sizeof bm, &bm)) return {0, 0};
  return {bm.bmWidth, bm.bmHeight};
}

int TextHeightOf(HDC hdc) {
  TEXTMETRIC tm{};
  ::GetTextMetrics(hdc, &tm);
  return tm.tmHeight;
}

void FillSolid(HDC hdc, const RECT& rc, COLORREF color) {
  HBRUSH hBrush = ::CreateSolidBrush(color);
  ::FillRect(hdc, &rc, hBrush);
  ::DeleteObject(hBrush);
}

// The picture painters share the fill and the caption; they differ in where the picture sits.
void DrawPictureCaption(HDC hdc, const PictureItem* pItem, RECT rcText, COLORREF crFill) {
  if (!pItem || pItem->m_caption.IsEmpty()) return;
  // DrawText fills the character cells with the background colour, so it must match the item's
  // fill or the caption would stand in a differently coloured box.
  const COLORREF crOld = ::SetBkColor(hdc, crFill);
  ::DrawText(hdc, pItem->m_caption, pItem->m_caption.GetLength(), &rcText, DT_CENTER | DT_WORDBREAK);
  ::SetBkColor(hdc, crOld);
}

// Returns the fill colour so that the caption can be drawn on the same background. COLOR_HIGHLIGHT
// is used as soon as ODS_SELECTED is set, whatever other state bits come with it.
COLORREF FillPictureItem(const DRAWITEMSTRUCT* lpDIS) {
  const COLORREF crFill = ::GetSysColor((lpDIS->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  FillSolid(lpDIS->hDC, lpDIS->rcItem, crFill);
  return crFill;
}

void DeletePictureItem(const DELETEITEMSTRUCT* lpDIS) {
  // The item data must be a PictureItem made with new, or zero, for which delete does nothing.
  delete reinterpret_cast<PictureItem*>(lpDIS->itemData);
}

StartupHintProc g_startupHint = nullptr;

}  // namespace

// ---- RListBox, RComboBox ----

BEGIN_MESSAGE_MAP(RListBox, CListBox)
END_MESSAGE_MAP()

void RListBox::DrawItem(DRAWITEMSTRUCT* lpDIS) {
  DrawFieldListItem(::GetParent(m_hWnd), lpDIS);
}

void RListBox::MeasureItem(MEASUREITEMSTRUCT* lpMIS) {
  SetListItemHeightFromFont(::GetParent(m_hWnd), lpMIS);
}

RListBox::~RListBox() {
  DestroyWindow();
}

WNDPROC* RListBox::GetSuperWndProcAddr() {
  return &m_pfnSuperOwn;
}

RComboBox::~RComboBox() {
  DestroyWindow();
}

WNDPROC* RComboBox::GetSuperWndProcAddr() {
  return &m_pfnSuperOwn;
}

// ---- Picture items ----

int PictureItem::s_nDestroyed = 0;

PictureItem::PictureItem(UINT nBitmapId, LPCSTR caption) : m_caption(caption ? caption : "") {
  // When loading fails m_pBitmap stays null, and the item is still usable with its caption alone.
  if (HBITMAP hBitmap = AfxLoadBitmap(::GetModuleHandle(nullptr), nBitmapId)) {
    m_pBitmap = new CBitmap;
    m_pBitmap->Attach(hBitmap);
  }
}

PictureItem::~PictureItem() {
  delete m_pBitmap;
  ++s_nDestroyed;
}

RPictureComboBox::~RPictureComboBox() {
  DestroyWindow();
}

RPictureListBox::~RPictureListBox() {
  // Destroyed here, while the object is still an RPictureListBox, so the delete messages sent as
  // the window goes reach this class's DeleteItem and the items are freed.
  DestroyWindow();
}

void RPictureComboBox::DrawItem(DRAWITEMSTRUCT* lpDIS) {
  // The fill comes before the null test, so an entry without item data still gets its background.
  const COLORREF crFill = FillPictureItem(lpDIS);
  const auto* pItem = reinterpret_cast<const PictureItem*>(lpDIS->itemData);
  if (!pItem) return;
  const RECT& rc = lpDIS->rcItem;
  // The bitmap is centred vertically: for an item from 10 to 42 and a bitmap 16 high, the top is
  // (10 + 42 - 16) / 2 = 18.
  SIZE bm = BitmapSize(pItem->m_pBitmap);
  if (pItem->m_pBitmap && pItem->m_pBitmap->m_hObject)
    DrawTransparentBitmap(lpDIS->hDC, *pItem->m_pBitmap, rc.left, (rc.top + rc.bottom - bm.cy) / 2,
                          kPictureKey);
  // The caption's first line is centred by the height of one text line; a caption that wraps runs
  // on downwards from there.
  const int th = TextHeightOf(lpDIS->hDC);
  DrawPictureCaption(lpDIS->hDC, pItem, {rc.left + bm.cx, (rc.top + rc.bottom - th) / 2, rc.right, rc.bottom},
                     crFill);
}

void RPictureComboBox::MeasureItem(MEASUREITEMSTRUCT* lpMIS) {
  const auto* pItem = reinterpret_cast<const PictureItem*>(lpMIS->itemData);
  if (!pItem) return;
  HDC hdc = ::GetDC(m_hWnd);
  const int th = TextHeightOf(hdc);
  ::ReleaseDC(m_hWnd, hdc);
  // The picture and caption stand side by side, so the taller one decides: a bitmap 32 high and
  // text 16 high give 34. The 2 is spare room.
  lpMIS->itemHeight = static_cast<UINT>(std::max<LONG>(BitmapSize(pItem->m_pBitmap).cy, th) + 2);
}

void RPictureComboBox::DeleteItem(DELETEITEMSTRUCT* lpDIS) {
  DeletePictureItem(lpDIS);
}

void RPictureListBox::DrawItem(DRAWITEMSTRUCT* lpDIS) {
  const COLORREF crFill = FillPictureItem(lpDIS);
  const auto* pItem = reinterpret_cast<const PictureItem*>(lpDIS->itemData);
  if (!pItem) return;
  const RECT& rc = lpDIS->rcItem;
  // The cell height, not the bitmap's own height, fixes where the caption starts, so captions line
  // up under pictures of different sizes. With a cell of 40 and a bitmap 32 high, the picture
  // starts 4 below the top and the caption 42 below it.
  const int cell = m_sizeCell.cy;
  SIZE bm = BitmapSize(pItem->m_pBitmap);
  if (pItem->m_pBitmap && pItem->m_pBitmap->m_hObject)
    DrawTransparentBitmap(lpDIS->hDC, *pItem->m_pBitmap, (rc.left + rc.right - bm.cx) / 2,
                          rc.top + (cell - bm.cy) / 2, kPictureKey);
  DrawPictureCaption(lpDIS->hDC, pItem, {rc.left, rc.top + cell + 2, rc.right, rc.bottom}, crFill);
}

void RPictureListBox::MeasureItem(MEASUREITEMSTRUCT* lpMIS) {
  const auto* pItem = reinterpret_cast<const PictureItem*>(lpMIS->itemData);
  if (!pItem) return;
  HDC hdc = ::GetDC(m_hWnd);
  const int th = TextHeightOf(hdc);
  ::ReleaseDC(m_hWnd, hdc);
  // Here the caption is below the picture, so the heights add up: 32 + 16 + 2 = 50.
  lpMIS->itemHeight = static_cast<UINT>(BitmapSize(pItem->m_pBitmap).cy + th + 2);
}

void RPictureListBox::DeleteItem(DELETEITEMSTRUCT* lpDIS) {
  DeletePictureItem(lpDIS);
}

void GrowPictureComboItemHeight(RPictureComboBox* pCombo, const PictureItem* pItem) {
  if (!pCombo || !pItem) return;
  const SIZE bitmap = BitmapSize(pItem->m_pBitmap);
  pCombo->m_nTallestBitmap = std::max<int>(pCombo->m_nTallestBitmap, bitmap.cy);
  HDC hdc = ::GetDC(pCombo->m_hWnd);
  // A fresh DC holds the system font, so the control's own font must be selected before measuring.
  // WM_GETFONT returns null when the control uses the system font, and then nothing is selected or
  // restored.
  const auto font = reinterpret_cast<HFONT>(::SendMessage(pCombo->m_hWnd, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? ::SelectObject(hdc, font) : nullptr;
  TEXTMETRIC tm{};
  ::GetTextMetrics(hdc, &tm);
  // The caption wraps in a line five quarters of the bitmap's width wide.
  RECT rc{0, 0, bitmap.cx * 5 / 4, tm.tmHeight};
  ::DrawText(hdc, pItem->m_caption, pItem->m_caption.GetLength(), &rc,
             DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  if (old) ::SelectObject(hdc, old);
  ::ReleaseDC(pCombo->m_hWnd, hdc);
  // The tallest bitmap so far counts, not just this item's. With 32 as the tallest and a caption
  // wrapped to 39, the need is 41; with a caption of 26 it is 34.
  const int need = std::max<int>(pCombo->m_nTallestBitmap, rc.bottom - rc.top) + 2;
  if (need > pCombo->m_nEntryHeight) {
    pCombo->m_nEntryHeight = need;
    // Unless the combo box has entries of variable height, index 0 sets the height of all list
    // entries. The selection field has its own index, -1, and is left alone.
    pCombo->SetItemHeight(0, static_cast<UINT>(need));
  }
}

void MeasurePictureListItem(const PictureItem* pItem, RPictureListBox* pList) {
  if (!pItem || !pList || !pList->m_hWnd) return;
  const SIZE bitmap = BitmapSize(pItem->m_pBitmap);
  // A reference, so the maxima below are stored in the list and carry over to the next item.
  CSize& largest = pList->m_sizeLargestBitmap;
  largest.cx = std::max<LONG>(largest.cx, bitmap.cx);
  largest.cy = std::max<LONG>(largest.cy, bitmap.cy);
  HDC hdc = ::GetDC(pList->m_hWnd);
  const auto font = reinterpret_cast<HFONT>(::SendMessage(pList->m_hWnd, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? ::SelectObject(hdc, font) : nullptr;
  RECT rc{0, 0, bitmap.cx * 5 / 4, TextHeightOf(hdc)};
  ::DrawText(hdc, pItem->m_caption, pItem->m_caption.GetLength(), &rc,
             DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  if (old) ::SelectObject(hdc, old);
  ::ReleaseDC(pList->m_hWnd, hdc);
  // The caption can be wider than the wrapping line when a single word does not fit. For a bitmap
  // 32 wide the line is 40, so the column is 48; a word 60 wide makes it 68.
  const int width = std::max<int>(bitmap.cx * 5 / 4, rc.right - rc.left) + 8;
  if (width > pList->m_nColumnWidth) {
    pList->m_nColumnWidth = width;
    pList->SendMessage(LB_SETCOLUMNWIDTH, static_cast<WPARAM>(width));
  }
  // The height joins this caption with the largest bitmap so far, not with this item's own: a
  // caption of 26 under a largest height of 32 needs 60.
  const int height = (rc.bottom - rc.top) + largest.cy + 2;
  if (height > pList->m_nItemHeight) {
    pList->m_nItemHeight = height;
    pList->SendMessage(LB_SETITEMHEIGHT, 0, height);
  }
}

int AddPictureItem(UINT nBitmapId, LPCSTR caption, RPictureComboBox* pCombo) {
  auto* pItem = new PictureItem(nBitmapId, caption);
  const int index = static_cast<int>(
      ::SendMessage(pCombo->m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<void*>(pItem))));
  // CB_ERR and CB_ERRSPACE are negative. The combo box has not taken the item then, so it is still
  // ours to delete; after a successful add it must not be deleted here.
  if (index < 0) {
    delete pItem;
    return index;
  }
  GrowPictureComboItemHeight(pCombo, pItem);
  return index;
}

// ---- CMCListBox ----

BEGIN_MESSAGE_MAP(CMCListBox, CListBox)
END_MESSAGE_MAP()

CMCListBox::~CMCListBox() {
  DestroyWindow();
}

WNDPROC* CMCListBox::GetSuperWndProcAddr() {
  return &m_pfnSuperOwn;
}

void CMCListBox::Notify(int nCode) {
  // The target is chosen in order: the explicit notify window, then the window that made the
  // pop-up, then the parent. Posting rather than sending lets the list finish the current message
  // before the receiver hides it.
  HWND hTarget = m_pNotifyWnd ? m_pNotifyWnd->m_hWnd : m_hWndOwner ? m_hWndOwner : ::GetParent(m_hWnd);
  ::PostMessage(hTarget, WM_COMMAND, MAKEWPARAM(kPopupListNotifyId, nCode), reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CMCListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CHAR: {
      // The base class handles the key first, since typing may move the selection; the text copied
      // below is then that of the new entry. With nothing selected the target's text is emptied.
      const LRESULT r = CListBox::WindowProc(message, wParam, lParam);
      if (m_pNotifyWnd) {
        CString text;
        const int cur = GetCurSel();
        if (cur >= 0) GetText(cur, text);
        m_pNotifyWnd->SetWindowText(text);
      }
      return r;
    }
    case WM_LBUTTONUP: {
      // The base class must see the release first so that the selection is settled by the time the
      // notification is handled.
      const LRESULT r = CListBox::WindowProc(message, wParam, lParam);
      RECT rc;
      GetClientRect(&rc);
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      Notify(::PtInRect(&rc, pt) ? 2 : 3);
      return r;
    }
    case WM_KILLFOCUS: {
      const LRESULT r = CListBox::WindowProc(message, wParam, lParam);
      // wParam is the window that gains the focus, or null when none does; null also counts as
      // leaving.
      if (reinterpret_cast<HWND>(wParam) != m_hWnd) Notify(3);
      return r;
    }
    default:
      return CListBox::WindowProc(message, wParam, lParam);
  }
}

// ---- RSupComboBox ----

BEGIN_MESSAGE_MAP(RSupComboBox, RComboBox)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

RSupComboBox::RSupComboBox(int nRows, int nColumns) : m_nRows(nRows), m_nColumns(nColumns) {
  char buf[32];
  // The template must hold one %s for the entry's text. In the fallback the doubled percent sign
  // comes out as a single one, giving " %s ", so an entry "Arial" is listed with a space on each
  // side.
  if (::LoadString(nullptr, IDS_LIST_ITEM_FORMAT, buf, sizeof buf) <= 0)
    std::snprintf(buf, sizeof buf, " %%s ");
  AssignStringText(m_itemTemplate, buf);
}

RSupComboBox::~RSupComboBox() {
  // The pop-up goes first and the pointer is cleared, because DestroyWindow can still send
  // messages, such as the loss of focus, whose handlers test m_pPopup.
  delete m_pPopup;
  m_pPopup = nullptr;
  DestroyWindow();
}

WNDPROC* RSupComboBox::GetSuperWndProcAddr() {
  return &m_pfnSuperOwn;
}

void RSupComboBox::PlacePopup() {
  RECT wr;
  GetWindowRect(&wr);
  ::SetWindowPos(m_pPopup->m_hWnd, nullptr, wr.left, wr.bottom, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RSupComboBox::SizePopup() {
  const HWND hPop = m_pPopup->m_hWnd;
  HDC hdc = ::GetDC(hPop);
  // Measured in the pop-up's own font, which WindowProc keeps in step with the combo box's.
  HFONT hFont = reinterpret_cast<HFONT>(::SendMessage(hPop, WM_GETFONT, 0, 0));
  HGDIOBJ hOld = hFont ? ::SelectObject(hdc, hFont) : nullptr;
  int widest = 0;
  const int n = m_pPopup->GetCount();
  for (int i = 0; i < n; ++i) {
    CString text;
    m_pPopup->GetText(i, text);
    SIZE sz{0, 0};
    ::GetTextExtentPoint(hdc, text, text.GetLength(), &sz);
    widest = std::max<int>(widest, sz.cx);
  }
  if (hOld) ::SelectObject(hdc, hOld);
  ::ReleaseDC(hPop, hdc);
  // An empty list, or one with only empty texts, leaves the column width as it was.
  if (widest > 0) ::SendMessage(hPop, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(widest), 0);
  // The borders lie outside the client area and are added on both sides. With 3 columns, a widest
  // text of 50 and borders of 1, the width is 3 * 50 + 2 = 152; 10 rows of 16 give a height of
  // 162.
  const int cxBorder = ::GetSystemMetrics(SM_CXBORDER);
  const int cyBorder = ::GetSystemMetrics(SM_CYBORDER);
  const int itemHeight = static_cast<int>(::SendMessage(hPop, LB_GETITEMHEIGHT, 0, 0));
  ::SetWindowPos(hPop, nullptr, 0, 0, m_nColumns * widest + 2 * cxBorder, m_nRows * itemHeight + 2 * cyBorder,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RSupComboBox::PreparePopup() {
  // The entries are copied only when the pop-up is made, so the combo box must be filled before
  // the first call. Later calls just size the pop-up again.
  if (!m_pPopup) {
    auto* pPopup = new CMCListBox;
    RECT wr;
    GetWindowRect(&wr);
    const int w = wr.right - wr.left;
    const int h = wr.bottom - wr.top;
    if (!pPopup->CreateEx(0, "LISTBOX", nullptr, 0x80800243, wr.left, wr.bottom, w, 8 * h, m_hWnd, nullptr)) {
      // m_pPopup is set only after the window exists. After a failure it stays null, TogglePopup
      // does nothing, and a later call tries again.
      delete pPopup;
      return;
    }
    m_pPopup = pPopup;
    m_pPopup->m_hWndOwner = m_hWnd;
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
      CString text;
      GetLBText(i, text);
      char line[300];
      std::snprintf(line, sizeof line, GetStringText(m_itemTemplate), static_cast<LPCSTR>(text));
      const int at = m_pPopup->AddString(line);
      // The item data is set at the index AddString returned; a negative index means the entry was
      // not added.
      if (at >= 0) m_pPopup->SetItemData(at, GetItemData(i));
    }
  }
  SizePopup();
}

void RSupComboBox::TogglePopup() {
  if (!m_pPopup || !m_pPopup->m_hWnd) return;
  const HWND hPop = m_pPopup->m_hWnd;
  if (!::IsWindowVisible(hPop)) {
    // Sized again at each opening, as the font may have changed since. The capture taken next
    // keeps mouse moves coming to the combo box while the button is held, which OnMouseMove needs
    // to pass the drag on to the list.
    SizePopup();
    ::SetCapture(m_hWnd);
    m_pPopup->SetCurSel(GetCurSel());
    PlacePopup();
    ::SetWindowPos(hPop, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ::SetFocus(hPop);
    return;
  }
  // Closing gives back the capture only if the combo box holds it, so another window's capture is
  // not disturbed.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  SetCurSel(m_pPopup->GetCurSel());
  ::ShowWindow(hPop, SW_HIDE);
  ::SetFocus(m_hWnd);
}

void RSupComboBox::OnLButtonDown(UINT, CPoint) {
  TogglePopup();
}

void RSupComboBox::OnLButtonDblClk(UINT, CPoint) {
  TogglePopup();
}

void RSupComboBox::OnLButtonUp(UINT, CPoint) {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void RSupComboBox::OnMouseMove(UINT nFlags, CPoint point) {
  // Only a drag that began on the combo box with the list open is passed on; other moves get the
  // default handling.
  if (!(nFlags & MK_LBUTTON) || ::GetCapture() != m_hWnd || !m_pPopup ||
      !::IsWindowVisible(m_pPopup->m_hWnd)) {
    Default();
    return;
  }
  POINT pt = point;
  ::ClientToScreen(m_hWnd, &pt);
  ::ScreenToClient(m_pPopup->m_hWnd, &pt);
  RECT rc;
  ::GetClientRect(m_pPopup->m_hWnd, &rc);
  // Until the pointer is over the list the combo box keeps the capture. Once inside, the capture
  // moves to the list and a made-up press in its client coordinates starts the list's own
  // tracking, so press, drag and release work as one gesture.
  if (!::PtInRect(&rc, pt)) return;
  ::ReleaseCapture();
  ::SetCapture(m_pPopup->m_hWnd);
  // The press goes on in the list with the keys held as they are.
  ::SendMessage(m_pPopup->m_hWnd, WM_LBUTTONDOWN, nFlags, MAKELPARAM(pt.x, pt.y));
}

void RSupComboBox::OnKillFocus(CWnd* pNewWnd) {
  const HWND hNew = pNewWnd ? pNewWnd->m_hWnd : nullptr;
  // Focus going to the pop-up is part of opening it and must not close it; focus going anywhere
  // else, or nowhere, does.
  if (!m_pPopup || hNew != m_pPopup->m_hWnd) {
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (m_pPopup && ::IsWindowVisible(m_pPopup->m_hWnd)) ::ShowWindow(m_pPopup->m_hWnd, SW_HIDE);
  }
  Default();
}

BOOL RSupComboBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (m_pPopup && reinterpret_cast<HWND>(lParam) == m_pPopup->m_hWnd &&
      LOWORD(wParam) == kPopupListNotifyId) {
    const int code = HIWORD(wParam);
    const HWND hPop = m_pPopup->m_hWnd;
    if (code == 2) {
      const int sel = m_pPopup->GetCurSel();
      // CB_SETCURSEL sends no CBN_SELCHANGE, so it is posted here, and only for a real change.
      // Because it is posted, the parent handles it after the SetCurSel below and reads the new
      // selection.
      if (sel != GetCurSel()) {
        ::PostMessage(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(m_hWnd));
      }
      SetCurSel(sel);
    }
    if (code == 2 || code == 3) {
      ::ShowWindow(hPop, SW_HIDE);
      // Hiding a window does not release its capture, and the capture may have been handed to the
      // list by OnMouseMove.
      if (::GetCapture() == hPop) ::ReleaseCapture();
    }
    return TRUE;
  }
  return RComboBox::OnCommand(wParam, lParam);
}

LRESULT RSupComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The pop-up is a separate window and would otherwise keep its old font; the entry widths follow
  // when it is next sized.
  if (message == WM_SETFONT && m_pPopup && m_pPopup->m_hWnd)
    ::SendMessage(m_pPopup->m_hWnd, message, wParam, lParam);
  return RComboBox::WindowProc(message, wParam, lParam);
}

// ---- RStartupCombo ----

void SetStartupComboHintProc(StartupHintProc proc) {
  g_startupHint = proc;
}

RStartupCombo::~RStartupCombo() {
  DestroyWindow();
}

WNDPROC* RStartupCombo::GetSuperWndProcAddr() {
  return &m_pfnSuperOwn;
}

void RStartupCombo::DrawItem(DRAWITEMSTRUCT* lpDIS) {
  // A change of focus alone needs no drawing, as no focus rectangle is shown.
  if (!(lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  COLORREF crText, crBack;
  if (lpDIS->itemState & ODS_SELECTED) {
    crText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    crBack = ::GetSysColor(COLOR_HIGHLIGHT);
    // The top bit of GetAsyncKeyState means the button is down now. An itemID of -1 stands for no
    // entry, so there is no command id to report.
    if ((::GetAsyncKeyState(VK_LBUTTON) & 0x8000) && g_startupHint && lpDIS->itemID != static_cast<UINT>(-1))
      g_startupHint(LOWORD(lpDIS->itemData));
  } else {
    crText = ::GetSysColor(COLOR_WINDOWTEXT);
    crBack = ::GetSysColor(COLOR_WINDOW);
  }
  HDC hdc = lpDIS->hDC;
  FillSolid(hdc, lpDIS->rcItem, crBack);
  CString text;
  // Without an entry the text stays empty, and only the background is painted.
  if (lpDIS->itemID != static_cast<UINT>(-1)) GetLBText(static_cast<int>(lpDIS->itemID), text);
  if (!text.IsEmpty()) {
    const COLORREF oldText = ::SetTextColor(hdc, crText);
    const COLORREF oldBack = ::SetBkColor(hdc, crBack);
    RECT rc = lpDIS->rcItem;
    ::DrawText(hdc, text, text.GetLength(), &rc, DT_SINGLELINE | DT_VCENTER);
    ::SetTextColor(hdc, oldText);
    ::SetBkColor(hdc, oldBack);
  }
}

// ---- RInPlaceEdit ----

BEGIN_MESSAGE_MAP(RInPlaceEdit, CEdit)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_CHAR()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

RInPlaceEdit::~RInPlaceEdit() {
  // The edit owns m_hFont, so whoever sets it must not delete it as well.
  if (m_hFont) {
    ::DeleteObject(m_hFont);
    m_hFont = nullptr;
  }
}

void RInPlaceEdit::OnLButtonDown(UINT, CPoint point) {
  RECT rc;
  GetClientRect(&rc);
  // A press outside the client area can arrive only while the edit holds the mouse capture; it
  // ends the edit as cancelled.
  if (::PtInRect(&rc, point)) {
    Default();
    return;
  }
  m_nDone = kCancelled;
}

void RInPlaceEdit::OnMouseMove(UINT nFlags, CPoint point) {
  RECT rc;
  GetClientRect(&rc);
  // With the button held the move is passed on even outside the edit, so a text selection can be
  // dragged past the edge.
  if ((nFlags & MK_LBUTTON) || ::PtInRect(&rc, point)) {
    ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
    Default();
  } else {
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  }
}

void RInPlaceEdit::OnChar(UINT nChar, UINT, UINT) {
  // Escape and Return only set m_nDone and are not passed on, so the edit control neither inserts
  // them nor beeps.
  if (nChar == VK_ESCAPE) {
    m_nDone = kCancelled;
    return;
  }
  if (nChar == VK_RETURN) {
    m_nDone = kAccepted;
    return;
  }
  LPCSTR allowed = GetStringText(m_allowed);
  const char ch = static_cast<char>(nChar);
  // The filter applies only when m_allowed is not empty, and only to letters, digits and
  // punctuation. With "0123456789" allowed, 7 is accepted and x beeps, while backspace and the
  // space pass.
  if (*allowed && nChar < 256 &&
      (::IsCharAlphaNumeric(ch) || std::ispunct(static_cast<unsigned char>(nChar))) &&
      !std::strchr(allowed, ch)) {
    ::MessageBeep(16);
    return;
  }
  Default();
}

void RInPlaceEdit::OnKillFocus(CWnd* pNewWnd) {
  if (!pNewWnd || pNewWnd->m_hWnd != m_hWnd) m_nDone = kAccepted;
}

// ---- RTransparentBitmapButton ----

BEGIN_MESSAGE_MAP(RTransparentBitmapButton, CBitmapButton)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

RTransparentBitmapButton::RTransparentBitmapButton(COLORREF crTransparent) : m_crTransparent(crTransparent) {}

RTransparentBitmapButton::~RTransparentBitmapButton() {
  DestroyWindow();
}

WNDPROC* RTransparentBitmapButton::GetSuperWndProcAddr() {
  return &m_pfnSuperOwn;
}

BOOL RTransparentBitmapButton::OnEraseBkgnd(CDC*) {
  // Nonzero tells Windows that the background is done. What is already on screen stays and shows
  // through the transparent parts of the bitmap.
  return TRUE;
}

void RTransparentBitmapButton::DrawItem(DRAWITEMSTRUCT* lpDIS) {
  CBitmap* pBitmap = BitmapForState(lpDIS->itemState);
  if (pBitmap->m_hObject)
    DrawTransparentBitmap(lpDIS->hDC, *pBitmap, lpDIS->rcItem.left, lpDIS->rcItem.top, m_crTransparent);
}

// ---- RRepeatButton ----

BEGIN_MESSAGE_MAP(RRepeatButton, CButton)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_TIMER()
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
constexpr UINT_PTR kRepeatTimer = 1;
// The interval drops by one step after each tick until it reaches the shortest: 300, 200, 100, and
// then 100 for as long as the button is held.
constexpr WORD kFirstInterval = 300;
constexpr WORD kIntervalStep = 100;
constexpr WORD kShortestInterval = 100;
}  // namespace

RRepeatButton::~RRepeatButton() {
  if (m_nTimer && m_hWnd) ::KillTimer(m_hWnd, m_nTimer);
}

void RRepeatButton::OnLButtonDown(UINT, CPoint point) {
  RECT rc;
  GetClientRect(&rc);
  // The diagonal runs from bottom left to top right, where x + y equals the width of a square
  // button. In one 20 wide, (5, 5) gives 10 and is part one, (15, 12) gives 27 and is part two.
  // Without a second part the whole button is part one.
  m_nHeldPart = (point.x + point.y > rc.right && m_nPartTwoId) ? m_nPartTwoId : m_nPartOneId;
  m_nShownPressed = m_nHeldPart;
  Default();
  // Painted at once, so the pressed look does not wait for the message queue to empty.
  Invalidate(FALSE);
  UpdateWindow();
  // A further press while the timer runs neither starts a second one nor sets the interval back.
  if (!m_nTimer) {
    m_nInterval = kFirstInterval;
    m_nTimer = static_cast<WORD>(SetTimer(kRepeatTimer, m_nInterval));
  }
}

void RRepeatButton::OnTimer(UINT_PTR nIDEvent) {
  if (!m_nTimer || nIDEvent != m_nTimer) {
    Default();
    return;
  }
  ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0),
                reinterpret_cast<LPARAM>(m_hWnd));
  // The command is sent, not posted, so its handler has already run and the timer may have been
  // stopped meanwhile; it must not be started again then. SetTimer with the same id replaces the
  // running timer.
  if (m_nTimer && m_nInterval > kShortestInterval) {
    m_nInterval = static_cast<WORD>(m_nInterval - kIntervalStep);
    SetTimer(m_nTimer, m_nInterval);
  }
}

void RRepeatButton::OnLButtonUp(UINT, CPoint) {
  // Stopped before Default, whose click command may run for long or destroy the window; hence also
  // the IsWindow test below.
  if (m_nTimer && KillTimer(m_nTimer)) m_nTimer = 0;
  // The normal id matches neither part, so both are drawn raised. This needs the three ids to be
  // different.
  m_nShownPressed = m_nNormalId;
  Default();
  if (::IsWindow(m_hWnd)) {
    Invalidate(FALSE);
    UpdateWindow();
  }
}

void RRepeatButton::OnPaint() {
  PAINTSTRUCT ps;
  HDC hdc = ::BeginPaint(m_hWnd, &ps);
  RECT rc;
  GetClientRect(&rc);
  const int r = rc.right - 1;
  const int b = rc.bottom - 1;
  // Light grey inside a black border.
  FillSolid(hdc, rc, RGB(192, 192, 192));
  HBRUSH hBlack = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  ::FrameRect(hdc, &rc, hBlack);
  // The test for nonzero keeps an absent part, whose id is 0, from being taken as pressed.
  const bool oneDown = m_nShownPressed && m_nShownPressed == m_nPartOneId;
  const bool twoDown = m_nShownPressed && m_nShownPressed == m_nPartTwoId;
  HDC hMem = ::CreateCompatibleDC(hdc);
  auto blit = [&](const CBitmap& bmp, int x, int y) {
    if (!bmp.m_hObject) return;
    HGDIOBJ old = ::SelectObject(hMem, bmp.m_hObject);
    SIZE sz = BitmapSize(&bmp);
    ::BitBlt(hdc, x, y, sz.cx, sz.cy, hMem, 0, 0, SRCCOPY);
    ::SelectObject(hMem, old);
  };
  // A pressed part's picture moves one pixel right and down. Part one sits in the top left corner,
  // part two in the bottom right.
  blit(m_bmPartOne, oneDown ? 1 : 0, oneDown ? 1 : 0);
  const SIZE two = BitmapSize(&m_bmPartTwo);
  blit(m_bmPartTwo, rc.right - two.cx + (twoDown ? 1 : 0), rc.bottom - two.cy + (twoDown ? 1 : 0));
  ::DeleteDC(hMem);
  HPEN hWhite = static_cast<HPEN>(::GetStockObject(WHITE_PEN));
  HPEN hShadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
  HPEN hFace = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
  // The pen found in the DC is kept and put back before the two created pens are deleted, since a
  // pen must not be deleted while selected.
  HGDIOBJ hOldPen = ::SelectObject(hdc, hWhite);
  // LineTo leaves out the end point. The black diagonal therefore aims at (r + 1, -1): in a button
  // of 20 x 20 it runs from (0, 19) and its last pixel is the corner (19, 0).
  auto line = [&](HPEN pen, int x1, int y1, int x2, int y2) {
    ::SelectObject(hdc, pen);
    ::MoveToEx(hdc, x1, y1, nullptr);
    ::LineTo(hdc, x2, y2);
  };
  // Part one: left and top edges, and its side of the diagonal.
  line(oneDown ? hShadow : hWhite, 1, b - 2, 1, 1);
  line(oneDown ? hShadow : hWhite, 1, 1, r - 1, 1);
  line(oneDown ? hFace : hShadow, 2, b - 2, r - 2, 2);
  // Part two: right and bottom edges, and its side of the diagonal.
  line(twoDown ? hFace : hShadow, r - 1, 2, r - 1, b - 1);
  line(twoDown ? hFace : hShadow, r - 1, b - 1, 2, b - 1);
  line(twoDown ? hShadow : hWhite, 3, b - 1, r - 1, 3);
  // The black diagonal between the parts and the border again.
  line(static_cast<HPEN>(::GetStockObject(BLACK_PEN)), 0, b, r + 1, -1);
  ::SelectObject(hdc, hOldPen);
  ::DeleteObject(hShadow);
  ::DeleteObject(hFace);
  ::FrameRect(hdc, &rc, hBlack);
  ::EndPaint(m_hWnd, &ps);
}

RRepeatButton* CreateRepeatButton(int x, int y, int width, int height, HWND hWndParent, UINT nID,
                                  UINT nNormalId, UINT nPartOneId, UINT nPartTwoId) {
  RRepeatButton* pButton = nullptr;
  TRY {
    pButton = new RRepeatButton;
  }
  CATCH_ALL(e) {
    return nullptr;
  }
  END_CATCH_ALL
  pButton->m_nNormalId = static_cast<WORD>(nNormalId);
  // The ids are cut to 16 bits and also serve to tell the parts apart, so they must fit a WORD and
  // differ from each other.
  pButton->m_nPartOneId = static_cast<WORD>(nPartOneId);
  pButton->m_nPartTwoId = static_cast<WORD>(nPartTwoId);
  pButton->m_nShownPressed = static_cast<WORD>(nNormalId);
  const HINSTANCE hInst = ::GetModuleHandle(nullptr);
  bool ok = pButton->CreateEx(0, "BUTTON", nullptr, 0x5000000B, x, y, width, height, hWndParent,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
  // Each step runs only if the ones before it succeeded. The normal bitmap is required, while a
  // part with id 0 is simply left without one.
  if (ok) ok = pButton->m_bmNormal.Attach(AfxLoadBitmap(hInst, nNormalId));
  if (ok && nPartOneId) ok = pButton->m_bmPartOne.Attach(AfxLoadBitmap(hInst, nPartOneId));
  if (ok && nPartTwoId) ok = pButton->m_bmPartTwo.Attach(AfxLoadBitmap(hInst, nPartTwoId));
  if (!ok) {
    delete pButton;
    return nullptr;
  }
  return pButton;
}
