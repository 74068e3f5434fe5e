#include "winmgr/views/viewpaint.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/selectionhandles.h"
#include "datamgr/records/summarygroups.h"
#include "gdi.h"
#include "winmgr/objects/objectcolours.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designdecorations.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/pagestore.h"
#include "winmgr/views/panellabels.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/panelscroll.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/recordselection.h"

namespace {

constexpr COLORREF kFrameLightGrey = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kFrameWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kFrameDarkGrey = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kFrameBlack = RGB(0, 0, 0);
constexpr WORD kLineRaised = 1;
constexpr WORD kLineSunken = 2;
// What a field object answers when asked whether it shows a field.
constexpr DWORD kShowsFieldQuery = 0x4040;

int Pixel() {
  return TwipsPerPixel > 0 ? TwipsPerPixel : 1;
}

bool Meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool Meets(const LongRect& a, const LongRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

LongRect Moved(const LongRect& r, LONG dx, LONG dy) {
  return LongRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace

ViewObjectTable* ShownPage(ViewRecord* view) {
  if (!view || !view->pages || !view->pageCount) return nullptr;
  const WORD page = view->currentPage >= 1 && view->currentPage <= view->pageCount ? view->currentPage : 1;
  return &view->pages[page - 1];
}

namespace {

bool HasFrameOrFill(const PanelAttributes& a) {
  return IsValidColour(a.lineColour) || IsValidColour(a.fillColour) || a.lineStyle != 0;
}

void FillDcRect(HDC dc, const RECT& r, COLORREF colour) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A panel's background and frame over its rectangle in view units.
void DrawPanelFrame(const LongRect& rect, const PanelAttributes& attributes, WORD sides) {
  if (!DrawingDC || !HasFrameOrFill(attributes)) return;
  const RECT dc = ScaleViewRectToDc(rect);
  DrawObjectFrame(DrawingDC, dc.left, dc.top, dc.right, dc.bottom, attributes, sides);
}

// Hands the objects of one panel instance to the callback, back to front: 0 when it stopped.
int WalkPanelObjects(WORD kind, const BandLayout* layout, const RECT& dcRect, WORD flags,
                     WalkCallback callback, WalkContext* context) {
  if (flags & kWalkPanelLevel) return callback(0, context);
  ViewObjectTable* page = ShownPage(CurrentViewRecord());
  if (!page || !page->entries) return 1;
  const LongRect area = ScaleDcRectToView(dcRect);
  WORD steps = page->count;
  for (WORD i = page->drawTail; i && i <= page->count && steps; --steps) {
    ViewObjectEntry* object = &page->entries[i - 1];
    const WORD next = object->previous;
    if (object->placement.kind == kind && object->placement.layout == layout) {
      const bool shown =
          (flags & kWalkEveryObject) || !(flags & kWalkTestArea) || Meets(GetObjectBounds(object), area);
      if (shown && !callback(i, context)) return 0;
    }
    i = next;
  }
  return 1;
}

// The objects of a panel sent the paint message directly, as a page panel's are.
void PaintPanelObjects(WORD kind, const RECT& dcRect, DWORD paintFlags, WalkContext* context) {
  ViewObjectTable* page = ShownPage(CurrentViewRecord());
  if (!page || !page->entries) return;
  const LongRect area = ScaleDcRectToView(dcRect);
  WORD steps = page->count;
  for (WORD i = page->drawTail; i && i <= page->count && steps; --steps) {
    ViewObjectEntry* object = &page->entries[i - 1];
    const WORD next = object->previous;
    if (object->placement.kind == kind && !object->placement.layout && Meets(GetObjectBounds(object), area))
      SendObjectMessage(object, kObjectPaint, paintFlags, reinterpret_cast<LPARAM>(context));
    i = next;
  }
}

void DrawDesignGrid(const RECT& area, ViewPoint origin);

// A copy of a composite record the walk may step on.
std::vector<BYTE> WorkCopy(const BYTE* record) {
  std::vector<BYTE> copy(GetCompositeRecordSize(0), 0);
  if (record) std::memcpy(copy.data(), record, copy.size());
  return copy;
}

InstanceHighlighter g_highlighter = nullptr;

// A page's records are drawn one after the other from its start record: the rows of the record being
// drawn stay in their cursors until the next record is stepped to from it, whatever the drawing reads
// meanwhile.
using HeldRow = CursorRowInUse;

// Each record of a label view fills as many consecutive labels as the copies of each label ask for,
// the first ones of a page carried over from the page before: a row's record moves on once its
// copies are placed.
class LabelCountdown {
 public:
  explicit LabelCountdown(const BYTE* entry) {
    const ViewState* state = GetCurrentViewState();
    const ViewRecord* view = CurrentViewRecord();
    if (view && state && ViewKindOf(view->kindFlags) == kViewMailingLabels && state->labelCopies > 1)
      copies_ = state->labelCopies;
    const WORD carried = entry ? ReadPageStart(entry).carriedCount : WORD{0};
    left_ = copies_ > carried ? static_cast<WORD>(copies_ - carried) : WORD{1};
  }
  // Whether the next row shows the next record.
  bool NextRecord() {
    if (--left_ > 0) return false;
    left_ = copies_;
    return true;
  }

 private:
  WORD copies_ = 1;
  WORD left_ = 1;
};

// The design without data shows the objects once, not once a record: the main layout as designed,
// every band shown, where the panel table, the handles and the hit tests have it.
bool ShowsLayoutOnce(const ViewState* state) {
  return state && (state->modeWord & kViewModeDesign) && (state->displayFlags & kViewNoDataInDesign) &&
         !IsFindMode(state);
}

PageRow DesignedInstance(const BandLayout* layout) {
  const BYTE every = static_cast<BYTE>(kAllBandsShown);
  LongRect extent{layout->rect.left, layout->rect.top, 0, 0};
  MeasurePlainInstance(layout, every, &extent);
  return PageRow{extent.left, extent.top, extent.right, extent.bottom, every, 0};
}

// The record instances of one page of a view showing several records a page: 0 when the walk stopped.
// Painted outside design, each row gets the highlighter's mark.
int WalkPageRows(WORD page, const RECT& dcRect, WORD flags, WalkCallback callback, int* result,
                 bool notDesign) {
  ViewRecord* view = CurrentViewRecord();
  BYTE* rows = GetPageRows(page);
  if (!rows) return 0;
  BYTE* entry = GetPageEntry(page);
  std::vector<BYTE> work = WorkCopy(entry && PageEntryHoldsStart(entry) ? PageStartRecord(entry) : nullptr);
  LabelCountdown labels(entry);
  UnlockPageTable();
  const ViewState* state = GetCurrentViewState();
  const bool once = ShowsLayoutOnce(state);
  const WORD count = once ? static_cast<WORD>(page == 1 ? 1 : 0) : RowListCount(rows);
  // A record that breaks across pages shows on each page only what lies in its content.
  const bool clip = DrawingDC && (flags & kWalkPaint) && ShowsPagedLayout(state) && !IsFindMode(state) &&
                    (view->mainLayout->layoutFlags & kLayoutBreakRecords);
  const LongRect content = GetViewContentRect(page);
  const ViewPoint contentAt = RecordPointToView(RecordPoint{page, 0, content.left, content.top});
  const RECT contentDc =
      ScaleViewRectToDc(LongRect{contentAt.x, contentAt.y, contentAt.x + (content.right - content.left),
                                 contentAt.y + (content.bottom - content.top)});
  int going = 1;
  const WORD table = GetViewRootTable(GetCurrentViewState());
  for (WORD i = 0; i < count && going; ++i) {
    const HeldRow held(work.data(), table, view->mainLayout);
    const PageRow row = once ? DesignedInstance(view->mainLayout) : GetPageRow(rows, i);
    const RecordPoint at{page, i, row.x, row.y};
    const ViewPoint origin = RecordPointToView(at);
    LongRect line{origin.x, origin.y, 0, 0};
    GetBandRect(view->mainLayout, kPlacementRepeatedBody, row.bandMask, &line);
    // The instance reaches down to where the next one starts, bands and all.
    if (row.nextY > row.y) line.bottom = std::max(line.bottom, origin.y + (row.nextY - row.y));
    if ((flags & kWalkEveryRow) || Meets(ScaleViewRectToDc(line), dcRect)) {
      const int saved = clip ? SaveDC(DrawingDC) : 0;
      if (saved)
        IntersectClipRect(DrawingDC, contentDc.left, contentDc.top, contentDc.right, contentDc.bottom);
      *result = PaintLayoutInstance(work.data(), view->mainLayout, at, dcRect, row.bandMask, flags, callback);
      if (saved) RestoreDC(DrawingDC, saved);
      if (!*result) going = 0;
      if (flags & (kWalkPaint | kWalkRecordFrames)) FrameInstanceIfSelected(work.data(), at, row.bandMask);
      if (g_highlighter && (flags & kWalkPaint) && notDesign)
        g_highlighter(work.data(), at, view->mainLayout);
    }
    if (i + 1 < count && labels.NextRecord()) FetchLayoutRecord(work.data(), view->mainLayout);
  }
  ReleasePageRows(page, FALSE);
  return going;
}

// Draws the page panels of a page: its paper with paint, then the footer and the header.
void WalkPagePanels(WORD page, const RECT& dcRect, WORD flags, WalkCallback callback) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view) return;
  if (flags & kWalkPaint) {
    // Each sheet across the page has its frame, one page width along.
    const ViewPoint origin = RecordPointToView(RecordPoint{page, 0, 0, 0});
    const WORD across = ShowsPagedLayout(GetCurrentViewState()) ? view->extraPagesAcross : WORD{0};
    for (WORD m = 0; m <= across; ++m)
      DrawPageFrame(dcRect, ViewPoint{origin.x + m * view->pagePitch.cx, origin.y},
                    m == across ? TRUE : FALSE, FALSE, (flags & kWalkFrameOverArea) ? TRUE : FALSE);
  }
  const RecordPoint at{page, 0, 0, 0};
  PaintPageArea(kPlacementPageFooter, &at, dcRect, POINT{0, 0}, flags, callback);
  PaintPageArea(kPlacementPageHeader, &at, dcRect, POINT{0, 0}, flags, callback);
}

}  // namespace

void DrawBorderSide(HDC dc, const PanelAttributes& attributes, int x1, int y1, int x2, int y2, WORD side,
                    WORD joins) {
  if (!dc || !IsValidColour(attributes.lineColour)) return;
  const int px = Pixel();
  int width = 1;
  if (!(side & kBorderOnePixel)) {
    const LONG twips = ScaleViewLengthToDc(static_cast<SHORT>(std::min<LONG>(attributes.lineWidth, 32767)));
    width = std::max(1, static_cast<int>((twips + px / 2) / px));
  }
  const WORD which = side & 0x000F;
  const bool vertical = which == kPanelSideLeft || which == kPanelSideRight;
  const int half = (width + 1) / 2;
  // Before the edge and after it: a left or top side lies mostly inside, a right or bottom side too.
  const int before = (which == kPanelSideLeft || which == kPanelSideTop) ? width - half : half;
  const int after = width - before;
  const COLORREF colour = DeviceColour(attributes.lineColour);
  if (width > 2) {
    RECT r{};
    if (vertical) {
      const int extendTop = (joins & kPanelSideTop) ? half : 0;
      const int extendBottom = (joins & kPanelSideBottom) ? half : 0;
      r = RECT{x1 - before * px, std::min(y1, y2) - extendTop * px, x1 + after * px,
               std::max(y1, y2) + extendBottom * px};
    } else {
      const int extendLeft = (joins & kPanelSideLeft) ? half : 0;
      const int extendRight = (joins & kPanelSideRight) ? half : 0;
      r = RECT{std::min(x1, x2) - extendLeft * px, y1 - before * px, std::max(x1, x2) + extendRight * px,
               y1 + after * px};
    }
    FillDcRect(dc, r, colour);
    return;
  }
  // A thin side is a line of whole pixels; the right and bottom ones lie a pixel inside.
  RECT r{};
  const int shift = (which == kPanelSideRight || which == kPanelSideBottom) ? px : 0;
  if (vertical)
    r = RECT{x1 - shift, std::min(y1, y2), x1 - shift + width * px, std::max(y1, y2)};
  else
    r = RECT{std::min(x1, x2), y1 - shift, std::max(x1, x2), y1 - shift + width * px};
  FillDcRect(dc, r, colour);
}

void DrawObjectFrame(HDC dc, int left, int top, int right, int bottom, const PanelAttributes& attributes,
                     WORD sides) {
  if (!dc) return;
  const int px = Pixel();
  if (IsValidColour(attributes.fillColour))
    FillDcRect(dc, RECT{left, top, right, bottom}, DeviceColour(attributes.fillColour));
  if ((sides & kPanelAllSides) == kPanelAllSides && attributes.lineStyle != kLineRaised &&
      attributes.lineStyle != kLineSunken) {
    // The four sides as one rectangle's outline.
    const WORD joinsAll = kPanelAllSides;
    DrawBorderSide(dc, attributes, left, top, right, top, kPanelSideTop, joinsAll);
    DrawBorderSide(dc, attributes, left, bottom, right, bottom, kPanelSideBottom, joinsAll);
    DrawBorderSide(dc, attributes, left, top, left, bottom, kPanelSideLeft, joinsAll);
    DrawBorderSide(dc, attributes, right, top, right, bottom, kPanelSideRight, joinsAll);
    return;
  }
  if (attributes.lineStyle == kLineRaised || attributes.lineStyle == kLineSunken) {
    const bool raised = attributes.lineStyle == kLineRaised;
    const COLORREF outerLight = raised ? kFrameLightGrey : kFrameDarkGrey;
    const COLORREF outerDark = raised ? kFrameDarkGrey : kFrameLightGrey;
    const COLORREF innerLight = raised ? kFrameWhite : kFrameBlack;
    const COLORREF innerDark = raised ? kFrameBlack : kFrameWhite;
    auto line = [&](WORD side, int inset, COLORREF colour) {
      PanelAttributes pen = attributes;
      pen.lineColour = colour;
      const int i = inset * px;
      switch (side) {
        case kPanelSideTop:
          DrawBorderSide(dc, pen, left + i, top + i, right - i, top + i, side | kBorderOnePixel, 0);
          break;
        case kPanelSideBottom:
          DrawBorderSide(dc, pen, left + i, bottom - i, right - i, bottom - i, side | kBorderOnePixel, 0);
          break;
        case kPanelSideLeft:
          DrawBorderSide(dc, pen, left + i, top + i, left + i, bottom - i, side | kBorderOnePixel, 0);
          break;
        default:
          DrawBorderSide(dc, pen, right - i, top + i, right - i, bottom - i, side | kBorderOnePixel, 0);
          break;
      }
    };
    for (WORD side : {kPanelSideTop, kPanelSideLeft, kPanelSideBottom, kPanelSideRight}) {
      if (!(sides & side)) continue;
      const bool lit = side == kPanelSideTop || side == kPanelSideLeft;
      line(side, 0, lit ? outerLight : outerDark);
      line(side, 1, lit ? innerLight : innerDark);
    }
    return;
  }
  if (sides & kPanelSideTop) DrawBorderSide(dc, attributes, left, top, right, top, kPanelSideTop, sides);
  if (sides & kPanelSideBottom)
    DrawBorderSide(dc, attributes, left, bottom, right, bottom, kPanelSideBottom, sides);
  if (sides & kPanelSideLeft) DrawBorderSide(dc, attributes, left, top, left, bottom, kPanelSideLeft, sides);
  if (sides & kPanelSideRight)
    DrawBorderSide(dc, attributes, right, top, right, bottom, kPanelSideRight, sides);
}

void DrawPageFrame(const RECT& dcRect, ViewPoint origin, BOOL lastColumn, BOOL lastPage, BOOL useDcRect) {
  const ViewRecord* view = CurrentViewRecord();
  HDC dc = DrawingDC;
  if (!view || !dc) return;
  RECT area = dcRect;
  if (!useDcRect && CurrentViewWindow) {
    GetClientRect(CurrentViewWindow, &area);
    DPtoLP(dc, reinterpret_cast<POINT*>(&area), 2);
  }
  const RECT page = ScaleViewRectToDc(Moved(view->pageRect, origin.x, origin.y));
  const RECT pitch = ScaleViewRectToDc(
      LongRect{origin.x, origin.y, origin.x + view->pagePitch.cx, origin.y + view->pagePitch.cy});
  const int right = lastColumn ? std::max(area.right, pitch.right) : pitch.right;
  const int bottom = lastPage ? std::max(area.bottom, pitch.bottom) : pitch.bottom;
  HBRUSH grey = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  auto strip = [&](RECT r) {
    r.left = std::max(r.left, area.left);
    r.top = std::max(r.top, area.top);
    r.right = std::min(r.right, area.right);
    r.bottom = std::min(r.bottom, area.bottom);
    if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, grey);
  };
  strip(RECT{page.right, pitch.top, right, page.bottom});
  strip(RECT{pitch.left, page.bottom, right, bottom});
  const int px = Pixel();
  // The outline, and its shadow one pixel further along the right and bottom edges.
  FillDcRect(dc, RECT{page.left, page.top, page.right, page.top + px}, kFrameBlack);
  FillDcRect(dc, RECT{page.left, page.bottom - px, page.right, page.bottom}, kFrameBlack);
  FillDcRect(dc, RECT{page.left, page.top, page.left + px, page.bottom}, kFrameBlack);
  FillDcRect(dc, RECT{page.right - px, page.top, page.right, page.bottom}, kFrameBlack);
  FillDcRect(dc, RECT{page.right, page.top + px, page.right + px, page.bottom + px}, kFrameBlack);
  FillDcRect(dc, RECT{page.left + px, page.bottom, page.right + px, page.bottom + px}, kFrameBlack);
  DrawDesignGrid(area, origin);
}

void FillBelowLastPage(const RECT& dcRect, WORD pastLast, bool useDcRect) {
  HDC dc = DrawingDC;
  if (!dc) return;
  RECT area = dcRect;
  if (!useDcRect && CurrentViewWindow) {
    GetClientRect(CurrentViewWindow, &area);
    DPtoLP(dc, reinterpret_cast<POINT*>(&area), 2);
  }
  const ViewPoint origin = RecordPointToView(RecordPoint{pastLast, 0, 0, 0});
  RECT below = area;
  below.top = std::max(
      area.top, static_cast<LONG>(ScaleViewRectToDc(LongRect{origin.x, origin.y, origin.x, origin.y}).top));
  if (below.bottom > below.top) FillRect(dc, &below, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
}

void PaintPageArea(WORD kind, const RecordPoint* point, const RECT& dcRect, POINT dcOrigin, WORD flags,
                   WalkCallback callback) {
  ViewRecord* view = CurrentViewRecord();
  const ViewState* state = GetCurrentViewState();
  if (!view || !state || kind < kPlacementPageHeader || kind > kPlacementTitleFooter) return;
  WORD shown = kind;
  if (point && point->page == 1 && (view->kindFlags & kViewHasTitlePage) && kind <= kPlacementPageFooter)
    shown = static_cast<WORD>(kind + 2);
  const LongRect& area = view->pageAreas[shown - 1];
  const BandHeader& header = view->bandHeaders[shown - 1];
  WalkContext context{state->currentRecord, RecordPoint{},
                      LongRect{0, 0, area.right - area.left, area.bottom - area.top}, shown, nullptr};
  LongRect placed{};
  std::vector<BYTE> record;
  if (point) {
    // A header shows the page's first record, a footer the record the next page starts with.
    const WORD from = (kind == kPlacementPageHeader) ? point->page : static_cast<WORD>(point->page + 1);
    if (BYTE* entry = GetPageEntry(from); entry && PageEntryHoldsStart(entry))
      record = WorkCopy(PageStartRecord(entry));
    UnlockPageTable();
    if (!record.empty()) context.record = record.data();
    context.point = RecordPoint{point->page, 0, area.left, area.top};
    const ViewPoint at = RecordPointToView(context.point);
    placed = LongRect{at.x, at.y, at.x + (area.right - area.left), at.y + (area.bottom - area.top)};
  } else {
    const ViewPoint at = ScaleDcPointToView(dcOrigin);
    placed = LongRect{at.x, at.y, at.x + (area.right - area.left), at.y + (area.bottom - area.top)};
    context.point = RecordPoint{state->scrollPosition.page, 0, at.x, at.y};
  }
  if (placed.bottom <= placed.top) return;
  SetPanelOrigin(&placed);
  SetInstanceOrigin(ViewPoint{placed.left, placed.top});
  if (flags & kWalkPaint) DrawPanelFrame(placed, header.attributes, header.borderSides);
  if (Meets(ScaleViewRectToDc(placed), dcRect)) {
    if (flags & kWalkPanelLevel)
      callback(0, &context);
    else if (!point || (flags & kWalkPaint))
      PaintPanelObjects(shown, dcRect, point ? kPaintOnPage : kPaintOnScreen, &context);
    else
      WalkPanelObjects(shown, nullptr, dcRect, flags, callback, &context);
  }
  ClearInstanceOrigin();
}

namespace {

int WalkInstance(BYTE* record, const BandLayout* layout, const RecordPoint& point, const RECT& dcRect,
                 WORD bandMask, WORD flags, WalkCallback callback, WORD line, bool empty);

bool SliceEmpty(BYTE* record, WORD table) {
  const BYTE* slice = GetCurrentRecordSlice(record, table);
  return !slice || slice[0] == kSliceNoRecord;
}

// Where a form's repeating panel starts when it was scrolled: the line it shows first and that
// line's record; 0 and no record when it shows its first related record first.
struct PanelStart {
  WORD firstLine;
  const BYTE* firstRecord;
};

PanelStart ScrolledStart(const BandLayout* child) {
  const ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view || !view->mainLayout || child->parent != view->mainLayout ||
      ViewKindOf(view->kindFlags) != kViewForm)
    return PanelStart{0, nullptr};
  for (WORD c = 0; c < view->mainLayout->childCount && c < kMaxRepeatingPanels; ++c) {
    if (view->mainLayout->children[c] != child) continue;
    if (state->panelFirstLines[c] && state->panelLineRecords[c])
      return PanelStart{state->panelFirstLines[c], state->panelLineRecords[c]};
    break;
  }
  return PanelStart{0, nullptr};
}

}  // namespace

bool ReadPanelFirstShownLine(BYTE* work, const BandLayout* child, WORD* firstLine) {
  if (firstLine) *firstLine = 0;
  if (!work || !child) return false;
  const PanelStart start = ScrolledStart(child);
  bool more = false;
  if (start.firstRecord) {
    // The line's record is the panel table's slice and its place in the record.
    const std::size_t place = 1 + std::size_t{4} * (child->tableId - 1U);
    std::memcpy(work + place, start.firstRecord + place, 4);
    CopyRecordSlice(GetCurrentRecordSlice(work, child->tableId),
                    GetCurrentRecordSlice(const_cast<BYTE*>(start.firstRecord), child->tableId),
                    child->tableId);
    more = !SliceEmpty(work, child->tableId);
  } else {
    // A panel whose table went (or that never had one) has no records, only its lines.
    more = child->tableId != kViewNoMainTable &&
           ReadJoinedRow(work, child->tableId, kJoinedFirst, kJoinedAcceptMissing) != 0 &&
           !SliceEmpty(work, child->tableId);
  }
  // A form's panel scrolled by its own bar starts at its first shown line: stepped to here when the
  // line's record was not kept.
  WORD line = start.firstLine;
  if (!start.firstRecord) {
    for (WORD skip = PanelFirstShownLine(child); skip && more; --skip, ++line)
      more = StepPanelLine(work, child);
  }
  if (firstLine) *firstLine = line;
  return more;
}

bool StepPanelLine(BYTE* work, const BandLayout* panel) {
  return FetchLayoutRecord(work, panel) != 0 && !SliceEmpty(work, panel->tableId);
}

namespace {

// The lines of a repeating panel placed at point: one per related record, or exactly its line count
// when it has one, the lines past the records empty (frame and background only). A form's panel
// scrolled on starts at its first shown line; in the paged layout each line goes where the record
// layout puts it (on the next page when it does not fit).
int WalkRepeatingPanel(BYTE* record, const BandLayout* child, const RecordPoint& point, const RECT& dcRect,
                       WORD flags, WalkCallback callback) {
  std::vector<BYTE> work = WorkCopy(record);
  WORD firstLine = 0;
  bool more = ReadPanelFirstShownLine(work.data(), child, &firstLine);
  LongRect extent{0, 0, 0, 0};
  MeasurePlainInstance(child, 0, &extent);
  const LONG height = extent.bottom - extent.top;
  if (height <= 0) return 1;
  const ViewState* state = GetCurrentViewState();
  const bool laidOut = ShowsPagedLayout(state) && !IsFindMode(state);
  const WORD lines = (child->layoutFlags & kLayoutFixedLines) ? child->lineCount : 0;
  // A report's rows outside the paged layout have the room of one line a panel.
  const ViewRecord* view = CurrentViewRecord();
  const bool oneLine = !laidOut && view && ViewKindOf(view->kindFlags) == kViewReport;
  RecordPoint at{point.page, 0, point.x, point.y};
  for (WORD n = 0; lines ? n < lines : more; ++n) {
    at.instance = n;
    RecordPoint next = at;
    BYTE mask = 0;
    if (laidOut && more) {
      LayoutRecordInstance(&at, &next, child, work.data(), &mask);
    } else {
      next.y += height;
    }
    if (RecordPointToWindow(at).y >= dcRect.bottom) break;
    if (!WalkInstance(work.data(), child, at, dcRect, more ? mask : 0, flags, callback,
                      static_cast<WORD>(firstLine + n), !more))
      return 0;
    if (oneLine) break;
    if (more) more = StepPanelLine(work.data(), child);
    at = RecordPoint{next.page, 0, point.x, next.y};
  }
  return 1;
}

// One instance of a layout: its record line, its bands in the mask and its repeating panels. line
// counts the lines of a repeating panel from 0; an empty line has its frame and background only.
int WalkInstance(BYTE* record, const BandLayout* layout, const RecordPoint& point, const RECT& dcRect,
                 WORD bandMask, WORD flags, WalkCallback callback, WORD line, bool empty) {
  const ViewPoint origin = RecordPointToView(point);
  LongRect rect{origin.x, origin.y, 0, 0};
  GetBandRect(layout, kPlacementRepeatedBody, bandMask, &rect);
  WalkContext context{record, point, Moved(rect, -origin.x, -origin.y), kPlacementRepeatedBody, layout};
  SetPanelOrigin(&rect);
  SetInstanceOrigin(ViewPoint{rect.left, rect.top});
  if (flags & kWalkPaint) {
    PanelAttributes look = layout->attributes;
    // Every second line of a panel with alternate lines goes without fill.
    if ((layout->layoutFlags & kLayoutAlternateFill) && (line % 2) == 1) look.fillColour = kNoColour;
    DrawPanelFrame(rect, look, layout->borderSides);
  }
  int result =
      empty ? 1 : WalkPanelObjects(kPlacementRepeatedBody, layout, dcRect, flags, callback, &context);
  const WORD bands = std::min(layout->bandCount, kMaxBands);
  for (WORD i = 0; i < bands && result && !empty; ++i) {
    if (!(bandMask & (1U << i))) continue;
    const BandEntry& band = layout->bands[i];
    LongRect bandRect{origin.x, origin.y, 0, 0};
    GetBandRect(layout, band.bandId, bandMask, &bandRect);
    context.panelRect = Moved(bandRect, -origin.x, -origin.y);
    context.panelKind = band.bandId;
    SetPanelOrigin(&bandRect);
    SetInstanceOrigin(ViewPoint{bandRect.left, bandRect.top});
    if (flags & kWalkPaint) DrawPanelFrame(bandRect, band.attributes, band.borderSides);
    // The band's objects see a copy of the record that names the band, which its summaries are
    // kept for.
    BYTE* panelRecord =
        CopyRecordForPanel(record, PanelPlacement{band.bandId, const_cast<BandLayout*>(layout)});
    context.record = panelRecord ? panelRecord : record;
    result = WalkPanelObjects(band.bandId, layout, dcRect, flags, callback, &context);
    context.record = record;
    if (panelRecord) FreeRecord(panelRecord);
  }
  ClearInstanceOrigin();
  for (WORD c = 0; c < layout->childCount && result && !empty; ++c) {
    const BandLayout* child = layout->children ? layout->children[c] : nullptr;
    if (!child) continue;
    const RecordPoint at{point.page, 0, point.x + child->rect.left - layout->rect.left,
                         point.y + child->rect.top - layout->rect.top};
    result = WalkRepeatingPanel(record, child, at, dcRect, flags, callback);
  }
  return result;
}

}  // namespace

int PaintLayoutInstance(BYTE* record, const BandLayout* layout, const RecordPoint& point, const RECT& dcRect,
                        WORD bandMask, WORD flags, WalkCallback callback) {
  if (!layout || !callback) return 1;
  std::vector<BYTE> work = WorkCopy(record);
  return WalkInstance(work.data(), layout, point, dcRect, bandMask, flags, callback, 0, false);
}

InstanceHighlighter SetInstanceHighlighter(InstanceHighlighter highlighter) {
  const InstanceHighlighter previous = g_highlighter;
  g_highlighter = highlighter;
  return previous;
}

int PaintViewArea(const RECT& dcRect, WalkCallback callback, WORD flags, BOOL notDesign) {
  ViewRecord* view = CurrentViewRecord();
  ViewState* state = GetCurrentViewState();
  if (!view || !state || !view->mainLayout || !callback) return 0;
  const WORD kind = ViewKindOf(view->kindFlags);
  const bool browse = (state->modeWord & kViewModeBrowse) && !(state->modeWord & kViewModeDesign);
  if (kind == kViewForm || kind == kViewFormLetter) {
    // Hidden margins are a browsing choice: the preview shows the paper as it prints.
    const bool hidesMargins = browse && !ShowsPagedLayout(state) && (view->secondFlags & kViewHidesMargins);
    if ((flags & kWalkPaint) && !hidesMargins)
      DrawPageFrame(dcRect, RecordPointToView(RecordPoint{1, 0, 0, 0}), TRUE, TRUE,
                    (flags & kWalkFrameOverArea) ? TRUE : FALSE);
    const LongRect content = GetViewContentRect(1);
    return PaintLayoutInstance(state->currentRecord, view->mainLayout,
                               RecordPoint{1, 0, content.left, content.top}, dcRect, 0, flags, callback);
  }
  const bool fixedPanels = kind == kViewReport && browse && !ShowsPagedLayout(state);
  HDC dc = DrawingDC;
  int saved = 0;
  if (fixedPanels && dc) {
    const RECT client = GetViewClientRect();
    const LongRect& header = view->pageAreas[0];
    const LongRect& footer = view->pageAreas[1];
    const POINT left = ViewToWindowPoint(ViewPoint{header.left, 0});
    if (flags & kWalkPaint) {
      const SHORT headerHeight = ScaleViewLengthToDc(header.bottom - header.top);
      if (dcRect.top < client.top)
        PaintPageArea(kPlacementPageHeader, nullptr, dcRect, POINT{left.x, client.top - headerHeight}, flags,
                      callback);
      if (dcRect.bottom > client.bottom && footer.bottom > footer.top)
        PaintPageArea(kPlacementPageFooter, nullptr, dcRect,
                      POINT{ViewToWindowPoint(ViewPoint{footer.left, 0}).x, client.bottom}, flags, callback);
    }
    // The records scroll between the fixed panels, never over them.
    saved = SaveDC(dc);
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
  }
  const RecordPoint first = DcPointToRecordPoint(POINT{dcRect.left, dcRect.top});
  const RecordPoint last = DcPointToRecordPoint(POINT{dcRect.right, dcRect.bottom});
  int result = 1;
  for (WORD page = first.page; page && page <= last.page; ++page) {
    // A page past the report's last has neither paper nor page panels (the first page always has):
    // the ground goes on below the last.
    const WORD lastPage = state->pageTable.lastPage;
    if (page > 1 && lastPage != 0 && page > lastPage) {
      if (!fixedPanels && (flags & kWalkPaint))
        FillBelowLastPage(dcRect, page, (flags & kWalkFrameOverArea) != 0);
      break;
    }
    if (!fixedPanels && flags) WalkPagePanels(page, dcRect, flags, callback);
    if (!WalkPageRows(page, dcRect, flags, callback, &result, notDesign != FALSE) && !(flags & kWalkEveryRow))
      break;
  }
  if (saved) RestoreDC(dc, saved);
  ColumnBeingDrawn = 0;
  SpreadObjectRects = 0;
  return result;
}

namespace {

int PaintObjectWith(WORD index, WalkContext* context, DWORD paintFlags) {
  ViewObjectTable* page = ShownPage(CurrentViewRecord());
  if (!page || !index || index > page->count) return 1;
  ViewObjectEntry* object = &page->entries[index - 1];
  SetPaintedSummaryBand(object->placement.layout, object->placement.kind);
  SendObjectMessage(object, kObjectPaint, paintFlags, reinterpret_cast<LPARAM>(context));
  SetPaintedSummaryBand(nullptr, 0);
  return 1;
}

}  // namespace

int PaintObjectCallback(WORD index, WalkContext* context) {
  return PaintObjectWith(index, context, kPaintOnScreen);
}

int PrintObjectCallback(WORD index, WalkContext* context) {
  return PaintObjectWith(index, context, kPaintOnPage);
}

int PaintPrintedPage(WORD page, const RECT& dcRect, WalkCallback callback) {
  const RecordPoint at{page, 0, 0, 0};
  PaintPageArea(kPlacementPageHeader, &at, dcRect, POINT{0, 0}, kWalkPaint, callback);
  int result = 1;
  ViewRecord* view = CurrentViewRecord();
  // The page's records stay in the cursor while they are drawn; its start is read once the page is
  // laid out, which may have found it in the cursor again.
  BYTE* rows = view ? BuildPageRows(page, FALSE, TRUE) : nullptr;
  if (rows) {
    BYTE* entry = GetPageEntry(page);
    std::vector<BYTE> work = WorkCopy(entry && PageEntryHoldsStart(entry) ? PageStartRecord(entry) : nullptr);
    const bool holds = entry && PageEntryHoldsStart(entry);
    LabelCountdown labels(entry);
    UnlockPageTable();
    const WORD count = holds ? RowListCount(rows) : WORD{0};
    const WORD table = GetViewRootTable(GetCurrentViewState());
    for (WORD i = 0; i < count && result; ++i) {
      const HeldRow held(work.data(), table, view->mainLayout);
      const PageRow row = GetPageRow(rows, i);
      result = PaintLayoutInstance(work.data(), view->mainLayout, RecordPoint{page, i, row.x, row.y}, dcRect,
                                   row.bandMask, kWalkPaint | kWalkEveryRow, callback);
      if (i + 1 < count && labels.NextRecord() && !FetchLayoutRecord(work.data(), view->mainLayout)) break;
    }
    ReleasePageRows(page, FALSE);
  }
  PaintPageArea(kPlacementPageFooter, &at, dcRect, POINT{0, 0}, kWalkPaint, callback);
  return result;
}

int HitTestObjectsAt(POINT dcPoint, WalkCallback callback) {
  const RECT around{dcPoint.x - 1, dcPoint.y - 1, dcPoint.x + 2, dcPoint.y + 2};
  return PaintViewArea(around, callback, kWalkEveryObject, TRUE);
}

namespace {

// What the walks below hand their callbacks: the point tested and the object hit; the call made
// inside the painting context.
POINT g_hitPoint{};
WORD g_hitObject = 0;
struct PendingCall {
  ViewObjectEntry* object;
  WORD message;
  DWORD flags;
  LPARAM parameter;
};
PendingCall g_call{};

ViewObjectEntry* WalkedEntry(WORD index) {
  return CurrentPageEntry(index);
}

int HitCallback(WORD index, WalkContext*) {
  ViewObjectEntry* entry = WalkedEntry(index);
  if (entry && SendObjectMessage(entry, kObjectHitTest, 0, MAKELPARAM(g_hitPoint.x, g_hitPoint.y)))
    g_hitObject = index;
  return 1;
}

int PendingCallCallback(WORD index, WalkContext*) {
  ViewObjectEntry* entry = WalkedEntry(index);
  if (entry && entry == g_call.object)
    SendObjectMessage(entry, g_call.message, g_call.flags, g_call.parameter);
  return 1;
}

}  // namespace

WORD HitTestObjectAtPoint(POINT dcPoint) {
  const POINT savedPoint = g_hitPoint;
  const WORD savedHit = g_hitObject;
  g_hitPoint = dcPoint;
  g_hitObject = 0;
  HitTestObjectsAt(dcPoint, &HitCallback);
  const WORD hit = g_hitObject;
  g_hitPoint = savedPoint;
  g_hitObject = savedHit;
  return hit;
}

LRESULT CallObjectInPaintWalk(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  const ViewState* state = GetCurrentViewState();
  if (!object) return 0;
  if (!state || !CurrentViewWindow || !CurrentViewDC || (state->displayFlags & kViewNoDataInDesign) ||
      (state->modeWord & kViewModeGrid))
    return SendObjectMessage(object, message, flags, parameter);
  RECT client{};
  GetClientRect(CurrentViewWindow, &client);
  DPtoLP(CurrentViewDC, reinterpret_cast<POINT*>(&client), 2);
  const PendingCall saved = g_call;
  const ViewPoint origin = PanelOrigin;
  const BOOL unset = PanelOriginUnset;
  g_call = PendingCall{object, message, flags, parameter};
  PaintViewArea(client, &PendingCallCallback,
                message == kObjectSelectionHandles ? kWalkSpreadColumns : kWalkWithPagePanels,
                (state->modeWord & kViewModeDesign) ? FALSE : TRUE);
  g_call = saved;
  PanelOrigin = origin;
  PanelOriginUnset = unset;
  return 0;
}

namespace {

// What the current object is sent after a paint when no editor window covers it: draw what its edit
// shows, over the current record.
constexpr DWORD kShowEditedObject = 0x180;

// The object being edited is told to show itself again in its instance once the pane is painted.
void ShowCurrentObject(ViewState* state) {
  ViewRecord* view = CurrentViewRecord();
  ViewObjectTable* page = ShownPage(view);
  if (!state->currentObject || state->editWindow || !page || state->currentObject > page->count) return;
  const auto* layout = static_cast<const BandLayout*>(state->currentLayout);
  if (!layout) layout = view->mainLayout;
  const ViewPoint origin = RecordPointToView(state->currentPoint);
  LongRect line{origin.x, origin.y, 0, 0};
  GetBandRect(layout, kPlacementRepeatedBody, 0, &line);
  SetPanelOrigin(&line);
  FieldEditContext context = GetFieldEditContext(state);
  SendObjectMessage(&page->entries[state->currentObject - 1], kObjectEndEditing, kShowEditedObject,
                    reinterpret_cast<LPARAM>(&context));
  KeepFieldEditContext(state, context);
}

int HandlesCallback(WORD index, WalkContext* context) {
  DrawSelectedObjectHandles(index, context);
  return 1;
}

// A panel's name in a box two pixels in from its top left, the text's extent and 8 pixels wide,
// 4 pixels higher; the record line of the main layout once, in its first instance, and never in
// find mode.
bool g_mainLabelled = false;

int PanelLabelCallback(WORD, WalkContext* context) {
  const ViewState* state = GetCurrentViewState();
  HDC dc = DrawingDC;
  if (!dc || !context) return 1;
  const bool mainLine =
      context->layout && !context->layout->parent && context->panelKind == kPlacementRepeatedBody;
  if (mainLine && (g_mainLabelled || IsFindMode(state))) return 1;
  if (mainLine) g_mainLabelled = true;
  const ViewPoint origin = RecordPointToView(context->point);
  const RECT panel = ScaleViewRectToDc(Moved(context->panelRect, origin.x, origin.y));
  DrawPanelTag(dc, panel, PanelLabelText(context->panelKind, context->layout));
  return 1;
}

// The grid dots over a page's body in design while the view shows its grid.
void DrawDesignGrid(const RECT& area, ViewPoint origin) {
  const ViewRecord* view = CurrentViewRecord();
  const ViewState* state = GetCurrentViewState();
  HDC dc = DrawingDC;
  if (!dc || !view || !state || !(state->modeWord & kViewModeDesign) ||
      !(state->displayFlags & kViewShowDesignGrid) || state->gridSpacingX <= 0 || state->gridSpacingY <= 0)
    return;
  DrawGridDots(Moved(view->bodyRect, origin.x, origin.y), area);
}

}  // namespace

void PaintViewWindow(HWND pane) {
  static bool painting = false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(pane, &ps);
  ViewState* state = GetCurrentViewState();
  // A paint while one runs, or while painting is suspended, leaves the pane as it is.
  if (dc && state && CurrentViewRecord() && !painting && !(state->displayFlags & kViewPaintingSuspended)) {
    painting = true;
    // The frame's palette, so that the objects' colours come out as the frame maps them.
    auto* palette = MainFrameWindow
                        ? reinterpret_cast<HPALETTE>(GetWindowLongPtr(MainFrameWindow, kFramePaletteOffset))
                        : nullptr;
    HPALETTE previousPalette = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    if (palette) RealizePalette(dc);
    RECT area = ps.rcPaint;
    DPtoLP(dc, reinterpret_cast<POINT*>(&area), 2);
    const HDC previous = DrawingDC;
    DrawingDC = dc;
    const bool design = (state->modeWord & kViewModeDesign) != 0;
    const bool find = IsFindMode(state);
    // The paged layout shows the pages as they print, outside find mode.
    PaintViewArea(area, ShowsPagedLayout(state) && !find ? &PrintObjectCallback : &PaintObjectCallback,
                  kWalkPaint, design ? FALSE : TRUE);
    ShowCurrentObject(state);
    const ViewRecord* view = CurrentViewRecord();
    const bool form = ViewKindOf(view->kindFlags) == kViewForm;
    if ((design || find) && ((find && !form) || ((view->kindFlags & kViewPanelLabels) &&
                                                 !(state->displayFlags & kViewPaintAsPrinted)))) {
      g_mainLabelled = false;
      PaintViewArea(area, &PanelLabelCallback, kWalkPanelLevel | kWalkWithPagePanels, design ? FALSE : TRUE);
    }
    if (design) PaintDesignDecorations();
    if (design) PaintViewArea(area, &HandlesCallback, kWalkSpreadColumns, FALSE);
    DrawingDC = previous;
    if (previousPalette) SelectPalette(dc, previousPalette, FALSE);
    painting = false;
  }
  EndPaint(pane, &ps);
}

void InvalidateRecordBody() {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->mainLayout) return;
  const LongRect content = GetViewContentRect(1);
  const ViewPoint origin = RecordPointToView(RecordPoint{1, 0, content.left, content.top});
  LongRect line{origin.x, origin.y, 0, 0};
  GetBandRect(view->mainLayout, kPlacementRepeatedBody, 0, &line);
  SetPanelOrigin(&line);
  if (ViewObjectTable* page = ShownPage(view); page && page->entries) {
    for (WORD i = 1; i <= page->count; ++i) {
      ViewObjectEntry* object = &page->entries[i - 1];
      if (object->placement.layout != view->mainLayout || object->placement.kind != kPlacementRepeatedBody)
        continue;
      if (SendObjectMessage(object, kObjectAttachedField, kShowsFieldQuery, 0))
        SendObjectMessage(object, kObjectInvalidate, kObjectRedrawWhole, 0);
    }
  }
  if (!CurrentViewWindow) return;
  for (WORD c = 0; c < view->mainLayout->childCount; ++c) {
    const BandLayout* child = view->mainLayout->children[c];
    if (!child) continue;
    RECT r = ScaleViewRectToDc(
        Moved(child->rect, line.left - view->mainLayout->rect.left, line.top - view->mainLayout->rect.top));
    if (CurrentViewDC) LPtoDP(CurrentViewDC, reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(CurrentViewWindow, &r, FALSE);
  }
}

ViewObjectEntry* CurrentPageEntry(WORD index) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return nullptr;
  ViewObjectTable& page = view->pages[view->currentPage - 1];
  return index >= 1 && index <= page.count ? &page.entries[index - 1] : nullptr;
}
