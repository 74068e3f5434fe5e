// The program font table and its block in the document file (tag 11).
//
// Objects and views name their faces by index into the program font table: the faces installed
// on this machine, each a 32-byte name, a character set and a pitch-and-family byte. The document
// file lists the faces it uses with their names, so that a document opens with the right faces on a
// machine whose table differs: each stored face is found again by name, else by a substitute of its
// family.
#pragma once

#include "gdi.h"
#include "wintypes.h"

inline constexpr WORD kFaceNameSize = 32;
inline constexpr WORD kBlockFontTable = 11;
// Bytes per face in the block: its index, name, character set and pitch and family.
inline constexpr DWORD kStoredFaceSize = 2 + kFaceNameSize + 2;

struct FontFace {
  char name[kFaceNameSize];
  BYTE charSet;
  BYTE pitchAndFamily;
};

struct ProgramFontTable {
  const FontFace* faces;
  WORD count;
};
// The installed faces, listed once from the platform's fonts.
ProgramFontTable GetProgramFontTable();
// Another machine's table (for tests); null brings the installed faces back.
void SetProgramFontTable(const FontFace* faces, WORD count);

// The flags of the face new objects take: a variable-pitch swiss face.
inline constexpr WORD kDefaultFontFlags = FF_SWISS | VARIABLE_PITCH;

// The index of a face by name (case aside). A missing name is substituted by the family of the
// flags' pitch-and-family byte: a swiss family tries "Helvetica", "Arial", "GillSans", a roman one
// "Times", "TimesNewRomanPS", "Times New Roman"; then the first face whose pitch and family hold
// every bit of that byte, then the first of the same family; the first face when nothing fits.
WORD FindFontFaceIndex(LPCSTR name, WORD flags);
// The index of a face by name (case aside) without substitutes: 0xFFFF when the table lacks it.
WORD FindFontTableIndex(LPCSTR name);
// The face new objects take: "Helvetica" or its swiss substitutes.
WORD GetDefaultFontIndex();
// The name of a face of the table; empty for an index past its end.
LPCSTR GetFontFaceName(WORD index);

// With toDocument: block 11 of the faces the current document's views use (each view's two default
// faces and what every object marks for message 56). Without: every face of the table in the same
// layout into a new global block (*out). 0 or a stream status (1 without memory).
int WriteFontTable(BOOL toDocument, HGLOBAL* out);
// From the document (the block's header read) or from a global block of the same layout: maps each
// listed face to this machine's table and remaps every view and object of the current document;
// reading a document then finishes its views. 0, or a stream status when the document's block
// cannot be read (a global block that cannot be opened answers 1).
int ReadFontTable(BOOL fromDocument, HGLOBAL block);
