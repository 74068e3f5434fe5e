// The tags a view shows in design at the top left of each of its panels when it shows panel labels:
// the panel's name, or for a summary panel what it summarizes. Drawing and hit-testing measure the
// tag the same way, so a tag is found where it was drawn.
#pragma once

#include <string>

#include "datamgr/documents/viewrecord.h"
#include "user.h"
#include "wintypes.h"

// Whether the current view shows its panel labels now: a report in design with the labels on.
bool PanelLabelsShown();

// The text of a panel's tag: a summary band's from what it breaks on ("5 record leading summary",
// "Trailing summary by CITY", "Grand summary"), any other panel its name.
std::string PanelLabelText(WORD kind, const BandLayout* layout);

// The tag of a panel whose view-DC rectangle is given: two pixels in from its top left, eight
// pixels wider than its text and at least as wide as "Header"; drawn with its shadow on the DC.
RECT PanelTagRect(HDC dc, const RECT& panel, const std::string& text);
void DrawPanelTag(HDC dc, const RECT& panel, const std::string& text);
// The tag of the current view's panels (at their design places) under the view-DC point: the
// 1-based panel number of the last holding it, its placement into *found; 0 none. The page margins
// have no tag.
WORD FindPanelTagAtPoint(POINT dcPoint, PanelPlacement* found);
