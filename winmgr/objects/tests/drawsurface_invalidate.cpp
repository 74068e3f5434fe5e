// The invalidating surface: the same frame code marks in the view pane exactly what the painting
// surface would paint, in the pane's device units, erasing, and only for an object of the view the
// pane shows.
#include <gtest/gtest.h>

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/objects/drawsurface.h"
#include "winmgr/objects/tests/surface_testing.h"
#include "winmgr/objects/viewpanetarget.h"

namespace {

using surfacetest::Attributes;
using surfacetest::MapToTwips;
using surfacetest::Twips;

// What the installed source hands out. SetUp fills it for each test, and a test may change a
// member midway to show a pane without a view or no pane at all.
ViewPaneTarget g_pane{nullptr, nullptr, nullptr};
int g_erasures = 0;

// Counts erasures but handles nothing itself. DefWindowProc fills the background with the class
// brush and answers WM_PAINT by validating the window, so a pumped pane ends with an empty update
// region.
LRESULT CALLBACK PaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) ++g_erasures;
  return DefWindowProc(window, message, wParam, lParam);
}

class InvalidatePane : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = &PaneProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "VelqInvalidatePane";
    ASSERT_TRUE(RegisterClass(&wc));
    pane = CreateWindow("VelqInvalidatePane", "", WS_POPUP | WS_VISIBLE, 50, 50, 120, 120, nullptr, nullptr,
                        nullptr, nullptr);
    ASSERT_NE(pane, nullptr);
    // Works off the paint caused by creating a visible window; otherwise the whole pane would
    // still be marked when a test looks.
    UserPumpUntilIdle();
    // The view DC's mapping: twips, 15 to a pixel.
    dc = CreateCompatibleDC(nullptr);
    MapToTwips(dc);

    page.entries = entries;
    // Three slots but two in use, so entries[2] lies inside the array yet is not an object of the
    // view.
    page.capacity = 3;
    page.count = 2;
    view.pages = &page;
    view.pageCount = 1;
    g_pane = ViewPaneTarget{pane, dc, &view};
    // The lambda reads g_pane at each call, so later changes to it are seen without installing the
    // source again.
    previous = SetViewPaneTargetSource([] { return g_pane; });
    // Reset after the pump, so an erasure from the window's creation is not counted.
    g_erasures = 0;
  }
  void TearDown() override {
    // The source goes back first, before the DC and window it hands out are destroyed.
    SetViewPaneTargetSource(previous);
    DeleteDC(dc);
    DestroyWindow(pane);
    UserPumpUntilIdle();
    // A class can only be unregistered once no window of it is left.
    UnregisterClass("VelqInvalidatePane", nullptr);
  }
  // The pane's update region is exactly the rectangle (device units).
  void ExpectMarked(const RECT& expected) {
    HRGN marked = CreateRectRgn(0, 0, 0, 0);
    HRGN wanted = CreateRectRgnIndirect(&expected);
    ASSERT_NE(GetUpdateRgn(pane, marked, FALSE), ERROR);
    RECT box{};
    GetRgnBox(marked, &box);
    EXPECT_TRUE(EqualRgn(marked, wanted))
        << box.left << "," << box.top << "," << box.right << "," << box.bottom;
    DeleteObject(marked);
    DeleteObject(wanted);
  }
  void ExpectNothingMarked() {
    RECT box{};
    EXPECT_FALSE(GetUpdateRect(pane, &box, FALSE));
  }

  HWND pane = nullptr;
  HDC dc = nullptr;
  ViewObjectEntry entries[3]{};
  ViewObjectTable page{};
  ViewRecord view{};
  ViewPaneTargetSource previous = nullptr;
};

TEST_F(InvalidatePane, EachFrameMarksExactlyWhatItWouldPaint) {
  // In device pixels, 40 by 40; Twips scales it for the surface, and the mark must come back in
  // pixels. Even the ellipse and the round rectangle mark their full bounding rectangle.
  const RECT bounds{10, 20, 50, 60};
  struct Case {
    const char* what;
    ShapeKind kind;
    WORD style;
    RECT pixels;
    RECT marked;
  } cases[] = {
      {"plain", ShapeKind::kRectangle, 0, bounds, bounds},
      {"sunken", ShapeKind::kRectangle, kLineStyleSunkenFrame, bounds, bounds},
      {"raised round", ShapeKind::kRoundRect, kLineStyleRaisedFrame, bounds, bounds},
      {"sunken five high", ShapeKind::kRectangle, kLineStyleSunkenFrame, {10, 20, 50, 25}, {10, 20, 50, 25}},
      {"ellipse dashed", ShapeKind::kEllipse, 3, bounds, bounds},
      // The double frame's outer line lies a pixel outside the rectangle, and is marked with it.
      {"double", ShapeKind::kRectangle, kLineStyleDoubleFrame, bounds, {9, 19, 51, 61}},
      {"double four wide", ShapeKind::kRectangle, kLineStyleDoubleFrame, {10, 20, 14, 60}, {10, 20, 14, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the update region, since marks add up and the previous case would otherwise count in
    // this one.
    ValidateRect(pane, nullptr);
    InvalidateSurface surface(&entries[1]);
    surface.DrawFramedShape(Attributes(c.style), surface.MakeShapeHolder(c.kind, Twips(c.pixels)));
    ExpectMarked(c.marked);
  }
}

TEST_F(InvalidatePane, TheMarkedAreaIsErasedWhenItIsPainted) {
  InvalidateSurface surface(&entries[0]);
  surface.RoundRect(Twips(RECT{1, 2, 30, 40}));
  ExpectMarked(RECT{1, 2, 30, 40});
  UserPumpUntilIdle();
  // Pumping delivers the pending WM_PAINT, and its erase message arrives only if the mark asked
  // for erasing.
  EXPECT_EQ(g_erasures, 1);
  ExpectNothingMarked();
}

TEST_F(InvalidatePane, BothEntriesAndTheForwardedRectangleMarkTheSameWay) {
  InvalidateSurface surface(&entries[0]);
  // Twips at 15 to a pixel: 15, 30, 150, 300 become 1, 2, 10, 20. The RECT and ShapeRect overloads
  // and Forward must all agree on this.
  surface.Invalidate(RECT{15, 30, 150, 300});
  ExpectMarked(RECT{1, 2, 10, 20});
  ValidateRect(pane, nullptr);
  surface.Invalidate(ShapeRect{15, 30, 150, 300});
  ExpectMarked(RECT{1, 2, 10, 20});
  ValidateRect(pane, nullptr);
  surface.Forward(15, 30, 150, 300);
  ExpectMarked(RECT{1, 2, 10, 20});
  // Nested drawing is only counted: the pane has no state to keep.
  surface.BeginNested();
  EXPECT_EQ(surface.Nesting(), 1);
  surface.EndNested();
  // One end more than there were begins; the count stays at zero and does not go negative.
  surface.EndNested();
  EXPECT_EQ(surface.Nesting(), 0);
}

TEST_F(InvalidatePane, OnlyAnObjectOfTheViewThePaneShowsIsMarked) {
  // Well inside the pane, so a missing mark can only come from the owner or the target.
  const ShapeRect r = Twips(RECT{10, 20, 50, 60});
  ViewObjectEntry stranger{};
  struct Case {
    const char* what;
    const ViewObjectEntry* owner;
  } cases[] = {
      {"another view's object", &stranger}, {"an entry not in use", &entries[2]}, {"no owner", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InvalidateSurface surface(c.owner);
    surface.DrawFramedShape(Attributes(kLineStyleSunkenFrame),
                            surface.MakeShapeHolder(ShapeKind::kRectangle, r));
    surface.Invalidate(r);
    ExpectNothingMarked();
  }
  // A pane showing no view, and no pane at all.
  g_pane.view = nullptr;
  // A valid owner from here on, so the target alone decides. The checks still look at the real
  // window, even when g_pane no longer names it.
  InvalidateSurface surface(&entries[0]);
  surface.Invalidate(r);
  ExpectNothingMarked();
  g_pane = ViewPaneTarget{nullptr, dc, &view};
  surface.Invalidate(r);
  ExpectNothingMarked();
  // With no source installed there is no target to ask for; TearDown puts the previous one back as
  // usual.
  SetViewPaneTargetSource(nullptr);
  surface.Invalidate(r);
  ExpectNothingMarked();
}

TEST_F(InvalidatePane, APaintingSurfaceMarksTheViewPaneToo) {
  HDC memory = CreateCompatibleDC(nullptr);
  CDC wrapper;
  wrapper.Attach(memory);
  {
    // Its own DC is unmapped; the mark is converted through the pane's.
    PaintSurface surface(wrapper, &entries[0]);
    // If the memory DC's own one-to-one mapping were used, the mark would start at 15, 30 instead
    // of 1, 2.
    surface.Invalidate(RECT{15, 30, 150, 300});
  }
  // The surface has already ended in the inner scope, while its DC was still attached; the wrapper
  // then lets go of the handle before it is deleted.
  wrapper.Detach();
  DeleteDC(memory);
  ExpectMarked(RECT{1, 2, 10, 20});
}

}  // namespace
