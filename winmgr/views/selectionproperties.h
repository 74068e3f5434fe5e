// Properties given to what design mode has selected: the selected objects, the highlighted panel
// when no object is selected, or, with neither, the view's defaults for new objects; and a check
// box or a group of buttons bound to one field turned into a field object listing their values.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// The attribute members the mask names (drawattributes.h's selection bits) given to the
// highlighted panel, else to the selected objects, else to the view's defaults. The first two
// record the selection as the undo (with a panel, though no object changes); the defaults record
// nothing. The document is marked changed.
void SetAttributeOnSelection(const DrawAttributes& change, WORD mask);

// The macro (its number + 1, 0 none) attached to the event of every selected object from the first
// (an object index) along the selection; nothing when the document has no macro or nothing is
// selected.
void SetSelectionMacros(WORD first, WORD macro, WORD event);

// The value list a check box (its checked value) or a check-box or radio-button group (each
// member's checked value, in the group's order) gives as a field's own list: a 16-bit count, a
// 16-bit item length (the longest value's length + 1), then the items, each zero-ended in that
// length. The block given is reused (resized), else a new one is made; null for other kinds, a
// plain group or one without members, or without memory (a block given is then freed).
HGLOBAL BuildValueListBlock(ViewObjectEntry* object, HGLOBAL block);

// A field object standing where the check box or button group of the current page stood, on its
// field, with the object's values as its own list and its attributes: the old object is deleted
// without undo and the field selected alone. A field object is answered as it is; null for other
// kinds or when the list or the field cannot be made (nothing then changes).
ViewObjectEntry* ConvertToFieldObject(ViewObjectEntry* object);

// The view laid out again after a view property was set (the setter's result 0; any other result
// changes nothing): the main layout refitted to the content, the columns recomputed, objects pulled
// back into their panels, the panel table rebuilt, the pane repainted, the document marked changed,
// the window retitled with its tabs, and the panel asked to follow. Answers 0.
int ApplyViewPropertyChange(int result);

// Gives the properties panel's getters and setters (resource/styles/objectproperties.h) what they
// need of the view windows: the attribute setter above, the panels' rectangles, deselecting, the
// pane's painting, a group's members and the main frame's commands.
void InstallObjectPropertyHost();
