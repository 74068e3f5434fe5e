// The cell drawing state of a grid: which brushes a cell's background and borders want, at what
// level, with what attributes, and the style drawn before it. Where two neighbouring cells share a
// border, the one whose style ranks higher decides its look: the painters give each cell's style to
// ApplyCellStyle before drawing its background and borders.
#pragma once

#include "gdi.h"
#include "wintypes.h"

// A style's six attribute words: a word, colour A, a word, colour B.
struct CellStyleWords {
  WORD first = 0;
  DWORD colourA = 0;
  WORD second = 0;
  DWORD colourB = 0;
};

// The state's flag word: a brush of colour B wanted; one of colour A wanted.
inline constexpr WORD kCellWantsBrushB = 0x0001;
inline constexpr WORD kCellWantsBrushA = 0x0004;
// A style's flag nibble as a previous style leaves it: the bits that still ask for its brushes.
inline constexpr BYTE kCellStyleFlagBits = 0x0F;
inline constexpr BYTE kCellKeepsBrushB = 0x02;
inline constexpr BYTE kCellKeepsBrushA = 0x08;
// What a brush colour keeps of its high word.
inline constexpr DWORD kCellBrushColourMask = 0x03FFFFFF;

// A cell's style: its flags (low four bits), its level (counted only while IsSet answers nonzero)
// and its leading and trailing attribute sets.
class GridCellStyle {
 public:
  virtual ~GridCellStyle() = default;
  virtual BOOL IsSet() const { return TRUE; }
  BYTE flags = 0;
  WORD level = 0;
  CellStyleWords leading;
  CellStyleWords trailing;
};

struct GridCellDrawState {
  WORD flags = 0;
  WORD level = 0;
  CellStyleWords current;
  // The style drawn before: its two sets, its flag nibble and its level.
  CellStyleWords previousLeading;
  CellStyleWords previousTrailing;
  BYTE previousFlags = 0;
  WORD previousLevel = 0;
  // The cached brushes of colour A and colour B (null none).
  HBRUSH brushA = nullptr;
  HBRUSH brushB = nullptr;
};

// The state set from the style, or from the previous style when that ranks higher (ties go to the
// new style); the style then becomes the previous one. A wanted brush is made again only when its
// colour changed.
void ApplyCellStyle(GridCellDrawState* state, const GridCellStyle& style);
// The cached brushes deleted and the state started afresh.
void ResetCellDrawState(GridCellDrawState* state);
