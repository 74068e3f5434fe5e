// Allocation failures in the class library become the memory exception and leave the objects
// they happened in as they were.
#include <gtest/gtest.h>

#include "classlib/array.h"
#include "classlib/cstring.h"
#include "classlib/except.h"
#include "classlib/list.h"
#include "classlib/map.h"
#include "heap.h"

namespace {

class Plain : public CObject {};

struct FailureOff {
  ~FailureOff() { MemDebugFailAfter(-1); }
};

// Runs the step with the next allocation refused; true when it raised the memory exception.
template <class F>
bool RaisesMemoryException(F step) {
  bool raised = false;
  MemDebugFailAfter(0);
  TRY {
    step();
  }
  CATCH(CMemoryException, e) {
    raised = true;
  }
  END_CATCH
  MemDebugFailAfter(-1);
  return raised;
}

TEST(ClasslibMemory, ObjectNewThrows) {
  FailureOff off;
  EXPECT_TRUE(RaisesMemoryException([] { delete new Plain; }));
  Plain* p = new Plain;  // and works again afterwards
  delete p;
}

TEST(ClasslibMemory, StringsKeepTheirValue) {
  FailureOff off;
  CString s("short");
  EXPECT_TRUE(RaisesMemoryException([&] { s += " and a longer tail"; }));
  EXPECT_STREQ(s, "short");
  EXPECT_TRUE(RaisesMemoryException([&] { s.GetBuffer(100); }));
  EXPECT_STREQ(s, "short");
  EXPECT_TRUE(RaisesMemoryException([&] { s.Format("%d", 123456); }));
  EXPECT_STREQ(s, "short");
}

TEST(ClasslibMemory, CollectionsKeepTheirElements) {
  FailureOff off;
  CDWordArray a;
  a.SetSize(4, 0);
  a[3] = 42;
  a.FreeExtra();
  EXPECT_TRUE(RaisesMemoryException([&] { a.Add(1); }));
  EXPECT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a[3], 42u);
  EXPECT_TRUE(RaisesMemoryException([&] { a.InsertAt(0, 9, 3); }));
  EXPECT_EQ(a.GetSize(), 4);

  CStringList l;
  EXPECT_TRUE(RaisesMemoryException([&] { l.AddTail("x"); }));
  EXPECT_EQ(l.GetCount(), 0);
  l.AddTail("x");
  EXPECT_EQ(l.GetCount(), 1);

  CMapStringToPtr m;
  EXPECT_TRUE(RaisesMemoryException([&] { m.SetAt("k", nullptr); }));
  EXPECT_EQ(m.GetCount(), 0);
  m.SetAt("k", &m);
  void* v = nullptr;
  EXPECT_TRUE(m.Lookup("k", v));
}

}  // namespace
