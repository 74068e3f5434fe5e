// The draw cache as the current view changes: a new window is drawn with what its own DC was given,
// and when the DC text is measured on changes, the one the cache's font was selected into gets the
// system font back.
#include <gtest/gtest.h>

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "user.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/printerstate.h"

namespace {

// Text measured for a printer other than the screen.
constexpr WORD kPrinterKindPrinter = 1;

class CurrentViewDrawCache : public ::testing::Test {
 protected:
  void SetUp() override {
    savedKind = PrinterKind;
    savedInfo = PrinterInfoContext;
    first = CreateWindow("STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    second = CreateWindow("STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    firstPrinter = CreateCompatibleDC(nullptr);
    secondPrinter = CreateCompatibleDC(nullptr);
    PrinterKind = kPrinterKindPrinter;
  }
  void TearDown() override {
    ResetViewDrawCache();
    ReleaseCurrentView();
    CurrentViewDC = nullptr;
    DrawingDC = nullptr;
    TextReferenceDC = nullptr;
    DrawCacheDC = nullptr;
    PrinterKind = savedKind;
    PrinterInfoContext = savedInfo;
    PurgeUnusedCachedFonts();
    DeleteDC(firstPrinter);
    DeleteDC(secondPrinter);
    DestroyWindow(first);
    DestroyWindow(second);
  }
  static DrawAttributes Attributes() {
    DrawAttributes a{};
    a.lineColour = RGB(0x80, 0, 0);
    a.fillColour = RGB(0xFF, 0xFF, 0xC0);
    a.shadowColour = kNoColour;
    a.lineWidth = kOnePointLine;
    a.font = FontSpec{240, 0xFFFF, 0x0200};
    return a;
  }
  HWND first = nullptr;
  HWND second = nullptr;
  HDC firstPrinter = nullptr;
  HDC secondPrinter = nullptr;

 private:
  WORD savedKind = 0;
  HDC savedInfo = nullptr;
};

TEST_F(CurrentViewDrawCache, ANewReferenceDcLeavesNoCachedFontInTheOldOne) {
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  PrinterInfoContext = firstPrinter;
  ASSERT_EQ(SetCurrentGridWindow(first), 1);
  ASSERT_EQ(TextReferenceDC, firstPrinter);
  SelectDrawAttributes(Attributes(), 0, kSelectFont);
  HGDIOBJ font = GetDrawCache().font;
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(GetCurrentObject(firstPrinter, OBJ_FONT), font);
  // The view is let go of without a word to the cache, and another is taken up for another printer.
  ReleaseCurrentView();
  PrinterInfoContext = secondPrinter;
  ASSERT_EQ(SetCurrentGridWindow(second), 1);
  EXPECT_EQ(TextReferenceDC, secondPrinter);
  EXPECT_EQ(DrawCacheDC, secondPrinter);
  EXPECT_EQ(GetCurrentObject(firstPrinter, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetDrawCache().font, nullptr);
  // The next selection makes the font for the new printer.
  SelectDrawAttributes(Attributes(), 0, kSelectFont);
  EXPECT_EQ(GetCurrentObject(secondPrinter, OBJ_FONT), GetDrawCache().font);
  EXPECT_EQ(GetCurrentObject(DrawingDC, OBJ_FONT), GetDrawCache().font);
}

TEST_F(CurrentViewDrawCache, AnotherWindowIsDrawnWithWhatItsOwnDcWasGiven) {
  PrinterKind = kPrinterKindScreen;
  ASSERT_EQ(SetCurrentGridWindow(first), 1);
  SelectDrawAttributes(Attributes(), 0, kSelectFont);
  ASSERT_EQ(SetCurrentGridWindow(second), 1);
  SelectDrawAttributes(Attributes(), 0, kSelectFont);
  LOGPEN pen{};
  GetObject(GetCurrentObject(DrawingDC, OBJ_PEN), sizeof pen, &pen);
  EXPECT_EQ(pen.lopnColor, RGB(0x80, 0, 0));
  EXPECT_EQ(GetCurrentObject(DrawingDC, OBJ_FONT), GetDrawCache().font);
}

}  // namespace
