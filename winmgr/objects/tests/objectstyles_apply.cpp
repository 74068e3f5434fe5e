// Named styles given to objects through their messages: an attribute changes only where the object
// still has the old style's value, a style read from an object, an edited style applied again with its
// ancestors, and a panel following its style.
#include <gtest/gtest.h>

#include <memory>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/styles/namedstyles.h"
#include "datamgr/styles/stylesheets.h"
#include "utils/tests/strings_testhome.h"
#include "winmgr/objects/objectstyles.h"

namespace {

// Applies named styles to a small object whose attributes live in a Held record, so that a test
// can read the result directly. The style functions reach the object through messages, which
// TestHandler turns into reads and writes of Held. The fixture makes a document with its own style
// array current, and DocumentId turns an index in that array into the id the style functions take.
// The panel tests need no handler: they pass the panel's attributes and its border sides by
// address.
constexpr DWORD kWhite = 0x00FFFFFF;
constexpr DWORD kGrey = 0x00C0C0C0;
// Colours are in COLORREF order, with red in the lowest byte.
constexpr DWORD kRed = 0x000000FF;

// What a test object holds and answers as the messages say.
struct Held {
  DWORD fill = kWhite;
  DWORD pen = 0;
  DWORD text = 0;
  DWORD shadow = kNoColour;
  DWORD labelText = 0;
  WORD lineWidth = 320;
  WORD lineStyle = 0;
  WORD borders = 0x0F;
  WORD labelByte = 0x20;
  // Held sizes are in twentieths of a point while style sheets use points: 240 here is read back
  // as 12.
  FontSpec font{240, 1, 0x0210};
  FontSpec labelFont{200, 1, 0x0210};
  bool readOnly = false;
  bool labelOutside = false;
  LONG style = kNoStyleId;
  // Counts messages that carry the set flag, so a test can show that a call changed nothing.
  int sets = 0;
};

// Finds the colour a selector names, or null for one this object does not hold. The mask drops the
// higher bits, so flags sent along with the selector do not disturb the match. The label's text
// colour is 0x404, the text selector 0x004 with 0x400 added.
DWORD* Colour(Held* h, DWORD selector) {
  switch (selector & 0x0FFF) {
    case 0x001:
      return &h->fill;
    case 0x002:
      return &h->pen;
    case 0x004:
      return &h->text;
    case 0x008:
      return &h->shadow;
    case 0x404:
      return &h->labelText;
    default:
      return nullptr;
  }
}

LRESULT TestHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  Held* h = static_cast<Held*>(object->data);
  const bool set = (flags & kObjectSetFlag) != 0;
  // Counted before the switch, so even a set message that no case handles is seen.
  if (set) ++h->sets;
  switch (message) {
    case kObjectColour: {
      DWORD* colour = Colour(h, flags);
      if (!colour) return 0;
      if (set) *colour = static_cast<DWORD>(parameter);
      return set ? 0 : static_cast<LRESULT>(*colour);
    }
    case kObjectLine: {
      // Line width and style pass through the caller's structure in both directions; its other
      // members are left as they were.
      auto* line = reinterpret_cast<DrawAttributes*>(parameter);
      if (set) {
        h->lineWidth = line->lineWidth;
        h->lineStyle = line->lineStyle;
        return 0;
      }
      line->lineWidth = h->lineWidth;
      line->lineStyle = h->lineStyle;
      return parameter;
    }
    case kObjectBorders:
      // The parameter is the value itself when setting, but the address of a WORD to fill when
      // reading.
      if (set)
        h->borders = static_cast<WORD>(parameter);
      else
        *reinterpret_cast<WORD*>(parameter) = h->borders;
      return 1;
    case kObjectLabelPosition:
      if (set)
        h->labelByte = static_cast<WORD>(parameter);
      else
        *reinterpret_cast<WORD*>(parameter) = h->labelByte;
      return 1;
    case kObjectFonts: {
      FontSpec& font = (flags & kObjectLabelFlag) ? h->labelFont : h->font;
      if (set)
        font = *reinterpret_cast<FontSpec*>(parameter);
      else
        *reinterpret_cast<FontSpec*>(parameter) = font;
      return 1;
    }
    case kObjectReadOnly:
      if (set) h->readOnly = parameter != 0;
      return h->readOnly ? 0x800 : 0;
    case kObjectLabelOutside:
      // Bit 2 of the parameter decides: 3 puts the label outside, 1 does not.
      if (set) h->labelOutside = (parameter & 2) != 0;
      return h->labelOutside ? 2 : 0;
    case kObjectNamedStyle:
      if (flags & kObjectQueryFlag) return h->style;
      // The style is applied before its id is stored, because the old style is found by asking
      // this object for its current id. Stored first, old and new would be the same style and no
      // attribute would change.
      ApplyNamedStyleToObject(object, static_cast<LONG>(parameter));
      h->style = static_cast<LONG>(parameter);
      return 0;
    default:
      return 0;
  }
}

// The entry points at the held record of the same TestObject, so an instance must not be copied:
// the copy's entry would still lead to the original's record. The tests therefore loop over
// pointers.
struct TestObject {
  Held held;
  ViewObjectEntry entry{};
  TestObject() {
    entry.handler = &TestHandler;
    entry.data = &held;
  }
};

LONG DocumentId(int index) {
  return MakeStyleId(static_cast<WORD>(index), kDocumentStyleArray);
}

class ObjectStyles : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallNamedStyleArrays();
    document_.styleSheet = new RStyleArray;
    SetCurrentDocument(&document_);
  }
  void TearDown() override {
    // The document stops being current before its style array is deleted, so the current document
    // never holds a freed array.
    SetCurrentDocument(nullptr);
    delete document_.styleSheet;
    FreeProgramStyleArray();
    SetStyleArraySlotLookup(nullptr);
  }
  // A style giving the object attributes' fill (and nothing else of them).
  int AddFillStyle(const char* name, DWORD fill, LONG basedOn = kNoStyleId) {
    RStyleSheet style;
    ConstructDefaultStyleSheet(name, &style);
    style.basedOn = basedOn;
    RObjectStyle& objects = style.styles[RStyleSheet::kObjectAttributes];
    // Marks the fill as the one attribute this style gives.
    objects.setFlags = RObjectStyle::kColour1;
    objects.colours[RObjectStyle::kFill] = fill;
    // The local sheet ends with this function; the array keeps a copy, and the index returned is
    // what DocumentId expects.
    return AddStyleCopy(style, document_.styleSheet);
  }
  DocumentData document_{};
};

TEST_F(ObjectStyles, AFillChangedFromWhiteToGreyLeavesTheRedObjectRed) {
  const int white = AddFillStyle("Body", kWhite);
  const int grey = AddFillStyle("Grey body", kGrey);
  TestObject plain;
  TestObject red;
  red.held.fill = kRed;
  // The id is written straight into the record, so the white style is on file as the old one
  // without having been applied.
  for (TestObject* o : {&plain, &red}) o->held.style = DocumentId(white);

  for (TestObject* o : {&plain, &red})
    SendObjectMessage(&o->entry, kObjectNamedStyle, kObjectSetFlag, DocumentId(grey));
  EXPECT_EQ(plain.held.fill, kGrey);
  EXPECT_EQ(red.held.fill, kRed) << "the user's own colour stays";
  EXPECT_EQ(red.held.style, DocumentId(grey));
  EXPECT_EQ(plain.held.font.size, 240u) << "what both styles give alike stays as it is";

  const int sets = plain.held.sets;
  // Called directly rather than by message, since the named style message itself would raise the
  // count.
  ApplyNamedStyleToObject(&plain.entry, kNoStyleId);
  ApplyNamedStyleToObject(&plain.entry, DocumentId(40));
  EXPECT_EQ(plain.held.sets, sets) << "no style, or one past the array: nothing";
}

// With no old style to compare with, the object's own values serve as the old ones, so what the
// new style gives replaces them. The size of 18 points arrives as 360.
TEST_F(ObjectStyles, AnObjectWithoutAStyleChangesFromWhatItIs) {
  RStyleSheet style;
  ConstructDefaultStyleSheet("Heading", &style);
  style.dataFont.size = 18;
  style.placementFlags |= RStyleSheet::kPictureGiven;
  style.flags[RStyleSheet::kReadOnly] = ThreeState(1);
  RObjectStyle& objects = style.styles[RStyleSheet::kObjectAttributes];
  objects.setFlags = RObjectStyle::kAllGiven;
  objects.colours[RObjectStyle::kFill] = kGrey;
  objects.colours[RObjectStyle::kText] = kRed;
  objects.borderWidth = RBorderWidth(640, 0);
  objects.border = RBorder(RBorder::kBaseline);
  objects.state = ThreeState(1);
  const int heading = AddStyleCopy(style, document_.styleSheet);
  TestObject object;
  RStyleSheet read;
  ConstructStyleSheetFromObject(&object.entry, &read);
  EXPECT_EQ(read.dataFont.size, 12);
  EXPECT_EQ(read.styles[RStyleSheet::kObjectAttributes].colours[RObjectStyle::kFill], kWhite);
  EXPECT_EQ(read.styles[RStyleSheet::kObjectAttributes].border.bits, 0x0F);
  EXPECT_EQ(read.label.state.Get(), ThreeState::kOn);

  ApplyNamedStyleToObject(&object.entry, DocumentId(heading));
  EXPECT_EQ(object.held.font.size, 18u * 20);
  EXPECT_EQ(object.held.fill, kGrey);
  EXPECT_EQ(object.held.text, kRed);
  EXPECT_EQ(object.held.lineWidth, 640);
  EXPECT_EQ(object.held.borders, RBorder::kBaseline);
  EXPECT_TRUE(object.held.readOnly);
  EXPECT_TRUE(object.held.labelOutside);
}

TEST_F(ObjectStyles, AnEditedParentReachesTheObjectsOfAChildThatLeftItAlone) {
  RStyleSheet parent;
  ConstructDefaultStyleSheet("Parent", &parent);
  parent.dataFont.size = 12;
  const int p = AddStyleCopy(parent, document_.styleSheet);
  RStyleSheet child;
  ConstructDefaultStyleSheet("Child", &child);
  // Without a size of its own, the child takes its parent's.
  child.dataFont.size = RFont::kSizeNotSet;
  child.basedOn = DocumentId(p);
  const int c = AddStyleCopy(child, document_.styleSheet);
  // Copied from the child, so it has the same parent, but it gives its own size of 14 points.
  RStyleSheet own(child);
  own.dataFont.size = 14;
  AssignStringText(own.name, "Own");
  const int o = AddStyleCopy(own, document_.styleSheet);

  // The snapshot must be taken before the edit: applying the style again compares the old array
  // with the new one to find what changed.
  std::unique_ptr<RStyleArray> before(CopyStyleArray(*document_.styleSheet));
  RStyleSheet edited(parent);
  edited.dataFont.size = 16;
  // The children are updated while the array still holds the old parent; the edited sheet replaces
  // it afterwards.
  PropagateStyleToChildren(static_cast<WORD>(p), edited, document_.styleSheet);
  *document_.styleSheet->elements[p] = edited;

  TestObject follows;
  follows.held.style = DocumentId(c);
  TestObject keeps;
  keeps.held.style = DocumentId(o);
  keeps.held.font.size = 14 * 20;
  // The first object holds 240, which matches the old parent's 12 points, so it moves to 320. The
  // second holds 280 under a style that gives 14 points before and after, so it stays.
  for (TestObject* t : {&follows, &keeps})
    ReapplyStyleWithAncestors(&t->entry, t->held.style, *before, *document_.styleSheet);
  EXPECT_EQ(follows.held.font.size, 16u * 20) << "the child gives no size: the parent's change reaches it";
  EXPECT_EQ(keeps.held.font.size, 14u * 20) << "the child's own size";
}

// A panel style of a white fill and all four sides, and its change to a grey fill and the bottom only.
void WhiteAndGreyPanelStyles(RStyleSheet* white, RStyleSheet* grey) {
  ConstructPanelStyleSheet(PanelAttributes{0, kWhite, 0, kNoColour, 320, 0}, 0x0F, white);
  *grey = *white;
  grey->styles[RStyleSheet::kPanelAttributes].colours[RObjectStyle::kFill] = kGrey;
  grey->styles[RStyleSheet::kPanelAttributes].border = RBorder(RBorder::kBottom);
}

TEST_F(ObjectStyles, APanelFollowsItsStyleWhereItHasTheOldValues) {
  RStyleSheet oldStyle;
  RStyleSheet newStyle;
  WhiteAndGreyPanelStyles(&oldStyle, &newStyle);
  PanelAttributes same{0, kWhite, 0, kNoColour, 320, 0};
  WORD sides = 0x0F;
  ApplyPanelStyleChange(&same, &sides, oldStyle, newStyle);
  EXPECT_EQ(same.fillColour, kGrey);
  EXPECT_EQ(sides, RBorder::kBottom);
  // Neither the red fill nor the sides 0x03 match the old style's white and 0x0F, so both are
  // kept.
  PanelAttributes own{0, kRed, 0, kNoColour, 320, 0};
  WORD ownSides = 0x03;
  ApplyPanelStyleChange(&own, &ownSides, oldStyle, newStyle);
  EXPECT_EQ(own.fillColour, kRed);
  EXPECT_EQ(ownSides, 0x03);
}

// A panel given a named style: without one it changes from what it is; following one, only where it
// still has that style's values; no style, or one past the array, changes nothing.
TEST_F(ObjectStyles, APanelGivenANamedStyleChangesFromItsOwnOrItsOldStyle) {
  RStyleSheet white;
  RStyleSheet grey;
  WhiteAndGreyPanelStyles(&white, &grey);
  const LONG whiteId = DocumentId(AddStyleCopy(white, document_.styleSheet));
  const LONG greyId = DocumentId(AddStyleCopy(grey, document_.styleSheet));
  // The first and third rows start from the same red panel with sides 0x03 and differ in the
  // current style alone: without one both values change, with the white style both stay.
  const struct {
    const char* name;
    LONG style;
    LONG current;
    DWORD fill;
    WORD sides;
    DWORD fillAfter;
    WORD sidesAfter;
  } cases[] = {
      {"no style of its own: from what it is", greyId, kNoStyleId, kRed, 0x03, kGrey, RBorder::kBottom},
      {"its old style's values follow the new", greyId, whiteId, kWhite, 0x0F, kGrey, RBorder::kBottom},
      {"its own colour stays", greyId, whiteId, kRed, 0x03, kRed, 0x03},
      {"no style given", kNoStyleId, whiteId, kWhite, 0x0F, kWhite, 0x0F},
      {"a style past the array", DocumentId(40), whiteId, kWhite, 0x0F, kWhite, 0x0F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanelAttributes panel{0, c.fill, 0, kNoColour, 320, 0};
    WORD sides = c.sides;
    // The panel's current style is passed in by the caller, unlike an object's, which is asked for
    // by message.
    ApplyNamedStyleToPanel(c.style, c.current, &panel, &sides);
    EXPECT_EQ(panel.fillColour, c.fillAfter);
    EXPECT_EQ(sides, c.sidesAfter);
  }
}

}  // namespace
