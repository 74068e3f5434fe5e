// The Join dialog's canvas (window class "jc"): one field list per table of the forest
// (joinforest.h), laid out as trees, a line between the fields of every working pair, the selection
// of a join by clicking its line, scrolling, printing, and the field lists' own procedure that
// activates one list at a time and drags a field onto a field of another list.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "resource/joins/joinforest.h"
#include "user.h"

// The canvas's messages: select a join (wParam the pair, 0 its last; lParam the join, 0 none), the
// selected join, a list was activated (lParam the list). Printing is kPrintYourself (flddef.h).
inline constexpr UINT kJoinCanvasSelectJoin = 1046;
inline constexpr UINT kJoinCanvasSelectedJoin = 1047;
inline constexpr UINT kJoinCanvasListActivated = 1048;
// The canvas's extra window words: the selected join, the canvas state.
inline constexpr int kJoinCanvasJoinWord = 0;
inline constexpr int kJoinCanvasStateWord = static_cast<int>(sizeof(LONG_PTR));
// Tolerance of a click on a join line, in pixels; scrolling steps.
inline constexpr int kJoinLineTolerance = 5;
inline constexpr int kJoinScrollLine = 10;
inline constexpr int kJoinScrollPage = 25;

// The creation parameter of the canvas.
struct JoinCanvasCreate {
  DocumentData* document;
  WORD mainTable;       // the table the trees are seen from
  BOOL showCalculated;  // the setting; turned on when a shown join pairs a calculated field
};

// Registers "jc" once; FALSE when it cannot be registered.
BOOL RegisterJoinCanvasClass();
// The canvas as control id of the dialog; null when it cannot be made (the low-memory message shown).
HWND CreateJoinCanvas(HWND dialog, int id, const JoinCanvasCreate* create);

extern "C" {
LRESULT CALLBACK JoinCanvasWndProc(HWND canvas, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK JoinFieldListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
// Enumeration callbacks over the canvas's children: each gets WM_NCACTIVATE, active only for the
// window in lParam; the lists with a selection and the active one counted into the JoinListCount.
BOOL CALLBACK ActivateOnlyList(HWND child, LPARAM active);
BOOL CALLBACK CountSelectedLists(HWND child, LPARAM counts);
}
struct JoinListCount {
  int selected;
  int active;
};

// The canvas's forest and document (null for another window).
JoinForest* GetJoinCanvasForest(HWND canvas);
DocumentData* GetJoinCanvasDocument(HWND canvas);
// The list last activated, null none; the selected pair of the selected join.
HWND GetJoinActiveList(HWND canvas);
WORD GetJoinSelectedPair(HWND canvas);
// Makes the missing lists, places them, sets OK's state and the scroll ranges. 0; -1 without a forest.
int ArrangeJoinCanvas(HWND canvas);
// Room in the forest for one more table than the document has; FALSE without memory.
BOOL ReserveJoinCanvasTable(HWND canvas);
// Takes in the table just added to the document (room reserved first): opened, a root with flags 0;
// otherwise an entry closed from the start, which gets no list. FALSE without memory.
BOOL AddJoinCanvasTable(HWND canvas, WORD table, BOOL opened);
// A list's stored position in the canvas (absolute, both 0: none): 0, -1 for no such table.
int GetJoinListPosition(const DocumentData* document, WORD table, LONG* x, LONG* y);
int SetJoinListPosition(DocumentData* document, WORD table, LONG x, LONG y);
// The ends of a pair's line in the canvas's client coordinates: FALSE when a field is not in its list.
BOOL GetJoinLineEnds(HWND canvas, WORD join, WORD pair, POINT* from, POINT* to);
// Draws the join lines (mode 0) or, for kPrintYourself, the whole diagram on a printer page.
void PaintJoinCanvas(HWND canvas, HDC dc, UINT mode);
// Makes the list the active one: brought to the top, every other list of the canvas drawn inactive,
// the list activated before the previous one loses its selection, Alias enabled, and the canvas told.
void ActivateFieldList(HWND list);
// Selects the item of the field and tells the list's owner of the selection change.
void SelectJoinFieldInList(HWND list, DWORD fieldId);
// A left-button press in a field list: activation, drag state 1, the item under the pointer selected.
void PressJoinFieldList(HWND list, BOOL doubleClick, POINT at, WPARAM keys);
// Close (103) of the canvas's dialog enabled exactly when the list's table is unjoined.
void UpdateJoinCloseButton(HWND canvas, HWND list);
// Join (102): exactly two lists with a selected field and no join selected.
void UpdateJoinButton(HWND canvas);
// The information lines of the dialog: the field of the item (file, name, type, width), or for -1
// the list's table file with empty field lines.
void ShowFieldListDetails(HWND list, int index);
