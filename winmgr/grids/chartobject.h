// The chart placed on a view as an object (kind 12). The chart engine's link is not built yet: a
// chart answers its kind and can be neither created nor read from a document or the clipboard.
// Everything else it hands on to the handler the view objects install beneath it (their base
// handler), as every kind does.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

LRESULT ChartObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
// The next handler of the chart's chain (null: none, the chart answers 0).
void SetChartNextHandler(ObjectHandler next);
