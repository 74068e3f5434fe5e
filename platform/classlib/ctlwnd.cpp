// The standard controls' window objects and their owner-draw reflection.
#include "classlib/ctlwnd.h"

#include "kernel/resource.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)
IMPLEMENT_DYNAMIC(CEdit, CWnd)

namespace {

BOOL CreateControl(CWnd* pWnd, LPCSTR lpszClass, LPCSTR lpszText, DWORD dwStyle, const RECT& rect,
                   CWnd* pParentWnd, UINT nID) {
  return pWnd->CreateEx(0, lpszClass, lpszText, dwStyle | WS_CHILD, rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top,
                        pParentWnd ? pParentWnd->m_hWnd : nullptr,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
}

// The four owner-draw requests, handed to the control's virtual operations.
template <class T>
BOOL ReflectOwnerDraw(T* pCtl, UINT message, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_DRAWITEM:
      pCtl->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      break;
    case WM_MEASUREITEM:
      pCtl->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      break;
    case WM_COMPAREITEM:
      *pResult = pCtl->CompareItem(reinterpret_cast<COMPAREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DELETEITEM:
      pCtl->DeleteItem(reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
      break;
    default:
      return FALSE;
  }
  *pResult = TRUE;
  return TRUE;
}

// An item's text by its length and text messages; empty for a bad index.
void ReadItemText(HWND hWnd, UINT lenMsg, UINT textMsg, int nIndex, CString& rString) {
  const int n = static_cast<int>(::SendMessage(hWnd, lenMsg, static_cast<WPARAM>(nIndex), 0));
  if (n < 0) {
    rString.Empty();
    return;
  }
  ::SendMessage(hWnd, textMsg, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(rString.GetBuffer(n)));
  rString.ReleaseBuffer(n);
}

}  // namespace

// ---- List box ----

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(this, "LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CListBox::GetText(int nIndex, CString& rString) const {
  ReadItemText(m_hWnd, LB_GETTEXTLEN, LB_GETTEXT, nIndex, rString);
}

void CListBox::DrawItem(DRAWITEMSTRUCT*) {}
void CListBox::MeasureItem(MEASUREITEMSTRUCT*) {}
int CListBox::CompareItem(COMPAREITEMSTRUCT*) {
  return 0;
}
void CListBox::DeleteItem(DELETEITEMSTRUCT*) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (ReflectOwnerDraw(this, message, lParam, pResult)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- Combo box ----

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(this, "COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
  ReadItemText(m_hWnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex, rString);
}

void CComboBox::DrawItem(DRAWITEMSTRUCT*) {}
void CComboBox::MeasureItem(MEASUREITEMSTRUCT*) {}
int CComboBox::CompareItem(COMPAREITEMSTRUCT*) {
  return 0;
}
void CComboBox::DeleteItem(DELETEITEMSTRUCT*) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (ReflectOwnerDraw(this, message, lParam, pResult)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- Buttons ----

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(this, "BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

void CButton::DrawItem(DRAWITEMSTRUCT*) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    *pResult = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

HBITMAP AfxLoadBitmap(HINSTANCE hInstance, UINT nIDResource) {
  HRSRC hRes = ::FindResource(hInstance, MAKEINTRESOURCE(nIDResource), RT_BITMAP);
  if (!hRes) return nullptr;
  const auto* bytes = static_cast<const BYTE*>(::LockResource(::LoadResource(hInstance, hRes)));
  DWORD size = ::SizeofResource(hInstance, hRes);
  if (!bytes) return nullptr;
  // A .bmp file: the 14-byte file header goes before the packed bitmap.
  if (size >= 14 && bytes[0] == 'B' && bytes[1] == 'M') {
    bytes += 14;
    size -= 14;
  }
  return ::CreateBitmapFromPackedDIB(bytes, size);
}

BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel,
                                UINT nIDBitmapResourceFocus, UINT nIDBitmapResourceDisabled) {
  CBitmap* slots[] = {&m_bitmap, &m_bitmapSel, &m_bitmapFocus, &m_bitmapDisabled};
  const UINT ids[] = {nIDBitmapResource, nIDBitmapResourceSel, nIDBitmapResourceFocus,
                      nIDBitmapResourceDisabled};
  for (int i = 0; i < 4; ++i) {
    slots[i]->DeleteObject();
    if (ids[i]) slots[i]->Attach(AfxLoadBitmap(::GetModuleHandle(nullptr), ids[i]));
  }
  return m_bitmap.m_hObject != nullptr;
}

void CBitmapButton::SizeToContent() {
  BITMAP bm{};
  if (!m_bitmap.m_hObject || !m_bitmap.GetObject(sizeof bm, &bm)) return;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CBitmap* CBitmapButton::BitmapForState(UINT itemState) {
  if ((itemState & ODS_SELECTED) && m_bitmapSel.m_hObject) return &m_bitmapSel;
  if ((itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject) return &m_bitmapFocus;
  if ((itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject) return &m_bitmapDisabled;
  return &m_bitmap;
}

void CBitmapButton::DrawItem(DRAWITEMSTRUCT* lpDIS) {
  CBitmap* pBitmap = BitmapForState(lpDIS->itemState);
  if (!pBitmap->m_hObject) return;
  HDC hMem = ::CreateCompatibleDC(lpDIS->hDC);
  HGDIOBJ hOld = ::SelectObject(hMem, pBitmap->m_hObject);
  const RECT& rc = lpDIS->rcItem;
  ::BitBlt(lpDIS->hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hMem, 0, 0, SRCCOPY);
  ::SelectObject(hMem, hOld);
  ::DeleteDC(hMem);
}

// ---- Edit ----

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(this, "EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}
