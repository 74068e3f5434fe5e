// The status panes' refreshes asked for while they are held: each pane refreshed once, in the order
// first asked, when the last of nested holds ends; none before; asked with no hold, at once.
#include <gtest/gtest.h>

#include <vector>

#include "winmgr/views/viewframe.h"
#include "winmgr/views/viewstatus.h"

namespace {

std::vector<WORD> g_refreshed;

void NoteRefresh(WORD pane) {
  g_refreshed.push_back(pane);
}

class HeldStatusPanes : public ::testing::Test {
 protected:
  void SetUp() override {
    kept_ = GetViewFrameServices();
    ViewFrameServices services = kept_;
    services.refreshStatusPane = &NoteRefresh;
    SetViewFrameServices(&services);
    g_refreshed.clear();
  }
  void TearDown() override { SetViewFrameServices(&kept_); }
  ViewFrameServices kept_;
};

TEST_F(HeldStatusPanes, AreRefreshedOnceEachWhenTheLastHoldEnds) {
  UpdateStatusPane(kPaneRecordNumber);
  EXPECT_EQ(g_refreshed, std::vector<WORD>{kPaneRecordNumber}) << "no hold: at once";
  g_refreshed.clear();
  {
    const StatusPanesHeld outer;
    {
      const StatusPanesHeld inner;
      for (int i = 0; i < 3; ++i) {
        UpdateStatusPane(kPaneRecordCount);
        UpdateStatusPane(kPaneEntryState);
      }
    }
    EXPECT_TRUE(g_refreshed.empty()) << "the outer hold still stands";
    UpdateStatusPane(kPaneRecordNumber);
  }
  EXPECT_EQ(g_refreshed, (std::vector<WORD>{kPaneRecordCount, kPaneEntryState, kPaneRecordNumber}));
  g_refreshed.clear();
  UpdateStatusPane(kPaneZoom);
  EXPECT_EQ(g_refreshed, std::vector<WORD>{kPaneZoom}) << "the holds gone";
}

}  // namespace
