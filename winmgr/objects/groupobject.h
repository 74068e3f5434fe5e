// The group object: several objects of a page bound into one that is selected, moved, sized,
// stored and styled as one, while each member keeps its kind, its data and its own placement. The
// members are entries of the same page, out of its drawing chain, linked to each other the way the
// chain links its objects: from the newest member along next to the oldest, from the oldest along
// previous to the newest. The group's own rectangle is stored with it; it follows the members only
// when asked to lay itself out again (kObjectRelayoutMembers).
//
// Its handler is GroupHandler (objecthandlers.h). Ungrouping splices the members back into the
// drawing chain where the group was; after reading a document the members stay out of the chain,
// so the view's regroup call (kObjectUngroup with kObjectRegroupFlag) finds them grouped already.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// The group's flag word: bit 0 while the members are bound (out of the drawing chain); bits 1 and 2
// the check-box or radio-button form of a group of buttons bound to one field (0 a plain group).
inline constexpr WORD kGroupBoundBit = 0x0001;
inline constexpr WORD kGroupFormBits = 0x0006;
// kObjectUngroup's flag that clears the members' selected words as they are counted.
inline constexpr DWORD kObjectUngroupClearSelection = 0x0040;

// The group's oldest and newest member (0 and 0 for an empty group or another kind).
struct GroupMembers {
  WORD oldest;
  WORD newest;
};
GroupMembers GetGroupMembers(const ViewObjectEntry* group);
// The number of members.
WORD CountGroupMembers(const ViewObjectEntry* group);
// Takes the member out of the group's chain and puts it at the front of the drawing chain, not
// selected: the group's index (0 when the member is not one of the group's).
WORD RemoveFromGroup(ViewObjectEntry* group, ViewObjectEntry* member);
