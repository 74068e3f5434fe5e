// The object kinds: which handler serves each, how a new object is built, and the names the
// properties panel gives an object. The kind itself is never stored in the object: it is what the
// handler answers to kObjectGetKind (a record that got the base handler reports a rectangle).
#pragma once

#include <string>

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// The handler of the kind: one of the kind table's (as registered with the reader), the base handler
// for any other kind.
ObjectHandler ObjectHandlerOfKind(WORD kind);
// Stores the kind's handler in the object. A group takes flag word 0, one made as a check-box or
// radio-button group 2, and an embedded grid flag word 0 and no kind data; nothing else changes.
void SetObjectHandler(WORD kind, ViewObjectEntry* object);
// Every kind of the table registered with the documents' reader (RegisterObjectKind), and the chart's
// chain completed with the base handler: at start-up.
void InstallObjectKinds();

// Adjusts an object after its creation and before it is added: print-layout flags, attributes.
using ObjectAdjuster = void (*)(ViewObjectEntry* object, void* context);
// A new object of the kind on the current page of the current view, in the placement: the record is
// cleared, its panel's origin selected, its handler set from the kind, message kObjectCreate sent with
// the creation data (for most kinds the LongRect* to occupy), the adjuster run, and the object added
// in front of the others. Its index, or 0 when the kind refused to be created (or the page is full:
// the kind's data is then freed again).
WORD BuildViewObject(WORD kind, const ObjectPlacement& placement, LPARAM creation, ObjectAdjuster adjust,
                     void* context);
// The same with the flags of kObjectCreate (a text's or a macro button's kTextCreateWithText, a
// line's kLineCreationWithStart, a check box's natural size).
WORD BuildViewObjectWith(WORD kind, const ObjectPlacement& placement, DWORD createFlags, LPARAM creation,
                         ObjectAdjuster adjust, void* context);

// What the properties panel names the object by: "Field : %s" with the field's name ("Calculated
// Field" for a calculated field or a variable), "Checkbox" or "Radio button", "Group", "Checkbox group"
// or "Radio button group", and the kind's name for the others. Empty for a kind without a name.
std::string DescribeViewObject(ViewObjectEntry* object);
// The name of a selection of several objects: "Multiple objects".
std::string DescribeSeveralObjects();
