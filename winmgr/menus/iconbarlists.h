// The drop-down lists of the icon bars (zoom, the document's views, fonts, sizes, named styles, the
// icon-bar sets, the status text): the icon bar asks its host for a list's entries and its current
// entry through one callback, the fonts, sizes and named styles answered from the same properties
// as the properties panel shows.
#pragma once

#include "user.h"
#include "wintypes.h"

// The list kinds: a list's position in the table of identifying pairs.
enum IconBarListKind : WORD {
  kIconListNone = 0,
  kIconListZoom = 1,
  kIconListViews = 2,
  kIconListFourEntries = 3,
  kIconListFonts = 4,
  kIconListSizes = 5,
  kIconListNamedStyles = 9,
  kIconListBarSets = 14,
  kIconListStatusText = 17,
};
inline constexpr WORD kIconListPairs = 18;

// The icon-bar set-up names each list by the two words the bar sends for it (kind 1 to 18).
void SetIconBarListPair(WORD kind, WORD first, WORD second);
// The bar's two hidden lists the font and style lists are built in (null: none).
void SetIconBarHiddenLists(HWND first, HWND second);

// The number of entries of the list the two words name (0 when there is nothing to offer) with the
// current entry in *current. Answers only while the active window shows a view, made current for the
// time of the call.
WORD AnswerIconBarList(WORD first, WORD second, WORD* current, WORD ignored, WORD ignoredToo);

// The icon-bar sets by name (at most 16 characters each) and the index of the current one that is
// shown (-1 none), in a block of the default pool: a 16-bit count, the 16-bit current index, then the
// names. Null when the icon-bar manager or its window is missing.
struct IconBarSetList {
  WORD count;
  SHORT current;
};
inline constexpr int kIconBarSetNameRoom = 17;
// Name i (from 0) of the list.
inline LPSTR IconBarSetName(IconBarSetList* list, WORD i) {
  return reinterpret_cast<LPSTR>(list + 1) + static_cast<size_t>(i) * kIconBarSetNameRoom;
}
HGLOBAL ListIconBarSets();

// The font sizes the size list offers, in points.
inline constexpr WORD kIconListSizePoints[] = {4,  6,  8,  9,  10, 11, 12, 14, 16, 18,
                                               20, 22, 24, 30, 36, 42, 48, 60, 72};
