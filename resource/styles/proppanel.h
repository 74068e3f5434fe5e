// The program's side of the properties panel: the link's words, the shared panel data, the callback
// the component asks through and the dispatch of every property to the getter or setter of what is
// selected. The view windows (which load, register, open and refresh the panel) install what the
// link needs of them with SetPropPanelHost.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "platform/components/proptile/orxibx02.h"
#include "resource/framework/listhelpers.h"

struct ColourTable;

// The link's words.
struct PropPanelLink {
  HMODULE library = nullptr;             // the component; loaded when above 32
  PanelHostCallback callback = nullptr;  // the callback handed over; null until made
  LRESULT client = -1;                   // command 0's answer, -1 not registered
  LRESULT openHandle = 0;                // command 1's answer, 0 closed
  // 0 closed, 1 open, -1 suspended while a chart is active in place; a setter doubles it to ask
  // for a full reload.
  int state = 0;
  WORD suspendedIndex = 0;
  ViewRecord* suspendedView = nullptr;
};
PropPanelLink& GetPropPanelLink();
inline constexpr int kPanelClosed = 0;
inline constexpr int kPanelOpenState = 1;
inline constexpr int kPanelSuspended = -1;

// What the link needs of the view windows; a member left null does nothing (answers FALSE).
struct PropPanelHost {
  HWND (*mainFrame)() = nullptr;
  // Loads and registers the component: TRUE when registered.
  BOOL (*registerPanel)() = nullptr;
  void (*closePanel)() = nullptr;
  // Follows the selection again: forced, and whether the undo copy is kept as it is.
  void (*updateSelection)(BOOL force, BOOL keepUndo) = nullptr;
  // Whether the design of the tracked view's document may be changed (nobody asked).
  BOOL (*designAccess)(HWND viewWindow) = nullptr;
  // The finish routines after a set: of objects, of a panel, of the view (the setter's result), and
  // the status bar after the edited text changed.
  void (*objectChanged)() = nullptr;
  void (*panelChanged)() = nullptr;
  void (*viewChanged)(int result) = nullptr;
  void (*textChanged)() = nullptr;
  void (*showHelpContents)() = nullptr;
  // The name the "Settings for:" list gives one object ("Field : NAME", "Rectangle" ...): FALSE when
  // its kind has none.
  BOOL (*describeObject)(ViewObjectEntry* object, LPSTR name, int size) = nullptr;
  // The colour map as a palette and the program's colour table (null: none) and their release.
  HPALETTE (*makePalette)() = nullptr;
  ColourTable* (*makeColourTable)() = nullptr;
  void (*freeColourTable)(ColourTable* table) = nullptr;
};
void SetPropPanelHost(const PropPanelHost* host);
const PropPanelHost& GetPropPanelHost();

// The entry of the component by ordinal: TRUE with *entry set when the component is loaded and has
// it; else FALSE with *entry null.
BOOL GetPropPanelEntry(WORD ordinal, PanelEntryProc* entry);
// Command through entry 1; 0 when the component is not there.
LRESULT SendPropPanelCommand(WORD command, LPARAM argument);

inline constexpr int kPanelHiddenLists = 6;
// The six hidden lists the host fills to answer list requests, as children of the main frame.
enum PanelHiddenList { kListMenuBars, kListMacros, kListTables, kListStyles, kListSortedA, kListSortedB };
inline constexpr WORD kPanelListIds[kPanelHiddenLists] = {2345, 2342, 2340, 2343, 2346, 2344};
inline constexpr int kPanelSlotRoom = 11;
inline constexpr int kPanelExtraSlotRoom = 6;
inline constexpr int kPanelFieldChoosers = 4;

using PropQueryProc = int (*)(WORD spare, PropQuery* query);

struct PanelSlotTable {
  WORD count = 0;
  HWND control[kPanelSlotRoom] = {};
  HWND owner[kPanelSlotRoom] = {};
  WORD command[kPanelSlotRoom] = {};
  LONG value[kPanelSlotRoom] = {};
};
struct PanelExtraSlotTable {
  WORD count = 0;
  HWND control[kPanelExtraSlotRoom] = {};
  HWND owner[kPanelExtraSlotRoom] = {};
  WORD command[kPanelExtraSlotRoom] = {};
  LONG value[kPanelExtraSlotRoom] = {};
};

// The shared panel data, made piece by piece by InitPropPanelData and kept for the program run.
struct PropPanelData {
  HWND lists[kPanelHiddenLists] = {};
  HFONT font = nullptr;
  HPALETTE palette = nullptr;
  ColourTable* colourTable = nullptr;
  // The dialog procedures the pages' choosers run.
  DLGPROC fieldChooser = nullptr;
  DLGPROC picturePosition = nullptr;
  DLGPROC formatPage = nullptr;
  // Chosen for several objects or a group when the page-set key is asked.
  PropQueryProc getter = nullptr;
  PropQueryProc setter = nullptr;
  PropQueryProc listAnswerer = nullptr;
  // The "Settings for:" choice: the selection kind and index last switched to, and its name.
  WORD headerKind = 0;
  WORD headerIndex = 0;
  char headerName[80] = {};
  // What the selected embedded grid's selection covers (the caption list's grid-selection bits).
  WORD gridSelection = 0;
  PanelSlotTable slots;
  PanelExtraSlotTable extraSlots;
  // The field choosers the pages handed over (properties 2, 3, 4 and 5 in that order), each holding
  // a field list, with the window procedure each had before it was subclassed, and the one last used.
  HWND fieldChoosers[kPanelFieldChoosers] = {};
  WNDPROC chooserProcedures[kPanelFieldChoosers] = {};
  HWND currentChooser = nullptr;
  // The picture-position chooser and the button made in it, with their procedures before.
  HWND positionChooser = nullptr;
  WNDPROC positionChooserProcedure = nullptr;
  HWND positionButton = nullptr;
  WNDPROC positionButtonProcedure = nullptr;
  // The field picked in a chooser while a panel (not an object) is selected: the grouped-by field of
  // a summary panel, taken by its setter. kNoField none.
  DWORD pendingField = kNoField;
};
// Null until made.
PropPanelData* GetPropPanelData();
// 1 when the block exists (made now if needed, with what else is still missing), 0 without memory.
BOOL InitPropPanelData();
// Frees the block and what it holds; nothing when there is none.
void FreePropPanelData();
// The dialog procedures InitPropPanelData takes when the pages' choosers are installed.
void SetPropPanelProcedures(DLGPROC fieldChooser, DLGPROC picturePosition, DLGPROC formatPage);

// The callback handed to the component; answers 1.
LONG HandlePropPanelQuery(WORD spare, WORD spareToo, WORD request, void* record);
// The property of what is tracked as selected, answered or applied through the query's status.
int GetSelectionProperty(WORD spare, PropQuery* query);
int SetSelectionProperty(WORD spare, PropQuery* query);

// Whether the tracked selection may be answered and changed now (the getters' and setters'
// preconditions).
BOOL PropPanelSelectionAnswers();
// Installs the panel's front ends: the value slots, the format panel and the caption list.
void InstallPropPanelFrontEnds();

// The settings file handed over in request 3.
inline constexpr char kPanelSettingsFile[] = "VELQUIST.INI";