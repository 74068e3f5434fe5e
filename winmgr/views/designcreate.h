// New objects on a design page: the object a drawing tool shaped from the press to the release,
// fields dropped from the field list (each a press and release with the dropped-field bit), and the
// page number, date and time symbols put into an edited text or into a new text object.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "resource/framework/dragsource.h"
#include "user.h"
#include "wintypes.h"

// The release of a drawing tool's drag (the tool's object kind): the object its handler made is
// added in the panel of the press, selected alone and painted; a text object is edited at once. A
// handler that made nothing leaves the view as it was. The selection tool is chosen again (for the
// text tool only when nothing was made).
void FinishNewObject(HWND pane, WPARAM keys, WORD kind);

// Message 1041 (kDragPayloadMessage) with a DragPayload of the dropped fields in order and the drop
// point in the pane's pixels: TRUE when handled (the ask, kDragOver), with the answer in *result.
BOOL HandleFieldDrop(HWND pane, WPARAM request, LPARAM record, LRESULT* result);

// Commands 4608, 4609 and 4614: the symbol into the edited text, or a new text object sized for
// "<<", the symbol and ">>" that takes it. TRUE (handled).
BOOL InsertDesignSymbol(WORD command);

// A heading's attributes, as an adjuster of the new object (its context the view's default
// attributes): those, unfilled, the font bold.
void MakeHeadingAttributes(ViewObjectEntry* object, void* context);
