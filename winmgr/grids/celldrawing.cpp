// Cell drawing state. The brushes are cached across cells, since neighbouring cells mostly share
// their colours and a grid draws thousands of them.
#include "winmgr/grids/celldrawing.h"

namespace {

// The brush of the colour in the slot, made again when the colour changed (or none is held).
void KeepBrush(HBRUSH* slot, DWORD colour, bool changed) {
  if (!changed && *slot != nullptr) return;
  if (*slot != nullptr) DeleteObject(*slot);
  *slot = CreateSolidBrush(colour & kCellBrushColourMask);
}

}  // namespace

void ApplyCellStyle(GridCellDrawState* state, const GridCellStyle& style) {
  const WORD level = style.IsSet() != 0 ? style.level : WORD{0};
  const DWORD colourA = state->current.colourA;
  const DWORD colourB = state->current.colourB;
  if (level >= state->previousLevel) {
    state->flags = static_cast<WORD>(style.flags & kCellStyleFlagBits);
    state->level = level;
    state->current = style.leading;
  } else {
    WORD flags = 0;
    if ((state->previousFlags & kCellKeepsBrushA) != 0) flags |= kCellWantsBrushA;
    if ((state->previousFlags & kCellKeepsBrushB) != 0) flags |= kCellWantsBrushB;
    state->flags = flags;
    state->level = state->previousLevel;
    state->current = state->previousTrailing;
  }
  state->previousLeading = style.leading;
  state->previousTrailing = style.trailing;
  state->previousFlags = static_cast<BYTE>(style.flags & kCellStyleFlagBits);
  state->previousLevel = level;
  if ((state->flags & kCellWantsBrushB) != 0)
    KeepBrush(&state->brushB, state->current.colourB, state->current.colourB != colourB);
  if ((state->flags & kCellWantsBrushA) != 0)
    KeepBrush(&state->brushA, state->current.colourA, state->current.colourA != colourA);
}

void ResetCellDrawState(GridCellDrawState* state) {
  if (state->brushA != nullptr) DeleteObject(state->brushA);
  if (state->brushB != nullptr) DeleteObject(state->brushB);
  *state = GridCellDrawState{};
}
