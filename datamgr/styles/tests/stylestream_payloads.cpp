// The style classes in the object stream: the bytes each writes, read back whole, and refused when
// cut short or when another class stands where an element must be.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "datamgr/styles/styleclasses.h"
#include "datamgr/styles/tests/streamtest.h"
#include "heap.h"
#include "utils/docstream.h"

namespace {

// Pins the stored layout of the style classes by keeping bytes composed by hand beside objects
// filled with the same values. The builders come in pairs, such as FontBytes with FillFont and
// SheetBytes with Sheet, so a value changed in one must change in the other. Cases gathers the
// pairs, and the tests take them through Written and Read: against the bytes made by hand, back
// into objects, then cut short. The stream version is shared state that the revision test changes,
// so the fixture sets it before and after each test.
std::string FontBytes() {
  // Mixed is stored as -1.
  return Le32(12) + Le16(1) + Le16(0xFFFF) + Le16(1) + Le16(0) + Le16(400) + Le16(1) + Le16(1) + Le16(0) +
         Le16(0) +
         "\x05"
         "Arial";
}
// The relief is left as constructed, which is why FontBytes has two zero words just before the
// face name; the two words of 1 ahead of them are the justification's given flag and its code.
void FillFont(RFont* font) {
  font->size = 12;
  font->strikeOut.m_wFlags = ThreeState::kOn;
  font->underline.m_wFlags = ThreeState::kMixed;
  font->style.flags = kStyleValueGiven;
  font->style.weight = 400;
  font->justify.flags = kStyleValueGiven;
  font->justify.code = 1;
  AssignStringText(font->face, "Arial");
}

// Seven words for the given flags (fill, pen, shadow, text, label text, border width, borders), the
// colours, the border width, the borders, then the label-outside word.
std::string ObjectStyleFlagWords(WORD set) {
  std::string bytes;
  // The order is that of the stream, not of the bits: 0x20 and 0x40 go before 0x08 and 0x10. A set
  // of 0x08 thus gives 0, 0, 0, 0, 0, 1, 0.
  for (WORD bit : {0x01, 0x02, 0x04, 0x20, 0x40, 0x08, 0x10}) bytes += Le16((set & bit) ? 1 : 0);
  return bytes;
}
// Values are written whether or not their flag is set, so the length does not depend on set: seven
// flag words, five colours, two width words, five border words and the last word make 50 bytes, or
// 48 without it. Border bits 0x11 become 1, 0, 0, 0, 1.
std::string ObjectStyleBytes(WORD set, DWORD base, bool labelOutsideWord = true) {
  return ObjectStyleFlagWords(set) + Le32(base) + Le32(base + 1) + Le32(base + 2) + Le32(base + 3) +
         Le32(base + 4) + Le16(2) + Le16(3) + Le16(1) + Le16(0) + Le16(0) + Le16(0) + Le16(1) +
         (labelOutsideWord ? Le16(1) : std::string());
}
void FillObjectStyle(RObjectStyle* style, WORD set, DWORD base) {
  style->setFlags = set;
  style->state.m_wFlags = ThreeState::kOn;
  for (DWORD& colour : style->colours) colour = base++;
  style->borderWidth.lineStyle = 2;
  style->borderWidth.width = 3;
  style->border.bits = 0x11;
}

// The based-on id (index, then the array's flag), the two placement-given words, the four states, the
// picture and label placements, the two fonts, the two object styles and the name.
std::string SheetBytes(const std::string& name, bool labelOutsideWords = true) {
  // The second font is a default one: its size not set as 0xFFFFFFFF, nine zero words and an empty
  // face. That face is a single zero length byte, built with a count because adding a "\0" literal
  // to a string would add nothing. The length of the name also goes into one byte, so this serves
  // short names only.
  return Le16(7) + Le16(1) + Le16(1) + Le16(0) + Le16(0) + Le16(1) + Le16(0xFFFF) + Le16(1) + Le16(9) +
         Le16(10) + Le16(11) + Le16(12) + Le16(0xFFFF) + FontBytes() + Le32(0xFFFFFFFF) + Le16(0) + Le16(0) +
         Le16(0) + Le16(0) + Le16(0) + Le16(0) + Le16(0) + Le16(0) + Le16(0) + std::string(1, '\0') +
         ObjectStyleBytes(0x7F, 100, labelOutsideWords) + ObjectStyleBytes(0x08, 200, labelOutsideWords) +
         static_cast<char>(name.size()) + name;
}
std::unique_ptr<RStyleSheet> Sheet(const char* name) {
  auto sheet = std::make_unique<RStyleSheet>();
  sheet->basedOn = MakeStyleId(7, kDocumentStyleArray);
  sheet->placementFlags = RStyleSheet::kPictureGiven;
  sheet->picture.first = 9;
  sheet->picture.second = 10;
  ConstructThreeState(0, &sheet->flags[0]);
  ConstructThreeState(1, &sheet->flags[1]);
  // A number other than 0 or 1 becomes mixed, so this 7 is stored as 0xFFFF.
  ConstructThreeState(7, &sheet->flags[2]);
  ConstructThreeState(1, &sheet->flags[3]);
  sheet->label.first = 11;
  sheet->label.second = 12;
  sheet->label.state.m_wFlags = ThreeState::kMixed;
  FillFont(&sheet->dataFont);
  FillObjectStyle(&sheet->styles[0], 0x7F, 100);
  FillObjectStyle(&sheet->styles[1], 0x08, 200);
  AssignStringText(sheet->name, name);
  return sheet;
}

struct Case {
  const char* what;
  std::function<std::unique_ptr<StreamObject>()> make;
  std::string expected;  // after the tag word
  WORD tag;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"font style",
                   [] {
                     auto o = std::make_unique<RFontStyle>();
                     o->flags = kStyleValueGiven | RFontStyle::kItalic;
                     o->weight = 700;
                     return o;
                   },
                   Le16(1) + Le16(1) + Le16(700), kTagFontStyle});
  cases.push_back({"justification",
                   [] {
                     auto o = std::make_unique<RXJustify>();
                     o->flags = kStyleValueGiven;
                     o->code = 2;
                     return o;
                   },
                   Le16(1) + Le16(2), kTagXJustify});
  cases.push_back({"relief",
                   [] {
                     auto o = std::make_unique<RFont3D>();
                     o->code = 1;
                     return o;
                   },
                   Le16(0) + Le16(1), kTagFont3D});
  cases.push_back({"font",
                   [] {
                     auto o = std::make_unique<RFont>();
                     FillFont(o.get());
                     return o;
                   },
                   FontBytes(), kTagFont});
  cases.push_back({"position",
                   [] {
                     auto o = std::make_unique<RPos>();
                     o->first = 3;
                     o->second = 4;
                     return o;
                   },
                   Le16(3) + Le16(4), kTagPos});
  cases.push_back({"picture position under its second tag",
                   [] {
                     auto o = std::make_unique<RPicturePos>();
                     // The member picks the tag that is written, and reading must keep it, or the
                     // tag check after reading back would fail.
                     o->tag = kTagPicturePosAlt;
                     o->first = 1;
                     o->second = 2;
                     return o;
                   },
                   Le16(1) + Le16(2), kTagPicturePosAlt});
  cases.push_back({"label position",
                   [] {
                     auto o = std::make_unique<RLabelPos>();
                     o->first = 5;
                     o->second = 6;
                     o->state.m_wFlags = ThreeState::kOn;
                     return o;
                   },
                   Le16(5) + Le16(6) + Le16(1), kTagLabelPos});
  cases.push_back({"border",
                   [] {
                     auto o = std::make_unique<RBorder>();
                     o->bits = 0x15;
                     return o;
                   },
                   Le16(1) + Le16(0) + Le16(1) + Le16(0) + Le16(1), kTagBorder});
  cases.push_back({"border width",
                   [] {
                     auto o = std::make_unique<RBorderWidth>();
                     o->lineStyle = 2;
                     o->width = 3;
                     return o;
                   },
                   Le16(2) + Le16(3), kTagBorderWidth});
  cases.push_back({"named style", [] { return Sheet("Heading"); }, SheetBytes("Heading"), kTagStyleSheet});
  cases.push_back({"style array",
                   [] {
                     auto o = std::make_unique<RStyleArray>();
                     // The array holds raw pointers, so the unique_ptr has to let go of the style
                     // here; otherwise it would delete it at the end of the statement and leave
                     // the array pointing at a dead object.
                     o->elements.push_back(Sheet("Body").release());
                     // A null element keeps its place in the array: it is part of the count of 2
                     // and is stored as a lone zero word.
                     o->elements.push_back(nullptr);
                     return o;
                   },
                   Le16(2) + Le16(kTagStyleSheet) + SheetBytes("Body") + Le16(0), kTagStyleArray});
  return cases;
}

class StyleStream : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterStyleStreamClasses();
    SetStreamVersion(kCurrentDocumentVersion);
  }
  void TearDown() override { SetStreamVersion(kCurrentDocumentVersion); }
};

TEST_F(StyleStream, EachClassWritesItsFieldsAfterItsTag) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    const auto object = c.make();
    EXPECT_EQ(Written(object.get()), Le16(c.tag) + c.expected);
  }
}

TEST_F(StyleStream, EachClassReadsBackWhole) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    const std::string bytes = Written(c.make().get());
    std::unique_ptr<CObject> read;
    // The extra bytes stand where more of a document would follow, so a reader cannot lean on the
    // end of the stream to know where its object stops.
    ASSERT_EQ(Read(bytes + "tail", &read), 0);
    auto* object = dynamic_cast<StreamObject*>(read.get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->StreamTag(), c.tag);
    EXPECT_EQ(Written(object), bytes);
  }
}

TEST_F(StyleStream, FieldsReadBackIntoTheirMembers) {
  std::unique_ptr<CObject> read;
  ASSERT_EQ(Read(Written(Sheet("Heading").get()), &read), 0);
  auto* sheet = dynamic_cast<RStyleSheet*>(read.get());
  ASSERT_NE(sheet, nullptr);
  EXPECT_STREQ(GetStringText(sheet->name), "Heading");
  EXPECT_EQ(sheet->dataFont.size, 12);
  EXPECT_STREQ(GetStringText(sheet->dataFont.face), "Arial");
  EXPECT_EQ(sheet->dataFont.underline.m_wFlags, ThreeState::kMixed);
  EXPECT_EQ(sheet->labelFont.size, RFont::kSizeNotSet);
  EXPECT_EQ(sheet->flags[2].m_wFlags, ThreeState::kMixed);
  EXPECT_EQ(sheet->label.state.m_wFlags, ThreeState::kMixed);
  EXPECT_EQ(sheet->styles[0].colours[4], 104u);
  // The flags of this style are 0x08 only, without 0x10 for the borders, and its border bits still
  // come back.
  EXPECT_EQ(sheet->styles[1].border.bits, 0x11);
  EXPECT_EQ(sheet->basedOn, MakeStyleId(7, kDocumentStyleArray));
  EXPECT_EQ(sheet->placementFlags, RStyleSheet::kPictureGiven);
  EXPECT_EQ(sheet->picture.first, 9);
  EXPECT_EQ(sheet->styles[0].state.Get(), ThreeState::kOn);
}

// Revision 54 added the label-outside word to the object styles: a document of revision 53 has none
// and reads the member as mixed; one of 54 reads it.
TEST_F(StyleStream, TheLabelOutsideWordComesFromRevision54) {
  struct Revision {
    WORD revision;
    bool words;
    int state;
  } cases[] = {{53, false, ThreeState::kMixed}, {54, true, ThreeState::kOn}};
  for (const Revision& c : cases) {
    SCOPED_TRACE(c.revision);
    SetStreamVersion(DocumentVersion(c.revision));
    // Built by hand, as the older layout is shorter by one word in each object style. If a read at
    // revision 53 took the word anyway, the second style would start one word late, and neither
    // its first colour 200 nor the name would match.
    const std::string bytes = Le16(kTagStyleSheet) + SheetBytes("Old", c.words);
    std::unique_ptr<CObject> read;
    ASSERT_EQ(Read(bytes + "tail", &read), 0);
    auto* sheet = dynamic_cast<RStyleSheet*>(read.get());
    ASSERT_NE(sheet, nullptr);
    EXPECT_STREQ(GetStringText(sheet->name), "Old");
    EXPECT_EQ(sheet->styles[0].state.Get(), c.state);
    EXPECT_EQ(sheet->styles[1].state.Get(), c.state);
    EXPECT_EQ(sheet->styles[1].colours[0], 200u);
  }
}

TEST_F(StyleStream, OnlyBitZeroOfAStoredFlagWordCounts) {
  std::unique_ptr<CObject> read;
  // 0xFFFF yields just the given flag, 0x0002 has bit 0 clear and so leaves italic off, and the
  // weight is a number, taken whole.
  ASSERT_EQ(Read(Le16(kTagFontStyle) + Le16(0xFFFF) + Le16(0x0002) + Le16(700), &read), 0);
  auto* style = dynamic_cast<RFontStyle*>(read.get());
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->flags, kStyleValueGiven);
  EXPECT_EQ(style->weight, 700);
  ASSERT_EQ(Read(Le16(kTagBorder) + Le16(3) + Le16(2) + Le16(0xFFFF) + Le16(0) + Le16(0x8001), &read), 0);
  EXPECT_EQ(dynamic_cast<RBorder*>(read.get())->bits, 0x15);
}

TEST_F(StyleStream, ALongFaceNameTakesTheLongForm) {
  RFont font;
  AssignStringText(font.face, std::string(300, 'F').c_str());
  const std::string bytes = Written(&font);
  // The face is the font's last field, so its 303 bytes end the stream: one 0xFF byte, the length
  // word 300, then the 300 letters.
  EXPECT_EQ(bytes.substr(bytes.size() - 303, 3), "\xFF" + Le16(300));
  std::unique_ptr<CObject> read;
  ASSERT_EQ(Read(bytes, &read), 0);
  EXPECT_EQ(std::string(GetStringText(dynamic_cast<RFont*>(read.get())->face)), std::string(300, 'F'));
}

TEST_F(StyleStream, ACutPayloadIsAStatusAtEveryByte) {
  const std::size_t before = MemPoolCount(MemDefaultPool());
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    ExpectEveryCutRefused(Written(c.make().get()));
  }
  // The temporary vector of cases is gone once the loop ends, so a block left over would point to
  // a refused read that kept part of its object, such as the first style of an array cut inside
  // the second element.
  EXPECT_EQ(MemPoolCount(MemDefaultPool()), before);
}

TEST_F(StyleStream, AnotherClassWhereANamedStyleMustBeIsAFailure) {
  const std::size_t before = MemPoolCount(MemDefaultPool());
  RFont font;
  for (const std::string& element :
       {Written(&font), Le16(kObjectText) + Le16(2) + "ab", Le16(kObjectMarker) + Le16(0xFFFF), Le16(600)}) {
    std::unique_ptr<CObject> read;
    // The count of 1 matches what follows; it is the element that does not fit, and the whole read
    // must then fail with no array handed back.
    EXPECT_EQ(Read(Le16(kTagStyleArray) + Le16(1) + element, &read), kStreamReadFailed);
    EXPECT_EQ(read, nullptr);
  }
  EXPECT_EQ(MemPoolCount(MemDefaultPool()), before);
}

TEST_F(StyleStream, ThreeStatesTakeOffOnOrMixed) {
  ThreeState state;
  ConstructThreeState(1, &state);
  EXPECT_EQ(state.m_wFlags, ThreeState::kOn);
  ConstructThreeState(-5, &state);
  EXPECT_EQ(state.m_wFlags, ThreeState::kMixed);
  ThreeState target;
  // The word starts with 0x0100 set beside the state, and the assignment must leave that bit
  // alone, unlike a plain store to m_wFlags.
  target.m_wFlags = 0x0104;
  AssignThreeState(state, &target);
  EXPECT_EQ(target.m_wFlags, 0x0107) << "the owner's bits kept";
}

}  // namespace
