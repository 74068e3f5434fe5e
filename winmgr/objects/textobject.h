// The text object (kind 6): a block of text on a view, plain or in the text control's formatted form,
// whose references ("<<" ... ">>": fields, the date, the time, the page number) show the current
// record's values when painted. Its data is one block of the document's pool, kept in the document
// as it is: a format word, the text flags, the extent the text needed when its edit ended, eight
// reserved bytes, then from offset 16 the plain text ending in a NUL or, with kTextFlagFormatted, the
// control's formatted block. TextObjectHandler (objecthandlers.h) answers its messages; the macro
// button hands it the messages it shares.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "winmgr/objects/wrappedtext.h"
#include "wintypes.h"

// The text flags beside those of utils/texttags.h: the formatted text has more than one run or
// paragraph, holds a field tag, a tab, paragraph settings of its own.
inline constexpr WORD kTextFlagSeveralRuns = 0x01;
inline constexpr WORD kTextFlagFieldTag = 0x02;
inline constexpr WORD kTextFlagHasTab = 0x04;
inline constexpr WORD kTextFlagOwnParagraphs = 0x08;

// kObjectCreate of a text or a macro button with kTextCreateWithText: the rectangle and the text
// (a button's caption) it starts with; without the flag the parameter is the rectangle alone.
struct TextObjectCreation {
  LongRect rect;
  LPCSTR text;
};
inline constexpr DWORD kTextCreateWithText = 0x0100;

// The text of the object: the plain text, or the plain text the formatted block holds; empty for an
// object without a block.
LPCSTR TextObjectPlainText(ViewObjectEntry* object);
// The block's text flags, 0 without a block.
WORD TextObjectFlags(const ViewObjectEntry* object);
// A new text block of the pool holding the plain text (flags 0, format word 0), or null without memory.
LPVOID NewPlainTextBlock(LPCSTR text, WORD pool);
// A rectangle drawn with the text tool made whole lines of the object's font high and, narrower than
// one average character, ten characters wide.
void FitDrawnTextRect(ViewObjectEntry* object, LongRect* rect);
// The extent the text takes laid out in the object (fit) or down to its panel's bottom.
TextExtentRect MeasureTextObject(ViewObjectEntry* object, BOOL fit);
