// Changing drawing attributes: the merge of an attribute change, the widening of the old attribute
// record, the font change record's preparation, and the small rectangle helpers.
#include <gtest/gtest.h>

#include "datamgr/documents/viewrecord.h"
#include "datamgr/styles/fontchange.h"
#include "gdi.h"
#include "heap.h"
#include "user.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/drawsurface.h"

namespace {

// Small functions on attribute records, font changes and rectangles are called with values built
// in place and compared member by member, and most are also given a null target. The tests stand
// alone, sharing only two constant attribute records whose members all differ, so a value copied
// into the wrong member shows. The frame test draws into a memory bitmap while allocations are
// made to fail, and it switches that failing off again after each attempt because it reaches
// beyond the call under test.
constexpr DrawAttributes kOld{0x00000001, 0x00000002, 0x00000003, 0x00000004, 5, 6, FontSpec{7, 8, 9}};
// Every colour with flag bits above the palette words, so that the index-only form shows.
constexpr DrawAttributes kChange{0xAB110011, 0xCD220022, 0xEF330033,          0x91440044,
                                 55,         66,         FontSpec{77, 88, 99}};

TEST(ApplyAttributeChange, TakesWhatTheSelectionBitsNameAndNeverTheFont) {
  // The style can be chosen in two ways, by its selection bit or by a nonzero styleFlag, so the
  // two are given separately.
  struct Case {
    const char* what;
    WORD selection;
    WORD styleFlag;
    DrawAttributes expected;
  } cases[] = {
      {"nothing", 0, 0, kOld},
      {"the line colour", kChangeLineColour, 0, {0xAB110011, 2, 3, 4, 5, 6, {7, 8, 9}}},
      {"the fill colour", kChangeFillColour, 0, {1, 0xCD220022, 3, 4, 5, 6, {7, 8, 9}}},
      {"the line width", kChangeLineWidth, 0, {1, 2, 3, 4, 55, 6, {7, 8, 9}}},
      {"the text colour", kChangeTextColour, 0, {1, 2, 0xEF330033, 4, 5, 6, {7, 8, 9}}},
      {"the shadow colour", kChangeShadowColour, 0, {1, 2, 3, 0x91440044, 5, 6, {7, 8, 9}}},
      {"the style by its bit", kChangeLineStyle, 0, {1, 2, 3, 4, 5, 66, {7, 8, 9}}},
      {"the style by the flag", 0, 1, {1, 2, 3, 4, 5, 66, {7, 8, 9}}},
      {"the style by any flag", kChangeLineWidth, 0x8000, {1, 2, 3, 4, 55, 66, {7, 8, 9}}},
      {"the colours index-only",
       kChangeColourIndexOnly | kChangeLineColour | kChangeFillColour | kChangeTextColour |
           kChangeShadowColour,
       0,
       {0x03110011, 0x01220022, 0x03330033, 0x01440044, 5, 6, {7, 8, 9}}},
      {"only the index-only bit", kChangeColourIndexOnly, 0, kOld},
      {"everything", 0xFFFF, 0, {0x03110011, 0x01220022, 0x03330033, 0x01440044, 55, 66, {7, 8, 9}}},
  };
  // Index-only keeps just the low two bits of a colour's top byte: 0xAB becomes 0x03 and 0xCD
  // becomes 0x01, while the lower three bytes stay. A selection of 0xFFFF includes that bit, so
  // its colours come out in the same form.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a new copy, so no change carries over into the next.
    DrawAttributes a = kOld;
    ApplyAttributeChange(&a, kChange, c.selection, c.styleFlag);
    EXPECT_EQ(a.lineColour, c.expected.lineColour);
    EXPECT_EQ(a.fillColour, c.expected.fillColour);
    EXPECT_EQ(a.textColour, c.expected.textColour);
    EXPECT_EQ(a.shadowColour, c.expected.shadowColour);
    EXPECT_EQ(a.lineWidth, c.expected.lineWidth);
    EXPECT_EQ(a.lineStyle, c.expected.lineStyle);
    // The change carries 77, 88 and 99, yet 7, 8 and 9 are expected in each case, even with every
    // selection bit set.
    EXPECT_EQ(a.font.size, c.expected.font.size);
    EXPECT_EQ(a.font.face, c.expected.font.face);
    EXPECT_EQ(a.font.flags, c.expected.font.flags);
  }
  // A null target has to be ignored; returning at all is the check.
  ApplyAttributeChange(nullptr, kChange, 0xFFFF, 1);
}

TEST(WidenOldAttributes, TheTextColourIsTheLineColourWithNoShadowAndASolidLine) {
  // The old record has a single line colour, a fill, a width and a font. Text colour, shadow and
  // line style have no source of their own and must be supplied by the widening.
  const OldAttributes old{RGB(0x10, 0x20, 0x30), kNoColour, 640, FontSpec{240, 3, 0x0380}};
  // Filled with ones, so a member that the widening left alone would show up as 1.
  DrawAttributes widened{1, 1, 1, 1, 1, 1, FontSpec{1, 1, 1}};
  WidenOldAttributes(&widened, old);
  EXPECT_EQ(widened.lineColour, RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(widened.fillColour, kNoColour);
  EXPECT_EQ(widened.textColour, RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(widened.shadowColour, kNoColour);
  EXPECT_EQ(widened.lineWidth, 640);
  EXPECT_EQ(widened.lineStyle, kLineStyleSolid);
  EXPECT_EQ(widened.font.size, 240U);
  EXPECT_EQ(widened.font.face, 3);
  EXPECT_EQ(widened.font.flags, 0x0380);
  // The line colour's flag bits are kept as stored: the field object derives its style from them.
  WidenOldAttributes(&widened, OldAttributes{0xDF000000, 0x00FFFFFF, 0, FontSpec{}});
  EXPECT_EQ(widened.lineColour, 0xDF000000U);
  EXPECT_EQ(widened.textColour, 0xDF000000U);
  WidenOldAttributes(nullptr, old);
}

TEST(InitFontChange, TakesEveryPartButTheWeightBitsAndKeepsTheSpecification) {
  FontChange change{};
  change.spec = FontSpec{300, 4, 0x0782};
  // Mask and reserved members start out nonzero, which proves that they are overwritten and not
  // just found empty.
  change.mask = FontSpec{0xFFFFFFFF, 0xFFFF, 0xFFFF};
  change.reserved = 0x12345678;
  change.reserved2 = 0x9ABC;
  EXPECT_EQ(InitFontChange(&change), &change);
  EXPECT_EQ(change.spec.size, 300U);
  EXPECT_EQ(change.spec.face, 4);
  EXPECT_EQ(change.spec.flags, 0x0782);
  // The size and face masks come out as 1, not as all ones: they act as a yes or no for the whole
  // member, whereas the flags are masked bit by bit.
  EXPECT_EQ(change.mask.size, 1U);
  EXPECT_EQ(change.mask.face, 1);
  // 0xE07F leaves out bits 7 to 12. The 0x0780 tested next covers bits 7 to 10, which lie inside
  // that gap.
  EXPECT_EQ(change.mask.flags, 0xE07F);
  EXPECT_EQ(change.mask.flags & 0x0780, 0);
  EXPECT_EQ(change.reserved, 0U);
  EXPECT_EQ(change.reserved2, 0);
  EXPECT_EQ(InitFontChange(nullptr), nullptr);
}

TEST(ViewRectHelpers, AClickHasNoSizeAndAClearedRectangleIsZero) {
  // An extent in one direction is enough to count as a size. The height is bottom minus top with
  // its sign kept, so 40 to 30 gives -10, and -100000 to 100000 gives 200000, which needs more
  // than 16 bits.
  struct Case {
    LongRect rect;
    int hasSize;
    LONG height;
  } cases[] = {{{5, 7, 5, 7}, 0, 0}, {{5, 7, 6, 7}, 1, 0},      {{5, 7, 5, 9}, 1, 2},
               {{0, 0, 0, 0}, 0, 0}, {{10, 40, 2, 30}, 1, -10}, {{-5, -100000, -5, 100000}, 1, 200000}};
  for (const Case& c : cases) {
    EXPECT_EQ(ViewRectHasSize(c.rect), c.hasSize);
    EXPECT_EQ(GetRectHeight(c.rect), c.height);
  }
  LongRect r{1, 2, 3, 4};
  EXPECT_EQ(ClearViewRect(&r), &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 0);
  EXPECT_EQ(r.bottom, 0);
  EXPECT_EQ(ClearViewRect(nullptr), nullptr);
}

// A frame painted while memory is refused answers failure rather than raising the class library's
// exception through the painting window procedure, and the DC stays its owner's.
TEST(DrawObjectFrame, ARefusedAllocationAnswersFailureRatherThanThrowing) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made compatible with the screen and not with the memory DC, whose initial bitmap is monochrome
  // and would lose the grey that is read back below.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 64);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT frame{4, 4, 60, 60};
  DrawAttributes sunken{};
  sunken.lineStyle = kLineStyleSunkenFrame;
  int refused = 0;
  // The point of refusal moves on with n until a frame gets drawn, so the failure is tried at
  // successive allocations. The limit of 64 ends the loop even if no frame ever succeeds.
  for (long n = 0; n < 64; ++n) {
    MemDebugFailAfter(n);
    BOOL drawn = FALSE;
    EXPECT_NO_THROW(drawn = DrawObjectFrame(dc, frame, sunken)) << n;
    EXPECT_NO_THROW(DrawEllipseFrame(dc, frame, sunken)) << n;
    // Refusal is turned off before anything else runs, since the test's own bookkeeping may
    // allocate too.
    MemDebugFailAfter(-1);
    if (drawn) break;
    ++refused;
  }
  // If the very first attempt had drawn the frame, no failure path would have been exercised and
  // the loop would prove nothing.
  EXPECT_GT(refused, 0) << "no allocation was met";
  // Drawing on the same DC after the refused attempts shows that they left it usable.
  EXPECT_TRUE(DrawObjectFrame(dc, frame, sunken));
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(128, 128, 128)) << "the bevel's outer corner";
  // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  EXPECT_TRUE(DeleteDC(dc)) << "the DC was not taken by the failed frames";
  ReleaseDC(nullptr, screen);
}

}  // namespace
