// The style values' operations as tables of cases: values made from a packed style word, equality of
// values that may be not set or mixed, and an element's attributes carried from one style to another.
#include "datamgr/styles/stylevalues.h"

#include <gtest/gtest.h>

#include "datamgr/styles/namedstyles.h"

namespace {

// Checks the style values one operation at a time, largely through tables that pair inputs with
// expected results. ReplaceStyleAttributesIfOld gets the longest test: it swaps an element's
// attribute for the new style's only where it still equals the old style's, and Style builds both
// styles so that they differ just where a case edits them. The last test installs its own lookup
// for the named styles and takes it out again. The colours hold red in the low byte.
constexpr DWORD kRed = 0x0000FF;
constexpr DWORD kGreen = 0x00FF00;
constexpr DWORD kBlue = 0xFF0000;

// Alignment needs an exact match of its bits, with 0x0010 among them: 0x0020 gives 1, but 0x0030,
// 0x0060 and 0x2020 match none and give 0. Relief works alike on the top two bits, so 0xC000 gives
// 0. Neither disturbs the other, as 0x8040 gives 2 and 2, and a code of 0 still counts as given.
TEST(StyleValues, StyleWordBitsGiveAlignmentAndRelief) {
  struct Case {
    WORD word;
    WORD justify, relief;
  } cases[] = {
      {0x0000, 0, 0}, {0x0020, 1, 0}, {0x0040, 2, 0}, {0x2000, 3, 0}, {0x0060, 0, 0},
      {0x0030, 0, 0}, {0x2020, 0, 0}, {0x4000, 0, 1}, {0x8040, 2, 2}, {0xC000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    RXJustify justify;
    RFont3D relief;
    ConstructXJustifyFromStyleBits(c.word, &justify);
    ConstructFont3DFromStyleBits(c.word, &relief);
    EXPECT_EQ(justify.flags, kStyleValueGiven);
    EXPECT_EQ(justify.code, c.justify);
    EXPECT_EQ(relief.flags, kStyleValueGiven);
    EXPECT_EQ(relief.code, c.relief);
  }
}

TEST(StyleValues, FontStyleTakesTheWeightOrTheItalicState) {
  RFontStyle style;
  style.flags = kStyleValueGiven | RFontStyle::kItalic;
  style.weight = 400;
  SetFontStyleValue(700, &style);
  EXPECT_EQ(GetFontStyleWeight(style), 700);
  EXPECT_NE(style.flags & RFontStyle::kItalic, 0) << "the weight leaves the italic flag";
  SetFontStyleValue(0, &style);
  EXPECT_EQ(style.flags & RFontStyle::kItalic, 0);
  EXPECT_EQ(GetFontStyleWeight(style), 700);
  SetFontStyleValue(1, &style);
  ThreeState italic;
  EXPECT_EQ(GetFontStyleItalicState(&italic, style)->Get(), ThreeState::kOn);
  EXPECT_EQ(GetFontStyleWeight(style), 700) << "the italic state leaves the weight";
  // Mixed takes away both halves of the value: the weight now reads -1 although 700 was stored
  // before.
  SetFontStyleValue(-1, &style);
  EXPECT_EQ(GetFontStyleWeight(style), -1) << "mixed is not set";
  EXPECT_EQ(GetFontStyleItalicState(&italic, style)->Get(), ThreeState::kMixed);
}

TEST(StyleValues, EqualityOfValuesThatMayBeNotSet) {
  EXPECT_TRUE(ThreeStatesEqual(ThreeState(7), ThreeState(-1)));
  EXPECT_FALSE(ThreeStatesEqual(ThreeState(7), ThreeState(0)));

  struct Code {
    WORD flags, code;
  };
  struct Case {
    Code a, b;
    BOOL equal;
  } codes[] = {
      {{0, 1}, {0, 2}, TRUE},
      {{kStyleValueGiven, 1}, {kStyleValueGiven, 1}, TRUE},
      {{kStyleValueGiven, 1}, {kStyleValueGiven, 2}, FALSE},
      {{kStyleValueGiven, 0}, {0, 0}, FALSE},
  };
  // When neither value is given the codes do not matter, so 1 and 2 are equal; when only one is
  // given they differ even with both codes 0.
  for (const Case& c : codes) {
    RFont3D a;
    RFont3D b;
    a.flags = c.a.flags;
    a.code = c.a.code;
    b.flags = c.b.flags;
    b.code = c.b.code;
    EXPECT_EQ(Font3DEqual(a, b), c.equal);
    EXPECT_EQ(KnownValuesDiffer(a, b), !c.equal);
    RXJustify x;
    RXJustify y;
    x.flags = a.flags;
    x.code = a.code;
    y.flags = b.flags;
    y.code = b.code;
    EXPECT_EQ(RXJustifyEqual(x, y), c.equal) << "one rule for both";
  }

  struct Label {
    int shown;
    WORD horizontal, vertical;
  };
  struct LabelCase {
    Label a, b;
    BOOL equal;
  } labels[] = {
      {{3, 0, 0}, {3, 2, 1}, TRUE},
      {{0, 0, 0}, {0, 2, 1}, FALSE},
      {{0, 2, 1}, {0, 2, 1}, TRUE},
      {{1, 2, 1}, {0, 2, 1}, FALSE},
  };
  // The codes drop out for a mixed state, here 3. A label that is off, state 0, still has its
  // codes compared, so 0, 0 against 2, 1 is a difference.
  for (const LabelCase& c : labels) {
    RLabelPos a;
    RLabelPos b;
    a.state = ThreeState(c.a.shown);
    a.first = c.a.horizontal;
    a.second = c.a.vertical;
    b.state = ThreeState(c.b.shown);
    b.first = c.b.horizontal;
    b.second = c.b.vertical;
    EXPECT_EQ(LabelPosEqual(a, b), c.equal);
    EXPECT_EQ(LabelPosDiffers(a, b), !c.equal);
  }

  RBorder a;
  RBorder b;
  a.bits = 0x0013;
  // 0x0113 differs from 0x0013 only above the five flags in 0x001F, while 0x0012 further down
  // lacks bit 0.
  b.bits = 0x0113;
  EXPECT_TRUE(BordersEqual(a, b)) << "only the five border flags count";
  b.bits = 0x0012;
  EXPECT_TRUE(BordersDiffer(a, b));
}

TEST(StyleValues, PositionsAndNearCoordinates) {
  RPos p;
  // Setting one code puts the other back to 1, so these two calls cannot be combined to place
  // both: after vertical 2 and then horizontal 0, the vertical code is 1 again.
  SetPosVertical(2, &p);
  EXPECT_EQ(p.first, 1);
  EXPECT_EQ(p.second, 2);
  SetPosHorizontal(0, &p);
  EXPECT_EQ(p.first, 0);
  EXPECT_EQ(p.second, 1);
  EXPECT_TRUE(CoordinatesNear(1000, 1640));
  EXPECT_TRUE(CoordinatesNear(1640, 1000));
  EXPECT_FALSE(CoordinatesNear(1000, 1641));
}

RObjectStyle Style(WORD set, DWORD fourth) {
  RObjectStyle style;
  style.setFlags = set;
  style.colours[0] = 0x10;
  style.colours[1] = 0x20;
  style.colours[2] = 0x30;
  style.colours[3] = fourth;
  style.colours[4] = 0x50;
  style.borderWidth.lineStyle = 1;
  style.borderWidth.width = 1;
  style.border.bits = 0x01;
  return style;
}

TEST(StyleValues, AnElementKeepsWhatWasChangedOnIt) {
  const WORD all = RObjectStyle::kColour1 | RObjectStyle::kColour2 | RObjectStyle::kColour3 |
                   RObjectStyle::kColour4 | RObjectStyle::kColour5 | RObjectStyle::kBorderWidthSet |
                   RObjectStyle::kBorderSet;
  RObjectStyle oldStyle = Style(RObjectStyle::kColour4, kRed);
  RObjectStyle newStyle = Style(RObjectStyle::kColour4, kBlue);
  struct Case {
    DWORD fourth, after;
  } cases[] = {{kRed, kBlue}, {kGreen, kGreen}};
  for (const Case& c : cases) {
    StyleElementAttributes element{{0x10, 0x20, 0x30, c.fourth}, {1, 1}, 0x01};
    ReplaceStyleAttributesIfOld(&element, oldStyle, newStyle);
    EXPECT_EQ(element.colours[3], c.after);
  }

  // Every attribute still the old style's follows the new one; the third word is never touched.
  oldStyle = Style(all, 0x40);
  newStyle = Style(all, 0x44);
  newStyle.colours[0] = 0x11;
  newStyle.colours[1] = 0x22;
  newStyle.borderWidth.lineStyle = 5;
  newStyle.border.bits = 0x1E;
  // The first two words hold the style's second and first colours, crosswise. 0x0101 is the old
  // border flag 0x01 plus a bit above the flags, which must not stop the match.
  StyleElementAttributes element{{0x20, 0x10, 0x30, 0x40}, {1, 1}, 0x0101};
  ReplaceStyleAttributesIfOld(&element, oldStyle, newStyle);
  EXPECT_EQ(element.colours[0], 0x22u) << "the second colour goes to the first word";
  EXPECT_EQ(element.colours[1], 0x11u) << "the first colour goes to the second word";
  EXPECT_EQ(element.colours[2], 0x30u);
  EXPECT_EQ(element.colours[3], 0x44u);
  EXPECT_EQ(element.borderWidth[0], 5);
  EXPECT_EQ(element.borderBits, 0x011E) << "the flags replaced, the word's other bits kept";

  // The fourth word sees each of its three colours in turn.
  oldStyle = Style(RObjectStyle::kColour3 | RObjectStyle::kColour4, kBlue);
  // Red matches the old third colour and becomes blue, which then matches the old fourth colour
  // and becomes green. This needs the third colour tried before the fourth, each against the word
  // as it stands by then.
  oldStyle.colours[2] = kRed;
  newStyle = Style(RObjectStyle::kColour3 | RObjectStyle::kColour4, kGreen);
  newStyle.colours[2] = kBlue;
  StyleElementAttributes chained{{0, 0, 0, kRed}, {0, 0}, 0};
  ReplaceStyleAttributesIfOld(&chained, oldStyle, newStyle);
  EXPECT_EQ(chained.colours[3], kGreen);

  // A colour set in only one of the styles is left; border flags set in neither still follow.
  oldStyle = Style(RObjectStyle::kColour4, kRed);
  newStyle = Style(0, kBlue);
  newStyle.border.bits = 0x04;
  StyleElementAttributes one{{0, 0, 0, kRed}, {0, 0}, 0x01};
  ReplaceStyleAttributesIfOld(&one, oldStyle, newStyle);
  EXPECT_EQ(one.colours[3], kRed);
  EXPECT_EQ(one.borderBits, 0x04);
}

RStyleArray* g_documentStyles = nullptr;

// Gives the address of the pointer rather than the array, so a later change of g_documentStyles is
// seen through it; null means there is no program-wide array.
RStyleArray** DocumentStyles(BOOL documentStyles, DocumentData*) {
  return documentStyles ? &g_documentStyles : nullptr;
}

TEST(StyleValues, NamedStyleBorderBitsComeFromItsFirstObjectStyle) {
  EXPECT_EQ(GetNamedStyleBorderBits(0x00010000), 0) << "no named styles yet";
  RStyleArray styles;
  styles.elements.push_back(new RStyleSheet);
  styles.elements.push_back(new RStyleSheet);
  styles.elements[1]->styles[0].border.bits = 0x15;
  styles.elements[1]->styles[1].border.bits = 0x0A;
  g_documentStyles = &styles;
  const StyleArraySlotLookup previous = SetStyleArraySlotLookup(DocumentStyles);
  // The high word picks the document's array and the low word the index, so 0x00010001 is its
  // second style. Getting 0x15 and not 0x0A shows that the first object style was used.
  EXPECT_EQ(GetNamedStyleBorderBits(0x00010001), 0x15);
  EXPECT_EQ(GetNamedStyleBorderBits(0x00010002), 0) << "past the last style";
  EXPECT_EQ(GetNamedStyleBorderBits(0x00000001), 0) << "no program-wide styles";
  // The array is a local of this test, so the lookup and the pointer must both be undone before it
  // goes, or later calls would reach a dead object.
  SetStyleArraySlotLookup(previous);
  g_documentStyles = nullptr;
}

}  // namespace
