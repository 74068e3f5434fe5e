/*
 * Finds which record instance or object lies under a point of the current view, and moves the view
 * from record to record. A hit test fills a RecordHit with its own copy of the record, the layout
 * and the place; GoToRecordInstance takes such a hit, saves the edit in progress and makes it
 * current. Steps are tried on a copy, so a failed one leaves the current record alone. Forms then
 * show the result through ShowRecord, while paged views first look up its place in the page rows.
 * Walk callbacks get their arguments through file globals, which the hit tests save and restore.
 */
#include "winmgr/views/recordinstances.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordcache.h"
#include "resource/framework/progress.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fieldpermissions.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/pagestore.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/recordselection.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewscroll.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewunits.h"

namespace {

// What ShowRecord sends every field object: show the current record's value.
constexpr DWORD kShowCurrentValue = 0x1000;

// The table by which two records of a layout are compared: a nested layout has its own, while the
// outermost layout, or none at all, falls back to the view's root table.
WORD LayoutTable(const ViewState* state, const BandLayout* layout) {
  return layout && layout->parent ? layout->tableId : GetViewRootTable(state);
}

// A plain copy of a record: a band's panel record gives its record without the panel area.
std::vector<BYTE> CopyOf(const BYTE* record) {
  // Zero-filled first, so a null record gives an empty record of the plain size and not a null
  // pointer; callers pass data() on without a test.
  std::vector<BYTE> copy(GetCompositeRecordSize(0), 0);
  if (record) std::memcpy(copy.data(), record, copy.size());
  // Byte 0 tells which kind of record the buffer is (see CopyRecordForPanel). The copy is cut to
  // the plain size, so a panel's kind must not stay in it.
  copy[0] = 0;
  return copy;
}

// The buffer comes from AllocRecord because it goes into a RecordHit, which FreeRecordHit releases
// with FreeRecord; a vector's memory could not be used there. Null when the allocation fails.
BYTE* NewRecordFrom(const BYTE* record) {
  BYTE* copy = AllocRecord(0);
  if (copy && record) std::memcpy(copy, record, GetCompositeRecordSize(0));
  return copy;
}

// All four edges count as inside, unlike PtInRect. A point on the edge shared by two rows is thus
// in both, and the row scan gives it to the first whose test succeeds.
bool Inside(POINT p, const RECT& r) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// The rectangle of a page row in view units: its record line and bands, down to where the next
// instance starts.
LongRect RowRect(const ViewRecord* view, WORD page, WORD index, const PageRow& row) {
  const ViewPoint origin = RecordPointToView(RecordPoint{page, index, row.x, row.y});
  LongRect line{origin.x, origin.y, 0, 0};
  GetBandRect(view->mainLayout, kPlacementRepeatedBody, row.bandMask, &line);
  // Stretches the row over the gap below its bands. With the row at 100, its bands ending at 160
  // and the next instance at 180, the bottom becomes 180. When the next instance does not start
  // lower, the height of the bands stands.
  if (row.nextY > row.y) line.bottom = std::max(line.bottom, origin.y + (row.nextY - row.y));
  return line;
}

// The bands due at the line being tested, for the tests that walk its objects.
WORD g_lineBands = 0;

// The objects under the point in one walk, front to back, each with its instance.
struct ObjectUnder {
  WORD index;
  // An owned copy, since the list is read after the walk, and the record its context pointed to,
  // is done with.
  std::vector<BYTE> record;
  const BandLayout* layout;
  RecordPoint point;
  WORD panelKind;
};
// Set while ObjectHitTest walks and null otherwise; CollectUnder adds nothing without it.
std::vector<ObjectUnder>* g_under = nullptr;
POINT g_underPoint{};

// Object indexes count from 1 and 0 means no object, so entry 1 is entries[0]. An index or a
// current page out of range gives null.
ViewObjectEntry* EntryOf(WORD index) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return nullptr;
  ViewObjectTable& page = view->pages[view->currentPage - 1];
  return index >= 1 && index <= page.count ? &page.entries[index - 1] : nullptr;
}

// Returns 1 for a hit as well as a miss, so the walk goes on and every object under the point is
// gathered in paint order.
int CollectUnder(WORD index, WalkContext* context) {
  ViewObjectEntry* entry = EntryOf(index);
  if (entry && g_under &&
      SendObjectMessage(entry, kObjectHitTest, kObjectHitPoint, MAKELPARAM(g_underPoint.x, g_underPoint.y)) !=
          0)
    g_under->push_back(
        ObjectUnder{index, CopyOf(context->record), context->layout, context->point, context->panelKind});
  return 1;
}

// Turns the "no field" answer into 0, which lets callers test the result as a plain condition.
DWORD FieldIdOf(ViewObjectEntry* entry) {
  const auto id = static_cast<DWORD>(SendObjectMessage(entry, kObjectAttachedField, kObjectQueryFlag, 0));
  return id == kNoFieldId ? 0 : id;
}

// Allocates the record just once per hit, so the same hit can be filled again while stepping
// through stacked objects; whoever holds the hit releases it with FreeRecordHit. The object index
// and field id are left to the caller.
void FillHit(RecordHit* hit, const BYTE* record, const BandLayout* layout, const RecordPoint& point,
             WORD panelKind) {
  if (!hit->record) hit->record = AllocRecord(0);
  if (hit->record && record) {
    std::memcpy(hit->record, record, GetCompositeRecordSize(0));
    hit->record[0] = 0;
  }
  hit->layout = layout;
  hit->point = point;
  hit->panelKind = panelKind;
}

// The captured object of a paint hit test: the first the painter reached.
RecordHit* g_capture = nullptr;
// Separate from g_capture so that objects met after the first one cannot overwrite the hit, even
// if the callback is called again.
bool g_captured = false;

// Returns 0 at the first real object to end the walk there. Index 0 and indexes without an entry
// are passed over and do not count as the capture.
int CaptureFirst(WORD index, WalkContext* context) {
  if (g_captured || !g_capture || !index) return 1;
  ViewObjectEntry* entry = EntryOf(index);
  if (!entry) return 1;
  g_captured = true;
  FillHit(g_capture, context->record, context->layout, context->point, context->panelKind);
  g_capture->objectIndex = static_cast<SHORT>(index);
  g_capture->fieldId = FieldIdOf(entry);
  return 0;
}

// The window the current view is shown in goes before the one stored in the state. The result can
// be null, so callers test it before invalidating or scrolling.
HWND PaneOf(const ViewState* state) {
  return CurrentViewWindow ? CurrentViewWindow : (state ? state->window : nullptr);
}

// Brings the instance's page into the pane when it lies outside it (a view with several records).
void ScrollInstanceIntoSight(const RecordPoint& point, const BandLayout* layout) {
  ViewState* state = GetCurrentViewState();
  HWND pane = PaneOf(state);
  if (!state || !pane || !layout) return;
  LongRect line{0, 0, 0, 0};
  GetBandRect(layout, kPlacementRepeatedBody, 0, &line);
  // The span to bring into sight runs from the instance's top to the height of its body band: a
  // top of 200 and a band 40 high give a bottom of 240.
  RecordPoint bottom = point;
  bottom.y += line.bottom - line.top;
  ScrollViewTo(point, &bottom, 0, FALSE);
}

// The record's instance on the page or the page after (laid out for it): 1 with its place.
int FindInstanceNear(BYTE* record, WORD page, RecordPoint* point) {
  const ViewRecord* view = CurrentViewRecord();
  ViewState* state = GetCurrentViewState();
  // Testing p for zero ends the loop when the WORD wraps: from page 65535 the limit is 65536,
  // which p cannot reach, and the next p is 0. A start page of 0 finds nothing.
  for (WORD p = page; p && p <= page + 1; ++p) {
    // A lastPage of 0 sets no limit; the end of the records then shows in BuildPageRows failing.
    if (state->pageTable.lastPage && p > state->pageTable.lastPage) break;
    if (!BuildPageRows(p, FALSE, FALSE)) break;
    RecordPoint at{p, 0, 0, 0};
    POINT bottomRight{};
    if (GetRecordInstanceRect(&at, &bottomRight, view->mainLayout, record)) {
      *point = at;
      return 1;
    }
  }
  return 0;
}

// A record line's height of a repeating panel.
LONG PanelLineHeight(const BandLayout* layout) {
  LongRect extent{0, 0, 0, 0};
  MeasurePlainInstance(layout, 0, &extent);
  return extent.bottom - extent.top;
}

// One step of a view with several records, forward or back, from the current layout outward.
int StepInstance(bool forward) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  const auto* current = static_cast<const BandLayout*>(state->currentLayout);
  if (!current) current = view->mainLayout;
  ScrollInstanceIntoSight(state->currentPoint, current);
  std::vector<BYTE> copy;
  const BandLayout* layout = current;
  // Works outward: the next line of the innermost panel is tried first, then that of the panel
  // around it, and last the next main record. Leaving the last line of a panel therefore moves on
  // in its parent.
  for (; layout; layout = layout->parent) {
    // Copied afresh at each level, so that nothing a failed read left behind at an inner level
    // reaches the next try.
    copy = CopyOf(state->currentRecord);
    int moved = 0;
    if (layout->parent)
      moved = ReadJoinedRow(copy.data(), layout->tableId, forward ? kJoinedNext : kJoinedPrevious, 0);
    else if (forward)
      moved = FetchLayoutRecord(copy.data(), layout);
    else
      moved = StepMainRecord(copy.data(), GetViewRootTable(state), kStepPrevious);
    if (moved) break;
  }
  // No level could move, as at either end of the found set; the view stays where it is.
  if (!layout) return 0;
  RecordPoint point = state->currentPoint;
  if (layout->parent) {
    const LONG height = PanelLineHeight(layout);
    point.instance = static_cast<WORD>(forward ? point.instance + 1 : std::max(point.instance, WORD{1}) - 1);
    point.y += forward ? height : -height;
  } else {
    // Going forward the target is on this page or the next, going back on the page before or this
    // one. From page 5 back, pages 4 and 5 are searched; from page 1 the start stays 1, as max(1,
    // 2) - 1 = 1.
    const WORD from = forward ? state->currentPoint.page
                              : static_cast<WORD>(std::max<WORD>(state->currentPoint.page, 2) - 1);
    if (!FindInstanceNear(copy.data(), from, &point)) return 0;
  }
  RecordHit hit{AllocRecord(0), layout, point, kHitFromFront, 0, 0, kPlacementRepeatedBody};
  if (!hit.record) return 0;
  std::memcpy(hit.record, copy.data(), copy.size());
  // Committing here too means a refused save makes the step fail with the current record kept.
  const int done = GoToRecordInstance(&hit, TRUE);
  FreeRecordHit(&hit);
  return done;
}

// An unknown number stays unknown, since adding to the marker would make a false number, and find
// mode does not count. The result is held at 1 or more: 1 with a step of -1 gives 0 and is stored
// as 1.
void RaiseShownNumber(ViewState* state, LONG by) {
  if (state->shownRecordNumber == kUnknownRecordNumber || IsFindMode(state)) return;
  const LONG number = static_cast<LONG>(state->shownRecordNumber) + by;
  SetShownRecordNumber(static_cast<DWORD>(std::max<LONG>(number, 1)));
}

}  // namespace

namespace {

// The deepest line of a repeating panel under the point a panel-level walk met, and where.
struct LineUnder {
  POINT point;
  bool found;
  // Owned, because FindInstanceAt reads it once the walk is over.
  std::vector<BYTE> record;
  const BandLayout* layout;
  RecordPoint at;
};
LineUnder* g_lineUnder = nullptr;

// Skips instances of the main layout, which have no parent; FindInstanceAt handles those itself.
// Each match replaces the one before it, so the last one met, the deepest, remains.
int CollectLine(WORD, WalkContext* context) {
  if (!g_lineUnder || !context->layout || !context->layout->parent ||
      context->panelKind != kPlacementRepeatedBody)
    return 1;
  // panelRect is relative to the line's own origin, so it is shifted to view units first and then
  // scaled to the units of the point.
  const ViewPoint origin = RecordPointToView(context->point);
  const LongRect rect{origin.x + context->panelRect.left, origin.y + context->panelRect.top,
                      origin.x + context->panelRect.right, origin.y + context->panelRect.bottom};
  if (!Inside(g_lineUnder->point, ScaleViewRectToDc(rect))) return 1;
  // The walk meets a panel's lines after its parent's, and a panel inside a line after that line.
  g_lineUnder->found = true;
  g_lineUnder->record = CopyOf(context->record);
  g_lineUnder->layout = context->layout;
  g_lineUnder->at = context->point;
  return 1;
}

}  // namespace

// A test for HitTestRecordInstances that answers which record was hit, not which object. When it
// returns 0 the hit is left as it was.
int FindInstanceAt(BYTE* record, const BandLayout* layout, const RecordPoint& line, POINT point,
                   RecordHit* hit) {
  if (!layout || !hit) return 0;
  const ViewPoint origin = RecordPointToView(line);
  LongRect rect{origin.x, origin.y, 0, 0};
  GetBandRect(layout, kPlacementRepeatedBody, g_lineBands, &rect);
  const ViewRecord* view = CurrentViewRecord();
  // A report's rows reach down to the next instance; the caller has tested that already.
  if ((IsFormView(view) || layout->parent) && !Inside(point, ScaleViewRectToDc(rect))) return 0;
  // A line of a repeating panel under the point is the instance hit, the deepest one.
  LineUnder under{point, false, {}, nullptr, {}};
  // The earlier target is put back after the walk, so a test run from within another does not
  // leave the outer one without its result.
  LineUnder* saved = g_lineUnder;
  g_lineUnder = &under;
  // Keeps the walk to what lies close to the point: for x = 10 the area runs from 9 to 12.
  const RECT around{point.x - 1, point.y - 1, point.x + 2, point.y + 2};
  PaintLayoutInstance(record, layout, line, around, g_lineBands, kWalkPanelLevel, &CollectLine);
  g_lineUnder = saved;
  if (under.found) {
    FillHit(hit, under.record.data(), under.layout, under.at, kPlacementRepeatedBody);
    return 1;
  }
  FillHit(hit, record, layout, line, kPlacementRepeatedBody);
  return 1;
}

// Called again with the same hit it goes one object deeper. If the walk painted 4, 7 and 9,
// kHitFromFront gives 9, a hit holding 9 gives 7, and one holding 4 gives 0. An index that is no
// longer under the point also ends the sequence with 0.
int ObjectHitTest(BYTE* record, const BandLayout* layout, const RecordPoint& line, POINT point,
                  RecordHit* hit) {
  if (!layout || !hit) return 0;
  std::vector<ObjectUnder> under;
  std::vector<ObjectUnder>* saved = g_under;
  const POINT savedPoint = g_underPoint;
  g_under = &under;
  g_underPoint = point;
  const RECT around{point.x - 1, point.y - 1, point.x + 2, point.y + 2};
  PaintLayoutInstance(record, layout, line, around, g_lineBands, kWalkEveryObject, &CollectUnder);
  g_under = saved;
  g_underPoint = savedPoint;
  // The walk paints back to front: the front-most object comes last.
  std::reverse(under.begin(), under.end());
  auto next = under.begin();
  if (hit->objectIndex != kHitFromFront) {
    next = std::find_if(under.begin(), under.end(),
                        [&](const ObjectUnder& o) { return o.index == static_cast<WORD>(hit->objectIndex); });
    if (next != under.end()) ++next;
  }
  if (next == under.end()) return 0;
  FillHit(hit, next->record.data(), next->layout, next->point, next->panelKind);
  hit->objectIndex = static_cast<SHORT>(next->index);
  hit->fieldId = FieldIdOf(EntryOf(next->index));
  return 1;
}

// The pointer is cleared after the release, so a second call does nothing and FillHit would
// allocate anew.
void FreeRecordHit(RecordHit* hit) {
  if (!hit || !hit->record) return;
  FreeRecord(hit->record);
  hit->record = nullptr;
}

// Lets the painter itself find the object: PaintViewArea walks a small square and CaptureFirst
// ends it at the first object. HitTestRecordInstances comes here for objects of a report in find
// mode, in place of the row scan.
int PaintHitTest(int x, int y, RecordHit* hit) {
  RecordHit* saved = g_capture;
  const bool savedCaptured = g_captured;
  g_capture = hit;
  g_captured = false;
  const RECT square{x - 1, y - 1, x + 1, y + 1};
  PaintViewArea(square, &CaptureFirst, kWalkTestArea, TRUE);
  const bool captured = g_captured;
  g_capture = saved;
  g_captured = savedCaptured;
  return captured ? 1 : 0;
}

int HitTestRecordInstances(POINT point, RecordHit* hit, InstanceTest test) {
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  if (!hit) return 0;
  // Cleared up front so that a miss does not leave the panel kind of an earlier test.
  hit->panelKind = 0;
  if (!state || !view || !view->mainLayout || !test) return 0;
  g_lineBands = 0;
  if (test == &ObjectHitTest && IsFindMode(state) && ViewKindOf(view->kindFlags) == kViewReport)
    return PaintHitTest(point.x, point.y, hit);
  // A form shows one instance filling page 1, so there are no rows to search and the test gets the
  // current record directly.
  if (IsFormView(view)) {
    const LongRect content = GetViewContentRect(1);
    return test(state->currentRecord, view->mainLayout, RecordPoint{1, 0, content.left, content.top}, point,
                hit);
  }
  const RecordPoint at = DcPointToRecordPoint(point);
  // Page 0 means the point is on no page, and pages beyond pagesBuilt have no rows yet; a hit test
  // does not lay out more.
  if (at.page == 0 || at.page > state->pageTable.pagesBuilt) return 0;
  BYTE* rows = GetPageRows(at.page);
  if (!rows) return 0;
  BYTE* entry = GetPageEntry(at.page);
  // The start record is copied before the page table is unlocked, because the entry points into
  // that table.
  std::vector<BYTE> rec = CopyOf(entry && PageEntryHoldsStart(entry) ? PageStartRecord(entry) : nullptr);
  UnlockPageTable();
  int found = 0;
  const WORD count = RowListCount(rows);
  // Rows hold places, not records. The record is carried along instead: it begins as the page's
  // start record and is fetched forward once per row, so the row with index 3 is reached after
  // three fetches. Rows that miss must still be fetched past, or the later ones would be paired
  // with the wrong record.
  for (WORD i = 0; i < count && !found; ++i) {
    const PageRow row = GetPageRow(rows, i);
    if (Inside(point, ScaleViewRectToDc(RowRect(view, at.page, i, row)))) {
      // The test functions have no parameter for the band mask and read it from the global, so it
      // must be set before the call.
      g_lineBands = row.bandMask;
      found = test(rec.data(), view->mainLayout, RecordPoint{at.page, i, row.x, row.y}, point, hit);
    }
    if (!found && i + 1 < count) FetchLayoutRecord(rec.data(), view->mainLayout);
  }
  // Back to 0 so the bands of this row do not leak into a later test.
  g_lineBands = 0;
  ReleasePageRows(at.page, FALSE);
  return found;
}

// Handles clicks on the page header and footer of a report, which stay fixed above and below the
// scrolling body. Returns 1 for a click in either band even when no object is under it, and 0 when
// the click belongs elsewhere.
int ClickInFixedBand(HWND pane, POINT point) {
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  if (!state || !view || ViewKindOf(view->kindFlags) != kViewReport || ShowsPagedLayout(state)) return 0;
  RECT whole{};
  GetClientRect(pane, &whole);
  // Converts the two corners of the RECT as an array of two POINTs, so it can be compared with the
  // point and the body in logical units.
  if (CurrentViewDC) DPtoLP(CurrentViewDC, reinterpret_cast<POINT*>(&whole), 2);
  const RECT body = GetViewClientRect();
  if (!Inside(point, whole) || (point.y >= body.top && point.y <= body.bottom)) return 0;
  const bool header = point.y < body.top;
  const WORD kind = header ? kPlacementPageHeader : kPlacementPageFooter;
  const LongRect& area = view->pageAreas[kind - 1];
  const LONG height = area.bottom - area.top;
  const ViewPoint corner = ScaleDcPointToView(POINT{whole.left, header ? body.top : body.bottom});
  // The header hangs up from the body's top edge and the footer down from its bottom edge. With
  // the body's top at 300 and a header 120 high, the header is placed from 180 to 300.
  const LongRect placed{area.left, header ? corner.y - height : corner.y, area.right,
                        header ? corner.y : corner.y + height};
  // The hit messages below carry only the point, so the band's origin has to be set before they
  // are sent; it is cleared again after the loop.
  SetPanelOrigin(&placed);
  SetInstanceOrigin(ViewPoint{placed.left, placed.top});
  ViewObjectTable* page =
      view->pages && view->currentPage >= 1 ? &view->pages[view->currentPage - 1] : nullptr;
  // Bounds the walk by the number of objects, so a chain that loops back on itself still ends.
  WORD steps = page ? page->count : 0;
  for (WORD i = page ? page->drawHead : WORD{0}; i && i <= page->count && steps; --steps) {
    ViewObjectEntry* object = &page->entries[i - 1];
    if (object->placement.kind == kind &&
        SendObjectMessage(object, kObjectHitTest, kObjectHitPoint, MAKELPARAM(point.x, point.y)) != 0) {
      // The macro is handed a copy, so writing through that pointer does not change the view's
      // current record.
      std::vector<BYTE> record = CopyOf(state->currentRecord);
      SendObjectMessage(object, kObjectRunMacro, 0, reinterpret_cast<LPARAM>(record.data()));
      break;
    }
    i = object->next;
  }
  ClearInstanceOrigin();
  return 1;
}

// Makes the hit the current record, layout and place. Returns 0 with the view unmoved when the
// edit will not end or its save is refused. With commit FALSE neither is attempted before the
// current record is overwritten, so a pending edit must be dealt with beforehand. The hit stays
// the caller's to free.
int GoToRecordInstance(RecordHit* hit, BOOL commit) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view || !hit || !hit->record) return 0;
  const WORD mainTable = GetViewRootTable(state);
  // Taken before the save, which may alter the current record. It tells a move within one main
  // record, say from one panel line to another, from a move to a different one.
  const bool sameMain = state->currentRecord && IsSameRecord(hit->record, state->currentRecord, mainTable);
  // The same main record in another layout still counts as a change, and so does another line of
  // the same panel, because records are compared by the table of the hit's layout.
  const bool changed = !(hit->layout == state->currentLayout && state->currentRecord &&
                         IsSameRecord(hit->record, state->currentRecord, LayoutTable(state, hit->layout)));
  HWND pane = PaneOf(state);
  if (changed && commit) {
    // An edit that will not end, or a save refused, keeps the view on the record it belongs to.
    if (!EndFieldEdit(state, FALSE)) return 0;
    WORD commitState = 0;
    if (!SaveCurrentRecord(state->currentRecord, &commitState)) return 0;
    if (commitState & kCommitReshaped) {
      if (!IsFormView(view)) HoldPageRows(0, 0, FALSE);
      RelayoutView();
    }
    if (sameMain && state->currentRecord) {
      if (hit->layout && hit->layout->parent) {
        if (pane) InvalidateRect(pane, nullptr, TRUE);
      } else {
        // The hit was copied before the save and still holds the old values. Without this the copy
        // further down would put them back over the record just saved.
        std::memcpy(hit->record, state->currentRecord, GetCompositeRecordSize(0));
      }
    }
  }
  if (!state->currentRecord) state->currentRecord = AllocRecord(0);
  if (!state->currentRecord) return 0;
  if (changed) {
    // The pane is painted again below, frames and all.
    ClearRecordSelection(FALSE);
    if (!IsFormView(view)) ScrollInstanceIntoSight(hit->point, hit->layout);
    // Must follow the save above, which works on the old contents of this buffer.
    std::memcpy(state->currentRecord, hit->record, GetCompositeRecordSize(0));
    state->panelKind = hit->panelKind;
    if (IsFormView(view)) {
      if (hit->layout && hit->layout->parent) {
        if (pane) InvalidateRect(pane, nullptr, TRUE);
      } else {
        ShowRecord(hit->record, TRUE);
      }
    } else if (pane) {
      InvalidateRect(pane, nullptr, TRUE);
    }
    state->currentLayout = const_cast<BandLayout*>(hit->layout);
    state->currentPoint = hit->point;
  } else {
    // The same instance again: the bytes are refreshed, but nothing is saved or repainted and the
    // selection stays.
    std::memcpy(state->currentRecord, hit->record, GetCompositeRecordSize(0));
    state->panelKind = hit->panelKind;
  }
  UpdateStatusPane(kPaneRecordNumber);
  return 1;
}

// Gives the place of a record in one of three ways: a nested layout is laid out from the given
// point, a form uses the content rectangle, and a paged view looks among the rows of point->page.
// For nested layouts and rows, bottomRight is where the next instance starts. On failure neither
// output is changed.
int GetRecordInstanceRect(RecordPoint* point, POINT* bottomRight, const BandLayout* layout, BYTE* record) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view || !point || !bottomRight) return 0;
  if (layout && layout != view->mainLayout) {
    RecordPoint next = *point;
    BYTE mask = 0;
    LayoutRecordInstance(point, &next, layout, record, &mask);
    bottomRight->x = next.x;
    bottomRight->y = next.y;
    return 1;
  }
  if (IsFormView(view)) {
    const LongRect content = GetViewContentRect(1);
    *point = RecordPoint{point->page, 0, content.left, content.top};
    bottomRight->x = content.right;
    bottomRight->y = content.bottom;
    return 1;
  }
  BYTE* rows = GetPageRows(point->page);
  if (!rows) return 0;
  BYTE* entry = GetPageEntry(point->page);
  std::vector<BYTE> start = CopyOf(entry && PageEntryHoldsStart(entry) ? PageStartRecord(entry) : nullptr);
  const bool holds = entry && PageEntryHoldsStart(entry);
  UnlockPageTable();
  // The row index is the record's distance from the page's start record. On a page of 10 rows
  // starting at record 41, record 44 is row 3, while record 55 gives 14 and is not on this page.
  // Without a start record, -1 fails the range test below.
  const LONG index = holds && record ? CountRowsBetween(start.data(), record, GetViewRootTable(state)) : -1;
  int found = 0;
  if (index >= 0 && index < RowListCount(rows)) {
    const PageRow row = GetPageRow(rows, static_cast<WORD>(index));
    *point = RecordPoint{point->page, static_cast<WORD>(index), row.x, row.y};
    bottomRight->x = row.nextX;
    bottomRight->y = row.nextY;
    found = 1;
  }
  ReleasePageRows(point->page, FALSE);
  return found;
}

// With reread the record is also made current and the body is painted at once; without it the
// field objects are told to show their values, and no repaint is asked for here.
void ShowRecord(BYTE* record, BOOL reread) {
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  if (!state || !view || !record) return;
  if (reread) {
    InvalidateRecordBody();
    if (!state->currentRecord) state->currentRecord = AllocRecord(0);
    // Callers often pass the current record itself, and memcpy must not be given overlapping
    // buffers.
    if (state->currentRecord && state->currentRecord != record)
      std::memcpy(state->currentRecord, record, GetCompositeRecordSize(0));
  }
  // Line counts and scroll positions of the panels belong to the record shown before, so they
  // start over.
  for (WORD& lines : state->panelLineCounts) lines = 0;
  for (WORD& first : state->panelFirstLines) first = 0;
  if (ViewObjectTable* page =
          view->pages && view->currentPage >= 1 ? &view->pages[view->currentPage - 1] : nullptr) {
    WORD steps = page->count;
    for (WORD i = page->drawTail; i && i <= page->count && steps; --steps) {
      ViewObjectEntry* object = &page->entries[i - 1];
      // Read before the message is sent, so the walk does not depend on the entry being unchanged
      // afterwards.
      const WORD previous = object->previous;
      if (FieldIdOf(object)) SendObjectMessage(object, kObjectValueListScroll, kShowCurrentValue, 0);
      i = previous;
    }
  }
  if (reread && PaneOf(state)) UpdateWindow(PaneOf(state));
  UpdateStatusPane(kPaneRecordNumber);
}

int GoToNextRecord() {
  if (!CommitRecord(0, 0)) return 0;
  // Fetched after the commit, which can lay the view out again or replace its record.
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view) return 0;
  if (!state->currentRecord) return 1;
  if (!IsFormView(view)) return StepInstance(true);
  std::vector<BYTE> copy = CopyOf(state->currentRecord);
  // The step is made on a copy; at the last record it fails and the form keeps what it shows.
  if (!StepMainRecord(copy.data(), GetViewRootTable(state), kStepNext)) return 0;
  // Raised before ShowRecord, which refreshes the record number pane and would otherwise show the
  // old number.
  RaiseShownNumber(state, 1);
  std::memcpy(state->currentRecord, copy.data(), copy.size());
  ShowRecord(state->currentRecord, TRUE);
  return 1;
}

int GoToPreviousRecord() {
  if (!CommitRecord(0, 0)) return 0;
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view) return 0;
  if (!state->currentRecord) return 1;
  if (!IsFormView(view)) return StepInstance(false);
  std::vector<BYTE> copy = CopyOf(state->currentRecord);
  if (!StepMainRecord(copy.data(), GetViewRootTable(state), kStepPrevious)) {
    // A step back that fails is taken to mean the first record, which also gives an unknown number
    // its value again.
    if (!IsFindMode(state)) SetShownRecordNumber(1);
    UpdateStatusPane(kPaneRecordNumber);
    return 0;
  }
  RaiseShownNumber(state, -1);
  std::memcpy(state->currentRecord, copy.data(), copy.size());
  ShowRecord(state->currentRecord, TRUE);
  return 1;
}

int GoToFirstRecord() {
  if (!CommitRecord(0, 0)) return 0;
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view || !state->currentRecord) return 0;
  std::vector<BYTE> copy = CopyOf(state->currentRecord);
  if (IsFormView(view)) {
    if (!StepMainRecord(copy.data(), GetViewRootTable(state), kStepFirst)) return 0;
    SetShownRecordNumber(1);
    std::memcpy(state->currentRecord, copy.data(), copy.size());
    ShowRecord(state->currentRecord, TRUE);
    return 1;
  }
  // A paged view takes its first record from row 0 of page 1, so that page has to be laid out
  // first.
  if (!BuildPageRows(1, FALSE, FALSE) || !GetPageRowRecord(1, 0, copy.data())) return 0;
  const LongRect content = GetViewContentRect(1);
  RecordHit hit{NewRecordFrom(copy.data()),
                view->mainLayout,
                RecordPoint{1, 0, content.left, content.top},
                kHitFromFront,
                0,
                0,
                kPlacementRepeatedBody};
  if (!hit.record) return 0;
  const int done = GoToRecordInstance(&hit, TRUE);
  FreeRecordHit(&hit);
  // Set after the move, which may have scrolled by itself, so that the view ends at the very top
  // of page 1. This also runs when the move was refused.
  state->scrollPosition.page = 1;
  state->scrollPosition.y = 0;
  ApplyScrollPosition();
  return done;
}

// Moves by the difference between the wanted number and the one shown. A number of 0 or beyond a
// known count is refused before anything is committed.
int GoToRecordNumber(DWORD number) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view) return 0;
  // Stays -1 while the count is not known; the number is then let through and the move itself
  // finds the end.
  LONG count = -1;
  GetViewRecordCount(&count, FALSE);
  if (number == 0 || (count >= 0 && number > static_cast<DWORD>(count))) return 0;
  if (!CommitRecord(0, 0)) return 0;
  if (!state->currentRecord) return 0;
  if (ViewKindOf(view->kindFlags) == kViewMailingLabels) return 1;
  DWORD shown = state->shownRecordNumber;
  // Steps in a paged view do not keep shownRecordNumber up to date, so there it is worked out
  // anew.
  if (shown == kUnknownRecordNumber || !IsFormView(view)) shown = ComputeShownRecordNumber();
  if (shown == kUnknownRecordNumber || number == shown) return 1;
  std::vector<BYTE> copy = CopyOf(state->currentRecord);
  // For number 12 with 5 shown, this moves by 7 records.
  const LONG moved = MoveByRecords(copy.data(), GetViewRootTable(state),
                                   static_cast<LONG>(number) - static_cast<LONG>(shown));
  if (moved == 0) return 0;
  if (IsFormView(view)) {
    // Counts what was really moved: if 12 was wanted from 5 but just 4 records followed, the
    // number becomes 9.
    SetShownRecordNumber(static_cast<DWORD>(static_cast<LONG>(shown) + moved));
    std::memcpy(state->currentRecord, copy.data(), copy.size());
    ShowRecord(state->currentRecord, TRUE);
    return 1;
  }
  return GoToRecord(copy.data(), FALSE);
}

// Shows a given record whose number need not be known. A form shows it at once; a paged view is
// laid out again and searched page by page from the first, so the cost grows with the distance.
int GoToRecord(BYTE* record, BOOL allowScan) {
  (void)allowScan;
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view || !record) return 0;
  if (IsFormView(view)) {
    if (ShowsPagedLayout(state)) return 0;
    if (!state->currentRecord) state->currentRecord = AllocRecord(0);
    if (!state->currentRecord) return 0;
    if (state->currentRecord != record) std::memcpy(state->currentRecord, record, GetCompositeRecordSize(0));
    ShowRecord(state->currentRecord, TRUE);
    // Nothing here says where the record stands in the found set, so the old number must not stay.
    // It is set after ShowRecord.
    SetShownRecordNumber(kUnknownRecordNumber);
    return 1;
  }
  if (ShowsPagedLayout(state)) return 0;
  // Keeps the target apart from the caller's buffer, which may be the current record that the
  // layout and the move work on.
  std::vector<BYTE> wanted = CopyOf(record);
  RelayoutView();
  ShowHourglass();
  int found = 0;
  // Ends at the first page holding the record, at a page that cannot be built, at the last page,
  // or when the WORD wraps to 0.
  for (WORD p = 1; p && !found; ++p) {
    if (!BuildPageRows(p, FALSE, FALSE)) break;
    RecordPoint at{p, 0, 0, 0};
    POINT bottomRight{};
    if (GetRecordInstanceRect(&at, &bottomRight, view->mainLayout, wanted.data())) {
      RecordHit hit{NewRecordFrom(wanted.data()), view->mainLayout, at, kHitFromFront, 0, 0,
                    kPlacementRepeatedBody};
      found = hit.record ? GoToRecordInstance(&hit, FALSE) : 0;
      FreeRecordHit(&hit);
    }
    if (state->pageTable.lastPage && p >= state->pageTable.lastPage) break;
  }
  HideHourglass();
  return found;
}

// Goes to the first record of a page, or skip records after it. A preview just scrolls, with no
// commit and no current record needed. On a form each record is a page, so the page number is used
// as a record number.
int GoToPage(WORD page, WORD skip) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view || !page) return 0;
  const bool preview = (state->modeWord & kViewModePreview) && !IsFindMode(state);
  if (!preview && (!CommitRecord(0, 0) || !state->currentRecord)) return 0;
  if (IsFormView(view)) return GoToRecordNumber(page);
  ShowHourglass();
  // Laying out the page lays out the pages before it; past the last page there is none.
  const bool built = BuildPageRows(page, FALSE, FALSE) != nullptr;
  HideHourglass();
  if (!built) return 0;
  if (preview) {
    state->scrollPosition.page = page;
    state->scrollPosition.y = 0;
    ApplyScrollPosition();
    if (HWND pane = PaneOf(state)) InvalidateRect(pane, nullptr, TRUE);
    return 1;
  }
  std::vector<BYTE> first = CopyOf(state->currentRecord);
  HoldPageRows(page, page, FALSE);
  const int read = GetPageRowRecord(page, 0, first.data());
  if (!read) return 0;
  // A skip that cannot be made in full fails: on a page starting at record 41, a skip of 3 must
  // arrive at 44.
  if (skip && MoveByRecords(first.data(), GetViewRootTable(state), skip) != skip) return 0;
  RecordPoint at{page, 0, 0, 0};
  POINT bottomRight{};
  // A skip can lead past the rows of this page, for example 12 on a page of 10 rows; the place
  // then falls back to the page's top left corner.
  if (!GetRecordInstanceRect(&at, &bottomRight, view->mainLayout, first.data())) {
    const LongRect content = GetViewContentRect(page);
    at = RecordPoint{page, 0, content.left, content.top};
  }
  RecordHit hit{NewRecordFrom(first.data()), view->mainLayout, at, kHitFromFront, 0, 0,
                kPlacementRepeatedBody};
  if (!hit.record) return 0;
  ScrollInstanceIntoSight(at, view->mainLayout);
  const int done = GoToRecordInstance(&hit, TRUE);
  FreeRecordHit(&hit);
  return done;
}

BOOL IsTabCandidate(ViewObjectEntry* entry, const BandLayout* layout) {
  const ViewState* state = GetCurrentViewState();
  // An embedded grid answers its current column's field, but Tab comes into it through its cells.
  const DWORD field = entry && state && entry->kind != kObjectKindEmbeddedGrid ? FieldIdOf(entry) : 0;
  // A missing entry has field 0 and is rejected here as well, so the entry is not followed. A null
  // layout accepts body objects of any layout.
  if (!field || entry->placement.kind != kPlacementRepeatedBody ||
      (layout && entry->placement.layout != layout))
    return FALSE;
  const auto readOnly = static_cast<DWORD>(SendObjectMessage(entry, kObjectReadOnly, 0, 0));
  // The object's own read-only setting is passed along, so the decision covers both the object and
  // the field for the current record.
  return CanEditField(field, state->currentRecord, FALSE, readOnly) ? TRUE : FALSE;
}

// Follows the tab chain from its head, or from the object after afterIndex, which itself is not
// considered. Returns 0 at the end of the chain; it does not go round to the beginning.
WORD FindFirstEditableField(WORD afterIndex, const BandLayout* layout) {
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  if (!state || !view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount)
    return 0;
  ViewObjectTable& page = view->pages[view->currentPage - 1];
  WORD index = page.tabHead;
  if (afterIndex) {
    const ViewObjectEntry* after = EntryOf(afterIndex);
    index = after ? after->nextTab : WORD{0};
  }
  for (WORD steps = page.count; index && steps; --steps) {
    ViewObjectEntry* entry = EntryOf(index);
    if (!entry) return 0;
    if (IsTabCandidate(entry, layout)) return index;
    index = entry->nextTab;
  }
  return 0;
}

// Makes a record with a panel area at its end, from which a band can be told later. The caller
// owns the result; null when the allocation fails.
BYTE* CopyRecordForPanel(const BYTE* record, const PanelPlacement& band) {
  const BandEntry* entry = band.layout ? FindBandEntry(band.layout, band.kind) : nullptr;
  // Trailing bands get kind 2 and the others kind 1. The kind decides the size of the record, and
  // so where the area at its end begins.
  const WORD kind = entry && (entry->summaryFlags & kBandTrailing) ? 2 : 1;
  BYTE* copy = AllocRecord(kind);
  if (!copy) return nullptr;
  const WORD plain = GetCompositeRecordSize(0);
  // Starts at byte 1 because byte 0 holds the kind, which here differs from the source's.
  if (record) std::memcpy(copy + 1, record + 1, plain - 1U);
  copy[0] = static_cast<BYTE>(kind);
  // The panel area: the band's id and which view's layouts it belongs to. The second is only ever
  // compared, never followed.
  BYTE* area = copy + GetCompositeRecordSize(kind) - kPanelAreaSize;
  const ViewRecord* view = CurrentViewRecord();
  const auto tree = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(view ? view->mainLayout : nullptr));
  // The band's id takes the first two bytes of the area and the layout mark the four after it,
  // both little-endian.
  WriteLE16(area, band.kind);
  WriteLE32(area + 2, tree);
  return copy;
}

// Returns 1 for the four step commands whether or not the view moved, since the result says that
// the command was handled; any other command gives 0 and is left to the caller.
int RunRecordStepCommand(UINT command) {
  ViewState* state = GetCurrentViewState();
  HWND pane = PaneOf(state);
  switch (command) {
    case IDM_NEXT_RECORD:
      GoToNextRecord();
      break;
    case IDM_PREVIOUS_RECORD:
      GoToPreviousRecord();
      break;
    case IDM_FIRST_RECORD:
      GoToFirstRecord();
      break;
    case IDM_LAST_RECORD:
      // Unlike its neighbours, this case commits and shows the form's record itself after the
      // move.
      if (CommitRecord(0, 0) && GoToLastRecord() && state && state->currentRecord &&
          IsFormView(CurrentViewRecord()))
        ShowRecord(state->currentRecord, TRUE);
      if (pane) InvalidateRect(pane, nullptr, TRUE);
      break;
    default:
      return 0;
  }
  // Runs after a failed step as well, because the commit made before it may have changed the
  // number of records.
  UpdateRecordCountPane(1, FALSE);
  return 1;
}
