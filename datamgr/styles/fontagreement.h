// The font a multi-cell selection has in common, merged one cell at a time: the first cell's font,
// then, for each further cell, what differs is marked as not agreed (a size or face of -1 with its
// mask 0, style bits cleared from the style mask).
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// Bit 0 of the first-object flag word: no cell merged yet.
inline constexpr WORD kFontAgreementFirst = 0x0001;
// The alignment bits of a style word, and the bits agreed only where two style words are equal
// (bold, italic, underline, strikeout and weight).
inline constexpr WORD kAgreementAlignment = 0x0070;
inline constexpr WORD kAgreementStyleBits = 0x078F;

void MergeFontAgreement(FontSpec* common, FontSpec* mask, WORD* firstFlags, const FontSpec& cell);
