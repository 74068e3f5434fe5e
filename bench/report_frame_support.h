// The report of the benchmarks that page or paint a report in a real view window: over the table
// opened in the frame's window, a quarter-inch line a record holding three field texts (ID, NAME,
// AMOUNT) drawn by a text kind of the benchmark's own, shown in the window.
#pragma once

#include <cstdint>

#include "bench/field_text_support.h"
#include "bench/frame_view_support.h"
#include "datamgr/documents/viewrecord.h"

namespace bench {

inline constexpr WORD kReportTextKind = 243;
inline constexpr LONG kReportInch = 23040;
inline constexpr LONG kReportLine = kReportInch / 4;
// The three texts of a line: the field, its left edge and its width in view units.
struct ReportColumn {
  WORD field;
  LONG left;
  LONG width;
};
inline constexpr ReportColumn kReportColumns[] = {
    {1, 960, kReportInch}, {2, 960 + kReportInch, 3 * kReportInch}, {4, 960 + 4 * kReportInch, kReportInch}};

inline LRESULT ReportTextHandler(ViewObjectEntry* object, WORD message, DWORD, LPARAM parameter) {
  return PaintFieldText(object, message, parameter, 4 * TwipsPerPixel, 2 * TwipsPerPixel);
}

// Shows the report in the window: false when its view record could not be made.
inline bool ShowFieldReport(HWND child) {
  RegisterObjectKind(kReportTextKind, &ReportTextHandler);
  const ViewState* state = GetCurrentViewState();
  HANDLE view = state ? CreateViewRecord(state->document, kViewReport, nullptr) : nullptr;
  if (!view) return false;
  ViewRecord* v = LockViewRecord(view);
  v->mainLayout->tableId = 1;
  v->mainLayout->rect = LongRect{960, 0, 196800, kReportLine};
  for (const ReportColumn& c : kReportColumns) {
    const WORD index = LinkNewViewObject(&v->pages[0]);
    ViewObjectEntry& entry = v->pages[0].entries[index - 1];
    entry.kind = kReportTextKind;
    entry.handler = &ReportTextHandler;
    entry.data = reinterpret_cast<void*>(std::uintptr_t{c.field});
    entry.placement = ObjectPlacement{kPlacementRepeatedBody, 1, v->mainLayout};
    entry.rect = LongRect{c.left, 0, c.left + c.width, kReportLine};
    entry.namedStyle = -1;
  }
  UnlockViewRecord(view);
  RebuildPanelTable(view);
  SetViewWindowView(child, view);
  UserPumpUntilIdle();
  return true;
}

}  // namespace bench
