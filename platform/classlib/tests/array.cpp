// Arrays: growth, insertion and removal keep the elements in order; strings are copied.
#include "classlib/array.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

template <class A>
std::vector<long> Contents(const A& a) {
  std::vector<long> v;
  v.reserve(static_cast<std::size_t>(a.GetSize()));
  for (int i = 0; i < a.GetSize(); ++i) v.push_back(static_cast<long>(a.GetAt(i)));
  return v;
}

TEST(Array, SetSizeZeroesNewElementsAndShrinks) {
  CWordArray a;
  a.SetSize(3);
  EXPECT_EQ(Contents(a), (std::vector<long>{0, 0, 0}));
  a[1] = 7;
  a.SetSize(1);
  EXPECT_EQ(a.GetUpperBound(), 0);
  a.SetSize(3);  // the storage is reused and the new places are zero again
  EXPECT_EQ(Contents(a), (std::vector<long>{0, 0, 0}));
  a.SetSize(0);
  EXPECT_EQ(a.GetData(), nullptr);
}

TEST(Array, AddGrowsAndKeepsEveryElement) {
  CDWordArray a;
  for (DWORD i = 0; i < 5000; ++i) EXPECT_EQ(a.Add(i * 3), static_cast<int>(i));
  ASSERT_EQ(a.GetSize(), 5000);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(a[i], static_cast<DWORD>(i * 3));
  a.FreeExtra();
  EXPECT_EQ(a.GetSize(), 5000);
  EXPECT_EQ(a[4999], 14997u);
}

TEST(Array, SetAtGrowAndGrowBy) {
  CByteArray a;
  a.SetSize(0, 16);
  a.SetAtGrow(4, 9);
  EXPECT_EQ(Contents(a), (std::vector<long>{0, 0, 0, 0, 9}));
  a.SetAtGrow(2, 5);
  EXPECT_EQ(Contents(a), (std::vector<long>{0, 0, 5, 0, 9}));
  a.ElementAt(0) = 1;
  EXPECT_EQ(a.GetData()[0], 1);
}

TEST(Array, InsertAndRemove) {
  struct Case {
    std::vector<long> start;
    int op;  // 0 insert, 1 remove
    int index;
    int count;
    std::vector<long> want;
  } cases[] = {
      {{1, 2, 3}, 0, 0, 1, {99, 1, 2, 3}}, {{1, 2, 3}, 0, 1, 2, {1, 99, 99, 2, 3}},
      {{1, 2, 3}, 0, 3, 1, {1, 2, 3, 99}}, {{1, 2, 3}, 0, 5, 1, {1, 2, 3, 0, 0, 99}},
      {{1, 2, 3}, 1, 0, 1, {2, 3}},        {{1, 2, 3}, 1, 1, 2, {1}},
      {{1, 2, 3}, 1, 2, 1, {1, 2}},        {{1, 2, 3}, 1, 0, 3, {}},
  };
  for (const Case& c : cases) {
    CUIntArray a;
    for (long v : c.start) a.Add(static_cast<UINT>(v));
    if (c.op == 0) {
      a.InsertAt(c.index, 99, c.count);
    } else {
      a.RemoveAt(c.index, c.count);
    }
    EXPECT_EQ(Contents(a), c.want) << "op " << c.op << " at " << c.index;
  }
}

TEST(Array, AppendCopyAndInsertArray) {
  CPtrArray a, b;
  int x[4];
  a.Add(&x[0]);
  a.Add(&x[1]);
  b.Add(&x[2]);
  b.Add(&x[3]);
  EXPECT_EQ(a.Append(b), 2);
  ASSERT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a[3], &x[3]);
  a.InsertAt(1, &b);
  ASSERT_EQ(a.GetSize(), 6);
  EXPECT_EQ(a[1], &x[2]);
  EXPECT_EQ(a[2], &x[3]);
  EXPECT_EQ(a[3], &x[1]);
  a.InsertAt(0, &a);  // itself: doubles
  EXPECT_EQ(a.GetSize(), 12);
  EXPECT_EQ(a[6], &x[0]);
  b.Copy(a);
  EXPECT_EQ(b.GetSize(), 12);
  EXPECT_EQ(b[11], a[11]);
  EXPECT_EQ(a.Append(a), 12);
  EXPECT_EQ(a.GetSize(), 24);
}

TEST(StringArray, ElementsAreOwnedCopies) {
  CStringArray a;
  {
    CString s("first");
    a.Add(s);
    s = "changed";
  }
  a.Add("second");
  a.InsertAt(0, "zero");
  a.SetAtGrow(5, "five");
  ASSERT_EQ(a.GetSize(), 6);
  EXPECT_STREQ(a[0], "zero");
  EXPECT_STREQ(a[1], "first");
  EXPECT_STREQ(a[2], "second");
  EXPECT_STREQ(a[3], "");
  EXPECT_STREQ(a[5], "five");
  // An element added from another element of the same array, across a reallocation.
  for (int i = 0; i < 50; ++i) a.Add(a[1]);
  EXPECT_STREQ(a[55], "first");
  a.RemoveAt(0, 3);
  EXPECT_STREQ(a[0], "");
  EXPECT_STREQ(a[2], "five");
  CStringArray b;
  b.Copy(a);
  a.RemoveAll();
  EXPECT_STREQ(b[2], "five");
  EXPECT_EQ(b.GetSize(), 53);
}

TEST(ObArray, HoldsPointersWithoutOwningThem) {
  CObArray a;
  CObArray inner;
  a.Add(&inner);
  a.SetAtGrow(2, &inner);
  EXPECT_EQ(a[1], nullptr);
  EXPECT_EQ(a[2], &inner);
  EXPECT_TRUE(a[0]->IsKindOf(RUNTIME_CLASS(CObArray)));
}

}  // namespace
