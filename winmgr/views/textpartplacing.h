// The assistants' text parts placed on a new view: one text object in the panel its part aims at, a
// page header or footer grown to hold it, the rectangle kept inside its panel and on the design grid.
#pragma once

#include "resource/assistants/textparts.h"

// Places the part on the current view; answers the object's index, 0 when none was made.
WORD PlaceTextPart(const TextPartPlacement& part);
// Installs it as the assistants' text-part builder.
void InstallTextPartPlacing();
