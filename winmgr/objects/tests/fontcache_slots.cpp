// The font cache: a font specification's LOGFONT, eight fonts shared by use count, the least
// recently used unused one given up for a ninth, a font handed out past a full cache, and the way
// out of a font that cannot be made.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "datamgr/documents/fonttable.h"
#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "gdi/testing.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/tests/attributes_testing.h"

namespace {

using attributetest::AttributeCanvas;

constexpr int kSlots = 8;

// The n-th of the tests' fonts: all alike but for their size.
FontSpec Nth(int n) {
  return FontSpec{static_cast<DWORD>(200 + 20 * n), 0xFFFF, 0x0200};
}

LONG MadeFonts() {
  return GdiGetCreationCounts().fonts;
}

TEST_F(AttributeCanvas, ASpecificationsLogFontHasItsHeightWeightStyleAndFace) {
  const FontFace faces[] = {{"Alpha Sans", ANSI_CHARSET, FF_SWISS | VARIABLE_PITCH},
                            {"Beta Mono", SYMBOL_CHARSET, FF_MODERN | FIXED_PITCH}};
  SetProgramFontTable(faces, 2);
  struct Case {
    FontSpec spec;
    WORD scale;  // 0: no view
    LONG height;
    LONG weight;
    BYTE italic;
    BYTE underline;
    BYTE strikeOut;
    const char* face;
  } cases[] = {
      {{200, 0xFFFF, 0x0200}, 0, -200, 400, 0, 0, 0, ""},
      {{200, 1, 0x0380 | 0x0002}, 0, -200, 700, 1, 0, 0, "Beta Mono"},
      {{200, 0, 0x0004 | 0x0008}, 0, -200, 0, 0, 1, 1, "Alpha Sans"},
      {{0xFFFFFFFF, 0, 0x0780}, 0, 0, 1500, 0, 0, 0, "Alpha Sans"},
      // Unzoomed to the view: a scale of 32 halves it, 8 doubles it, and 16 is the size itself.
      {{200, 0xFFFF, 0}, 16, -200, 0, 0, 0, 0, ""},
      {{200, 0xFFFF, 0}, 32, -100, 0, 0, 0, 0, ""},
      {{201, 0xFFFF, 0}, 32, -101, 0, 0, 0, 0, ""},
      {{200, 0xFFFF, 0}, 8, -400, 0, 0, 0, 0, ""},
      {{100, 0xFFFF, 0}, 48, -33, 0, 0, 0, 0, ""},
      // A face past the table is no face.
      {{200, 2, 0}, 0, -200, 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.spec.size << " at " << c.scale);
    if (c.scale)
      UseView(c.scale);
    else
      SetCurrentViewState(nullptr);
    LOGFONT font;
    std::memset(&font, 0x5A, sizeof font);
    FontSpecToLogFont(c.spec, &font);
    EXPECT_EQ(font.lfHeight, c.height);
    EXPECT_EQ(font.lfWidth, 0);
    EXPECT_EQ(font.lfEscapement, 0);
    EXPECT_EQ(font.lfOrientation, 0);
    EXPECT_EQ(font.lfWeight, c.weight);
    EXPECT_EQ(font.lfItalic, c.italic);
    EXPECT_EQ(font.lfUnderline, c.underline);
    EXPECT_EQ(font.lfStrikeOut, c.strikeOut);
    EXPECT_EQ(font.lfOutPrecision, 0);
    EXPECT_EQ(font.lfClipPrecision, 0);
    EXPECT_EQ(font.lfQuality, DRAFT_QUALITY);
    EXPECT_STREQ(font.lfFaceName, c.face);
  }
  LOGFONT font{};
  FontSpecToLogFont(FontSpec{200, 1, 0}, &font);
  EXPECT_EQ(font.lfCharSet, SYMBOL_CHARSET);
  EXPECT_EQ(font.lfPitchAndFamily, FF_MODERN | FIXED_PITCH);
  SetProgramFontTable(nullptr, 0);
}

TEST_F(AttributeCanvas, TheSameFontIsMadeOnceAndSharedByUseCount) {
  const DWORD live = GdiDebugObjectCount();
  HFONT first = GetCachedFont(Nth(0), TRUE);
  HFONT second = GetCachedFont(Nth(0), TRUE);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(MadeFonts(), 1);
  ReleaseCachedFont(first);
  ReleaseCachedFont(second);
  // Given back, it stays for the next painter.
  EXPECT_EQ(GdiDebugObjectCount(), live + 1);
  EXPECT_EQ(GetCachedFont(Nth(0), TRUE), first);
  EXPECT_EQ(MadeFonts(), 1);
  ReleaseCachedFont(first);
  // Faces compare case aside.
  const FontFace faces[] = {{"Alpha Sans", ANSI_CHARSET, 0}, {"ALPHA SANS", ANSI_CHARSET, 0}};
  SetProgramFontTable(faces, 2);
  HFONT lower = GetCachedFont(FontSpec{200, 0, 0}, TRUE);
  HFONT upper = GetCachedFont(FontSpec{200, 1, 0}, TRUE);
  EXPECT_EQ(lower, upper);
  ReleaseCachedFont(lower);
  ReleaseCachedFont(upper);
  SetProgramFontTable(nullptr, 0);
}

TEST_F(AttributeCanvas, TheNinthFontReplacesTheLeastRecentlyUsedOneNotInUse) {
  std::vector<HFONT> fonts;
  fonts.reserve(kSlots);
  for (int n = 0; n < kSlots; ++n) fonts.push_back(GetCachedFont(Nth(n), TRUE));
  EXPECT_EQ(MadeFonts(), kSlots);
  // The first is still held; of the others the second is used again, so the third is the one used
  // longest ago that no one holds.
  for (int n = 1; n < kSlots; ++n) ReleaseCachedFont(fonts[n]);
  ReleaseCachedFont(GetCachedFont(Nth(1), TRUE));
  const DWORD live = GdiDebugObjectCount();
  HFONT ninth = GetCachedFont(Nth(kSlots), TRUE);
  ASSERT_NE(ninth, nullptr);
  EXPECT_EQ(MadeFonts(), kSlots + 1);
  EXPECT_EQ(GdiDebugObjectCount(), live);
  // Every font but the third is still there.
  for (int n : {0, 1, 3, 4, 5, 6, 7}) {
    EXPECT_EQ(GetCachedFont(Nth(n), TRUE), fonts[n]) << n;
    ReleaseCachedFont(fonts[n]);
  }
  EXPECT_EQ(MadeFonts(), kSlots + 1);
  // The third is made again, in the place of the least recently used one now: the ninth, once free.
  ReleaseCachedFont(ninth);
  GdiResetCreationCounts();
  HFONT third = GetCachedFont(Nth(2), TRUE);
  EXPECT_EQ(MadeFonts(), 1);
  ReleaseCachedFont(third);
  ReleaseCachedFont(fonts[0]);
  HFONT ninthAgain = GetCachedFont(Nth(kSlots), TRUE);
  EXPECT_NE(ninthAgain, nullptr);
  EXPECT_EQ(MadeFonts(), 2);
  ReleaseCachedFont(ninthAgain);
}

TEST_F(AttributeCanvas, PastEightFontsInUseAFontIsLentOutsideTheCacheAndDeletedAtItsRelease) {
  std::vector<HFONT> held;
  held.reserve(kSlots);
  for (int n = 0; n < kSlots; ++n) held.push_back(GetCachedFont(Nth(n), TRUE));
  const DWORD live = GdiDebugObjectCount();
  HFONT lent = GetCachedFont(Nth(kSlots), TRUE);
  ASSERT_NE(lent, nullptr);
  EXPECT_EQ(GdiDebugObjectCount(), live + 1);
  // It is not in the cache: the same specification makes another one.
  HFONT again = GetCachedFont(Nth(kSlots), TRUE);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, lent);
  EXPECT_EQ(GdiDebugObjectCount(), live + 2);
  ReleaseCachedFont(lent);
  ReleaseCachedFont(again);
  EXPECT_EQ(GdiDebugObjectCount(), live);
  // The eight cached ones stay when given back.
  for (HFONT font : held) ReleaseCachedFont(font);
  EXPECT_EQ(GdiDebugObjectCount(), live);
  PurgeUnusedCachedFonts();
  EXPECT_EQ(GdiDebugObjectCount(), live - kSlots);
}

TEST_F(AttributeCanvas, AFontThatCannotBeMadeIsTriedOnceMoreAfterTheUnusedOnesAreGivenUp) {
  HFONT held = GetCachedFont(Nth(0), TRUE);
  for (int n = 1; n < 4; ++n) ReleaseCachedFont(GetCachedFont(Nth(n), TRUE));
  const DWORD live = GdiDebugObjectCount();
  GdiFailNextFontCreations(1);
  HFONT font = GetCachedFont(Nth(10), TRUE);
  ASSERT_NE(font, nullptr);
  // The three unused fonts went; the held one and the new one stay.
  EXPECT_EQ(GdiDebugObjectCount(), live - 3 + 1);
  GdiResetCreationCounts();
  EXPECT_EQ(GetCachedFont(Nth(0), TRUE), held);
  EXPECT_EQ(GetCachedFont(Nth(10), TRUE), font);
  EXPECT_EQ(MadeFonts(), 0);
  ReleaseCachedFont(held);
  ReleaseCachedFont(font);
  ReleaseCachedFont(held);
  ReleaseCachedFont(font);
  ReleaseCachedFont(GetCachedFont(Nth(1), TRUE));
  EXPECT_EQ(MadeFonts(), 1);
}

TEST_F(AttributeCanvas, AFontThatCannotBeMadeTwiceIsNoFont) {
  ReleaseCachedFont(GetCachedFont(Nth(1), TRUE));
  const DWORD live = GdiDebugObjectCount();
  GdiFailNextFontCreations(2);
  EXPECT_EQ(GetCachedFont(Nth(0), TRUE), nullptr);
  EXPECT_EQ(GdiDebugObjectCount(), live - 1);
  // The failed request left no entry behind: the next asks make it.
  GdiResetCreationCounts();
  HFONT font = GetCachedFont(Nth(0), TRUE);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(GetCachedFont(Nth(0), TRUE), font);
  EXPECT_EQ(MadeFonts(), 1);
  ReleaseCachedFont(font);
  ReleaseCachedFont(font);
  // A painter whose font cannot be made keeps the font it had.
  DrawAttributes a = attributetest::Plain();
  SelectDrawAttributes(a, 0, kSelectFont);
  HGDIOBJ before = GetCurrentObject(dc, OBJ_FONT);
  a.font = Nth(5);
  GdiFailNextFontCreations(2);
  SelectDrawAttributes(a, 0, kSelectFont);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), before);
  GdiFailNextFontCreations(0);
  SelectDrawAttributes(a, 0, kSelectFont);
  EXPECT_NE(GetCurrentObject(dc, OBJ_FONT), before);
}

TEST_F(AttributeCanvas, AFontUnderEightyTwipsIsMarkedSmall) {
  struct Case {
    DWORD size;
    WORD scale;
    BOOL small;
  } cases[] = {{79, 0, TRUE},   {80, 0, FALSE},  {60, 0, TRUE},
               {200, 0, FALSE}, {200, 64, TRUE}, {100, 16, FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " at " << c.scale);
    if (c.scale)
      UseView(c.scale);
    else
      SetCurrentViewState(nullptr);
    ReleaseCachedFont(GetCachedFont(FontSpec{c.size, 0xFFFF, 0}, TRUE));
    EXPECT_EQ(SmallFontAsked, c.small);
  }
}

TEST_F(AttributeCanvas, ADeviceFontHasItsHeightInPixelsWhereverTheDcsOriginLies) {
  for (int origin : {0, 3000}) {
    SCOPED_TRACE(origin);
    SetWindowOrgEx(dc, origin, origin, nullptr);
    HFONT font = GetCachedFont(FontSpec{300, 0xFFFF, 0}, FALSE);
    ASSERT_NE(font, nullptr);
    LOGFONT made{};
    GetObject(font, sizeof made, &made);
    EXPECT_EQ(made.lfHeight, -20);
    ReleaseCachedFont(font);
  }
  SetWindowOrgEx(dc, 0, 0, nullptr);
  // The logical one keeps its twips, and is another font.
  HFONT logical = GetCachedFont(FontSpec{300, 0xFFFF, 0}, TRUE);
  LOGFONT made{};
  GetObject(logical, sizeof made, &made);
  EXPECT_EQ(made.lfHeight, -300);
  ReleaseCachedFont(logical);
  EXPECT_EQ(MadeFonts(), 2);
}

TEST_F(AttributeCanvas, ReleasingAFontTheCacheDoesNotHoldDeletesIt) {
  HFONT own = CreateFont(-200, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "");
  ASSERT_NE(own, nullptr);
  const DWORD live = GdiDebugObjectCount();
  ReleaseCachedFont(own);
  EXPECT_EQ(GdiDebugObjectCount(), live - 1);
  ReleaseCachedFont(nullptr);
  EXPECT_EQ(GdiDebugObjectCount(), live - 1);
}

}  // namespace
