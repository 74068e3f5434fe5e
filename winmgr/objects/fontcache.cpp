// The font cache: eight fonts shared by every painter, each with a use count and the order of its
// last use, so that the fonts views draw with are made once and kept while views repaint. A font
// is deleted only when its slot is needed for another one, or when a font cannot be made and the
// unused ones are given up to make room.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "datamgr/documents/fonttable.h"
#include "kernel.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/program/viewcontext.h"

BOOL SmallFontAsked = FALSE;

namespace {

inline constexpr int kCachedFonts = 8;
inline constexpr WORD kNoFace = 0xFFFF;
inline constexpr DWORD kNoSize = 0xFFFFFFFF;

struct CachedFont {
  LOGFONT font;
  HFONT handle;
  WORD uses;
  // The order of last uses: a count that grows with every use, so that two uses within one clock
  // tick still tell which came last.
  DWORD lastUse;
};

CachedFont g_fonts[kCachedFonts];
DWORD g_useClock = 0;

bool SameFont(const LOGFONT& a, const LOGFONT& b) {
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
         a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
         a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
         a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
         a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
         lstrcmpi(a.lfFaceName, b.lfFaceName) == 0;
}

void ForgetEntry(CachedFont& entry) {
  if (entry.handle) DeleteObject(entry.handle);
  entry = CachedFont{};
}

// The slot a new font goes into: a free one, else the unused one used longest ago (its font
// deleted); null when every slot holds a font in use.
CachedFont* ChooseSlot() {
  for (CachedFont& entry : g_fonts)
    if (!entry.handle) return &entry;
  CachedFont* oldest = nullptr;
  for (CachedFont& entry : g_fonts)
    if (entry.uses == 0 && (!oldest || entry.lastUse < oldest->lastUse)) oldest = &entry;
  if (oldest) ForgetEntry(*oldest);
  return oldest;
}

}  // namespace

void FontSpecToLogFont(const FontSpec& spec, LOGFONT* font) {
  if (!font) return;
  *font = LOGFONT{};
  if (spec.size != kNoSize) {
    const auto size = static_cast<std::int64_t>(static_cast<LONG>(spec.size));
    std::int64_t height = size;
    if (GetCurrentViewState()) {
      const WORD scale = CurrentViewScale();
      height = (scale / 2 + size * 16) / scale;
    }
    font->lfHeight = static_cast<LONG>(-height);
  }
  font->lfWeight = ((spec.flags >> 7) & 0x0F) * 100;
  font->lfItalic = (spec.flags & 0x0002) ? 1 : 0;
  font->lfUnderline = (spec.flags & 0x0004) ? 1 : 0;
  font->lfStrikeOut = (spec.flags & 0x0008) ? 1 : 0;
  font->lfQuality = DRAFT_QUALITY;
  if (spec.face == kNoFace) return;
  const ProgramFontTable table = GetProgramFontTable();
  if (!table.faces || spec.face >= table.count) return;
  const FontFace& face = table.faces[spec.face];
  font->lfCharSet = face.charSet;
  font->lfPitchAndFamily = face.pitchAndFamily;
  lstrcpyn(font->lfFaceName, face.name, LF_FACESIZE);
}

HFONT GetCachedFont(const FontSpec& spec, BOOL logical) {
  LOGFONT font;
  FontSpecToLogFont(spec, &font);
  SmallFontAsked = std::labs(font.lfHeight) < kSmallFontTwips;
  if (!logical && DrawingDC) {
    // A height, not a place: the difference of two converted points leaves the origins out.
    POINT points[2] = {{0, 0}, {0, font.lfHeight}};
    LPtoDP(DrawingDC, points, 2);
    font.lfHeight = points[1].y - points[0].y;
  }
  for (CachedFont& entry : g_fonts) {
    if (entry.handle && SameFont(entry.font, font)) {
      ++entry.uses;
      entry.lastUse = ++g_useClock;
      return entry.handle;
    }
  }
  CachedFont* slot = ChooseSlot();
  HFONT handle = CreateFontIndirect(&font);
  if (!handle) {
    PurgeUnusedCachedFonts();
    handle = CreateFontIndirect(&font);
    if (!handle) return nullptr;
  }
  if (slot) *slot = CachedFont{font, handle, 1, ++g_useClock};
  return handle;
}

void ReleaseCachedFont(HFONT font) {
  if (!font) return;
  for (CachedFont& entry : g_fonts) {
    if (entry.handle == font) {
      if (entry.uses > 0) --entry.uses;
      return;
    }
  }
  DeleteObject(font);
}

void PurgeUnusedCachedFonts() {
  for (CachedFont& entry : g_fonts)
    if (entry.handle && entry.uses == 0) ForgetEntry(entry);
}
