// The arrays of named styles and what is done with them: the document's own and the program-wide one,
// reached by a style id; adding, finding, naming, copying and freeing styles; a style's parent and
// the chain of its ancestors; the change of a parent carried to the styles based on it; deleting a
// style. Where the arrays are kept belongs to design mode, which installs the lookup at start-up;
// until it does there are no named styles.
//
// A parent must be a style of the same array; a based-on id that names a style past the array's end,
// an empty slot, another array or a style whose own chain leads back to it reads as no parent, and
// every walk along a chain stops at a style it has met before, so a damaged document cannot hold a
// walk for ever.
#pragma once

#include <vector>

#include "datamgr/styles/styleclasses.h"
#include "wintypes.h"

struct DocumentData;

// The slot holding the array of named styles: the document's own when documentStyles is set, else
// the program-wide one; document null means the current view's document. Null: no such slot.
using StyleArraySlotLookup = RStyleArray** (*)(BOOL documentStyles, DocumentData* document);
// Installs the lookup (null: none); answers the previous one.
StyleArraySlotLookup SetStyleArraySlotLookup(StyleArraySlotLookup lookup);
RStyleArray** GetStyleArraySlot(BOOL documentStyles, DocumentData* document);
// The array the slot holds, null without a slot or an array.
RStyleArray* GetStyleArray(BOOL documentStyles, DocumentData* document);

// The style an id names (a deleted one included: its name is empty); null for -1 and for an id past
// its array or naming an empty slot.
RStyleSheet* GetNamedStyle(LONG styleId, DocumentData* document);
RStyleSheet* GetArrayStyle(const RStyleArray& array, WORD index);
// The first colour of the object style the named style holds (document null: the current view's
// document); kNoNamedStyleColour when the id names no style.
inline constexpr DWORD kNoNamedStyleColour = 0xFFFFFFFFu;
DWORD GetNamedStyleColour(LONG styleId, DocumentData* document = nullptr);

// A copy of the style into the first empty slot, else at the end: its index, or -1000 without memory.
int AddStyleCopy(const RStyleSheet& style, RStyleArray* array);
// The highest index whose style has the name (by the program's text comparison); -1 when none.
int FindNamedStyle(LPCSTR name, const RStyleArray& array);
// The name itself when free (an empty one becomes "Style"), else the first free "%s%d" from 1 to
// 32766. When all are taken the class library's resource exception is raised.
void MakeUniqueStyleName(LPCSTR name, const RStyleArray& array, RString* unique);
// The name of a copy of the style named: "Copy of %s " made unique.
void MakeCopyStyleName(LPCSTR copied, const RStyleArray& array, RString* unique);
// Brings the named styles of another document's array into the target: a style the target has under
// the same name and with the same settings (its parent read as the target knows it) is the target's
// own; another one of a name the target has arrives under a unique name; the rest keep theirs, each
// appended with its parent's number in the target. numbers gets, by source index, the target index
// the source's ids are to name (-1: an empty slot or a deleted style). FALSE without memory, the
// target then as it was.
BOOL MergeNamedStyles(const RStyleArray& source, RStyleArray* target, std::vector<int>* numbers);
// The id a source object held, as the target names it after the merge: ids of the program-wide array
// and -1 stay; a document id the merge did not bring (or past the numbers) becomes -1.
LONG MergedStyleId(LONG styleId, const std::vector<int>& numbers);
// Every style copied, with the array's flag; null without memory.
RStyleArray* CopyStyleArray(const RStyleArray& source);
// Deletes the document's array (or the program-wide one) and clears its slot.
void FreeStyleArray(DocumentData* document, BOOL documentStyles);

// The index of the style's parent, -1 for none (a parent that does not count included).
int GetParentStyleIndex(const RStyleArray& array, WORD index);
// Calls visit with the style and then each ancestor, nearest first, each once; stops when visit
// answers false.
template <class Visit>
void ForEachStyleInChain(const RStyleArray& array, WORD index, Visit visit);
// The parents that do not count become none. When there were any the user is told once, with the
// name of the first; answers how many were put right.
int RepairStyleParents(RStyleArray* array);

// What a style value becomes when its style's parent changes from old to new: a value that was the
// old one becomes the new one, any other stays (as a style change applied to an object).
ThreeState MergeStyleState(const ThreeState& oldState, const ThreeState& newState, const ThreeState& current);
void MergeFont(const RFont& oldFont, const RFont& newFont, const RFont& current, RFont* result);
void MergeObjectStyle(const RObjectStyle& oldStyle, const RObjectStyle& newStyle, const RObjectStyle& current,
                      RObjectStyle* result);
// The child's change from the old parent to the new one (whose id it then is based on): placements
// given as the new parent gives them where the child agreed with the old one on giving them; its
// states, fonts and object styles merged as above; its name kept.
void InheritStyleChange(const RStyleSheet& oldParent, const RStyleSheet& newParent, LONG newParentId,
                        const RStyleSheet& child, RStyleSheet* result);
// The style at the index is to become the new version: every style based on it, from the last to the
// first, inherits the change, which goes on to that style's own children before it is assigned. The
// style itself is left as it is.
void PropagateStyleToChildren(WORD index, const RStyleSheet& newVersion, RStyleArray* array);
// Empties the style's name (its slot stays, so ids keep their meaning); when it had a parent its
// children inherit the change from it to that parent; every child is then based on that parent.
void DeleteNamedStyle(WORD index, RStyleArray* array);

// --- Implementation ------------------------------------------------------------------------------

template <class Visit>
void ForEachStyleInChain(const RStyleArray& array, WORD index, Visit visit) {
  std::vector<bool> met(array.elements.size(), false);
  for (int at = index; at >= 0 && static_cast<size_t>(at) < met.size() && !met[at];
       at = GetParentStyleIndex(array, static_cast<WORD>(at))) {
    met[at] = true;
    const RStyleSheet* style = array.elements[at];
    if (!style || !visit(static_cast<WORD>(at), *style)) return;
  }
}
