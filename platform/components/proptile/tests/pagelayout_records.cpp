// The layout reader on layouts written here field by field: every control kind and the page-set table
// read back as written, and damaged layouts (cut short anywhere, lengths claiming more than there is,
// records out of place) refused whole without reading past the bytes given.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel.h"
#include "platform/components/proptile/pagelayout.h"
#include "platform/components/proptile/tests/layoutbytes_testing.h"

namespace {

using layouttest::Bytes;
using layouttest::ControlHead;
using layouttest::Layout;
using layouttest::Page;

// One control of every kind, with the data the reader must hand back.
std::vector<Bytes> EveryKind() {
  // The order matters: the reading test looks the controls up by index, 0 for the label to 10 for
  // the radio group. A new kind belongs at the end, with the count of 11 raised there.
  std::vector<Bytes> c;
  c.push_back(ControlHead(kLayoutPlain, kLayoutStatic, 0, "Border width:", kLayoutLabel));
  c.push_back(ControlHead(kLayoutPlain, kLayoutBound, 18434, "", kLayoutEdit).Zeros(5).U16(2).U16(2));
  // Behind the five zero bytes come two words and the item count, 2. Each item is a byte 3, its
  // caption and a 32-bit value, here the value the property takes when the item is chosen.
  c.push_back(ControlHead(kLayoutDropDownList, kLayoutBound, 768, "", kLayoutDropDown)
                  .Zeros(5)
                  .U16(1)
                  .U16(1)
                  .U8(2)
                  .U8(3)
                  .Text("Hairline")
                  .U32(0)
                  .U8(3)
                  .Text("1/2 point")
                  .U32(1));
  // Laid out like the drop-down list, but the item's number is a property id of its own: 1284 for
  // "Bold" beside the control's 1283.
  c.push_back(ControlHead(kLayoutDropDownList, kLayoutBound, 1283, "", kLayoutCheckList)
                  .Zeros(5)
                  .U16(1)
                  .U16(1)
                  .U8(1)
                  .U8(3)
                  .Text("Bold")
                  .U32(1284));
  c.push_back(ControlHead(kLayoutPlain, kLayoutBound, 770, "", kLayoutColourOrButtons).Zeros(5));
  // The same kind byte as the colour well above; the type word tells them apart. Type 6 brings the
  // strip's bitmap, a word 1, the button count 4 and six zero bytes in place of the well's five.
  c.push_back(ControlHead(kLayoutPictureButtons, kLayoutBound, 1291, "", kLayoutColourOrButtons)
                  .U16(32383)
                  .U16(1)
                  .U16(4)
                  .Zeros(6));
  // The item height, 30, stands before the five zero bytes and the item count after them. Each
  // item is a byte 6, a 32-bit value and a bitmap id, with no caption.
  c.push_back(ControlHead(kLayoutPictureListType, kLayoutBound, 50, "", kLayoutPictureList)
                  .U8(2)
                  .U8(0)
                  .U16(1)
                  .U16(30)
                  .Zeros(5)
                  .U8(2)
                  .U8(6)
                  .U32(7)
                  .U16(32207)
                  .U8(6)
                  .U32(4)
                  .U16(32204));
  c.push_back(ControlHead(kLayoutPlain, kLayoutBound, 95, "Read only", kLayoutCheckBox).Zeros(5));
  // Like a label, a push button has no value and ends at its kind byte.
  c.push_back(ControlHead(kLayoutPlain, kLayoutStatic, 6, "Field definition...", kLayoutPushButton));
  c.push_back(ControlHead(kLayoutPlain, kLayoutBound, 2, "", kLayoutChooser).Zeros(5));
  Bytes radio = ControlHead(kLayoutPlain, kLayoutBound, 60, "", kLayoutRadioGroup).U8(2);
  // Each button is its place and size, its value, caption and style, then a word 1 and the value
  // once more as 32 bits. The four place and size words differ, so a swapped pair would show.
  radio.U16(1).U16(2).U16(3).U16(4).U16(61).Text("Every").U32(0x50000009).U16(1).U32(61);
  radio.U16(5).U16(6).U16(7).U16(8).U16(64).Text("Records grouped by:").U32(0x50000009).U16(1).U32(64);
  radio.U8(4).Zeros(4);
  // The action is a record nested in the rule's data: when the group stands at 61, the control
  // bound to 62 is enabled.
  radio.Record(kLayoutTagRule,
               Bytes().U8('=').U8(1).U16(61).U8(1).Record(kLayoutTagAction, Bytes().U8('N').U16(62)));
  // A longer action than the one above: three words follow the letter, and the property id is the
  // second of them, 1, not the 0 in front of it.
  radio.Record(kLayoutTagRule, Bytes().U8('>').U8(1).U16(64).U8(1).Record(
                                   kLayoutTagAction, Bytes().U8('J').U16(0).U16(1).U16(0xFFFF)));
  c.push_back(radio);
  return c;
}

TEST(PageLayoutReader, EveryControlKindReadsBackAsWritten) {
  const std::vector<BYTE> bytes = Layout(Page(32302, EveryKind()));
  PageLayout layout;
  ASSERT_EQ(ReadPageLayout(bytes.data(), static_cast<DWORD>(bytes.size()), &layout), kLayoutRead);
  EXPECT_EQ(layout.version, kPageLayoutVersion);
  // The header's length word leaves out two bytes of the layout, so it is the size less 2.
  EXPECT_EQ(layout.lengthWord, bytes.size() - 2);
  ASSERT_EQ(layout.pages.size(), 1u);
  const LayoutPage& page = layout.pages[0];
  EXPECT_EQ(page.id, 32302);
  EXPECT_EQ(page.width, kPageUnitsWide);
  ASSERT_EQ(page.controls.size(), 11u);
  const auto& c = page.controls;

  EXPECT_EQ(c[0].caption, "Border width:");
  EXPECT_EQ(c[0].kind, kLayoutLabel);
  EXPECT_EQ(c[0].controlClass, kLayoutStatic);
  // ControlHead writes the same place, size and style for each control, so checking them on the
  // first one is enough.
  EXPECT_EQ(c[0].x, 10);
  EXPECT_EQ(c[0].y, 20);
  EXPECT_EQ(c[0].width, 300);
  EXPECT_EQ(c[0].height, 40);
  EXPECT_EQ(c[0].style, 0x50010000u);

  EXPECT_EQ(c[1].propertyId, 18434);
  EXPECT_EQ(c[1].words[0], 2);
  EXPECT_EQ(c[1].words[1], 2);

  ASSERT_EQ(c[2].items.size(), 2u);
  EXPECT_EQ(c[2].items[1].caption, "1/2 point");
  EXPECT_EQ(c[2].items[1].value, 1u);
  ASSERT_EQ(c[3].items.size(), 1u);
  EXPECT_EQ(c[3].items[0].value, 1284u);

  EXPECT_EQ(c[4].propertyId, 770);
  // A colour well has no strip, so its bitmap keeps the struct's 0. The picture-button group next
  // to it, of the same kind, has to give 32383 and 4.
  EXPECT_EQ(c[4].bitmap, 0);
  EXPECT_EQ(c[5].bitmap, 32383);
  EXPECT_EQ(c[5].buttonCount, 4);

  EXPECT_EQ(c[6].itemHeight, 30);
  ASSERT_EQ(c[6].items.size(), 2u);
  EXPECT_EQ(c[6].items[0].value, 7u);
  EXPECT_EQ(c[6].items[0].bitmap, 32207);
  EXPECT_EQ(c[6].items[1].bitmap, 32204);

  EXPECT_EQ(c[7].caption, "Read only");
  EXPECT_EQ(c[8].kind, kLayoutPushButton);
  EXPECT_EQ(c[9].kind, kLayoutChooser);

  ASSERT_EQ(c[10].buttons.size(), 2u);
  EXPECT_EQ(c[10].buttons[1].caption, "Records grouped by:");
  EXPECT_EQ(c[10].buttons[1].value, 64);
  EXPECT_EQ(c[10].buttons[1].x, 5);
  EXPECT_EQ(c[10].buttons[1].height, 8);
  ASSERT_EQ(c[10].rules.size(), 2u);
  EXPECT_EQ(c[10].rules[0].test, '=');
  EXPECT_EQ(c[10].rules[0].action, 'N');
  EXPECT_EQ(c[10].rules[0].propertyId, 62);
  EXPECT_EQ(c[10].rules[1].buttonValue, 64);
  EXPECT_EQ(c[10].rules[1].action, 'J');
  EXPECT_EQ(c[10].rules[1].propertyId, 1);
}

Bytes PageSetTable() {
  Bytes table;
  table.U16(kPageSetTableId).U16(0).U16(2);
  Bytes basics;
  basics.U16(2).U16(30).U8(0).U8(3);
  // The three item types differ in what follows the page id: nothing for the header, a bitmap word
  // for a picture tab, a caption for a caption tab. A wrong length for one would throw off the
  // items after it.
  basics.U16(kPageSetHeader).U32(kHeaderPageId);
  basics.U16(kPageSetPictureTab).U32(32303).U16(32388);
  basics.U16(kPageSetCaptionTab).U32(32319).Text("Basics");
  // The first tab to show, counted from 1, then the page set's width and height.
  basics.U8(2).U16(kPageUnitsWide).U16(300);
  table.Record(kLayoutTagPageSetEntry, basics);
  table.Record(kLayoutTagPageSetEntry, Bytes()
                                           .U16(2)
                                           .U16(10)
                                           .U8(0)
                                           .U8(1)
                                           .U16(kPageSetCaptionTab)
                                           .U32(32300)
                                           .Text("Info")
                                           .U8(1)
                                           .U16(kPageUnitsWide)
                                           .U16(300));
  return Bytes().Record(kLayoutTagPageSetTable, table);
}

TEST(PageLayoutReader, APageSetTableGivesEachKeyItsTabsInOrder) {
  const std::vector<BYTE> bytes = Layout(PageSetTable());
  PageLayout layout;
  ASSERT_EQ(ReadPageLayout(bytes.data(), static_cast<DWORD>(bytes.size()), &layout), kLayoutRead);
  EXPECT_TRUE(layout.hasPageSets);
  EXPECT_EQ(layout.tableId, kPageSetTableId);
  EXPECT_TRUE(layout.pages.empty());
  // Sets are found by key, not by place: 30 is the first entry and 10 the second, and 11, which no
  // entry has, gives null.
  const PageSetEntry* set = FindPageSet(layout, 30);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->items.size(), 3u);
  EXPECT_EQ(set->items[0].type, kPageSetHeader);
  EXPECT_EQ(set->items[0].pageId, kHeaderPageId);
  EXPECT_EQ(set->items[1].type, kPageSetPictureTab);
  EXPECT_EQ(set->items[1].bitmap, 32388);
  EXPECT_EQ(set->items[2].caption, "Basics");
  EXPECT_EQ(set->firstTab, 2);
  EXPECT_EQ(set->height, 300);
  ASSERT_NE(FindPageSet(layout, 10), nullptr);
  EXPECT_EQ(FindPageSet(layout, 10)->items[0].pageId, 32300u);
  EXPECT_EQ(FindPageSet(layout, 11), nullptr);
}

// Every cut of a layout is refused, read from a buffer exactly as long as the cut so that the
// sanitizer catches any byte read beyond it.
TEST(PageLayoutReader, ALayoutCutShortAnywhereIsRefusedWithoutReadingPastIt) {
  for (const std::vector<BYTE>& whole : {Layout(Page(32302, EveryKind())), Layout(PageSetTable())}) {
    // The cut stops one byte short of the whole, which would be read successfully. The header
    // still claims the full length here. Which refusal comes back is left open, since a cut may
    // fall inside the header itself.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
      // A cut of 0 still gets one byte allocated, so the reader is given a real pointer with size
      // 0; the null pointer is tried in a later test.
      auto bytes = std::make_unique<BYTE[]>(cut == 0 ? 1 : cut);
      if (cut) std::memcpy(bytes.get(), whole.data(), cut);
      PageLayout layout;
      EXPECT_NE(ReadPageLayout(bytes.get(), static_cast<DWORD>(cut), &layout), kLayoutRead) << cut;
      EXPECT_TRUE(layout.pages.empty() && layout.pageSets.empty()) << cut;
    }
  }
}

// The same cuts with the header's length mended to the cut: every record inside then claims more
// than its holder has, or the end record is missing.
TEST(PageLayoutReader, RecordsClaimingMoreThanTheirHolderAreRefused) {
  const std::vector<BYTE> whole = Layout(Page(32302, EveryKind()));
  // The header record takes 7 bytes, so a cut of 8 keeps at least the page's tag. The last cut is
  // one byte short of the end record's start; the layout that lacks just its end record is tested
  // below with its own status.
  for (std::size_t cut = 8; cut + 3 < whole.size(); ++cut) {
    std::vector<BYTE> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    // The length word is at offset 5, behind the tag, the record's 16-bit length and the version.
    // For a cut of 8 it becomes 6, so the header agrees with the buffer and the refusal has to
    // come from the records inside.
    WriteLE16(bytes.data() + 5, static_cast<WORD>(cut - 2));
    PageLayout layout;
    EXPECT_NE(ReadPageLayout(bytes.data(), static_cast<DWORD>(bytes.size()), &layout), kLayoutRead) << cut;
  }
}

TEST(PageLayoutReader, DamagedLayoutsAreRefusedWithTheirReason) {
  // The offsets below rest on this layout of 49 bytes: header at 0, page record at 7, its data at
  // 10, the control record at 19 and the end record at 46. Another caption would move the kind
  // byte and the end record.
  const std::vector<BYTE> good =
      Layout(Page(32300, {ControlHead(0, kLayoutStatic, 0, "Info", kLayoutLabel)}));
  // Each case changes a single byte of the good layout. The kind byte is at 45: 19, plus 3 for the
  // tag and length, 17 for the fixed fields, 5 for "Info" with its zero and 1 for the empty second
  // text. Setting byte 6 to 0x7F makes the length word 0x7F2F, or 32559, for 49 bytes.
  struct Case {
    const char* what;
    std::size_t at;
    BYTE value;
    PageLayoutStatus status;
  } cases[] = {
      {"another format version", 3, 3, kLayoutNoHeader},
      {"not a header first", 0, kLayoutTagPage, kLayoutNoHeader},
      {"a length word claiming more than the resource", 6, 0x7F, kLayoutTruncated},
      {"a page not opened by 2", 10, 3, kLayoutBadRecord},
      {"a record of an unknown tag in the page", 19, 99, kLayoutBadRecord},
      {"a control of an unknown kind", 19 + 3 + 17 + 5 + 1, 46, kLayoutBadRecord},
      {"a control where the layout's end record stands", good.size() - 3, kLayoutTagControl,
       kLayoutBadRecord},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> bytes = good;
    ASSERT_LT(c.at, bytes.size()) << c.what;
    bytes[c.at] = c.value;
    PageLayout layout;
    EXPECT_EQ(ReadPageLayout(bytes.data(), static_cast<DWORD>(bytes.size()), &layout), c.status) << c.what;
  }
  PageLayout layout;
  // The undamaged layout has to read, or the refusals above would prove nothing about the changed
  // bytes.
  EXPECT_EQ(ReadPageLayout(good.data(), static_cast<DWORD>(good.size()), &layout), kLayoutRead);
  EXPECT_EQ(ReadPageLayout(nullptr, 0, &layout), kLayoutMissing);
  // Without its end record the layout stops short.
  std::vector<BYTE> open(good.begin(), good.end() - 3);
  // The length word is mended from 47 to 44 for the 46 bytes left. Otherwise it would claim more
  // than there is, and the answer would be truncated, not the missing end record.
  WriteLE16(open.data() + 5, static_cast<WORD>(open.size() - 2));
  EXPECT_EQ(ReadPageLayout(open.data(), static_cast<DWORD>(open.size()), &layout), kLayoutNoEnd);
}

TEST(PageLayoutReader, ALayoutIsLoadedFromTheModulesType300Resources) {
  static const std::vector<BYTE> page =
      Layout(Page(32399 - 1, {ControlHead(0, kLayoutStatic, 44547, "Settings for:", kLayoutLabel)}));
  // Both items hold the same valid page bytes and differ in type and id, so the second can fail to
  // load only by its type. The bytes and the items are static, as the table points to them.
  static const ResourceItem items[] = {
      {kPageLayoutType, nullptr, kHeaderPageId, nullptr, page.data(), static_cast<DWORD>(page.size())},
      {10, nullptr, 32300, nullptr, page.data(), static_cast<DWORD>(page.size())},
  };
  HINSTANCE module = RegisterResourceTable("PAGELAYOUTTEST", items, 2);
  PageLayout layout;
  ASSERT_EQ(LoadPageLayout(module, kHeaderPageId, &layout), kLayoutRead);
  ASSERT_EQ(layout.pages.size(), 1u);
  EXPECT_EQ(layout.pages[0].controls[0].caption, "Settings for:");
  // Another type's resource of the same number is no layout.
  EXPECT_EQ(LoadPageLayout(module, 32300, &layout), kLayoutMissing);
}

}  // namespace
