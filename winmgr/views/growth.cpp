/*
 * Keeps one table of growth rectangles for the current view and turns it into panel heights and
 * band rectangles for the record at hand. BuildGrowthTable sorts the objects of the first design
 * page by place, and ComputeGrownObjects then fills in each entry's rectangle for one record.
 * PanelGrownBottom, PanelGrowth and GetGrownBandRect read those results, so they describe the
 * record computed last and need that call first. The table lives in a global memory block held by
 * the view state, and each reader locks it for the length of its work. The text functions at the
 * end are independent of the table: they carry a field's wrapped text over a page break.
 */
#include "winmgr/views/growth.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/records/summarysortkeys.h"
#include "datamgr/records/summaryview.h"
#include "gdi.h"
#include "kernel.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewunits.h"

namespace {

// Objects within this many pixels count as touching when one slides.
inline constexpr int kSlideLeftReach = 3;
// In the slide-up test this is a tolerance: an object whose designed bottom lies up to this many
// pixels below the slider's top still counts as being above it.
inline constexpr int kSlideUpReach = 5;

// Callers take null for a view that has no pages, so they need no page count check of their own.
ViewObjectTable* DesignPage(ViewRecord* view) {
  return view && view->pages && view->pageCount > 0 ? &view->pages[0] : nullptr;
}

// A missing view counts as one that never grows, which lets BuildGrowthTable and PanelGrownBottom
// leave by the same early exit.
bool NeverGrows(const ViewRecord* view) {
  return !view || (view->kindFlags & kViewForm) || ViewKindOf(view->kindFlags) == kViewMailingLabels;
}

PanelPlacement PlacementOf(const ViewObjectEntry& object) {
  return PanelPlacement{object.placement.kind, object.placement.layout};
}

bool SamePanel(const ViewObjectEntry& a, const ViewObjectEntry& b) {
  return a.placement.kind == b.placement.kind && a.placement.layout == b.placement.layout;
}

LongRect Bounds(ViewObjectEntry* object) {
  // Zeroed first, so an object that writes nothing gives an empty rectangle instead of stray
  // values.
  LongRect bounds{};
  SendObjectMessage(object, kObjectBounds, 0, reinterpret_cast<LPARAM>(&bounds));
  return bounds;
}

SHORT ToDc(LONG value) {
  return ViewToDcAtScale(value, 0, kViewScaleFull);
}

struct DcRect {
  SHORT left, top, right, bottom;
};
DcRect ToDcRect(const LongRect& r) {
  return DcRect{ToDc(r.left), ToDc(r.top), ToDc(r.right), ToDc(r.bottom)};
}

// The view's table, locked, with its count; unlock with UnlockTable.
GrowthEntry* LockTable(WORD* count) {
  ViewState* state = GetCurrentViewState();
  *count = state ? state->growthCount : WORD{0};
  // Null when there is no table. UnlockTable tests the same handle, so callers pair the two calls
  // even when they got nothing.
  return state && state->growthTable ? static_cast<GrowthEntry*>(GlobalLock(state->growthTable)) : nullptr;
}
void UnlockTable() {
  if (ViewState* state = GetCurrentViewState(); state && state->growthTable) GlobalUnlock(state->growthTable);
}

// Whether anything of the view can grow: an object that says so, or a panel that may.
bool AnythingGrows(ViewObjectTable* page) {
  // Indexes here are 1-based and 0 ends the chain, so index 3 is entries[2]. The test against
  // count stops the walk at an index outside the table.
  for (WORD i = page->drawTail; i != 0 && i <= page->count; i = page->entries[i - 1].previous) {
    ViewObjectEntry* object = &page->entries[i - 1];
    if (SendObjectMessage(object, kObjectSlidesLeft, kObjectQueryFlag, 0) ||
        SendObjectMessage(object, kObjectSlidesUp, kObjectQueryFlag, 0) ||
        SendObjectMessage(object, kObjectGrows, kObjectQueryFlag, 0) || PanelGrowFlags(PlacementOf(*object)))
      return true;
  }
  return false;
}

// Whether the panel of the placement is shown for the band mask: a band of the layout when its bit
// is set, anything else always.
bool PanelShown(const PanelPlacement& placement, const BandLayout* layout, WORD mask) {
  if (!IsBandId(placement.kind) || placement.layout != layout) return true;
  // The bit follows the slot, not the band's id: a band in slot 2 is shown when mask has bit 4.
  // Slots from kMaxBands on are not searched, and a band not found counts as shown.
  for (WORD i = 0; i < std::min(layout->bandCount, kMaxBands); ++i)
    if (layout->bands[i].bandId == placement.kind) return (mask & (1u << i)) != 0;
  return true;
}

}  // namespace

// Works in two modes. With both arguments null the block is stored in the view state, which then
// owns it. Otherwise the handle and count go to the caller, who has to free the block. A result of
// 1 does not mean a table exists, because a view where nothing grows also gives 1.
int BuildGrowthTable(HGLOBAL* table, WORD* count) {
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  const bool own = !table && !count;
  if (own && state && state->growthTable) return 1;
  if (table) *table = nullptr;
  if (count) *count = 0;
  ViewObjectTable* page = DesignPage(view);
  // One object or panel that can grow is enough for a table, and that table then lists every
  // object on the draw chain, since fixed ones still limit how far others slide.
  if (!state || !page || NeverGrows(view) || !AnythingGrows(page)) return 1;
  WORD n = 0;
  for (WORD i = page->drawTail; i != 0 && i <= page->count; i = page->entries[i - 1].previous) ++n;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GrowthEntry) * DWORD{n ? n : WORD{1}});
  auto* entries = block ? static_cast<GrowthEntry*>(GlobalLock(block)) : nullptr;
  if (!entries) {
    if (block) GlobalFree(block);
    return 0;
  }
  // The bounds are asked for against the panel origin, so it is set before the first of them is
  // read.
  SetPanelOrigin(&view->bodyRect);
  WORD made = 0;
  for (WORD i = page->drawTail; i != 0 && i <= page->count; i = page->entries[i - 1].previous) {
    GrowthEntry entry{};
    entry.object = i;
    // Until ComputeGrownObjects resets it, grown holds the designed bounds, which serve here as
    // the sort key.
    entry.grown = Bounds(&page->entries[i - 1]);
    // Insertion by the designed top, then the left; the later of equal places goes after.
    WORD at = made;
    while (at > 0 &&
           (entries[at - 1].grown.top > entry.grown.top || (entries[at - 1].grown.top == entry.grown.top &&
                                                            entries[at - 1].grown.left > entry.grown.left))) {
      entries[at] = entries[at - 1];
      --at;
    }
    entries[at] = entry;
    ++made;
  }
  GlobalUnlock(block);
  if (own) {
    state->growthTable = block;
    state->growthCount = made;
  } else {
    if (table) *table = block;
    if (count) *count = made;
  }
  return 1;
}

// Pointers into the table are dead after this, so it must not run between LockTable and
// UnlockTable.
void FreeGrowthTable() {
  ViewState* state = GetCurrentViewState();
  if (!state || !state->growthTable) return;
  GlobalFree(static_cast<HGLOBAL>(state->growthTable));
  state->growthTable = nullptr;
  state->growthCount = 0;
}

// The old table has to go first, because BuildGrowthTable returns at once while the view still has
// one. A view without a table is left without.
void RebuildGrowthTable() {
  if (!HasGrowthTable()) return;
  FreeGrowthTable();
  BuildGrowthTable(nullptr, nullptr);
}

bool HasGrowthTable() {
  const ViewState* state = GetCurrentViewState();
  return state && state->growthTable;
}

int FindGrowthEntry(WORD objectIndex) {
  WORD count = 0;
  const GrowthEntry* entries = LockTable(&count);
  int found = -1;
  for (WORD i = 0; entries && i < count && found < 0; ++i)
    if (entries[i].object == objectIndex) found = i;
  UnlockTable();
  return found;
}

GrowthEntry GetGrowthEntry(int index) {
  WORD count = 0;
  const GrowthEntry* entries = LockTable(&count);
  GrowthEntry entry{};
  // The -1 from FindGrowthEntry may be passed straight in: it gives the zeroed entry, whose object
  // 0 is no valid 1-based index.
  if (entries && index >= 0 && index < count) entry = entries[index];
  UnlockTable();
  return entry;
}

// Goes through the table one panel at a time, and within a panel in sorted order. A sliding object
// looks back only at earlier entries of its panel, whose rectangles are already final for this
// record. Objects are only ever moved left or up, never pushed right or down.
void ComputeGrownObjects(const BandLayout* layout, BYTE* record, WORD bandMask) {
  ViewRecord* view = CurrentViewRecord();
  ViewObjectTable* page = DesignPage(view);
  WORD count = 0;
  GrowthEntry* entries = LockTable(&count);
  if (!entries || !page) {
    UnlockTable();
    return;
  }
  const HeldViewScale scale(kViewScaleFull);
  // The reaches are given in pixels but compared in DC units. With 15 twips to the pixel the
  // upward reach of 5 becomes 75. A TwipsPerPixel of zero or less is replaced by 1.
  const int pixel = TwipsPerPixel > 0 ? TwipsPerPixel : 1;
  // Marks entries already handled with their panel, so the outer loop stops only at the first
  // entry of each panel and sets the origin once for it.
  std::vector<bool> done(count, false);
  std::vector<DcRect> designed(count);
  for (WORD i = 0; i < count; ++i) {
    if (done[i]) continue;
    ViewObjectEntry& first = page->entries[entries[i].object - 1];
    const PanelPlacement panel = PlacementOf(first);
    const bool shown = PanelShown(panel, layout, bandMask);
    SetPlacementPanelOriginUnscrolled(panel);
    for (WORD j = i; j < count; ++j) {
      ViewObjectEntry* object = &page->entries[entries[j].object - 1];
      if (!SamePanel(*object, first)) continue;
      done[j] = true;
      GrowthEntry& e = entries[j];
      // The designed rectangle is kept apart from the entry, because slides are measured as the
      // difference between where a neighbour was designed and where it ended up.
      designed[j] = ToDcRect(Bounds(object));
      const auto flags =
          shown ? static_cast<DWORD>(SendObjectMessage(object, kObjectGetFlagWord, kObjectQueryFlag, 0))
                : DWORD{0};
      DcRect display = designed[j];
      e.grown = LongRect{};
      // Objects that neither grow nor slide, and those in hidden bands, whose flags were taken as
      // 0, stay at their designed place. Their empty grown rectangle tells PanelGrownBottom to use
      // the DC fields.
      if (!(flags & kObjectGrowthBits)) {
        e.adjusted = 0;
        e.left = display.left, e.top = display.top, e.right = display.right, e.bottom = display.bottom;
        continue;
      }
      GrownRectQuery query{record, LongRect{}};
      // Without a rectangle from the object, display stays the designed one and can still slide.
      if (SendObjectMessage(object, kObjectPrintExtent, kObjectRectForRecordFlags,
                            reinterpret_cast<LPARAM>(&query)) &&
          query.rect.right > query.rect.left) {
        e.grown = query.rect;
        display = ToDcRect(query.rect);
      }
      // Moves both forms of the rectangle together, so the DC fields and the view-unit rectangle
      // stay in step. One DC unit is taken as kViewScaleFull view units.
      auto shiftBy = [&](SHORT dx, SHORT dy) {
        display.left = static_cast<SHORT>(display.left + dx);
        display.right = static_cast<SHORT>(display.right + dx);
        display.top = static_cast<SHORT>(display.top + dy);
        display.bottom = static_cast<SHORT>(display.bottom + dy);
        if (e.grown.right > e.grown.left) {
          e.grown.left += LONG{dx} * kViewScaleFull;
          e.grown.right += LONG{dx} * kViewScaleFull;
          e.grown.top += LONG{dy} * kViewScaleFull;
          e.grown.bottom += LONG{dy} * kViewScaleFull;
        }
      };
      if (flags & kObjectSlidesLeftBit) {
        // The object on the left that ends nearest, among those beside it.
        int chosen = -1;
        SHORT limit = SHRT_MIN;
        for (int k = j - 1; k >= i; --k) {
          if (!SamePanel(page->entries[entries[k].object - 1], first)) continue;
          const GrowthEntry& other = entries[k];
          if (designed[k].right < designed[j].right && designed[k].top < designed[j].bottom &&
              designed[k].bottom >= designed[j].top + kSlideLeftReach * pixel) {
            if (chosen < 0 || designed[k].right > designed[chosen].right) chosen = k;
            limit = std::max(limit, other.right);
          }
        }
        // If the neighbour was designed to end at 50 and now ends at 40, the shift is -10 and the
        // gap between the two is kept. The limit stops the object at the furthest right edge of
        // the objects beside it. A neighbour that was not adjusted causes no slide.
        if (chosen >= 0 && entries[chosen].adjusted) {
          int shift = entries[chosen].right - designed[chosen].right;
          if (display.left + shift < limit) shift = limit - display.left;
          if (shift < 0) shiftBy(static_cast<SHORT>(shift), 0);
        }
      }
      if (flags & kObjectSlidesUpBit) {
        // The object above that ends lowest, among those that end near its top.
        int chosen = -1;
        SHORT limit = SHRT_MIN;
        for (int k = j - 1; k >= i; --k) {
          if (!SamePanel(page->entries[entries[k].object - 1], first)) continue;
          if (designed[k].bottom <= designed[j].top + kSlideUpReach * pixel) {
            // On a tie the later one visited, the one nearer the top of the table, is taken.
            if (chosen < 0 || designed[k].bottom >= designed[chosen].bottom) chosen = k;
            limit = std::max(limit, entries[k].bottom);
          }
        }
        // Above an object at top 35, a neighbour designed to end at 30 that now ends at 20 gives a
        // shift of -10, so the top becomes 25. If that neighbour shrank to no height at 10, the
        // shift is 10 - 35 = -25 and the object takes over its place, gap included. The limit
        // keeps it below the lowest bottom of the others above.
        if (chosen >= 0 && entries[chosen].adjusted) {
          const GrowthEntry& above = entries[chosen];
          int shift =
              above.bottom == above.top ? above.bottom - display.top : above.bottom - designed[chosen].bottom;
          if (display.top + shift < limit) shift = limit - display.top;
          if (shift < 0) shiftBy(0, static_cast<SHORT>(shift));
        }
      }
      e.adjusted = 1;
      e.left = display.left, e.top = display.top, e.right = display.right, e.bottom = display.bottom;
    }
  }
  UnlockTable();
}

// In a panel that may grow every object counts, otherwise only those that say they grow. Bottoms
// come in two units, so each kind has its own maximum and they are brought together at the end.
LONG PanelGrownBottom(const PanelPlacement& placement, BOOL designed) {
  ViewRecord* view = CurrentViewRecord();
  ViewObjectTable* page = DesignPage(view);
  if (NeverGrows(view) || !page) return 0;
  WORD count = 0;
  const GrowthEntry* entries = LockTable(&count);
  if (!entries) {
    UnlockTable();
    return 0;
  }
  const HeldViewScale scale(kViewScaleFull);
  const bool panelGrows = PanelGrowFlags(placement) != 0;
  constexpr LONG kNone = INT32_MIN;
  LONG dcBottom = kNone;
  LONG viewBottom = kNone;
  for (WORD i = 0; i < count; ++i) {
    ViewObjectEntry* object = &page->entries[entries[i].object - 1];
    if (object->placement.kind != placement.kind || object->placement.layout != placement.layout) continue;
    if (!panelGrows && !SendObjectMessage(object, kObjectGrows, kObjectQueryFlag, 0)) continue;
    const GrowthEntry& e = entries[i];
    if (designed)
      dcBottom = std::max<LONG>(dcBottom, ToDc(Bounds(object).bottom));
    else if (e.grown.right <= e.grown.left)
      dcBottom = std::max<LONG>(dcBottom, e.bottom);
    else
      viewBottom = std::max(viewBottom, e.grown.bottom);
  }
  UnlockTable();
  if (dcBottom == kNone && viewBottom == kNone) return 0;
  // DC units are multiplied up to view units before comparing. The kNone marker is kept out of
  // that product, which would overflow.
  return std::max(dcBottom == kNone ? kNone : dcBottom * LONG{kViewScaleFull}, viewBottom);
}

// An object still at its designed place adds the same rounded bottom to both calls and cancels
// out. With a grown bottom of 300 against a designed 500 the result is -200. Without a table both
// calls give 0.
LONG PanelGrowth(const PanelPlacement& placement) {
  return PanelGrownBottom(placement, FALSE) - PanelGrownBottom(placement, TRUE);
}

int CompareBandGroups(const BandLayout* layoutA, WORD bandA, const BandLayout* layoutB, WORD bandB) {
  const LayoutBand* a = layoutA ? FindLayoutBand(layoutA, bandA) : nullptr;
  const LayoutBand* b = layoutB ? FindLayoutBand(layoutB, bandB) : nullptr;
  // Key 0 stands for a band without a group, or one that was not found. It is handled before
  // CompareSummarySortKeys, which therefore sees two different nonzero keys.
  const WORD keyA = a ? FindSummarySortKeyForBand(layoutA, a) : WORD{0};
  const WORD keyB = b ? FindSummarySortKeyForBand(layoutB, b) : WORD{0};
  if (keyA == keyB) return 0;
  if (keyA == 0) return 1;
  if (keyB == 0) return -1;
  return CompareSummarySortKeys(keyA, keyB) > 0 ? 1 : -1;
}

// On entry rect supplies the left and top to lay out from, and its right and bottom are not read
// when the grown heights are used. Page headers up to the body, and layouts with fixed lines, go
// to GetBandRect instead. A horizontal band whose bit is not set comes out with no height.
void GetGrownBandRect(const BandLayout* layout, WORD kind, WORD bandMask, LongRect* rect) {
  if (!rect) return;
  if (!layout || (kind >= kPlacementPageHeader && kind <= kPlacementBody) ||
      ((layout->layoutFlags & kLayoutFixedLines) && layout->lineCount)) {
    GetBandRect(layout, kind, bandMask, rect);
    return;
  }
  const WORD count = std::min(layout->bandCount, kMaxBands);
  auto growth = [layout](WORD panelKind) {
    return PanelGrowth(PanelPlacement{panelKind, const_cast<BandLayout*>(layout)});
  };
  LONG horizontal = 0;
  for (WORD i = 0; i < count; ++i)
    if (IsHorizontalBand(layout->bands[i].summaryFlags))
      horizontal += static_cast<LONG>(layout->bands[i].size);
  // Every horizontal band is taken off, shown or not. A layout 1000 high with bands of 200 and
  // 100, whose body shrinks by 50, leaves 1000 - 50 - 300 = 650 for the record line.
  const LONG lineHeight =
      (layout->rect.bottom - layout->rect.top) + growth(kPlacementRepeatedBody) - horizontal;
  const bool line = kind == kPlacementRepeatedBody || kind == kPlacementRepeatingPanel;

  // Above the record line, stacked down from the top in slot order.
  LONG y = rect->top;
  LONG targetTop = 0, targetHeight = 0;
  WORD slot = 0;
  // Stops at the first band not above the line and leaves slot there as the lower bound for the
  // loop below, so the bands above have to come first in the slots.
  for (; slot < count && (layout->bands[slot].summaryFlags & kBandAbove); ++slot) {
    if (!(bandMask & (1u << slot))) continue;
    const LONG height = static_cast<LONG>(layout->bands[slot].size) + growth(layout->bands[slot].bandId);
    if (layout->bands[slot].bandId == kind) targetTop = y, targetHeight = height;
    y += height;
  }
  const LONG lineTop = y;
  // Below it, the last band inserted nearest the record line.
  y = lineTop + lineHeight;
  for (int i = count - 1; i >= slot; --i) {
    const BandEntry& band = layout->bands[i];
    if (!(band.summaryFlags & kBandBelow) || !(bandMask & (1u << i))) continue;
    const LONG height = static_cast<LONG>(band.size) + growth(band.bandId);
    if (band.bandId == kind) targetTop = y, targetHeight = height;
    y += height;
  }
  if (line) targetTop = lineTop, targetHeight = lineHeight;

  // Across: the vertical bands enclose the record line and, by their groups, one another.
  LONG left = rect->left;
  LONG right = rect->left + (layout->rect.right - layout->rect.left);
  const BandEntry* target = nullptr;
  int targetSlot = -1;
  for (WORD i = 0; i < count; ++i)
    if (layout->bands[i].bandId == kind) target = &layout->bands[i], targetSlot = i;
  for (WORD i = 0; i < count; ++i) {
    const BandEntry& band = layout->bands[i];
    if (!IsVerticalBand(band.summaryFlags) || static_cast<int>(i) == targetSlot) continue;
    // The record line is narrowed by every vertical band. Another band is narrowed only by those
    // whose group encloses its own or, in the same group, by those in an earlier slot.
    if (!line) {
      const int order = target ? CompareBandGroups(layout, band.bandId, layout, kind) : 1;
      if (order != 1 && !(order == 0 && static_cast<int>(i) < targetSlot)) continue;
    }
    if (band.summaryFlags & kBandLeft)
      left += static_cast<LONG>(band.size);
    else
      right -= static_cast<LONG>(band.size);
  }
  // The target's own size is applied after the enclosing bands have taken theirs. If those moved
  // left to 100, a left band of size 80 spans 100 to 180.
  if (target && (target->summaryFlags & kBandLeft)) right = left + static_cast<LONG>(target->size);
  if (target && (target->summaryFlags & kBandRight)) left = right - static_cast<LONG>(target->size);
  if (target && IsVerticalBand(target->summaryFlags)) {
    targetTop = lineTop;
    targetHeight = lineHeight;
  }
  *rect = LongRect{left, targetTop, right, targetTop + targetHeight};
}

namespace {

// The text's lines word-wrapped in width on dc: the offset each starts at.
std::vector<size_t> LineStarts(HDC dc, const std::string& text, int width) {
  std::vector<size_t> starts;
  size_t at = 0;
  while (at < text.size()) {
    // A blank line is recorded too and so counts towards the printed height, while a line feed at
    // the very end of the text starts no further line.
    starts.push_back(at);
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    // The line's own end, without the return before its line feed.
    const size_t shown = end > at && text[end - 1] == '\r' ? end - 1 : end;
    // As many words of the paragraph as fit, at least one.
    size_t fit = end;
    SIZE extent{};
    GetTextExtentPoint(dc, text.c_str() + at, static_cast<int>(shown - at), &extent);
    if (extent.cx > width) {
      // last is the start of the word after the last space that still fits. With room for seven
      // equal characters, "one two three" moves it to 4 and then 8, so the next line starts at
      // "three".
      size_t last = at;
      for (size_t space = text.find(' ', at); space != std::string::npos && space < shown;
           space = text.find(' ', space + 1)) {
        GetTextExtentPoint(dc, text.c_str() + at, static_cast<int>(space - at), &extent);
        if (extent.cx > width) break;
        last = space + 1;
      }
      if (last > at) fit = last;
    }
    // A wrapped line goes on inside the same paragraph. A finished paragraph steps over its line
    // feed, so the loop always advances.
    at = fit < end ? fit : end + 1;
  }
  return starts;
}

}  // namespace

// The font the text is drawn with must already be selected in dc, since both the line height and
// the wrapping are measured with it.
size_t FirstUnprintedLine(HDC dc, LPCSTR text, int width, LONG printedAbove) {
  if (!dc || !text || printedAbove <= 0) return 0;
  const std::string all(text);
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  const LONG lineHeight = LONG{metrics.tmHeight} * kViewScaleFull;
  const std::vector<size_t> starts = LineStarts(dc, all, width);
  // A line counts as printed when all of it lay above the page's content: one the page break cut
  // through is drawn whole again, and none printed whole is drawn twice.
  LONG printed = 0;
  size_t line = 0;
  while (line < starts.size() && lineHeight > 0 && printed + lineHeight <= printedAbove) {
    printed += lineHeight;
    ++line;
  }
  // When everything has been printed the offset is the text's length, so the caller draws an empty
  // string.
  return line < starts.size() ? starts[line] : all.size();
}

void DrawContinuedText(HDC dc, LPCSTR text, const LongRect& field, LONG contentTop, LONG contentBottom) {
  if (!dc || !text) return;
  LongRect place = field;
  size_t from = 0;
  if (field.top < contentTop) {
    // The wrapping width has to be in the same DC units as the rectangle given to DrawText, or the
    // lines counted would not match the lines drawn.
    const int width = ScaleViewLengthToDc(field.right - field.left);
    from = FirstUnprintedLine(dc, text, width, contentTop - field.top);
    // The bottom is not left at the field's own, since a line cut by the break is drawn whole
    // again. Of five lines of 200 with 500 printed above, three remain and need 600, but only 500
    // of the field is left.
    place.top = contentTop;
    place.bottom = contentBottom;
  } else if (place.bottom > contentBottom) {
    place.bottom = contentBottom;
  }
  RECT r = ScaleViewRectToDc(place);
  // DT_NOPREFIX draws an ampersand in the data as itself instead of underlining the next
  // character.
  DrawText(dc, text + from, -1, &r, DT_WORDBREAK | DT_NOPREFIX);
}
