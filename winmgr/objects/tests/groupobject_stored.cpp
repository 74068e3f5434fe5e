// The group object's member chain: made of the selected objects of a page, written after its common
// part with each member's head and stored form, read back into the page's next entries (with and
// without the members' placement words), given back to the drawing chain where the group stood, and
// freed with its members.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/documents/objectmessages.h"
#include "utils/docstream.h"
#include "winmgr/objects/groupobject.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/tests/stored_testing.h"

namespace {

using storedtest::StoredInput;

constexpr WORD kCurrentRevision = 69;
constexpr WORD kRevisionWithoutPlacements = 6;
constexpr size_t kCommonPart = 56;

// A view of one page that is current for the test's time.
class OnePageView {
 public:
  OnePageView() : handle_(NewViewRecord()), view_(LockViewRecord(handle_)) {
    // The kinds as the reader knows them at start-up.
    InstallObjectKinds();
    view_->pageCount = 1;
    view_->currentPage = 1;
    view_->pages = new ViewObjectTable[1]();
    scope_ = new CurrentViewScope(view_);
  }
  ~OnePageView() {
    delete scope_;
    UnlockViewRecord(handle_);
    FreeViewRecordData(handle_);
  }
  OnePageView(const OnePageView&) = delete;
  OnePageView& operator=(const OnePageView&) = delete;
  ViewObjectTable& Page() { return view_->pages[0]; }
  ViewObjectEntry& At(WORD index) { return Page().entries[index - 1]; }
  // A rectangle object at the front of the chain.
  WORD AddRectangle(const LongRect& rect, WORD placement, bool selected) {
    const WORD index = LinkNewViewObject(&Page());
    ViewObjectEntry& e = At(index);
    SetObjectHandler(kObjectKindRectangle, &e);
    e.kind = kObjectKindRectangle;
    e.rect = rect;
    e.placement.kind = placement;
    e.namedStyle = -1;
    e.selected = selected ? 1 : 0;
    return index;
  }
  // A group made of the selected objects and put at the front of the chain.
  WORD AddGroup(const LongRect& rect) {
    ViewObjectEntry record{};
    InitViewObject(&record);
    SetObjectHandler(kObjectKindGroup, &record);
    record.kind = kObjectKindGroup;
    record.namedStyle = -1;
    record.handler(&record, kObjectCreate, 0, reinterpret_cast<LPARAM>(&rect));
    const WORD index = LinkNewViewObject(&Page());
    const WORD next = At(index).next;
    At(index) = record;
    At(index).next = next;
    At(index).previous = 0;
    return index;
  }
  std::vector<WORD> Chain() {
    std::vector<WORD> chain;
    for (WORD i = Page().drawHead; i != 0 && chain.size() <= Page().count; i = At(i).next) chain.push_back(i);
    return chain;
  }

 private:
  HANDLE handle_;
  ViewRecord* view_;
  CurrentViewScope* scope_ = nullptr;
};

std::vector<BYTE> Written(ViewObjectEntry& object) {
  ArchiveStream archive;
  InitArchiveStream(TRUE, &archive);
  EXPECT_EQ(object.handler(&object, kObjectWrite, 0, reinterpret_cast<LPARAM>(&archive)), 0);
  std::vector<BYTE> written(archive.buffer, archive.buffer + archive.held);
  FreeArchiveStream(&archive);
  return written;
}

TEST(GroupObject, CreatingTakesTheSelectedObjectsOutOfTheChainAsItsMembersOldestFirst) {
  OnePageView view;
  const WORD a = view.AddRectangle({0, 0, 100, 100}, kPlacementRepeatedBody, true);
  const WORD b = view.AddRectangle({200, 0, 300, 100}, kPlacementRepeatedBody, false);
  const WORD c = view.AddRectangle({400, 0, 500, 100}, kPlacementRepeatedBody, true);
  const WORD g = view.AddGroup({0, 0, 500, 100});
  EXPECT_EQ(view.Chain(), (std::vector<WORD>{g, b}));
  ViewObjectEntry& group = view.At(g);
  EXPECT_EQ(GetGroupMembers(&group).oldest, a);
  EXPECT_EQ(GetGroupMembers(&group).newest, c);
  EXPECT_EQ(CountGroupMembers(&group), 2);
  EXPECT_EQ(group.flagWord & (kGroupBoundBit | kGroupFormBits), kGroupBoundBit);
  // Members keep their selected words while grouped and link newest to oldest along next.
  EXPECT_EQ(view.At(a).selected, 1);
  EXPECT_EQ(view.At(c).next, a);
  EXPECT_EQ(view.At(a).previous, c);
  EXPECT_EQ(group.handler(&group, kObjectGetKind, 0, 0), kObjectKindGroup);
}

TEST(GroupObject, WrittenAfterItsCommonPartWithEachMembersHeadAndReadBackIntoTheNextEntries) {
  struct Case {
    const char* name;
    WORD revision;
    DWORD memberHead;
  } cases[] = {{"current revision", kCurrentRevision, 8},
               {"revision 6: kind and tab position only", kRevisionWithoutPlacements, 4}};
  std::vector<BYTE> stored;
  {
    OnePageView source;
    source.AddRectangle({10, 20, 110, 120}, kPlacementRepeatedBody, true);
    source.AddRectangle({200, 20, 300, 120}, kPlacementPageHeader, true);
    const WORD g = source.AddGroup({10, 20, 300, 120});
    ViewObjectEntry& group = source.At(g);
    stored = Written(group);
    EXPECT_EQ(stored.size(), group.handler(&group, kObjectDataSize, 0, 0));
    ASSERT_EQ(stored.size(), kCommonPart + 2 + 2 * (8 + kCommonPart));
    EXPECT_EQ(ReadLE16(&stored[kCommonPart]), 2);
    // The oldest member first: its kind, tab position, layout number and placement kind.
    EXPECT_EQ(ReadLE16(&stored[kCommonPart + 2]), kObjectKindRectangle);
    EXPECT_EQ(ReadLE16(&stored[kCommonPart + 8]), kPlacementRepeatedBody);
    EXPECT_EQ(ReadLE16(&stored[kCommonPart + 2 + 8 + kCommonPart + 6]), kPlacementPageHeader);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> bytes = stored;
    if (c.memberHead == 4) {
      // The common parts as revision 6 stored them (rectangle, two colours, line width, font, flag
      // word, one macro byte), and each member's head without its layout number and placement kind.
      const auto oldCommon = [](LONG left) {
        return storedtest::Record{}
            .L(static_cast<DWORD>(left))
            .L(20)
            .L(static_cast<DWORD>(left + 100))
            .L(120)
            .L(0)
            .L(0)
            .W(0)
            .L(0)
            .W(0)
            .W(0)
            .W(0)
            .B(0)
            .bytes;
      };
      bytes = storedtest::Record{}
                  .Bytes(oldCommon(10))
                  .W(2)
                  .W(kObjectKindRectangle)
                  .W(0)
                  .Bytes(oldCommon(10))
                  .W(kObjectKindRectangle)
                  .W(0)
                  .Bytes(oldCommon(200))
                  .bytes;
    }
    OnePageView target;
    const WORD g = LinkNewViewObject(&target.Page());
    SetObjectHandler(kObjectKindGroup, &target.At(g));
    StoredInput input(bytes, c.revision);
    DocumentInput context;
    ASSERT_EQ(target.At(g).handler(&target.At(g), kObjectRead, 0, reinterpret_cast<LPARAM>(&context)), 0);
    EXPECT_EQ(context.status, 0);
    EXPECT_EQ(input.Position(), bytes.size());
    ASSERT_EQ(target.Page().count, 3);
    EXPECT_EQ(target.Chain(), (std::vector<WORD>{g}));
    ViewObjectEntry& group = target.At(g);
    EXPECT_EQ(GetGroupMembers(&group).oldest, 2);
    EXPECT_EQ(GetGroupMembers(&group).newest, 3);
    EXPECT_EQ(target.At(2).rect.left, 10);
    EXPECT_EQ(target.At(3).rect.left, 200);
    EXPECT_EQ(target.At(3).placement.kind, c.memberHead == 8 ? kPlacementPageHeader : 0);
    EXPECT_EQ(target.At(2).previousTab, -1);
    EXPECT_EQ(target.At(2).selected, 1);
    // The view's regroup after reading finds the members out of the chain already.
    EXPECT_EQ(group.handler(&group, kObjectUngroup, kObjectRegroupFlag, g), g);
    EXPECT_EQ(target.Chain(), (std::vector<WORD>{g}));
  }
}

TEST(GroupObject, AReadCutShortIsAStreamError) {
  OnePageView source;
  source.AddRectangle({10, 20, 110, 120}, kPlacementRepeatedBody, true);
  const WORD g = source.AddGroup({10, 20, 110, 120});
  const std::vector<BYTE> stored = Written(source.At(g));
  for (size_t cut : {kCommonPart + 1, kCommonPart + 5, stored.size() - 1}) {
    SCOPED_TRACE(cut);
    OnePageView target;
    const WORD t = LinkNewViewObject(&target.Page());
    SetObjectHandler(kObjectKindGroup, &target.At(t));
    StoredInput input(std::vector<BYTE>(stored.begin(), stored.begin() + static_cast<long>(cut)),
                      kCurrentRevision);
    DocumentInput context;
    const LRESULT status =
        target.At(t).handler(&target.At(t), kObjectRead, 0, reinterpret_cast<LPARAM>(&context));
    EXPECT_NE(status | context.status, 0);
  }
}

TEST(GroupObject, UngroupPutsTheMembersInTheGroupsPlaceAndFreeingTakesThemAlong) {
  OnePageView view;
  const WORD back = view.AddRectangle({0, 0, 10, 10}, kPlacementRepeatedBody, false);
  const WORD a = view.AddRectangle({0, 0, 100, 100}, kPlacementRepeatedBody, true);
  const WORD c = view.AddRectangle({400, 0, 500, 100}, kPlacementRepeatedBody, true);
  const WORD g = view.AddGroup({0, 0, 500, 100});
  const WORD front = view.AddRectangle({0, 0, 10, 10}, kPlacementRepeatedBody, false);
  ASSERT_EQ(view.Chain(), (std::vector<WORD>{front, g, back}));
  // Ungroup keeping the group (empty, in the chain), then regroup: as before.
  ViewObjectEntry* group = &view.At(g);
  EXPECT_EQ(group->handler(group, kObjectUngroup, kObjectUngroupKeepFlag, g), g);
  EXPECT_EQ(view.Chain(), (std::vector<WORD>{front, c, a, g, back}));
  EXPECT_EQ(group->handler(group, kObjectUngroup, kObjectRegroupFlag, g), g);
  EXPECT_EQ(view.Chain(), (std::vector<WORD>{front, g, back}));
  // Ungroup: the members where the group was, the group's entry free.
  const LRESULT answer = group->handler(group, kObjectUngroup, 0, g);
  EXPECT_EQ(LOWORD(answer), c);
  EXPECT_EQ(HIWORD(answer), 2);
  EXPECT_EQ(view.Chain(), (std::vector<WORD>{front, c, a, back}));
  EXPECT_EQ(view.At(g).handler, nullptr);
  // A group freed frees its members' entries too.
  view.At(a).selected = 1;
  view.At(c).selected = 1;
  const WORD again = view.AddGroup({0, 0, 500, 100});
  view.At(again).handler(&view.At(again), kObjectDestroy, 0, 0);
  EXPECT_EQ(view.At(a).handler, nullptr);
  EXPECT_EQ(view.At(c).handler, nullptr);
  // A member taken out of a group goes to the front of the chain, not selected; the group keeps
  // the others.
  const WORD d = view.AddRectangle({0, 0, 50, 50}, kPlacementRepeatedBody, true);
  const WORD e = view.AddRectangle({60, 0, 90, 50}, kPlacementRepeatedBody, true);
  view.At(back).selected = 1;
  const WORD third = view.AddGroup({0, 0, 90, 50});
  ViewObjectEntry* made = &view.At(third);
  ASSERT_EQ(CountGroupMembers(made), 3);
  EXPECT_EQ(RemoveFromGroup(made, &view.At(d)), third);
  EXPECT_EQ(CountGroupMembers(made), 2);
  EXPECT_EQ(GetGroupMembers(made).oldest, back);
  EXPECT_EQ(GetGroupMembers(made).newest, e);
  EXPECT_EQ(view.Chain().front(), d);
  EXPECT_EQ(view.At(d).selected, 0);
  EXPECT_EQ(RemoveFromGroup(made, &view.At(front)), 0);
  // An empty group is never hit and answers 0 for its members.
  ViewObjectEntry empty{};
  SetObjectHandler(kObjectKindGroup, &empty);
  EXPECT_EQ(empty.handler(&empty, kObjectHitTest, kObjectHitOverlap, 0), 0);
  EXPECT_EQ(empty.handler(&empty, kObjectPaint, 0, 0), 0);
}

}  // namespace
