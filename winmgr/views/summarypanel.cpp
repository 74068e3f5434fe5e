#include "winmgr/views/summarypanel.h"

#include "datamgr/documents/viewrecord.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/summarydialog.h"

namespace {

// A band at the left or right takes this part of its layout's width.
constexpr LONG kSideBandShare = 4;

// A new band as the Summary dialog first offers it.
BandEntry NewSummaryBand() {
  BandEntry band{};
  band.summaryFlags = kBandNewSummary;
  band.groupValue = 0;
  band.namedStyle = -1;
  band.attributes.fillColour = kNoColour;
  band.attributes.lineColour = kNoColour;
  band.attributes.shadowColour = kNoColour;
  band.attributes.lineWidth = kOnePointLine;
  return band;
}

bool SideChanged(WORD before, WORD after) {
  return (before & kBandSideMask) != (after & kBandSideMask);
}

}  // namespace

int EditSummaryPanel(BOOL isNew, BOOL useHighlight) {
  ViewRecord* v = CurrentViewRecord();
  if (!v || !v->mainLayout) return 0;
  PanelPlacement placement{kPlacementRepeatedBody, v->mainLayout};
  if (useHighlight && v->currentPanel >= 1 && v->currentPanel <= v->panelCount && v->panelTable) {
    const PanelEntry& highlighted = v->panelTable[v->currentPanel - 1];
    if (highlighted.layout) placement = PanelPlacement{highlighted.kind, highlighted.layout};
  }
  BandEntry* edited =
      !isNew && IsBandId(placement.kind) ? FindBandEntry(placement.layout, placement.kind) : nullptr;
  BandEntry band = edited ? *edited : NewSummaryBand();
  const WORD before = band.summaryFlags;
  if (!RunSummaryDialog(v->document, &band, placement.layout->tableId)) return 0;
  if (!edited || SideChanged(before, band.summaryFlags)) {
    const WORD oldId = edited ? edited->bandId : WORD{0};
    if (edited) RemoveSummaryEntry(placement);
    if (!edited || IsHorizontalBand(before) != IsHorizontalBand(band.summaryFlags))
      band.size = IsHorizontalBand(band.summaryFlags)
                      ? static_cast<DWORD>(BandLineHeight())
                      : static_cast<DWORD>((placement.layout->rect.right - placement.layout->rect.left) /
                                           kSideBandShare);
    PanelPlacement into{kPlacementRepeatedBody, placement.layout};
    if (!InsertLayoutBand(&into, &band)) return 0;
    // An edited band keeps its id, so what refers to it still finds it.
    if (BandEntry* inserted = oldId ? FindBandEntry(placement.layout, into.kind) : nullptr)
      inserted->bandId = oldId;
  } else {
    *edited = band;
  }
  RebuildPanelTable(nullptr);
  if (CurrentViewWindow) InvalidateRect(CurrentViewWindow, nullptr, TRUE);
  return 1;
}
