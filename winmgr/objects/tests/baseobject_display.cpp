// Base objects in a real window: a form of framed, shadowed objects and of objects with raised and
// lowered captions is painted headless, then shown on a real X screen (run under Xvfb with openbox by
// objects_xvfb.sh with VELQ_OBJECTS_XVFB naming the screen's PNG), whose picture must hold the
// headless pane pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "datamgr/styles/stylevalues.h"
#include "display.h"
#include "testing/picturecompare.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/wrappedtext.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewrecords.h"

namespace {

// A pixel is 15 twips and a twip is 16 view units, so a pixel is 240 view units. Object rectangles
// are stored in view units, while the painting code works in twips.
constexpr LONG kPixel = 16 * 15;
constexpr WORD kCaptionKind = 242;

// A base object that writes its kind data, a caption, inside its frame in its font.
LRESULT CaptionHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  // The kind is answered before the base is called, because the base would name its own kind.
  if (message == kObjectGetKind) return kCaptionKind;
  // The base paints first, so that its fill and frame lie under the caption; drawn the other way
  // round, the fill would cover the text.
  const LRESULT answer = BaseObjectHandler(object, message, flags, parameter);
  if (message == kObjectPaint && object->data) {
    RECT box = ObjectViewRectToDc(ObjectBounds(object));
    // The negative amounts shrink the box by 60 twips, four pixels, on each side, which keeps the
    // text off the line that the base has drawn.
    InflateRect(&box, -4 * 15, -4 * 15);
    SelectDrawAttributes(object->attributes, 0, kSelectFont);
    DrawWrappedText(static_cast<const char*>(object->data), box, nullptr, 0, object->attributes, 0);
  }
  return answer;
}

struct Shown {
  LONG left, top, width, height;
  DrawAttributes attributes;
  const char* caption;
};

class ObjectsOnARealScreen : public viewtest::SampleWindow {
 protected:
  // Builds one form view with six objects and leaves it painted in the pane. It returns nothing
  // because the fatal assertion inside needs a void function.
  void ShowForm() {
    SetCurrentView(child_);
    HANDLE view = CreateViewRecord(Document(), kViewForm, nullptr);
    ASSERT_NE(view, nullptr);
    ViewRecord* v = LockViewRecord(view);
    lstrcpyn(v->name, "Looks", sizeof v->name);
    v->mainLayout->tableId = 1;
    const FontSpec font{240, 0xFFFF, 0x0200};
    const COLORREF grey = RGB(0x80, 0x80, 0x80);
    const Shown shown[] = {
        {10, 10, 90, 40, {RGB(0xC0, 0, 0), RGB(0xFF, 0xF0, 0xA0), 0, grey, 2 * 15 * 16, 0, font}, nullptr},
        {120, 10, 90, 40, {0, RGB(0xD0, 0xE8, 0xFF), 0, grey, 15 * 16, kLineStyleSunkenFrame, font}, nullptr},
        {230,
         10,
         90,
         40,
         {0, RGB(0xE0, 0xFF, 0xE0), 0, kNoColour, 15 * 16, kLineStyleRaisedFrame, font},
         nullptr},
        {340,
         10,
         90,
         40,
         {RGB(0, 0, 0x90), kNoColour, 0, grey, 15 * 16, kLineStyleDoubleFrame, font},
         nullptr},
        {10,
         80,
         150,
         40,
         {kNoColour, RGB(0xC0, 0xC0, 0xC0), RGB(0xC0, 0xC0, 0xC0), kNoColour, 0, 0,
          FontSpec{360, 0xFFFF, static_cast<WORD>(0x0200 | kStyleWordRaised)}},
         "Raised"},
        {180,
         80,
         150,
         40,
         {kNoColour, RGB(0xC0, 0xC0, 0xC0), RGB(0xC0, 0xC0, 0xC0), kNoColour, 0, 0,
          FontSpec{360, 0xFFFF, static_cast<WORD>(0x0200 | kStyleWordLowered)}},
         "Lowered"},
    };
    for (const Shown& s : shown) {
      const WORD index = LinkNewViewObject(&v->pages[0]);
      // The link call gives a number that counts from one, while the entries array counts from
      // zero.
      ViewObjectEntry& e = v->pages[0].entries[index - 1];
      e.handler = s.caption ? &CaptionHandler : &BaseObjectHandler;
      // The caption is a string literal, so the entry borrows it and never owns it; TearDown takes
      // the pointer out again before the view goes.
      e.data = const_cast<char*>(s.caption);
      e.placement = ObjectPlacement{kPlacementRepeatedBody, 1, v->mainLayout};
      // The first object, 10, 10, 90, 40 in pixels, becomes 2400, 2400, 24000, 12000 in view
      // units.
      e.rect =
          LongRect{s.left * kPixel, s.top * kPixel, (s.left + s.width) * kPixel, (s.top + s.height) * kPixel};
      e.attributes = s.attributes;
      e.namedStyle = kNoNamedStyle;
    }
    UnlockViewRecord(view);
    RebuildPanelTable(view);
    SetViewWindowView(child_, view);
    HWND pane = GetViewPane(child_);
    InvalidateRect(pane, nullptr, TRUE);
    // The pump lets the pending paint run, so the pane holds the finished form when the caller
    // saves its picture.
    UserPumpUntilIdle();
  }
  void TearDown() override {
    // The captions are the test's: the view must not free them.
    ViewRecord* v = CurrentViewRecordOf();
    // A skipped test comes through here too, without having built the form, so a missing view or
    // missing pages simply leave nothing to clear.
    if (v && v->pages)
      for (WORD i = 1; i <= v->pages[0].count; ++i) v->pages[0].entries[i - 1].data = nullptr;
    SampleWindow::TearDown();
  }
};

// Where the pane's picture lies in the screen's: the offset at which its first rows are found.
bool FindIn(const picturetest::Picture& screen, const picturetest::Picture& pane, int* atX, int* atY) {
  // A pane larger than the screen in either direction gives the loops no position to try, and the
  // answer is false.
  for (int y = 0; y + pane.Height() <= screen.Height(); ++y)
    for (int x = 0; x + pane.Width() <= screen.Width(); ++x) {
      bool same = true;
      // Four rows sampled at every seventh pixel are enough to pick a candidate cheaply. A match
      // here does not prove the whole pane equal; the test compares the remaining pixels itself.
      for (int py = 0; same && py < 4; ++py)
        for (int px = 0; same && px < pane.Width(); px += 7)
          same = screen.At(x + px, y + py) == pane.At(px, py);
      if (same) {
        *atX = x;
        *atY = y;
        return true;
      }
    }
  return false;
}

// The pane is saved to a file first, then the screen is captured, and the two pictures are
// compared at the offset FindIn reports. Neither picture is read before both have been written.
TEST_F(ObjectsOnARealScreen, TheRealWindowShowsThePaneAsItIsPaintedHeadless) {
  const char* png = getenv("VELQ_OBJECTS_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_OBJECTS_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ShowForm();
  const auto headless = picturetest::PictureOutputDir("velq-objects-xvfb") / "pane.png";
  ASSERT_TRUE(UserSaveWindowPNG(GetViewPane(child_), headless.c_str()));
  // The window reaches the screen through a separate server and window manager, so several rounds
  // of presenting, waiting and pumping give it time to be mapped and drawn before the capture.
  for (int i = 0; i < 5; ++i) {
    DisplayPresent(nullptr);
    DisplayWaitEvents(100);
    UserPumpUntilIdle();
  }
  // Capturing the root window takes the whole screen, which is why the pane has to be searched for
  // in the result.
  const std::string command = std::string("import -window root ") + png;
  ASSERT_EQ(system(command.c_str()), 0);
  DisplaySetBackend(nullptr);

  const picturetest::Picture pane(headless);
  const picturetest::Picture screen(png);
  ASSERT_TRUE(pane.Ok() && screen.Ok());
  int x = 0;
  int y = 0;
  ASSERT_TRUE(FindIn(screen, pane, &x, &y)) << "the pane is not on the screen";
  // Differences are counted rather than asserted one by one, so a failure tells how many pixels
  // are off instead of stopping at the first.
  int differing = 0;
  for (int py = 0; py < pane.Height(); ++py)
    for (int px = 0; px < pane.Width(); ++px)
      if (screen.At(x + px, y + py) != pane.At(px, py)) ++differing;
  EXPECT_EQ(differing, 0);
}

}  // namespace
