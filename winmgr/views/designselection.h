// The selection of objects in design mode, on the shown page of the current view: each object's
// selected word (0, 1 selected, 2 taken along by a column operation; every test of selection is a
// test for nonzero) and the view record's selection count, which every routine here keeps equal to
// the number of nonzero words. Handles are drawn inverting: each draw has a matching call that
// removes them, and painting the pane draws them again after the objects.
//
// In a view in column arrangement the objects of the page header and the repeated record body form
// columns: a click on a body object selects its whole column and inverts it in every record
// instance shown. Worksheet and crosstab views select nothing.
//
// The small single-object operations the design code calls beside the selection live here too: in-
// place editing, grouping, the drawing and tab orders, the placement for new objects, the tools'
// object kinds and an object's own child window.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "user.h"
#include "wintypes.h"

// ToggleObjectSelection's how: an extending key was held (Shift or Ctrl); a negative how selects the
// object alone.
inline constexpr SHORT kSelectExtendShift = 0x8;
inline constexpr SHORT kSelectExtendControl = 0x4;
inline constexpr SHORT kSelectExtendMask = 0xC;
// GetSelectedObjectsBounds's flags: every object, only record-body objects; the low bits go to each
// object's bounds message.
inline constexpr WORD kBoundsAllObjects = 0x4000;
inline constexpr WORD kBoundsRecordBody = 0x8000;
inline constexpr WORD kBoundsMessageFlags = 0x3FFF;
// The selected word of an object a column operation took along.
inline constexpr BYTE kSelectedByColumn = 2;

// Sets an object's selected word, keeping the view's selection count.
void SetSelectedWord(ViewObjectEntry* entry, BYTE value);

// 1 when the object ends up selected, 0 when not. Without an extending key a click on the only
// selected object changes nothing (1) and a click on any other leaves it alone selected.
WORD ToggleObjectSelection(WORD index, SHORT how);
// Clears every selected word and the count, ends in-place activity, removes the handles and the drop
// highlight. Nothing in worksheet and crosstab views.
void DeselectAllObjects();
// Draws (inverting) the handles of the edited object and of every selected object; a second call
// removes them. With direct, each object is called on the view DC as it stands.
void DrawSelectionHandles(BOOL direct);
// The union of the selected objects' rectangles (with kBoundsAllObjects of all objects) into *out,
// and the summed widths and heights into *sizes (may be null). The number counted; 0 with nothing
// counted leaves *out untouched.
WORD GetSelectedObjectsBounds(LongRect* out, LongSize* sizes, WORD flags);
// The area of a record-body object (index 0: of the selected ones) over every record instance drawn,
// in view-DC units. Without a limit it is inverted on the view DC and null answered; with one (a
// view-DC y) the area is answered only when the limit lies within it. Null when there is no area.
const RECT* InvertObjectArea(WORD index, const SHORT* limit);
// A column click: 1, 0 when the column list cannot be made.
WORD SelectColumnObjects(WORD index, SHORT how);

// One object of a column list.
struct ColumnListEntry {
  WORD index;
  LongRect rect;
};
// The column list of the placement's group (null: the repeated body of the main layout): a moveable
// block of a WORD count, then the entries sorted by left edge (ties in the order met, back to
// front). 0 when the view is not in column arrangement (unless forced), for a placement of another
// group, or when memory runs out. The caller frees it.
HGLOBAL BuildColumnList(const PanelPlacement* placement, BOOL force);
// The count and entries of a locked column list.
WORD ColumnListCount(const BYTE* list);
ColumnListEntry ColumnListAt(const BYTE* list, WORD i);

// 1 when the object accepted in-place editing, else 0 (nothing stays edited).
WORD BeginObjectEdit(WORD index);
// A group object made of the selection: its index, 0 when nothing is selected or it could not be made.
WORD MakeGroupObject(WORD bits);
// The object swaps places with its neighbour toward the back: 1, 0 when it is the back-most.
WORD SendObjectBackward(WORD index);
// Places the object in the tab chain: a record-body object before the object at position (1-based),
// any other at the end.
void InsertIntoTabOrder(WORD index, WORD position);

// What BindObjectReference fills: the object and its 1-based index.
struct ObjectReference {
  ViewObjectEntry* object;
  WORD index;
};
WORD BindObjectReference(ViewObjectEntry* object, ObjectReference* reference);

// Where a new object goes: the highlighted panel, else the main layout's record line when the panel
// table has one, else the body. Without a current view the layout is null.
void GetCurrentPlacement(PanelPlacement* out);

// GetToolObjectKind's bit for a field dragged onto the view; tool 0 is the palette's current tool.
inline constexpr WORD kToolForDroppedField = 0x8000;
// The object kind a drawing tool makes: 4 in grid mode whatever the tool. The field of a drop is
// DroppedFieldId. Tool 0 is the palette's current tool, which the frame answers through
// SetCurrentToolSource; without a source it is the one the design's tool commands chose last.
WORD GetToolObjectKind(WORD tool);
using CurrentToolSource = WORD (*)();
// The current tool's command id, as GetToolObjectKind reads it for tool 0.
WORD CurrentToolCommand();
CurrentToolSource SetCurrentToolSource(CurrentToolSource source);

// The notifications of an object's own child window (it carries "IsFSObject", its object's index).
void HandleObjectWindowNotify(HWND window, WORD code);
// The page notifications 1792 to 1795 as page scrolls sent to the window: its answer; other codes
// give code - 1795.
LRESULT PageObjectWindowScroll(WORD ignored, HWND window, WORD code);
// The object's rectangle taken from its window's, widened by the object's frame around its inside.
void SyncObjectToWindow(ViewObjectEntry* object, HWND window);
// The text "%02x%04x" of a window's identifier that notification 1798 makes (last one kept).
const char* LastObjectWindowIdentifier();
