// The print options of a worksheet's or crosstab's grid set from the properties panel: each of the
// four option properties sets or clears its own bit of the grid's first option word and hands the
// second word back as it came; the title property stores the title, turns the title bit on and asks
// the panel to reload.
#include <gtest/gtest.h>

#include <memory>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "resource/styles/objectproperties.h"
#include "resource/styles/viewproperties.h"

namespace {

// The grid object: its two option words and its title, as its messages read and write them.
struct GridObjectLog {
  WORD words[2] = {};
  LPARAM title = 0;
  int writes = 0;
};
GridObjectLog g_grid;

LRESULT GridHandler(ViewObjectEntry*, WORD message, DWORD flags, LPARAM parameter) {
  auto* words = reinterpret_cast<WORD*>(parameter);
  // The query writes the option word at the parameter; the set takes it as the parameter. The
  // grid's other word is never asked for.
  if (message == kObjectGridOptionWord && flags == kObjectQueryFlag) {
    words[0] = g_grid.words[0];
  } else if (message == kObjectGridOptionWord && flags == kObjectSetFlag) {
    g_grid.words[0] = LOWORD(static_cast<DWORD>(parameter));
    ++g_grid.writes;
  } else if (message == kObjectGridTitle && flags == kObjectSetFlag) {
    g_grid.title = parameter;
  }
  return 0;
}

class GridViewProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    g_grid = GridObjectLog{};
    entries_[0].handler = GridHandler;
    page_.entries = entries_;
    page_.capacity = page_.count = 1;
    view_ = std::make_unique<ViewRecord>();
    view_->kindFlags = kViewWorksheet;
    view_->pages = &page_;
    view_->pageCount = 1;
    view_->currentPage = 1;
    previous_ = SetCurrentViewRecord(view_.get());
    TakePropPanelReloadRequest();
  }
  void TearDown() override { SetCurrentViewRecord(previous_); }

  static WORD Set(WORD property, LONG value) {
    PropQuery query{};
    query.property = property;
    query.number = value;
    EXPECT_EQ(SetGridViewProperty(0, &query), 0);
    return query.status;
  }

  ViewObjectEntry entries_[1] = {};
  ViewObjectTable page_{};
  std::unique_ptr<ViewRecord> view_;
  ViewRecord* previous_ = nullptr;
};

TEST_F(GridViewProperties, EachOptionPropertySetsAndClearsItsOwnBitAndLeavesTheSecondWord) {
  const struct {
    WORD property;
    LONG value;
    WORD before;
    WORD after;
  } cases[] = {
      {kPropPrintTitle, 1, 0x0000, 0x0001},      {kPropPrintTitle, 0, 0x000F, 0x000E},
      {kPropPrintGrid, 7, 0x0000, 0x0002},       {kPropPrintGrid, 0, 0x8003, 0x8001},
      {kPropPrintDate, -1, 0x0008, 0x000C},      {kPropPrintDate, 0, 0x0005, 0x0001},
      {kPropPrintPageNumber, 1, 0x0000, 0x0008}, {kPropPrintPageNumber, 0, 0xFFFF, 0xFFF7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "property " << c.property << " value " << c.value);
    g_grid.words[0] = c.before;
    g_grid.words[1] = 0xA5C3;
    EXPECT_EQ(Set(c.property, c.value), kQueryAnswered);
    EXPECT_EQ(g_grid.words[0], c.after);
    EXPECT_EQ(g_grid.words[1], 0xA5C3) << "the second word as it came";
  }
  EXPECT_FALSE(TakePropPanelReloadRequest()) << "a bit alone does not reload the panel";
}

TEST_F(GridViewProperties, TheTitleIsStoredWithTheTitleBitAndThePanelReloads) {
  g_grid.words[0] = 0x0004;
  g_grid.words[1] = 0x1234;
  EXPECT_EQ(Set(kPropPrintTitleText, 0x5150), kQueryAnswered);
  EXPECT_EQ(g_grid.title, 0x5150);
  EXPECT_EQ(g_grid.words[0], 0x0005);
  EXPECT_EQ(g_grid.words[1], 0x1234);
  EXPECT_TRUE(TakePropPanelReloadRequest());
}

TEST_F(GridViewProperties, TheFillIsTakenWithoutChangeAndOtherPropertiesDoNotApply) {
  g_grid.words[0] = 0x0003;
  EXPECT_EQ(Set(kPropFillColour, 0x00FF00), kQueryAnswered);
  EXPECT_EQ(Set(kPropPageSetKey, 1), kQueryNotApplicable);
  EXPECT_EQ(g_grid.writes, 0);
  EXPECT_EQ(g_grid.words[0], 0x0003);
  // A view without a page: answered, nothing sent.
  view_->pageCount = 0;
  EXPECT_EQ(Set(kPropPrintDate, 1), kQueryAnswered);
  EXPECT_EQ(g_grid.writes, 0);
}

}  // namespace
