// New objects on a design page: the object a drawing tool shaped from the press to the release,
// fields dropped from the field list (each a press and release with the dropped-field bit), and the
// page number, date and time symbols put into an edited text or into a new text object.
#pragma once

#include "user.h"
#include "wintypes.h"

// What message 1041 carries: the dropped fields in order and the drop point (the pane's pixels, x
// in the low word and y in the high).
struct FieldDropRecord {
  WORD count;
  const DWORD* fields;
  DWORD point;
};
// Message 1041's requests: may the fields be dropped here, and drop them.
inline constexpr WPARAM kFieldDropAsk = 1;
inline constexpr WPARAM kFieldDropDo = 2;

// The release of a drawing tool's drag (the tool's object kind): the object its handler made is
// added in the panel of the press, selected alone and painted; a text object is edited at once. A
// handler that made nothing leaves the view as it was. The selection tool is chosen again (for the
// text tool only when nothing was made).
void FinishNewObject(HWND pane, WPARAM keys, WORD kind);

// Message 1041: TRUE when handled (the ask), with the answer in *result.
BOOL HandleFieldDrop(HWND pane, WPARAM request, LPARAM record, LRESULT* result);

// Commands 4608, 4609 and 4614: the symbol into the edited text, or a new text object sized for
// "<<", the symbol and ">>" that takes it. TRUE (handled).
BOOL InsertDesignSymbol(WORD command);
