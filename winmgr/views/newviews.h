// What a freshly made view receives by its kind, a new view made and shown in a window, and the
// default views of a new document. The view specifications the assistants fill are not built yet
// (callers pass none): the default form is an empty form over the document's first table, a
// worksheet has no grid until the grids are built, and a report or labels view keeps its one column
// and empty layout.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// The mode bits a window goes back to after an assistant built its view.
inline constexpr WORD kViewModeRestoredMask = 0x47;

// What an assistant fills for a new view (none is built yet: callers pass null).
struct ViewSpecification;

// Gives the current view its content by its kind; a plain form (kind 0x0010 without 0x0100) is the
// default form, which it makes in the current document itself and shows in the current view window
// when that window shows the document. The view filled (or made), null without one or without memory.
HANDLE FillNewView(WORD kind, WORD option, const ViewSpecification* spec);
// A new view of the kind in the document of the window, named, shown in the window (retitled) and
// filled; null without memory (the low-memory message is shown and nothing changes).
HANDLE CreateAndShowView(HWND window, LPCSTR name, WORD kind, WORD option, const ViewSpecification* spec);
// The default view of the kind for the window's new document: the default form shown in browse, or
// the default worksheet "Worksheet n" made while the window is in design. Null when none was made.
HANDLE MakeDefaultView(HWND window, WORD kind);

// Builds an assistant's view in the current window (which must show the item's document): the view
// record named from the item, its parts placed while the window is in design, then shown in the mode
// the window was in. The new view, null when the pending changes could not be committed or without
// memory (nothing then changes).
class ViewDefinitionItem;
HANDLE BuildViewFromSpec(ViewDefinitionItem* item);
// Installs it as the assistants' builder.
void InstallViewSpecBuilder();

// Sets the panel-labels bit of a new view by "iDefaultPanelLabels": every view (1), reports only (2,
// the default), none (0).
void ApplyDefaultPanelLabels(ViewRecord* view);
