// What the Named Styles and Define Style dialogs do with a document's array of named styles: style
// ids, copies of a style and of the array, unique names, the name lists, deleting a style and
// telling whether an edited style differs from the document's. Kept to the dialogs' own needs in
// their own namespace; the data side's routines of the same names take their place as they come.
#pragma once

#include <string>
#include <vector>

#include "datamgr/styles/styleclasses.h"
#include "wintypes.h"

namespace namedstylework {

// The id of the document's style of the index.
inline LONG StyleIdOf(int index) {
  return MakeStyleId(static_cast<WORD>(index), kDocumentStyleArray);
}
// The index of an id, -1 for no style.
inline int StyleIndexOf(LONG id) {
  return id == kNoStyleId ? -1 : static_cast<int>(StyleIdIndex(id));
}

// The style of the index when the array holds one that is not deleted (its name not empty), else null.
RStyleSheet* LiveStyle(const RStyleArray* styles, int index);

// A new style as the "Normal" style is made: no parent, the panel attributes of new objects (white
// fill, black pen and text, no shadow, one point, no borders), data font 12 and label font 10 points,
// the label shown above. Null without memory.
RStyleSheet* NewDefaultStyle();
// A copy (null without memory).
RStyleSheet* CopyStyle(const RStyleSheet& style);
// A deep copy of the array; null without memory.
RStyleArray* CopyStyleArray(const RStyleArray& styles);
// A copy of the style in the first empty slot, else at the end: its index, -1 without memory.
int AddStyleCopy(const RStyleSheet& style, RStyleArray* styles);
// Frees the style of the index and empties its slot (the last slot goes): for a style nothing can
// have taken up yet.
void DiscardStyle(int index, RStyleArray* styles);

// The highest index of a style of that name, -1 when none.
int FindNamedStyle(const std::string& name, const RStyleArray& styles);
// The name when no style has it yet, else the name followed by 1, 2, ...; an empty name starts from
// "Style". Empty when every number up to 32766 is taken.
std::string MakeUniqueStyleName(const std::string& name, const RStyleArray& styles);

// Fills a combo box or list box with the names of the styles that are not deleted, each item's data
// its style id; -1 when the array has no style.
int FillStyleNameList(HWND control, const RStyleArray* styles);
// The style leaves the array: its name is emptied (the slot stays, so ids keep their meaning) and
// the styles based on it are based on its parent.
void DeleteNamedStyle(int index, RStyleArray* styles);

// Whether a style and its edited version differ in anything but the name.
BOOL StyleSheetsDiffer(const RStyleSheet& held, const RStyleSheet& edited);
// The indexes of the styles of before that edited changes (or that edited no longer holds).
std::vector<int> ChangedStyles(const RStyleArray& before, const RStyleArray& edited);

}  // namespace namedstylework
