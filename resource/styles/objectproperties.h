// The properties every object has, the per-kind getters and setters of the shapes, illustrations
// and OLE objects, and the getter of several objects or a group. Each takes a spare word (ignored)
// and the query, answers 0 and reports through the query's status. They work on the tracked
// selection (resource/styles/propselection.h) of the current view's page, and answer from the
// snapshot (resource/styles/selectionsnapshot.h) taken when the page-set key is asked.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "resource/framework/listhelpers.h"

using PropertyProc = int (*)(WORD spare, PropQuery* query);

// What the setters need of the view windows, which install it at start-up. Each may be left null;
// the answer noted stands in until then.
struct ObjectPropertyHost {
  // The attribute members the mask names (kChangeLineColour ...) given to the selection, with the
  // undo copy taken first. None: sent to the selected objects as object message 7, without undo.
  void (*setAttributeOnSelection)(const DrawAttributes& change, WORD mask) = nullptr;
  // The rectangle of the panel an object of the placement lies in, in the view coordinates the
  // objects' bounds messages use. None: FALSE, no limit.
  BOOL (*placementPanelRect)(const ObjectPlacement& placement, LongRect* out) = nullptr;
  // Deselects every object of the current view. None: nothing.
  void (*deselectAll)() = nullptr;
  // Marks the current view pane for painting. None: nothing.
  void (*invalidatePane)() = nullptr;
  // The members of a group, oldest first; answers their count (at most room). None: 0.
  WORD (*groupMembers)(ViewObjectEntry* group, ViewObjectEntry** members, WORD room) = nullptr;
  // Posts the main frame the command of the macros dialog. None: nothing.
  void (*openMacros)() = nullptr;
  // Posts the main frame the redisplay of what the panel changed. None: nothing.
  void (*redisplay)() = nullptr;
};
void SetObjectPropertyHost(const ObjectPropertyHost* host);
const ObjectPropertyHost& GetObjectPropertyHost();

// A setter that changed what the pages show asks for a full reload of the panel; the panel link
// takes the request after the set (TRUE once for each request).
void RequestPropPanelReload();
BOOL TakePropPanelReloadRequest();

// The getters and setters of the kinds built with the field objects (fields 13, check boxes 14,
// picture fields 15, macro buttons 18, and check-box groups under 103); until one is installed,
// several objects holding that kind answer as shapes.
struct KindPropertyProcs {
  PropertyProc getter = nullptr;
  PropertyProc setter = nullptr;
};
void SetKindPropertyProcs(WORD kind, const KindPropertyProcs* procs);

// What GetMultipleSelectionProperty chose for the selection when the page-set key was asked: the
// getter, the setter, which list answers the selection's lists (the object kind whose list answerer
// serves it: 103 a check-box group, 13, 14, 15, 18, 12 a chart, 6 text, 101 illustrations and OLE
// objects, 7 the base) and the page-set key.
struct MultipleSelectionChoice {
  PropertyProc getter = nullptr;
  PropertyProc setter = nullptr;
  WORD listKind = 0;
  LONG key = 0;
};
const MultipleSelectionChoice& GetMultipleSelectionChoice();

// The panel's hidden list windows the list answers fill (combo box 2342 the macro names, list box
// 2343 the named styles, sorted list box 2346 the fonts), by control id; the panel link installs
// them. None: null, and those lists answer empty.
using PropPanelHiddenList = HWND (*)(WORD controlId);
void SetPropPanelHiddenLists(PropPanelHiddenList lists);
HWND PropPanelHiddenListOf(WORD controlId);
inline constexpr WORD kHiddenMacroCombo = 2342;
inline constexpr WORD kHiddenStyleList = 2343;
inline constexpr WORD kHiddenFontList = 2346;
// The list answers of every object (the attached macros' names, the named styles, the header) and
// of text objects (the format page's choices, the fonts, their header); other ids an empty list.
int AnswerBaseObjectList(WORD spare, PropQuery* query);
int AnswerTextPropertyList(WORD spare, PropQuery* query);
// The list answers of several objects or a group: "Settings for:" lists "Multiple objects" (value 1)
// or "Group" (4) and the view; every other list is the one of the kind chosen for the selection
// (text objects' or every object's).
int AnswerMultipleSelectionList(WORD spare, PropQuery* query);
// The "Settings for:" list: the selection's entry (its caption string and value), then, when asked,
// the view's caption with value 16.
int AnswerSettingsForList(PropQuery* query, UINT firstString, WORD firstValue, BOOL withView);

// A text answer: copied into the query's buffer when it is large enough (status 2), else status 6
// or 7 with the length needed.
int AnswerPropertyText(PropQuery* query, LPCSTR text, WORD status);
// An integer answer with its status; a flag's: 1 or 0 by the bit, mixed where the mask lacks it.
int AnswerPropertyValue(PropQuery* query, LONG value, WORD status);
int AnswerPropertyFlag(PropQuery* query, DWORD value, DWORD mask, DWORD bit);
// A mixed answer: status 4, value -1, length 0.
int AnswerPropertyMixed(PropQuery* query);
// A measurement text of a view length (the unit by the current view's grid unit), and a typed one
// read back into a view length: FALSE when it is not a measurement.
void FormatViewLength(LONG length, LPSTR text, int size);
BOOL ParseViewLength(LPCSTR text, LONG* length);

// Until a kind's properties are built: the page-set key answers the page without a panel, every
// other property that it does not apply.
int AnswerPropertyNotApplicable(PropQuery* query);

int GetMultipleSelectionProperty(WORD spare, PropQuery* query);
// The setter chosen for several objects or a group when the snapshot was taken.
int SetMultipleSelectionProperty(WORD spare, PropQuery* query);
int GetBaseObjectProperty(WORD spare, PropQuery* query);
int GetEllipseProperty(WORD spare, PropQuery* query);
int GetRoundRectProperty(WORD spare, PropQuery* query);
int GetLineProperty(WORD spare, PropQuery* query);
int GetIllustrationProperty(WORD spare, PropQuery* query);
int GetOleObjectProperty(WORD spare, PropQuery* query);
int SetObjectProperty(WORD spare, PropQuery* query);
// The header's choice of the view remembers the selection it came from (its kind, index and the
// name its header showed) in the panel's data; asking an object's header forgets it.
void RememberHeaderChoice();
void ForgetHeaderChoice();
int EllipseSetter(WORD spare, PropQuery* query);
int RoundRectSetter(WORD spare, PropQuery* query);
int LineSetter(WORD spare, PropQuery* query);
int SetIllustrationProperty(WORD spare, PropQuery* query);
int OleObjectSetter(WORD spare, PropQuery* query);
