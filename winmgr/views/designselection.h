// The selection of objects in design mode.
#pragma once

// Clears the selection of every object of the current design page.
void DeselectAllObjects();
