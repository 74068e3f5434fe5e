// CString: value semantics, searches, direct buffer access and formatting.
#include "classlib/cstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "kernel/resource.h"

namespace {

TEST(CString, IsNeverNullAndCopiesAreIndependent) {
  CString empty;
  CString fromNull(static_cast<LPCSTR>(nullptr));
  EXPECT_STREQ(empty, "");
  EXPECT_STREQ(fromNull, "");
  EXPECT_TRUE(empty.IsEmpty());

  CString a("alpha");
  CString b = a;
  b.SetAt(0, 'A');
  EXPECT_STREQ(a, "alpha");
  EXPECT_STREQ(b, "Alpha");
  CString moved = std::move(b);
  EXPECT_STREQ(moved, "Alpha");
  EXPECT_STREQ(b, "");  // NOLINT(bugprone-use-after-move): a moved-from string is empty
  a = a;
  EXPECT_STREQ(a, "alpha");
  a.Empty();
  EXPECT_EQ(a.GetLength(), 0);
}

TEST(CString, ConcatenatesIncludingWithItself) {
  CString s("ab");
  s += s;
  EXPECT_STREQ(s, "abab");
  s += static_cast<LPCSTR>(s) + 1;  // a tail of itself
  EXPECT_STREQ(s, "ababbab");
  s += 'X';
  EXPECT_STREQ(s, "ababbabX");
  EXPECT_STREQ(CString("x") + "y" + 'z', "xyz");
  EXPECT_STREQ("<" + CString("m") + ">", "<m>");
  EXPECT_STREQ('(' + CString(), "(");
  EXPECT_STREQ(CString('-', 3), "---");
  EXPECT_EQ(CString("a\0b", 3).GetLength(), 3);
}

TEST(CString, Comparisons) {
  CString apple("apple");
  EXPECT_TRUE(apple == "apple");
  EXPECT_TRUE("apple" == apple);
  EXPECT_TRUE(apple != CString("Apple"));
  EXPECT_TRUE(apple < "banana");
  EXPECT_TRUE("banana" > apple);
  EXPECT_TRUE(apple <= "apple");
  EXPECT_LT(apple.Compare("applf"), 0);
  EXPECT_EQ(apple.Compare("apple"), 0);
  EXPECT_EQ(apple.CompareNoCase("APPLE"), 0);
  EXPECT_GT(apple.CompareNoCase("APPL"), 0);
  // The system collation: case decides only between otherwise equal texts.
  EXPECT_TRUE(apple < "Banana");
  EXPECT_LT(CString("apple").Compare("Apple"), 0);
  EXPECT_EQ(CString("\xE9t\xE9").CompareNoCase("\xC9T\xC9"), 0);
  // Equality looks at every byte, not only up to an embedded terminator.
  EXPECT_FALSE(CString("a\0b", 3) == CString("a\0c", 3));
}

TEST(CString, Extraction) {
  const CString s("Hello, world");
  struct Case {
    CString got;
    const char* want;
  } cases[] = {
      {s.Mid(7), "world"},
      {s.Mid(7, 3), "wor"},
      {s.Mid(20), ""},
      {s.Mid(-2, 2), "He"},
      {s.Mid(10, 99), "ld"},
      {s.Left(5), "Hello"},
      {s.Left(-1), ""},
      {s.Left(99), "Hello, world"},
      {s.Right(5), "world"},
      {s.Right(0), ""},
      {s.Right(99), "Hello, world"},
      {s.SpanIncluding("leH"), "Hell"},
      {s.SpanExcluding(",;"), "Hello"},
      {s.SpanExcluding(""), "Hello, world"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.got, c.want);
}

TEST(CString, Searches) {
  const CString s("a.b.c");
  EXPECT_EQ(s.Find('.'), 1);
  EXPECT_EQ(s.Find('x'), -1);
  EXPECT_EQ(s.Find("b.c"), 2);
  EXPECT_EQ(s.Find("bc"), -1);
  EXPECT_EQ(s.Find(""), 0);
  EXPECT_EQ(s.ReverseFind('.'), 3);
  EXPECT_EQ(s.ReverseFind('z'), -1);
  EXPECT_EQ(s.FindOneOf("cb"), 2);
  EXPECT_EQ(s.FindOneOf("xyz"), -1);
  EXPECT_EQ(s.FindOneOf(""), -1);
  EXPECT_EQ(CString().Find('a'), -1);
}

TEST(CString, CaseTrimAndReverse) {
  CString s("  Mixed Case\t\r\n");
  s.TrimRight();
  EXPECT_STREQ(s, "  Mixed Case");
  s.TrimLeft();
  EXPECT_STREQ(s, "Mixed Case");
  s.MakeUpper();
  EXPECT_STREQ(s, "MIXED CASE");
  s.MakeLower();
  EXPECT_STREQ(s, "mixed case");
  s.MakeReverse();
  EXPECT_STREQ(s, "esac dexim");
  CString accented("caf\xE9");  // cp1252 letters change case too
  accented.MakeUpper();
  EXPECT_STREQ(accented, "CAF\xC9");
  CString blank("   ");
  blank.TrimLeft();
  EXPECT_TRUE(blank.IsEmpty());
  CString none;
  none.TrimRight();
  none.MakeUpper();
  EXPECT_STREQ(none, "");
}

TEST(CString, BufferAccess) {
  CString s("abc");
  char* p = s.GetBuffer(10);
  std::strcpy(p, "abcdefgh");
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 8);
  EXPECT_STREQ(s, "abcdefgh");

  p = s.GetBuffer(0);  // never shrinks
  p[3] = '\0';
  s.ReleaseBuffer();
  EXPECT_STREQ(s, "abc");

  p = s.GetBuffer(20);
  std::memcpy(p, "0123456789", 10);
  s.ReleaseBuffer(4);
  EXPECT_STREQ(s, "0123");

  p = s.GetBufferSetLength(6);
  EXPECT_EQ(s.GetLength(), 6);
  std::memcpy(p, "zzzzzz", 6);
  s.ReleaseBuffer();
  EXPECT_STREQ(s, "zzzzzz");
  s.FreeExtra();
  EXPECT_STREQ(s, "zzzzzz");

  CString empty;
  p = empty.GetBuffer(0);
  *p = '\0';
  empty.ReleaseBuffer();
  EXPECT_STREQ(empty, "");
  EXPECT_STREQ(CString(), "");
}

TEST(CString, Format) {
  CString s("old");
  s.Format("%s=%d (%05.1f)%c", "key", -42, 3.14159, '!');
  EXPECT_STREQ(s, "key=-42 (003.1)!");
  CString big;
  big.Format("%300d", 7);
  EXPECT_EQ(big.GetLength(), 300);
  EXPECT_EQ(big[299], '7');
  s.Format("%s", "");
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, LoadsStringTableEntries) {
  static const char text[] = "Forty-two";
  static const ResourceItem items[] = {
      {6, nullptr, 4242, nullptr, reinterpret_cast<const BYTE*>(text), sizeof(text) - 1},
  };
  RegisterResourceTable("", items, 1);
  CString s("keep");
  EXPECT_FALSE(s.LoadString(65000));
  EXPECT_STREQ(s, "keep");
  EXPECT_TRUE(s.LoadString(4242));
  EXPECT_STREQ(s, "Forty-two");
}

}  // namespace
