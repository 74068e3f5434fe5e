// A group on the clipboard and in the undo record: cut and undone it comes back with its members in
// their own entries; copied and pasted a new group holds copies of the members.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/documents/selectionbits.h"
#include "winmgr/objects/groupobject.h"
#include "winmgr/views/designkeys.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/objectpaste.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/tests/objectclipboard_testing.h"

namespace {

using cliptest::DesignClipboard;
using cliptest::kInch;
using cliptest::Own;

// Three objects, the first two grouped.
class GroupClipboard : public DesignClipboard {
 protected:
  void SetUp() override {
    DesignClipboard::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (BYTE i = 1; i <= 3; ++i)
      Add(std::vector<BYTE>(i, i), LongRect{i * kInch, 0, i * kInch + kInch / 2, kInch / 4});
    ClearUndo();
    DeselectAllObjects();
    ToggleObjectSelection(1, kSelectExtendShift);
    ToggleObjectSelection(2, kSelectExtendShift);
    group_ = GroupSelection();
    ASSERT_NE(group_, 0);
    ASSERT_EQ(CountGroupMembers(&Page()->entries[group_ - 1]), 2);
  }
  // The own bytes of the group's members, oldest first.
  std::vector<std::vector<BYTE>> MembersOf(WORD group) {
    std::vector<std::vector<BYTE>> bytes;
    const GroupMembers members = GetGroupMembers(&Page()->entries[group - 1]);
    for (WORD i = members.oldest, steps = 0; i != 0 && steps++ < Page()->count;
         i = Page()->entries[i - 1].previous)
      bytes.push_back(Own(&Page()->entries[i - 1])->own);
    return bytes;
  }
  WORD group_ = 0;
};

const std::vector<std::vector<BYTE>> kMembers{{1}, {2, 2}};

TEST_F(GroupClipboard, ACutGroupUndoneComesBackWithItsMembersInTheirOwnEntries) {
  ASSERT_EQ(MembersOf(group_), kMembers);
  DeselectAllObjects();
  ToggleObjectSelection(group_, 0);
  ASSERT_EQ(CutOrCopySelection(WM_CUT), 1);
  ASSERT_EQ(Page()->entries[group_ - 1].handler, nullptr);
  ASSERT_EQ(UndoDesignChange(), 1);
  ASSERT_NE(Page()->entries[group_ - 1].handler, nullptr);
  EXPECT_EQ(MembersOf(group_), kMembers);
  EXPECT_EQ(Drawn(), (std::vector<WORD>{group_, 3}));
}

TEST_F(GroupClipboard, ACopiedGroupPastesAsANewGroupOfCopiedMembers) {
  DeselectAllObjects();
  ToggleObjectSelection(group_, 0);
  HGLOBAL stream = SerializeViewObjectsForClipboard(0, FALSE);
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(PasteViewObjects(stream, 1, kPasteAsNew), 1);
  GlobalFree(stream);
  const std::vector<WORD> drawn = Drawn();
  ASSERT_EQ(drawn.size(), 3u);
  const WORD copy = drawn.front();
  ASSERT_NE(copy, group_);
  EXPECT_EQ(MembersOf(copy), kMembers);
  EXPECT_EQ(MembersOf(group_), kMembers) << "the original keeps its own";
}

}  // namespace
