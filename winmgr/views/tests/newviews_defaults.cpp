// New views: a table opened as a new document gets its default form and worksheet, the form shown in
// browse and the document changed; what a freshly made view of each kind receives; a view made and
// shown in a window.
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "resource/assistants/viewdefinitionitems.h"
#include "utils/settings.h"
#include "winmgr/views/newviews.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewrecords.h"

namespace {

using namespace viewtest;

class NewViews : public SampleWindow {
 protected:
  static std::vector<std::string> Names(const DocumentData* d) {
    std::vector<std::string> names;
    for (const HandleListNode* node = d->views->head; node; node = node->next) {
      const ViewRecord* v = LockViewRecord(reinterpret_cast<HANDLE>(node->value));
      names.emplace_back(v->name);
      UnlockViewRecord(reinterpret_cast<HANDLE>(node->value));
    }
    return names;
  }
};

TEST_F(NewViews, ATableOpenedGetsFormOneAndWorksheetOneTheFormShownInBrowse) {
  HWND orders = OpenSecondDocument();
  ASSERT_NE(orders, nullptr);
  DocumentData* d = GetViewWindowDocument(orders);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Names(d), (std::vector<std::string>{"Form 1", "Worksheet 1"}));
  HANDLE handle = GetViewStateHandle(orders);
  const ViewState* state = LockViewState(handle);
  ASSERT_NE(state, nullptr);
  HANDLE shown = state->view;
  const WORD mode = state->modeWord;
  UnlockViewState(handle);
  EXPECT_EQ(shown, reinterpret_cast<HANDLE>(d->views->head->value)) << "the form is shown";
  EXPECT_EQ(mode, kViewModeBrowse);
  EXPECT_EQ(d->modified, 1) << "its views are not saved yet";
  EXPECT_NE(TextOf(orders).find(":Form 1"), std::string::npos) << TextOf(orders);
  // The default form counts twice: the next form is proposed as "Form 3".
  EXPECT_EQ(MakeUniqueViewName(d, ViewItemKind::kForm), "Form 3");
  const ViewRecord* form = LockViewRecord(shown);
  EXPECT_EQ(ViewKindOf(form->kindFlags), kViewForm);
  EXPECT_EQ(form->mainLayout->tableId, 1);
  UnlockViewRecord(shown);
  HANDLE sheet = reinterpret_cast<HANDLE>(d->views->head->next->value);
  const ViewRecord* worksheet = LockViewRecord(sheet);
  EXPECT_EQ(worksheet->kindFlags & kViewKindMask, kViewWorksheet);
  EXPECT_EQ(worksheet->columnCount, 0);
  // The embedded grid object over the body, holding no grid: the worksheet's grid is made when the
  // view is first shown.
  ASSERT_EQ(worksheet->pages[0].count, 1);
  EXPECT_EQ(SendObjectMessage(&worksheet->pages[0].entries[0], kObjectGetKind, 0, 0),
            kObjectKindEmbeddedGrid);
  EXPECT_EQ(worksheet->pages[0].entries[0].data, nullptr);
  UnlockViewRecord(sheet);
  d->modified = 0;
}

TEST_F(NewViews, PanelLabelsFollowTheSettingByKind) {
  const struct Case {
    int setting;
    WORD kind;
    bool labels;
  } cases[] = {{0, kViewReport, false}, {0, kViewForm, false},  {1, kViewForm, true},
               {1, kViewReport, true},  {2, kViewReport, true}, {2, kViewMailingLabels, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.setting << " " << c.kind);
    WriteIniLong(IDS_KEY_DEFAULT_PANEL_LABELS, c.setting);
    // A plain form is the default form, made by filling; the others are made, shown and filled.
    HANDLE view = c.kind == kViewForm ? FillNewView(kViewForm, 0, nullptr)
                                      : CreateAndShowView(child_, "Made", c.kind, 0, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(State()->view, view);
    const ViewRecord* v = LockViewRecord(view);
    EXPECT_EQ((v->kindFlags & kViewPanelLabels) != 0, c.labels);
    EXPECT_EQ(ViewKindOf(v->kindFlags), c.kind);
    UnlockViewRecord(view);
  }
  WriteIniString(IDS_KEY_DEFAULT_PANEL_LABELS, "");
}

TEST_F(NewViews, AReportAndALetterCountThemselvesAndAWorksheetComesInGridMode) {
  DocumentData* d = Document();
  const WORD reports = d->viewNameCounters[ViewKindCounter(kViewReport)];
  const WORD letters = d->viewNameCounters[ViewKindCounter(kViewFormLetter)];
  ASSERT_NE(CreateAndShowView(child_, "Report", kViewReport, 0, nullptr), nullptr);
  EXPECT_EQ(d->viewNameCounters[ViewKindCounter(kViewReport)], reports + 1);
  HANDLE letter = CreateAndShowView(child_, "Letter", kViewFormLetter, 0, nullptr);
  ASSERT_NE(letter, nullptr);
  EXPECT_EQ(d->viewNameCounters[ViewKindCounter(kViewFormLetter)], letters + 1);
  const ViewRecord* v = LockViewRecord(letter);
  EXPECT_EQ(v->mainLayout->layoutFlags, kLayoutMain);
  UnlockViewRecord(letter);
  ASSERT_NE(CreateAndShowView(child_, "Sheet", kViewWorksheet, 0, nullptr), nullptr);
  EXPECT_EQ(State()->modeWord, kViewModeBrowse | kViewModeGrid);
  State()->modeWord = kViewModeBrowse;
}

}  // namespace
