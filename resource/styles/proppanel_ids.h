// Ids of the properties panel link's strings (resource/styles/proppanel.rc), shared by the script and
// the code.
#pragma once

#define IDS_PANEL_FONT_FACE 9960  // "Helv"
// What a number typed on the panel's view and panel pages must be.
#define IDS_COLUMNS_RANGE 32775         // "Enter a number from 1 to %u for the number of columns."
#define IDS_PANEL_LINES_RANGE 32779     // "Enter a number from 1 to %d for the number of lines."
#define IDS_COUNT_RANGE 33153           // "Enter a number from 1 to %u."
#define IDS_DROP_DOWN_NEEDS_LIST 33024  // "You must specify some list for a field with a drop-down list."
