// The program's string object.
#include <gtest/gtest.h>

#include <new>

#include "heap.h"
#include "kernel/codepage.h"
#include "utils/rstring.h"

namespace {

TEST(RString, TextIsNeverNull) {
  RString empty;
  ASSERT_NE(GetStringText(empty), nullptr);
  EXPECT_STREQ(GetStringText(empty), "");
  RString fromNull(nullptr);
  EXPECT_STREQ(GetStringText(fromNull), "");
  AssignStringText(fromNull, "x");
  AssignStringText(fromNull, nullptr);
  EXPECT_STREQ(GetStringText(fromNull), "");
}

TEST(RString, InPlaceConstructionInRawStorage) {
  alignas(RString) unsigned char storage[2][sizeof(RString)];
  RString* a = ConstructRStringFromText("abc", storage[0]);
  RString* b = CopyRString(*a, storage[1]);
  AppendStringChar('d', *a);
  EXPECT_STREQ(GetStringText(*a), "abcd");
  EXPECT_STREQ(GetStringText(*b), "abc");  // a copy, not a shared text
  DestroyRString(a);
  DestroyRString(b);
}

TEST(RString, FromATextAndALength) {
  struct Case {
    const char* text;
    int length;
    const char* held;
  };
  const Case cases[] = {
      {"Orders form", 6, "Orders"}, {"Orders", 0, ""}, {"Orders", -3, ""}, {nullptr, 4, ""}};
  for (const Case& c : cases) {
    alignas(RString) unsigned char storage[sizeof(RString)];
    RString* s = ConstructRStringFromTextLength(c.text, c.length, storage);
    EXPECT_STREQ(GetStringText(*s), c.held);
    DestroyRString(s);
  }
}

// Deleting through the base runs the most derived destructor, and the text goes back to the heap.
TEST(RString, DeleteStringFreesThroughTheDestructor) {
  struct Watched : RString {
    explicit Watched(bool* destroyed) : RString("gone"), destroyed_(destroyed) {}
    ~Watched() override { *destroyed_ = true; }
    bool* destroyed_;
  };
  const std::size_t before = MemDebugLiveBlocks();
  bool destroyed = false;
  RString* watched = new Watched(&destroyed);
  EXPECT_GT(MemDebugLiveBlocks(), before);
  DeleteString(watched);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(MemDebugLiveBlocks(), before);
  DeleteString(nullptr);
  EXPECT_EQ(MemDebugLiveBlocks(), before);
}

TEST(RString, AssignAppendConcatenate) {
  RString a("one");
  RString b("two");
  RString r;
  EXPECT_EQ(&AssignString(r, a), &r);
  EXPECT_STREQ(GetStringText(r), "one");
  EXPECT_EQ(&AppendString(r, b), &r);
  EXPECT_EQ(&AppendStringText(" three", r), &r);
  AppendStringText(nullptr, r);
  EXPECT_STREQ(GetStringText(r), "onetwo three");

  // Doubling every ampersand, as the message dialogs do.
  RString doubled;
  for (const char* p = "a&b&&c"; *p != '\0'; ++p) {
    if (*p == '&') AppendStringChar('&', doubled);
    AppendStringChar(*p, doubled);
  }
  EXPECT_STREQ(GetStringText(doubled), "a&&b&&&&c");

  ConcatenateStrings(r, a, b);
  EXPECT_STREQ(GetStringText(r), "onetwo");
  ConcatenateStrings(a, a, a);  // the result may be an operand
  EXPECT_STREQ(GetStringText(a), "oneone");
  ConcatenateStrings(b, a, b);
  EXPECT_STREQ(GetStringText(b), "oneonetwo");
}

TEST(RString, EqualityByCollation) {
  RString a("Name");
  RString same("Name");
  RString other("name");
  EXPECT_EQ(StringsEqual(a, same), 1);
  EXPECT_EQ(StringDiffers(a, same), 0);
  EXPECT_EQ(StringsEqual(a, other), 0);
  EXPECT_EQ(StringDiffers(a, other), 1);
}

TEST(RString, FindLastIsDoubleByteAwareFindFirstIsBytewise) {
  SetAnsiCodePage(932);
  RString path("a\\b\x83\x5C");  // the last character's trail byte is '\'
  EXPECT_EQ(FindLastCharInString('\\', path), 1);
  EXPECT_EQ(FindLastCharInString('z', path), -1);
  EXPECT_EQ(FindCharInString('\\', CString("\x83\x5C\\")), 1);  // bytewise finds the trail byte
  EXPECT_EQ(FindCharInString('z', CString("abc")), -1);
  SetAnsiCodePage(1252);
  EXPECT_EQ(FindLastCharInString('\\', path), 4);
}

}  // namespace
