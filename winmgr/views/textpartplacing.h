// The assistants' text parts placed on a new view: one text object in the panel its part aims at, a
// page header or footer grown to hold it, the rectangle kept inside its panel and on the design grid.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "resource/assistants/shapeparts.h"
#include "resource/assistants/textparts.h"

// The rectangle (view coordinates) with both corners held inside the placement's panel and the
// top-left on the design grid.
LongRect HeldInPanel(const LongRect& rect, const ObjectPlacement& placement);
// One drawn object of the kind in the body of the main layout: the shape parts' builder.
WORD PlaceShapePart(WORD objectKind, const LONG rect[4], LONG style);
// Places the part on the current view; answers the object's index, 0 when none was made.
WORD PlaceTextPart(const TextPartPlacement& part);
// Installs them as the assistants' text-part and shape-part builders.
void InstallTextPartPlacing();
