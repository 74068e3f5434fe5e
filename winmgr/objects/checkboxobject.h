// The check box and radio button (kind 14, CheckBoxHandler in objecthandlers.h): a field shown as a
// mark, on when the field holds the checked value, and a caption. Made from a FieldObjectCreation
// (fieldobject.h) with the field's name as caption and the expression library's true and false
// words as the values; the flag word's bit 0x0001 makes it a check box, clear a radio button. Stored
// from offset 2 of its block: the field, the format, a reserved long, the positions of the checked
// value, the unchecked value and the caption (counted from offset 2), then the three texts; a
// position or a text outside the block fails the read.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// Room for each text with its NUL.
inline constexpr int kCheckBoxTextRoom = 256;
// The bounds forms of kObjectBounds beside the inner bounds (kObjectBoundsInner): the caption's
// rectangle, the natural size, the mark's square; with kObjectBoundsInDc in view-DC units.
inline constexpr DWORD kCheckBoundsCaption = 0x04;
inline constexpr DWORD kCheckBoundsNatural = 0x08;
inline constexpr DWORD kCheckBoundsMark = 0x10;

// The expression library's words for true and false ("Yes" and "No" without it).
LPCSTR TrueWord();
LPCSTR FalseWord();
// The caption and the two values (null: kept; copies cut to the room). FALSE without data.
BOOL SetCheckBoxValues(ViewObjectEntry* object, LPCSTR caption, LPCSTR checked, LPCSTR unchecked);
BOOL GetCheckBoxValues(ViewObjectEntry* object, LPSTR caption, LPSTR checked, LPSTR unchecked);
