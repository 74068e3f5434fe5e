// The commands a view pane carries out in browse mode, in find mode and in the preview (from menus,
// accelerators, icon bars, the find bar and macros): each passes the commit gate before it leaves the
// record, then finds, sorts, shows all, makes new records, deletes and hides, moves between records
// and pages, edits the edited field, inserts the date, the time or the previous value, and runs the
// macros of the function keys. Handled commands end with the frame's refresh.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "user.h"
#include "wintypes.h"

// Command ids the browse handler answers besides the menus' own.
inline constexpr UINT kEnterCommand = 3403;
inline constexpr UINT kEndEditCommand = 3404;
inline constexpr UINT kFirstFindOperator = 3800;
inline constexpr UINT kListSeparatorOperator = 3812;
inline constexpr UINT kLastFindOperator = 3814;
inline constexpr UINT kNewRecordAlt = 4421;
inline constexpr UINT kDeleteRecordAlt = 4422;
inline constexpr UINT kShowAllAlt = 4424;
inline constexpr UINT kFirstMacroCommand = 5700;
inline constexpr UINT kLastMacroCommand = 5955;
inline constexpr UINT kMoreMacrosCommand = 5956;
inline constexpr UINT kFunctionKeyBase = 5957;  // F1 is 5958, F12 5969
inline constexpr UINT kFirstFunctionKey = 5958;
inline constexpr UINT kLastFunctionKey = 5969;
inline constexpr UINT kFirstOleVerb = 7000;
inline constexpr UINT kLastOleVerb = 7099;
inline constexpr UINT kFirstObjectCommand = 5056;
inline constexpr UINT kLastObjectCommand = 5537;

// The text a find operator command types (at most 3 characters): 1 with it, 0 and an empty text for
// any other id. size counts the terminating zero.
int GetFindOperatorText(UINT commandId, LPSTR text, int size);

// Carries out a browse command on the pane's view (current): TRUE when handled.
BOOL HandleBrowseCommand(HWND pane, ViewState* state, WPARAM wParam, LPARAM lParam);

// The icon bars and status bar of the view's mode, and its find bar shown in find mode only.
void SwitchModeBars(const ViewState* state);

// The frame's refresh of the properties panel, the menus and the status bar.
void PostFrameRefresh(const ViewState* state);

// The macro a document binds to function key n (1 for F1): its index, -1 none. The macro list does
// not keep key bindings yet, so without an installed lookup no key runs a macro.
using FunctionKeyMacroLookup = int (*)(DocumentData* document, WORD key);
// Installs the lookup (null: none); answers the previous one.
FunctionKeyMacroLookup SetFunctionKeyMacroLookup(FunctionKeyMacroLookup lookup);

// The view's current object on its current page; null none.
ViewObjectEntry* EditedObject(const ViewState* state);

// Select All's guard: the edited object is a field object, or its kind answers the command-state
// message for Select All with a nonzero value.
BOOL EditedObjectAllowsSelectAll(const ViewState* state);
