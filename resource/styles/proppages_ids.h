// Ids of the properties panel's pictures and greys (resource/styles/proppages.rc, written by
// scripts/make-prop-pages.py). The page layouts themselves go by their numbers, which the layouts
// hold (platform/components/proptile/pagelayout.h names the ones the code asks for).
#pragma once

// The frames of the "Frame:" picture list, by the line style each shows.
#define IDB_PANEL_FRAME_SOLID 32200
#define IDB_PANEL_FRAME_RAISED 32201
#define IDB_PANEL_FRAME_SUNKEN 32202
#define IDB_PANEL_FRAME_DASH 32203
#define IDB_PANEL_FRAME_DOT 32204
#define IDB_PANEL_FRAME_DASHDOT 32205
#define IDB_PANEL_FRAME_DASHDOTDOT 32206
#define IDB_PANEL_FRAME_DOUBLE 32207
// The lines of the "Line Style:" picture list.
#define IDB_PANEL_LINE_SOLID 32208
#define IDB_PANEL_LINE_DASH 32209
#define IDB_PANEL_LINE_DOT 32210
#define IDB_PANEL_LINE_DASHDOT 32211
#define IDB_PANEL_LINE_DASHDOTDOT 32212
#define IDB_PANEL_LINE_DOUBLE 32213
// The strips of the picture buttons: line spacing, alignment with three and with four buttons.
#define IDB_PANEL_SPACING 32381
#define IDB_PANEL_ALIGN3 32382
#define IDB_PANEL_ALIGN4 32383
// The picture tabs: size and position, number format, lines and colours, text and font.
#define IDB_PANEL_TAB_SIZE 32386
#define IDB_PANEL_TAB_FORMAT 32387
#define IDB_PANEL_TAB_LINES 32388
#define IDB_PANEL_TAB_TEXT 32389
// A count and that many 32-bit colours: no colour, black, greys and white.
#define IDR_GRAYS 32390
