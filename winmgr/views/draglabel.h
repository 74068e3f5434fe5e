// The label shown while something named is dragged in design mode (a field from a list, an
// object's package): its text on a light grey box framed in black, with a dark grey shadow below and
// to the right, moved over the screen as a drag image (dragfeedback.h); where the shadow leaves the
// top-right and bottom-left corners open the screen shows through.
#pragma once

#include "winmgr/views/dragfeedback.h"
#include "wintypes.h"

// Makes the label of the text ("Package" when it is empty) and shows it with its top left at the
// position (screen pixels): the box is the text's size with border pixels each side and shadow
// pixels more for the shadow. The image answered, or null when the DCs or bitmaps cannot be made
// (nothing left behind).
DragImage* CreateDragLabel(POINT position, LPCSTR text, int shadow, int border, DragImage* image);
// Puts the screen under the label back and frees what the label holds.
void DestroyDragLabel(DragImage* image);
