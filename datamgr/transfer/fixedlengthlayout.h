// The record layout of a fixed-length text file: one entry per field, each naming the characters of
// the line that hold it. The layout lives in a local block made by AllocLayoutArray; its handle and
// count travel in the set-up record (FixedTextSetup) between the file dialogs, the Setup dialog and
// the fixed-length text format.
#pragma once

#include "datamgr/documents/opendialog.h"
#include "wintypes.h"

inline constexpr int kLayoutNameLength = 32;

struct FixedLengthField {
  char name[kLayoutNameLength + 1];
  WORD type;   // 0 number, 1 text, 2 date, 3 time, 4 memo, 5 boolean, 6 picture
  WORD start;  // first character of the field in the line, from 1
  WORD width;  // characters
};

// The set-up record's character sets.
inline constexpr WORD kLayoutCharsetAnsi = 0;
inline constexpr WORD kLayoutCharsetOem = 1;

// A zero-filled array of count entries; 0 for a count of 0 or without memory.
HLOCAL AllocLayoutArray(int count);
// The array reallocated to count entries (new entries zero-filled); 0 without memory, the old array
// then left as it was.
HLOCAL ResizeLayoutArray(HLOCAL array, int count);
// The entries of the array, locked (LocalUnlock when done); null for 0.
FixedLengthField* LayoutEntries(HLOCAL array);

// Frees the set-up record's layout and sets its count to 0.
void FreeSetupLayout(FixedTextSetup* setup);

// The characters of the entry's field in the line (up to its end) into out, NUL-terminated and cut to
// size - 1; answers the characters copied. A field that starts past the line's end is empty.
int CopyFixedLengthField(LPCSTR line, int lineLength, const FixedLengthField& entry, LPSTR out, int size);
