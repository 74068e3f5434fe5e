// Deleting text in the field editor of a field with a data-entry format, keeping the caret off the
// mask's literals, and the blank test of one part of the mask.
#pragma once

#include "resource/views/fieldeditor.h"

// Backspace (8), forward delete (any other code without a selection), and the deletion of the
// selection that cut, clear and typing over a selection make. 1 when the editor has a state and the
// deletion ran, 0 without a state.
LRESULT DeleteMaskedText(HWND editor, UINT message, WPARAM character, WPARAM, LPARAM);
// Takes the edit control's selection into the state: both ends as text indexes, the start as caret.
void StoreEditSelection(FieldEditorState* state);
// The display position p moved off literal positions in the direction (negative: left).
WORD AdjustCaretOverLiterals(const FieldEditorState* state, WORD p, SHORT direction);
// Blanks the character at text index a shown at display position b: inside a run the characters
// behind it close up and the run's last place becomes "_".
void BlankMaskChar(FieldEditorState* state, WORD b, WORD a);
// The places of the run from display position b on: b and each following position continuing it.
WORD MaskRunLength(const FieldEditorState* state, WORD b);
// 1 when the part of the mask from display position a up to b holds nothing typed, else 0.
WORD IsMaskSpanBlank(const FieldEditorState* state, WORD a, WORD b);
// A separator or blank typed into a date or time mask: the group at the caret, when it holds digits,
// is written out with leading zeros (four digits for a four-digit year, else two), a twelve-hour
// hour brought to 1-12 with its day-half text filled in, and the caret goes to the next group's
// start. At the day-half text the caret steps over a letter. 1 when handled, else 0.
LRESULT CompleteDateTimeGroup(FieldEditorState* state, WPARAM character);
