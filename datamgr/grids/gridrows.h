// The row part of a worksheet or crosstab grid (the axis part whose items are records), its refresh
// after the record a row stands for was edited, and its repaint.
#pragma once

#include "datamgr/grids/gridservices.h"

// The second axis part when it is a row part, else the first when it is one, else null.
DocPartBase* GetRowPart(const GridBase* grid);
// With a changed pending record, the row items holding the view's current record take the pending
// record and the current record becomes it; then the row part is repainted. Nothing without a row
// part.
void RefreshGridRowPart(GridBase* grid);
// The grid paints its area in the view with kGridPaintingRows set for the time; nothing without a row
// part.
void RepaintGridRowPart(GridBase* grid);
