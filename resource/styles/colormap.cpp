#include "resource/styles/colormap.h"

#include "datamgr/documents/viewrecord.h"

namespace {

// The flag bits that stop a colour from being an entry's, and the palette-relative flag the lookup
// is asked with.
constexpr COLORREF kColourFlagBits = 0xFE000000;
constexpr COLORREF kPaletteRelative = 0x02000000;

}  // namespace

LONG NearestColorMapIndex(HPALETTE palette, COLORREF colour) {
  if (colour > kHighestMapColour) return kColorMapNone;
  if (!palette) return kColorMapNoIndex;
  const UINT nearest = GetNearestPaletteIndex(palette, (colour & ~kColourFlagBits) | kPaletteRelative);
  if (nearest == CLR_INVALID) return kColorMapNoIndex;
  return nearest >= static_cast<UINT>(kColorMapEntries) ? kColorMapEntries - 1 : static_cast<LONG>(nearest);
}

COLORREF ColorMapEntryColour(HPALETTE palette, LONG index) {
  if (index == kColorMapNone) return kNoColour;
  PALETTEENTRY entry{};
  if (!palette || index < 0 || index >= kColorMapEntries ||
      GetPaletteEntries(palette, static_cast<UINT>(index), 1, &entry) != 1) {
    return kColorMapNoColour;
  }
  return PALETTERGB(entry.peRed, entry.peGreen, entry.peBlue);
}
