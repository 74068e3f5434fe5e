// A row sized from the font's point size is shorter than the text drawn in it (the size leaves out the
// internal leading and the descent), so the grid parts measure a style through the font itself.
#include "winmgr/views/gridtextheights.h"

#include "gdi.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/gridwindows.h"

DWORD MeasureStyleTextHeight(const RTextStyle& style) {
  HDC dc = TextReferenceDC != nullptr && GetMapMode(TextReferenceDC) != MM_TEXT ? TextReferenceDC : nullptr;
  HDC own = nullptr;
  if (dc == nullptr) {
    own = CreateCompatibleDC(nullptr);
    if (own == nullptr) return style.attributes.font.size;
    MapToTwips(own);
    dc = own;
  }
  HFONT font = GetCachedFont(style.attributes.font, TRUE);
  TEXTMETRIC metrics{};
  BOOL measured = FALSE;
  if (font != nullptr) {
    HGDIOBJ previous = SelectObject(dc, font);
    measured = GetTextMetrics(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseCachedFont(font);
  }
  if (own != nullptr) DeleteDC(own);
  return measured && metrics.tmHeight > 0 ? static_cast<DWORD>(metrics.tmHeight) : style.attributes.font.size;
}

void InstallGridTextHeights() {
  SetTextStyleHeightProc(&MeasureStyleTextHeight);
}
