// The colour map's conversions on the palette made of the program's "COLORMAP": pure red is entry
// 129 and entry 239 black, a colour between entries goes to the nearer, no colour is -2 both ways,
// and without a palette (or without the panel) both answer their failure, never white or black.
#include "resource/styles/colormap.h"

#include <gtest/gtest.h>

#include <vector>

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "kernel.h"
#include "resource/styles/proppanelslots.h"

namespace {

// The palette of the map's entries (the low bytes of each entry's three words), as the panel makes it.
HPALETTE MapPalette() {
  HRSRC found = FindResource(nullptr, "COLORMAP", RT_RCDATA);
  const auto* bytes = static_cast<const BYTE*>(found ? LockResource(LoadResource(nullptr, found)) : nullptr);
  if (!bytes) return nullptr;
  const WORD count = ReadLE16(bytes + 2);
  std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count);
  auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = count;
  for (WORD i = 0; i < count; ++i) {
    const BYTE* e = bytes + 4 + std::size_t{i} * 6;
    logical->palPalEntry[i] = PALETTEENTRY{e[0], e[2], e[4], 0};
  }
  return CreatePalette(logical);
}

class ColorMapConversions : public testing::Test {
 protected:
  void SetUp() override {
    palette_ = MapPalette();
    ASSERT_NE(palette_, nullptr);
  }
  void TearDown() override {
    SetPropPanelSlots(nullptr);
    DeleteObject(palette_);
  }
  HPALETTE palette_ = nullptr;
};

TEST_F(ColorMapConversions, TheTellingColoursAndNoColour) {
  EXPECT_EQ(NearestColorMapIndex(palette_, 0x000000FF), 129);
  EXPECT_EQ(NearestColorMapIndex(palette_, 0x020000FF), 129);
  EXPECT_EQ(NearestColorMapIndex(palette_, 0x00FF0000), 152);
  EXPECT_EQ(NearestColorMapIndex(palette_, 0xFF000000), kColorMapNone);
  EXPECT_EQ(NearestColorMapIndex(palette_, 0x04000000), kColorMapNone);
  EXPECT_EQ(ColorMapEntryColour(palette_, 239), 0x02000000u);
  EXPECT_EQ(ColorMapEntryColour(palette_, 129), 0x020000FFu);
  EXPECT_EQ(ColorMapEntryColour(palette_, 0), 0x02FFFFFFu);
  EXPECT_EQ(ColorMapEntryColour(palette_, kColorMapNone), kNoColour);
}

TEST_F(ColorMapConversions, AColourBetweenEntriesGoesToTheNearer) {
  // Black (239) and the grey of level 47 (223) in the last column; yellow (50) and the tint above it
  // (34: 255, 255, 64); white (0, the first of the two whites) and the grey of level 247 (31).
  EXPECT_EQ(NearestColorMapIndex(palette_, RGB(14, 14, 14)), 239);
  EXPECT_EQ(NearestColorMapIndex(palette_, RGB(33, 33, 33)), 223);
  EXPECT_EQ(NearestColorMapIndex(palette_, RGB(255, 255, 30)), 50);
  EXPECT_EQ(NearestColorMapIndex(palette_, RGB(255, 255, 34)), 34);
  EXPECT_EQ(NearestColorMapIndex(palette_, RGB(252, 252, 252)), 0);
  EXPECT_EQ(NearestColorMapIndex(palette_, RGB(249, 249, 249)), 31);
  // Nearly pure red, its flag byte set: still red.
  EXPECT_EQ(NearestColorMapIndex(palette_, 0x01000000 | RGB(250, 6, 4)), 129);
}

TEST_F(ColorMapConversions, EveryEntryComesBackToAnEntryOfItsOwnColour) {
  for (LONG i = 0; i < kColorMapEntries; ++i) {
    const COLORREF colour = ColorMapEntryColour(palette_, i);
    const LONG back = NearestColorMapIndex(palette_, colour);
    ASSERT_GE(back, 0) << i;
    ASSERT_LT(back, kColorMapEntries) << i;
    EXPECT_EQ(ColorMapEntryColour(palette_, back), colour) << i;
  }
  EXPECT_EQ(ColorMapEntryColour(palette_, kColorMapEntries), kColorMapNoColour);
  EXPECT_EQ(ColorMapEntryColour(palette_, -1), kColorMapNoColour);
}

TEST(ColorMapLimits, AnEntryBeyondTheMapIsAnsweredAs239) {
  std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 241);
  auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = 242;
  logical->palPalEntry[241] = PALETTEENTRY{1, 2, 3, 0};
  HPALETTE wide = CreatePalette(logical);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(NearestColorMapIndex(wide, RGB(1, 2, 3)), 239);
  DeleteObject(wide);
}

TEST(ColorMapLimits, WithoutAMapBothAnswerTheirFailureNotWhiteOrBlack) {
  EXPECT_EQ(NearestColorMapIndex(nullptr, 0x000000FF), kColorMapNoIndex);
  EXPECT_EQ(ColorMapEntryColour(nullptr, 239), kColorMapNoColour);
  // No colour needs no map.
  EXPECT_EQ(NearestColorMapIndex(nullptr, 0xFF000000), kColorMapNone);
  EXPECT_EQ(ColorMapEntryColour(nullptr, kColorMapNone), kNoColour);
  // The failures are neither an entry nor a colour of the map.
  EXPECT_LT(kColorMapNoIndex, 0);
  EXPECT_NE(kColorMapNoIndex, kColorMapNone);
  EXPECT_GT(kColorMapNoColour, kHighestMapColour);
  EXPECT_NE(kColorMapNoColour, kNoColour);
}

TEST_F(ColorMapConversions, TheFrontEndsAnswerTheFailureWithoutThePanelAndThePanelsMapWithIt) {
  SetPropPanelSlots(nullptr);
  EXPECT_EQ(GetColorMapIndex(0x000000FF), kColorMapNoIndex);
  EXPECT_EQ(GetColorMapColor(239), kColorMapNoColour);
  EXPECT_EQ(GetColorMapIndex(0xFF000000), kColorMapNone);
  EXPECT_EQ(GetColorMapColor(kColorMapNone), kNoColour);

  static HPALETTE panelPalette = nullptr;
  panelPalette = palette_;
  PropPanelSlots slots;
  slots.colorMapIndex = [](COLORREF c) { return NearestColorMapIndex(panelPalette, c); };
  slots.colorMapColor = [](LONG i) { return ColorMapEntryColour(panelPalette, i); };
  SetPropPanelSlots(&slots);
  EXPECT_EQ(GetColorMapIndex(0x000000FF), 129);
  EXPECT_EQ(GetColorMapColor(239), 0x02000000u);
}

}  // namespace
