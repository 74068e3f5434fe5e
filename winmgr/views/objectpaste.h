// Pasting an object stream back onto the current design page: as new objects at the front of the
// drawing chain, or, for the undo of a design change, each into the entry it came from with its
// links. The stream is checked whole first (ValidateObjectStream): a stream that fails adds nothing
// and says "Couldn't paste object from clipboard.".
//
// This is the least form the object kinds need until each reads its own references across
// documents: objects are re-created by their kinds (message 35) and placed by them (message 29,
// else in the panel under them).
#pragma once

#include "wintypes.h"

// PasteViewObjects' modes: new objects; back into their own entries and links.
inline constexpr WORD kPasteAsNew = 0;
inline constexpr WORD kPasteRestore = 2;

// Pastes the stream (which stays the caller's); with selected the pasted objects are selected. 1
// when every object was pasted, 0 when the stream was refused or an object could not be made
// (nothing pasted then either, the message shown).
int PasteViewObjects(HGLOBAL stream, WORD selected, WORD mode);
// Says "Couldn't paste object from clipboard.": for a caller that checked a stream itself.
void ReportRefusedObjectStream();
