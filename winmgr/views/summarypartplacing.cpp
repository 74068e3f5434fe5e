/*
 * Turns an assistant's summary part into bands and field objects in the main layout of the current
 * view. The part's rectangles and group field give the band kind; the band is inserted, its
 * rectangle read back, and the fields are then created inside it and shifted sideways by their
 * measured bounds. A leading part can be split over two bands, and a grouped one gets a further
 * band for the total over all records. A MadeBand carries placement, rectangle and lowest edge
 * from step to step, so insertion has to come before measuring, and band heights are settled last,
 * when the objects exist.
 */
#include "winmgr/views/summarypartplacing.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/styles/stylevalues.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objectstyles.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/fieldflow.h"
#include "winmgr/views/panels.h"

namespace {

// View units: below a band's top before its fields, beside the group field, below the tallest field.
constexpr LONG kBandTopInset = 80;
constexpr LONG kGroupFieldGap = 3200;
constexpr LONG kBandBottomInset = 160;
constexpr WORD kLabelAtLeft = kDataLabelShown | kDataLabelLeft;

// Adds half a step and cuts to a multiple of it: with a step of 100, 5080 gives 5130 / 100 * 100 =
// 5100. A step of zero or less leaves the value unrounded. The sum is done in 64 bits and clamped,
// so large coordinates don't wrap.
LONG RoundToGrid(std::int64_t v, LONG g) {
  if (g <= 0) return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  return static_cast<LONG>(std::clamp<std::int64_t>((g / 2 + v) / g * g, INT32_MIN, INT32_MAX));
}

struct GridStep {
  LONG x = 0;
  LONG y = 0;
};

// Without a view state both steps are 0, which RoundToGrid takes as no grid.
GridStep GridOfView() {
  const ViewState* state = GetCurrentViewState();
  return state ? GridStep{state->gridSpacingX, state->gridSpacingY} : GridStep{};
}

// One band this part inserted: where its objects go and the lowest of them.
struct MadeBand {
  ObjectPlacement placement{};
  LongRect rect{};
  // Zero stands for not measured yet; the largest bottom edge of the band's objects replaces it.
  LONG lowest = 0;
  bool made = false;
};

// On failure out is left untouched, so its made flag stays false and later steps can test that
// instead of the return value.
bool InsertBand(ViewRecord* view, WORD kind, DWORD layoutWord, LONG style, MadeBand* out) {
  BandEntry band = ConstructBandEntry();
  band.summaryFlags = kind;
  band.groupValue = layoutWord;
  band.attributes.fillColour = kNoColour;
  band.attributes.lineColour = kNoColour;
  band.attributes.shadowColour = kNoColour;
  band.attributes.lineWidth = kOnePointLine;
  if (style != kNoNamedStyle) {
    // The style's values are written into the band, and its number is kept as well, so the band
    // stays tied to the style.
    ApplyNamedStyleToPanel(style, kNoNamedStyle, &band.attributes, &band.borderSides);
    band.namedStyle = style;
  }
  // The placement goes in naming the record line and comes back naming the new band. Its kind is
  // therefore the band's id, which the panel lookup, the objects' placement and FitBand rely on.
  PanelPlacement into{kPlacementRepeatedBody, view->mainLayout};
  if (!InsertLayoutBand(&into, &band)) return false;
  RebuildPanelTable(CurrentViewHandle);
  if (const WORD index = FindPanelIndex(into)) HighlightDropPanel(index, TRUE);
  out->placement = ObjectPlacement{into.kind, 0, view->mainLayout};
  out->made = true;
  return true;
}

// A rectangle read before another band goes in may be out of date, so the caller inserts the first
// and second bands before measuring either.
void RefreshRect(MadeBand* band) {
  band->rect = GetPlacementPanelRect(PanelPlacement{band->placement.kind, band->placement.layout});
}

// The first objects of the view showing the two fields, in drawing order.
struct BodyObjects {
  WORD group = 0;
  WORD summarised = 0;
};

// An index of 0 means that no object shows the field. The walk ends early once both are found, a
// field given as kNoPartField counting as found.
BodyObjects FindBodyObjects(DWORD groupField, DWORD summarisedField) {
  BodyObjects found;
  ViewObjectTable* page = CurrentObjectPage();
  if (!page) return found;
  // Counting steps against the table's size ends the walk even if the links should form a loop.
  for (WORD index = page->drawHead, steps = 0; index != 0 && steps++ < page->count;) {
    ViewObjectEntry* entry = ObjectPageEntry(page, index);
    if (!entry) break;
    if (entry->handler) {
      const auto field =
          static_cast<DWORD>(SendObjectMessage(entry, kObjectAttachedField, kObjectQueryFlag, 0));
      if (field == groupField && found.group == 0) found.group = index;
      if (field == summarisedField && found.summarised == 0) found.summarised = index;
      if ((groupField == kNoPartField || found.group) &&
          (summarisedField == kNoPartField || found.summarised))
        break;
    }
    index = entry->next;
  }
  return found;
}

// Bounds with the object's panel origin selected: view coordinates.
LongRect BoundsOf(ViewObjectEntry* object, DWORD flags) {
  LongRect r{};
  SelectObjectPanelOrigin(&object->placement);
  SendObjectMessage(object, kObjectBounds, flags, reinterpret_cast<LPARAM>(&r));
  return r;
}

// Objects are shifted sideways only; their height in the band was fixed when they were created.
void MoveBy(ViewObjectEntry* object, LONG dx) {
  if (dx == 0) return;
  SelectObjectPanelOrigin(&object->placement);
  POINT by{dx, 0};
  SendObjectMessage(object, kObjectMoveBy, 0, reinterpret_cast<LPARAM>(&by));
}

// A field object not yet in the view.
struct Made {
  ViewObjectEntry record{};
  bool made = false;
};

// Builds the object in a local record outside the view's table; made stays false when there is no
// handler or creation is refused, and Add then does nothing.
Made MakeField(const ViewRecord* view, DWORD field, const ObjectPlacement& placement, POINT at,
               const LongRect& band, WORD label, LONG style, LPCSTR labelText) {
  Made m;
  InitViewObject(&m.record);
  m.record.placement = placement;
  m.record.kind = kObjectKindField;
  SelectObjectPanelOrigin(&placement);
  SetObjectHandler(kObjectKindField, &m.record);
  if (!m.record.handler) return m;
  // The room offered runs from the starting point to the band's right and bottom edges. The maxima
  // keep it from turning inside out when grid rounding has put the point past an edge.
  LongRect bounds{at.x, at.y, std::max(band.right, at.x), std::max(band.bottom, at.y)};
  // Of the view's default flags just the side bits are kept; whether and where a label shows comes
  // from the caller.
  const WORD flagWord = static_cast<WORD>((DefaultFieldFlagWord(view) & kFieldSideBits) | label);
  FieldObjectCreation creation{field, 0, &bounds, flagWord, view->defaults, style, labelText};
  creation.labelAttributes.font = view->labelFont;
  creation.labelAttributes.font.flags =
      static_cast<WORD>((creation.labelAttributes.font.flags & ~kStyleWordWeightBits) | kStyleWordBoldWeight);
  m.record.attributes = view->defaults;
  m.made = SendObjectMessage(&m.record, kObjectCreate, FlowFieldCharacters(field),
                             reinterpret_cast<LPARAM>(&creation)) != 0;
  return m;
}

// Returns the object's index in the view, or 0. When the table doesn't take the object it is
// destroyed here, since nothing else holds it.
WORD Add(Made* m, const ObjectPlacement& placement) {
  if (!m->made) return 0;
  SelectObjectPanelOrigin(&placement);
  SendObjectMessage(&m->record, kObjectInvalidate, kObjectInvalidateFlag, 0);
  const WORD index = LOWORD(AddViewObject(m->record, 0, placement));
  if (index == 0) SendObjectMessage(&m->record, kObjectDestroy, 0, 0);
  return index;
}

// Index 0 gives null, so callers can pass on the result of a failed Add and test the pointer.
ViewObjectEntry* Entry(WORD index) {
  return index ? ObjectPageEntry(CurrentObjectPage(), index) : nullptr;
}

// The band grows to hold its lowest field and the inset below it; a taller band keeps its height.
void FitBand(BandLayout* layout, const MadeBand& band, GridStep g) {
  if (!band.made) return;
  BandEntry* entry = FindBandEntry(layout, band.placement.kind);
  if (!entry) return;
  // With the band's top at 5000, the lowest field ending at 5620 and a grid of 100, 620 + 160 =
  // 780 rounds to 800; a band 500 high then grows by 300.
  const LONG needed = RoundToGrid(std::int64_t{band.lowest} - band.rect.top + kBandBottomInset, g.y);
  if (needed <= static_cast<LONG>(entry->size)) return;
  const LONG grown = needed - static_cast<LONG>(entry->size);
  entry->size = static_cast<DWORD>(needed);
  if (IsHorizontalBand(entry->summaryFlags)) layout->rect.bottom += grown;
}

}  // namespace

// For fields at 0,0 to 6000,4000 and a summary at 0,4500 to 6000,5200, neither side test holds and
// the fields don't start below the summary, so the band is below; they start above its top, so it
// is also trailing. The side tests come first and win when the part is both beside and below the
// fields. Without a fields part the band is below and trailing.
WORD SummaryBandKind(const SummaryPartPlacement& part) {
  WORD k = 0;
  if (part.hasFieldsPart) {
    const LONG* s = part.rect;
    const LONG* f = part.fieldsRect;
    if (f[0] >= s[2])
      k = kBandLeft;
    else if (f[2] <= s[0])
      k = kBandRight;
    else if (f[1] > s[3])
      k = kBandAbove;
    else
      k = kBandBelow;
    if (f[1] < s[1]) k |= kBandTrailing;
  } else {
    k = kBandBelow | kBandTrailing;
  }
  // Breaking needs both a group field and ungrouped at 0; a missing group field falls back to all
  // records. The page break is added just for the value 1.
  if (part.ungrouped == 0 && part.groupField != kNoPartField)
    k |= kBandBreaksOnField;
  else
    k |= part.ungrouped == 1 ? kBandAllRecords | kBandPageBreakAfter : kBandAllRecords;
  return k;
}

// Does nothing without a view, main layout and pages, or when the first band can't be inserted.
// Later failures aren't reported: what was already placed stays and the steps that depend on the
// failed one are skipped.
void PlaceSummaryPart(const SummaryPartPlacement& part) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->mainLayout || !view->pages) return;
  BandLayout* layout = view->mainLayout;
  const GridStep g = GridOfView();
  const WORD k = SummaryBandKind(part);
  DWORD layoutWord = layout->tableId;
  if (k & kBandBreaksOnField) {
    // A breaking band stores its group field here, one over all records a table number. A body
    // field of 0x00030005 gives 3; a high word outside 1 to 255 leaves the main layout's own
    // table.
    layoutWord = part.groupField;
  } else if (part.summaryField != kNoPartField && HIWORD(part.bodyField) >= 1 &&
             HIWORD(part.bodyField) <= 255) {
    layoutWord = HIWORD(part.bodyField);
  }
  MadeBand first;
  if (!InsertBand(view, k, layoutWord, part.style, &first)) return;
  MadeBand second;
  const bool both = part.groupField != kNoPartField && part.summaryField != kNoPartField;
  if (part.kind == kPartLeadingSummary && both) {
    // The second band mirrors the first: above and leading becomes below and trailing, while a
    // band at the left or right keeps its side and changes just the trailing bit. If it can't be
    // inserted, the first band holds both fields.
    WORD other = k ^ kBandTrailing;
    if (other & (kBandAbove | kBandBelow)) other ^= kBandAbove | kBandBelow;
    InsertBand(view, other, layoutWord, part.secondStyle, &second);
  }
  RefreshRect(&first);
  if (second.made) RefreshRect(&second);
  const MadeBand& summaryBand = second.made ? second : first;
  const POINT groupAt{RoundToGrid(std::int64_t{first.rect.left} + kGroupFieldGap, g.x),
                      RoundToGrid(std::int64_t{first.rect.top} + kBandTopInset, g.y)};
  const POINT summaryAt{RoundToGrid(summaryBand.rect.right, g.x),
                        RoundToGrid(std::int64_t{summaryBand.rect.top} + kBandTopInset, g.y)};
  // Searched before this part adds its own fields, so the object to align with can't be one of
  // them.
  const BodyObjects body = FindBodyObjects(part.groupField, part.bodyField);
  WORD summary = 0;
  if (part.summaryField != kNoPartField) {
    const LONG style = second.made ? part.secondStyle : part.style;
    Made m = MakeField(view, part.summaryField, summaryBand.placement, summaryAt, summaryBand.rect,
                       kLabelAtLeft, style, "");
    summary = Add(&m, summaryBand.placement);
    if (ViewObjectEntry* made = Entry(summary)) {
      // Under the record line's field, right edges level, and inside its band.
      if (ViewObjectEntry* under = Entry(body.summarised))
        MoveBy(made, BoundsOf(under, 2).right - BoundsOf(made, 2).right);
      const LongRect r = BoundsOf(made, 0);
      if (r.right > summaryBand.rect.right) MoveBy(made, summaryBand.rect.right - r.right);
      // Measured again because the line above may have moved it. The left edge is checked last, so
      // a field wider than its band runs over at the right.
      const LongRect held = BoundsOf(made, 0);
      if (held.left < summaryBand.rect.left) MoveBy(made, summaryBand.rect.left - held.left);
    }
  }
  WORD group = 0;
  if (part.groupField != kNoPartField) {
    if (second.made) RebuildPanelTable(CurrentViewHandle);
    Made m = MakeField(view, part.groupField, first.placement, groupAt, first.rect, 0, part.style, nullptr);
    group = Add(&m, first.placement);
    ViewObjectEntry* made = Entry(group);
    ViewObjectEntry* summed = Entry(summary);
    // The two fields can collide only when they share one band.
    if (made && summed && !second.made) {
      const LongRect r = BoundsOf(made, 0);
      const LongRect s = BoundsOf(summed, 0);
      const bool overlap = r.left < s.right && s.left < r.right && r.top < s.bottom && s.top < r.bottom;
      if (overlap) {
        // With the summary's left edge at 9000 and the part's left limit at 1500, room is 9000 -
        // 1500 - 3200 = 4300. A group field 2000 wide fits and ends at 5800; a wider one than the
        // room goes 3200 to the right of the summary.
        const LONG room = s.left - (part.rect[0] + view->bodyRect.left) - kGroupFieldGap;
        if (room > r.right - r.left)
          MoveBy(made, s.left - kGroupFieldGap - r.right);
        else
          MoveBy(made, s.right + kGroupFieldGap - r.left);
      }
    }
  }
  MadeBand grand;
  WORD total = 0;
  // A band already over all records needs no further total. The total's band keeps the side and
  // trailing bits and swaps the break for all records.
  if (part.summaryField != kNoPartField && !(k & kBandAllRecords) &&
      InsertBand(view, static_cast<WORD>((k & ~kBandBreakMask) | kBandAllRecords), layout->tableId,
                 part.grandStyle, &grand)) {
    RefreshRect(&grand);
    const POINT at{summaryAt.x, RoundToGrid(std::int64_t{grand.rect.top} + kBandTopInset, g.y)};
    Made m = MakeField(view, part.summaryField, grand.placement, at, grand.rect, kLabelAtLeft,
                       part.grandStyle, part.caption);
    total = Add(&m, grand.placement);
    if (ViewObjectEntry* made = Entry(total)) {
      if (ViewObjectEntry* summed = Entry(summary); summed && body.summarised)
        MoveBy(made, BoundsOf(summed, 2).right - BoundsOf(made, 2).right);
      const LongRect r = BoundsOf(made, 0);
      if (r.left < grand.rect.left) MoveBy(made, grand.rect.left - r.left);
    }
  }
  // The bands are fitted to what they hold.
  auto lowest = [](MadeBand* band, std::initializer_list<WORD> objects) {
    for (WORD index : objects)
      if (ViewObjectEntry* object = Entry(index))
        band->lowest = std::max(band->lowest, BoundsOf(object, 0).bottom);
    // A band whose fields all failed is measured from its own top, so it needs no more than the
    // bottom inset.
    if (band->lowest == 0) band->lowest = band->rect.top;
  };
  if (second.made) {
    lowest(&first, {group});
    lowest(&second, {summary});
  } else {
    lowest(&first, {group, summary});
  }
  if (grand.made) lowest(&grand, {total});
  FitBand(layout, first, g);
  FitBand(layout, second, g);
  FitBand(layout, grand, g);
  // FitBand wrote the new sizes straight into the band entries, so the layout is fitted and the
  // panel table rebuilt after the last of them.
  FitLayoutToBands(layout, nullptr);
  RebuildPanelTable(CurrentViewHandle);
}

void InstallSummaryPartPlacing() {
  SetSummaryPartBuilder(&PlaceSummaryPart);
}
