// The entry mask of a field editor: the pattern a date, a time or a field with a data-entry format
// shows while it is typed into (separators, a phone number's literals, a number's grouping and
// decimal places, "_" where characters are still to come), built into the editor's one state
// (FieldEditorState, resource/views/fieldeditor.h). The typed characters are kept apart from the
// literals; the display text and the position flags are laid out from them, and the field's value
// text is made from them when the edit ends.
#pragma once

#include "resource/views/fieldeditor.h"
#include "wintypes.h"

// Builds the mask of a new editor from the state's document, field and format number. The mask
// flags stay 0 when the format gives no mask (a format without a picture): the plain editor then
// serves.
void SetUpEntryMask(FieldEditorState* state);
void BuildDateMask(FieldEditorState* state);
void BuildTimeMask(FieldEditorState* state);
// The position flags of a positional, date or time mask from the picture and the typed text.
void BuildMaskPositions(FieldEditorState* state);

// The display text (at most kMaskTextSize - 1 characters) by mask kind; the number layout and the
// positional one also set the position flags, the first input position and the last.
void BuildNumberDisplay(FieldEditorState* state, char* out);
void BuildMaskDisplay(FieldEditorState* state, char* out);
void BuildFreeFormDisplay(FieldEditorState* state, char* out);
// The kind's display into the state's display text.
void LayOutEntryMask(FieldEditorState* state);

// With out (kMaskTextSize bytes): the field's value text made from the typed text. Without: the
// typed text rebuilt from the field's value in the view's current record. The length.
WORD BuildEntryText(FieldEditorState* state, char* out);

// Leading and trailing literal characters of a part of a picture: 1 when the first code after the
// leading literals is a decimal separator.
BOOL CountPictureLiterals(const BYTE* part, WORD length, WORD* leading, WORD* trailing);
// 1 when the picture has two runs of codes with literal characters between them.
BOOL PictureHasInnerLiterals(const FieldEditorState* state);
// Lower case, then upper case at the start and after a blank, tab, line feed or carriage return.
void CapitalizeWords(char* text);

// The year a two-digit year typed anew is read near: two digits fall in the hundred years ending 20
// years after it. The calendar's current year unless a test gives its own (null: the calendar's).
using MaskYearSource = WORD (*)();
void SetMaskYearSource(MaskYearSource source);
WORD MaskCurrentYear();
