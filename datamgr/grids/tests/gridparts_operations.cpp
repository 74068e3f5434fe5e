// The operations of the grid items, parts and positions: each class's answers, cloning, the walks
// over a table part's items, sizes, item counts of composite parts, id remapping, text styles and
// the painter.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datamgr/grids/gridparts.h"
#include "datamgr/styles/tests/streamtest.h"
#include "gdi.h"
#include "heap.h"

namespace {

// Drives grid items, table parts and composite parts directly through their own calls and checks
// the answers, mostly from tables of cases. Nearly all tests run on a fixture that compares the
// default pool's block count before and after, so handing over a text or an item also tests who
// frees it. Texts given away are therefore allocated here from that pool. Whole objects are
// compared through the bytes Written() gives for them, and lookups or measures are swapped in
// through registered procs that each test puts back. The painter test stands apart: it draws into
// a memory bitmap and reads pixels.
LPSTR Copy(const char* text) {
  // The extra byte is for the terminator: "first" has five letters and takes six bytes.
  auto* copy = static_cast<LPSTR>(MemAllocPtr(MemDefaultPool(), std::strlen(text) + 1, MEM_FIXED));
  std::strcpy(copy, text);
  return copy;
}

// The caller hands the result to an item's or a pair's style slot and does not delete it
// afterwards. The face matters only to the remapping test, so the others leave it at 1.
RTextStyle* StyleOfSize(DWORD fontSize, WORD face = 1) {
  auto* style = new RTextStyle;
  style->attributes.font.size = fontSize;
  style->attributes.font.face = face;
  return style;
}

// Stands in for the grid that a GridValueItem belongs to: the item takes its number of entries
// from OwnerItemCount() and its state depends on OwnerFlags(). Each test here keeps the owner
// alive longer than the items built on it.
class Owner : public GridValueOwner {
 public:
  Owner(DWORD items, WORD flagWord) : count(items), flags(flagWord) {}
  DWORD OwnerItemCount() const override { return count; }
  WORD OwnerFlags() const override { return flags; }
  DWORD count;
  WORD flags;
};

// Leaves the test failing when the default pool holds more or fewer blocks at its end.
class PoolBalance : public ::testing::Test {
 protected:
  void SetUp() override { before_ = MemPoolCount(MemDefaultPool()); }
  // TearDown runs after the test body has returned, so its local items, parts and smart pointers
  // are already destroyed when the blocks are counted.
  void TearDown() override { EXPECT_EQ(MemPoolCount(MemDefaultPool()), before_); }
  std::size_t before_ = 0;
};

using GridItems = PoolBalance;

TEST_F(GridItems, EachClassAnswersItsOwnOperations) {
  const Owner owner(3, 0);
  const struct Case {
    const char* what;
    // A maker instead of a ready item lets each case build its own object inside the loop, where a
    // smart pointer takes it over.
    std::function<ValueItem*()> make;
    WORD kind, state, tag;
    bool clones;
    // What Field(-1) must answer: the fieldId for the two classes given one here, 0 for the rest.
    DWORD ownField;
  } cases[] = {
      {"value item", [] { return new ValueItem(9); }, 0, 0, kTagValueItem, false, 0},
      {"grid value item", [&owner] { return new GridValueItem(&owner); }, 0, 0, kTagValueItem, false, 0},
      {"row item", [] { return new RowItem; }, 0, 0, kTagRowItem, false, 0},
      {"column",
       [] {
         auto* c = new TableColumn;
         c->fieldId = 0x00020003;
         return c;
       },
       1, 1, kTagPartItem, true, 0x00020003},
      {"summary item",
       [] {
         auto* s = new RSummaryPart;
         s->fieldId = 0x00020004;
         // The expected kind for these flags is 0x1000, so the bits 0x0456 must not show in the
         // answer.
         s->flags = 0x1456;
         return s;
       },
       0x1000, 0, kTagItemMap, true, 0x00020004},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<ValueItem> item(c.make());
    EXPECT_EQ(item->Kind(), c.kind);
    EXPECT_EQ(item->State(0), c.state);
    EXPECT_EQ(item->StreamTag(), c.tag);
    EXPECT_EQ(item->Field(-1), c.ownField);
    EXPECT_EQ(item->Span(), 1u);
    EXPECT_EQ(item->GridAnswer(1, 2, 3, 4, 5), 0);
    // Clone() answers null for the classes that do not clone, which is why the byte comparison
    // below is guarded.
    std::unique_ptr<ValueItem> copy(item->Clone());
    EXPECT_EQ(copy != nullptr, c.clones);
    if (copy) {
      EXPECT_EQ(Written(copy.get()), Written(item.get()));
    }
  }
}

TEST_F(GridItems, APlainItemKeepsNoTextsAndFreesTheBlockItIsGiven) {
  ValueItem item;
  item.SetText("Name");
  EXPECT_EQ(item.Text(), nullptr);
  // The call hands over the block even though the item keeps nothing. Nothing here frees it, so a
  // setter that merely dropped it would leave the pool one block up and fail in TearDown.
  item.SetSecondText(Copy("second"));
  EXPECT_EQ(item.SecondText(), nullptr);
  item.SetField(0x00010001);
  EXPECT_EQ(item.Field(-1), 0u);
  item.SetSize(140);
  EXPECT_EQ(item.Size(), 140);
}

TEST_F(GridItems, AColumnTakesACopyOfItsTitleAndKeepsItsSecondTextBlock) {
  TableColumn column;
  char title[] = "Amount";
  column.SetText(title);
  // Changing the caller's buffer after the call shows that the title was copied; a kept pointer
  // would now read "Xmount".
  title[0] = 'X';
  EXPECT_STREQ(column.Text(), "Amount");
  column.SetText("Total");
  EXPECT_STREQ(column.Text(), "Total");
  LPSTR block = Copy("under");
  column.SetSecondText(block);
  // Comparing pointers, not texts: unlike the title, the second text is adopted as it is, so it
  // has to be a pool block.
  EXPECT_EQ(column.SecondText(), block);
  // Replacing the text must also free the "under" block, which the fixture's count would otherwise
  // show.
  column.SetSecondText(Copy("again"));
  EXPECT_STREQ(column.SecondText(), "again");
}

// Fills each kind of data a summary item owns (title, second text, style, map entry with a nested
// style) so that a shallow copy of one of them shows up, either in the bytes or as a block freed
// twice.
TEST_F(GridItems, ACloneIsIndependentOfItsOriginal) {
  RSummaryPart summary;
  summary.fieldId = 0x00010002;
  summary.size = 300;
  summary.styles[0] = StyleOfSize(240);
  summary.SetText("Sum");
  summary.SetSecondText(Copy("of amount"));
  auto* pair = new RTextStylePair;
  pair->styles[1] = StyleOfSize(160);
  // The map entry takes over both the key text and the pair, so neither is freed here.
  summary.itemMap.emplace_back(Copy("North"), pair);
  summary.span = 12;
  const std::string before = Written(&summary);

  std::unique_ptr<ValueItem> copy(summary.Clone());
  ASSERT_NE(copy, nullptr);
  // The clone must have the full class of its original, not just that of the base through which it
  // is returned.
  auto* typed = dynamic_cast<RSummaryPart*>(copy.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(Written(typed), before);
  // Title, style and pair must be separate blocks, since original and copy each free their own
  // when they are destroyed.
  EXPECT_NE(typed->title, summary.title);
  EXPECT_NE(typed->styles[0], summary.styles[0]);
  EXPECT_NE(typed->itemMap[0].second, summary.itemMap[0].second);
  EXPECT_EQ(typed->Span(), 12u);

  // The original is now changed at three depths, and the copy must still write the bytes taken
  // before.
  summary.SetText("Changed");
  summary.styles[0]->attributes.font.size = 1;
  summary.itemMap[0].second->styles[1]->attributes.font.face = 77;
  EXPECT_EQ(Written(typed), before);
}

// Global because the registered proc is a plain function pointer and has nowhere else to keep a
// count.
DWORD g_lookups = 0;
DWORD SummaryFieldOf(DWORD fieldId, WORD slot) {
  ++g_lookups;
  // Gives each slot its own id: for field 0x00010002, slot 0 gives 0x00010102 and slot 7 gives
  // 0x00010802. Slot 3 plays a slot without a field.
  return slot == 3 ? kNoFieldId : fieldId + 0x100 * (slot + 1u);
}

TEST_F(GridItems, ASummaryItemAnswersItsSlotsFieldsAndNoFieldPastThem) {
  // The proc is shared by all summary items, so the previous one is kept and put back. The checks
  // in between are EXPECT, not ASSERT, so a failure cannot leave the test before that happens.
  const SummaryFieldProc previous = SetSummaryFieldProc(&SummaryFieldOf);
  g_lookups = 0;
  RSummaryPart summary;
  summary.fieldId = 0x00010002;
  // Slot -1 is the item's own field and 0 to 7 go through the lookup; 8, 9 and -2 lie outside and
  // answer 0xAAAAAAAA.
  const struct {
    SHORT slot;
    DWORD field;
  } cases[] = {{-1, 0x00010002}, {0, 0x00010102}, {7, 0x00010802}, {3, kNoFieldId},
               {8, 0xAAAAAAAA},  {9, 0xAAAAAAAA}, {-2, 0xAAAAAAAA}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(summary.Field(c.slot), c.field);
  }
  // Each slot is looked up once, and a new field looks them up again.
  EXPECT_EQ(summary.Field(0), 0x00010102u);
  // Only slots 0, 7 and 3 called the proc. The second question for slot 0 came from memory, and -1
  // and the slots out of range never asked.
  EXPECT_EQ(g_lookups, 3u);
  // The remembered ids belong to the old field, so they must be dropped: slot 0 goes from
  // 0x00010102 to 0x00010105 at the cost of a fourth lookup.
  summary.SetField(0x00010005);
  EXPECT_EQ(summary.Field(0), 0x00010105u);
  EXPECT_EQ(g_lookups, 4u);
  SetSummaryFieldProc(previous);
  // A new item is needed because the first one still remembers answers from the test's proc.
  RSummaryPart unlooked;
  EXPECT_EQ(unlooked.Field(2), kNoFieldId);
}

TEST_F(GridItems, ASummaryItemsStateFollowsItsAxisSelection) {
  const Owner plain(1, 0);
  // 0x0200 is one of the two owner flags that give a grid value item state 1, so "on" is selected
  // and "off" is not.
  const Owner marked(1, 0x0200);
  GridValueItem off(&plain);
  GridValueItem on(&marked);
  RSummaryPart summary;
  EXPECT_EQ(summary.State(0), 0);  // no axis position
  SummaryAxisPosition axis{nullptr, nullptr};
  // The item keeps a pointer to this local, so assigning to axis below changes what it sees
  // without setting it again.
  summary.axisPosition = &axis;
  EXPECT_EQ(summary.State(0), 1);  // no selection
  axis = {&off, &off};
  EXPECT_EQ(summary.State(0), 1);
  // Only the second entry changes from unselected to selected, and that alone turns the state from
  // 1 to 0.
  axis = {&off, &on};
  EXPECT_EQ(summary.State(0), 0);
}

TEST_F(GridItems, AGridValueItemHasOneEntryPerItemOfItsOwner) {
  // State is 1 when the owner has flag 0x0020 or 0x0200. 0xFDDF is every bit except those two and
  // gives 0, so no other flag may count. That case also has no items at all.
  const struct {
    DWORD count;
    WORD flags;
    WORD state;
  } cases[] = {{4, 0x0020, 1}, {1, 0x0200, 1}, {2, 0x0220, 1}, {3, 0x0010, 0}, {0, 0xFDDF, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    const Owner owner(c.count, c.flags);
    auto* item = new GridValueItem(&owner);
    // An ASSERT, since the lines below index the arrays. An item with no entries must count as
    // valid too.
    ASSERT_TRUE(item->Valid());
    EXPECT_EQ(item->count, c.count);
    // Both arrays must start out cleared: the destructor frees the texts, and an uncleared entry
    // would be freed as a block.
    for (DWORD i = 0; i < c.count; ++i) {
      EXPECT_EQ(item->texts[i], nullptr);
      EXPECT_EQ(item->values[i], 0u);
    }
    EXPECT_EQ(item->State(0), c.state);
    EXPECT_EQ(item->Text(), nullptr);
    if (c.count > 1) {
      item->texts[0] = Copy("first");
      // With four entries the two in the middle stay null, so the destructor also has to cope with
      // gaps.
      item->texts[c.count - 1] = Copy("last");
      EXPECT_STREQ(item->Text(), "first");
    }
    delete item;  // frees both arrays and every text (the fixture counts the blocks)
  }
}

// Tells the two uses apart by the style argument: null means that id is a field id, and 0x10 is
// added; otherwise id is that style's font face, and 100 is added.
DWORD Remap(const RTextStyle* style, DWORD id, WORD zero) {
  EXPECT_EQ(zero, 0);
  return style == nullptr ? id + 0x10 : id + 100;
}

TEST_F(GridItems, RemappingChangesFieldIdsOrFacesByMode) {
  RSummaryPart summary;
  summary.fieldId = 0x00010001;
  summary.styles[0] = StyleOfSize(200, 2);
  auto* pair = new RTextStylePair;
  pair->styles[0] = StyleOfSize(200, 3);
  summary.itemMap.emplace_back(Copy("k"), pair);
  const SummaryFieldProc previous = SetSummaryFieldProc(&SummaryFieldOf);
  // Asked before the remap so that the item already remembers 0x00010201 for slot 1.
  EXPECT_EQ(summary.Field(1), 0x00010201u);
  // Withdrawn before the remap, so the answer 0x00010211 below cannot come from a fresh lookup
  // through this proc: it is the remembered id plus 0x10.
  SetSummaryFieldProc(previous);

  summary.RemapIds(kRemapFieldIds, &Remap);
  EXPECT_EQ(summary.Field(-1), 0x00010011u);
  EXPECT_EQ(summary.Field(1), 0x00010211u);  // the summary field follows its map
  EXPECT_EQ(summary.styles[0]->attributes.font.face, 2);

  // In this mode the faces change, in the item's own style (2 to 102) and in those of its item map
  // (3 to 103), while the field ids stay.
  summary.RemapIds(2, &Remap);
  EXPECT_EQ(summary.Field(-1), 0x00010011u);
  EXPECT_EQ(summary.styles[0]->attributes.font.face, 102);
  EXPECT_EQ(pair->styles[0]->attributes.font.face, 103);

  TableColumn column;
  column.fieldId = 0x00010001;
  column.styles[1] = StyleOfSize(200, 4);
  column.RemapIds(kRemapFieldIds, &Remap);
  EXPECT_EQ(column.fieldId, 0x00010011u);
  column.RemapIds(0, &Remap);
  EXPECT_EQ(column.styles[1]->attributes.font.face, 104);

  ValueItem plain;
  plain.styles[0] = StyleOfSize(200, 5);
  // A plain value item takes no part in remapping, although it can hold styles: its face stays 5.
  plain.RemapIds(0, &Remap);
  EXPECT_EQ(plain.styles[0]->attributes.font.face, 5);
}

TEST_F(GridItems, ATextStyleClonesAndCopiesAndIgnoresTheWorksheetSettings) {
  RTextStyle style;
  style.first = kStyleOwnAlignment;
  style.attributes.textColour = 0x00112233;
  style.pairs[2] = RTextStyle::Pair{4, 0x00445566};
  style.last = 7;
  const std::string bytes = Written(&style);
  std::unique_ptr<RTextStyle> clone(style.Clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(Written(clone.get()), bytes);
  RTextStyle other;
  other.CopyFrom(style);
  EXPECT_EQ(Written(&other), bytes);

  // All eight setters are called through member pointers. On a plain RTextStyle each answers 0 and
  // stores nothing, which the unchanged bytes confirm.
  WORD(RTextStyle::*setters[])
  (WORD) = {&RTextStyle::SetExtraSetting1, &RTextStyle::SetExtraSetting2, &RTextStyle::SetExtraSetting3,
            &RTextStyle::SetExtraSetting4, &RTextStyle::SetExtraSetting5, &RTextStyle::SetExtraSetting6,
            &RTextStyle::SetExtraSetting7, &RTextStyle::SetExtraSetting8};
  for (auto setter : setters) EXPECT_EQ((style.*setter)(0x1234), 0);
  EXPECT_EQ(Written(&style), bytes);
  EXPECT_FALSE(style.HasExtraSettings());
}

using TableParts = PoolBalance;

TEST_F(TableParts, AnEmptyPartHasNoItemsItsDefaultSizeAndAWalkAlreadyPastTheEnd) {
  RTablePart part;
  part.styles[0].attributes.font.size = 260;
  EXPECT_EQ(part.Kind(), kTagTablePart);
  EXPECT_EQ(part.ItemCount(), 0u);
  EXPECT_TRUE(part.IsEmpty());
  // Without items the default size comes from the part's first style, and PartSize() falls back to
  // it.
  EXPECT_EQ(part.DefaultSize(), 260u);
  EXPECT_EQ(part.PartSize(), part.DefaultSize());
  EXPECT_EQ(part.FirstItem(), nullptr);

  PartPosition* at = part.WalkFromFirst();
  // The position belongs to the part and is not allocated for the walk, so starting another walk
  // overwrites the one in progress.
  ASSERT_EQ(at, &part.position);
  EXPECT_EQ(at->flags & (PartPosition::kWalkStarted | PartPosition::kPastEnd),
            PartPosition::kWalkStarted | PartPosition::kPastEnd);
  EXPECT_EQ(at->Index(), 0u);
  EXPECT_TRUE(at->AtFirst());
  EXPECT_EQ(part.NextItem(*at), nullptr);

  at = part.WalkFromLast();
  EXPECT_EQ(at->flags & 3, 3);
  EXPECT_EQ(at->Index(), 0u);
  EXPECT_EQ(part.PreviousItem(*at), nullptr);
}

TEST_F(TableParts, WalksVisitTheItemsInOrderCountingTheirIndex) {
  RTablePart part;
  auto* a = new ValueItem(1);
  auto* b = new ValueItem(2);
  auto* c = new ValueItem(3);
  const PartPosition* added = part.AddTail(b);
  // Adding also answers through the part's own position, left at the new item. It has to be read
  // before the next add moves it.
  ASSERT_EQ(added, &part.position);
  EXPECT_EQ(part.ItemAt(*added), b);
  EXPECT_EQ(part.ItemAt(*part.AddTail(c)), c);
  // Added last but at the head, so the order becomes a, b, c.
  EXPECT_EQ(part.ItemAt(*part.AddHead(a)), a);
  EXPECT_EQ(part.ItemCount(), 3u);
  EXPECT_EQ(part.FirstItem(), a);
  EXPECT_EQ(part.LastItem(), c);

  PartPosition* at = part.WalkFromFirst();
  EXPECT_EQ(at->flags & 3, PartPosition::kWalkStarted);
  EXPECT_TRUE(at->AtFirst());
  std::vector<DWORD> seen;
  std::vector<DWORD> indexes;
  while (ValueItem* item = part.NextItem(*at)) {
    seen.push_back(item->value);
    // NextItem() answers the item it stands on and then steps on, so after the first item the
    // index is already 1 and the values read 1, 2, 3.
    indexes.push_back(at->Index());
    // After the last item the position has no node left, so this check is limited to steps that
    // still stand on one.
    if (at->node) {
      EXPECT_FALSE(at->AtFirst());
    }
  }
  EXPECT_EQ(seen, (std::vector<DWORD>{1, 2, 3}));
  EXPECT_EQ(indexes, (std::vector<DWORD>{1, 2, 3}));
  EXPECT_FALSE(at->AtFirst());  // past the end

  at = part.WalkFromLast();
  EXPECT_EQ(at->flags & 3, 0);
  // A walk from the end starts at index count - 1, here 2.
  EXPECT_EQ(at->Index(), 2u);
  seen.clear();
  while (ValueItem* item = part.PreviousItem(*at)) seen.push_back(item->value);
  EXPECT_EQ(seen, (std::vector<DWORD>{3, 2, 1}));
  // Three steps back from 2 go one below zero. The index is unsigned, hence the cast.
  EXPECT_EQ(static_cast<LONG>(at->Index()), -1);

  // Emptied, the part leaves its items to the caller.
  part.RemoveAll();
  EXPECT_TRUE(part.IsEmpty());
  EXPECT_EQ(part.WalkFromFirst()->node, nullptr);
  // Right only after RemoveAll(): items still in a part are freed along with it and would be
  // deleted twice.
  for (ValueItem* item : {a, b, c}) delete item;
}

TEST_F(TableParts, ThePartsSizeIsItsLargestItemElseTheTallestText) {
  RTablePart part;
  part.styles[0].attributes.font.size = 200;
  auto* small = new ValueItem;
  auto* plain = new ValueItem;
  small->styles[0] = StyleOfSize(320);
  // A trap for the measure: 900 must not win, because only styles[0] of an item counts. The
  // default size is the larger of the part's 200 and the item's 320.
  plain->styles[1] = StyleOfSize(900);  // not the item's own style
  part.AddTail(small);
  part.AddTail(plain);
  EXPECT_EQ(part.DefaultSize(), 320u);
  EXPECT_EQ(part.PartSize(), 320u);
  // Once an item has a size, the text heights no longer count: 150 is the answer although the
  // default is 320.
  small->SetSize(150);
  plain->SetSize(0);
  EXPECT_EQ(part.PartSize(), 150u);
  plain->SetSize(600);
  EXPECT_EQ(part.PartSize(), 600u);
  // A table part has no levels of its own, so whatever level is asked for, the answer is the
  // part's size.
  EXPECT_EQ(part.LevelSize(5), 600u);
}

DWORD DoubledHeight(const RTextStyle& style) {
  return style.attributes.font.size * 2;
}

TEST_F(TableParts, TheDefaultSizeTakesTheRegisteredMeasure) {
  const TextStyleHeightProc previous = SetTextStyleHeightProc(&DoubledHeight);
  RTablePart part;
  EXPECT_EQ(part.DefaultSize(), 400u);
  SetTextStyleHeightProc(previous);
  // The same part answers 200 again once the proc is restored, so the default size is measured on
  // each call and not remembered.
  EXPECT_EQ(part.DefaultSize(), 200u);
}

TEST_F(TableParts, TheBasePartsAnswerForAPartWithoutItems) {
  struct PlainPart : DocPartBase {
    WORD StreamTag() const override { return 0; }
  } base;
  RowPart rows;
  for (DocPartBase* part : {static_cast<DocPartBase*>(&base), static_cast<DocPartBase*>(&rows)}) {
    EXPECT_EQ(part->ItemCount(), 0u);
    EXPECT_EQ(part->WalkFromFirst(), nullptr);
    auto* item = new ValueItem;
    // Null means the part did not take the item, which therefore still belongs to the caller and
    // is deleted next.
    EXPECT_EQ(part->AddTail(item), nullptr);  // not taken
    delete item;
    part->RemoveAll();
  }
  EXPECT_EQ(base.Kind(), 0);
  EXPECT_EQ(rows.Kind(), 261);
}

// A composite part whose levels hold items of those spans (0: a plain item).
std::unique_ptr<CompositeAxisPart> Composite(const std::vector<std::vector<DWORD>>& levels) {
  auto composite = std::make_unique<CompositeAxisPart>();
  // Only this many slots are filled; the count must not exceed the layout's entries.
  composite->levelCount = static_cast<WORD>(levels.size());
  for (std::size_t i = 0; i < levels.size(); ++i) {
    composite->layout.entries[i].part = new RTablePart;
    for (DWORD span : levels[i]) {
      if (span == 0) {
        composite->layout.entries[i].part->AddTail(new ValueItem);
      } else {
        auto* summary = new RSummaryPart;
        summary->span = span;
        composite->layout.entries[i].part->AddTail(summary);
      }
    }
  }
  return composite;
}

TEST_F(TableParts, ACompositePartCountsTheProductOfItsSpansUpTo32767) {
  // Each summary span multiplies the count, whether in one level or across several; plain items
  // leave it at 1, and no levels give 0. 2 x 3 x 4 is 24 and 181 x 181 is 32761, just under the
  // cap, while 200 x 300 would be 60000 and is cut to 32767. 65536 x 65536 would wrap to 0 in 32
  // bits.
  const struct {
    std::vector<std::vector<DWORD>> levels;
    DWORD count;
  } cases[] = {
      {{}, 0},
      {{{0, 0}, {0}}, 1},
      {{{200}, {300}}, 32767},
      {{{200, 300}}, 32767},
      {{{2, 3}, {4}}, 24},
      {{{32767}}, 32767},
      {{{65536}, {65536}}, 32767},  // a product past 32 bits stays at the cap
      {{{181}, {181}}, 32761},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(Composite(c.levels)->ItemCount(), c.count);
  }
  EXPECT_EQ(Composite({})->Kind(), kTagPartLayout);
}

TEST_F(TableParts, ALevelsSizeIsItsFirstFieldColumns) {
  // Both levels begin with a plain item, which LevelSize() has to pass over.
  auto composite = Composite({{0}, {0}});
  RTablePart* first = composite->layout.entries[0].part;
  RTablePart* second = composite->layout.entries[1].part;
  auto* summary = new RSummaryPart;
  summary->size = 111;
  auto* column = new TableColumn;
  column->size = 222;
  first->AddTail(summary);
  first->AddTail(column);
  auto* lowerSummary = new RSummaryPart;
  lowerSummary->size = 333;
  second->AddTail(lowerSummary);
  // Levels count from 1, so level 1 is entries[0]. Its first column is the summary, so 111 is the
  // answer and not the 222 after it.
  EXPECT_EQ(composite->LevelSize(1), 111u);  // a summary column counts in level 1
  EXPECT_EQ(composite->LevelSize(2), 0u);    // but not below it
  auto* lowerColumn = new TableColumn;
  lowerColumn->size = 444;
  second->AddTail(lowerColumn);
  EXPECT_EQ(composite->LevelSize(2), 444u);
  EXPECT_EQ(composite->LevelSize(3), 0u);
  // Level 0 stands for the whole part.
  EXPECT_EQ(composite->LevelSize(0), composite->PartSize());
}

TEST_F(TableParts, APartLayoutFreesItsPartsAndStandsFirstWhenFlagged) {
  auto* layout = new RPartLayout;
  layout->entries[0].part = new RTablePart;
  layout->entries[3].part = new RTablePart;
  layout->entries[3].part->AddTail(new TableColumn);
  // Frees the parts but not the layout, and leaves the slots null so that the destructor does not
  // free them again.
  DestroyPartLayout(layout);
  for (const RPartLayout::Entry& entry : layout->entries) EXPECT_EQ(entry.part, nullptr);
  layout->entries[7].part = new RTablePart;
  delete layout;  // the destructor frees what is left (the fixture counts the blocks)

  RTablePart part;
  RPartLayout standing;
  // Only a reference: the part lives on the stack and must not be freed with the layout's entries.
  standing.table = &part;
  EXPECT_TRUE(standing.AtFirst());  // an empty part
  part.AddTail(new ValueItem);
  EXPECT_FALSE(standing.AtFirst());
  standing.flags = PartPosition::kWalkStarted;
  EXPECT_TRUE(standing.AtFirst());
}

TEST(GridPainter, AnItemDrawsItsFillTextAndFourEdgesInItsStylesColours) {
  HDC dc = CreateCompatibleDC(nullptr);
  // 32 bits per pixel keep the colours exact, so GetPixel() can be compared with RGB values.
  HBITMAP bitmap = CreateBitmap(60, 30, 1, 32, nullptr);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT white{0, 0, 60, 30};
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &white, brush);
  DeleteObject(brush);

  TableColumn column;
  // The cells' style is not the heading's: a heading drawn in it would take the cells' colours.
  ReplaceItemCellStyle(new RTextStyle, &column)->attributes.fillColour = RGB(0, 200, 0);
  RTextStyle& style = *ReplaceItemHeadingStyle(new RTextStyle, &column);
  // Each element gets a colour of its own, so a pixel tells which one was drawn there; pairs 0 to
  // 3 are the left, top, right and bottom edges.
  style.attributes.fillColour = RGB(0, 0, 200);
  style.attributes.textColour = RGB(255, 0, 0);
  style.pairs[0].value = RGB(10, 0, 0);
  style.pairs[1].value = RGB(0, 20, 0);
  style.pairs[2].value = RGB(0, 0, 30);
  style.pairs[3].value = RGB(40, 40, 0);
  style.attributes.font.flags = kStyleWordRight | kStyleWordMiddle;
  column.SetText("W");
  // Right and bottom are exclusive, so the last column inside is x = 54 and the last row y = 24,
  // where those edges are probed.
  const RECT cell{5, 5, 55, 25};
  column.Paint(dc, cell, nullptr, 0);

  EXPECT_EQ(GetPixel(dc, 5, 15), RGB(10, 0, 0));    // left edge
  EXPECT_EQ(GetPixel(dc, 30, 5), RGB(0, 20, 0));    // top edge
  EXPECT_EQ(GetPixel(dc, 54, 15), RGB(0, 0, 30));   // right edge
  EXPECT_EQ(GetPixel(dc, 30, 24), RGB(40, 40, 0));  // bottom edge
  EXPECT_EQ(GetPixel(dc, 10, 15), RGB(0, 0, 200));  // the fill, left of right-aligned text
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 255, 255));
  int red = 0;
  // Scans the right half inside the edges. One pure red pixel is enough, since the exact shape of
  // the letter depends on the font.
  for (int x = 30; x < 54; ++x)
    for (int y = 6; y < 24; ++y) red += GetPixel(dc, x, y) == RGB(255, 0, 0);
  EXPECT_GT(red, 0);  // the text, on the right half

  // Without a heading style only the text, in the DC's colours: nothing fills the cell.
  TableColumn plain;
  ReplaceItemCellStyle(style.Clone(), &plain);
  plain.SetText("W");
  // Lies below the first cell, whose last row is 24, so it starts out white. The cell style's blue
  // fill would show at the probed pixel.
  const RECT corner{0, 26, 60, 30};
  plain.Paint(dc, corner, nullptr, 0);
  EXPECT_EQ(GetPixel(dc, 58, 28), RGB(255, 255, 255)) << "the cells' fill stays off the heading";

  // A row item draws nothing.
  RowItem row;
  row.styles[kItemHeadingStyle] = style.Clone();
  const RECT other{0, 0, 4, 4};
  row.Paint(dc, other, nullptr, 0);
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
  // The bitmap must be out of the DC before it is deleted, because GDI does not delete a bitmap
  // that is still selected.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
