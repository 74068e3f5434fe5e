// The link to the outside chart engine that draws, edits and stores charts. The engine is not part
// of this program and none is bound yet: starting it fails (reported in the program's words) and no
// engine chart can be made, so a chart view or chart object is refused rather than shown empty.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

class ViewDefinitionItem;

// The caption of the link's fixed texts.
inline constexpr char kChartDebugCaption[] = "Chart Debug Error";
inline constexpr char kChartClassMissingText[] = "Error getting class handle";

// Shows the message of the string table under the chart errors' caption (string 38008), system
// modal with the error icon; the button pressed, 0 when either text is missing.
int ShowChartError(UINT id);
// Nonzero when the chart engine is ready. Without an engine to load: message 38004 and 0.
int LoadChartEngine();
// The engine's chart for a new chart object from the view definition's parts: 1 when made. Without the
// engine's chart class: "Error getting class handle" under "Chart Debug Error", and 0.
int CreateEngineChart(ViewDefinitionItem* spec, ViewObjectEntry* entry);
