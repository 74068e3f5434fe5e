// The fields are measured once as stand-alone objects before the panel exists, so that its size is
// known when the layout is made; they are then made again inside it.
#include "winmgr/views/repeatingpanel.h"

#include <algorithm>
#include <memory>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/fieldflow.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/repeatingpaneldialog.h"

namespace {

constexpr WORD kPictureType = 6;
constexpr WORD kMemoType = 4;
// The characters a field of the panel is made wide at the most (a memo always).
constexpr WORD kPanelFieldCharacters = 10;

RepeatingPanelDialogRunner g_runner = &RunRepeatingPanelDialog;

struct MeasuredField {
  DWORD field;
  WORD characters;
  LONG width;
};

// A field object made for the field at the rectangle's top-left in the placement, on its own.
bool MakeField(ViewObjectEntry* record, const ViewRecord& view, DWORD field, WORD characters,
               LongRect* bounds) {
  InitViewObject(record);
  SetObjectHandler(kObjectKindField, record);
  if (!record->handler) return false;
  FieldObjectCreation creation{field,         0,      bounds, DefaultFieldFlagWord(&view), view.defaults,
                               kNoNamedStyle, nullptr};
  creation.labelAttributes.font = view.labelFont;
  record->attributes = view.defaults;
  return SendObjectMessage(record, kObjectCreate, characters, reinterpret_cast<LPARAM>(&creation)) != 0;
}

PanelAttributes PanelColoursOf(const DrawAttributes& a) {
  return PanelAttributes{a.lineColour, a.fillColour, a.textColour, a.shadowColour, a.lineWidth, a.lineStyle};
}

// A panel placed against the record line's right edge would cover the objects already there: it
// goes below the lowest of those it meets across, a field gap under it. The record line grows to
// hold it.
void KeepClearOfObjects(const ViewRecord& view, const ObjectPlacement& line, BandLayout* main,
                        LongRect* rect) {
  if (!view.pages || view.currentPage < 1 || view.currentPage > view.pageCount) return;
  const ViewObjectTable& page = view.pages[view.currentPage - 1];
  bool covers = false;
  LONG below = rect->top;
  for (WORD i = 0; i < page.count; ++i) {
    ViewObjectEntry* object = &page.entries[i];
    if (!object->handler || object->placement.kind != line.kind || object->placement.layout != line.layout)
      continue;
    SelectObjectPanelOrigin(&line);
    const LongRect b = ObjectBounds(object);
    if (b.right <= rect->left || b.left >= rect->right) continue;
    covers = covers || (b.top < rect->bottom && b.bottom > rect->top);
    below = std::max(below, b.bottom);
  }
  if (!covers) return;
  const LONG height = rect->bottom - rect->top;
  rect->top = below + kFlowGap;
  rect->bottom = rect->top + height;
  LongRect record = main->rect;
  GetBandRect(main, kPlacementRepeatedBody, kAllBandsShown, &record);
  if (rect->bottom > record.bottom) main->rect.bottom += rect->bottom - record.bottom;
}

}  // namespace

RepeatingPanelDialogRunner SetRepeatingPanelDialogRunner(RepeatingPanelDialogRunner runner) {
  const RepeatingPanelDialogRunner previous = g_runner;
  g_runner = runner;
  return previous;
}

BOOL CreateRepeatingPanel(HWND pane) {
  ViewRecord* view = CurrentViewRecord();
  ViewState* state = GetCurrentViewState();
  if (!view || !state || !view->mainLayout) return FALSE;
  RepeatingPanelChoice choice;
  if (!g_runner || !g_runner(view->kindFlags, &choice)) return FALSE;
  // The sort goes to the panel; any other way out frees it.
  auto freeSort = [](ExprList* list) {
    if (list) EXPRDELS(list);
  };
  std::unique_ptr<ExprList, decltype(freeSort)> sort(choice.sort, freeSort);
  choice.sort = nullptr;
  BandLayout* main = view->mainLayout;
  LongRect line = main->rect;
  GetBandRect(main, kPlacementRepeatedBody, kAllBandsShown, &line);
  const ObjectPlacement mainLine{kPlacementRepeatedBody, 0, main};
  const LONG room = main->rect.right - main->rect.left;
  std::vector<MeasuredField> fitting;
  LONG width = 0;
  LONG height = 0;
  for (const DWORD field : choice.fields) {
    FieldInfo info{};
    if (GetFieldInfo(field, &info) == 0 || info.fieldId != field) break;
    if (info.type == kPictureType) continue;
    const WORD characters =
        info.type == kMemoType ? kPanelFieldCharacters : std::min<WORD>(info.width, kPanelFieldCharacters);
    SelectObjectPanelOrigin(&mainLine);
    LongRect bounds{line.left, line.top, line.left, line.top};
    ViewObjectEntry record{};
    if (!MakeField(&record, *view, field, characters, &bounds)) continue;
    const LongRect made = ObjectBounds(&record);
    SendObjectMessage(&record, kObjectDestroy, 0, 0);
    const LONG fieldWidth = made.right - made.left;
    if (width + fieldWidth > room) break;
    width += fieldWidth;
    height = std::max(height, made.bottom - made.top);
    fitting.push_back(MeasuredField{field, characters, fieldWidth});
  }
  const bool form = (view->kindFlags & kViewForm) != 0;
  const WORD lines = std::max<WORD>(1, choice.lineCount);
  if (form) height *= lines;
  LongRect rect{std::max(line.left, line.right - width), 0, 0, 0};
  rect.right = rect.left + width;
  rect.top = form ? line.top : std::max(line.top, line.bottom - height);
  rect.bottom = rect.top + height;
  const ViewPoint start = RubberBandStart;
  const bool atBand = (start.x != 0 || start.y != 0) && start.x >= line.left && start.x <= line.right &&
                      start.y >= line.top && start.y <= line.bottom;
  if (atBand) {
    // From where the rubber band started, moved back inside the record line.
    rect = LongRect{start.x, start.y, start.x + width, start.y + height};
    const LONG dx = std::max(std::min<LONG>(0, line.right - rect.right), line.left - rect.left);
    const LONG dy = std::max(std::min<LONG>(0, line.bottom - rect.bottom), line.top - rect.top);
    rect = LongRect{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
  } else {
    KeepClearOfObjects(*view, mainLine, main, &rect);
  }
  const WORD linesAndFlags = form ? static_cast<WORD>(lines | (WORD{kLayoutFixedLines} << 8)) : 0;
  BandLayout* layout = CreateBandLayout(choice.tableId, linesAndFlags, main, &rect);
  if (!layout) return FALSE;
  layout->attributes = PanelColoursOf(view->defaults);
  if (choice.alternateFill) {
    layout->attributes.fillColour = choice.alternateColour;
    layout->layoutFlags |= kLayoutAlternateFill;
  }
  layout->borderSides = choice.borderSides;
  SetBandLayoutSort(layout, sort.release());
  RebuildPanelTable(nullptr);
  // The fields take no fill of their own in the panel: its lines show through them.
  const DWORD keptFill = view->defaults.fillColour;
  view->defaults.fillColour = kNoColour;
  const ObjectPlacement inPanel{kPlacementRepeatedBody, 0, layout};
  LongRect panelLine = layout->rect;
  GetBandRect(layout, kPlacementRepeatedBody, kAllBandsShown, &panelLine);
  LONG x = panelLine.left;
  for (const MeasuredField& f : fitting) {
    SelectObjectPanelOrigin(&inPanel);
    LongRect bounds{x, panelLine.top, x, panelLine.top};
    ViewObjectEntry record{};
    if (MakeField(&record, *view, f.field, f.characters, &bounds) &&
        !LOWORD(AddViewObject(record, 0, inPanel)))
      SendObjectMessage(&record, kObjectDestroy, 0, 0);
    x += f.width;
  }
  view->defaults.fillColour = keptFill;
  if (pane) InvalidateRect(pane, nullptr, TRUE);
  RebuildPanelTable(nullptr);
  MarkDesignChanged();
  if (!(state->displayFlags & kViewNoDataInDesign)) RelayoutView();
  return TRUE;
}
