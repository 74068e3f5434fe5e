// The chart object of a new chart view: a band over the whole main layout and one chart object
// filling most of the page, at least an inch in from the sides and half an inch down, as far from
// the right as from the left and three fifths as high as wide.
#pragma once

#include "datamgr/documents/viewrecord.h"

class ViewDefinitionItem;

// The chart's rectangle on a page of the size (view units) with the body.
LongRect ChartObjectRect(LONG pageWidth, LONG pageHeight, const LongRect& body);
// Makes the current view a chart view holding its chart band and chart object; the object's index,
// 0 when the chart refused to be made (the band stays). The chart's definition is the chart engine's.
WORD CreateChartViewObject(ViewDefinitionItem* spec);
