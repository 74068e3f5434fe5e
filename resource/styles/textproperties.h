// The text, font and format properties of text objects and of the text being edited: the font page
// answered from the snapshot's font, the number format page read from a hidden "Field Format"
// dialog kept initialised for the selection, the font list of the panel and the icon bar, and the
// two view-window commands that change text through the panel's own requests.
#pragma once

#include "resource/framework/listhelpers.h"

int GetTextObjectProperty(WORD spare, PropQuery* query);
int TextObjectSetter(WORD spare, PropQuery* query);

// The hidden "Field Format" dialog the format page reads and presses: the panel's (formatpanel.h)
// when it keeps one, else the one made here on the first re-initialisation. Null before either.
HWND HiddenFormatPage();
// The hidden dialog set up again for the snapshot's format number and field types (made first when
// there is none; its owner the given window).
void ReinitialiseFormatPage(HWND owner);
// Destroys the dialog made here (at shutdown).
void DestroyHiddenFormatPage();

// The font list: a hidden sorted list box filled once with every non-raster family of the reference
// device (null: the screen), each item's data the face's index in the program font table in the
// high word (0xFFFF when the table lacks it) and the font type in the low word. Answers the item
// count; a list already filled is left as it is.
int FillPanelFontList(HWND list, HDC reference);
// The list answer of the font list (filled first when empty): one item per face, its value the face's
// table index in the high word, a TrueType face marked by a picture beside it; an empty first item
// (value -1) when the selected faces differ.
int AnswerFontList(PropQuery* query, HWND list, BOOL facesDiffer);

// The panel's requests the two commands below go through: 5 asks a property, 6 sets it. The panel
// link installs its own callback; until it does, the tracked selection's text getter and setter
// answer.
using PropPanelRequestProc = int (*)(WORD requestType, PropQuery* query);
void SetTextCommandRequests(PropPanelRequestProc proc);
inline constexpr WORD kPropRequestGet = 5;
inline constexpr WORD kPropRequestSet = 6;
// Sets the alignment (0 left, 1 centre, 2 right, 3 justified) of the selected text, then asks the
// main frame to redisplay.
void ApplyTextAlignment(int alignment);
// Turns the style item (bold 1284, italic 1285, underline 1286, strikethrough 1305) on where it was
// off everywhere, else off (a mixed answer counts as on), then asks the main frame to redisplay.
void ToggleTextProperty(WORD property);
