// The search for the panels that show a field answers none until the view objects install theirs,
// and then answers through it; a caller walks every panel by passing the last answer back.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/fields/panelfields.h"

namespace {

// Field 7 is on panels 3, 256 and 300 of the view it is asked about.
class ThreePanels : public PanelFieldSearch {
 public:
  WORD FindNextPanelWithField(DWORD fieldId, ViewRecord* view, WORD after) override {
    if (fieldId != 7 || view != expected) return 0;
    for (WORD panel : {3, 256, 300})
      if (panel > after) return panel;
    return 0;
  }
  ViewRecord* expected = nullptr;
};

TEST(PanelFields, NoPanelShowsAFieldUntilTheViewObjectsAnswer) {
  auto* view = reinterpret_cast<ViewRecord*>(0x1000);
  EXPECT_EQ(FindNextPanelWithField(7, view, 0), 0);
  ThreePanels panels;
  panels.expected = view;
  EXPECT_EQ(SetPanelFieldSearch(&panels), nullptr);
  std::vector<WORD> summaries;
  for (WORD p = FindNextPanelWithField(7, view, kSummaryPanelsAfter); p;
       p = FindNextPanelWithField(7, view, p))
    summaries.push_back(p);
  EXPECT_EQ(summaries, (std::vector<WORD>{256, 300}));
  EXPECT_EQ(FindNextPanelWithField(7, view, 0), 3);
  EXPECT_EQ(FindNextPanelWithField(8, view, 0), 0);
  EXPECT_EQ(SetPanelFieldSearch(nullptr), &panels);
  EXPECT_EQ(FindNextPanelWithField(7, view, 0), 0);
}

}  // namespace
