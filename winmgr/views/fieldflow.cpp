#include "winmgr/views/fieldflow.h"

#include <algorithm>
#include <cstdint>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "resource/assistants/assistantparts.h"
#include "resource/assistants/panelparts.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objectstyles.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designcreate.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/pagesacross.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/pictureobjects.h"
#include "winmgr/views/printersetup.h"

namespace {

// The repeating panel part: its fields' inset from its outline, their width, its most rows.
constexpr LONG kPanelInset = 320;
constexpr WORD kPanelFieldCharacters = 10;
constexpr LONG kMostPanelRows = 0x7FFF;

// Below and right of a heading within its header.
constexpr LONG kHeadingMargin = 640;

// A picture field object is made from its field as placed by a tool (its own size).
inline constexpr DWORD kPictureFromField = 0x40;
// The bit a form letter adds to a form's.
inline constexpr WORD kLetterBit = kViewFormLetter & ~kViewForm;

LONG RoundToGrid(std::int64_t v, LONG g) {
  if (g <= 0) return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  return static_cast<LONG>(std::clamp<std::int64_t>((g / 2 + v) / g * g, INT32_MIN, INT32_MAX));
}

struct GridStep {
  LONG x;
  LONG y;
};

GridStep GridSteps() {
  const ViewState* state = GetCurrentViewState();
  return state ? GridStep{state->gridSpacingX, state->gridSpacingY} : GridStep{0, 0};
}

// A made object not yet in the view: its record, or nothing when the kind refused it.
struct Candidate {
  ViewObjectEntry record;
  WORD kind;
  bool made;
  LongRect bounds;  // absolute
  LongRect valueBox;
};

bool IsPictureField(DWORD field) {
  FieldInfo info{};
  return GetFieldInfo(field, &info) != 0 && info.type == kPictureFieldType;
}

// characters: the value box's width, 0 the flow's for the field. A picture field is made with the
// view's picture placement, its own default size, or the rectangle's with pictureSized.
Candidate MakeCandidate(ViewRecord* view, DWORD field, const ObjectPlacement& placement, const LongRect& rect,
                        LONG style, WORD flagWord, WORD characters = 0, bool pictureSized = false) {
  Candidate c{};
  c.kind = IsPictureField(field) ? kObjectKindPictureField : kObjectKindField;
  InitViewObject(&c.record);
  c.record.placement = placement;
  c.record.kind = c.kind;
  SelectObjectPanelOrigin(&placement);
  SetObjectHandler(c.kind, &c.record);
  LongRect bounds = rect;
  if (c.kind == kObjectKindPictureField) {
    const PictureFieldCreation picture{field, &bounds, view->defaultWords[kDefaultPictureWord], style};
    c.record.attributes = view->defaults;
    c.made = SendObjectMessage(&c.record, kObjectCreate, pictureSized ? 0 : kPictureFromField,
                               reinterpret_cast<LPARAM>(&picture)) != 0;
  } else {
    FieldObjectCreation creation{field, 0, &bounds, flagWord, view->defaults, style, nullptr};
    creation.labelAttributes.font = view->labelFont;
    const DWORD width = characters != 0 ? characters : FlowFieldCharacters(field);
    c.made = SendObjectMessage(&c.record, kObjectCreate, width, reinterpret_cast<LPARAM>(&creation)) != 0;
  }
  if (!c.made) return c;
  c.bounds = bounds;
  c.valueBox = bounds;
  SendObjectMessage(&c.record, kObjectBounds, 0x02, reinterpret_cast<LPARAM>(&c.valueBox));
  return c;
}

void Discard(Candidate* c) {
  if (c->made) SendObjectMessage(&c->record, kObjectDestroy, 0, 0);
  c->made = false;
}

// Lines the value boxes of a finished column up at its left edge.
void AlignColumn(const std::vector<WORD>& column, LONG x) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages) return;
  ViewObjectTable& page = view->pages[view->currentPage - 1];
  for (WORD index : column) {
    ViewObjectEntry* object = &page.entries[index - 1];
    SelectObjectPanelOrigin(&object->placement);
    LongRect box{};
    SendObjectMessage(object, kObjectBounds, 0x02, reinterpret_cast<LPARAM>(&box));
    POINT by{x - box.left, 0};
    if (by.x) SendObjectMessage(object, kObjectMoveBy, 0, reinterpret_cast<LPARAM>(&by));
  }
}

// A rectangle moved in by d on every side (out for a negative d); an axis narrower than 2d
// collapses to its middle.
LongRect Inset(const LongRect& r, LONG d) {
  LongRect out{r.left + d, r.top + d, r.right - d, r.bottom - d};
  if (out.right < out.left) out.left = out.right = (r.left + r.right) / 2;
  if (out.bottom < out.top) out.top = out.bottom = (r.top + r.bottom) / 2;
  return out;
}

// The width of a field in a repeating panel: its length up to ten characters, a memo ten.
WORD PanelFieldCharacters(DWORD fieldId) {
  FieldInfo info{};
  if (GetFieldInfo(fieldId, &info) == 0 || info.type == kMemoFieldType) return kPanelFieldCharacters;
  return std::clamp<WORD>(info.width, 1, kPanelFieldCharacters);
}

}  // namespace

WORD FlowFieldCharacters(DWORD fieldId) {
  FieldInfo info{};
  if (GetFieldInfo(fieldId, &info) == 0) return kFlowWideCharacters;
  if (info.type == kMemoFieldType || info.width >= kFlowWideCharacters) return kFlowWideCharacters;
  return std::max<WORD>(1, info.width);
}

WORD LayoutFieldFlow(ViewRecord* view, const FieldFlowRequest& request) {
  if (!view || !view->mainLayout || !view->pages) return 0;
  if (request.select) DeselectAllObjects();
  const ObjectPlacement placement{kPlacementRepeatedBody, 0, view->mainLayout};
  const LongRect panel = GetPlacementPanelRect(PanelPlacement{placement.kind, placement.layout});
  // The area in panel coordinates. A layout scaled to the screen's work area can reach past the
  // page: the fields still flow within the panel, so that none runs beyond the page frame.
  LongRect area =
      request.area ? *request.area : LongRect{0, 0, panel.right - panel.left, panel.bottom - panel.top};
  if (panel.right > panel.left) area.right = std::min(area.right, panel.right - panel.left);
  const bool letter = (view->kindFlags & kLetterBit) != 0;
  const GridStep g = GridSteps();
  const LONG startX = RoundToGrid(std::int64_t{area.left} + kFlowLeftInset, g.x);
  LONG x = startX;
  // Where the record body is the main layout's (a form, a letter), the title or the letter's text
  // stands above the fields: they start at the area's top. A report's record line starts at its top.
  const bool sharedBody = letter || (view->mainLayout->layoutFlags & kLayoutMain) != 0;
  LONG y = sharedBody ? RoundToGrid(area.top, g.y) : 0;
  LONG columnX = x;
  LONG columnRight = x;
  LONG rowBottom = 0;
  std::vector<WORD> column;
  WORD placed = 0;
  for (size_t i = 0; i < request.fields.size();) {
    const DWORD field = request.fields[i];
    const LongRect rect{panel.left + x, panel.top + y, panel.left + area.right, panel.top + area.bottom};
    Candidate c = MakeCandidate(view, field, placement, rect, request.fieldStyle, DefaultFieldFlagWord(view));
    if (!c.made) {
      ++i;
      continue;
    }
    const LongRect local{c.bounds.left - panel.left, c.bounds.top - panel.top, c.bounds.right - panel.left,
                         c.bounds.bottom - panel.top};
    const bool below = local.bottom > area.bottom;
    const bool beyond = local.right > area.right;
    if ((below && !request.columnar) || (beyond && request.columnar)) {
      Discard(&c);
      break;
    }
    if (request.columnar && below) {
      Discard(&c);
      if (column.empty()) break;
      AlignColumn(column, panel.left + columnX);
      column.clear();
      x = RoundToGrid(std::int64_t{columnRight} + kFlowColumnGap, g.x);
      columnX = x;
      y = RoundToGrid(area.top, g.y);
      continue;
    }
    if (!request.columnar && beyond) {
      Discard(&c);
      if (x == startX) break;
      y = RoundToGrid(std::int64_t{rowBottom} + kFlowGap, g.y);
      x = startX;
      continue;
    }
    const WORD index = LOWORD(AddViewObject(c.record, kAddPaintNow, placement));
    if (!index) {
      Discard(&c);
      break;
    }
    ++placed;
    ++i;
    column.push_back(index);
    columnX = std::max(columnX, c.valueBox.left - panel.left);
    columnRight = std::max(columnRight, local.right);
    rowBottom = std::max(rowBottom, local.bottom);
    if (request.columnar)
      y = RoundToGrid(std::int64_t{local.bottom} + kFlowGap, g.y);
    else
      x = RoundToGrid(std::int64_t{local.right} + kFlowGap, g.x);
  }
  if (request.columnar && !column.empty()) AlignColumn(column, panel.left + columnX);
  if (!letter && !request.fields.empty()) {
    // The layout's height is its record line's and the summary bands' above and below it.
    BandLayout* layout = view->mainLayout;
    LONG bands = 0;
    for (WORD b = 0; b < layout->bandCount && b < kMaxBands; ++b)
      if (IsHorizontalBand(layout->bands[b].summaryFlags)) bands += static_cast<LONG>(layout->bands[b].size);
    layout->rect.bottom = layout->rect.top + rowBottom + bands;
  }
  return placed;
}

std::vector<DWORD> DocumentFields() {
  std::vector<DWORD> fields;
  FieldInfo info{};
  for (WORD n = 1; n < 0xFFFF && GetDocumentFieldByIndex(n, &info) > 0 && HIWORD(info.fieldId) != 0; ++n)
    fields.push_back(info.fieldId);
  return fields;
}

namespace {

bool HoldsLayout(const BandLayout* tree, const BandLayout* wanted) {
  if (!tree || !tree->children) return false;
  for (WORD i = 0; i < tree->childCount; ++i)
    if (tree->children[i] == wanted || HoldsLayout(tree->children[i], wanted)) return true;
  return false;
}

// The layout the whole-view layouts fill: the body's, or the view's current repeating panel when the
// flags ask for it and there is one. The current layout is checked against the view's own tree, as
// the view state can outlive a panel that was deleted.
BandLayout* FieldsLayout(const ViewRecord* view, BYTE flags) {
  if (flags & kFieldsInRepeatingPanel) {
    const ViewState* state = GetCurrentViewState();
    auto* current = state ? static_cast<BandLayout*>(state->currentLayout) : nullptr;
    if (current && current != view->mainLayout && HoldsLayout(view->mainLayout, current)) return current;
  }
  return view->mainLayout;
}

// The record line of the layout becomes the height; its bands stay as they were, and every line of a
// repeating panel takes the same height. A panel that then reaches below its parent's record line
// makes that line taller, so that the panel stays inside it.
void SetRecordLineHeight(BandLayout* layout, LONG height) {
  const LongRect line = GetPlacementPanelRect(PanelPlacement{kPlacementRepeatedBody, layout});
  const LONG lines = (layout->layoutFlags & kLayoutFixedLines) && layout->lineCount ? layout->lineCount : 1;
  layout->rect.bottom += lines * (height - (line.bottom - line.top));
  BandLayout* parent = layout->parent;
  if (!parent) return;
  const LongRect room = GetPlacementPanelRect(PanelPlacement{kPlacementRepeatedBody, parent});
  if (layout->rect.bottom > room.bottom) parent->rect.bottom += layout->rect.bottom - room.bottom;
}

}  // namespace

WORD LayoutFieldsDown(LONG horizontalStep, LONG verticalStep, BOOL stepRight, BOOL stepDown, BYTE labelByte,
                      BYTE flags, const std::vector<DWORD>* fields) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->mainLayout || !view->pages) return 0;
  const std::vector<DWORD> all = fields ? *fields : DocumentFields();
  const ObjectPlacement placement{kPlacementRepeatedBody, 0, FieldsLayout(view, flags)};
  const LongRect area = GetPlacementPanelRect(PanelPlacement{placement.kind, placement.layout});
  const LONG pageBottom = view->bodyRect.bottom;
  const GridStep g = GridSteps();
  POINT start{RoundToGrid(std::int64_t{area.left} + kFieldsDownInset, g.x),
              RoundToGrid(std::int64_t{area.top} + kFieldsDownInset, g.y)};
  if (!(flags & kFieldsDownNoSnap)) SnapToGrid(nullptr, &start);
  POINT at = start;
  LONG rightmost = start.x;
  LONG lowest = 0;
  const WORD sides = DefaultFieldFlagWord(view) & kFieldSideBits;
  const WORD flagWord = static_cast<WORD>(sides | (labelByte & kDataLabelBits));
  WORD placed = 0;
  for (DWORD field : all) {
    Candidate c{};
    // A field past the page area's foot starts a new column; one past the area's right goes back to
    // the first column below what is there. One that fits nowhere stays where it was made.
    for (int tries = 0; tries < 3; ++tries) {
      const LongRect rect{at.x, at.y, std::max(at.x, area.right), std::max(at.y, pageBottom)};
      c = MakeCandidate(view, field, placement, rect, kNoNamedStyle, flagWord);
      if (!c.made) break;
      const bool atTop = at.y <= start.y;
      if (c.bounds.bottom > pageBottom && !atTop) {
        Discard(&c);
        at = POINT{RoundToGrid(std::int64_t{rightmost} + kFieldsDownColumnGap, g.x), start.y};
        continue;
      }
      if (c.bounds.right > area.right && at.x != start.x) {
        Discard(&c);
        at = POINT{start.x, RoundToGrid(std::int64_t{lowest} + kFieldsDownInset, g.y)};
        continue;
      }
      break;
    }
    if (!c.made) continue;
    const WORD index = LOWORD(AddViewObject(c.record, kAddPaintNow, placement));
    if (!index) {
      Discard(&c);
      break;
    }
    ++placed;
    rightmost = std::max(rightmost, c.bounds.right);
    lowest = std::max(lowest, c.bounds.bottom);
    if (stepDown) at.y = c.bounds.bottom + verticalStep;
    if (stepRight) at.x = c.bounds.right + horizontalStep;
  }
  if (!(view->kindFlags & kLetterBit)) {
    const LONG bottom = placed ? lowest : start.y + kFieldsDownEmptyHeight;
    SetRecordLineHeight(placement.layout, bottom - area.top);
  }
  RebuildPanelTable(CurrentViewHandle);
  return placed;
}

namespace {

// The size of a field object 15 characters wide made at the start (the first field that is not a
// picture stands in for all); none without such a field.
LongSize ProbeFieldSize(ViewRecord* view, const std::vector<DWORD>& fields, const ObjectPlacement& placement,
                        const POINT& start, const LongRect& area) {
  for (DWORD field : fields) {
    if (IsPictureField(field)) continue;
    const LongRect rect{start.x, start.y, std::max(start.x, area.right),
                        std::max(start.y, view->bodyRect.bottom)};
    Candidate c = MakeCandidate(view, field, placement, rect, kNoNamedStyle,
                                DefaultFieldFlagWord(view) & kFieldSideBits, kFieldsAcrossCharacters);
    if (!c.made) continue;
    Discard(&c);
    return LongSize{c.bounds.right - c.bounds.left, c.bounds.bottom - c.bounds.top};
  }
  return LongSize{0, 0};
}

// A view with printer settings of its own in portrait turns to landscape and is laid out for the new
// page; FALSE when it has none, they are not portrait, or there is no memory for the new settings.
BOOL TurnLandscape(ViewRecord* view) {
  DEVMODE mode{};
  if (!view->printerSetup || !ReadDevModeBlock(view->printerSetup, &mode) ||
      mode.dmOrientation != DMORIENT_PORTRAIT)
    return FALSE;
  mode.dmOrientation = DMORIENT_LANDSCAPE;
  mode.dmFields |= DM_ORIENTATION;
  HGLOBAL turned = NewDevModeBlock(mode);
  if (!turned) return FALSE;
  GlobalFree(view->printerSetup);
  view->printerSetup = turned;
  UpdateViewsForPrinter(FALSE);
  return TRUE;
}

// A drawn object of the kind over the rectangle in the panel, behind the panel's others; the
// adjuster gives it its colours. Its index, 0 when refused.
WORD MakeDecoration(WORD kind, const ObjectPlacement& placement, LongRect rect, ObjectAdjuster adjust,
                    void* context) {
  SelectObjectPanelOrigin(&placement);
  const WORD index = BuildViewObject(kind, placement, reinterpret_cast<LPARAM>(&rect), adjust, context);
  if (index != 0) {
    DetachFromDrawingChain(CurrentObjectPage(), index);
    AttachAtDrawingTail(CurrentObjectPage(), index);
  }
  return index;
}

constexpr DWORD kBlack = 0x00000000;

// The header's box: black lines and text, the button face's colour, no shadow, the view's default
// line width; it is not printed.
void MakeHeaderBox(ViewObjectEntry* object, void* context) {
  const auto* view = static_cast<const ViewRecord*>(context);
  object->attributes.lineColour = kBlack;
  object->attributes.textColour = kBlack;
  object->attributes.fillColour = GetSysColor(COLOR_BTNFACE);
  object->attributes.shadowColour = kNoColour;
  object->attributes.lineWidth = view->defaults.lineWidth;
  SendObjectMessage(object, kObjectNonPrinting, kObjectSetFlag, 1);
}

// The decoration of a report laid across: a box over the whole page header with a line along its
// foot, both behind the headings, and a line along the body's foot.
void DecorateFieldsAcross(ViewRecord* view, const LongRect& area) {
  const ObjectPlacement header{kPlacementPageHeader, 0, nullptr};
  const LongRect box = GetPlacementPanelRect(PanelPlacement{header.kind, nullptr});
  MakeDecoration(kObjectKindRectangle, header, box, &MakeHeaderBox, view);
  MakeDecoration(kObjectKindLine, header, LongRect{box.left, box.bottom, box.right, box.bottom}, nullptr,
                 nullptr);
  const ObjectPlacement body{kPlacementRepeatedBody, 0, view->mainLayout};
  const LongRect panel = GetPlacementPanelRect(PanelPlacement{body.kind, body.layout});
  const LONG foot = panel.bottom;
  MakeDecoration(kObjectKindLine, body, LongRect{view->bodyRect.left, foot, area.right, foot}, nullptr,
                 nullptr);
  RebuildPanelTable(CurrentViewHandle);
}

}  // namespace

WORD LayoutFieldsAcross(BOOL decoration, BYTE flags, const std::vector<DWORD>* fields) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->mainLayout || !view->pages) return 0;
  const std::vector<DWORD> all = fields ? *fields : DocumentFields();
  const ObjectPlacement placement{kPlacementRepeatedBody, 0, FieldsLayout(view, flags)};
  LongRect area = GetPlacementPanelRect(PanelPlacement{placement.kind, placement.layout});
  const GridStep g = GridSteps();
  POINT start{RoundToGrid(std::int64_t{area.left} + kFieldsAcrossInset, g.x),
              RoundToGrid(std::int64_t{area.top} + kFieldsAcrossInset, g.y)};
  // When the fields do not fit across a portrait page of the view's own settings, the page turns.
  LongSize probe = ProbeFieldSize(view, all, placement, start, area);
  const auto fit = [&] { return probe.cx > 0 ? (area.right - area.left) / probe.cx : LONG{0}; };
  if (probe.cx > 0 && fit() < static_cast<LONG>(all.size()) && TurnLandscape(view)) {
    view = CurrentViewRecord();
    area = GetPlacementPanelRect(PanelPlacement{placement.kind, placement.layout});
    start = POINT{RoundToGrid(std::int64_t{area.left} + kFieldsAcrossInset, g.x),
                  RoundToGrid(std::int64_t{area.top} + kFieldsAcrossInset, g.y)};
    probe = ProbeFieldSize(view, all, placement, start, area);
  }
  // The headings are as high as their bold font's line.
  DrawAttributes defaults = view->defaults;
  ViewObjectEntry heading{};
  MakeHeadingAttributes(&heading, &defaults);
  SelectDrawAttributes(heading.attributes, 0, kSelectFont);
  const LONG headingHeight = SelectedLineHeight() + kHeadingMargin;
  const WORD sides = DefaultFieldFlagWord(view) & kFieldSideBits;
  POINT at = start;
  LONG lastBottom = start.y;
  LONG lowestHeading = 0;
  WORD placed = 0;
  for (DWORD field : all) {
    // A picture field takes the probe's size.
    const bool picture = IsPictureField(field) && probe.cx > 0;
    const LongRect rect =
        picture ? LongRect{at.x, at.y, at.x + probe.cx, at.y + probe.cy}
                : LongRect{at.x, at.y, std::max(at.x, area.right), std::max(at.y, view->bodyRect.bottom)};
    Candidate c =
        MakeCandidate(view, field, placement, rect, kNoNamedStyle, sides, kFieldsAcrossCharacters, picture);
    if (!c.made) continue;
    // A field past the right edge widens the view by a page.
    if (c.bounds.right > area.right && AddPageAcross(CurrentViewHandle) != 0)
      area = GetPlacementPanelRect(PanelPlacement{placement.kind, placement.layout});
    const WORD index = LOWORD(AddViewObject(c.record, kAddPaintNow, placement));
    if (!index) {
      Discard(&c);
      break;
    }
    ++placed;
    lastBottom = c.bounds.bottom;
    if ((flags & kFieldsAcrossHeadings) && c.kind != kObjectKindPictureField) {
      const LongRect header = view->pageAreas[kPlacementPageHeader - 1];
      FieldInfo info{};
      GetFieldInfo(field, &info);
      const LONG left = c.bounds.left - area.left + header.left;
      const LONG top = c.bounds.top - area.top + header.top;
      TextObjectCreation text{
          LongRect{left, top, c.bounds.right - area.left + header.left - kHeadingMargin, top + headingHeight},
          info.name};
      const ObjectPlacement inHeader{kPlacementPageHeader, 0, nullptr};
      SelectObjectPanelOrigin(&inHeader);
      if (BuildViewObjectWith(kObjectKindText, inHeader, kTextCreateWithText, reinterpret_cast<LPARAM>(&text),
                              &MakeHeadingAttributes, &defaults) != 0)
        lowestHeading = std::max(lowestHeading, top + headingHeight);
    }
    at.x = c.bounds.right;
  }
  if (!(view->kindFlags & kLetterBit)) {
    const LONG bottom = placed ? std::max(start.y, lastBottom) : start.y + kFieldsDownEmptyHeight;
    SetRecordLineHeight(placement.layout, bottom - area.top);
  }
  LongRect header = view->pageAreas[kPlacementPageHeader - 1];
  if ((flags & kFieldsAcrossHeadings) && header.bottom < lowestHeading) {
    header.bottom = RoundToGrid(lowestHeading, g.y);
    SetPlacementPanelRect(PanelPlacement{kPlacementPageHeader, nullptr}, &header);
  }
  RebuildPanelTable(CurrentViewHandle);
  if (decoration) DecorateFieldsAcross(view, area);
  return placed;
}

void PlacePanelPart(const PanelPartPlacement& part) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->mainLayout || !view->pages) return;
  BandLayout* main = view->mainLayout;
  const ObjectPlacement inBody{kPlacementRepeatedBody, 0, main};
  SelectObjectPanelOrigin(&inBody);
  const LONG x = view->bodyRect.left;
  const LONG y = view->bodyRect.top;
  LongRect r =
      Inset(LongRect{part.rect[0] + x, part.rect[1] + y, part.rect[2] + x, part.rect[3] + y}, kPanelInset);
  const LongRect body = GetPlacementPanelRect(PanelPlacement{kPlacementRepeatedBody, main});
  POINT topLeft{r.left, r.top};
  POINT bottomRight{r.right, r.bottom};
  ClampPointToRect(body, &topLeft);
  ClampPointToRect(body, &bottomRight);
  r = LongRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  const GridStep g = GridSteps();
  const LONG gap = RoundToGrid(kFlowGap, g.x);
  // The row's width and height as the fields make themselves.
  POINT pen{r.left, r.top};
  LONG rowBottom = r.top + 1;
  for (WORD i = 0; i < part.count; ++i) {
    SnapToGrid(nullptr, &pen);
    const LongRect at{pen.x, pen.y, std::max(pen.x, r.right), std::max(pen.y, r.bottom)};
    Candidate c = MakeCandidate(view, part.fields[i], inBody, at, part.style, DefaultFieldFlagWord(view),
                                PanelFieldCharacters(part.fields[i]));
    if (!c.made) continue;
    Discard(&c);
    if (c.bounds.right > r.right) break;
    pen.x = c.bounds.right + gap;
    rowBottom = std::max(rowBottom, c.bounds.bottom);
  }
  r.right = std::max(r.left, pen.x);
  const LONG row = std::max<LONG>(1, rowBottom - r.top);
  const LONG rows = std::clamp<LONG>((r.bottom - r.top) / row, 1, kMostPanelRows);
  r.bottom = std::min(r.bottom, r.top + rows * row);
  r = Inset(r, -kPanelInset);
  const auto lines = static_cast<WORD>(std::min<LONG>(rows, 0xFF) | (WORD{kLayoutFixedLines} << 8));
  BandLayout* panel = CreateBandLayout(part.panelKind, lines, main, &r);
  if (!panel) return;
  if (part.style != kNoNamedStyle) {
    ApplyNamedStyleToPanel(part.style, kNoNamedStyle, &panel->attributes, &panel->borderSides);
    panel->namedStyle = part.style;
  }
  RebuildPanelTable(CurrentViewHandle);
  const ObjectPlacement inPanel{kPlacementRepeatedBody, 0, panel};
  LongRect line = panel->rect;
  GetBandRect(panel, kPlacementRepeatedBody, kAllBandsShown, &line);
  line = Inset(line, kPanelInset);
  // The panel's lines show through its fields.
  const DWORD keptFill = view->defaults.fillColour;
  view->defaults.fillColour = kNoColour;
  pen = POINT{line.left, line.top};
  for (WORD i = 0; i < part.count; ++i) {
    SelectObjectPanelOrigin(&inPanel);
    SnapToGrid(nullptr, &pen);
    const LongRect at{pen.x, pen.y, std::max(pen.x, line.right), std::max(pen.y, line.bottom)};
    Candidate c = MakeCandidate(view, part.fields[i], inPanel, at, part.style, DefaultFieldFlagWord(view),
                                PanelFieldCharacters(part.fields[i]));
    if (!c.made) continue;
    if (c.bounds.right > line.right) {
      Discard(&c);
      break;
    }
    pen.x = c.bounds.right + gap;
    if (!LOWORD(AddViewObject(c.record, 0, inPanel))) Discard(&c);
  }
  view->defaults.fillColour = keptFill;
  RebuildPanelTable(CurrentViewHandle);
}

void InstallFieldFlow() {
  SetPanelPartBuilder(&PlacePanelPart);
  SetBodyBuilder([](const BodyPlacement& placement) -> WORD {
    FieldFlowRequest request;
    request.fields.assign(placement.fields, placement.fields + placement.count);
    request.columnar = placement.columnar;
    request.headings = placement.headings;
    const LongRect area{placement.area[0], placement.area[1], placement.area[2], placement.area[3]};
    request.area = &area;
    request.fieldStyle = placement.fieldStyle;
    request.headingStyle = placement.headingStyle;
    return LayoutFieldFlow(CurrentViewRecord(), request);
  });
}
