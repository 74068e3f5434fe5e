/*
 * Reports chart failures in system-modal message boxes; both engine entry points show their error
 * and answer 0, so callers get a refusal and never a chart.
 */
#include "winmgr/grids/chartlink.h"

#include "user.h"
#include "utils/message.h"
#include "winmgr/grids/grids_ids.h"

namespace {

constexpr int kChartMessageSize = 101;
constexpr int kChartCaptionSize = 51;
constexpr UINT kChartErrorStyle = MB_SYSTEMMODAL | MB_ICONERROR;

}  // namespace

int ShowChartError(UINT id) {
  char text[kChartMessageSize] = "";
  char caption[kChartCaptionSize] = "";
  // Both texts must load before the box opens, so a missing one means 0 and no box from here.
  if (LoadStringChecked(id, text, sizeof text) == 0 ||
      LoadStringChecked(IDS_CHART_ERROR_CAPTION, caption, sizeof caption) == 0)
    return 0;
  return ShowCaptionedMessageText(id, kChartErrorStyle, caption, text);
}

int LoadChartEngine() {
  ShowChartError(IDS_CHART_ENGINE_FAILED);
  return 0;
}

int CreateEngineChart(ViewDefinitionItem*, ViewObjectEntry*) {
  ShowCaptionedMessageText(0, kChartErrorStyle, kChartDebugCaption, kChartClassMissingText);
  return 0;
}
