// The properties panel's layouts as the program ships them, checked against an independent table of
// what each page must hold: every type-300 resource holds together record by record (its header's
// length is its size less 2, its end record right after the last), the page-set table has its 29
// keys whose pages all exist, each page has its labels and its controls bound to known property ids
// in order, the fixed lists hold their items, every picture they name is a bitmap of the program, the
// value slots have their one control, and IDR_GRAYS its nine colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gdi.h"
#include "kernel.h"
#include "platform/components/proptile/pagelayout.h"
#include "resource/styles/proppages_ids.h"
#include "user.h"

namespace {

// Every property id the properties panel and the program exchange.
bool IsKnownProperty(WORD id) {
  // The set is built on the first call and kept for later ones. Ids that run in blocks are left to
  // the range tests below it: 200 to 260 covers the format page's lists and edits, while 2000 to
  // 2010 and 2100 to 2105 match the ids that TheValueSlotsHaveOneControlEach expects. A page that
  // binds a new property needs its id here, or the page test fails even when the page table
  // agrees.
  static const std::set<WORD> known = {
      1,    2,    3,    4,    5,    6,     10,    11,    20,    21,    22,    30,    36,   40,   41,
      42,   43,   44,   45,   46,   47,    50,    51,    52,    60,    62,    65,    70,   71,   72,
      73,   74,   80,   81,   85,   86,    90,    91,    92,    93,    94,    95,    101,  102,  110,
      111,  112,  113,  125,  130,  131,   132,   133,   140,   141,   150,   151,   161,  162,  170,
      171,  180,  181,  182,  183,  184,   190,   768,   770,   1025,  1280,  1281,  1283, 1284, 1285,
      1286, 1291, 1293, 1305, 1537, 18432, 18433, 18434, 18435, 18436, 18688, 44544, 44547};
  return known.count(id) || (id >= 200 && id <= 260) || (id >= 2000 && id <= 2010) ||
         (id >= 2100 && id <= 2105);
}

// What a page holds: its labels in order, then its other controls in order as property id, kind
// (L drop-down list, X check list, C colour well, B picture buttons, P picture list, E edit, K check
// box, U push button, H chooser, R radio buttons) and caption.
struct Control {
  // Compared by position with the control the layout holds, so the order of a page's entries
  // matters as much as their ids.
  WORD id;
  // One of the letters KindLetter gives; '?' is its answer for a kind outside that set and must
  // not appear in the table.
  char kind;
  // Empty, not null, for a control without a caption, since it is compared with a string. In the
  // page-set test's Tab a null caption has a meaning of its own: there it marks a picture tab.
  const char* caption;
};
struct Page {
  // Serves as the resource's name, as the id stored inside its page record, and as the key in the
  // page sets' tabs; the tests expect the three to agree.
  WORD id;
  // Only the texts and their order are checked against the layout; a label's property id must be
  // 0, so nothing here ties a label to its control.
  std::vector<std::string> labels;
  std::vector<Control> controls;
};

// Shared by the four position pages, 32307, 32308 and 32309 among them through Join, which leaves
// this list as it is.
const std::vector<std::string> kPosition = {"Width:", "Height:", "Top:", "Left:"};
// Four edits in the order width, height, top, left, which is not the order of their ids: 18434 and
// 18435 come before 18433 and 18432. Sorting them would break the in-order comparison.
const std::vector<Control> kPositionControls = {
    {18434, 'E', ""}, {18435, 'E', ""}, {18433, 'E', ""}, {18432, 'E', ""}};

// Takes the first list by value and appends to that copy, so a shared list such as the position
// labels can start several pages without growing. Joining the four position labels with "When
// printing, slide:" gives page 32308 its five.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// The same for controls: the four position edits joined with "Left" and "Up" give page 32308 six
// controls, the edits first.
std::vector<Control> Join(std::vector<Control> a, const std::vector<Control>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Builds the expected pages afresh on each call from fragments that several pages share. The table
// is written out by hand and takes nothing from the resources, so that a change to a layout shows
// up as a difference. Changing a fragment changes the expectation for each page built from it; a
// page that departs in order or content has its entries spelled out.
std::vector<Page> Pages() {
  const std::vector<std::string> fills = {"Border width:", "Border color:", "Fill color:"};
  const std::vector<Control> borders = {
      {132, 'K', "Left"}, {133, 'K', "Right"}, {130, 'K', "Top"}, {131, 'K', "Bottom"}};
  const std::vector<std::string> font = {"Font name:", "Style/effect:", "Size:"};
  const std::vector<Control> fontControls = {{1280, 'L', ""}, {1283, 'X', ""}, {1281, 'L', ""}};
  const std::vector<std::string> labelPage = {
      "Label font:", "Style/effect:",   "Size:",        "Alignment:",
      "Label text:", "Label position:", "Label color:", "Text relief:"};
  // The two label pages differ only in the property of their colour well: 47 for page 32320 and
  // 1293 for page 32326. The remaining seven controls have the same ids and order on both.
  auto labelControls = [](WORD colour) {
    return std::vector<Control>{{40, 'L', ""},    {1283, 'X', ""}, {41, 'L', ""},     {46, 'B', ""},
                                {18688, 'E', ""}, {30, 'L', ""},   {colour, 'C', ""}, {52, 'P', ""}};
  };
  // Pages 32310 and 32312 share these nine controls and differ in the chooser's property, 2 or 4,
  // and in the caption of button 125, "Define list..." or "Define buttons...". The label lists of
  // the two pages are equal as well.
  auto fieldBasics = [](WORD chooserId, const char* listButton) {
    return std::vector<Control>{{1, 'L', ""},
                                {chooserId, 'H', ""},
                                {6, 'U', "Field definition..."},
                                {90, 'L', ""},
                                {125, 'U', listButton},
                                {95, 'K', "Read only"},
                                {18436, 'K', "Non-printing"},
                                {94, 'K', "Show in preview"},
                                {141, 'L', ""}};
  };
  const std::vector<std::string> form = {
      "Main database:", "Named styles:", "Attached menu bar:", "In browse:"};
  // Used by pages 32340 and 32343 alone. Pages 32342 and 32346 share the four labels from their
  // second one on but not these controls, so they list their own.
  const std::vector<Control> formControls = {{18688, 'E', ""},
                                             {1, 'L', ""},
                                             {140, 'L', ""},
                                             {150, 'L', ""},
                                             {18436, 'K', "Hide view"},
                                             {21, 'K', "Hide page margins"}};
  const std::vector<Control> framed = {
      {768, 'L', ""}, {770, 'C', ""}, {1025, 'C', ""}, {1537, 'C', ""}, {50, 'P', ""}};
  // Leaves out the shadow well 1537 that the other framed list has and puts the four border boxes
  // after the picture list 50. Page 32356 has the boxes before 50, which is why it is not built
  // from either framed list.
  const std::vector<Control> viewFramed =
      Join({{768, 'L', ""}, {770, 'C', ""}, {1025, 'C', ""}, {50, 'P', ""}}, borders);
  return {
      {32300, {"Your selection has no Proptile."}, {}},
      {32301, {"Pen width:", "Pen color:"}, {{768, 'L', ""}, {770, 'C', ""}}},
      {32302, Join(fills, {"Shadow color:", "Frame:"}), framed},
      {32303, Join(fills, {"Shadow color:", "Frame:"}), framed},
      {32304, {"Fill color:", "Shadow color:"}, {{1025, 'C', ""}, {1537, 'C', ""}}},
      {32305,
       {"Line width:", "Line Style:", "Line color:", "Shadow color:"},
       {{768, 'L', ""}, {50, 'P', ""}, {770, 'C', ""}, {1537, 'C', ""}}},
      {32306, Join(fills, {"Frame:", "Borders:"}), viewFramed},
      {32307, kPosition, kPositionControls},
      {32308, Join(kPosition, {"When printing, slide:"}),
       Join(kPositionControls, {{102, 'K', "Left"}, {101, 'K', "Up"}})},
      {32309, Join(kPosition, {"When printing, slide:", "When printing, boundaries:"}),
       Join(kPositionControls,
            {{102, 'K', "Left"}, {101, 'K', "Up"}, {161, 'K', "Reduce"}, {162, 'K', "Expand"}})},
      {32310, {"Field:", "Data entry type:", "Named style:"}, fieldBasics(2, "Define list...")},
      {32311,
       {"Field:", "Named style:"},
       {{1, 'L', ""},
        {3, 'H', ""},
        {6, 'U', "Field definition..."},
        {95, 'K', "Read only"},
        {93, 'K', "Allow drawing"},
        {18436, 'K', "Non-printing"},
        {94, 'K', "Show in preview"},
        {141, 'L', ""}}},
      {32312, {"Field:", "Data entry type:", "Named style:"}, fieldBasics(4, "Define buttons...")},
      {32313, {"Fill color:", "Border color:"}, {{1025, 'C', ""}, {770, 'C', ""}}},
      {32314, {"Forumla:"}, {{190, 'X', ""}}},
      {32315, Join(font, {"Alignment:", "Text color:", "Line spacing:"}),
       Join(fontControls, {{1291, 'B', ""}, {1293, 'C', ""}, {73, 'B', ""}})},
      {32316, Join(font, {"Alignment:", "Text color:", "Text relief:"}),
       Join(fontControls, {{1291, 'B', ""}, {1293, 'C', ""}, {51, 'P', ""}})},
      {32317, Join(font, {"Text color:", "Text relief:"}),
       Join(fontControls, {{1293, 'C', ""}, {51, 'P', ""}})},
      {32318, Join(font, {"Alignment:", "Text color:"}),
       Join(fontControls, {{1291, 'B', ""}, {1293, 'C', ""}})},
      {32319,
       {"Display:", "Named style:"},
       {{18436, 'K', "Non-printing"}, {94, 'K', "Show in preview"}, {141, 'L', ""}}},
      {32320, labelPage, labelControls(47)},
      {32321,
       {"Format type:", "Current format:", "Other:", "Sample:", "Display as entered",
        "Predefined format codes:", "Day of week:", "Month:", "Day:", "Year:", "Time:", "Time suffix:",
        "Time separator:"},
       {{200, 'L', ""},
        {201, 'L', ""},
        {202, 'E', ""},
        {10, 'K', "Show data entry format"},
        {243, 'X', ""},
        {210, 'L', ""},
        {220, 'E', ""},
        {211, 'L', ""},
        {221, 'E', ""},
        {212, 'L', ""},
        {222, 'E', ""},
        {213, 'L', ""},
        {230, 'L', ""},
        {240, 'E', ""},
        {241, 'E', ""},
        {242, 'E', ""}}},
      {32322,
       {"Attached macros:", "On tab into:", "On tab out of:", "On data change:"},
       {{111, 'L', ""}, {112, 'L', ""}, {113, 'L', ""}, {110, 'U', "Define macro..."}}},
      {32323, Join(fills, {"Shadow color:", "Frame:", "Borders:"}),
       Join(Join(framed, borders), {{91, 'K', "Baseline"}, {22, 'K', "Borders enclose label"}})},
      {32325, {"Attached macro:"}, {{113, 'L', ""}, {110, 'U', "Define Macro..."}}},
      {32326, labelPage, labelControls(1293)},
      {32327,
       {"Pixelane data position:", "If picture is too large:"},
       {{36, 'H', ""}, {80, 'R', ""}, {81, 'K', "Stretch if too small"}}},
      {32328,
       {"Button text:", "Shadow color:", "Named style:"},
       {{18688, 'E', ""},
        {1537, 'C', ""},
        {18436, 'K', "Non-printing"},
        {94, 'K', "Show in preview"},
        {141, 'L', ""}}},
      {32329,
       {"Attached macros:", "On tab into:", "On tab out of:", "On clicked:"},
       {{111, 'L', ""}, {112, 'L', ""}, {113, 'L', ""}, {110, 'U', "Define Macro..."}}},
      {32340, Join({"Form name:"}, form), formControls},
      {32341,
       {"Report name:", "Main database:", "Number of columns:", "Attached menu bar:", "In browse:"},
       {{18688, 'E', ""},
        {1, 'L', ""},
        {72, 'K', "Keep records together"},
        {170, 'E', ""},
        {150, 'L', ""},
        {18436, 'K', "Hide view"}}},
      {32342,
       Join({"Mailing labels name:"}, form),
       {{18688, 'E', ""},
        {1, 'L', ""},
        {140, 'L', ""},
        {150, 'L', ""},
        {18436, 'K', "Hide view"},
        {151, 'U', "Edit label options..."}}},
      {32343, Join({"Form letter name:"}, form), formControls},
      {32344,
       {"Name:", "Main database:", "Attached menu bar:", "In browse:"},
       {{18688, 'E', ""}, {1, 'L', ""}, {150, 'L', ""}, {18436, 'K', "Hide view"}}},
      {32345,
       {"Name:", "Main database:", "Attached menu bar:"},
       {{18688, 'E', ""}, {1, 'L', ""}, {150, 'L', ""}}},
      {32346,
       Join({"Chart name:"}, form),
       {{18688, 'E', ""}, {1, 'L', ""}, {140, 'L', ""}, {150, 'L', ""}, {18436, 'K', "Hide view"}}},
      {32347,
       {"Attached macros:", "On switch to:", "On switch out:"},
       {{111, 'L', ""}, {112, 'L', ""}, {110, 'U', "Define macro..."}}},
      {32348,
       {},
       {{180, 'K', "Print title:"},
        {181, 'E', ""},
        {182, 'K', "Print grid"},
        {183, 'K', "Print date"},
        {184, 'K', "Print page number"}}},
      {32350, {"Named style:"}, {{141, 'L', ""}}},
      {32351,
       {"Main database:", "Named style:", "Number of lines:"},
       {{1, 'L', ""},
        {85, 'K', "Sort panel values"},
        {86, 'U', "Define sort..."},
        {141, 'L', ""},
        {11, 'E', ""}}},
      {32352,
       {"Summarize:", "record(s)", "When printing:", "Named style:"},
       {{60, 'R', ""},
        {62, 'E', ""},
        {1, 'L', ""},
        {5, 'H', ""},
        {161, 'K', "Reduce boundaries"},
        {162, 'K', "Expand boundaries"},
        {71, 'K', "Insert page break"},
        {141, 'L', ""}}},
      {32355, Join(fills, {"Frame:", "Borders:"}), viewFramed},
      {32356, Join(fills, {"Shadow color:", "Frame:", "Borders:"}),
       Join(Join({{768, 'L', ""}, {770, 'C', ""}, {1025, 'C', ""}, {1537, 'C', ""}}, borders),
            {{50, 'P', ""}, {171, 'K', "Alternate fill color"}})},
      {32357, {"Alignment:", "Location:"}, {{70, 'L', ""}, {65, 'R', ""}}},
      {32398, {"Settings for:"}, {{44547, 'L', ""}}},
  };
}

char KindLetter(const LayoutControl& c) {
  // Translates the layout's kind into the page table's letter, so that a mismatch prints as two
  // letters. Labels have no letter, as the callers' lists have had them removed.
  switch (c.kind) {
    case kLayoutDropDown:
      return 'L';
    case kLayoutCheckList:
      return 'X';
    case kLayoutColourOrButtons:
      // A colour well and a strip of picture buttons have the same kind; the control's type tells
      // them apart. Without this test a well where a strip belongs, or the reverse, would pass the
      // page comparison.
      return c.type == kLayoutPictureButtons ? 'B' : 'C';
    case kLayoutPictureList:
      return 'P';
    case kLayoutEdit:
      return 'E';
    case kLayoutCheckBox:
      return 'K';
    case kLayoutPushButton:
      return 'U';
    case kLayoutChooser:
      return 'H';
    case kLayoutRadioGroup:
      return 'R';
    default:
      // No entry of the page table has this letter, so a control of an unexpected kind fails the
      // comparison instead of matching by chance.
      return '?';
  }
}

BOOL CollectName(HINSTANCE, LPCSTR, LPCSTR name, LPARAM param) {
  // The parameter is the vector LayoutIds passes in. A resource named by a string has no number
  // and is recorded as 0, an id no expected page has, so the comparison of the id sets fails on
  // it.
  reinterpret_cast<std::vector<WORD>*>(param)->push_back(
      IS_INTRESOURCE(name) ? static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name)) : 0);
  // TRUE keeps the enumeration going; FALSE would end it after the first layout.
  return TRUE;
}

std::vector<WORD> LayoutIds() {
  std::vector<WORD> ids;
  EnumResourceNames(GetModuleHandle(nullptr), MAKEINTRESOURCE(kPageLayoutType), CollectName,
                    reinterpret_cast<LPARAM>(&ids));
  // ThePageSetTableHasItsTwentyNineKeysAndTheirTabs looks pages up with a binary search, which is
  // only right on a sorted list.
  std::sort(ids.begin(), ids.end());
  return ids;
}

const BYTE* LayoutBytes(WORD id, DWORD* size) {
  HINSTANCE module = GetModuleHandle(nullptr);
  // When the resource is not found the size becomes 0 and the result null, so a caller tests the
  // pointer before reading. The bytes belong to the loaded module: nothing is freed, and they stay
  // valid as long as the module is loaded.
  HRSRC found = FindResource(module, MAKEINTRESOURCE(id), MAKEINTRESOURCE(kPageLayoutType));
  *size = found ? SizeofResource(module, found) : 0;
  return static_cast<const BYTE*>(found ? LockResource(LoadResource(module, found)) : nullptr);
}

PageLayout Read(WORD id) {
  PageLayout layout;
  // An ASSERT cannot be used in a function that returns a value, so a failed read is reported with
  // its id and the test goes on with whatever the reader left in the layout.
  EXPECT_EQ(LoadPageLayout(GetModuleHandle(nullptr), id, &layout), kLayoutRead) << id;
  return layout;
}

LayoutPage OnlyPage(const PageLayout& layout) {
  // Returns a copy, so the page outlives the layout it came from, which is often a temporary. A
  // layout with no page or with several gives an empty page: Find then returns null on it and a
  // check of its control count stops the test. The page test itself asserts that there is exactly
  // one.
  return layout.pages.size() == 1 ? layout.pages[0] : LayoutPage{};
}

// The controls of a page that are no labels, in order.
std::vector<const LayoutControl*> Controls(const LayoutPage& page) {
  // The pointers lead into the page given, which has to outlive the list; the order is the
  // layout's own, which the page test compares entry by entry.
  std::vector<const LayoutControl*> out;
  for (const LayoutControl& c : page.controls) {
    if (c.kind != kLayoutLabel) out.push_back(&c);
  }
  return out;
}

const LayoutControl* Find(const LayoutPage& page, WORD property) {
  // Gives the first control bound to the property, or null. Labels are passed over, as their
  // property id is 0 and they are not bound to anything. The result points into the page, so
  // callers either keep the page in a variable or use the pointer within the same expression.
  for (const LayoutControl& c : page.controls) {
    if (c.kind != kLayoutLabel && c.propertyId == property) return &c;
  }
  return nullptr;
}

TEST(PanelLayouts, EveryLayoutIsItsHeaderEndAndOneBodyRecordAndSaysItsLengthLess2) {
  const std::vector<WORD> ids = LayoutIds();
  // The expected set joins three sources: the page-set table, the pages of Pages(), and the ids of
  // the layouts with a single control. The latter are eleven from 32360 and six from 32330, the
  // same counts that the loops of TheValueSlotsHaveOneControlEach go through.
  std::set<WORD> expected = {kPageSetTableId};
  for (const Page& p : Pages()) expected.insert(p.id);
  for (WORD id = 32360; id <= 32370; ++id) expected.insert(id);
  for (WORD id = 32330; id <= 32335; ++id) expected.insert(id);
  // Equality works in both directions: a layout the program ships without a row in Pages() fails
  // just as a row without its layout does.
  EXPECT_EQ(std::set<WORD>(ids.begin(), ids.end()), expected);
  for (WORD id : ids) {
    DWORD size = 0;
    const BYTE* bytes = LayoutBytes(id, &size);
    ASSERT_NE(bytes, nullptr) << id;
    // Ten bytes cover the header record, 3 + 4 = 7 bytes, and the three bytes that start another
    // record, so the fixed offsets read below stay inside the resource.
    ASSERT_GE(size, 10u) << id;
    EXPECT_EQ(bytes[0], kLayoutTagHeader) << id;
    EXPECT_EQ(ReadLE16(bytes + 1), 4) << id;
    // The header's four bytes of data start at offset 3, so its second word lies at offset 5. For
    // page 32300, 76 bytes long, the word must be 74.
    EXPECT_EQ(ReadLE16(bytes + 5), size - 2) << id;
    // Walk the records: the header, one body, and the end record closing the resource exactly.
    std::vector<BYTE> tags;
    DWORD at = 0;
    // A record is a tag byte, a 16-bit length and that many bytes of data. The header's length of
    // 4 therefore moves the position from 0 to 7. The loop needs three bytes left to read a tag
    // and a length, so one or two stray bytes end it early.
    while (at + 3 <= size) {
      tags.push_back(bytes[at]);
      at += 3 + ReadLE16(bytes + at + 1);
    }
    // Catches both ways a length can be off: a record that claims too much leaves the position
    // past the size, and stray bytes after the last record leave it short.
    EXPECT_EQ(at, size) << id;
    const BYTE body = id == kPageSetTableId ? kLayoutTagPageSetTable : kLayoutTagPage;
    EXPECT_EQ(tags, (std::vector<BYTE>{kLayoutTagHeader, body, kLayoutTagEnd})) << id;
    // The walk above knows nothing of what a body holds; the program's own reader has to accept
    // the same bytes too.
    PageLayout layout;
    EXPECT_EQ(ReadPageLayout(bytes, size, &layout), kLayoutRead) << id;
  }
  // Fixed numbers for one small page, so that the length rule is also checked against values that
  // are not worked out from the resource itself.
  DWORD size = 0;
  ASSERT_NE(LayoutBytes(32300, &size), nullptr);
  EXPECT_EQ(size, 76u);
  EXPECT_EQ(Read(32300).lengthWord, 74);
}

TEST(PanelLayouts, ThePageSetTableHasItsTwentyNineKeysAndTheirTabs) {
  const PageLayout table = Read(kPageSetTableId);
  ASSERT_TRUE(table.hasPageSets);
  EXPECT_EQ(table.tableId, kPageSetTableId);
  // Key, then its tabs: a picture tab's page alone, a caption tab's page with its caption; the tab
  // shown first.
  struct Tab {
    // Wider than the WORD that names a resource, which is why page ids are cast before a layout is
    // looked up.
    DWORD page;
    const char* caption;
  };
  struct Set {
    WORD key;
    std::vector<Tab> tabs;
    // Counts from 1: a set with a single tab has 1 here, and 5 in the field sets means their fifth
    // tab, page 32310 with the caption "Basics".
    BYTE first;
  };
  // Key 21 has these six tabs as they are; key 20 appends page 32322, "Macros", to a copy. As the
  // addition comes last, the tab shown first stays the fifth for both.
  const std::vector<Tab> field = {{32316, nullptr}, {32323, nullptr},  {32321, nullptr},
                                  {32309, nullptr}, {32310, "Basics"}, {32320, "Label"}};
  // Keys 23 and 25 have equal tabs and both show the third one, "Basics", first.
  const std::vector<Tab> check = {
      {32304, nullptr}, {32308, nullptr}, {32312, "Basics"}, {32326, "Label"}, {32322, "Macros"}};
  const std::vector<Tab> shapes = {{32308, nullptr}, {32319, "Basics"}, {32325, "Macros"}};
  const std::vector<Set> sets = {
      {10, {{32300, "Info"}}, 1},
      {11, {{32315, nullptr}, {32303, nullptr}, {32308, nullptr}, {32319, "Basics"}, {32325, "Macros"}}, 1},
      {12, {{32301, nullptr}}, 1},
      {15, {{32315, nullptr}}, 1},
      {16, {{32315, nullptr}, {32321, nullptr}}, 2},
      {20,
       [&] {
         auto t = field;
         t.push_back({32322, "Macros"});
         return t;
       }(),
       5},
      {21, field, 5},
      {22, {{32302, nullptr}, {32308, nullptr}, {32311, "Basics"}, {32327, "Options"}}, 3},
      {23, check, 3},
      {25, check, 3},
      {30, {{32303, nullptr}, {32308, nullptr}, {32319, "Basics"}, {32325, "Macros"}}, 1},
      {40, {{32317, nullptr}, {32308, nullptr}, {32328, "Basics"}, {32329, "Macros"}}, 4},
      {50, {{32355, nullptr}, {32350, "Basics"}}, 1},
      {51, {{32356, nullptr}, {32351, "Basics"}}, 2},
      {52, {{32306, nullptr}, {32352, "Basics"}, {32357, "Display"}}, 2},
      {60, {{32318, nullptr}, {32313, nullptr}}, 1},
      {61, {{32318, nullptr}, {32313, nullptr}, {32321, nullptr}}, 1},
      {62, {{32318, nullptr}, {32313, nullptr}, {32321, nullptr}, {32314, "Formula"}}, 1},
      {63,
       {{32318, nullptr},
        {32313, nullptr},
        {32321, nullptr},
        {32345, "Basics"},
        {32347, "Macros"},
        {32348, "Printing"}},
       4},
      {70, shapes, 2},
      {71, {{32307, nullptr}, {32319, "Basics"}, {32325, "Macros"}}, 2},
      {72, {{32305, nullptr}, {32308, nullptr}, {32319, "Basics"}, {32325, "Macros"}}, 1},
      {100, {{32306, nullptr}, {32340, "Basics"}, {32347, "Macros"}}, 2},
      {101, {{32341, "Basics"}, {32347, "Macros"}}, 1},
      {102, {{32306, nullptr}, {32342, "Basics"}, {32347, "Macros"}}, 2},
      {103, {{32306, nullptr}, {32343, "Basics"}, {32347, "Macros"}}, 2},
      {104, {{32344, "Basics"}, {32347, "Macros"}, {32348, "Printing"}}, 1},
      {105, {{32345, "Basics"}, {32347, "Macros"}, {32348, "Printing"}}, 1},
      {106, {{32346, "Basics"}, {32347, "Macros"}}, 1},
  };
  // Guards the expected table itself, so that a row dropped here by mistake cannot let a key go
  // unchecked.
  ASSERT_EQ(sets.size(), 29u);
  ASSERT_EQ(table.pageSets.size(), 29u);
  // The picture depends on the page alone, whichever set shows it, so one row per page is enough.
  // The lookup below throws for a page without a row: a new picture tab needs its page added here
  // as well as in the sets.
  const std::map<DWORD, WORD> pictures = {
      {32315, IDB_PANEL_TAB_TEXT},  {32316, IDB_PANEL_TAB_TEXT},   {32317, IDB_PANEL_TAB_TEXT},
      {32318, IDB_PANEL_TAB_TEXT},  {32321, IDB_PANEL_TAB_FORMAT}, {32307, IDB_PANEL_TAB_SIZE},
      {32308, IDB_PANEL_TAB_SIZE},  {32309, IDB_PANEL_TAB_SIZE},   {32301, IDB_PANEL_TAB_LINES},
      {32302, IDB_PANEL_TAB_LINES}, {32303, IDB_PANEL_TAB_LINES},  {32304, IDB_PANEL_TAB_LINES},
      {32305, IDB_PANEL_TAB_LINES}, {32306, IDB_PANEL_TAB_LINES},  {32313, IDB_PANEL_TAB_LINES},
      {32323, IDB_PANEL_TAB_LINES}, {32355, IDB_PANEL_TAB_LINES},  {32356, IDB_PANEL_TAB_LINES}};
  const std::vector<WORD> ids = LayoutIds();
  for (const Set& s : sets) {
    // Looked up by key, so the order of the entries in the shipped table does not matter, while
    // the order of the tabs within an entry does. Together with the equal counts, finding 29
    // different keys leaves no room for an extra one.
    const PageSetEntry* entry = FindPageSet(table, s.key);
    ASSERT_NE(entry, nullptr) << s.key;
    // An entry starts with a header item that is no tab, hence the one more. Tab i of the expected
    // set is item i + 1 of the entry. The size is asserted, not just expected, because the loop
    // below indexes by it.
    ASSERT_EQ(entry->items.size(), s.tabs.size() + 1) << s.key;
    EXPECT_EQ(entry->items[0].type, kPageSetHeader) << s.key;
    EXPECT_EQ(entry->items[0].pageId, kHeaderPageId) << s.key;
    EXPECT_EQ(entry->firstTab, s.first) << s.key;
    EXPECT_EQ(entry->width, kPageUnitsWide) << s.key;
    // Gathers the greatest page height over the set's tabs. The shipped height is checked against
    // that maximum, so making a page taller can call for a new height in each set that shows it.
    WORD tallest = 0;
    for (std::size_t i = 0; i < s.tabs.size(); ++i) {
      const PageSetItem& item = entry->items[i + 1];
      EXPECT_EQ(item.pageId, s.tabs[i].page) << s.key << " " << i;
      if (s.tabs[i].caption) {
        EXPECT_EQ(item.type, kPageSetCaptionTab) << s.key << " " << i;
        EXPECT_EQ(item.caption, s.tabs[i].caption) << s.key << " " << i;
      } else {
        EXPECT_EQ(item.type, kPageSetPictureTab) << s.key << " " << i;
        EXPECT_EQ(item.bitmap, pictures.at(s.tabs[i].page)) << s.key << " " << i;
      }
      EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), static_cast<WORD>(item.pageId))) << item.pageId;
      tallest = std::max(tallest, OnlyPage(Read(static_cast<WORD>(item.pageId))).height);
    }
    EXPECT_EQ(entry->height, tallest) << s.key << ": the page area holds its tallest page";
  }
}

TEST(PanelLayouts, EachPageHasItsLabelsAndItsControlsBoundToKnownPropertiesInOrder) {
  for (const Page& expected : Pages()) {
    const PageLayout layout = Read(expected.id);
    // Asserted because the page is then taken by index and the checks that follow would mean
    // nothing without it.
    ASSERT_EQ(layout.pages.size(), 1u) << expected.id;
    const LayoutPage& page = layout.pages[0];
    EXPECT_EQ(page.id, expected.id);
    EXPECT_EQ(page.width, kPageUnitsWide) << expected.id;
    // The labels come first, so that the controls alone make the tab order.
    std::vector<std::string> labels;
    // Once a control that is no label has been met, a later label fails the test. The sequence
    // label, label, edit passes; label, edit, label does not.
    bool controlSeen = false;
    for (const LayoutControl& c : page.controls) {
      if (c.kind == kLayoutLabel) {
        labels.push_back(c.caption);
        EXPECT_EQ(c.controlClass, kLayoutStatic) << expected.id << " " << c.caption;
        EXPECT_EQ(c.propertyId, 0) << expected.id << " " << c.caption;
        EXPECT_FALSE(controlSeen) << expected.id << " " << c.caption;
      } else {
        controlSeen = true;
      }
      EXPECT_TRUE(c.secondText.empty()) << expected.id;
      EXPECT_GE(c.x, 0) << expected.id;
      EXPECT_GE(c.y, 0) << expected.id;
      // Sums the position and the width, so the check is on the right edge: a control may end
      // exactly at the page's width but not beyond it. The line after does the same for the bottom
      // edge with the page's own height.
      EXPECT_LE(c.x + c.width, kPageUnitsWide) << expected.id << " " << c.propertyId;
      EXPECT_LE(c.y + c.height, page.height) << expected.id << " " << c.propertyId;
    }
    EXPECT_EQ(labels, expected.labels) << expected.id;
    const auto controls = Controls(page);
    // Both lists are indexed together below, so unequal counts have to end the test here.
    ASSERT_EQ(controls.size(), expected.controls.size()) << expected.id;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const LayoutControl& c = *controls[i];
      const Control& e = expected.controls[i];
      EXPECT_EQ(c.propertyId, e.id) << expected.id << " control " << i;
      EXPECT_EQ(KindLetter(c), e.kind) << expected.id << " " << e.id;
      EXPECT_EQ(c.caption, e.caption) << expected.id << " " << e.id;
      EXPECT_TRUE(IsKnownProperty(c.propertyId)) << expected.id << " " << c.propertyId;
      // A push button has a property id like the others and yet the static class, the class the
      // labels have too. Class alone therefore does not tell a label; the kind does.
      EXPECT_EQ(c.controlClass, c.kind == kLayoutPushButton ? kLayoutStatic : kLayoutBound)
          << expected.id << " " << e.id;
    }
  }
}

std::vector<std::string> Captions(const LayoutControl* c) {
  std::vector<std::string> out;
  // A null control gives an empty list, so a result of Find can be passed straight in; a control
  // that is not there then fails against a list that has items.
  if (c) {
    for (const LayoutListItem& item : c->items)
      out.push_back(item.caption + "=" + std::to_string(item.value));
  }
  return out;
}

TEST(PanelLayouts, TheFixedListsHoldTheirItemsAndTheOthersAreAskedOfTheHost) {
  const std::vector<std::string> widths = {"Hairline=0", "1/2 point=1", "1 point=2", "2 point=3",
                                           "3 point=4",  "6 point=5",   "12 point=6"};
  std::vector<std::string> sizes;
  // The value of a size is the number shown, so the first item reads "8=8" and the last "72=72".
  for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) {
    sizes.push_back(std::to_string(s) + "=" + std::to_string(s));
  }
  for (const Page& p : Pages()) {
    // The page is a temporary kept alive by this reference until the end of the loop's turn, which
    // keeps the pointers from Find valid. A page without a given control is skipped here; whether
    // it ought to have it is the page test's concern.
    const LayoutPage& page = OnlyPage(Read(p.id));
    if (const LayoutControl* c = Find(page, 768)) {
      EXPECT_EQ(Captions(c), widths) << p.id;
    }
    if (const LayoutControl* c = Find(page, 1281)) {
      EXPECT_EQ(Captions(c), sizes) << p.id;
    }
    if (const LayoutControl* c = Find(page, 41)) {
      EXPECT_EQ(Captions(c), sizes) << p.id;
    }
    // Both label pages bind their style list to 1283 as the text pages do, but its items carry
    // other values: Bold is 42 there and 1284 elsewhere. The list's own property id does not tell
    // which set applies, so the page decides.
    const bool labelPage = p.id == 32320 || p.id == 32326;
    if (const LayoutControl* c = Find(page, 1283)) {
      EXPECT_EQ(Captions(c), labelPage ? (std::vector<std::string>{"Bold=42", "Italic=43", "Underline=44",
                                                                   "Strikethrough=45"})
                                       : (std::vector<std::string>{"Bold=1284", "Italic=1285",
                                                                   "Underline=1286", "Strikethrough=1305"}))
          << p.id;
    }
    if (const LayoutControl* c = Find(page, 30)) {
      EXPECT_EQ(Captions(c),
                (std::vector<std::string>{"No label=35", "Above=31", "Below=32", "Left=33", "Right=34"}));
    }
    // Order counts as well as value: "Checkboxes" with 124 stands before "Radio buttons" with 123.
    // The captions are compared as stored, with the doubled ampersand.
    if (const LayoutControl* c = Find(page, 90)) {
      EXPECT_EQ(Captions(c),
                (std::vector<std::string>{"Field box=120", "Drop-down list=121", "Field box && list=122",
                                          "Checkboxes=124", "Radio buttons=123"}));
    }
    // A list of the document's or the program's own things is always asked of the host.
    for (WORD asked : {1, 40, 1280, 111, 112, 113, 140, 141, 150, 200, 201, 243, 44547}) {
      // The layout has to leave such a list without items; fixed items here would be the same for
      // each document.
      if (const LayoutControl* c = Find(page, asked)) {
        EXPECT_TRUE(c->items.empty()) << p.id << " " << asked;
      }
    }
  }
  // The page is a temporary that lasts to the end of the whole expression, long enough for
  // Captions to copy the texts out of it.
  EXPECT_EQ(Captions(Find(OnlyPage(Read(32314)), 190)),
            (std::vector<std::string>{"Average=0", "Count=1", "Sum=2", "Minimum=3", "Maximum=4",
                                      "Standard deviation=5", "Variance=6"}));
  EXPECT_EQ(Captions(Find(OnlyPage(Read(32357)), 70)),
            (std::vector<std::string>{"Left=0", "Center=1", "Right=2"}));
}

// Pairs an item's value with its bitmap in the order shown; a null control gives an empty list, as
// with Captions.
std::vector<std::pair<DWORD, WORD>> Pictures(const LayoutControl* c) {
  std::vector<std::pair<DWORD, WORD>> out;
  if (c) {
    for (const LayoutListItem& item : c->items) out.emplace_back(item.value, item.bitmap);
  }
  return out;
}

TEST(PanelLayouts, PictureListsAndPictureButtonsNameTheirPictures) {
  // The bitmap cannot be worked out from the value by adding to the first id: value 1 has 32202
  // and value 2 has 32201. The order shown differs from the values too, with 7 in fourth place.
  const std::vector<std::pair<DWORD, WORD>> frames = {{0, 32200}, {1, 32202}, {2, 32201}, {7, 32207},
                                                      {4, 32204}, {3, 32203}, {5, 32205}, {6, 32206}};
  const std::vector<std::pair<DWORD, WORD>> lines = {{0, 32208}, {7, 32213}, {4, 32210},
                                                     {3, 32209}, {5, 32211}, {6, 32212}};
  // Values 1 and 2 are crossed here as well, with 32379 before 32378.
  const std::vector<std::pair<DWORD, WORD>> reliefs = {{0, 32377}, {1, 32379}, {2, 32378}};
  for (const Page& p : Pages()) {
    const LayoutPage& page = OnlyPage(Read(p.id));
    if (const LayoutControl* c = Find(page, 50)) {
      // Property 50 is bound on the framed pages and on the line page 32305, which offers the
      // shorter list of six.
      EXPECT_EQ(Pictures(c), p.id == 32305 ? lines : frames) << p.id;
      EXPECT_EQ(c->itemHeight, 30);
    }
    if (const LayoutControl* c = Find(page, 51)) {
      EXPECT_EQ(Pictures(c), reliefs) << p.id;
    }
    if (const LayoutControl* c = Find(page, 52)) {
      EXPECT_EQ(Pictures(c), reliefs) << p.id;
    }
    if (const LayoutControl* c = Find(page, 1291)) {
      // Page 32315 alone has the strip of four alignment buttons; the other text pages have three.
      // Bitmap and count have to change together, as the strip is divided by the count.
      EXPECT_EQ(c->bitmap, p.id == 32315 ? IDB_PANEL_ALIGN4 : IDB_PANEL_ALIGN3) << p.id;
      EXPECT_EQ(c->buttonCount, p.id == 32315 ? 4 : 3) << p.id;
    }
    if (const LayoutControl* c = Find(page, 73)) {
      EXPECT_EQ(c->bitmap, IDB_PANEL_SPACING);
      EXPECT_EQ(c->buttonCount, 3);
    }
    if (const LayoutControl* c = Find(page, 46)) {
      EXPECT_EQ(c->bitmap, IDB_PANEL_ALIGN3);
      EXPECT_EQ(c->buttonCount, 3);
    }
  }
}

// Every picture a layout names is a bitmap of the program; a strip of picture buttons divides into
// its buttons.
TEST(PanelLayouts, EveryPictureNamedIsABitmapOfTheProgram) {
  // Keyed by bitmap, so a picture used by many pages is loaded and counted once. The walk goes
  // over the shipped ids and not over Pages(), and so takes in the page-set table and the slot
  // layouts too.
  std::map<WORD, int> named;  // bitmap -> buttons in it (1 for a single picture)
  for (WORD id : LayoutIds()) {
    const PageLayout layout = Read(id);
    for (const PageSetEntry& e : layout.pageSets) {
      for (const PageSetItem& item : e.items) {
        if (item.type == kPageSetPictureTab) named[item.bitmap] = 1;
      }
    }
    for (const LayoutPage& page : layout.pages) {
      for (const LayoutControl& c : page.controls) {
        for (const LayoutListItem& item : c.items) {
          if (c.kind == kLayoutPictureList) named[item.bitmap] = 1;
        }
        if (c.type == kLayoutPictureButtons) named[c.bitmap] = c.buttonCount;
      }
    }
  }
  // Eight frames and six lines make the 14; then come three reliefs, three button strips and four
  // tab pictures, 24 different bitmaps in all. A new picture raises this sum.
  EXPECT_EQ(named.size(), 14u + 3u + 3u + 4u);
  for (const auto& [bitmap, buttons] : named) {
    HBITMAP loaded = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(bitmap));
    ASSERT_NE(loaded, nullptr) << bitmap;
    BITMAP info{};
    ASSERT_NE(GetObject(loaded, sizeof info, &info), 0) << bitmap;
    EXPECT_GT(info.bmHeight, 0) << bitmap;
    // A strip of four buttons must have a width that is a multiple of 4, or its buttons would not
    // be equally wide. A single picture is entered with 1, so this holds for it at any width.
    EXPECT_EQ(info.bmWidth % buttons, 0) << bitmap;
    // A bitmap from LoadBitmap belongs to the caller and has to be deleted.
    DeleteObject(loaded);
  }
}

TEST(PanelLayouts, TheSummaryPageTiesEveryToItsCountAndGroupedByToItsTable) {
  const LayoutPage summary = OnlyPage(Read(32352));
  const LayoutControl* summarize = Find(summary, 60);
  ASSERT_NE(summarize, nullptr);
  // Asserted before the buttons are taken by index; the same goes for the other two radio groups
  // below.
  ASSERT_EQ(summarize->buttons.size(), 3u);
  EXPECT_EQ(summarize->buttons[0].caption, "Every");
  EXPECT_EQ(summarize->buttons[0].value, 61);
  EXPECT_EQ(summarize->buttons[1].caption, "All records");
  EXPECT_EQ(summarize->buttons[1].value, 63);
  EXPECT_EQ(summarize->buttons[2].caption, "Records grouped by:");
  EXPECT_EQ(summarize->buttons[2].value, 64);
  ASSERT_EQ(summarize->rules.size(), 4u);
  for (const LayoutRule& rule : summarize->rules) {
    EXPECT_TRUE(rule.test == '=' || rule.test == '>');
    EXPECT_TRUE(rule.action == 'N' || rule.action == 'J');
    // Button 61, "Every", is tied to the edit with property 62, and button 64, "Records grouped
    // by:", to the drop-down list with property 1. The line after limits the rules to these two,
    // so 63, "All records", has none.
    EXPECT_EQ(rule.propertyId, rule.buttonValue == 61 ? 62 : 1) << rule.buttonValue;
    EXPECT_TRUE(rule.buttonValue == 61 || rule.buttonValue == 64);
  }
  const LayoutPage options = OnlyPage(Read(32327));
  const LayoutControl* picture = Find(options, 80);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->buttons.size(), 2u);
  EXPECT_EQ(picture->buttons[0].caption, "Crop it");
  // The values do not follow the order shown: "Crop it" is 83 and comes before "Shrink it" with
  // 82.
  EXPECT_EQ(picture->buttons[0].value, 83);
  EXPECT_EQ(picture->buttons[1].caption, "Shrink it");
  EXPECT_EQ(picture->buttons[1].value, 82);
  EXPECT_TRUE(picture->rules.empty());
  const LayoutPage display = OnlyPage(Read(32357));
  const LayoutControl* location = Find(display, 65);
  ASSERT_NE(location, nullptr);
  ASSERT_EQ(location->buttons.size(), 2u);
  EXPECT_EQ(location->buttons[0].caption, "Leading");
  EXPECT_EQ(location->buttons[1].value, 67);
}

TEST(PanelLayouts, TheValueSlotsHaveOneControlEach) {
  for (WORD slot = 0; slot <= 10; ++slot) {
    const LayoutPage& page = OnlyPage(Read(static_cast<WORD>(kSlotLayoutFirstId + slot)));
    // Also stops the test for a layout without exactly one page, as OnlyPage then returns a page
    // with no controls and there is nothing to index.
    ASSERT_EQ(page.controls.size(), 1u) << slot;
    const LayoutControl& well = page.controls[0];
    EXPECT_EQ(well.type, kLayoutPlain) << slot;
    EXPECT_EQ(well.kind, kLayoutColourOrButtons) << slot;
    // The property follows from the slot's number: slot 0 has 2000 and slot 10 has 2010, the end
    // of the range IsKnownProperty accepts.
    EXPECT_EQ(well.propertyId, 2000 + slot);
  }
  for (WORD slot = 0; slot <= 5; ++slot) {
    const LayoutPage& page = OnlyPage(Read(static_cast<WORD>(kExtraSlotLayoutFirstId + slot)));
    ASSERT_EQ(page.controls.size(), 1u) << slot;
    const LayoutControl& picker = page.controls[0];
    // These have picture buttons where the slots above have a plain colour well, with properties
    // from 2100 for slot 0 to 2105 for slot 5.
    EXPECT_EQ(picker.type, kLayoutPictureButtons) << slot;
    EXPECT_EQ(picker.bitmap, IDB_PANEL_ALIGN4) << slot;
    EXPECT_EQ(picker.buttonCount, 4) << slot;
    EXPECT_EQ(picker.propertyId, 2100 + slot);
  }
}

TEST(PanelLayouts, TheGreysAreNoColourBlackSixGreysAndWhite) {
  HINSTANCE module = GetModuleHandle(nullptr);
  // This resource is raw data and not a page layout, so LayoutBytes, which looks only among the
  // layouts, cannot fetch it.
  HRSRC found = FindResource(module, MAKEINTRESOURCE(IDR_GRAYS), RT_RCDATA);
  ASSERT_NE(found, nullptr);
  // A 16-bit count followed by nine 32-bit colours, 38 bytes. The exact size is asserted first
  // because the reads below rely on it.
  ASSERT_EQ(SizeofResource(module, found), 2u + 9u * 4u);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  ASSERT_EQ(ReadLE16(bytes), 9);
  const DWORD expected[9] = {0xFF000000, 0x02000000, 0x02404040, 0x02606060, 0x02808080,
                             0x02A0A0A0, 0x02C0C0C0, 0x02E0E0E0, 0x02FFFFFF};
  // Colour i starts at 2 + 4 * i: the first at offset 2 and the last at 34, ending exactly at 38.
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(ReadLE32(bytes + 2 + 4 * i), expected[i]) << i;
}

}  // namespace
