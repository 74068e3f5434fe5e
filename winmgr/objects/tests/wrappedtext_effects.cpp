// Text with the font's relief and the colours of edit windows. The relief is painted and compared
// with the reference pictures in tests/data/effecttext (made with the pinned Liberation face; the
// pictures made are left in the temporary folder's velq-effecttext), and recorded into a metafile
// whose records, read back by hand, show each write with its place and colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/styles/stylevalues.h"
#include "gdi.h"
#include "gdi/testing.h"
#include "testing/picturecompare.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/tests/text_testing.h"
#include "winmgr/objects/wrappedtext.h"
#include "winmgr/program/viewcontext.h"

namespace {

using picturetest::Picture;
using texttest::kPaper;
using texttest::kSansFace;
using texttest::kYellow;
using texttest::TextAttributes;

constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Font sizes are in twentieths of a point, so 20 * 20 = 400.
constexpr DWORD kTwentyPoint = 400;
// A weight of 7 placed in the weight field of the font flags. It is a field value, not a single
// bit, so the old weight bits must be cleared before this is ORed in.
constexpr WORD kBold = 7 << kStyleWordWeightShift;

class EffectText : public texttest::TextCanvas {
 protected:
  EffectText() : TextCanvas(48, 36) {}

  // Yellow bold text of the relief at (4, 2) pixels, as an object painter writes it.
  void Paint(WORD relief) {
    // The relief goes in as font flags, and the mask below replaces the weight bits alone, so the
    // relief survives the change to bold.
    DrawAttributes a = TextAttributes(kTwentyPoint, relief, kNoColour, kSansFace);
    a.textColour = kYellow;
    a.font.flags = static_cast<WORD>((a.font.flags & ~kStyleWordWeightBits) | kBold);
    // DrawEffectText has no colour parameter and writes the text in the DC's own text colour, so
    // the attributes must be selected before it is called.
    SelectDrawAttributes(a, 0, kSelectFont);
    EXPECT_TRUE(DrawEffectText(dc, a.font, 4 * surfacetest::kTwipsPerPixel, 2 * surfacetest::kTwipsPerPixel,
                               0, nullptr, "Ab", 2, nullptr));
  }
};

TEST_F(EffectText, ReliefsPaintTheirReferencePictures) {
  struct Case {
    const char* name;
    WORD relief;
  } cases[] = {{"raised.png", kStyleWordRaised}, {"lowered.png", kStyleWordLowered}, {"plain.png", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    Paint(c.relief);
    const auto made = Save("velq-effecttext", c.name);
    picturetest::ExpectSamePixels(made, picturetest::ReferenceDir("winmgr/objects/tests/data", "effecttext"),
                                  c.name);
  }
}

// Compares the mean position of the light pixels with that of the dark ones, so the direction of
// the relief is checked without a reference picture.
TEST_F(EffectText, RaisedTextIsLitAboveAndLeftAndShadedBelowAndRightLoweredTheOtherWay) {
  for (WORD relief : {kStyleWordRaised, kStyleWordLowered}) {
    SCOPED_TRACE(relief);
    Clear();
    Paint(relief);
    // Both passes save under the same name, so the picture has to be read here, before the next
    // pass overwrites it.
    const Picture picture(Save("velq-effecttext", "relief.png"));
    ASSERT_TRUE(picture.Ok());
    // Where the white and the black pixels lie on the whole (their centres), the edges blended into
    // the paper or the text counted where they stay near white or black.
    struct Centre {
      double x = 0;
      double y = 0;
      int count = 0;
    } white, black;
    for (int y = 0; y < canvasHeight; ++y) {
      for (int x = 0; x < canvasWidth; ++x) {
        const COLORREF p = picture.At(x, y);
        const int least = std::min({GetRValue(p), GetGValue(p), GetBValue(p)});
        const int most = std::max({GetRValue(p), GetGValue(p), GetBValue(p)});
        // White needs all three channels at 0xC0 or more, black all three at 0x40 or less. A pixel
        // of (0xD0, 0xF0, 0xC8) has a least of 0xC8 and counts as white; a pure yellow (0xFF,
        // 0xFF, 0) has a least of 0 and a most of 0xFF and counts as neither.
        Centre* c = least >= 0xC0 ? &white : most <= 0x40 ? &black : nullptr;
        if (!c) continue;
        c->x += x;
        c->y += y;
        ++c->count;
      }
    }
    // Enough pixels of both kinds for a mean to say something; it also keeps the divisions below
    // from dividing by zero.
    ASSERT_GT(white.count, 20);
    ASSERT_GT(black.count, 20);
    const Centre& lit = relief == kStyleWordRaised ? white : black;
    const Centre& shaded = relief == kStyleWordRaised ? black : white;
    // The sums are doubles, so the means keep their fractions: the lit centre must lie more than
    // half a pixel to the left, and below likewise more than half a pixel higher, as y grows
    // downwards.
    EXPECT_LT(lit.x / lit.count + 0.5, shaded.x / shaded.count);
    EXPECT_LT(lit.y / lit.count + 0.5, shaded.y / shaded.count);
  }
}

// One ExtTextOut as recorded: its place, its options and the text colour set before it.
struct Write {
  int x;
  int y;
  WORD options;
  COLORREF colour;
  std::string text;
  bool operator==(const Write&) const = default;
};

constexpr WORD kMetaSetTextColor = 0x0209;
constexpr WORD kMetaSetBkMode = 0x0102;
constexpr WORD kMetaExtTextOut = 0x0A32;
// The standard metafile header is nine 16-bit words; the first record follows it directly.
constexpr size_t kMetaHeaderBytes = 18;

// The background modes are kept apart from the writes, in the order they were set, so a test can
// check how often the mode changes as well as what is drawn.
struct Recording {
  std::vector<Write> writes;
  std::vector<WORD> modes;
};

// The writes of a metafile, read from its records: a record is its size in words (32 bits), its
// function and its parameters.
Recording ReadWrites(HMETAFILE metafile) {
  Recording recording;
  // The first call, without a buffer, only asks for the size; the second fills the bytes.
  std::vector<BYTE> bytes(GetMetaFileBitsEx(metafile, 0, nullptr));
  GetMetaFileBitsEx(metafile, static_cast<UINT>(bytes.size()), bytes.data());
  auto word = [&bytes](size_t at) { return static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8)); };
  // Stays invalid until a colour record is met, so a write recorded before any colour would show
  // up in the comparison.
  COLORREF colour = CLR_INVALID;
  for (size_t at = kMetaHeaderBytes; at + 6 <= bytes.size();) {
    const DWORD words = word(at) | (DWORD{word(at + 2)} << 16);
    const WORD function = word(at + 4);
    const size_t params = at + 6;
    // Function 0 is the closing record. A size under three words cannot hold even the size and
    // function, and a size of zero would keep the loop at the same place for ever.
    if (function == 0 || words < 3) break;
    if (function == kMetaSetTextColor) colour = word(params) | (DWORD{word(params + 2)} << 16);
    if (function == kMetaSetBkMode) recording.modes.push_back(word(params));
    if (function == kMetaExtTextOut) {
      // The parameters are stored last argument first, so y comes before x; both are signed 16-bit
      // values.
      const auto y = static_cast<SHORT>(word(params));
      const auto x = static_cast<SHORT>(word(params + 2));
      const WORD count = word(params + 4);
      const WORD options = word(params + 6);
      // The four fixed words take 8 bytes, and a rectangle of 8 more follows only when an option
      // uses one: the text starts at params + 16 with ETO_CLIPPED and at params + 8 with no
      // options.
      const size_t text = params + 8 + ((options & (ETO_OPAQUE | ETO_CLIPPED)) ? 8 : 0);
      recording.writes.push_back(
          Write{x, y, options, colour, std::string(reinterpret_cast<const char*>(&bytes[text]), count)});
    }
    // The size counts 16-bit words and includes the record's own head: a text colour record of 5
    // words moves on by 10 bytes.
    at += size_t{words} * 2;
  }
  return recording;
}

// The colour and mode set here are recorded too, so the first entry in the modes is this
// function's own and the later ones come from DrawEffectText.
Recording Record(WORD relief, UINT options, int mode) {
  HDC meta = CreateMetaFile(nullptr);
  SetTextColor(meta, kYellow);
  SetBkMode(meta, mode);
  const FontSpec font{kTwentyPoint, kSansFace, relief};
  const RECT clip{0, 0, 500, 300};
  EXPECT_TRUE(DrawEffectText(meta, font, 100, 50, options, &clip, "Ab", 2, nullptr));
  // The relief changes both colour and mode on its way; the caller must find its own values again.
  EXPECT_EQ(GetTextColor(meta), kYellow);
  EXPECT_EQ(GetBkMode(meta), mode);
  // Closing ends the DC and hands over the metafile, which is deleted once its writes have been
  // copied out.
  HMETAFILE metafile = CloseMetaFile(meta);
  Recording recording = ReadWrites(metafile);
  DeleteMetaFile(metafile);
  return recording;
}

TEST(EffectTextRecorded, WithoutReliefTheTextIsWrittenOnceAsItWasAsked) {
  const Recording plain = Record(0, ETO_OPAQUE | ETO_CLIPPED, OPAQUE);
  EXPECT_EQ(plain.writes, (std::vector<Write>{{100, 50, ETO_OPAQUE | ETO_CLIPPED, kYellow, "Ab"}}));
  EXPECT_EQ(plain.modes, (std::vector<WORD>{OPAQUE}));
}

TEST(EffectTextRecorded, AReliefWritesTheLightAndDarkCopiesAroundTheTextAndTheTextLast) {
  // One logical unit a pixel on a metafile: the copies lie one and two units off.
  const WORD opaque = ETO_OPAQUE | ETO_CLIPPED;
  // The light copies lie at offsets (0, 0), (1, 0) and (0, 1), the dark ones at (2, 1), (1, 2) and
  // (2, 2), and the text between them at (1, 1), not at the place asked for. Only the first write
  // keeps ETO_OPAQUE: a later fill of the rectangle would wipe out the copies already written.
  const std::vector<Write> raised{
      {100, 50, opaque, kWhite, "Ab"},       {101, 50, ETO_CLIPPED, kWhite, "Ab"},
      {100, 51, ETO_CLIPPED, kWhite, "Ab"},  {102, 51, ETO_CLIPPED, kBlack, "Ab"},
      {101, 52, ETO_CLIPPED, kBlack, "Ab"},  {102, 52, ETO_CLIPPED, kBlack, "Ab"},
      {101, 51, ETO_CLIPPED, kYellow, "Ab"},
  };
  const Recording r = Record(kStyleWordRaised, opaque, OPAQUE);
  EXPECT_EQ(r.writes, raised);
  // Opaque once, for the first copy; then transparent, and the caller's mode back.
  EXPECT_EQ(r.modes, (std::vector<WORD>{OPAQUE, TRANSPARENT, OPAQUE}));

  // Lowered text has the same places and order, with only black and white exchanged.
  std::vector<Write> lowered = raised;
  for (Write& w : lowered)
    if (w.colour != kYellow) w.colour = w.colour == kWhite ? kBlack : kWhite;
  EXPECT_EQ(Record(kStyleWordLowered, opaque, OPAQUE).writes, lowered);
  // Both bits: the raised look.
  EXPECT_EQ(Record(kStyleWordRaised | kStyleWordLowered, opaque, OPAQUE).writes, raised);
  // The mode is set and put back even when the caller's is already transparent.
  EXPECT_EQ(Record(kStyleWordRaised, 0, TRANSPARENT).modes,
            (std::vector<WORD>{TRANSPARENT, TRANSPARENT, TRANSPARENT}));
}

TEST_F(EffectText, WrappedLinesGoOutWithTheirRelief) {
  DrawAttributes a = TextAttributes(kTwentyPoint, kStyleWordRaised, kNoColour, kSansFace);
  a.textColour = kYellow;
  a.font.flags = static_cast<WORD>((a.font.flags & ~kStyleWordWeightBits) | kBold);
  const LONG p = surfacetest::kTwipsPerPixel;
  // The rectangle starts at pixel (4, 2), where Paint writes, so the wrapped line must match the
  // same raised.png.
  ASSERT_EQ(DrawWrappedText("Ab", RECT{4 * p, 2 * p, 46 * p, 34 * p}, nullptr, 0, a, 0), 1);
  const auto wrapped = Save("velq-effecttext", "wrapped-raised.png");
  picturetest::ExpectSamePixels(wrapped, picturetest::ReferenceDir("winmgr/objects/tests/data", "effecttext"),
                                "raised.png");
}

class EditColours : public texttest::TextCanvas {
 protected:
  void TearDown() override {
    // The brush is kept between calls of PrepareEditColours, so it is released here or it would
    // carry over into the next test.
    ReleaseEditColourBrush();
    TextCanvas::TearDown();
  }
};

TEST_F(EditColours, TheEditDcTakesTheObjectsColoursAndWhiteWithoutAFill) {
  struct Case {
    DWORD fill;
    COLORREF background;
  } cases[] = {
      {kYellow, kYellow}, {kNoColour, kWhite}, {0x04000000, kWhite}, {PALETTERGB(1, 2, 3), RGB(1, 2, 3)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    DrawAttributes a = TextAttributes(200, 0, c.fill);
    a.textColour = RGB(0x10, 0x20, 0x30);
    // Starts from the other mode, so the OPAQUE found below must have been set by the call.
    SetBkMode(dc, TRANSPARENT);
    HBRUSH brush = PrepareEditColours(dc, a);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(GetBkColor(dc) & 0xFFFFFF, c.background);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetTextColor(dc), RGB(0x10, 0x20, 0x30));
    LOGBRUSH logical{};
    ASSERT_TRUE(GetObject(brush, sizeof logical, &logical));
    // Compared without a mask: the brush must have the plain colour, with the palette marker of a
    // PALETTERGB fill removed.
    EXPECT_EQ(logical.lbColor, c.background);
  }
}

TEST_F(EditColours, OneBrushServesUntilTheColourChanges) {
  const DrawAttributes yellow = TextAttributes(200, 0, kYellow);
  HBRUSH first = PrepareEditColours(dc, yellow);
  // Reset after the first call, so that only brushes made from here on are counted.
  GdiResetCreationCounts();
  EXPECT_EQ(PrepareEditColours(dc, yellow), first);
  EXPECT_EQ(GdiGetCreationCounts().brushes, 0);
  const DWORD live = GdiDebugObjectCount();
  HBRUSH white = PrepareEditColours(dc, TextAttributes(200, 0, kNoColour));
  EXPECT_EQ(GdiGetCreationCounts().brushes, 1);
  // One brush was made and the live count is unchanged, so the yellow one was deleted when the
  // white one replaced it.
  EXPECT_EQ(GdiDebugObjectCount(), live);
  EXPECT_EQ(PrepareEditColours(dc, TextAttributes(200, 0, kNoColour)), white);
  ReleaseEditColourBrush();
  EXPECT_EQ(GdiDebugObjectCount(), live - 1);
}

TEST_F(EditColours, TheBrushLinesUpWithTheViewPane) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &DefWindowProc;
  wc.lpszClassName = "VelqEditColourPane";
  ASSERT_TRUE(RegisterClass(&wc));
  // A popup without a border has its client corner at the window's own corner, here (70, 40).
  HWND pane = CreateWindow("VelqEditColourPane", "", WS_POPUP | WS_VISIBLE, 70, 40, 100, 100, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(pane, nullptr);
  HWND saved = CurrentViewWindow;
  CurrentViewWindow = pane;
  // The pane must already be the current view window, as the brush origin is taken from it.
  PrepareEditColours(dc, TextAttributes(200, 0, kYellow));
  POINT origin{};
  ASSERT_TRUE(GetBrushOrgEx(dc, &origin));
  POINT screen{0, 0};
  ClientToScreen(pane, &screen);
  EXPECT_EQ(origin.x, screen.x);
  EXPECT_EQ(origin.y, screen.y);
  // A corner away from zero, so the comparison above cannot pass on an origin that was never set.
  EXPECT_EQ(screen.x, 70);
  // Put back before the pane is destroyed, so the global never holds a dead window.
  CurrentViewWindow = saved;
  DestroyWindow(pane);
  UnregisterClass("VelqEditColourPane", nullptr);
}

TEST_F(EditColours, TheNearestColourIsTheReferenceDcsOnAScreenWithoutAPalette) {
  EXPECT_EQ(GetNearestEditColour(dc, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetNearestEditColour(dc, PALETTERGB(4, 5, 6)), RGB(4, 5, 6));
  // Works without a DC as well.
  EXPECT_EQ(GetNearestEditColour(nullptr, RGB(7, 8, 9)), RGB(7, 8, 9));
}

}  // namespace
