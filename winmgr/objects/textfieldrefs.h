// The references in a text object's or form letter's text ("<<" ... ">>": fields, the date, the time,
// the page number): typed names rewritten to their stored form and back, or to the current record's
// values, in the block itself or in a text-control window holding its formatted text.
#pragma once

#include "utils/fieldservices.h"
#include "wintypes.h"

// The modes of RewriteTextFieldRefs.
enum TextRefMode : int {
  kTextRefsTypedToStored = 1,
  kTextRefsStoredToNames = 2,
  kTextRefsValues = 3,  // the context's record and page number
  kTextRefsRemapIds = 4,
  kTextRefsRemapFormats = 5,
  kTextRefsOldDates = 6,  // only the exact typed "DATE" of older texts
};

// What the rewriting reads: the composite record of mode 3 (null: no values), the page number a
// page tag shows in mode 3, the map of modes 4 and 5.
struct TextRefContext {
  BYTE* record;
  int pageNumber;
  PlaceholderMapProc map;
};

// Answer bits of RewriteTextFieldRefs.
inline constexpr WORD kTextRefsFound = 0x20;
inline constexpr WORD kTextRefResolved = 0x02;

// Rewrites the references of a text block (its 16-byte header, then the text). With out the result is
// a new block of the block's pool with the block's header, handed back through out (null when memory
// ran out). Without out the text is edited in the window given, or in the shared window, loaded with
// the block's text and copied back into the block at the end. Answers kTextRefsFound when the text
// holds references and kTextRefResolved when a field reference was resolved.
WORD RewriteTextFieldRefs(LPVOID* block, HWND window, int mode, const TextRefContext* context, LPVOID* out);
// Turns every carriage return and line feed pair into a line feed; answers the new length.
int StripCarriageReturns(LPSTR text);
// Loads a text block into a text-control window: its rotation first, then its text.
void LoadTextBlockIntoControl(LPCVOID block, HWND window);
// Copies a text-control window's formatted text into the block (resized to it plus its header) and
// marks it formatted; FALSE when memory ran out (the block kept as it was).
BOOL CopyControlTextIntoBlock(HWND window, LPVOID* block);
// Empties a text-control window: everything selected and deleted.
void EmptyTextControl(HWND window);
