// The properties panel component, bound by ordinal: a floating tool window that shows the properties
// of what its host has selected on tabbed pages, and small value controls that the host places in its
// own dialogs. The pages are the host's resources (type 300, read through the module the host names);
// every value is asked of and handed to the host through its one callback.
#pragma once

#include "gdi.h"
#include "platform/components/proptile/panelquery.h"
#include "wintypes.h"

// The commands of the entry (ordinal 1).
enum PanelCommand : WORD {
  kPanelRegister = 0,  // PanelRegistration*; the client handle, -1 refused
  kPanelOpen = 1,      // nonzero when the window opened
  kPanelRefresh = 2,   // every shown value asked again
  kPanelClose = 3,
  kPanelUnregister = 4,
  kPanelColourSetup = 6,     // PanelColourSetup*
  kPanelMakeControl = 7,     // PanelControlRequest*; the control's window, 0 failure
  kPanelShowControl = 8,     // the control's window
  kPanelReadControl = 9,     // the control's window: its value asked again
  kPanelUnhookControl = 10,  // the control's window
  kPanelRemoveControl = 11,  // the control's window; 1 when it was removed
};

// The requests of the host callback.
enum PanelRequest : WORD {
  kPanelDropped = 0,    // the component let the registration go
  kPanelAsksClose = 1,  // the user closed the window
  kPanelIdle = 2,
  kPanelAsksSettingsFile = 3,  // PanelTextRequest*: the settings file's name
  kPanelHelp = 4,
  kPanelGetValue = 5,     // PropQuery*
  kPanelSetValue = 6,     // PropQuery*
  kPanelWhichLayout = 7,  // PanelLayoutRequest*
  kPanelAskFixed = 8,     // PropQuery*
};

// The host callback: two spare words, the request, its record; answers 1.
using PanelHostCallback = LONG (*)(WORD spare, WORD spareToo, WORD request, void* record);
// The entry: a command and its argument.
using PanelEntryProc = LRESULT (*)(WORD command, LPARAM argument);

struct PanelRegistration {
  HWND owner;
  PanelHostCallback callback;
  WORD spare[3];
};

inline constexpr int kPanelQuickColours = 16;
// Colour set-up flags: bit 0 set, bit 1 clear.
inline constexpr WORD kPanelColourFlags = 0x0001;
struct PanelColourSetup {
  HPALETTE palette;  // the colour map: entry n is colour-map index n
  WORD spare[2];
  const SHORT* quickColours;  // kPanelQuickColours colour-map indexes, -2 no colour
  WORD flags;
};

struct PanelControlRequest {
  HWND parent;
  WORD layoutId;
  HINSTANCE module;
  HINSTANCE moduleAgain;
  DWORD style;
  SHORT x, y, width, height;  // parent client coordinates
};

// Request 7: the host writes the module holding the layouts, the page-set table's id and the key of
// the page set to show.
struct PanelLayoutRequest {
  HINSTANCE module;
  WORD spare[2];
  WORD tableId;
  WORD key;
};

// Request 3: a buffer and its size; the host writes only what fits.
struct PanelTextRequest {
  LPSTR buffer;
  WORD size;
};

using OrxEntry = void (*)();
// The entry of an ordinal (only 1), null for any other.
OrxEntry OrxIbx02Entry(WORD ordinal);

// Test support: the panel window (null while closed); the bound controls of the shown pages in tab
// order, each with its property id; the tab shown (0-based) and the tab count; the key shown.
HWND PanelWindow();
int PanelControlCount();
HWND PanelControlAt(int index, WORD* property);
int PanelShownTab(int* tabCount);
WORD PanelShownKey();
// A tab's caption (empty for a picture tab), and a click on a tab.
void PanelTabCaption(int tab, LPSTR buffer, int size);
void PanelSelectTab(int tab);
// A colour well's pick, as a click in its colour grid on the colour-map index would make it.
void PanelPickColour(HWND well, LONG index);
