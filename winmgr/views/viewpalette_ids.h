// Ids of the view windows' colour resources (winmgr/views/viewpalette.rc), shared by the script and the
// code. The colour map goes by name.
#pragma once

#define IDR_COLOUR_MAP "COLORMAP"
#define IDR_COLOUR_TABLE 26992
