// The chart object of a new chart view over MEMBERS: its place on the page from the body's margins
// (an inch in and half an inch down at least, as far from the right as from the left, three fifths
// as high as wide), and the chart band that stays when the chart refuses to be made; the chart
// parts' fields.
#include <gtest/gtest.h>

#include <memory>

#include "resource/assistants/assistantparts.h"
#include "resource/assistants/chartparts.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/views/chartpartplacing.h"
#include "winmgr/views/panels.h"

namespace {

using formtest::FormObjects;
using reporttest::kInch;

TEST(ChartObjectRects, FollowTheMarginsWithTheirLeastDistances) {
  const LONG width = 8 * kInch + kInch / 2;
  const LONG height = 11 * kInch;
  const struct Case {
    const char* what;
    LongRect body;
    LongRect chart;
  } cases[] = {
      {"small margins",
       {kInch / 4, kInch / 4, width - kInch / 4, height - kInch / 4},
       {kInch, kInch / 2, width - kInch, kInch / 2 + 3 * (width - 2 * kInch) / 5}},
      {"1.5 inches left, 1 right",
       {3 * kInch / 2, kInch, width - kInch, height - kInch},
       {3 * kInch / 2, kInch, width - 3 * kInch / 2, kInch + 3 * (width - 3 * kInch) / 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LongRect r = ChartObjectRect(width, height, c.body);
    EXPECT_EQ(r.left, c.chart.left);
    EXPECT_EQ(r.top, c.chart.top);
    EXPECT_EQ(r.right, c.chart.right);
    EXPECT_EQ(r.bottom, c.chart.bottom);
  }
}

class ChartView : public FormObjects {
 protected:
  void SetUp() override {
    FormObjects::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(OpenMembers());
  }
};

// Until the chart engine makes charts the chart object refuses: nothing is added, the band is there
// and the panel table knows it.
TEST_F(ChartView, ARefusedChartLeavesItsBand) {
  HANDLE view = AddView(kViewReport, 10 * kInch, kInch);
  Show(view);
  SetCurrentView(child_);
  ViewRecord* v = CurrentViewRecord();
  const WORD objects = v->pages[0].count;
  EXPECT_EQ(CreateChartViewObject(nullptr), 0);
  EXPECT_EQ(v->kindFlags, kViewChart);
  ASSERT_EQ(v->mainLayout->bandCount, 1);
  EXPECT_EQ(v->mainLayout->bands[0].summaryFlags, 0x0244);
  EXPECT_EQ(v->pages[0].count, objects);
  EXPECT_NE(FindPanelIndex(PanelPlacement{v->mainLayout->bands[0].bandId, v->mainLayout}), 0);
}

// A body part answers as many of its fields as there is room for, from the first; its copy has a
// list of its own.
TEST(BodyParts, AnswerTheirFieldsUpToTheRoom) {
  RBodyPartAssistant body(kPartFields, AssistantEntry{kPartFields});
  for (DWORD f = 1; f <= 5; ++f) body.m_fields.Add(MakeFieldId(1, static_cast<WORD>(f)));
  DWORD ids[5] = {};
  EXPECT_EQ(body.GetFieldIds(4, ids), 4);
  EXPECT_EQ(ids[3], MakeFieldId(1, 4));
  EXPECT_EQ(body.GetFieldIds(9, ids), 5);
  const std::unique_ptr<RAssistantPart> copy(body.Clone());
  auto* copied = dynamic_cast<RBodyPartAssistant*>(copy.get());
  ASSERT_NE(copied, nullptr);
  copied->m_fields.SetAt(0, 0);
  EXPECT_EQ(body.m_fields.GetAt(0), MakeFieldId(1, 1)) << "not shared";
}

TEST(ChartParts, AnswerTheirField) {
  const RYAxisPartAssistant none(kPartYAxis, AssistantEntry{kPartYAxis}, kNoPartField, kSeriesSummarySum);
  DWORD id = 0;
  EXPECT_EQ(none.GetFieldIds(4, &id), 0) << "no field";
  const RXAxisPartAssistant x(kPartXAxis, AssistantEntry{kPartXAxis}, formtest::kNameField, 8700);
  EXPECT_EQ(x.GetFieldIds(0, &id), 0) << "no room";
  EXPECT_EQ(x.GetFieldIds(1, &id), 1);
  EXPECT_EQ(id, formtest::kNameField);
  EXPECT_EQ(x.GetSummaryFunction(), 8700);
  const std::unique_ptr<RAssistantPart> copy(x.Clone());
  EXPECT_NE(dynamic_cast<RXAxisPartAssistant*>(copy.get()), nullptr) << "an axis copies as an axis";
}

}  // namespace
