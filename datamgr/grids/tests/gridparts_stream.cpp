// The parts of grid specifications in the object stream: the bytes each writes, read back whole,
// their defaults with and without a current view, and streams that are cut short or hold the wrong
// class refused with a status.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "datamgr/documents/viewrecord.h"
#include "datamgr/grids/gridparts.h"
#include "datamgr/styles/tests/streamtest.h"
#include "heap.h"
#include "utils/docstream.h"

namespace {

// Checks the stream format of the grid classes against bytes put together by hand, so a change in
// field order or width shows up. One table of cases pairs an object with its expected bytes, and
// it serves the tests for writing, for reading back and for streams cut short. The remaining tests
// feed in malformed streams, an older document version and a mixed part followed by another
// object, or check the defaults of new styles. The fixture registers the classes and sets the
// stream version, which is global, before each test.
std::string Text(const std::string& text) {
  // The length is a 16-bit word and no terminator follows: "Amount" becomes the tag, 6 and six
  // letters.
  return Le16(kObjectText) + Le16(static_cast<WORD>(text.size())) + text;
}

// Only borrows the object, which stays with the smart pointer. The result is null when the object
// is of another class or there is none.
template <class T>
T* As(const std::unique_ptr<CObject>& object) {
  return dynamic_cast<T*>(object.get());
}

// A text style with every field distinct, and its fields after the tag.
RTextStyle* Style(WORD base) {
  auto* style = new RTextStyle;
  style->first = base;
  // Only the leading word and this first colour vary with base, so styles made with different
  // bases can be told apart in the bytes.
  style->attributes = DrawAttributes{0x11u + base, 0x22, 0x33, 0x44, 2, 3, FontSpec{200, 5, 6}};
  for (WORD i = 0; i < 4; ++i) style->pairs[i] = RTextStyle::Pair{static_cast<WORD>(7 + i), 100u + i};
  style->last = 15;
  return style;
}
// Must follow the order and widths in which a style is written: 30 bytes up to the font, 24 for
// the four pairs and 2 for the last word, 56 in all.
std::string StyleBytes(WORD base) {
  std::string bytes = Le16(base) + Le32(0x11u + base) + Le32(0x22) + Le32(0x33) + Le32(0x44) + Le16(2) +
                      Le16(3) + Le32(200) + Le16(5) + Le16(6);
  for (WORD i = 0; i < 4; ++i) bytes += Le16(static_cast<WORD>(7 + i)) + Le32(100u + i);
  return bytes + Le16(15);
}

void FillItem(ValueItem* item, bool withStyle) {
  item->word = 4;
  item->size = 120;
  // Only the second slot is filled; the first stays null so that the bytes also cover a missing
  // style.
  if (withStyle) item->styles[1] = Style(1);
  item->value = 0x01020304;
  item->flags = 0x20;
}
std::string ItemBytes(bool withStyle) {
  // A null object is stored as a single zero word, and a present one starts with its tag instead.
  // An item without styles thus takes 14 bytes, and one with the second style 70.
  return Le16(4) + Le16(120) + Le16(0) + (withStyle ? Le16(kTagTextStyle) + StyleBytes(1) : Le16(0)) +
         Le32(0x01020304) + Le16(0x20);
}

// Titles and map keys are set directly on the fields here, and the items free them, so they have
// to be blocks of the default pool.
char* Copy(const char* text) {
  auto* copy = static_cast<char*>(MemAllocPtr(MemDefaultPool(), std::strlen(text) + 1, MEM_FIXED));
  std::strcpy(copy, text);
  return copy;
}

// Takes the column base, so the summary item, which is a column too, is filled by the same code.
void FillColumn(TableColumn* column) {
  FillItem(column, true);
  column->fieldId = 0x00010002;
  column->title = Copy("Amount");
}
std::string ColumnBytes() {
  // The closing zero word is the second text, which FillColumn() leaves unset.
  return ItemBytes(true) + Le32(0x00010002) + Text("Amount") + Le16(0);
}

std::string PartHead(const DocPartBase& part) {
  // A part holds its two styles as members and writes them without tags, so the two tag bytes are
  // cut off. Using a real part's styles keeps these bytes in step with the defaults in force.
  std::string bytes = Written(&part.styles[0]).substr(2);
  return bytes + Written(&part.styles[1]).substr(2);
}

// Both the object and its bytes come from functions, so they are built inside the test, once the
// fixture has set the stream version.
struct Case {
  const char* what;
  std::function<std::unique_ptr<StreamObject>()> make;
  std::function<std::string()> expected;  // after the tag word
  WORD tag;
  bool readable = true;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"text style", [] { return std::unique_ptr<StreamObject>(Style(9)); },
                   [] { return StyleBytes(9); }, kTagTextStyle});
  cases.push_back({"text style pair",
                   [] {
                     auto o = std::make_unique<RTextStylePair>();
                     o->styles[0] = Style(2);
                     // Follows both style slots in the stream; the second slot is empty and so
                     // gives one zero word before the 77.
                     o->value = 77;
                     return o;
                   },
                   [] { return Le16(kTagTextStyle) + StyleBytes(2) + Le16(0) + Le32(77); },
                   kTagTextStylePair});
  cases.push_back({"value item",
                   [] {
                     auto o = std::make_unique<ValueItem>();
                     FillItem(o.get(), true);
                     return o;
                   },
                   [] { return ItemBytes(true); }, kTagValueItem});
  cases.push_back({"row item",
                   [] {
                     auto o = std::make_unique<RowItem>();
                     FillItem(o.get(), false);
                     return o;
                   },
                   [] { return ItemBytes(false); }, kTagRowItem});
  cases.push_back({"record rows with their row item",
                   [] {
                     auto o = std::make_unique<RowPart>(WORD{210});
                     // A row part carries its row item inside itself, so after the part's styles
                     // the item's fields follow at once, with no tag of their own.
                     o->rowItem.flags = kItemExplicitSize;
                     return o;
                   },
                   [] {
                     // Serves only to supply the two default styles; the size and flags of the
                     // case are spelled out below.
                     const RowPart part;
                     return PartHead(part) + Le16(0) + Le16(210) + Le16(0) + Le16(0) + Le32(0) +
                            Le16(kItemExplicitSize);
                   },
                   RowPart::kTag});
  cases.push_back({"column",
                   [] {
                     auto o = std::make_unique<TableColumn>();
                     FillColumn(o.get());
                     return o;
                   },
                   [] { return ColumnBytes(); }, kTagPartItem});
  cases.push_back({"summary column with its item map",
                   [] {
                     auto o = std::make_unique<RSummaryPart>();
                     FillColumn(o.get());
                     auto* pair = new RTextStylePair;
                     pair->value = 5;
                     o->itemMap.emplace_back(Copy("North"), pair);
                     // An entry may lack its pair. Its key is still written, followed by a zero
                     // word.
                     o->itemMap.emplace_back(Copy("South"), nullptr);
                     o->span = 300;
                     return o;
                   },
                   [] {
                     return ColumnBytes() + Le16(2) + Text("North") + Le16(kTagTextStylePair) + Le16(0) +
                            Le16(0) + Le32(5) + Text("South") + Le16(0) + Le32(300);
                   },
                   kTagItemMap});
  cases.push_back({"value list",
                   [] {
                     auto o = std::make_unique<RValueListItem>();
                     // The count goes first as a 16-bit word, then each value in 32 bits; the
                     // middle one uses all of them.
                     o->values = {1, 0xFFFFFFFF, 3};
                     o->last = 9;
                     return o;
                   },
                   [] { return Le16(3) + Le32(1) + Le32(0xFFFFFFFF) + Le32(3) + Le16(9); },
                   kTagValueListItem});
  cases.push_back({"table part",
                   [] {
                     auto o = std::make_unique<RTablePart>();
                     auto* column = new TableColumn;
                     FillColumn(column);
                     o->AddTail(column);
                     // Items of different classes can share a part because each is written with
                     // its own tag after the common count.
                     o->AddTail(new RowItem);
                     return o;
                   },
                   [] {
                     const RTablePart part;
                     return PartHead(part) + Le16(2) + Le16(kTagPartItem) + ColumnBytes() +
                            Le16(kTagRowItem) + Le16(0) + Le16(0) + Le16(0) + Le16(0) + Le32(0) + Le16(0);
                   },
                   kTagTablePart});
  cases.push_back({"part layout",
                   [] {
                     auto o = std::make_unique<CompositeAxisPart>();
                     // Only the first two levels are written, each as a whole table part with its
                     // tag; the slots past levelCount leave no bytes.
                     o->levelCount = 2;
                     o->layout.level = 1;
                     o->layout.entries[0].part = new RTablePart;
                     o->layout.entries[1].part = new RTablePart;
                     return o;
                   },
                   [] {
                     const CompositeAxisPart axis;
                     const RTablePart level;
                     const std::string levelBytes = Le16(kTagTablePart) + PartHead(level) + Le16(0);
                     return PartHead(axis) + Le16(2) + Le16(1) + Le16(0xFFFF) + levelBytes + levelBytes;
                   },
                   kTagPartLayout});
  cases.push_back({"data part",
                   [] {
                     auto o = std::make_unique<GridDataPart>();
                     // The tag is kept in the object, not fixed by its class: a new data part
                     // writes 263, as the next case shows, and this one 264. Nothing follows the
                     // tag.
                     o->tag = 264;
                     return o;
                   },
                   [] { return std::string(); }, 264});
  cases.push_back({"specification without its matrix",
                   [] {
                     auto o = std::make_unique<GridSpec>();
                     o->parts[0] = new GridDataPart;
                     o->words[0] = 3;
                     o->words[1] = 4;
                     // The name is stored with a one-byte length, unlike the titles. The expected
                     // "\x05Sales" works because S is not a hex digit; a name starting with A to F
                     // would run into the escape.
                     AssignStringText(o->name, "Sales");
                     return o;
                   },
                   [] { return Le16(263) + Le16(0) + Le16(0) + Le16(0) + Le16(3) + Le16(4) + "\x05Sales"; },
                   kTagGridSpec});
  cases.push_back({"specification with its matrix",
                   [] {
                     auto o = std::make_unique<GridSpec>();
                     o->hasMatrix = true;
                     for (int i = 0; i < kGridMatrixCells; ++i) {
                       o->cells[i] = new RValueListItem;
                       // Each cell gets its own number, so cells written or read in the wrong
                       // order would show.
                       o->cells[i]->last = static_cast<WORD>(i);
                     }
                     return o;
                   },
                   [] {
                     // Three empty parts, then the word announcing the matrix, in place of the
                     // zero that means there is none.
                     std::string bytes = Le16(0) + Le16(0) + Le16(0) + Le16(kGridMatrixFollows);
                     for (int i = 0; i < kGridMatrixCells; ++i)
                       bytes += Le16(kTagValueListItem) + Le16(0) + Le16(static_cast<WORD>(i));
                     // An empty name is a single zero byte. It is built with a count because
                     // appending the literal "\0" would add nothing.
                     return bytes + Le16(0) + Le16(0) + std::string(1, '\0');
                   },
                   kTagGridSpec});
  return cases;
}

class GridStream : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reading creates objects from their tags, so the classes have to be known before a test
    // reads.
    RegisterGridStreamClasses();
    m_version = GetStreamVersion();
    SetStreamVersion(kCurrentDocumentVersion);
  }
  // Puts back the version found in SetUp(), also for the test that switches to an older one.
  void TearDown() override { SetStreamVersion(m_version); }
  DWORD m_version = 0;
};

TEST_F(GridStream, EachPartWritesItsFieldsAfterItsTag) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Written(c.make().get()), Le16(c.tag) + c.expected());
  }
}

TEST_F(GridStream, EachPartReadsBackWhole) {
  for (const Case& c : Cases()) {
    if (!c.readable) continue;
    SCOPED_TRACE(c.what);
    const std::string bytes = Written(c.make().get());
    std::unique_ptr<CObject> read;
    // The extra bytes stand for whatever follows in a document: the read must succeed without
    // taking them for part of the object.
    ASSERT_EQ(Read(bytes + "tail", &read), 0);
    auto* object = As<StreamObject>(read);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->StreamTag(), c.tag);
    // Writing the object again and comparing covers every stored field at once, without checks per
    // class.
    EXPECT_EQ(Written(object), bytes);
  }
}

TEST_F(GridStream, ACutPayloadIsAStatusAtEveryByte) {
  // A refused read may already have built styles, texts or items. Comparing the block counts shows
  // that these were freed.
  const std::size_t before = MemPoolCount(MemDefaultPool());
  for (const Case& c : Cases()) {
    if (!c.readable) continue;
    SCOPED_TRACE(c.what);
    ExpectEveryCutRefused(Written(c.make().get()));
  }
  EXPECT_EQ(MemPoolCount(MemDefaultPool()), before);
}

TEST_F(GridStream, TheWrongClassWhereAnObjectMustBeIsAFailure) {
  const std::size_t before = MemPoolCount(MemDefaultPool());
  const RTablePart part;
  const std::string head = PartHead(part);
  const RValueListItem cell;
  const GridSpec inner;
  // Each stream is well formed up to the one object or number under test. The misplaced objects
  // are ones the stream can read elsewhere, so it is their place that makes them wrong.
  const std::string bad[] = {
      // A text, and a text style, among a part's items.
      Le16(kTagTablePart) + head + Le16(1) + Text("x"),
      Le16(kTagTablePart) + head + Le16(1) + Written(&part.styles[0]),
      // A value list where a level must be; more levels than slots.
      Le16(kTagPartLayout) + head + Le16(1) + Le16(0) + Le16(0) + Written(&cell),
      Le16(kTagPartLayout) + head + Le16(9) + Le16(0) + Le16(0),
      // A specification as its own main part; a matrix word that is neither.
      Le16(kTagGridSpec) + Written(&inner),
      Le16(kTagGridSpec) + Le16(0) + Le16(0) + Le16(0) + Le16(5),
      // A table part where a column's title must be.
      Le16(kTagPartItem) + ItemBytes(false) + Le32(1) + Written(&part) + Le16(0),
  };
  for (const std::string& bytes : bad) {
    // The distance from the start of the array is the index of the failing stream, as the bytes
    // themselves would be unreadable.
    SCOPED_TRACE(&bytes - bad);
    std::unique_ptr<CObject> read;
    EXPECT_EQ(Read(bytes, &read), kStreamReadFailed);
    // A failed read must hand back no half-built object.
    EXPECT_EQ(read, nullptr);
  }
  EXPECT_EQ(MemPoolCount(MemDefaultPool()), before);
}

// A value item follows the part's other items in its own tag and reads back in step: the items after
// it, and the object after the part, come back whole.
TEST_F(GridStream, APartHoldingEveryItemKindReadsBackInStep) {
  // Counted outside the inner block, so that the part, its items and the objects read are all gone
  // when the count is compared.
  const std::size_t before = MemPoolCount(MemDefaultPool());
  {
    struct OneItem : GridValueOwner {
      // Two entries give the grid value item arrays of its own, which must not find their way into
      // the stream.
      DWORD OwnerItemCount() const override { return 2; }
      WORD OwnerFlags() const override { return 0; }
    } owner;
    RTablePart part;
    auto* plain = new ValueItem;
    FillItem(plain, true);
    auto* grid = new GridValueItem(&owner);
    FillItem(grid, false);
    // A value found in no other item, by which this item is recognised after reading.
    grid->value = 0x0A0B0C0D;
    auto* row = new RowItem;
    FillItem(row, true);
    auto* column = new TableColumn;
    FillColumn(column);
    auto* summary = new RSummaryPart;
    FillColumn(summary);
    summary->itemMap.emplace_back(Copy("East"), new RTextStylePair);
    summary->span = 4;
    // The casts give the list one element type. From here on the part owns the items.
    for (ValueItem* item :
         {static_cast<ValueItem*>(plain), static_cast<ValueItem*>(grid), static_cast<ValueItem*>(row),
          static_cast<ValueItem*>(column), static_cast<ValueItem*>(summary)})
      part.AddTail(item);
    // Read straight after the part: if one item took too many or too few bytes, this object would
    // not come back.
    RValueListItem after;
    after.values = {7};
    const std::string bytes = Written(&part);
    const std::string tail = Written(&after);

    MemoryStream* in =
        CreateMemoryStreamFrom((bytes + tail).data(), static_cast<DWORD>(bytes.size() + tail.size()));
    // Makes the memory stream the current input, from which the DocumentInput below reads.
    SetDocumentInput(in);
    DocumentInput input;
    RTablePart* read = nullptr;
    RValueListItem* next = nullptr;
    EXPECT_EQ(ReadStreamObject(&input, &read), 0);
    EXPECT_EQ(ReadStreamObject(&input, &next), 0);
    // Must come before the stream is freed, or the current input would still refer to it. The
    // ASSERTs wait until both calls are done, so that a failure cannot skip them.
    ClearDocumentInput();
    FreeMemoryStream(in);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->values, std::vector<DWORD>{7});

    // The second entry is the grid value item. It is written under the plain value item's tag and
    // comes back as such.
    const WORD tags[] = {kTagValueItem, kTagValueItem, kTagRowItem, kTagPartItem, kTagItemMap};
    ASSERT_EQ(read->ItemCount(), 5u);
    PartPosition* at = read->WalkFromFirst();
    for (WORD tag : tags) {
      const ValueItem* item = read->NextItem(*at);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->StreamTag(), tag);
    }
    EXPECT_EQ(dynamic_cast<const RowItem*>(read->ItemAt(*read->WalkFromFirst())), nullptr);
    // The call above restarted the part's only position, so the walk begins anew; one step then
    // leads to the second item.
    at = read->WalkFromFirst();
    read->NextItem(*at);
    EXPECT_EQ(read->NextItem(*at)->value, 0x0A0B0C0Du);
    EXPECT_EQ(Written(read), bytes);
    // The objects read belong to the caller, unlike the items inside them, which go with the part.
    delete read;
    delete next;
  }
  EXPECT_EQ(MemPoolCount(MemDefaultPool()), before);
}

TEST_F(GridStream, APartLayoutFillsTheSlotsNotStoredWithEmptyTableParts) {
  const CompositeAxisPart axis;
  std::unique_ptr<CObject> read;
  // No levels are stored at all: the three words after the styles are the level count, the level
  // and 0xFFFF.
  ASSERT_EQ(Read(Le16(kTagPartLayout) + PartHead(axis) + Le16(0) + Le16(0) + Le16(0xFFFF), &read), 0);
  auto* layout = As<CompositeAxisPart>(read);
  ASSERT_NE(layout, nullptr);
  for (const RPartLayout::Entry& entry : layout->layout.entries) {
    // An ASSERT because the next line uses the part; an unstored slot must hold an empty part, not
    // null.
    ASSERT_NE(entry.part, nullptr);
    EXPECT_TRUE(entry.part->IsEmpty());
  }
}

TEST_F(GridStream, BeforeItsRevisionASpecificationEndsAfterItsMatrix) {
  // One revision earlier, the two words and the name at the end do not exist yet. The fixture
  // restores the version afterwards.
  SetStreamVersion(DocumentVersion(kGridSpecTrailerRevision - 1));
  GridSpec root;
  // Both the word and the name are set so that their absence from the bytes means something.
  root.words[0] = 3;
  AssignStringText(root.name, "Sales");
  const std::string bytes = Written(&root);
  // Only the tag, three empty parts and the zero matrix word remain, and the reader must accept
  // this as the whole object.
  EXPECT_EQ(bytes, Le16(kTagGridSpec) + Le16(0) + Le16(0) + Le16(0) + Le16(0));
  std::unique_ptr<CObject> read;
  ASSERT_EQ(Read(bytes, &read), 0);
  EXPECT_FALSE(As<GridSpec>(read)->hasMatrix);
}

TEST_F(GridStream, ATablePartsStylesAreGrayAndWhite) {
  // These colours are written with every new part, ahead of its items, so changing a default also
  // changes the bytes of new documents.
  const RTablePart part;
  const DrawAttributes& heading = part.styles[0].attributes;
  const DrawAttributes& body = part.styles[1].attributes;
  EXPECT_EQ(heading.fillColour, 0x00C0C0C0u);
  EXPECT_EQ(heading.shadowColour, 0x00FFFFFFu);
  EXPECT_EQ(heading.lineColour, 0x00808080u);
  EXPECT_EQ(body.fillColour, 0x00FFFFFFu);
  EXPECT_EQ(body.lineColour, 0x00808080u);
}

TEST_F(GridStream, ATextStyleTakesTheCurrentViewsAttributesAndSize200) {
  // Built while no view is current, so its attributes come from the general defaults, except for
  // the font size, which is 200.
  const RTextStyle plain;
  const DrawAttributes defaults = StyleDefaultAttributes();
  EXPECT_EQ(plain.attributes.fillColour, defaults.fillColour);
  EXPECT_EQ(plain.attributes.font.size, 200u);
  EXPECT_EQ(RTextStyle(true).attributes.font.size, 200u);

  HANDLE handle = NewViewRecord();
  ASSERT_NE(handle, nullptr);
  ViewRecord* view = LockViewRecord(handle);
  // Eight different numbers, so each check below shows which field the value came from. The font
  // sizes 90 and 140 must not come through.
  view->defaults = DrawAttributes{1, 2, 3, 4, 5, 6, FontSpec{90, 7, 8}};
  view->labelFont = FontSpec{140, 11, 12};
  {
    // The view is current only inside this block, which ends before the record is unlocked and
    // freed.
    CurrentViewScope current(view);
    const RTextStyle second;
    EXPECT_EQ(second.attributes.fillColour, 2u);
    EXPECT_EQ(second.attributes.lineStyle, 6);
    EXPECT_EQ(second.attributes.font.face, 7);
    EXPECT_EQ(second.attributes.font.size, 200u);
    // With true, the font comes from the label font (face 11, flags 12) but the colours still from
    // the view's defaults. The size is 200 here as well.
    const RTextStyle first(true);
    EXPECT_EQ(first.attributes.shadowColour, 4u);
    EXPECT_EQ(first.attributes.font.face, 11);
    EXPECT_EQ(first.attributes.font.flags, 12);
    EXPECT_EQ(first.attributes.font.size, 200u);
    const RTablePart part;
    // A table part builds its first style with the label font and its second with the default one,
    // yet keeps its fixed gray fill instead of the view's 2.
    EXPECT_EQ(part.styles[0].attributes.font.face, 11);
    EXPECT_EQ(part.styles[1].attributes.font.face, 7);
    EXPECT_EQ(part.styles[0].attributes.fillColour, 0x00C0C0C0u);
  }
  UnlockViewRecord(handle);
  FreeViewRecordData(handle);
}

// A worksheet definition whose column carries a cell style.
std::unique_ptr<GridSpec> DefinitionWithACellStyle() {
  auto spec = std::make_unique<GridSpec>();
  auto* columns = new RTablePart;
  auto* column = new TableColumn(kNoFieldId, "Amount", 1200);
  // Has to be the grid class: a plain RTextStyle ignores the extra settings, so the call below
  // would store nothing.
  auto* style = new RGridTextStyle;
  style->first = 4;
  style->attributes.textColour = 0x00102030;
  style->SetExtraSetting1(1);
  column->styles[1] = style;
  columns->AddTail(column);
  // The three slots take over a table part, a row part and a data part, so the specification frees
  // them all.
  spec->parts[0] = columns;
  spec->parts[1] = new RowPart(255);
  spec->parts[2] = new GridDataPart;
  AssignStringText(spec->name, "Sales");
  return spec;
}

TEST_F(GridStream, ADefinitionWithACellStyleReadsBackByteForByte) {
  const std::size_t before = MemPoolCount(MemDefaultPool());
  {
    const auto spec = DefinitionWithACellStyle();
    const std::string bytes = Written(spec.get());
    std::unique_ptr<CObject> read;
    ASSERT_EQ(Read(bytes, &read), 0);
    auto* back = dynamic_cast<GridSpec*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Written(back), bytes);
    // Adds to the cuts made on the table of cases a full definition, where a cut can fall inside a
    // style within a column within a part.
    ExpectEveryCutRefused(bytes);
  }
  EXPECT_EQ(MemPoolCount(MemDefaultPool()), before);
}

}  // namespace
