// Ids of the properties panel link's strings (resource/styles/proppanel.rc), shared by the script and
// the code.
#pragma once

#define IDS_PANEL_FONT_FACE 9960        // "Helv"
#define IDS_DROP_DOWN_NEEDS_LIST 33024  // "You must specify some list for a field with a drop-down list."
