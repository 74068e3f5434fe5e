// Device-context and drawing-object wrappers: kinds of temporary wrappers, selecting objects,
// drawing through them, and the paint context of a window.
#include "classlib/dc.h"

#include <gtest/gtest.h>

#include "classlib/winapp.h"
#include "classlib/wnd.h"

namespace {

TEST(GdiWrappers, TemporaryWrappersTakeTheObjectsKind) {
  struct Case {
    int stock;
    const CRuntimeClass* kind;
  };
  const Case cases[] = {{BLACK_PEN, RUNTIME_CLASS(CPen)},
                        {WHITE_BRUSH, RUNTIME_CLASS(CBrush)},
                        {SYSTEM_FONT, RUNTIME_CLASS(CFont)}};
  for (const Case& c : cases) {
    CGdiObject* p = CGdiObject::FromHandle(::GetStockObject(c.stock));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsKindOf(c.kind)) << c.stock;
    EXPECT_EQ(CGdiObject::FromHandle(::GetStockObject(c.stock)), p);
  }
  CGdiObject::DeleteTempMap();
  // The stock objects are still there for the next caller.
  EXPECT_EQ(::GetObjectType(::GetStockObject(BLACK_PEN)), static_cast<DWORD>(OBJ_PEN));
  EXPECT_EQ(CGdiObject::FromHandle(nullptr), nullptr);
}

TEST(GdiWrappers, DrawIntoAMemoryContext) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap bmp;
  {
    CClientDC screen(nullptr);
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, 20, 10));
  }
  CBitmap* old = dc.SelectObject(&bmp);
  ASSERT_NE(old, nullptr);
  EXPECT_TRUE(old->IsKindOf(RUNTIME_CLASS(CBitmap)));
  dc.FillSolidRect(CRect(0, 0, 20, 10), RGB(255, 255, 255));
  CBrush red(RGB(255, 0, 0));
  dc.FillRect(CRect(2, 2, 6, 6), &red);
  EXPECT_EQ(dc.GetPixel(3, 3), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(10, 3), RGB(255, 255, 255));
  CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
  CPen* oldPen = dc.SelectObject(&pen);
  dc.MoveTo(0, 8);
  dc.LineTo(20, 8);
  EXPECT_EQ(dc.GetPixel(15, 8), RGB(0, 0, 255));
  EXPECT_EQ(dc.SelectObject(oldPen), &pen);  // the permanent wrapper comes back
  dc.SelectObject(old);
  CDC::DeleteTempMap();
  CGdiObject::DeleteTempMap();
}

class Painted : public CWnd {
 public:
  void OnPaint() {
    CPaintDC dc(this);
    ++paints;
    erased = dc.m_ps.fErase;
  }
  int paints = 0;
  BOOL erased = -1;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Painted, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(GdiWrappers, PaintContextValidatesTheWindow) {
  CWinApp app("DCTEST");
  ASSERT_TRUE(AfxWinInit(nullptr, nullptr, nullptr, SW_SHOWNORMAL));
  Painted w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 50, 40, nullptr, nullptr));
  w.Invalidate();
  w.UpdateWindow();
  EXPECT_EQ(w.paints, 1);
  RECT rc;
  EXPECT_FALSE(::GetUpdateRect(w.m_hWnd, &rc, FALSE));
  w.UpdateWindow();
  EXPECT_EQ(w.paints, 1);
  w.DestroyWindow();
}

}  // namespace
