// A font as the drawing attributes exchange it with its validity, and the RFont of a style made from
// it and back. The record's style word and validity word share their bit positions: bits 0-1 the font
// style (weight and italic), 0x0004 underline, 0x0008 strikeout, 0x2070 alignment, 0xC000 relief.
// A record always carries an alignment and a relief, so left alignment and flat relief also stand
// for a value that is not given: the conversion back marks them given only when they differ.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "datamgr/styles/styleclasses.h"
#include "wintypes.h"

// The validity word's bits.
inline constexpr WORD kFontStyleGiven = 0x0003;
inline constexpr WORD kUnderlineGiven = 0x0004;
inline constexpr WORD kStrikeOutGiven = 0x0008;
inline constexpr WORD kAlignmentGiven = 0x2070;
inline constexpr WORD kReliefGiven = 0xC000;
// What rebuilding the validity word keeps of it.
inline constexpr WORD kValidityKept = 0xD800;

// A font specification and the parts of it that are given.
struct FontChange {
  FontSpec spec;  // size in twentieths of a point, face index (0xFFFF none), font style word
  FontSpec mask;  // size: low word the size-given flag, high word reserved; face: the face-given
                  // flag; flags: the validity word
  DWORD reserved;
  WORD reserved2;
};

// Members the record does not give are mixed; size in points, the face by its name in the table.
RFont* ConstructFontFromRecord(const FontChange& record, RFont* font);
// The same with the record's parts given apart: its FontSpec and its four flag words.
RFont* ConstructFontFromRecord(const FontSpec& spec, WORD sizeGiven, WORD reserved, WORD faceGiven,
                               WORD validity, RFont* font);
// Writes the font's given members into the record's FontSpec and rebuilds its validity; what the
// font does not give stays as the record had it.
FontChange* StoreFontInRecord(const RFont& font, FontChange* record);
