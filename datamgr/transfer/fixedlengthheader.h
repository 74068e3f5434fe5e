// The heading line of a fixed-length text file taken as its field names.
#pragma once

#include "datamgr/documents/opendialog.h"
#include "wintypes.h"

// Longest heading line read; the rest of the line is ignored.
inline constexpr int kHeadingLineLimit = 4095;

// Reads the file's first line (up to its line end, at most kHeadingLineLimit characters) and makes one
// text entry of width 10 for each word separated by blanks or tabs: the word as its name (cut to 32
// characters), starts 1, 11, 21 ... The entries replace the set-up record's layout, their count is
// stored and the first-row-names flag set. 0, or the code to report with the file's name when it
// cannot be opened or read (the record then unchanged).
SHORT ReadFixedLengthHeader(LPCSTR fileName, FixedTextSetup* setup);
