// The command-state rules read against the terms of a view, the clipboard rule of Paste, the check
// marks, the run-time records and pool of the menu items, and the texts rewritten for the view.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "heap.h"
#include "kernel.h"
#include "user.h"
#include "winmgr/menus/cmdstates.h"
#include "winmgr/menus/menuitems.h"
#include "winmgr/program/command_ids.h"

namespace {

constexpr WORD kDesign = 0x1;
constexpr WORD kBrowse = 0x2;
constexpr WORD kFind = 0x4;
constexpr WORD kBit8 = 0x8;
constexpr WORD kMacro = 0x10;
constexpr WORD kGrid = 0x20;
constexpr WORD kPreview = 0x40;

CommandTerms ViewTerms(WORD mode, WORD kind = 0x10) {
  CommandTerms t;
  t.view = true;
  t.mode = mode;
  t.record = true;
  t.kind = kind;
  t.document = true;
  t.viewCount = 2;
  return t;
}

int AcceptsAll(UINT) {
  return 1;
}

struct StateCase {
  const char* name;
  UINT id;
  CommandTerms terms;
  BOOL enabled;
};

std::vector<StateCase> Cases() {
  auto with = [](CommandTerms t, auto change) {
    change(t);
    return t;
  };
  const CommandTerms none;
  const CommandTerms browse = ViewTerms(kBrowse);
  const CommandTerms design = ViewTerms(kDesign);
  const CommandTerms window = with(none, [](CommandTerms& t) { t.documentWindow = t.document = true; });
  return {
      {"no view: new", 1001, none, 1},
      {"no view: exit", 1013, none, 1},
      {"no view: window menu", 857, none, 1},
      {"no view: tile needs a child", 1901, none, 0},
      {"no view: a child", 1901, with(none, [](CommandTerms& t) { t.activeChild = true; }), 1},
      {"no view: save", 1003, none, 0},
      {"no view: copy", 4203, none, 0},
      {"macro: new", 1001, ViewTerms(kBrowse | kMacro), 0},
      {"macro: exit", 1013, ViewTerms(kBrowse | kMacro), 0},
      {"macro: tile", 1901, with(ViewTerms(kMacro), [](CommandTerms& t) { t.activeChild = true; }), 0},
      {"save unchanged", 1003, browse, 0},
      {"save changed", 1003, with(browse, [](CommandTerms& t) { t.documentChanged = true; }), 1},
      {"save in find", 1003, with(ViewTerms(kFind), [](CommandTerms& t) { t.documentChanged = true; }), 0},
      {"delete view of one", 4209, with(design, [](CommandTerms& t) { t.viewCount = 1; }), 0},
      {"delete view of two", 4209, design, 1},
      {"new form below 100 views", 4501, with(browse, [](CommandTerms& t) { t.viewCount = 99; }), 1},
      {"new form at 100 views", 4501, with(browse, [](CommandTerms& t) { t.viewCount = 100; }), 0},
      {"copy in browse without focus", 4203, browse, 1},
      {"cut in browse without focus", 4202, browse, 0},
      {"cut in browse with focus", 4202, with(browse, [](CommandTerms& t) { t.focus = true; }), 1},
      {"undo in design without record", 4201, design, 0},
      {"undo in design with record", 4201, with(design, [](CommandTerms& t) { t.undoRecord = true; }), 1},
      {"cut in design with selection", 4202, with(design, [](CommandTerms& t) { t.selection = 1; }), 1},
      {"copy in grid", 4203, ViewTerms(kBrowse | kGrid, 0x800), 1},
      {"copy in crosstab grid with flag 0x40", 4203,
       with(ViewTerms(kBrowse | kGrid, 0x1800), [](CommandTerms& t) { t.displayFlags = 0x40; }), 0},
      {"cut in grid when objects take it", 4202,
       with(ViewTerms(kBrowse | kGrid, 0x800), [](CommandTerms& t) { t.objectsAccept = AcceptsAll; }), 1},
      {"select all in design", 4205, design, 1},
      {"select all in browse of a form", 4205, browse, 0},
      {"select all in browse of a worksheet", 4205, ViewTerms(kBrowse, 0x800), 1},
      {"paste from file in design", 4207, design, 1},
      {"paste from file on a crosstab", 4207, ViewTerms(kDesign, 0x1800), 0},
      {"paste in design-bit-8", 4204, ViewTerms(kDesign | kBit8), 0},
      {"find more outside design", 4401, browse, 1},
      {"find in design of a form", 4401, design, 0},
      {"find in design of a worksheet", 4401, ViewTerms(kDesign, 0x800), 1},
      {"ruler on a worksheet", 1330, ViewTerms(kDesign, 0x800), 0},
      {"ruler on a form", 1330, design, 1},
      {"group needs two", 4605, with(design, [](CommandTerms& t) { t.selection = 1; }), 0},
      {"group of two", 4605, with(design, [](CommandTerms& t) { t.selection = 2; }), 1},
      {"zoom reset at 100 %", 4327, browse, 0},
      {"zoom reset at 50 %", 4327, with(browse, [](CommandTerms& t) { t.scale = 8; }), 1},
      {"next page", 4323, with(browse, [](CommandTerms& t) { t.pageCount = 3, t.page = 1; }), 1},
      {"next page on the last", 4323, with(browse, [](CommandTerms& t) { t.pageCount = 3, t.page = 3; }), 0},
      {"preview in find", 4324, ViewTerms(kFind), 0},
      {"ole verbs without an object", 7000, browse, 0},
      {"ole verbs on the bar", 7000, with(browse, [](CommandTerms& t) { t.oleVerbsOnBar = true; }), 1},
      {"ole verbs in preview", 7000,
       with(ViewTerms(kBrowse | kPreview), [](CommandTerms& t) { t.oleVerbsOnBar = true; }), 0},
      {"macro list placeholder", 851, design, 0},
      // Join and Field Definition share Save As's row: a window holding a document is enough.
      {"join in a document window", 1008, window, 1},
      {"field definition in a document window", 1009, window, 1},
      {"save as in a document window", 1004, window, 1},
      {"join in browse", 1008, browse, 1},
      {"field definition in design", 1009, design, 1},
      {"join without a window", 1008, none, 0},
      {"field definition without a window", 1009, none, 0},
      {"join while a macro runs", 1008, with(window, [](CommandTerms& t) { t.mode = kMacro; }), 0},
      {"field definition in find", 1009, with(window, [](CommandTerms& t) { t.mode = kFind; }), 0},
      {"join in find of a view", 1008, ViewTerms(kFind), 0},
      {"an unlisted id", 1999, none, 1},
  };
}

TEST(CommandRules, OneTableOverIdsAndTerms) {
  for (const StateCase& c : Cases()) {
    EXPECT_EQ(IsCommandEnabledFor(c.id, 0, c.terms), c.enabled) << c.name;
    // An item with an extra word is enabled whatever its id and the terms.
    EXPECT_TRUE(IsCommandEnabledFor(c.id, 3, c.terms)) << c.name;
  }
}

class PasteClipboard : public ::testing::TestWithParam<UINT> {
 protected:
  void TearDown() override {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
};

TEST_P(PasteClipboard, PasteInDesignNeedsAFormatItCanTake) {
  const CommandTerms design = ViewTerms(kDesign);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_FALSE(IsCommandEnabledFor(4204, 0, design));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(data), "abc", 4);
  GlobalUnlock(data);
  const UINT format = GetParam();
  SetClipboardData(format, data);
  CloseClipboard();
  const bool takes = format == CF_TEXT || format == CF_TIFF || format == CF_METAFILEPICT ||
                     format == RegisterClipboardFormat("FS");
  EXPECT_EQ(IsCommandEnabledFor(4204, 0, design), takes ? TRUE : FALSE);
  EXPECT_EQ(ClipboardOffersPaste(), takes);
  // Never on a crosstab, never outside design without the objects.
  EXPECT_FALSE(IsCommandEnabledFor(4204, 0, ViewTerms(kDesign, 0x1800)));
  EXPECT_FALSE(IsCommandEnabledFor(4204, 0, ViewTerms(kBrowse)));
}

INSTANTIATE_TEST_SUITE_P(Formats, PasteClipboard,
                         ::testing::Values(CF_TEXT, CF_TIFF, CF_METAFILEPICT, CF_DIF,
                                           RegisterClipboardFormat("FS"),
                                           RegisterClipboardFormat("Something Else")));

TEST(CommandRules, BitmapsOnTheClipboardArePastable) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HDC screen = GetDC(nullptr);
  SetClipboardData(CF_BITMAP, CreateCompatibleBitmap(screen, 4, 4));
  ReleaseDC(nullptr, screen);
  CloseClipboard();
  EXPECT_TRUE(IsCommandEnabledFor(4204, 0, ViewTerms(kDesign)));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
}

int g_panel[2000];
int Panel(UINT property) {
  return property < 2000 ? g_panel[property] : 0;
}

TEST(CommandChecks, MarksFollowTheTerms) {
  CommandTerms t = ViewTerms(kDesign);
  t.panelValue = Panel;
  std::memset(g_panel, 0, sizeof g_panel);
  EXPECT_TRUE(IsCommandCheckedFor(4321, 0, t));  // design
  EXPECT_FALSE(IsCommandCheckedFor(4322, 0, t));
  EXPECT_TRUE(IsCommandCheckedFor(4260, 0, t));  // plain text: no style set
  g_panel[1284] = 1;                             // bold
  EXPECT_FALSE(IsCommandCheckedFor(4260, 0, t));
  EXPECT_TRUE(IsCommandCheckedFor(4261, 0, t));
  g_panel[1291] = 2;  // right aligned
  EXPECT_TRUE(IsCommandCheckedFor(4266, 0, t));
  EXPECT_FALSE(IsCommandCheckedFor(4264, 0, t));
  EXPECT_FALSE(IsCommandCheckedFor(4321, 5, t));  // an extra word is never checked
  CommandTerms none;
  none.statusBarShown = true;
  EXPECT_TRUE(IsCommandCheckedFor(1529, 0, none));  // needs no view
  EXPECT_FALSE(IsCommandCheckedFor(4321, 0, none));
  EXPECT_FALSE(IsCommandCheckedFor(9999, 0, t));
}

TEST(MenuItemRecords, ClassesNamedAndDerivedAsStored) {
  const struct {
    const CRuntimeClass* cls;
    const char* name;
    const char* base;
  } cases[] = {
      {RUNTIME_CLASS(RMenuList), "RMenuList", "CObject"},
      {RUNTIME_CLASS(RMenuItem), "RMenuItem", "CObject"},
      {RUNTIME_CLASS(RSubMenu), "RSubMenu", "RMenuItem"},
      {RUNTIME_CLASS(RMenuSeparator), "RMenuSeparator", "RMenuItem"},
      {RUNTIME_CLASS(RMenuCommand), "RMenuCommand", "RMenuItem"},
      {RUNTIME_CLASS(RMacroCommand), "RMacroCommand", "RMenuCommand"},
      {RUNTIME_CLASS(RViewCommand), "RViewCommand", "RMenuCommand"},
      {RUNTIME_CLASS(ROwnerDrawCommand), "ROwnerDrawCommand", "RMenuCommand"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.cls->m_lpszClassName, c.name);
    EXPECT_STREQ(c.cls->m_pBaseClass->m_lpszClassName, c.base);
    EXPECT_EQ(c.cls->m_wSchema, kNoSchema);
  }
  RMenuList list;
  list.AddTail(new RMacroCommand("m", 0, 3));
  EXPECT_TRUE(list.GetAt(0)->IsKindOf(RUNTIME_CLASS(RMenuCommand)));
  EXPECT_FALSE(list.GetAt(0)->IsKindOf(RUNTIME_CLASS(RSubMenu)));
  EXPECT_EQ(list.GetAt(0)->CommandId(), 5703);
}

TEST(MenuItemPool, RoomForEightHundredThenItGrows) {
  const MenuItemPoolStats before = GetMenuItemPoolStats();
  {
    RMenuList list;
    for (int i = 0; i < kMenuItemPoolSize + 1; ++i) list.AddTail(new RMenuCommand("x", 1000 + i, 0));
    EXPECT_EQ(list.GetCount(), kMenuItemPoolSize + 1);
    const MenuItemPoolStats full = GetMenuItemPoolStats();
    EXPECT_EQ(full.live, before.live + kMenuItemPoolSize + 1);
    EXPECT_GE(full.reserved, full.live);
    EXPECT_EQ(full.reserved % kMenuItemPoolSize, 0);
  }
  // Blocks go back to the pool and are used again.
  EXPECT_EQ(GetMenuItemPoolStats().live, before.live);
  const int reserved = GetMenuItemPoolStats().reserved;
  delete new RMenuSeparator();
  EXPECT_EQ(GetMenuItemPoolStats().reserved, reserved);
}

TEST(MenuItemPool, WithoutMemoryAListIsNullAndItemsStillComeFromThePool) {
  delete new RMenuSeparator();  // the pool has its first slab
  MemDebugFailAfter(0);
  RMenuList* list = new RMenuList;
  RMenuItem* item = new RMenuCommand("x", 1001, 0);
  MemDebugFailAfter(-1);
  EXPECT_EQ(list, nullptr);
  EXPECT_NE(item, nullptr);
  delete item;
}

TEST(CommandTexts, CopyOrCopyViewByWhatTheViewHolds) {
  const struct {
    const char* name;
    CommandTextTerms terms;
    const char* text;
  } cases[] = {
      {"no view record", {false, "", kBrowse, 0x10, false, false, false, 0}, "&Copy\tCtrl+C"},
      {"browse without focus", {false, "", kBrowse, 0x10, true, false, false, 0}, "&Copy View...\tCtrl+C"},
      {"browse with focus", {false, "", kBrowse, 0x10, true, false, true, 0}, "&Copy\tCtrl+C"},
      {"design with a selection", {false, "", kDesign, 0x10, true, true, false, 0}, "&Copy\tCtrl+C"},
      {"design without", {false, "", kDesign, 0x10, true, false, false, 0}, "&Copy View...\tCtrl+C"},
      {"sheet object answers 5", {false, "", kBrowse, 0x800, true, false, true, 5}, "&Copy\tCtrl+C"},
      {"sheet object answers 31",
       {false, "", kBrowse, 0x800, true, false, true, 31},
       "&Copy View...\tCtrl+C"},
      {"sheet object answers 0", {false, "", kBrowse, 0x1800, true, false, true, 0}, "&Copy View...\tCtrl+C"},
  };
  for (const auto& c : cases) EXPECT_EQ(RewriteCommandText(4203, "&Copy", c.terms), c.text) << c.name;
}

TEST(CommandTexts, VerbsCommandWithoutAnObjectIsAPlainItem) {
  HMENU menu = CreatePopupMenu();
  RMenuCommand verbs("&Object", IDM_OLE_VERBS, 0);
  EXPECT_TRUE(verbs.AppendToMenu(menu));
  ASSERT_EQ(GetMenuItemCount(menu), 1);
  EXPECT_EQ(GetMenuItemID(menu, 0), IDM_OLE_VERBS);
  DestroyMenu(menu);
}

}  // namespace

namespace {

// A document whose tables are all read-only offers no command that changes their records; the
// others stay as the view allows them.
TEST(CommandRules, AllTablesReadOnlyDisablesTheCommandsThatChangeData) {
  CommandTerms browse = ViewTerms(kBrowse);
  browse.focus = true;
  browse.editRecordFree = true;
  browse.objectsAccept = AcceptsAll;
  browse.wholeTableShown = false;
  const struct {
    UINT id;
    bool changesData;
  } commands[] = {{IDM_NEW_RECORD, true},       {IDM_DELETE_RECORD, true}, {IDM_DUPLICATE_RECORD, true},
                  {IDM_DELETE_FOUND_SET, true}, {IDM_FILL_FIELD, true},    {IDM_IMPORT, true},
                  {IDM_HIDE_RECORD, false},     {IDM_COPY, false},         {IDM_NEXT_RECORD, false}};
  for (const auto& c : commands) {
    SCOPED_TRACE(c.id);
    CommandTerms readOnly = browse;
    readOnly.allTablesReadOnly = true;
    ASSERT_TRUE(IsCommandEnabledFor(c.id, 0, browse));
    EXPECT_EQ(IsCommandEnabledFor(c.id, 0, readOnly), c.changesData ? FALSE : TRUE);
  }
  // Import in design brings no records in.
  CommandTerms design = ViewTerms(kDesign);
  design.allTablesReadOnly = true;
  EXPECT_TRUE(IsCommandEnabledFor(IDM_IMPORT, 0, design));
}

}  // namespace
