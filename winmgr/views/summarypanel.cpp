#include "winmgr/views/summarypanel.h"

#include <algorithm>

#include "datamgr/documents/viewrecord.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/summarydialog.h"

namespace {

// A band at the left or right is as wide as this many of the font's widest characters.
constexpr LONG kSideBandCharacters = 8;

LONG SideBandsWidth(const BandLayout& layout) {
  LONG width = 0;
  for (WORD i = 0; i < layout.bandCount; ++i)
    if (IsVerticalBand(layout.bands[i].summaryFlags)) width += static_cast<LONG>(layout.bands[i].size);
  return width;
}

BandEntry* FirstSideBand(BandLayout& layout) {
  for (WORD i = 0; i < layout.bandCount; ++i)
    if (IsVerticalBand(layout.bands[i].summaryFlags)) return &layout.bands[i];
  return nullptr;
}

// A new band's size: a line high above or below; at a side the layout's width when it has no
// height, else eight widest characters, fitted beside the record line.
DWORD NewBandSize(BandLayout* layout, WORD summaryFlags) {
  if (IsHorizontalBand(summaryFlags)) return static_cast<DWORD>(BandLineHeight());
  const LongRect& r = layout->rect;
  const LONG wanted = r.bottom == r.top ? r.right - r.left : kSideBandCharacters * BandWidestCharacter();
  return static_cast<DWORD>(FitSideBand(layout, wanted));
}

// A new band as the Summary dialog first offers it.
BandEntry NewSummaryBand() {
  BandEntry band = ConstructBandEntry();
  band.summaryFlags = kBandNewSummary;
  band.groupValue = 0;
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
  WORD bandId = edited ? edited->bandId : WORD{0};
  if (!edited || SideChanged(before, band.summaryFlags)) {
    if (edited) RemoveSummaryEntry(placement);
    if (!edited || IsHorizontalBand(before) != IsHorizontalBand(band.summaryFlags))
      band.size = NewBandSize(placement.layout, band.summaryFlags);
    PanelPlacement into{kPlacementRepeatedBody, placement.layout};
    if (!InsertLayoutBand(&into, &band)) return 0;
    // An edited band keeps its id, so what refers to it still finds it.
    if (BandEntry* inserted = bandId ? FindBandEntry(placement.layout, into.kind) : nullptr)
      inserted->bandId = bandId;
    else
      bandId = into.kind;
  } else {
    *edited = band;
  }
  RebuildPanelTable(nullptr);
  // The band made or edited is the one highlighted now.
  DeselectAllObjects();
  if (const WORD index = FindPanelIndex(PanelPlacement{bandId, placement.layout}))
    HighlightDropPanel(index, TRUE);
  if (CurrentViewWindow) InvalidateRect(CurrentViewWindow, nullptr, TRUE);
  return 1;
}

LONG FitSideBand(BandLayout* layout, LONG wanted) {
  if (!layout) return 0;
  LONG line = layout->rect.right - layout->rect.left - SideBandsWidth(*layout);
  if (line - wanted >= kLeastRecordLineWidth) return wanted;
  if (line <= kLeastRecordLineWidth) {
    BandEntry* first = FirstSideBand(*layout);
    if (!first) return 0;
    const auto size = static_cast<LONG>(first->size);
    if (size > line) first->size = static_cast<DWORD>((size + line) / 2);
    line = layout->rect.right - layout->rect.left - SideBandsWidth(*layout);
  }
  return std::max<LONG>(0, std::min(wanted, line - kLeastRecordLineWidth));
}
