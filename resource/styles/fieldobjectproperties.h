// The properties panel's setter of the selected field objects' properties: attribute bit 1 of the
// objects (property 22) and the drop-down list of a field object (property 125). The field objects
// themselves live with the view objects above; what they install here (SetFieldObjectLists) stands
// in until then as noted.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "resource/styles/displayformats.h"
#include "resource/views/fldval.h"

inline constexpr WORD kFieldPropAttributeBit = 22;
inline constexpr WORD kFieldPropDropDownList = 125;

struct FieldObjectLists {
  // Fills the request from the object's list: the typed items copied into a new block of the
  // request's, or the list, description and filter fields; the show-arrow and caption flags.
  // None: FALSE, no object being able to give its list.
  BOOL (*readList)(ViewObjectEntry* object, DropDownListRequest* request) = nullptr;
  // Stores the request's list into the object, setting or clearing its show-arrow flag; the object
  // copies what it keeps. None: nothing stored.
  void (*storeList)(ViewObjectEntry* object, const DropDownListRequest* request) = nullptr;
};
void SetFieldObjectLists(const FieldObjectLists* lists);

// Applies the property to the selected field objects of the current view: 1 when it was applied.
// Property 22 turned on (value nonzero) clears attribute bit 1, turned off sets it, on every selected
// object from the head of the chain. Property 125 runs the Drop-Down List dialog on the first
// selected object's list and stores the list only when the dialog ends with OK.
// A nonzero value of property 125 carries the data-entry list bits (0x300 drop-down list, 0x100
// field box and list) the dialog offers the list-only choice for; 0 keeps the object's own.
LRESULT SetFieldObjectProperty(const FormatPropertyQuery* query);

// Whether the object keeps a value list of its own (typed items or a field's values).
BOOL ObjectHasOwnValueList(ViewObjectEntry* object);
