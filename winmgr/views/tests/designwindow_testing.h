// What the design-mode tests share: the real frame with a CUSTOMER table that python3-dbf writes
// (ten records) opened into its window, and a form over it of ten objects of the tests' kind in
// design mode. The objects answer as design objects do: their handles (message 11) are four
// inverted squares at their corners, their hit test (4) their rectangle, and they take the rectangle
// a move places them at (29).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display.h"
#include "gdi.h"
#include "testing/picturecompare.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designmessages.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewunits.h"

namespace designtest {

using reporttest::kInch;
using reporttest::TestObject;

inline constexpr LONG kPixel = 16 * 15;
// The handle squares' side in pixels.
inline constexpr int kHandlePixels = 5;

// The four corner squares of a rectangle inverted on the drawing DC.
inline void InvertCorners(const RECT& r) {
  HDC dc = DrawingDC ? DrawingDC : CurrentViewDC;
  if (!dc) return;
  const int s = kHandlePixels * TwipsPerPixel;
  const RECT squares[4] = {{r.left, r.top, r.left + s, r.top + s},
                           {r.right - s, r.top, r.right, r.top + s},
                           {r.left, r.bottom - s, r.left + s, r.bottom},
                           {r.right - s, r.bottom - s, r.right, r.bottom}};
  for (const RECT& q : squares) InvertRect(dc, &q);
}

inline LRESULT DesignObjectAnswer(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  switch (message) {
    case kObjectPaint: {
      if (!DrawingDC) return 0;
      const RECT r = ScaleViewRectToDc(GetObjectBounds(object));
      HGDIOBJ brush = SelectObject(DrawingDC, GetStockObject(NULL_BRUSH));
      Rectangle(DrawingDC, r.left, r.top, r.right, r.bottom);
      SelectObject(DrawingDC, brush);
      return 1;
    }
    case kObjectSelectionHandles:
      InvertCorners(ScaleViewRectToDc(GetObjectBounds(object)));
      return 1;
    case kObjectHitTest: {
      if (flags != kObjectHitEnclosed) return reporttest::HitWithinBounds(object, flags, parameter);
      const auto* o = static_cast<const TestObject*>(object->data);
      const auto* r = reinterpret_cast<const LongRect*>(parameter);
      return r && o->bounds.left >= r->left && o->bounds.right <= r->right && o->bounds.top >= r->top &&
                     o->bounds.bottom <= r->bottom
                 ? 1
                 : 0;
    }
    case kObjectPlaceInPanel: {
      // Placed where it is asked to be, in the panel it is in.
      auto* o = static_cast<TestObject*>(object->data);
      const auto* request = reinterpret_cast<const ObjectPlaceRequest*>(parameter);
      if (!request) return 0;
      o->bounds = request->rect;
      return 1;
    }
    default:
      return 0;
  }
}

class DesignWindow : public reporttest::ReportWindow {
 protected:
  // The CUSTOMER table of ten records opened into its window, which becomes child_.
  bool OpenCustomerTable() {
    const auto path = folder_ / "CUSTOMER.DBF";
    if (!reporttest::MakePeopleTable(path, 10, false)) return false;
    if (OpenFileByName(kOpenFileMessage, 0, path.string().c_str()) != 1) return false;
    UserPumpUntilIdle();
    child_ = ActiveViewWindow;
    return child_ != nullptr;
  }
  // The CUSTOMER table opened and the form (or view of the kind) of ten objects shown in design (or
  // left in browse), with its data shown (showData) or in the plain design. False when it could not be.
  bool OpenDesign(bool showData = false, bool design = true, WORD kind = kViewForm) {
    constexpr WORD count = 10;
    if (!OpenCustomerTable()) return false;
    view_ = AddView(kind, 11 * kInch, 3 * kInch);
    if (!view_) return false;
    for (WORD i = 0; i < count; ++i) {
      // Two rows of five, 60 by 40 pixels, 20 apart.
      const LONG x = kInch / 4 + (i % 5) * 80 * kPixel;
      const LONG y = kInch / 4 + (i / 5) * 60 * kPixel;
      TestObject* o =
          AddObject(view_, kPlacementRepeatedBody, LongRect{x, y, x + 60 * kPixel, y + 40 * kPixel});
      o->answer = &DesignObjectAnswer;
      boxes_.push_back(o);
    }
    Show(view_);
    ViewState* s = State();
    s->displayFlags = static_cast<WORD>(showData ? (s->displayFlags & ~kViewNoDataInDesign)
                                                 : (s->displayFlags | kViewNoDataInDesign));
    if (design && SetViewMode(kViewModeDesign, TRUE) == 0) return false;
    HWND pane = Pane();
    MoveWindow(pane, 0, 0, 480, 320, TRUE);
    InvalidateRect(pane, nullptr, TRUE);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    return true;
  }

  HWND Pane() { return GetViewPane(child_); }
  // The pane pixel of a view point, as a mouse message's lParam.
  LPARAM At(LONG x, LONG y) {
    SetCurrentView(child_);
    const RECT r = ScaleViewRectToDc(LongRect{x, y, x, y});
    POINT p{r.left, r.top};
    LPtoDP(CurrentViewDC, &p, 1);
    return MAKELPARAM(p.x, p.y);
  }
  // A message handed to the pane's design handler as the pane does, with the view made current.
  BOOL Offer(UINT message, WPARAM wParam, LPARAM lParam) {
    SetCurrentView(child_);
    LRESULT ignored = 0;
    const BOOL handled = ViewMessageHandler(Pane(), message, wParam, lParam, &ignored);
    SetCurrentView(child_);
    return handled;
  }

  // The selected words of the page, and the view record's count.
  int SelectedWords() {
    SetCurrentView(child_);
    const ViewObjectTable& page = CurrentViewRecord()->pages[0];
    int n = 0;
    for (WORD i = 0; i < page.count; ++i) n += page.entries[i].selected != 0 ? 1 : 0;
    return n;
  }
  int Count() {
    SetCurrentView(child_);
    return CurrentViewRecord()->selectionCount;
  }
  // The indexes of the selected objects of the page, in table order.
  std::vector<WORD> Selected() {
    std::vector<WORD> s;
    SetCurrentView(child_);
    const ViewObjectTable& page = CurrentViewRecord()->pages[0];
    for (WORD i = 1; i <= page.count; ++i)
      if (page.entries[i - 1].handler && page.entries[i - 1].selected) s.push_back(i);
    return s;
  }

  // The pane as it shows once the queue is empty, under the test's name.
  std::filesystem::path Snapshot(const char* name) {
    UserPumpUntilIdle();
    auto path =
        picturetest::PictureOutputDir("velq-design") /
        (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + name + ".png");
    EXPECT_TRUE(UserSaveWindowPNG(Pane(), path.string().c_str()));
    SetCurrentView(child_);
    return path;
  }
  // The pixels two pictures of the same size differ in (-1 when either cannot be read).
  static int Differing(const std::filesystem::path& a, const std::filesystem::path& b) {
    const picturetest::Picture first(a);
    const picturetest::Picture second(b);
    if (!first.Ok() || !second.Ok() || first.Width() != second.Width() || first.Height() != second.Height())
      return -1;
    int n = 0;
    for (int y = 0; y < first.Height(); ++y)
      for (int x = 0; x < first.Width(); ++x) n += first.At(x, y) != second.At(x, y) ? 1 : 0;
    return n;
  }

  // In a real window: rounds of the display's events, a tenth of a second of the clock each, and
  // the picture presented.
  static void Settle(int rounds) {
    for (int i = 0; i < rounds; ++i) {
      DisplayWaitEvents(100);
      UserAdvanceClock(100);
      UserPumpUntilIdle();
      DisplayPresent(nullptr);
    }
  }
  // The pane painted again whole and the screen saved as the picture's name with the suffix before
  // its extension.
  void TakeScreen(const std::string& picture, const char* suffix) {
    InvalidateRect(Pane(), nullptr, TRUE);
    Settle(2);
    std::string name = picture;
    name.insert(name.size() - 4, suffix);
    EXPECT_EQ(std::system(("import -window root " + name).c_str()), 0);
  }

  // Under xdotool on a real display: rounds until done answers true (six seconds at most).
  void Settle(const std::function<bool()>& done) { SettleOnDisplay(done); }
  static std::string Move(POINT p) {
    return "xdotool mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + "; sleep 0.2; ";
  }
  // A press, a drag in steps and the release, as xdotool does them.
  static std::string DragScript(POINT from, POINT to, int steps = 4) {
    std::string s = Move(from) + "xdotool mousedown 1; sleep 0.3; ";
    for (int step = 1; step <= steps; ++step)
      s += Move(POINT{from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps});
    return s + "xdotool mouseup 1; sleep 0.3; ";
  }
  // The script run beside the test's own events until done, and a little after.
  void Run(const std::string& script, const std::function<bool()>& done) {
    ASSERT_EQ(std::system(("(sleep 0.3; " + script + ") &").c_str()), 0);
    Settle(done);
    Settle([] { return false; });
  }
  // The screen saved as the picture's name with "-" and the step before its extension.
  static void Keep(const char* png, const char* step) {
    std::string path = png;
    path.insert(path.size() - 4, std::string("-") + step);
    EXPECT_EQ(std::system(("import -window root " + path).c_str()), 0);
  }

  HANDLE view_ = nullptr;
  std::vector<TestObject*> boxes_;
};

}  // namespace designtest
