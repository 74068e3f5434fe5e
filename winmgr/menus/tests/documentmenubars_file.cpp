// A document's menu bars through Customize Menus' deleting: the views that showed a deleted bar show
// "Default Menu", the Menu Switch steps follow a renamed bar, and a deleted bar is gone from the file
// as python3-olefile and the block reader (which share no code with the program) read it, and from
// the document read back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/tests/docfile_testing.h"
#include "datamgr/documents/viewrecord.h"
#include "kernel.h"
#include "resource/macros/dialogcatalogue_macro.h"
#include "storage.h"
#include "testing/outsidetools.h"
#include "utils/handlelist.h"
#include "utils/message.h"
#include "utils/rstring.h"
#include "winmgr/commands/documentparts.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/menus/defaultmenus.h"
#include "winmgr/menus/documentmenubars.h"

namespace {

// Works on a real DocumentData in a directory of its own. SetUp makes the document current and
// adds two bars; TearDown frees whichever document is current by then.
class DocumentMenuBarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the directory's name over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/velq-menubars-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // Comes before NewDocumentData, so the document is made with the parts in place; the check on
    // menus below depends on them.
    InstallWindowDocumentParts();
    ResetShownMessages();
    document_ = NewDocumentData((dir_ + "/bars.vlq").c_str(), 0);
    ASSERT_NE(document_, nullptr);
    SetCurrentDocument(document_);
    ASSERT_NE(document_->menus, nullptr);
    for (const char* name : {"Orders", "Sales"}) {
      RMenuList* bar = NewMenuBar();
      bar->Name = name;
      document_->menus->map.lists[name].reset(bar);
    }
  }
  void TearDown() override {
    for (HANDLE view : views_) {
      // The view handles are themselves the nodes of the list, so the list is emptied before the
      // first one is freed. Otherwise freeing the document would walk through freed memory. On
      // later passes the list is already empty.
      if (document_ != nullptr && document_->views != nullptr) RemoveAllFromHandleList(document_->views);
      GlobalFree(view);
    }
    // Asks for the current document instead of using document_, since a test may have freed that
    // one and read another back in its place.
    if (DocumentData* d = GetCurrentDocumentData()) FreeDocumentData(d, TRUE);
    SetDocumentParts(nullptr);
    std::filesystem::remove_all(dir_);
  }
  // Makes a view of zeroed memory with just its name and bar filled in. Both strings are cut to
  // the size of their fields, the closing zero included.
  void AddView(const char* name, const char* bar) {
    HANDLE view = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ViewRecord));
    ViewRecord* record = LockViewRecord(view);
    lstrcpyn(record->name, name, sizeof record->name);
    lstrcpyn(record->menuBarName, bar, sizeof record->menuBarName);
    UnlockViewRecord(view);
    // The handle is linked in directly, without a separate node around it. It is also kept in
    // views_, because TearDown has to free it.
    HandleListAddTail(reinterpret_cast<ListHandle>(view), document_->views);
    views_.push_back(view);
  }

  std::string dir_;
  DocumentData* document_ = nullptr;
  std::vector<HANDLE> views_;
};

TEST_F(DocumentMenuBarsTest, TheViewsOfADeletedBarShowTheDefaultAndStepsFollowARename) {
  AddView("Form 1", "Orders");
  AddView("Report 1", "Sales");
  AddView("Form 2", "Orders");
  Macro30* macro = NewMacro30();
  ASSERT_NE(macro, nullptr);
  ASSERT_GE(document_->macros->Add(macro), 0);
  MMSTEP* step = GetMacroStep(macro, 0);
  // Gives the step its kind and defaults first; the text is put in afterwards, so the defaults
  // cannot overwrite it.
  InitMacroStepDefaults(kStepMenuSwitch, step);
  step->texts[0] = new RString("Sales");

  DocumentMenuBars bars(document_);
  EXPECT_EQ(bars.ViewCount(), 3);
  EXPECT_EQ(bars.ViewName(1), "Report 1");
  // Called directly and not through the dialog, so no question is asked. Views 0 and 2 showed
  // "Orders" and fall back; view 1 is left alone.
  DeleteMenuBar(&bars, "Orders");
  EXPECT_EQ(bars.AttachedMenuBar(0), kDefaultMenuName);
  EXPECT_EQ(bars.AttachedMenuBar(1), "Sales");
  EXPECT_EQ(bars.AttachedMenuBar(2), kDefaultMenuName);
  EXPECT_EQ(document_->menus->map.Lookup("Orders"), nullptr);
  // Storing under a new name with the old one given is a rename, so both view 1 and the macro step
  // have to follow to "Sales 2".
  StoreMenuBar(&bars, NewMenuBar(), "Sales 2", "Sales");
  EXPECT_EQ(bars.AttachedMenuBar(1), "Sales 2");
  EXPECT_STREQ(GetStringText(*step->texts[0]), "Sales 2");
}

TEST_F(DocumentMenuBarsTest, CustomizeMenusWorksOnTheCurrentDocumentWhenNoOtherSideIsInstalled) {
  MenuBarDocument* previous = SetMenuBarDocument(nullptr);
  // Headless, the dialog ends at once as Done does.
  EXPECT_EQ(RunCustomizeMenus(), 1);
  // The current document served for that one run; it must not stay behind as the installed side.
  EXPECT_EQ(GetMenuBarDocument(), nullptr);
  SetCurrentDocument(nullptr);
  EXPECT_EQ(RunCustomizeMenus(), 0);
  // Made current again so that TearDown finds the document and frees it.
  SetCurrentDocument(document_);
  SetMenuBarDocument(previous);
}

TEST_F(DocumentMenuBarsTest, TheInstalledSideFollowsTheCurrentDocumentAsItChanges) {
  AddView("Form 1", "Orders");
  MenuBarDocument* previous = GetMenuBarDocument();
  InstallCurrentDocumentMenuBars();
  MenuBarDocument* side = GetMenuBarDocument();
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(side->ViewCount(), 1);
  // The same map by address, not a copy, so edits made through the side land in the document.
  EXPECT_EQ(side->MenuMap(), &document_->menus->map);
  // The Menu Switch page lists the current document's bars through the same side.
  const MacroPageHost& pages = GetMacroPageHost();
  ASSERT_NE(pages.menuBarNames, nullptr);
  EXPECT_EQ(pages.menuBarNames(), (std::vector<std::string>{"Default Menu", "Orders", "Sales"}));

  DocumentData* other = NewDocumentData((dir_ + "/other.vlq").c_str(), 0);
  ASSERT_NE(other, nullptr);
  RMenuList* bar = NewMenuBar();
  bar->Name = "Stock";
  other->menus->map.lists["Stock"].reset(bar);
  SetCurrentDocument(other);
  EXPECT_EQ(GetMenuBarDocument(), side) << "installed once, never again";
  // The same side object now answers for the other document, which has no views; nothing was
  // installed again.
  EXPECT_EQ(side->ViewCount(), 0);
  EXPECT_EQ(pages.menuBarNames(), (std::vector<std::string>{"Default Menu", "Stock"}));
  side->MarkChanged();
  // The change must be marked on the document that is current at the time of the call, and the
  // first one stays unmarked.
  EXPECT_EQ(other->modified, 1);
  EXPECT_EQ(document_->modified, 0);

  SetCurrentDocument(nullptr);
  EXPECT_EQ(side->MenuMap(), nullptr);
  // With no document current the map is null, and the list of names has to cope with that by being
  // empty.
  EXPECT_TRUE(pages.menuBarNames().empty());
  // Freed while it is no longer current, so the side cannot reach a freed document.
  FreeDocumentData(other, TRUE);
  SetCurrentDocument(document_);
  SetMenuBarDocument(previous);
}

TEST_F(DocumentMenuBarsTest, ADeletedBarStaysDeletedInTheFileAndTheDocumentReadBack) {
  VELQ_REQUIRE_TOOL(vlqtest::HaveOlefile(), "python3-olefile is not installed");
  DocumentMenuBars bars(document_);
  DeleteMenuBar(&bars, "Orders");
  const std::string path = dir_ + "/saved.vlq";
  ASSERT_EQ(vlqtest::SaveCurrentDocument(path), 0);

  // The named-object blocks of the file's stream, as the block reader gives them.
  // The block reader lives with the data side's tests, beside this folder's data folder's tree.
  const char* data = getenv("VELQ_TEST_DATA");
  ASSERT_NE(data, nullptr);
  // lexically_normal folds the ".." parts as text alone, without looking at the disk.
  const std::string reader = (std::filesystem::path(data) / "../../../../datamgr/tests/tools/vlqblocks.py")
                                 .lexically_normal()
                                 .string();
  // Error output is joined to the result, so a reader that fails shows its reason in the message
  // of the next check.
  const std::string blocks = dbftest::RunCommand("/usr/bin/python3 " + vlqtest::Quote(reader) + " " +
                                                 vlqtest::Quote(path) + " 2>&1");
  // This check and the one for "Sales" give the last one its worth: if nothing had been read,
  // "Orders" would be absent too.
  EXPECT_NE(blocks.find("\"tag\": 17"), std::string::npos) << blocks;
  EXPECT_NE(blocks.find(vlqtest::Hex("Sales", 5)), std::string::npos);
  EXPECT_EQ(blocks.find(vlqtest::Hex("Orders", 6)), std::string::npos);

  FreeDocumentData(document_, TRUE);
  // Cleared at once, since from here on the fixture's pointer would lead to a freed document.
  document_ = nullptr;
  OpenRequest request{};
  lstrcpyn(request.fileName, path.c_str(), sizeof request.fileName);
  ASSERT_EQ(
      StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &request.storage),
      S_OK);
  HANDLE view = nullptr;
  ASSERT_TRUE(ReadDocumentStorage(&request, kReadBlocksOnly, &view, nullptr));
  // Reading makes the new document the current one, which is also how TearDown gets to free it.
  DocumentData* read = GetCurrentDocumentData();
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->menus, nullptr);
  EXPECT_EQ(read->menus->map.Lookup("Orders"), nullptr);
  EXPECT_NE(read->menus->map.Lookup("Sales"), nullptr);
}

}  // namespace
