// Building and taking apart grid definitions: a new worksheet's definition over a list of fields,
// its parts and pane formats deleted, and the small marks the grid code sets on columns.
#pragma once

#include "classlib/except.h"
#include "datamgr/grids/gridparts.h"
#include "utils/idarray.h"
#include "wintypes.h"

// A new piece of a definition, null without memory (the class library's exception taken).
template <class Made, class... Arguments>
Made* MakeGridPiece(Arguments&&... arguments) {
  try {
    return new Made(static_cast<Arguments&&>(arguments)...);
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

// Pixels added to a column's title width, and the rows' one pixel of room below their text.
inline constexpr int kWorksheetColumnMarginPixels = 6;

// Fills an empty definition with a worksheet over the fields, in order: a column of each field whose
// information can be read (titled with its name, as wide as the name on the measuring device plus
// six pixels), rows as high as the text rounded up to whole pixels plus one, the data part at the
// first column and row, and 81 empty pane formats. A part that cannot be made stays null: FALSE.
BOOL ConstructWorksheetGridSpec(const RFieldIDArray& fields, GridSpec* spec);
// Deletes the second axis part, the first and the data part, then the pane formats; each is cleared.
void DeleteGridSpecParts(GridSpec* spec);
// Deletes every pane format present, row by row, each cleared.
void FreePaneFormats(GridSpec* spec);
// Sets or clears the mark a column's heading was sized by dragging.
void SetColumnSizedFlag(BOOL set, TableColumn* column);
// The column part a grid window builds: a plain column part whose word is 0 and whose value is the
// window's option word. Null without memory.
ValuedTablePart* ConstructGridWinTablePart(DWORD optionWord);
