// Keeping columns closed up in a view in column arrangement: the page header's and the record line's
// objects form columns side by side, and deleting, moving, resizing or adding one moves the others so
// that no gap opens and nothing overlaps. Each operation works on a column list (BuildColumnList) of
// the placement's group, in the placements' own panel origins whatever drag is under way.
//
// Objects count as companions of a column when their left edges lie within kColumnReach of each
// other (a heading above its field, say).
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "winmgr/views/viewunits.h"
#include "wintypes.h"

// ArrangeColumns's operations.
inline constexpr WORD kColumnsClose = 2;         // close the selection's span
inline constexpr WORD kColumnsMove = 6;          // the selection was dragged to the rectangle
inline constexpr WORD kColumnsResize = 9;        // the object was sized to the rectangle
inline constexpr WORD kColumnsTakeAlong = 1006;  // mark the objects inside the selection's span
inline constexpr WORD kColumnsRelease = 1007;    // clear those marks again
inline constexpr WORD kColumnsOpen = 1008;       // open by the rectangle's right as a width
inline constexpr WORD kColumnsCreate = 1009;     // a new selected object gets a column of its own
inline constexpr LONG kColumnReach = 640;

// ShiftColumnObjects's flag: selected objects stay where they are.
inline constexpr WORD kShiftSkipSelected = 0x8000;

// For close, take along and release the span's width; 0 without a list; else 1. The rectangle, when
// given, is the object's new one in the panel origin in force; null takes the object's own. A null
// placement is the main layout's record line.
LONG ArrangeColumns(HGLOBAL list, WORD operation, ViewObjectEntry* object, const LongRect* rect,
                    const PanelPlacement* placement);
// Moves the objects of the list's entries first .. end - 1 by the shift.
void ShiftColumnObjects(HGLOBAL list, ViewPoint shift, WORD first, WORD end, WORD flags);

// Edit Undo of a column move: opens (or closes) the record line's columns by the shift kept in the
// undo record, which is negated for the next Undo. 1 when in column arrangement.
int UndoColumnMove();
