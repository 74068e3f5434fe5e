// The properties panel over an embedded grid, by the part of the grid selected: nothing of the
// cells answers as the worksheet view, the whole grid and the cells give their own page sets (a
// number format the formats page), a column's line colour does not apply, and the view's own
// properties go to the worksheet view's getter and setter whatever is selected; the rest reaches
// the text setter.
#include <gtest/gtest.h>

#include <memory>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "resource/styles/objectproperties.h"
#include "resource/styles/propertyids.h"
#include "resource/styles/propselection.h"
#include "resource/styles/viewproperties.h"

namespace {

struct GridLog {
  WORD option = 0;
  WORD format = 0;
  int optionSets = 0;
};
GridLog g_log;

LRESULT GridHandler(ViewObjectEntry*, WORD message, DWORD flags, LPARAM parameter) {
  switch (message) {
    case kObjectGetKind:
      return kObjectKindEmbeddedGrid;
    case kObjectGridOptionWord:
      if (flags == kObjectQueryFlag) *reinterpret_cast<WORD*>(parameter) = g_log.option;
      if (flags == kObjectSetFlag) {
        g_log.option = LOWORD(static_cast<DWORD>(parameter));
        ++g_log.optionSets;
      }
      return 1;
    case kObjectDisplayFormat:
      if ((flags & kObjectQueryFlag) != 0 && parameter != 0)
        *reinterpret_cast<WORD*>(parameter) = g_log.format;
      return 0;
    default:
      return 0;
  }
}

class EmbeddedGridProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = GridLog{};
    entries_[0].handler = GridHandler;
    entries_[0].selected = 1;
    page_.entries = entries_;
    page_.capacity = page_.count = 1;
    page_.drawHead = page_.drawTail = 1;
    view_ = std::make_unique<ViewRecord>();
    view_->kindFlags = kViewForm;
    view_->pages = &page_;
    view_->pageCount = 1;
    view_->currentPage = 1;
    previous_ = SetCurrentViewRecord(view_.get());
    saved_ = TrackedPropSelection();
    PropPanelSelection& tracked = TrackedPropSelection();
    tracked.kind = kPropSelObject;
    tracked.index = 1;
    tracked.viewRecord = view_.get();
  }
  void TearDown() override {
    TrackedPropSelection() = saved_;
    SetCurrentViewRecord(previous_);
  }
  static PropQuery Get(WORD part, WORD property) {
    TrackedPropSelection().subPart = part;
    PropQuery query{};
    query.property = property;
    GetEmbeddedGridProperty(0, &query);
    return query;
  }

  ViewObjectEntry entries_[1] = {};
  ViewObjectTable page_{};
  std::unique_ptr<ViewRecord> view_;
  ViewRecord* previous_ = nullptr;
  PropPanelSelection saved_;
};

TEST_F(EmbeddedGridProperties, ThePageSetFollowsThePartSelected) {
  const struct {
    WORD part;
    WORD format;
    LONG key;
  } cases[] = {
      // No cells nor column: the worksheet view's page set (browse).
      {0x0000, 0, 105},
      {0x0002, 0, 105},
      {0x001F, 0, kPageSetEmbeddedGrid},
      {0x0001, 0, 60},
      // A column outside a crosstab shows no formats page.
      {0x0008, 5, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "part " << c.part);
    g_log.format = c.format;
    const PropQuery q = Get(c.part, kPropPageSetKey);
    EXPECT_EQ(q.status, kQueryAnswered);
    EXPECT_EQ(q.number, c.key);
  }
}

TEST_F(EmbeddedGridProperties, AColumnsLineColourDoesNotApplyAndViewPropertiesAreTheWorksheets) {
  EXPECT_EQ(Get(0x0008, kPropLineColour).status, kQueryNotApplicable);
  EXPECT_EQ(Get(0x0001, kPropSummaryFormula).status, kQueryNotApplicable);
  EXPECT_EQ(Get(0x001F, kPropSettingsFor).number, 2);
  // The print options are the grid's option word whatever part is selected.
  g_log.option = 0x0002;
  const PropQuery grid = Get(0x0001, kPropPrintGrid);
  EXPECT_EQ(grid.status, kQueryAnswered);
  EXPECT_EQ(grid.number, 1);
  EXPECT_EQ(Get(0x0001, kPropPrintDate).number, 0);
}

TEST_F(EmbeddedGridProperties, TheSetterSendsViewPropertiesToTheWorksheetViewsSetter) {
  PropQuery query{};
  query.property = kPropPrintDate;
  query.number = 1;
  TrackedPropSelection().subPart = 0x0001;
  EXPECT_EQ(EmbeddedGridSetter(0, &query), 0);
  EXPECT_EQ(query.status, kQueryAnswered);
  EXPECT_EQ(g_log.optionSets, 1);
  EXPECT_EQ(g_log.option, 0x0004);
}

}  // namespace
