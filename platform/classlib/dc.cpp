// Device-context and drawing-object wrappers with their handle maps.
#include "classlib/dc.h"

#include "classlib/except.h"
#include "classlib/wnd.h"
#include "handlemap.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNCREATE(CPen, CGdiObject)
IMPLEMENT_DYNCREATE(CBrush, CGdiObject)
IMPLEMENT_DYNCREATE(CFont, CGdiObject)
IMPLEMENT_DYNCREATE(CBitmap, CGdiObject)
IMPLEMENT_DYNCREATE(CRgn, CGdiObject)
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)

namespace {

// A temporary wrapper of the class that matches the object's kind.
CObject* NewGdiWrapper(void* h) {
  CGdiObject* p;
  switch (::GetObjectType(h)) {
    case OBJ_PEN:
      p = new CPen;
      break;
    case OBJ_BRUSH:
      p = new CBrush;
      break;
    case OBJ_FONT:
      p = new CFont;
      break;
    case OBJ_BITMAP:
      p = new CBitmap;
      break;
    case OBJ_REGION:
      p = new CRgn;
      break;
    default:
      p = new CGdiObject;
      break;
  }
  p->m_hObject = h;
  return p;
}

classlib::HandleMap& GdiMap() {
  static classlib::HandleMap map(&NewGdiWrapper,
                                 [](CObject* p) { static_cast<CGdiObject*>(p)->m_hObject = nullptr; });
  return map;
}

classlib::HandleMap& DCMap() {
  static classlib::HandleMap map(
      [](void* h) -> CObject* {
        CDC* p = new CDC;
        p->m_hDC = static_cast<HDC>(h);
        return p;
      },
      [](CObject* p) { static_cast<CDC*>(p)->m_hDC = nullptr; });
  return map;
}

}  // namespace

// ---- Drawing objects ---------------------------------------------------------------------------

CGdiObject::~CGdiObject() {
  DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
  return static_cast<CGdiObject*>(GdiMap().FromHandle(hObject));
}

void CGdiObject::DeleteTempMap() {
  GdiMap().DeleteTemp();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (!hObject || m_hObject || GdiMap().LookupPermanent(hObject)) return FALSE;
  GdiMap().SetPermanent(hObject, this);
  m_hObject = hObject;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  const HGDIOBJ h = m_hObject;
  if (h && GdiMap().LookupPermanent(h) == this) GdiMap().RemovePermanent(h);
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  return ::DeleteObject(Detach());
}

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
  if (!CreatePen(nPenStyle, nWidth, crColor)) AfxThrowResourceException();
}

CBrush::CBrush(COLORREF crColor) {
  if (!CreateSolidBrush(crColor)) AfxThrowResourceException();
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

// ---- Device contexts -------------------------------------------------------------------------

CDC::~CDC() {
  if (m_hDC) DeleteDC();
}

CDC* CDC::FromHandle(HDC hDC) {
  return static_cast<CDC*>(DCMap().FromHandle(hDC));
}

void CDC::DeleteTempMap() {
  DCMap().DeleteTemp();
}

BOOL CDC::Attach(HDC hDC) {
  if (!hDC || m_hDC || DCMap().LookupPermanent(hDC)) return FALSE;
  DCMap().SetPermanent(hDC, this);
  m_hDC = hDC;
  return TRUE;
}

HDC CDC::Detach() {
  const HDC h = m_hDC;
  if (h && DCMap().LookupPermanent(h) == this) DCMap().RemovePermanent(h);
  m_hDC = nullptr;
  return h;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
  if (!pObject) return nullptr;
  return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject));
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  const HBRUSH hBrush = ::CreateSolidBrush(clr);
  ::FillRect(m_hDC, lpRect, hBrush);
  ::DeleteObject(hBrush);
}

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const {
  SIZE size{0, 0};
  ::GetTextExtentPoint(m_hDC, lpszString, nCount, &size);
  return size;
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  if (!Attach(::GetDC(m_hWnd))) AfxThrowResourceException();
}

CClientDC::~CClientDC() {
  ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  if (!Attach(::GetWindowDC(m_hWnd))) AfxThrowResourceException();
}

CWindowDC::~CWindowDC() {
  ::ReleaseDC(m_hWnd, Detach());
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps{}, m_hWnd(pWnd->m_hWnd) {
  if (!Attach(::BeginPaint(m_hWnd, &m_ps))) AfxThrowResourceException();
}

CPaintDC::~CPaintDC() {
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}
