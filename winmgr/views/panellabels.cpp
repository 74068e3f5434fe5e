// Each tag is a light yellow rounded box with a grey shadow four pixels right and down, its text in
// black three pixels in; the face is the program's dialog face at 100 % and a scalable one at other
// zooms, so the text stays the same size on screen as the view zooms.
#include "winmgr/views/panellabels.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "kernel.h"
#include "resource/framework/tabbed_ids.h"
#include "user.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/panellabels_ids.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewunits.h"

namespace {

// Tags for the panels of a report in design: their wording, their place, their drawing and the
// search for the one under a point. PanelLabelText gives the words and PanelTagRect turns them
// into a box by measuring with the font selected in the DC. DrawPanelTag and FindPanelTagAtPoint
// therefore both select MakeTagFont's font before they ask for the box; a different font in one of
// them would part the drawn tag from the one that answers the mouse. The constants here are in
// pixels or colours, and the pixel counts are multiplied by TwipsPerPixel before use.
constexpr COLORREF kTagColour = RGB(0xFF, 0xFF, 0x80);
constexpr COLORREF kShadowColour = RGB(0x80, 0x80, 0x80);
constexpr int kTagInset = 2;
constexpr int kTagShadow = 4;
constexpr int kShadowCorner = 12;
constexpr int kTagCorner = 8;
constexpr int kTextInset = 3;
constexpr int kTagPadding = 8;
// The tag font's height at 100 %, in view units.
constexpr LONG kTagFontHeight = 1920;
constexpr char kWidestShortName[] = "Header";

// The buffer starts zeroed, so an id without a string gives an empty text; one longer than 127
// characters is cut.
std::string LoadText(UINT id) {
  char text[128] = {};
  LoadString(ProgramInstance, id, text, sizeof text);
  return text;
}

// The caller owns the font and deletes it once it is out of the DC. A scale below kViewScaleFull
// counts as full; above it the height shrinks in proportion, so twice the full scale gives half of
// the height. The negative height asks GDI for the character height without internal leading.
HFONT MakeTagFont() {
  LOGFONT face{};
  const WORD scale = std::max<WORD>(CurrentViewScale(), kViewScaleFull);
  LoadString(ProgramInstance, scale == kViewScaleFull ? IDS_ASSISTANT_FONT : IDS_FONT_SWISS_SUBSTITUTE2,
             face.lfFaceName, sizeof face.lfFaceName);
  face.lfHeight = -static_cast<LONG>(kTagFontHeight / scale);
  face.lfWeight = FW_NORMAL;
  return CreateFontIndirect(&face);
}

}  // namespace

bool PanelLabelsShown() {
  const ViewRecord* view = CurrentViewRecord();
  const ViewState* state = GetCurrentViewState();
  return view && state && (state->modeWord & kViewModeDesign) && ViewKindOf(view->kindFlags) == kViewReport &&
         (view->kindFlags & kViewPanelLabels);
}

std::string PanelLabelText(WORD kind, const BandLayout* layout) {
  if (IsBandId(kind) && layout) {
    // A band id its layout doesn't know gives an empty text, which drawing and hit-testing both
    // take as no tag.
    const BandEntry* band = FindBandEntry(layout, kind);
    if (!band) return {};
    const bool trailing = (band->summaryFlags & kBandTrailing) != 0;
    char text[160] = {};
    // The loaded string is itself the format, so the resource text must keep a conversion that
    // fits its argument: an unsigned number for a band every N records, a string for a field.
    // groupValue is a count in the first case and a field's id in the second; a field not found
    // prints as an empty name.
    switch (band->summaryFlags & kBandBreakMask) {
      case kBandEveryN:
        std::snprintf(text, sizeof text,
                      LoadText(trailing ? IDS_LABEL_TRAILING_EVERY : IDS_LABEL_LEADING_EVERY).c_str(),
                      static_cast<unsigned>(LOWORD(band->groupValue)));
        return text;
      case kBandBreaksOnField: {
        const ViewRecord* view = CurrentViewRecord();
        const FieldDescriptor* field = view ? GetFieldDescriptor(view->document, band->groupValue) : nullptr;
        std::snprintf(text, sizeof text,
                      LoadText(trailing ? IDS_LABEL_TRAILING_BY : IDS_LABEL_LEADING_BY).c_str(),
                      field ? field->name : "");
        return text;
      }
      default:
        return LoadText(trailing ? IDS_LABEL_TRAILING_GRAND : IDS_LABEL_LEADING_GRAND);
    }
  }
  char name[80] = {};
  GetPanelName(kind, layout, name, sizeof name);
  return name;
}

RECT PanelTagRect(HDC dc, const RECT& panel, const std::string& text) {
  const int pixel = TwipsPerPixel;
  SIZE least{};
  GetTextExtentPoint32(dc, kWidestShortName, static_cast<int>(sizeof kWidestShortName - 1), &least);
  SIZE size{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // With 15 units to a pixel, a text 600 wide and 200 high and "Header" 500 wide, the box is 600 +
  // 120 = 720 wide and 200 + 90 = 290 high.
  const int width = std::max(size.cx, least.cx) + kTagPadding * pixel;
  const int left = panel.left + kTagInset * pixel;
  const int top = panel.top + kTagInset * pixel;
  return RECT{left, top, left + width, top + size.cy + 2 * kTextInset * pixel};
}

void DrawPanelTag(HDC dc, const RECT& panel, const std::string& text) {
  if (!dc || text.empty()) return;
  HFONT font = MakeTagFont();
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const int pixel = TwipsPerPixel;
  const RECT box = PanelTagRect(dc, panel, text);
  HBRUSH shadow = CreateSolidBrush(kShadowColour);
  HBRUSH tag = CreateSolidBrush(kTagColour);
  // The null pen leaves the shadow without an outline. The shadow goes first so that the tag
  // covers all but its right and lower rim.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, shadow);
  RoundRect(dc, box.left + kTagShadow * pixel, box.top + kTagShadow * pixel, box.right + kTagShadow * pixel,
            box.bottom + kTagShadow * pixel, kShadowCorner * pixel, kShadowCorner * pixel);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, tag);
  RoundRect(dc, box.left, box.top, box.right, box.bottom, kTagCorner * pixel, kTagCorner * pixel);
  // The old brush and pen go back before the deletes, as GDI objects must not be deleted while
  // selected in a DC.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(shadow);
  DeleteObject(tag);
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF colour = SetTextColor(dc, RGB(0, 0, 0));
  TextOut(dc, box.left + kTextInset * pixel, box.top + kTextInset * pixel, text.c_str(),
          static_cast<int>(text.size()));
  SetTextColor(dc, colour);
  SetBkMode(dc, mode);
  if (oldFont) SelectObject(dc, oldFont);
  if (font) DeleteObject(font);
}

WORD FindPanelTagAtPoint(POINT dcPoint, PanelPlacement* found) {
  const ViewRecord* view = CurrentViewRecord();
  HDC dc = CurrentViewDC;
  if (!view || !dc || !view->panelTable || !PanelLabelsShown()) return 0;
  HFONT font = MakeTagFont();
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  WORD answer = 0;
  for (WORD i = 0; i < view->panelCount; ++i) {
    const PanelEntry& panel = view->panelTable[i];
    if (panel.kind == kPlacementBody) continue;
    const std::string text = PanelLabelText(panel.kind, panel.layout);
    if (text.empty()) continue;
    const RECT box = PanelTagRect(dc, ScaleViewRectToDc(panel.rect), text);
    // The right and bottom edges are outside, so a box from 10 to 50 holds 49 but not 50. The
    // shadow's rim beyond the box doesn't count as the tag.
    if (dcPoint.x >= box.left && dcPoint.x < box.right && dcPoint.y >= box.top && dcPoint.y < box.bottom) {
      // One is added so that 0 can mean no tag; *found is left as it was when nothing is hit.
      answer = static_cast<WORD>(i + 1);
      if (found) *found = PanelPlacement{panel.kind, panel.layout};
    }
  }
  if (oldFont) SelectObject(dc, oldFont);
  if (font) DeleteObject(font);
  return answer;
}
