// Pictures of design objects for the clipboard: the chosen objects of the current page painted into
// a metafile, handed over as a CF_METAFILEPICT block whose extents give the picture's size in
// 0.01 mm.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// The view-unit bounds of the objects of the current page the choice takes (ObjectStreamChoice);
// FALSE when it takes none.
BOOL GetChosenObjectsBounds(WORD choice, LongRect* bounds);
// The METAFILEPICT block (moveable global memory) of the objects the choice takes, painted back to
// front at 100 % with the bounds' top left at the picture's origin; 0 when it takes none or no
// metafile could be made.
HGLOBAL MakeObjectsPicture(WORD choice);
// The METAFILEPICT of the current view as the pane shows it: in design its objects outside the title
// areas; in browse and find the records drawn, a form over the bounds of its objects, any other view
// over its body, a report laid out as pages for the time of the drawing. 0 when it cannot be made.
HGLOBAL MakeViewPicture();
