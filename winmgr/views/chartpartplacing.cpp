/*
 * Turns the current view into a chart view by resetting its main layout, inserting one band over
 * its full height and adding a chart object placed by page size and margins. The engine's chart is
 * made last, once the object has an index. A failure along the way removes the object but leaves
 * the band, and the panel table is rebuilt in either case.
 */
#include "winmgr/views/chartpartplacing.h"

#include <algorithm>
#include <cstdint>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/grids/chartlink.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewrecords.h"

namespace {

// The least distances of the chart from the page's left and right and from its top.
constexpr LONG kChartLeastSide = 23040;
constexpr LONG kChartLeastTop = 11520;
constexpr WORD kChartBandKind = kBandAllRecords | kBandTrailing | kBandBelow;

}  // namespace

// The larger side margin is used on both sides, which centres the chart. On a page 200000 by
// 250000 with body 20000, 15000, 185000, 230000, x0 is 23040 (over 20000 and 15000) and y0 is
// 20000; right is 176960, and the width of 153920 gives a height of 92352, so bottom is 112352.
LongRect ChartObjectRect(LONG pageWidth, LONG pageHeight, const LongRect& body) {
  const LONG x0 = std::max({body.left, pageWidth - body.right, kChartLeastSide});
  const LONG y0 = std::max({body.top, pageHeight - body.bottom, kChartLeastTop});
  const LONG right = pageWidth - x0;
  // Multiplied in 64 bits, so three times a wide page cannot overflow a LONG.
  const auto bottom = static_cast<LONG>(y0 + (3 * std::int64_t{right - x0}) / 5);
  return LongRect{x0, y0, right, bottom};
}

WORD CreateChartViewObject(ViewDefinitionItem* spec) {
  ViewRecord* view = CurrentViewRecord();
  ViewState* state = GetCurrentViewState();
  // Tested before the first change, so a 0 from here leaves the view untouched.
  if (!view || !view->mainLayout || !view->pages || !state) return 0;
  BandLayout* main = view->mainLayout;
  main->lineCount = 0;
  main->layoutFlags = 0;
  view->kindFlags = kViewChart;
  SetViewColumns(view, 0);
  BandEntry band = ConstructBandEntry();
  band.summaryFlags = kChartBandKind;
  band.groupValue = main->tableId;
  band.size = static_cast<DWORD>(std::max<LONG>(0, main->rect.bottom - main->rect.top));
  band.attributes.fillColour = kNoColour;
  band.attributes.lineColour = kNoColour;
  band.attributes.shadowColour = kNoColour;
  band.attributes.lineWidth = kOnePointLine;
  // The band is inserted and the origin chosen in design mode; the caller's mode returns before
  // the object is created.
  const WORD mode = state->modeWord;
  state->modeWord = kViewModeDesign;
  PanelPlacement into{kPlacementRepeatedBody, main};
  InsertLayoutBand(&into, &band);
  main->layoutFlags |= kLayoutBreakRecords;
  const ObjectPlacement placement{kPlacementRepeatedBody, 0, main};
  SelectObjectPanelOrigin(&placement);
  ViewObjectEntry record{};
  InitViewObject(&record);
  SetObjectHandler(kObjectKindChart, &record);
  const LONG pageWidth = view->pageRect.right - view->pageRect.left;
  const LONG pageHeight = view->pageRect.bottom - view->pageRect.top;
  LongRect rect = ChartObjectRect(pageWidth, pageHeight, view->bodyRect);
  SelectDrawAttributes(view->defaults, 0, kSelectFont);
  state->modeWord = mode;
  WORD index = 0;
  if (record.handler && SendObjectMessage(&record, kObjectCreate, 0, reinterpret_cast<LPARAM>(&rect)) != 0) {
    index = LOWORD(AddViewObject(record, 0, placement));
    if (index == 0) {
      // The table did not take the object, so it is destroyed here; once added, it has to be
      // unlinked from the page instead.
      SendObjectMessage(&record, kObjectDestroy, 0, 0);
    } else if (!CreateEngineChart(spec, ObjectPageEntry(CurrentObjectPage(), index))) {
      // An object the engine has no chart for would stand empty: it goes, the band stays.
      UnlinkViewObject(index, FALSE, TRUE);
      index = 0;
    }
  }
  RebuildPanelTable(CurrentViewHandle);
  return index;
}
