#include "winmgr/views/bands.h"

#include <algorithm>
#include <cstring>

#include "datamgr/documents/fonttable.h"
#include "datamgr/records/summaryview.h"
#include "gdi.h"
#include "kernel.h"
#include "utils/memory.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/viewunits.h"

namespace {

// Twips a band line takes beyond the height of its text.
inline constexpr LONG kBandLineLeading = 160;
inline constexpr LONG kViewUnitsPerTwip = 16;
inline constexpr int kTwipsPerInch = 1440;
// A record line with no more width than this left takes no height.
inline constexpr LONG kNarrowestRecordLine = 640;

LONG Width(const LongRect& r) {
  return r.right - r.left;
}
LONG Height(const LongRect& r) {
  return r.bottom - r.top;
}

// The slot of the band with the id, or the band count when the layout has none.
WORD BandSlot(const BandLayout* layout, WORD bandId) {
  const WORD count = std::min(layout->bandCount, kMaxBands);
  for (WORD i = 0; i < count; ++i)
    if (layout->bands[i].bandId == bandId) return i;
  return count;
}

// The id a new band of the layout takes. The ids count up from 257, so that a document's bands keep
// the ids they had; once the count would leave the ids (past 511, where bit 0x100 goes), the lowest
// id no band of the layout holds serves: a layout holds at most eight, so one of the first nine is
// free.
WORD NextBandId(BandLayout* layout) {
  const WORD issued = std::max(layout->lastBandId, kBandIdsIssuedNone);
  if (issued < kLastBandId) {
    const auto next = static_cast<WORD>(issued + 1);
    layout->lastBandId = next;
    if (!FindBandEntry(layout, next)) return next;
  }
  WORD id = kFirstBandId;
  while (FindBandEntry(layout, id)) ++id;
  return id;
}

// Where a new band goes: before the first band of a later side, or for a grand summary below or at
// the right before the first band of its own side.
WORD InsertionSlot(const BandLayout* layout, WORD summaryFlags) {
  const WORD side = BandSide(summaryFlags);
  const bool first =
      (summaryFlags & kBandAllRecords) != 0 && (side == BandSide(kBandBelow) || side == BandSide(kBandRight));
  for (WORD i = 0; i < layout->bandCount; ++i) {
    const WORD other = BandSide(layout->bands[i].summaryFlags);
    if (other > side || (first && other == side)) return i;
  }
  return layout->bandCount;
}

// The view's default font selected on dc (which is mapped to twips) for the measure.
LONG MeasureDefaultFontOn(HDC dc, const ViewRecord* view, LONG (*measure)(HDC dc)) {
  LOGFONT lf{};
  lf.lfHeight = -static_cast<int>(view->defaults.font.size);
  lf.lfWeight = FW_NORMAL;
  const ProgramFontTable faces = GetProgramFontTable();
  if (view->defaults.font.face < faces.count)
    lstrcpyn(lf.lfFaceName, faces.faces[view->defaults.font.face].name, sizeof lf.lfFaceName);
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  const LONG measured = measure(dc);
  if (previous) SelectObject(dc, previous);
  if (font) DeleteObject(font);
  return measured;
}

// The measure in twips of the current view's default font: on the text reference or view DC, or
// before there is one on a DC mapped to twips as the view DC is. 0 without a view.
LONG MeasureDefaultFont(LONG (*measure)(HDC dc)) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view) return 0;
  if (HDC dc = TextReferenceDC ? TextReferenceDC : CurrentViewDC)
    return MeasureDefaultFontOn(dc, view, measure);
  LONG measured = 0;
  if (HDC own = CreateCompatibleDC(nullptr)) {
    SetMapMode(own, MM_ANISOTROPIC);
    SetWindowExtEx(own, kTwipsPerInch, kTwipsPerInch, nullptr);
    SetViewportExtEx(own, GetDeviceCaps(own, LOGPIXELSX), GetDeviceCaps(own, LOGPIXELSY), nullptr);
    measured = MeasureDefaultFontOn(own, view, measure);
    DeleteDC(own);
  }
  return measured;
}

// The height of "T".
LONG CapitalHeight(HDC dc) {
  SIZE extent{};
  GetTextExtentPoint(dc, "T", 1, &extent);
  return extent.cy;
}

LONG WidestCharacter(HDC dc) {
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  return metrics.tmMaxCharWidth;
}

// The summaries' part records: byte 6 of one has bit 0x40 for a trailing band.
constexpr BYTE kLeadingPart[8] = {};
constexpr BYTE kTrailingPart[8] = {0, 0, 0, 0, 0, 0, kBandTrailingBit, 0};

const LayoutBand* SummaryViewOf(const BandEntry& band) {
  band.summary = BandSummaryView{band.bandId, band.summaryFlags, band.groupValue,
                                 (band.summaryFlags & kBandTrailing) ? kTrailingPart : kLeadingPart};
  return &band.summary;
}

int WalkBands(const BandLayout* layout, LayoutBandProc proc, void* data, LPARAM argument) {
  if (!layout || !proc) return 1;
  const WORD count = std::min(layout->bandCount, kMaxBands);
  for (WORD i = 0; i < count; ++i)
    if (!proc(layout, SummaryViewOf(layout->bands[i]), data, argument)) return 0;
  for (WORD i = 0; layout->children && i < layout->childCount; ++i)
    if (!WalkBands(layout->children[i], proc, data, argument)) return 0;
  return 1;
}

const LayoutBand* FindBand(const BandLayout* layout, WORD bandId) {
  const BandEntry* band = layout ? FindBandEntry(layout, bandId) : nullptr;
  return band ? SummaryViewOf(*band) : nullptr;
}

}  // namespace

BandLayout* CreateBandLayout(WORD kind, WORD lineCountAndFlags, BandLayout* parent, const LongRect* rect) {
  if (parent && parent->childCount >= kMaxLayoutChildren) return nullptr;
  auto* layout = static_cast<BandLayout*>(AllocZeroMemory(sizeof(BandLayout)));
  if (!layout || !rect) return layout;
  if (parent) {
    // The parent's children in a block one longer, so that a refusal leaves them as they were.
    // NOLINTNEXTLINE(bugprone-sizeof-expression): an array of links
    const auto bytes = static_cast<WORD>(sizeof(BandLayout*) * (parent->childCount + 1));
    auto* children = static_cast<BandLayout**>(AllocZeroMemory(bytes));
    if (!children) {
      FreeMemory(layout);
      return nullptr;
    }
    if (parent->childCount) std::copy(parent->children, parent->children + parent->childCount, children);
    children[parent->childCount] = layout;
    FreeMemory(parent->children);
    parent->children = children;
    ++parent->childCount;
  }
  layout->tableId = kind;
  layout->lineCount = static_cast<BYTE>(lineCountAndFlags);
  layout->layoutFlags = static_cast<BYTE>(lineCountAndFlags >> 8);
  layout->rect = *rect;
  layout->parent = parent;
  layout->attributes = PanelAttributes{kNoColour, kNoColour, kNoColour, kNoColour, kOnePointLine, 0};
  layout->namedStyle = kNoNamedStyle;
  layout->lastBandId = kBandIdsIssuedNone;
  for (BandEntry& band : layout->bands) band.namedStyle = kNoNamedStyle;
  return layout;
}

int InsertLayoutBand(PanelPlacement* placement, BandEntry* band) {
  BandLayout* layout = placement ? placement->layout : nullptr;
  if (!layout || !band || layout->bandCount >= kMaxBands) return 0;
  const WORD slot = InsertionSlot(layout, band->summaryFlags);
  band->bandId = NextBandId(layout);
  std::copy_backward(layout->bands + slot, layout->bands + layout->bandCount,
                     layout->bands + layout->bandCount + 1);
  layout->bands[slot] = *band;
  ++layout->bandCount;
  placement->kind = band->bandId;
  if (IsHorizontalBand(band->summaryFlags)) layout->rect.bottom += static_cast<LONG>(band->size);
  FitLayoutToBands(layout, nullptr);
  return 1;
}

bool RemoveSummaryEntry(const PanelPlacement& placement) {
  BandLayout* layout = placement.layout;
  if (!layout) return false;
  const WORD slot = BandSlot(layout, placement.kind);
  if (slot >= layout->bandCount) return false;
  const BandEntry& band = layout->bands[slot];
  if (IsHorizontalBand(band.summaryFlags)) {
    const auto size = static_cast<LONG>(band.size);
    layout->rect.bottom -= size;
    if (layout->rect.bottom <= layout->rect.top) layout->rect.bottom = layout->rect.top + size;
  }
  std::copy(layout->bands + slot + 1, layout->bands + layout->bandCount, layout->bands + slot);
  --layout->bandCount;
  layout->bands[layout->bandCount] = ConstructBandEntry();
  return true;
}

BandEntry* FindBandEntry(BandLayout* layout, WORD bandId) {
  const WORD slot = BandSlot(layout, bandId);
  return slot < layout->bandCount ? &layout->bands[slot] : nullptr;
}

const BandEntry* FindBandEntry(const BandLayout* layout, WORD bandId) {
  return FindBandEntry(const_cast<BandLayout*>(layout), bandId);
}

LONG BandLineHeight() {
  return (MeasureDefaultFont(&CapitalHeight) + kBandLineLeading) * kViewUnitsPerTwip;
}

LONG BandWidestCharacter() {
  return MeasureDefaultFont(&WidestCharacter) * kViewUnitsPerTwip;
}

LongSize LayoutBandSizes(const BandLayout* layout, LONG lineHeight) {
  LongSize sizes{0, 0};
  bool vertical = false;
  const WORD count = std::min(layout->bandCount, kMaxBands);
  for (WORD i = 0; i < count; ++i) {
    const BandEntry& band = layout->bands[i];
    if (IsHorizontalBand(band.summaryFlags)) {
      sizes.cy += static_cast<LONG>(band.size);
    } else if (IsVerticalBand(band.summaryFlags)) {
      sizes.cx += static_cast<LONG>(band.size);
      if (!vertical) sizes.cy += lineHeight;
      vertical = true;
    }
  }
  return sizes;
}

void FitLayoutToBands(BandLayout* layout, LongSize* outSize) {
  if (!layout) return;
  const LongSize sizes = LayoutBandSizes(layout, BandLineHeight());
  if (outSize) {
    *outSize = sizes;
    return;
  }
  LongRect& r = layout->rect;
  if (Width(r) < sizes.cx) r.right = r.left + sizes.cx;
  if (Height(r) < sizes.cy) r.bottom = r.top + sizes.cy;
  // No higher than the content of the page the design shows; a view whose page holds no content
  // yet (or no current view) sets no limit.
  const LONG limit = Height(GetViewContentRect(0));
  if (limit > 0 && Height(r) > limit) r.bottom = r.top + limit;
}

void GetBandRect(const BandLayout* layout, WORD kind, WORD visibleMask, LongRect* rect) {
  if (!rect) return;
  if (kind >= kPlacementPageHeader && kind <= kPlacementBody) {
    if (const ViewRecord* view = CurrentViewRecord())
      *rect = kind == kPlacementBody ? view->bodyRect : view->pageAreas[kind - 1];
    return;
  }
  if (!layout) return;
  LongRect r{rect->left, rect->top, rect->left + Width(layout->rect), rect->top + Height(layout->rect)};
  const bool line = kind == kPlacementRepeatedBody || kind == kPlacementRepeatingPanel;
  const WORD slot = line ? std::min(layout->bandCount, kMaxBands) : BandSlot(layout, kind);
  for (WORD i = 0; i < slot; ++i) {
    const BandEntry& band = layout->bands[i];
    const auto size = static_cast<LONG>(band.size);
    if (band.summaryFlags & kBandAbove) {
      if (visibleMask & (1u << i))
        r.top += size;
      else
        r.bottom -= size;
    } else if (band.summaryFlags & kBandBelow) {
      r.bottom -= size;
    } else if (band.summaryFlags & kBandRight) {
      r.right -= size;
    } else if (band.summaryFlags & kBandLeft) {
      r.left += size;
    }
  }
  if (!line && slot < layout->bandCount) {
    const BandEntry& band = layout->bands[slot];
    const auto size = static_cast<LONG>(band.size);
    if (band.summaryFlags & kBandAbove) {
      r.bottom = r.top + size;
    } else if (band.summaryFlags & kBandBelow) {
      r.bottom -= BottomBandLift(layout, visibleMask);
      r.top = r.bottom - size;
    } else if (band.summaryFlags & kBandRight) {
      r.left = r.right - size;
    } else if (band.summaryFlags & kBandLeft) {
      r.right = r.left + size;
    }
  }
  if (kind == kPlacementRepeatedBody && (layout->layoutFlags & kLayoutFixedLines) && layout->lineCount)
    r.bottom = r.top + Height(r) / layout->lineCount;
  *rect = r;
}

LONG BottomBandLift(const BandLayout* layout, WORD visibleMask) {
  if (!layout) return 0;
  LONG width = Width(layout->rect);
  LONG height = Height(layout->rect);
  if ((layout->layoutFlags & kLayoutFixedLines) && layout->lineCount) height /= layout->lineCount;
  const WORD count = std::min(layout->bandCount, kMaxBands);
  for (WORD i = 0; i < count; ++i) {
    const BandEntry& band = layout->bands[i];
    const auto size = static_cast<LONG>(band.size);
    if (IsHorizontalBand(band.summaryFlags))
      height -= size;
    else if (!(visibleMask & (1u << i)) && IsVerticalBand(band.summaryFlags))
      width -= size;
  }
  return width <= kNarrowestRecordLine ? height : 0;
}

WORD PanelGrowFlags(const PanelPlacement& placement) {
  if (!placement.layout) return 0;
  if (IsBandId(placement.kind)) {
    const BandEntry* band = FindBandEntry(placement.layout, placement.kind);
    return band && (band->summaryFlags & kBandMayGrow) ? kBandMayGrow : WORD{0};
  }
  if (placement.kind == kPlacementRepeatedBody && (placement.layout->layoutFlags & kLayoutLineMayGrow))
    return kPanelLineMayGrow;
  return 0;
}

bool LayoutHasChildForTable(const ViewRecord* view, WORD tableId) {
  const BandLayout* main = view ? view->mainLayout : nullptr;
  if (!main || !main->children) return false;
  return std::any_of(main->children, main->children + main->childCount,
                     [tableId](const BandLayout* child) { return child && child->tableId == tableId; });
}

void InstallBandSummaryHooks() {
  static SummaryViewHooks hooks{};
  const SummaryViewHooks* previous = SetSummaryViewHooks(&hooks);
  if (previous && previous != &hooks) hooks = *previous;
  hooks.walkLayoutBands = &WalkBands;
  hooks.findLayoutBand = &FindBand;
}
