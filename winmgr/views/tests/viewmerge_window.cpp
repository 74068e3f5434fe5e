// The design Import command on real windows: another copy of the sample document picked in the Open
// dialog brings its views in under new names, its window closes again, the tabs list the views and
// the document written afterwards is a compound file another reader opens, its named styles' block
// holding the styles the other document brought.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "datamgr/documents/documents.h"
#include "datamgr/documents/opendialog.h"
#include "datamgr/styles/styleclasses.h"
#include "display.h"
#include "utils/rstring.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewclose.h"
#include "winmgr/views/viewmerge.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewtabbar.h"

namespace {

using namespace viewtest;

std::string g_chosen;
int g_asked = 0;

int ChooseDocument(int, DatabaseType*, DWORD, OpenRequest* request, ServerConnection**, TextFormatOptions*) {
  ++g_asked;
  if (g_chosen.empty()) return 0;
  return ResolveAndOpenFile(g_chosen.c_str(), 0, nullptr, nullptr, request, 0) == kOpenedFile;
}

class MergeWindow : public SampleWindow {
 protected:
  void SetUp() override {
    // Under a real display the windows are made on it.
    if (getenv("VELQ_MERGE_XVFB") && getenv("DISPLAY")) {
      DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
      ASSERT_NE(backend, nullptr);
      DisplaySetBackend(backend);
      // The frame's start-up notice that the picture filters are missing beside the test.
      ShowMessageAnswer(kAnswerOk);
    }
    SampleWindow::SetUp();
    fs::copy_file(folder_ / "SAMPLE.VLQ", folder_ / "OTHER.VLQ");
    g_chosen = (folder_ / "OTHER.VLQ").string();
    g_asked = 0;
    previous_ = SetOpenDialogRunner(ChooseDocument);
  }
  void TearDown() override {
    SetOpenDialogRunner(previous_);
    SampleWindow::TearDown();
  }
  std::vector<std::string> ViewNames() const {
    std::vector<std::string> names;
    for (const HandleListNode* node = Document()->views->head; node; node = node->next) {
      auto view = reinterpret_cast<HANDLE>(node->value);
      const ViewRecord* v = LockViewRecord(view);
      names.emplace_back(v->name);
      UnlockViewRecord(view);
    }
    return names;
  }
  std::vector<std::string> Tabs() const {
    std::vector<std::string> names;
    HWND box = GetViewTabBox(child_);
    const auto n = static_cast<int>(SendMessage(box, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[128] = {};
      SendMessage(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      names.emplace_back(text);
    }
    return names;
  }
  std::vector<std::string> StyleNames() const {
    std::vector<std::string> names;
    for (const RStyleSheet* style : Document()->styleSheet->elements)
      names.emplace_back(style ? GetStringText(style->name) : "-");
    return names;
  }
  // Whether the named styles' blocks of the file's DOCUMENT stream, read by olefile, hold each name
  // as the stream writes a name (its length byte, then its characters).
  bool StyleBlocksHold(const std::vector<std::string>& names) const {
    const fs::path script = folder_ / "styleblocks.py";
    std::ofstream(script) << "import olefile, struct, sys\n"
                             "data = olefile.OleFileIO(sys.argv[1]).openstream('DOCUMENT').read()\n"
                             "at, styles = 0, b''\n"
                             "while at + 6 <= len(data):\n"
                             "    size, tag = struct.unpack_from('<IH', data, at)\n"
                             "    if size < 6: break\n"
                             "    if tag == 19: styles += data[at + 6:at + size]\n"
                             "    at += size\n"
                             "names = [bytes([len(n)]) + n.encode() for n in sys.argv[2:]]\n"
                             "sys.exit(0 if styles and all(n in styles for n in names) else 1)\n";
    std::string command =
        "/usr/bin/python3 '" + script.string() + "' '" + (folder_ / "SAMPLE.VLQ").string() + "'";
    for (const std::string& name : names) command += " '" + name + "'";
    return std::system(command.c_str()) == 0;
  }
  static int ChildWindows() {
    int n = 0;
    for (HWND w = GetWindow(MDIClientWindow, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) ++n;
    return n;
  }

  void Settle(int rounds) {
    for (int i = 0; i < rounds; ++i) {
      DisplayWaitEvents(50);
      UserAdvanceClock(100);
      UserPumpUntilIdle();
      DisplayPresent(nullptr);
      SetCurrentView(child_);
    }
  }

  OpenDialogRunner previous_ = nullptr;
};

TEST_F(MergeWindow, TheOtherDocumentsViewsArriveUnderNewNamesAndItsWindowCloses) {
  SetCurrentView(child_);
  const std::vector<std::string> before = ViewNames();
  ASSERT_FALSE(before.empty());
  const int windows = ChildWindows();
  // The document's "Normal" made other than the other document's, whose "Normal" then comes in beside
  // it under a name of its own; the others are the same in both.
  ASSERT_NE(Document()->styleSheet, nullptr);
  std::vector<std::string> styles = StyleNames();
  const auto normal = std::find(styles.begin(), styles.end(), "Normal");
  ASSERT_NE(normal, styles.end());
  Document()->styleSheet->elements[static_cast<size_t>(normal - styles.begin())]->dataFont.size += 2;
  Document()->modified = 0;
  MergeViewsFromDocument();
  UserPumpUntilIdle();
  EXPECT_EQ(g_asked, 1);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{});
  styles.emplace_back("Normal1");
  EXPECT_EQ(StyleNames(), styles);
  EXPECT_EQ(ChildWindows(), windows) << "the other document's window is gone";
  EXPECT_EQ(ActiveViewWindow, child_);
  EXPECT_EQ(GetCurrentDocumentData(), Document());
  const std::vector<std::string> after = ViewNames();
  ASSERT_EQ(after.size(), 2 * before.size());
  EXPECT_EQ(
      std::vector<std::string>(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before.size())),
      before);
  EXPECT_EQ(std::set<std::string>(after.begin(), after.end()).size(), after.size()) << "every name unique";
  EXPECT_EQ(Document()->modified, 1);
  const std::vector<std::string> tabs = Tabs();
  for (const std::string& name : after)
    EXPECT_NE(std::find(tabs.begin(), tabs.end(), name), tabs.end()) << name;
  // The merged document is written and read by another program's compound-file reader.
  ASSERT_NE(SaveDocument(child_), 0);
  const std::string check =
      "/usr/bin/python3 -c \"import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
      "sys.exit(0 if o.listdir() else 1)\" '" +
      (folder_ / "SAMPLE.VLQ").string() + "'";
  EXPECT_EQ(std::system(check.c_str()), 0);
  EXPECT_TRUE(StyleBlocksHold(styles));
  EXPECT_FALSE(StyleBlocksHold({"Normal2"})) << "the reader finds only what is there";
  // Read again, the document has every view and style.
  ASSERT_TRUE(ReopenSample());
  EXPECT_EQ(ViewNames(), after);
  EXPECT_EQ(StyleNames(), styles);
}

TEST_F(MergeWindow, NoDocumentPickedChangesNothing) {
  SetCurrentView(child_);
  const std::vector<std::string> before = ViewNames();
  const int windows = ChildWindows();
  Document()->modified = 0;
  g_chosen.clear();
  MergeViewsFromDocument();
  UserPumpUntilIdle();
  EXPECT_EQ(g_asked, 1);
  EXPECT_EQ(ViewNames(), before);
  EXPECT_EQ(ChildWindows(), windows);
  EXPECT_EQ(Document()->modified, 0);
}

}  // namespace

namespace {

// The tabs after the merge in design, on a real display; run only by its Xvfb wrapper.
TEST_F(MergeWindow, TheMergedViewsTabsShowInDesignOnARealDisplay) {
  const char* png = getenv("VELQ_MERGE_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_MERGE_XVFB and run under Xvfb";
  ShowWindow(child_, SW_SHOWMAXIMIZED);
  Settle(5);
  SetCurrentView(child_);
  ASSERT_EQ(SetViewMode(kViewModeDesign, TRUE), 1);
  Settle(5);
  const size_t before = ViewNames().size();
  std::vector<std::string> styles = StyleNames();
  Document()->styleSheet->elements[0]->dataFont.size += 2;
  SendMessage(child_, WM_COMMAND, IDM_IMPORT, 0);
  Settle(8);
  EXPECT_EQ(g_asked, 1);
  EXPECT_EQ(ViewNames().size(), 2 * before);
  styles.push_back(styles[0] + "1");
  EXPECT_EQ(StyleNames(), styles);
  EXPECT_EQ(Tabs().size(), 2 * before);
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
}

}  // namespace
