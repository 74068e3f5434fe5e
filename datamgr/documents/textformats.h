// The format records a text object answers and takes (object messages 74 and 91): the character
// format of its text (at the caret while it is edited, else at its start) with what of it the text
// answers, and the paragraph format: the text colour, the line spacing and the angle it runs at. With
// kObjectSetFlag the same records set the format: a character record on the edited selection or the
// whole text, a paragraph record member by member, a member left at its "keep" value unchanged.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

struct TextCharFormat {
  FontSpec font{};
  // Size and face 1 where the text answers them, the flag bits it answers (kAlignmentGiven only
  // when the paragraph has an alignment of its own).
  FontSpec agreement{};
};

struct TextParaFormat {
  DWORD colour = kNoColour;
  WORD lineSpacing = 0;  // percent; 0 when setting: kept
  WORD angle = 0;        // tenths of a degree; 0 when setting: kept
};

// The angles a text runs at: straight (also what a get answers for a text that is not turned), and a
// quarter turn, down the page.
inline constexpr WORD kTextAngleStraight = 3600;
inline constexpr WORD kTextAngleTurned = 2700;
inline constexpr WORD kTextSingleSpacing = 100;
