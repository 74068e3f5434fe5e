// Id arrays, counted id lists, packed arrays, checked and cyclic object-array access.
#include "utils/idarray.h"

#include <gtest/gtest.h>

#include "utils/exceptions.h"

namespace {

TEST(FieldIdArray, AddAndCopy) {
  RFieldIDArray a;
  EXPECT_EQ(AddFieldId(0x00010002, &a), 0);
  EXPECT_EQ(AddFieldId(0x7FFF0001, &a), 1);
  EXPECT_EQ(AddFieldId(0xAAAAAAAA, &a), 2);
  RFieldIDArray copy(a);
  ASSERT_EQ(copy.GetSize(), 3);
  EXPECT_EQ(copy[0], 0x00010002u);
  EXPECT_EQ(copy[2], 0xAAAAAAAAu);
  a.SetAt(0, 5);
  EXPECT_EQ(copy[0], 0x00010002u);
  EXPECT_TRUE(copy.IsKindOf(RUNTIME_CLASS(CDWordArray)));
  EXPECT_EQ(RUNTIME_CLASS(RFieldIDArray)->m_pBaseClass, RUNTIME_CLASS(CDWordArray));
  RFieldIDArray empty;
  RFieldIDArray emptyCopy(empty);  // NOLINT(performance-unnecessary-copy-initialization): the copy is tested
  EXPECT_EQ(emptyCopy.GetSize(), 0);
}

TEST(TableIdArray, AddFindAndCopy) {
  RTableIDArray a;
  for (WORD id : {3, 1, 4, 1, 5}) AddTableId(id, &a);
  struct Case {
    WORD id;
    int start;
    int want;
  } cases[] = {{1, 0, 1}, {1, 2, 3}, {1, 4, -1}, {3, 0, 0}, {5, 4, 4}, {9, 0, -1}, {3, 99, -1}, {3, -5, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(FindTableId(c.id, c.start, &a), c.want) << c.id << " from " << c.start;
  RTableIDArray copy(a);
  EXPECT_EQ(copy.GetSize(), 5);
  EXPECT_EQ(copy[4], 5);
  EXPECT_TRUE(copy.IsKindOf(RUNTIME_CLASS(CWordArray)));
}

TEST(CountedIdList, SameItemsInTheSameOrder) {
  DWORD ab[] = {0x10001, 0x10002};
  DWORD ba[] = {0x10002, 0x10001};
  DWORD abc[] = {0x10001, 0x10002, 0x10003};
  const CountedIdList listAB{2, ab}, listAB2{2, abc}, listBA{2, ba}, listABC{3, abc}, none{0, nullptr};
  EXPECT_EQ(IsSameDwordList(&listAB, &listAB2), 1);
  EXPECT_EQ(IsSameDwordList(&listAB, &listBA), 0);
  EXPECT_EQ(IsSameDwordList(&listAB, &listABC), 0);
  EXPECT_EQ(IsSameDwordList(&none, &none), 1);
  EXPECT_EQ(IsSameDwordList(&none, nullptr), 1);
  EXPECT_EQ(IsSameDwordList(&listAB, nullptr), 0);
}

TEST(PackedArray, ElementsFromByteFive) {
  // 3 elements of 4 bytes, kind 7.
  const BYTE block[] = {3, 0, 4, 0, 7, 'a', 'a', 'a', 'a', 'b', 'b', 'b', 'b', 'c', 'c', 'c', 'c'};
  for (WORD n = 0; n < 3; ++n) {
    const auto* item = static_cast<const BYTE*>(GetPackedArrayItem(block, n));
    ASSERT_EQ(item, block + 5 + std::ptrdiff_t{4} * n);
    EXPECT_EQ(*item, 'a' + n);
  }
  EXPECT_EQ(GetPackedArrayItem(block, 3), nullptr);
  EXPECT_EQ(GetPackedArrayItem(static_cast<const void*>(nullptr), 0), nullptr);
  // Counts above 255 are read as little-endian words.
  BYTE big[5 + 300] = {0x2C, 0x01, 1, 0, 0};
  EXPECT_EQ(GetPackedArrayItem(static_cast<void*>(big), 299), big + 5 + 299);
  EXPECT_EQ(GetPackedArrayItem(static_cast<void*>(big), 300), nullptr);
}

// The boundary exception the access threw, null when it threw none.
template <class Access>
CException* BoundaryCaught(Access access) {
  CException* caught = nullptr;
  TRY {
    access();
  }
  CATCH(RBoundaryException, e) {
    caught = e;
  }
  END_CATCH
  return caught;
}

TEST(ObjectArray, IndexPastTheEndThrowsTheBoundaryException) {
  CObArray a;
  CObArray element;
  a.Add(&element);
  EXPECT_EQ(GetArrayElement(0, &a), &element);
  for (int index : {1, 2, -1}) {
    CException* caught = BoundaryCaught([&] { GetArrayElement(index, &a); });
    ASSERT_NE(caught, nullptr) << index;
    EXPECT_FALSE(caught->m_bAutoDelete);
  }
}

TEST(ObjectArray, TheSlotAddressIsCheckedAsTheElementIs) {
  CObArray a;
  CObArray first;
  CObArray second;
  a.Add(&first);
  a.Add(&second);
  // The last index answers the last slot, and writing through it changes the array.
  CObject** slot = GetArrayElementAddress(1, &a);
  EXPECT_EQ(*slot, &second);
  *slot = &first;
  EXPECT_EQ(a.GetAt(1), &first);
  for (int index : {2, -1})
    EXPECT_NE(BoundaryCaught([&] { GetArrayElementAddress(index, &a); }), nullptr) << index;
}

TEST(ObjectArray, WindowsExceptionIsCaughtByItsClass) {
  bool caught = false;
  TRY {
    ThrowWindowsException();
  }
  CATCH(RBoundaryException, e) {
    ADD_FAILURE();
  }
  AND_CATCH(RWindowsException, e) {
    caught = true;
  }
  END_CATCH
  EXPECT_TRUE(caught);
}

class Counted : public CObject {
 public:
  explicit Counted(int* live) : live_(live) { ++*live_; }
  ~Counted() override { --*live_; }

 private:
  int* live_;
};

TEST(OwningObArray, CyclicSteppingSkipsEmptySlots) {
  int live = 0;
  ROwningObArray a;  // [x, null, y]
  a.Add(new Counted(&live));
  a.Add(nullptr);
  a.Add(new Counted(&live));
  struct Case {
    bool forward;
    int start;
    int steps;
    int want;
  } cases[] = {
      {true, 2, 1, 0}, {false, 0, 1, 2}, {true, 0, 1, 2}, {false, 2, 1, 0}, {true, 0, 2, 0},
      {true, 1, 1, 2}, {false, 1, 1, 0}, {true, 0, 0, 0}, {true, 0, 5, 2},
  };
  for (const Case& c : cases) {
    const int got =
        c.forward ? a.NextOccupiedIndex(c.start, c.steps) : a.PreviousOccupiedIndex(c.start, c.steps);
    EXPECT_EQ(got, c.want) << (c.forward ? "next" : "previous") << " from " << c.start << " by " << c.steps;
  }
  EXPECT_EQ(live, 2);
}

TEST(OwningObArray, NoOccupiedElementAnswersMinusOneAndDeletingFreesElements) {
  ROwningObArray empty;
  EXPECT_EQ(empty.NextOccupiedIndex(0, 1), -1);
  empty.Add(nullptr);
  EXPECT_EQ(empty.PreviousOccupiedIndex(0, 1), -1);
  int live = 0;
  {
    ROwningObArray owner;
    owner.Add(new Counted(&live));
    owner.Add(new Counted(&live));
    EXPECT_EQ(live, 2);
  }
  EXPECT_EQ(live, 0);
}

}  // namespace
