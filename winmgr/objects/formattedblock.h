// What the program reads of the text control's formatted block without the control: a six-byte
// header, the plain text ending in a NUL, then a table whose first 32-bit word is its size and whose
// words at 4, 6, 8 and 10 count its 16-byte runs, 50-byte font records, 6-byte records and 56-byte
// paragraph records. A paragraph record is six words (the first its style reference, 0xC000 none)
// and 14 three-byte tab stops (a kind byte, 1 a left stop, and the position in twips). Every count
// and offset is checked against the block before it is used.
#pragma once

#include <cstddef>

#include "platform/components/textctl/velqsttx.h"
#include "wintypes.h"

struct FormattedBlockTable {
  std::size_t textLength = 0;    // the plain text's, without its NUL
  std::size_t tableAt = 0;       // from the block's start
  std::size_t paragraphsAt = 0;  // the first paragraph record, from the block's start
  WORD runs = 0;
  WORD fonts = 0;
  WORD others = 0;
  WORD paragraphs = 0;
};

// FALSE when the block does not hold together: no NUL after the header, a table shorter than its
// head or larger than the rest of the block, records that reach past the table.
BOOL ReadFormattedBlockTable(const BYTE* block, std::size_t length, FormattedBlockTable* table);
// The text flags a formatted text needs (kTextFlagHasTab, kTextFlagSeveralRuns, kTextFlagOwnParagraphs
// of textobject.h): a tab in the text; more than one run, font or paragraph record; paragraphs whose
// style references differ or are none, with indents or other values set, or with stops other than
// the fourteen every stopSpacing twips (an edit's default stops: half an inch, or a centimetre when
// the view measures in centimetres). A block that does not hold together needs all three, so that
// nothing of it is dropped.
WORD FormattedBlockFlags(const BYTE* block, std::size_t length, WORD stopSpacing = kTcTabSpacing);
