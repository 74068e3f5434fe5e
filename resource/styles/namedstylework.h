// What the Named Styles and Define Style dialogs add to the named styles' routines
// (datamgr/styles/namedstyles.h): the ids of the document's styles, the styles that are not
// deleted, taking back a style nothing has used yet, the name lists of the two dialogs' boxes, and
// which styles an edit changed.
#pragma once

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

// Frees the style of the index and empties its slot (the last slot goes): for a style nothing can
// have taken up yet.
void DiscardStyle(int index, RStyleArray* styles);

// Fills a combo box or list box with the names of the styles that are not deleted, each item's data
// its style id; -1 when the array has no style.
int FillStyleNameList(HWND control, const RStyleArray* styles);

// The indexes of the styles of before that edited changes (or that edited no longer holds).
std::vector<int> ChangedStyles(const RStyleArray& before, const RStyleArray& edited);

}  // namespace namedstylework
