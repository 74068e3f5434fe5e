// The masked field editor: an "FSFld" window subclassed so that every character typed, every
// deletion, caret key and clipboard operation is applied to the typed characters of its entry mask
// (winmgr/views/entrymasks.h) and the display text is laid out again from them. The text the
// window answers is the field's value text; the keys that leave a field go on to the view.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "resource/views/fieldeditor.h"
#include "user.h"

// Classification of a typed character.
inline constexpr WORD kMaskCharAccepted = 0x01;
inline constexpr WORD kMaskCharInteger = 0x02;
inline constexpr WORD kMaskCharDecimal = 0x04;
inline constexpr WORD kMaskCharFull = 0x08;       // no room: the character overwrites
inline constexpr WORD kMaskCharSeparator = 0x10;  // a separator or blank in a date or time mask

// Gives the editor its mask when the format word asks for one (bit 15) and the field takes one: a
// date or a time, or a number or text field with a format whose record gives a mask. 1 when the
// editor was subclassed with its state, 0 when it stays a plain editor.
BOOL AttachEntryMask(HWND editor, DocumentData* document, DWORD fieldId, WORD formatWord);
// The same for a field of the type and length (a number field's integer digits) with the format
// number (0 none), whatever the document says of the field id.
BOOL AttachEntryMaskFor(HWND editor, DocumentData* document, DWORD fieldId, WORD type, WORD length,
                        WORD number);

LRESULT CALLBACK MaskedEditWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Characters, cut, paste and clear: 1 when handled.
LRESULT HandleMaskedEditCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Home, End, Left and Right without Shift: 1 when handled.
LRESULT HandleMaskedNavigationKey(HWND window, UINT message, WPARAM key, LPARAM lParam);
LRESULT TypeIntoMask(HWND window, UINT message, WPARAM character, LPARAM lParam);
WORD ClassifyMaskChar(const FieldEditorState* state, char character);
// The character into the optional group at display position p: the group's typed characters move
// one place right into its first "_" (none when it has none) and the character takes the place.
void InsertIntoPlaceholderGroup(FieldEditorState* state, WORD p, char character);
// The display text laid out from the typed text and put into the control, the caret set.
void RedisplayMaskedEdit(HWND window);
