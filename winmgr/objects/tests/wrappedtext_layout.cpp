// Wrapped text as laid out and drawn: where lines break (between words, at line ends and inside a
// word too wide for its box), where they stand (alignment, pitch, the lines that fit at 100 %), what
// fills the box around them, and the grey block of a font too small to read. Lengths are measured
// on the canvas with the pinned fixed-pitch face, so the cases hold on any machine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/styles/stylevalues.h"
#include "gdi.h"
#include "gdi/testing.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/tests/text_testing.h"
#include "winmgr/objects/wrappedtext.h"
#include "winmgr/program/viewcontext.h"

namespace {

using texttest::kInk;
using texttest::kLightGrey;
using texttest::kPaper;
using texttest::kYellow;
using texttest::TextAttributes;

// Font sizes are in twips, twenty to a point: 12 * 20 = 240.
constexpr DWORD kTwelvePoint = 240;

// The width helpers select the font through SelectDrawAttributes and then ask GDI, so the
// expectations follow whatever scale the test has set. They leave that font selected in dc.
class WrappedText : public texttest::TextCanvas {
 protected:
  // The advance of one character of the attributes' font at the current scale.
  LONG CharWidth(const DrawAttributes& a) {
    // GetTextExtentPoint measures with whatever font the DC holds, so the selection has to come
    // first. One M stands for any character because the face is fixed-pitch.
    SelectDrawAttributes(a, 0, kSelectFont);
    SIZE size{};
    GetTextExtentPoint(dc, "M", 1, &size);
    return size.cx;
  }
  LONG TextWidth(const DrawAttributes& a, const char* text) {
    SelectDrawAttributes(a, 0, kSelectFont);
    SIZE size{};
    GetTextExtentPoint(dc, text, static_cast<int>(strlen(text)), &size);
    return size.cx;
  }
  // The font's height at 100 %, whatever the current scale.
  LONG FullHeight(const DrawAttributes& a) {
    // Needs a current view state, since the scale is swapped in it. A test that has set the state
    // to null has to get its height another way, as the last lines of
    // TheViewsScaleWordIsAsItWasAfterwards do.
    ViewState* state = GetCurrentViewState();
    const WORD scale = state->scaleWord;
    state->scaleWord = kViewScaleFull;
    SelectDrawAttributes(a, 0, kSelectFont);
    const LONG height = SelectedReferenceMetrics().tmHeight;
    // The scale word goes back before the return, so a test may call this in the middle of a
    // zoomed case. The font selected in dc is still the one for 100 %.
    state->scaleWord = scale;
    return height;
  }
  // The ink of one pixel row or column range: whether any pixel in it differs from the paper.
  bool InkIn(int left, int top, int right, int bottom, COLORREF background = kPaper) const {
    // Right and bottom are left out of the search, as in a RECT: 10 to 40 looks at rows 10 to 39.
    // An empty range has no ink.
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (PixelAt(x, y) != background) return true;
    return false;
  }
  // Every pixel of the canvas, to compare two drawings.
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> all;
    for (int y = 0; y < canvasHeight; ++y)
      for (int x = 0; x < canvasWidth; ++x) all.push_back(PixelAt(x, y));
    return all;
  }
};

// The line pitch at a scale: the height at 100 % converted, rounded.
LONG Pitch(LONG fullHeight, WORD scale) {
  // Adding half the divisor rounds to the nearest unit. A font 270 high at scale 21 gives (270 *
  // 16 + 10) / 21 = 206, where plain division would give 205.
  return (fullHeight * kViewScaleFull + scale / 2) / scale;
}

// The box's top left corner, 10 pixels in, and a box of the width and height from there.
RECT BoxOf(LONG width, LONG height) {
  const LONG origin = 10 * surfacetest::kTwipsPerPixel;
  return RECT{origin, origin, origin + width, origin + height};
}

TEST_F(WrappedText, AWordWiderThanItsBoxIsCutBetweenCharactersAtLeastOneALine) {
  const DrawAttributes a = TextAttributes(kTwelvePoint);
  const LONG w = CharWidth(a);
  const LONG pitch = FullHeight(a);
  ASSERT_GT(w, 0);
  // The count is twelve letters divided by the whole characters that fit, rounded up. A width of 5
  // * w gives lines of 5, 5 and 2 letters; one twip less holds four and gives 4, 4 and 4. Below
  // two characters each line still takes one letter, so even a width of 0 ends after twelve lines
  // instead of never advancing.
  struct Case {
    LONG width;
    WORD lines;
  } cases[] = {{12 * w, 1}, {6 * w, 2},      {5 * w, 3}, {5 * w - 1, 3}, {4 * w, 3},
               {3 * w, 4},  {w + w / 2, 12}, {w, 12},    {w / 2, 12},    {0, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // The height of 1000 does not limit the count: a call that is given a used rectangle and no
    // kWrapCountLines measures the whole text, so twelve lines reach below the box.
    const RECT box = BoxOf(c.width, 1000);
    TextExtentRect used{};
    EXPECT_EQ(DrawWrappedText("ABCDEFGHIJKL", box, &used, 0, a, 0), c.lines);
    EXPECT_EQ(used.left, box.left);
    EXPECT_EQ(used.top, box.top);
    EXPECT_EQ(used.bottom, box.top + c.lines * pitch);
    // A single line reports its own width, twelve characters from the left edge. Once the text has
    // been broken the used rectangle runs to the box's right edge, even where the cut lines are
    // shorter, as with 5 * w - 1.
    EXPECT_EQ(used.right, c.lines == 1 ? box.left + 12 * w : box.right);
  }
}

TEST_F(WrappedText, BrokenLinesDrawAsTheSameTextBrokenByHand) {
  const DrawAttributes a = TextAttributes(kTwelvePoint);
  const LONG w = CharWidth(a);
  // In nine characters "one two" takes seven, "three" would bring it to thirteen, and "three four"
  // needs ten, so there are three lines. Thirteen characters hold "one two three" exactly, which
  // shows that a line may fill the box to its edge.
  struct Case {
    const char* text;
    LONG chars;
    const char* byHand;
  } cases[] = {
      {"ABCDEFGHIJKL", 5, "ABCDE\r\nFGHIJ\r\nKL"},
      {"ABCDEFGHIJKL", 4, "ABCD\nEFGH\nIJKL"},
      // Words go whole onto the next line; the space at the break is dropped.
      {"one two three four", 9, "one two\nthree\nfour"},
      {"one two three four", 13, "one two three\nfour"},
      // A tab is a place to break as a space is.
      {"one\ttwo", 5, "one\ntwo"},
      // A long word after a short one starts its own line and is cut there.
      {"ab CDEFGHIJ", 5, "ab\nCDEFG\nHIJ"},
  };
  int picture = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const RECT box = BoxOf(c.chars * w, 6 * FullHeight(a));
    Clear();
    DrawWrappedText(c.text, box, nullptr, 0, a, 0);
    Save("velq-wrappedtext", "broken-" + std::to_string(++picture) + ".png");
    const auto wrapped = Pixels();
    Clear();
    // Twenty characters are more than the longest line broken by hand, the thirteen of "one two
    // three", so in this box only the written breaks act. The top left corner is the same for both
    // boxes, which lets the two canvases be compared pixel by pixel.
    const RECT wide = BoxOf(20 * w, 6 * FullHeight(a));
    DrawWrappedText(c.byHand, wide, nullptr, 0, a, 0);
    EXPECT_TRUE(wrapped == Pixels());
  }
}

TEST_F(WrappedText, CarriageReturnsAndLineFeedsBreakLinesAndAPairBreaksOnce) {
  const DrawAttributes a = TextAttributes(kTwelvePoint);
  const RECT box = BoxOf(20 * CharWidth(a), 10 * FullHeight(a));
  // CR and LF each break a line, and only CR followed directly by LF counts as one break: "a\r\nb"
  // has two lines but "a\n\rb" has three. A break at the very end opens no further line, while one
  // at the very start leaves an empty first line that is counted.
  struct Case {
    const char* text;
    WORD lines;
  } cases[] = {{"a\rb", 2},  {"a\nb", 2},  {"a\r\nb", 2}, {"a\r\n\r\nb", 3}, {"a\n\rb", 3},
               {"a\r\n", 1}, {"\r\nb", 2}, {"ab", 1},     {"a\r\rb", 3},     {"a\n\nb", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextExtentRect used{};
    EXPECT_EQ(DrawWrappedText(c.text, box, &used, 0, a, 0), c.lines);
    // Empty lines take a full line's height, so "a\r\n\r\nb" reaches three heights down.
    EXPECT_EQ(used.bottom, box.top + c.lines * FullHeight(a));
  }
}

TEST_F(WrappedText, AnEmptyTextUsesOnlyTheTopLeftPoint) {
  const DrawAttributes a = TextAttributes(kTwelvePoint);
  const RECT box = BoxOf(1000, 1000);
  for (const char* text : {"", static_cast<const char*>(nullptr)}) {
    // The rectangle starts with values that could not be the answer, so the checks prove that all
    // four sides are written even when there is no text to lay out. A null text and an empty one
    // answer alike.
    TextExtentRect used{1, 2, 3, 4};
    EXPECT_EQ(DrawWrappedText(text, box, &used, 0, a, 0), 0);
    EXPECT_EQ(used.left, box.left);
    EXPECT_EQ(used.top, box.top);
    EXPECT_EQ(used.right, box.left);
    EXPECT_EQ(used.bottom, box.top);
  }
}

TEST_F(WrappedText, AFontUnderEightyTwipsAsShownIsALightGreyBlock) {
  // The size as shown is size * 16 / scale, and the limit itself still counts as readable: 160 *
  // 16 / 32 = 80 is drawn as text, 140 * 16 / 32 = 70 is not.
  struct Case {
    DWORD size;
    WORD scale;
    bool grey;
  } cases[] = {
      {160, 32, false},                   // 8 points at 50 %: 80 twips as shown, just readable
      {140, 32, true},                    // 7 points at 50 %: 70 twips
      {160, 64, true},                    // 8 points at 25 %
      {80, 16, false},                    // 4 points at 100 %
      {70, 16, true},   {240, 64, true},  // 12 points at 25 %: 60 twips
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " at " << c.scale);
    SetScale(c.scale);
    const DrawAttributes a = TextAttributes(c.size, 0, kYellow);
    const RECT box = Twips(RECT{10, 10, 110, 40});
    Clear();
    const WORD drawn = DrawWrappedText("MMMM MMMM MMMM", box, nullptr, ETO_OPAQUE, a, 0);
    if (c.grey) {
      // The block stands in for the text but does not count as showing it, so the answer is 0. It
      // also takes the place of the yellow fill, although the attributes name that colour and
      // ETO_OPAQUE is set.
      EXPECT_EQ(drawn, 0);
      for (int y = 10; y < 40; y += 3)
        for (int x = 10; x < 110; x += 3) ASSERT_EQ(PixelAt(x, y), kLightGrey) << x << "," << y;
      // One pixel outside the corners is still paper: the block keeps to the box, whose right and
      // bottom edges are not part of it.
      EXPECT_EQ(PixelAt(9, 9), kPaper);
      EXPECT_EQ(PixelAt(110, 40), kPaper);
      // Behind text only: nothing at all.
      Clear();
      DrawWrappedText("MMMM MMMM MMMM", box, nullptr, kWrapBackgroundBehindText, a, 0);
      EXPECT_FALSE(InkIn(0, 0, canvasWidth, canvasHeight));
    } else {
      EXPECT_EQ(drawn, 1);
      EXPECT_EQ(PixelAt(60, 38), kYellow);
      // A pixel counts as ink here only when it is neither the fill nor the grey of the block, so
      // a box wrongly painted as a block would not pass for text.
      bool ink = false;
      for (int y = 10; y < 40 && !ink; ++y)
        for (int x = 10; x < 110 && !ink; ++x) ink = PixelAt(x, y) != kYellow && PixelAt(x, y) != kLightGrey;
      EXPECT_TRUE(ink);
    }
    // Measuring lays the text out whatever its size.
    TextExtentRect used{};
    EXPECT_GE(DrawWrappedText("MMMM", box, &used, 0, a, 0), 1);
  }
}

TEST_F(WrappedText, AlignedLinesStandWhereTheStyleWordSays) {
  const char* text = "ABC";
  for (WORD scale : {WORD{8}, WORD{16}, WORD{21}, WORD{32}}) {
    SetScale(scale);
    const DrawAttributes plain = TextAttributes(kTwelvePoint);
    const LONG w = TextWidth(plain, text);
    // The right margin is one point converted to the scale and rounded, then doubled. At 16 that
    // is 2 * (328 / 16) = 40 twips, at 21 it is 2 * (330 / 21) = 30, and at 8 it is 2 * (324 / 8)
    // = 80.
    const LONG margin = 2 * ((320 + scale / 2) / scale);
    const RECT box = BoxOf(10 * CharWidth(plain) + 7, 2000);
    const LONG boxWidth = box.right - box.left;
    // With both the left and the right bit set, left wins. Right-aligned text ends the margin
    // short of the box's edge, while centred text ignores the margin and halves the width left
    // over, cutting an odd twip.
    struct Case {
      WORD style;
      LONG right;
    } cases[] = {
        {0, box.left + w},
        {kStyleWordLeft, box.left + w},
        {kStyleWordLeft | kStyleWordRight, box.left + w},
        {kStyleWordRight, box.right - margin},
        {kStyleWordCentre, box.left + (boxWidth - w) / 2 + w},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "style " << c.style << " at " << scale);
      TextExtentRect used{};
      EXPECT_EQ(DrawWrappedText(text, box, &used, 0, TextAttributes(kTwelvePoint, c.style), 0), 1);
      EXPECT_EQ(used.right, c.right);
    }
  }
}

TEST_F(WrappedText, RightAlignedTextLeavesTwoPointsOfTheBoxBare) {
  // At 100 % two points are 40 twips: nearly three pixels of the canvas.
  const DrawAttributes a = TextAttributes(kTwelvePoint, kStyleWordRight);
  const RECT box = Twips(RECT{10, 10, 200, 40});
  ASSERT_EQ(DrawWrappedText("MMM", box, nullptr, 0, a, 0), 1);
  // The pixel column where right-aligned text should end. The checks allow for rounding around it:
  // nothing from the next column on, ink within the last five columns, and nothing further left
  // than three characters and two pixels.
  const int edge = static_cast<int>((box.right - 40) / surfacetest::kTwipsPerPixel);
  EXPECT_FALSE(InkIn(edge + 1, 10, 200, 40));
  EXPECT_TRUE(InkIn(edge - 4, 10, edge + 1, 40));
  EXPECT_FALSE(InkIn(10, 10, edge - 3 * CharWidth(a) / surfacetest::kTwipsPerPixel - 2, 40));
}

TEST_F(WrappedText, CountingAnswersTheLinesThatFitAtFullScale) {
  const char* text = "1\r2\r3\r4\r5";
  // The answer holds the number of lines that fit after the skipped ones, with kWrapAllLaidOut
  // added once the text's last line is among them. Five lines with two skipped leave three: a box
  // three lines high takes them all and gets the flag, one of 2.9 lines takes two and does not.
  struct Case {
    WORD scale;
    double lines;  // the box's height in lines of the font at 100 %
    WORD skip;
    WORD answer;
  } cases[] = {
      {16, 3.5, 0, 3},
      {16, 5, 0, 5 | kWrapAllLaidOut},
      {16, 8, 0, 5 | kWrapAllLaidOut},
      {16, 3, 2, 3 | kWrapAllLaidOut},
      {16, 2.9, 2, 2},
      {16, 0, 0, 0},
      {21, 2.5, 0, 2},
      {32, 4.2, 0, 4},
      {8, 4.99, 0, 4},
      {8, 5, 1, 4 | kWrapAllLaidOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines at " << c.scale << " skipping " << c.skip);
    SetScale(c.scale);
    const DrawAttributes a = TextAttributes(kTwelvePoint);
    const LONG full = FullHeight(a);
    // The box's height in view-DC units at the scale.
    const auto height = static_cast<LONG>(std::lround(c.lines * full * kViewScaleFull / c.scale));
    // The height is rounded to whole units at the scale, yet 4.99 lines must still count as four
    // and 5 as five after it is converted back to 100 %.
    const RECT box = BoxOf(3000, height);
    TextExtentRect used{};
    EXPECT_EQ(DrawWrappedText(text, box, &used, kWrapCountLines, a, c.skip), c.answer);
    // Without counting the whole text is measured, the box's height aside.
    EXPECT_EQ(DrawWrappedText(text, box, &used, 0, a, c.skip), 5 - c.skip);
    // The pitch is rounded once and then multiplied by the lines. For a font 270 high at scale 21,
    // five lines reach 5 * 206 = 1030 units, not the 1029 that rounding the total would give.
    EXPECT_EQ(used.bottom, box.top + (5 - c.skip) * Pitch(full, c.scale));
  }
}

TEST_F(WrappedText, DrawingAtAZoomCountsEveryLineThatFitsAtFullScaleEvenWhereRoundingCutsIt) {
  const DrawAttributes a = TextAttributes(2 * kTwelvePoint);
  const LONG full = FullHeight(a);
  // A scale whose pitch rounds up, so that the second of two lines that fit at 100 % reaches past
  // the box as drawn.
  WORD scale = 0;
  LONG height = 0;
  for (WORD s = 17; s <= 40 && !scale; ++s) {
    // The smallest height that still converts back to two full lines at 100 %, the division
    // rounding up. For a font 540 high at scale 23 it is 751, while the pitch is 376 and two lines
    // need 752: they fit when counted and are one unit too high when drawn.
    const LONG h = (32 * full - 8 + s - 1) / s;
    if ((h * s + 8) / 16 >= 2 * full && 2 * Pitch(full, s) > h) {
      scale = s;
      height = h;
    }
  }
  // The search depends on the font's real height, so the test stops here if no scale from 17 to 40
  // brings the two roundings apart.
  ASSERT_NE(scale, 0);
  SetScale(scale);
  const RECT box = BoxOf(3000, height);
  const LONG pitch = Pitch(full, scale);
  // The first pixel row clear of the first line. Looking from here down sees the second line
  // alone.
  const int secondTop = static_cast<int>((box.top + pitch) / surfacetest::kTwipsPerPixel) + 1;
  const int bottom = static_cast<int>(box.bottom / surfacetest::kTwipsPerPixel);
  ASSERT_LT(secondTop, bottom);
  TextExtentRect used{};
  // This call measures and leaves no ink. No Clear stands between it and the check after the next
  // drawing.
  EXPECT_EQ(DrawWrappedText("MMM\rMMM\rMMM", box, &used, kWrapCountLines, a, 0), 2);
  // Without counting the cut line is left out; counting draws it.
  EXPECT_EQ(DrawWrappedText("MMM\rMMM\rMMM", box, nullptr, 0, a, 0), 0);
  EXPECT_FALSE(InkIn(10, secondTop, 100, bottom + 4));
  Clear();
  DrawWrappedText("MMM\rMMM\rMMM", box, nullptr, kWrapCountLines, a, 0);
  EXPECT_TRUE(InkIn(10, secondTop, 100, bottom + 4));
}

TEST_F(WrappedText, TheFirstLineIsDrawnWholeInABoxLowerThanTheFont) {
  const DrawAttributes a = TextAttributes(kTwelvePoint);
  const RECT box = BoxOf(3000, FullHeight(a) / 3);
  // The answer is 0 because the line does not fit in a third of its height, but it is drawn all
  // the same and not clipped: its ink is looked for below the box's bottom edge.
  EXPECT_EQ(DrawWrappedText("MMM", box, nullptr, 0, a, 0), 0);
  const int boxBottom = static_cast<int>(box.bottom / surfacetest::kTwipsPerPixel);
  EXPECT_TRUE(InkIn(10, boxBottom + 1, 60, boxBottom + 12));
}

TEST_F(WrappedText, TheBoxBelowTheTextTakesTheFillColourUnlessThereIsNone) {
  const RECT box = Twips(RECT{10, 10, 150, 100});
  // The fill below the text does not depend on ETO_OPAQUE. It is left out when the attributes hold
  // no valid colour and also when the lines are being counted, even with a valid one.
  struct Case {
    DWORD fill;
    WORD flags;
    COLORREF below;
  } cases[] = {
      {kYellow, 0, kYellow},
      {kYellow, ETO_OPAQUE, kYellow},
      {kNoColour, 0, kPaper},
      {0x04000000, 0, kPaper},  // not a colour either
      {kYellow, kWrapCountLines, kPaper},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.fill << " flags " << c.flags);
    Clear();
    const DrawAttributes a = TextAttributes(kTwelvePoint, 0, c.fill);
    EXPECT_EQ(DrawWrappedText("MM", box, nullptr, c.flags, a, 0), 1);
    // The samples start 30 pixels below the top of the box, under the single line of text, so they
    // see the fill and no glyphs.
    for (int y = 40; y < 100; y += 7)
      for (int x = 10; x < 150; x += 7) ASSERT_EQ(PixelAt(x, y), c.below) << x << "," << y;
    EXPECT_EQ(PixelAt(150, 60), kPaper);
    EXPECT_EQ(PixelAt(60, 100), kPaper);
  }
}

TEST_F(WrappedText, DrawingAnswersOneOnlyWhenTheWholeTextWasShown) {
  const DrawAttributes a = TextAttributes(kTwelvePoint);
  const LONG full = FullHeight(a);
  const RECT box = BoxOf(3000, 3 * full);
  EXPECT_EQ(DrawWrappedText("a\rb\rc", box, nullptr, 0, a, 0), 1);
  EXPECT_EQ(DrawWrappedText("a\rb\rc\rd", box, nullptr, 0, a, 0), 0);
  // A skipped line counts as not shown, so the answer is 0 although the two remaining lines fit
  // easily.
  EXPECT_EQ(DrawWrappedText("a\rb\rc", box, nullptr, 0, a, 1), 0);
  // One twip less than three lines is enough to lose the last one.
  EXPECT_EQ(DrawWrappedText("a\rb\rc", BoxOf(3000, 3 * full - 1), nullptr, 0, a, 0), 0);
}

TEST_F(WrappedText, SkippedLinesLeaveTheirPlaceToTheLinesAfterThem) {
  const DrawAttributes a = TextAttributes(kTwelvePoint);
  const RECT box = BoxOf(3000, 4 * FullHeight(a));
  DrawWrappedText("one\rtwo\rthree", box, nullptr, 0, a, 1);
  const auto skipped = Pixels();
  Clear();
  DrawWrappedText("two\rthree", box, nullptr, 0, a, 0);
  EXPECT_TRUE(skipped == Pixels());
}

TEST_F(WrappedText, BehindTextTheBackgroundCoversOnlyTheTextOfEachLine) {
  const DrawAttributes a = TextAttributes(kTwelvePoint, kStyleWordCentre, kYellow);
  const RECT box = Twips(RECT{10, 10, 200, 30});
  DrawWrappedText("MM", box, nullptr, ETO_OPAQUE | kWrapBackgroundBehindText, a, 0);
  // These two pixels lie just inside the left and right ends of the box, far from the centred text
  // in the middle around column 105. They stay paper with the background behind the text and turn
  // yellow without that flag.
  EXPECT_EQ(PixelAt(12, 14), kPaper);
  EXPECT_EQ(PixelAt(197, 14), kPaper);
  EXPECT_TRUE(InkIn(95, 10, 115, 30));
  Clear();
  DrawWrappedText("MM", box, nullptr, ETO_OPAQUE, a, 0);
  EXPECT_EQ(PixelAt(12, 14), kYellow);
  EXPECT_EQ(PixelAt(197, 14), kYellow);
}

TEST_F(WrappedText, OnAPrinterAnEmptyLineBehindTextIsFilledInsteadOfWritten) {
  const auto pdf = std::filesystem::temp_directory_path() / "velq-wrappedtext-printer.pdf";
  HDC printer = CreateDC("PDF", nullptr, pdf.c_str(), nullptr);
  ASSERT_NE(printer, nullptr);
  // The drawing goes to a memory DC made compatible with the PDF printer and holding a 32-bit
  // bitmap, so the code under test sees a printer's DC while the test can read the pixels back.
  HDC page = CreateCompatibleDC(printer);
  HBITMAP bitmap = CreateBitmap(canvasWidth, canvasHeight, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(page, bitmap);
  surfacetest::MapToTwips(page);
  const RECT all = Twips(RECT{0, 0, canvasWidth, canvasHeight});
  HBRUSH paper = CreateSolidBrush(kPaper);
  FillRect(page, &all, paper);
  DeleteObject(paper);
  // The cache is emptied with the old DC before the three globals move to the page, and with the
  // page before they move back and the page is deleted. Otherwise objects cached for one DC could
  // be taken for the other.
  ClearDrawCache(dc, dc, dc);
  DrawingDC = TextReferenceDC = CurrentViewDC = page;

  const DrawAttributes a = TextAttributes(kTwelvePoint, 0, kYellow);
  const LONG full = FullHeight(a);
  const RECT box = BoxOf(3000, 5 * full);
  DrawWrappedText("M\r\rM", box, nullptr, kWrapBackgroundBehindText, a, 0);
  // The middle of the second row, the empty line between the two breaks. Column 150 lies well to
  // the right of the M in the first row, so that row shows paper there and the empty one shows the
  // fill.
  const int secondMiddle = static_cast<int>((box.top + full + full / 2) / surfacetest::kTwipsPerPixel);
  const int firstMiddle = static_cast<int>((box.top + full / 2) / surfacetest::kTwipsPerPixel);
  EXPECT_EQ(GetPixel(page, 150 * surfacetest::kTwipsPerPixel, secondMiddle * surfacetest::kTwipsPerPixel),
            kYellow);
  EXPECT_EQ(GetPixel(page, 150 * surfacetest::kTwipsPerPixel, firstMiddle * surfacetest::kTwipsPerPixel),
            kPaper);

  ClearDrawCache(page, page, page);
  DrawingDC = TextReferenceDC = CurrentViewDC = dc;
  // The bitmap has to leave the DC before it can be deleted, because GDI does not delete a bitmap
  // that is still selected.
  SelectObject(page, old);
  DeleteDC(page);
  DeleteObject(bitmap);
  DeleteDC(printer);
  std::filesystem::remove(pdf);

  // The screen leaves the empty line alone.
  DrawWrappedText("M\r\rM", box, nullptr, kWrapBackgroundBehindText, a, 0);
  EXPECT_EQ(PixelAt(150, secondMiddle), kPaper);
}

TEST_F(WrappedText, AFontThatCannotBeMadeLaysOutNoLineAndDrawsNothing) {
  // No other test here uses a size of 333 twips, so the font has to be created and cannot come
  // from an earlier test's cache.
  const DrawAttributes a = TextAttributes(333, 0, kYellow);
  GdiFailNextFontCreations(8);
  TextExtentRect used{};
  const RECT box = BoxOf(3000, 3000);
  EXPECT_EQ(DrawWrappedText("abc", box, &used, 0, a, 0), 0);
  EXPECT_EQ(used.right, box.left);
  EXPECT_EQ(used.bottom, box.top);
  EXPECT_EQ(DrawWrappedText("abc", box, nullptr, 0, a, 0), 0);
  // Takes back whatever is left of the eight failures, so that the drawing below can make its
  // font.
  GdiFailNextFontCreations(0);
  EXPECT_FALSE(InkIn(0, 0, canvasWidth, canvasHeight));
  // Once it can be made, the text is there.
  EXPECT_EQ(DrawWrappedText("abc", box, nullptr, 0, a, 0), 1);
  EXPECT_TRUE(InkIn(0, 0, canvasWidth, canvasHeight));
}

TEST_F(WrappedText, TheViewsScaleWordIsAsItWasAfterwards) {
  SetScale(21);
  TextExtentRect used{};
  DrawWrappedText("abc", BoxOf(3000, 3000), &used, 0, TextAttributes(kTwelvePoint), 0);
  EXPECT_EQ(GetCurrentViewState()->scaleWord, 21);
  // From here on FullHeight cannot be used, as it writes to the view state. The height is read
  // from the font the last call left selected.
  SetCurrentViewState(nullptr);
  // Without a view the text is laid out at 100 %.
  const DrawAttributes a = TextAttributes(kTwelvePoint);
  EXPECT_EQ(DrawWrappedText("abc\rdef", BoxOf(3000, 3000), &used, 0, a, 0), 2);
  EXPECT_EQ(used.bottom, BoxOf(0, 0).top + 2 * SelectedReferenceMetrics().tmHeight);
}

TEST_F(WrappedText, RepaintingAtAZoomMakesNoPenBrushOrFontAnew) {
  SetScale(32);
  DrawAttributes a = TextAttributes(kTwelvePoint, 0, kYellow);
  a.lineColour = kInk;
  const RECT box = BoxOf(3000, 3000);
  // The first drawing may create whatever it needs. The counters are reset after it, so the loop
  // below has to manage entirely with objects already made.
  ASSERT_EQ(DrawWrappedText("one two\rthree", box, nullptr, ETO_OPAQUE, a, 0), 1);
  GdiResetCreationCounts();
  const DWORD live = GdiDebugObjectCount();
  HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
  // Drawing and counting take turns because counting needs the font at 100 % and drawing the
  // zoomed one. Changing between them must find both ready.
  for (int i = 0; i < 3; ++i) {
    TextExtentRect used{};
    DrawWrappedText("one two\rthree", box, nullptr, ETO_OPAQUE, a, 0);
    DrawWrappedText("one two\rthree", box, &used, kWrapCountLines, a, 0);
  }
  const GdiCreationCounts made = GdiGetCreationCounts();
  EXPECT_EQ(made.pens, 0);
  EXPECT_EQ(made.brushes, 0);
  EXPECT_EQ(made.fonts, 0);
  EXPECT_EQ(GdiDebugObjectCount(), live);
  // The font of the zoom stays selected, and the background mode the fill gave.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  // A drawing without ETO_OPAQUE also leaves the background mode as it found it.
  DrawWrappedText("one", box, nullptr, 0, a, 0);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
}

}  // namespace
