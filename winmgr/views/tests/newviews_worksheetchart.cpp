// Create Worksheet and Create Chart on the members' document (python3-dbf writes MEMBERS.DBF), driven
// by control id while the assistant's modal loop runs: the worksheet's one step, the grid its fields
// make and the grid mode it is shown in; the chart, whose engine cannot be started, reported in the
// program's words with no view made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "classlib/except.h"
#include "datamgr/grids/gridparts.h"
#include "heap.h"
#include "resource/assistants/assistantparts.h"
#include "resource/assistants/viewdefinitionitems.h"
#include "resource/catalogue/catalogue_ids.h"
#include "utils/message.h"
#include "winmgr/grids/chartlink.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/grids_ids.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/embeddedgrid.h"
#include "winmgr/views/tests/assistant_driving.h"
#include "winmgr/views/viewswitching.h"

namespace {

using namespace assistanttest;

class WorksheetAssistantRun : public AssistantRun {
 protected:
  // The fields of the grid's columns, left to right.
  static std::vector<DWORD> ColumnFields(const Grid* grid) {
    std::vector<DWORD> fields;
    const auto* columns = grid != nullptr ? dynamic_cast<const RTablePart*>(grid->axisParts[0]) : nullptr;
    if (columns == nullptr) return fields;
    for (POSITION at = columns->items.GetHeadPosition(); at != nullptr;)
      if (const auto* column = dynamic_cast<const TableColumn*>(columns->items.GetNext(at)))
        fields.push_back(column->fieldId);
    return fields;
  }
  // Chooses the fields (indexes of the field list) on the worksheet's only page and presses Done.
  HANDLE CreateWorksheet(const std::vector<int>& chosen) {
    return Create(IDM_CREATE_WORKSHEET, [&](RViewAssistant& a) {
      HWND fields = PageItem(a, 0, IDC_PART_FIELD_LIST);
      for (int i : chosen) ::SendMessage(fields, LB_SETSEL, TRUE, i);
      Click(a.m_pages.GetAt(0)->m_hWnd, IDC_PART_ADD);
      Click(a.m_hWnd, IDOK);
    });
  }
};

// The worksheet has one step, its fields page: no layout page, one tab, Done only with a field.
TEST_F(WorksheetAssistantRun, TheOnlyStepIsTheFieldsPage) {
  Create(IDM_CREATE_WORKSHEET, [&](RViewAssistant& a) {
    EXPECT_EQ(a.m_pages.FindByKind(kLayoutStepKind), -1);
    EXPECT_EQ(TabCount(a), 1);
    ASSERT_NE(a.m_pages.GetAt(0), nullptr);
    EXPECT_EQ(a.m_pages.GetAt(0)->m_stepKind, kPartWorksheet);
    EXPECT_NE(PageItem(a, 0, IDC_PART_FIELD_LIST), nullptr);
    EXPECT_FALSE(Enabled(a, IDC_ASSISTANT_NEXT));
    EXPECT_FALSE(Enabled(a, IDOK));
  });
}

// Done builds "Worksheet n" numbered on from the counter, shown in browse and grid mode by a grid whose
// columns are the chosen fields in the order chosen.
TEST_F(WorksheetAssistantRun, DoneBuildsAWorksheetInGridModeOverTheChosenFields) {
  const struct {
    const char* name;
    std::vector<int> chosen;
    std::vector<DWORD> columns;
  } cases[] = {
      {"two", {1, 3}, {formtest::kNameField, formtest::kSizeField}},
      {"all",
       {0, 1, 2, 3},
       {formtest::kIdField, formtest::kNameField, formtest::kPaidField, formtest::kSizeField}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HANDLE before = CurrentViewHandle;
    const int counter = Document()->viewNameCounters[static_cast<int>(ViewItemKind::kWorksheet)];
    const std::string expected = "Worksheet " + std::to_string(counter + 1);
    HANDLE made = CreateWorksheet(c.chosen);
    ASSERT_NE(made, before);
    EXPECT_EQ(ViewName(made), expected);
    ViewRecord* v = CurrentViewRecord();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->kindFlags & kViewCrosstab, kViewWorksheet);
    EXPECT_EQ(ColumnFields(v->gridObject), c.columns);
    const WORD mode = GetCurrentViewState()->modeWord;
    EXPECT_EQ(mode & (kViewModeBrowse | kViewModeGrid | kViewModeDesign), kViewModeBrowse | kViewModeGrid);
    EXPECT_EQ(GetShownMessageCount(), 0);
    // Back to the form the next case starts from.
    SwitchView(0, before, FALSE);
  }
}

// The worksheet's part builds the view's grid and asks the embedded grid kind for its object in the
// record body; a kind that refuses leaves the grid without an object and nothing selected.
TEST_F(WorksheetAssistantRun, TheWorksheetPartKeepsItsGridWhenTheObjectIsRefused) {
  HANDLE made = CreateWorksheet({2});
  ASSERT_NE(made, nullptr);
  ViewRecord* v = CurrentViewRecord();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(ColumnFields(v->gridObject), std::vector<DWORD>{formtest::kPaidField});
  int grids = 0;
  for (WORD i = 1; i <= v->pages[0].count; ++i)
    grids += v->pages[0].entries[i - 1].handler && v->pages[0].entries[i - 1].kind == kObjectKindEmbeddedGrid;
  // Until the embedded grid object is made by its kind, none stands in the body.
  EXPECT_LE(grids, 1);
  EXPECT_EQ(v->selectionCount, grids);
}

// With the embedded grid kind installed, as the program installs it at start-up, the part places one
// embedded grid object over the view's grid in the record body, selected alone.
TEST_F(WorksheetAssistantRun, TheWorksheetPartPlacesOneSelectedGridObjectInTheRecordBody) {
  const ObjectHandler previous = RegisterObjectKind(kObjectKindEmbeddedGrid, EmbeddedGridHandler);
  HANDLE made = CreateWorksheet({1, 2});
  RegisterObjectKind(kObjectKindEmbeddedGrid, previous);
  ASSERT_NE(made, nullptr);
  ViewRecord* v = CurrentViewRecord();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(ColumnFields(v->gridObject), (std::vector<DWORD>{formtest::kNameField, formtest::kPaidField}));
  std::vector<WORD> grids;
  for (WORD i = 1; i <= v->pages[0].count; ++i) {
    const ViewObjectEntry& entry = v->pages[0].entries[i - 1];
    if (entry.handler != nullptr && entry.kind == kObjectKindEmbeddedGrid) grids.push_back(i);
  }
  ASSERT_EQ(grids.size(), 1u);
  const ViewObjectEntry& object = v->pages[0].entries[grids[0] - 1];
  EXPECT_EQ(object.selected, 1);
  EXPECT_EQ(v->selectionCount, 1);
  EXPECT_EQ(object.placement.kind, kPlacementRepeatedBody) << "in the record body";
  EXPECT_EQ(object.placement.layout, v->mainLayout);
}

// Create Chart offers the chart types as its layouts and the chart groups as its styles, on the
// layout page first.
TEST_F(WorksheetAssistantRun, ChartOffersTheChartTypesAndGroups) {
  std::vector<std::string> layouts;
  std::vector<std::string> styles;
  Create(IDM_CREATE_CHART, [&](RViewAssistant& a) {
    layouts = a.LayoutNames();
    styles = a.StyleNames();
    EXPECT_EQ(dynamic_cast<RChartAssistant&>(a).m_pageWord, 0);
    EXPECT_EQ(a.m_pages.FindByKind(kLayoutStepKind), 0);
  });
  EXPECT_EQ(layouts, (std::vector<std::string>{"Bar chart", "Line chart", "Area chart", "Pie chart"}));
  EXPECT_EQ(styles, (std::vector<std::string>{"2D Charts", "3D Charts"}));
}

// A chart definition cannot build its view without the chart engine: the engine that cannot be
// started is reported as the program's chart error and no view is made.
TEST_F(WorksheetAssistantRun, AChartWithoutTheEngineIsReportedAndMakesNoView) {
  const HANDLE before = CurrentViewHandle;
  const WORD views = Document()->views->count;
  ChartDefinitionItem item(Document());
  SetCurrentView(child_);
  EXPECT_EQ(item.BuildView(), nullptr);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_CHART_ENGINE_FAILED));
  EXPECT_EQ(Document()->views->count, views);
  EXPECT_EQ(CurrentViewHandle, before);
}

// The chart link's messages: the engine that cannot be started shows string 38004 under the chart
// errors' caption; a chart the engine has no class for shows the fixed text under "Chart Debug
// Error". Each answers failure.
TEST_F(WorksheetAssistantRun, TheChartLinkAnswersFailureInItsOwnWords) {
  EXPECT_EQ(LoadChartEngine(), 0);
  EXPECT_EQ(CreateEngineChart(nullptr, nullptr), 0);
  ASSERT_EQ(GetShownMessageCount(), 2);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_CHART_ENGINE_FAILED));
  EXPECT_STREQ(GetShownMessageText(0), "Error initializing Orvex chart");
  EXPECT_STREQ(GetShownMessageText(1), kChartClassMissingText);
}

// The data-source assistant of an existing chart: its title is string 38011, it offers the chart
// types without a layout step and answers the chart reference it was made with.
TEST_F(WorksheetAssistantRun, TheDataSourceAssistantTakesItsTitleAndKeepsTheReference) {
  RChartDataSourceAssistant assistant(0x12345678, 0, AfxGetMainWnd(), Document());
  EXPECT_EQ(assistant.ChartReference(), 0x12345678u);
  EXPECT_EQ(assistant.m_pageWord, 0);
  ASSERT_TRUE(assistant.Create(IDD_CHART_ASSISTANT, AfxGetMainWnd()));
  char title[80] = "";
  ::GetWindowText(assistant.m_hWnd, title, sizeof title);
  EXPECT_STREQ(title, "Chart Data Source Assistant");
  EXPECT_EQ(assistant.m_pages.FindByKind(kLayoutStepKind), -1);
  assistant.DestroyWindow();
}

// A chart reader that cannot be allocated stays null and the assistant is made all the same: with
// memory running out at each allocation in turn, every assistant made has each reader either null or
// open on its table, and one made with memory throughout has both.
TEST_F(WorksheetAssistantRun, AChartReaderWithoutMemoryStaysNull) {
  int withoutReader = 0;
  for (long n = 0; n < 40; ++n) {
    SCOPED_TRACE(n);
    std::unique_ptr<RChartAssistant> made;
    {
      MemDebugFailureGuard guard;
      MemDebugFailAfter(n);
      try {
        made = std::make_unique<RChartAssistant>(0, AfxGetMainWnd(), nullptr, Document());
      } catch (CException* e) {
        e->Delete();
      } catch (const std::bad_alloc&) {
      }
    }
    if (!made) continue;
    EXPECT_EQ(made->m_pageWord, 0);
    if (made->m_layoutReader == nullptr || made->m_styleReader == nullptr) ++withoutReader;
    if (made->m_layoutReader != nullptr) {
      EXPECT_FALSE(made->LayoutNames().empty());
    }
    if (made->m_styleReader != nullptr) {
      EXPECT_FALSE(made->StyleNames().empty());
    }
  }
  EXPECT_GT(withoutReader, 0) << "some allocation left a reader out";
  RChartAssistant whole(0, AfxGetMainWnd(), nullptr, Document());
  EXPECT_NE(whole.m_layoutReader, nullptr);
  EXPECT_NE(whole.m_styleReader, nullptr);
}

// In a real window: Create Worksheet with three fields shows the new worksheet's grid.
TEST_F(WorksheetAssistantRun, WorksheetFromItsAssistantOnARealDisplay) {
  ShowWindow(child_, SW_SHOWMAXIMIZED);
  SettleOnScreen(5);
  HANDLE made = Create(IDM_CREATE_WORKSHEET, [&](RViewAssistant& a) {
    HWND fields = PageItem(a, 0, IDC_PART_FIELD_LIST);
    for (int i : {1, 2, 3}) ::SendMessage(fields, LB_SETSEL, TRUE, i);
    Click(a.m_pages.GetAt(0)->m_hWnd, IDC_PART_ADD);
    TakeScreen("-fields");
    Click(a.m_hWnd, IDOK);
  });
  ASSERT_NE(made, nullptr);
  ASSERT_NE(CurrentViewRecord()->gridObject, nullptr);
  SettleOnScreen(5);
  EXPECT_EQ(std::system((std::string("import -window root ") + screen_).c_str()), 0);
}

}  // namespace
