#pragma once

// The cursors the grid headers show (the paint brush is IDCUR_FAST_FORMAT).
#define IDCUR_GRID_MOVE_ITEMS 2  // an open hand: the selected headings can be moved
#define IDCUR_RECORD_SELECTOR 3  // an arrow into a worksheet's row header
#define IDCUR_ROW_HEIGHT 4       // a bar with up and down arrows
#define IDCUR_GRID_DRAGGING 7    // a closed hand: a heading dragged over a target
#define IDCUR_LEVEL_INSERT 8     // a small downward marker: inserting between levels
#define IDCUR_COLUMN_WIDTH 19    // a bar with left and right arrows
#define IDCUR_GRID_NO_TARGET 20  // a hand carrying a sheet: the drag has left every target
