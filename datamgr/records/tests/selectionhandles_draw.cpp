// The painting pass's per-object callback draws selection handles: each selected object once per
// visit, only the target when there is one, and never record-body objects of a view whose body is
// drawn per record instance.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/selectionhandles.h"
#include "datamgr/records/viewstate.h"

namespace {

std::vector<ViewObjectEntry*> g_drawn;

LRESULT Record(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(parameter, 0);
  if (message == kObjectSelectionHandles) g_drawn.push_back(object);
  return 0;
}

class SelectionHandlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_drawn.clear();
    // 1 selected in the body, 2 unselected, 3 selected in a header panel, 4 selected in the body.
    const struct {
      BYTE selected;
      WORD panel;
    } objects[] = {{1, kPanelKindRecordBody}, {0, kPanelKindRecordBody}, {1, 2}, {1, kPanelKindRecordBody}};
    for (int i = 0; i < 4; ++i) {
      entries[i].handler = Record;
      entries[i].selected = objects[i].selected;
      entries[i].placement.kind = objects[i].panel;
    }
    page.entries = entries;
    page.capacity = page.count = 4;
    view.pages = &page;
    view.pageCount = 1;
    view.currentPage = 1;
    previous = SetCurrentViewState(&state);
  }
  void TearDown() override {
    HandleRedrawTarget = 0;
    SetCurrentViewState(previous);
  }
  // One painting pass over every object.
  std::vector<int> Pass() {
    g_drawn.clear();
    CurrentViewScope scope(&view);
    for (WORD i = 1; i <= 5; ++i) EXPECT_EQ(DrawSelectedObjectHandles(i, nullptr), 1);
    std::vector<int> drawn;
    drawn.reserve(g_drawn.size());
    for (ViewObjectEntry* e : g_drawn) drawn.push_back(static_cast<int>(e - entries) + 1);
    return drawn;
  }

  ViewObjectEntry entries[4] = {};
  ViewObjectTable page{};
  ViewRecord view{};
  ViewState state{};
  ViewState* previous = nullptr;
};

TEST_F(SelectionHandlesTest, WhichObjectsGetTheirHandlesDrawn) {
  struct Case {
    WORD target;
    bool repeatedBody;
    std::vector<int> drawn;
  };
  const Case cases[] = {
      {0, false, {1, 3, 4}}, {3, false, {3}}, {2, false, {}}, {4, false, {4}}, {0, true, {3}}, {1, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.target << " " << c.repeatedBody);
    HandleRedrawTarget = c.target;
    state.layoutFlags = c.repeatedBody ? kViewLayoutRepeatedBody : 0;
    EXPECT_EQ(Pass(), c.drawn);
  }
}

TEST_F(SelectionHandlesTest, WithoutAViewNothingIsDrawn) {
  g_drawn.clear();
  EXPECT_EQ(DrawSelectedObjectHandles(1, nullptr), 1);
  EXPECT_TRUE(g_drawn.empty());
}

}  // namespace
