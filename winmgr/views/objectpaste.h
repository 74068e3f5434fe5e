// Pasting an object stream back onto the current design page: as new objects at the front of the
// drawing chain, or, for the undo of a design change, each into the entry it came from with its
// links. The stream is checked first (ReadObjectStreamUpToCut): one whose head fails adds nothing and
// says "Couldn't paste object from clipboard."; one cut inside a record pastes those before it.
//
// Objects are re-created by their kinds (message 35) and placed by them (message 29, else in the
// panel under them). Pasted into another document than the one they were copied from, they lose
// their field bindings, their macro and their display format: those name the other document's
// fields and macros. The source document is known by the id the stream was written with, never by
// an address a new document could take over. In column arrangement objects put back open the
// columns on their right again by the span the stream's header carries (a width, never a handle);
// new objects move no column.
#pragma once

#include "winmgr/views/viewunits.h"
#include "wintypes.h"

// PasteViewObjects' modes, which it hands on to each kind's reading of its data: new objects; back
// into their own entries and links (this and any mode above it).
inline constexpr WORD kPasteAsNew = 1;
inline constexpr WORD kPasteRestore = 2;

// The field id an object is bound to when it is bound to none.
inline constexpr DWORD kNoBoundField = 0xAAAAAAAA;

// Pastes the stream (which stays the caller's); with selected the pasted objects are selected. As
// new objects with a target (not 0, 0) the objects are moved together so that their common top-left
// corner lands on it. Objects are read up to the first record that is cut off or damaged, and placed
// in the panels under them: those before the cut stay, one no panel takes is dropped, and either
// says "Couldn't paste object from clipboard." once. 1 when the stream was read, 0 when it was
// refused whole (the message shown).
int PasteViewObjects(HGLOBAL stream, WORD selected, WORD mode, const ViewPoint* target = nullptr);
// Says "Couldn't paste object from clipboard.": for a caller that checked a stream itself.
void ReportRefusedObjectStream();
