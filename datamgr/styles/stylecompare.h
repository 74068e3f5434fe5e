// Whether an edited named style differs from the document's version of it, so that only the objects
// of styles that really changed are styled again. The members are compared one by one up to the
// first difference; the name takes no part. Each answers 0 at once for one object given twice.
#pragma once

#include "datamgr/styles/styleclasses.h"
#include "wintypes.h"

// 1 when the two styles differ: which placements are given (the label's), the four states, the
// placements the first gives, the fonts, the object styles, the parent.
BOOL StyleSheetsDiffer(const RStyleSheet& held, const RStyleSheet& edited);
// 1 when strikeout, underline, style, alignment, relief, face (with its case) or size differ.
BOOL FontsDiffer(const RFont& a, const RFont& b);
// 1 when the given flags, the label-outside state, a colour the first gives, its border width or its
// borders differ.
BOOL ObjectStylesDiffer(const RObjectStyle& a, const RObjectStyle& b);
// Line styles differ, or the widths do. A width under line style 0 counts too: the border page sets a
// chosen width only with line style 0, so a width-only edit must style its objects again.
BOOL BorderWidthsDiffer(const RBorderWidth& a, const RBorderWidth& b);
