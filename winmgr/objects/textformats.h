// The formats of a text object read and set through its text: the character format at the caret of
// the edited text (else at the text's start) and its paragraph's, the line spacing and the turn of
// the whole text. A plain text answers from its own font; a formatted one is read in the window it
// is edited in or, when it is not edited, in the shared text window, loaded and emptied again.
#pragma once

#include "datamgr/documents/textformats.h"
#include "datamgr/documents/viewrecord.h"
#include "user.h"
#include "wintypes.h"

// The formats of the text in the window given, else in the object's edit window, else in the shared
// window (a plain text needs none). Either record may be null: not asked.
void GetTextObjectFormat(ViewObjectEntry* object, HWND window, TextCharFormat* font,
                         TextParaFormat* paragraph);
// Message 91 with kObjectSetFlag: the line spacing of the edited selection's paragraphs (else of
// every paragraph), the angle of the whole text and the text colour, each unless kept. The stored
// text becomes formatted where it needs to (a spacing or a turn) and plain again where it no longer
// does. 1, or 0 when nothing could be changed.
LRESULT SetTextObjectParagraph(ViewObjectEntry* object, const TextParaFormat& format);
// Messages 57 and 74 with kObjectSetFlag: the members of the font the agreement gives (size, face,
// weight, italic, underline, strikeout, alignment) on the edited selection, else on the whole text;
// a plain text that is not edited takes them into its own font.
void ApplyTextCharFormat(ViewObjectEntry* object, const TextCharFormat& format);
// A text stored plain from a control keeps the format of its one run as the object's own font and
// text colour (where they differ from it), so that nothing set on the whole text is lost.
void AdoptControlFormat(ViewObjectEntry* object, HWND window);
