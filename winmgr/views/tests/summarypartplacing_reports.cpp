// The Report Assistant's summary steps over SALES (python3-dbf writes it: REGION, ITEM, AMOUNT),
// driven by control id: the bands a grouped, a leading and an ungrouped summary add to the report,
// the summary field under the record line's field, the group field and the grand total with its
// caption; and the band kinds a part's place against the fields part gives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "resource/assistants/assistantpages_ids.h"
#include "resource/assistants/summaryparts.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/printview.h"
#include "winmgr/views/summarypartplacing.h"
#include "winmgr/views/tests/assistant_driving.h"
#include "winmgr/views/tests/printtopdf_testing.h"
#include "winmgr/views/viewpaint.h"

namespace {

using namespace assistanttest;

constexpr DWORD kRegion = MakeFieldId(1, 1);
constexpr DWORD kItem = MakeFieldId(1, 2);
constexpr DWORD kAmount = MakeFieldId(1, 3);

// The report layouts in their list: "Leading Grouped Summary", "Trailing Grouped Summary".
constexpr int kLeadingLayout = 3;
constexpr int kTrailingLayout = 4;

// Selects the list's item whose data is the field, as a click does (its box follows).
void ChooseField(HWND page, int listId, DWORD field) {
  HWND list = ::GetDlgItem(page, listId);
  const LRESULT count = ::SendMessage(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (static_cast<DWORD>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == field)
      ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
  ::SendMessage(page, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

void ChooseFunction(HWND page, WORD function) {
  HWND combo = ::GetDlgItem(page, IDC_PART_FUNCTION_COMBO);
  const LRESULT count = ::SendMessage(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == function)
      ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

struct Summary {
  int layout;
  DWORD group;  // kNoPartField: box 251 left off
  DWORD summarised;
  WORD function;
};

class SummaryParts : public AssistantRun {
 protected:
  // SALES: two North, three South and one West sale, in region order.
  bool OpenDocument() override {
    return OpenWrittenTable("SALES.DBF", "REGION C(6); ITEM C(10); AMOUNT N(6,0)",
                            "[('North', 'Apple', 10), ('North', 'Pear', 25), ('South', 'Fig', 7), "
                            "('South', 'Kiwi', 30), ('South', 'Lime', 5), ('West', 'Plum', 40)]");
  }
  // Create Report with the layout, the three fields and the summary step as given.
  HANDLE Report(const Summary& s) {
    return Create(IDM_CREATE_REPORT, [&](RViewAssistant& a) {
      ChooseLayout(a, s.layout);
      RStepPage* fields = nullptr;
      RStepPage* summary = nullptr;
      for (int i = 0; i < a.m_pages.GetCount(); ++i) {
        RStepPage* page = a.m_pages.GetAt(i);
        if (page->m_stepKind == 1) fields = page;
        if (page->m_stepKind == kPartLeadingSummary || page->m_stepKind == kPartTrailingSummary)
          summary = page;
      }
      ASSERT_NE(fields, nullptr);
      ASSERT_NE(summary, nullptr);
      ::SendDlgItemMessage(fields->m_hWnd, IDC_PART_FIELD_LIST, LB_SELITEMRANGE, TRUE, MAKELPARAM(0, 2));
      Click(fields->m_hWnd, IDC_PART_ADD);
      if (s.group != kNoPartField) ChooseField(summary->m_hWnd, IDC_PART_FIELD_LIST, s.group);
      if (s.summarised != kNoPartField) ChooseField(summary->m_hWnd, IDC_PART_SUMMARY_LIST, s.summarised);
      ChooseFunction(summary->m_hWnd, s.function);
      Click(a.m_hWnd, IDOK);
    });
  }
  // The kinds of the main layout's bands, in ascending order.
  static std::vector<WORD> BandKinds(const ViewRecord* v) {
    std::vector<WORD> kinds;
    for (WORD b = 0; b < v->mainLayout->bandCount; ++b) kinds.push_back(v->mainLayout->bands[b].summaryFlags);
    std::sort(kinds.begin(), kinds.end());
    return kinds;
  }
  static const BandEntry& BandOfKind(const ViewRecord* v, WORD kind) {
    for (WORD b = 0; b < v->mainLayout->bandCount; ++b)
      if (v->mainLayout->bands[b].summaryFlags == kind) return v->mainLayout->bands[b];
    ADD_FAILURE() << "no band of kind " << kind;
    return v->mainLayout->bands[0];
  }
  // The field objects of the panel (a band id, or the record line), in object-table order.
  static std::vector<ViewObjectEntry*> FieldsIn(ViewRecord* v, WORD panel) {
    std::vector<ViewObjectEntry*> found;
    ViewObjectTable& page = v->pages[0];
    for (WORD i = 1; i <= page.count; ++i) {
      ViewObjectEntry& e = page.entries[i - 1];
      if (e.handler && e.kind == kObjectKindField && e.placement.kind == panel) found.push_back(&e);
    }
    return found;
  }
  static DWORD FieldOf(ViewObjectEntry* e) {
    return static_cast<DWORD>(SendObjectMessage(e, kObjectAttachedField, kObjectQueryFlag, 0));
  }
  static LongRect ValueBox(ViewObjectEntry* e) {
    LongRect box{};
    SelectObjectPanelOrigin(&e->placement);
    SendObjectMessage(e, kObjectBounds, 0x02, reinterpret_cast<LPARAM>(&box));
    return box;
  }
  static ViewObjectEntry* Showing(const std::vector<ViewObjectEntry*>& objects, DWORD field) {
    for (ViewObjectEntry* e : objects)
      if (FieldOf(e) == field) return e;
    return nullptr;
  }
};

// Trailing, grouped by REGION, summing AMOUNT: a band below the records breaking on REGION with the
// sum under AMOUNT and the region beside it, and a grand-summary band whose total is labelled
// "Total:".
TEST_F(SummaryParts, ATrailingGroupedSumBandsBelowTheRecords) {
  HANDLE made = Report({kTrailingLayout, kRegion, kAmount, IDS_SUMMARY_FUNCTION_SUM});
  ASSERT_NE(made, nullptr);
  ViewRecord* v = CurrentViewRecord();
  ASSERT_EQ(BandKinds(v), (std::vector<WORD>{0x0242, 0x0244}));
  const BandEntry& group = BandOfKind(v, 0x0242);
  const BandEntry& grand = BandOfKind(v, 0x0244);
  EXPECT_EQ(group.groupValue, kRegion);
  EXPECT_GT(group.size, 0u) << "fitted to its fields";
  EXPECT_GT(grand.size, 0u);
  const std::vector<ViewObjectEntry*> body = FieldsIn(v, kPlacementRepeatedBody);
  ASSERT_EQ(body.size(), 3u);
  const std::vector<ViewObjectEntry*> inGroup = FieldsIn(v, group.bandId);
  ASSERT_EQ(inGroup.size(), 2u) << "the sum and the region";
  ViewObjectEntry* sum = nullptr;
  for (ViewObjectEntry* e : inGroup)
    if (FieldOf(e) != kRegion) sum = e;
  ASSERT_NE(sum, nullptr);
  EXPECT_NE(FieldOf(sum), kAmount) << "the sum's calculated field, not AMOUNT";
  EXPECT_EQ(ValueBox(sum).right, ValueBox(Showing(body, kAmount)).right) << "under AMOUNT";
  ASSERT_NE(Showing(inGroup, kRegion), nullptr);
  const std::vector<ViewObjectEntry*> inGrand = FieldsIn(v, grand.bandId);
  ASSERT_EQ(inGrand.size(), 1u);
  EXPECT_EQ(FieldOf(inGrand[0]), FieldOf(sum));
  EXPECT_STREQ(FieldBlockOf(inGrand[0])->labelText, "Total:");
  EXPECT_EQ(SummaryCaption(8705), "Maximium:") << "as the program spells it";
  EXPECT_EQ(SummaryCaption(IDS_SUMMARY_FUNCTION_FIRST), "") << "a value has no caption";
  EXPECT_EQ(ValueBox(inGrand[0]).right, ValueBox(sum).right);
}

// The design without data shows the layout once as designed: the record line below the page
// header, then both summary bands with their fields painted inside them; each object is walked once.
TEST_F(SummaryParts, TheDesignShowsTheSummaryBandsOnce) {
  ASSERT_NE(Report({kTrailingLayout, kRegion, kAmount, IDS_SUMMARY_FUNCTION_SUM}), nullptr);
  GetCurrentViewState()->displayFlags |= kViewNoDataInDesign;
  ::SendMessage(MainFrameWindow, WM_COMMAND, IDM_DESIGN, 0);
  SetCurrentView(child_);
  ViewRecord* v = CurrentViewRecord();
  ASSERT_NE(GetCurrentViewState()->modeWord & kViewModeDesign, 0);
  const LongRect line = GetPlacementPanelRect(PanelPlacement{kPlacementRepeatedBody, v->mainLayout});
  EXPECT_GE(line.top, v->pageAreas[kPlacementPageHeader - 1].bottom) << "the records start below the header";
  static std::vector<WORD> walked;
  walked.clear();
  const RECT everywhere{-30000, -30000, 30000, 30000};
  PaintViewArea(
      everywhere,
      [](WORD index, WalkContext*) {
        walked.push_back(index);
        return 1;
      },
      kWalkEveryObject, FALSE);
  std::vector<WORD> once = walked;
  std::sort(once.begin(), once.end());
  EXPECT_EQ(std::adjacent_find(once.begin(), once.end()), once.end()) << "an object walked twice";
  const std::filesystem::path png = Snapshot("design");
  const struct Case {
    const char* what;
    WORD band;
    size_t fields;
  } cases[] = {{"record line", kPlacementRepeatedBody, 3},
               {"group band", BandOfKind(v, 0x0242).bandId, 2},
               {"grand band", BandOfKind(v, 0x0244).bandId, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ViewObjectEntry*> fields = FieldsIn(v, c.band);
    ASSERT_EQ(fields.size(), c.fields);
    for (ViewObjectEntry* e : fields) {
      const auto index = static_cast<WORD>(e - v->pages[0].entries + 1);
      EXPECT_NE(std::find(walked.begin(), walked.end(), index), walked.end()) << "object " << index;
      // Inside the dotted outline: the field's name drawn in the design.
      RECT inside = PixelsOf(e);
      InflateRect(&inside, -2, -2);
      EXPECT_GT(formtest::InkIn(png, inside), 0) << "object " << index << " in " << png;
    }
  }
}

// The preview of the grouped report walks the page panels of its one page only: the page after the
// last has no paper and no page header.
TEST_F(SummaryParts, ThePreviewEndsWithTheLastPageOfRecords) {
  ASSERT_NE(Report({kTrailingLayout, kRegion, kAmount, IDS_SUMMARY_FUNCTION_SUM}), nullptr);
  ::SendMessage(MainFrameWindow, WM_COMMAND, IDM_PREVIEW, 0);
  SetCurrentView(child_);
  ASSERT_EQ(GetCurrentViewState()->modeWord & kViewModePreview, kViewModePreview);
  static std::vector<WORD> pages;
  pages.clear();
  const RECT everywhere{-30000, -30000, 30000, 30000};
  PaintViewArea(
      everywhere,
      [](WORD, WalkContext* context) {
        if (context != nullptr && context->layout == nullptr) pages.push_back(context->point.page);
        return 1;
      },
      kWalkEveryObject, TRUE);
  ASSERT_FALSE(pages.empty()) << "the first page's header and footer";
  for (WORD page : pages) EXPECT_EQ(page, 1);
}

// The other choices: a leading summary with both fields gets a second band on the other side; one
// over all records (box 251 off) a band with 0x0014 and no grand band; "value" keeps AMOUNT itself.
TEST_F(SummaryParts, TheChoicesGiveTheirBands) {
  const struct Case {
    const char* what;
    Summary summary;
    std::vector<WORD> kinds;
    WORD summaryBand;  // the kind of the band holding the summary field
    bool plainField;
  } cases[] = {
      {"leading",
       {kLeadingLayout, kRegion, kAmount, IDS_SUMMARY_FUNCTION_SUM},
       {0x0102, 0x0104, 0x0242},
       0x0242,
       false},
      {"over all records",
       {kTrailingLayout, kNoPartField, kAmount, IDS_SUMMARY_FUNCTION_SUM},
       {0x0254},
       0x0254,
       false},
      {"value",
       {kTrailingLayout, kRegion, kAmount, IDS_SUMMARY_FUNCTION_FIRST},
       {0x0242, 0x0244},
       0x0242,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(Report(c.summary), nullptr);
    ViewRecord* v = CurrentViewRecord();
    EXPECT_EQ(BandKinds(v), c.kinds);
    std::vector<ViewObjectEntry*> summary = FieldsIn(v, BandOfKind(v, c.summaryBand).bandId);
    std::erase_if(summary, [](ViewObjectEntry* e) { return FieldOf(e) == kRegion; });
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(FieldOf(summary[0]) == kAmount, c.plainField) << FieldOf(summary[0]);
  }
}

// Printed to the PDF printer, each region's total and the grand total are printed once, equal to the
// sums python3-dbfread makes of the table.
TEST_F(SummaryParts, EachRegionsTotalIsPrintedOnce) {
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "pdftotext (poppler-utils)");
  viewtest::UsePdfPrinter();
  ASSERT_NE(Report({kTrailingLayout, kRegion, kAmount, IDS_SUMMARY_FUNCTION_SUM}), nullptr);
  const std::string pdf = (folder_ / "sales.pdf").string();
  ASSERT_TRUE(viewtest::PrintViewToPdf(child_, pdf));
  // Each region as "REGION TOTAL" lines, then "* GRAND", as python3-dbfread sums them.
  const std::string sums = velqtest::ShellOutput(
      "/usr/bin/python3 -c \"import dbfread,sys,collections\n"
      "s=collections.OrderedDict()\n"
      "for r in dbfread.DBF(sys.argv[1]): s[r['REGION']]=s.get(r['REGION'],0)+int(r['AMOUNT'])\n"
      "[print(k, v) for k, v in s.items()]\n"
      "print('*', sum(s.values()))\" " +
      (folder_ / "SALES.DBF").string());
  std::istringstream lines(sums);
  std::vector<std::pair<std::string, std::string>> want;
  for (std::string region, total; lines >> region >> total;) want.emplace_back(region, total);
  ASSERT_EQ(want.size(), 4u) << sums;
  const std::string text = velqtest::ShellOutput("/usr/bin/pdftotext -layout '" + pdf + "' - 2>/dev/null");
  // The group band's line: the region at the left, its total at the right.
  for (size_t i = 0; i + 1 < want.size(); ++i) {
    SCOPED_TRACE(want[i].first);
    const std::regex line("\\n\\s*" + want[i].first + "\\s+" + want[i].second + "\\s*\\n");
    const auto found =
        std::distance(std::sregex_iterator(text.begin(), text.end(), line), std::sregex_iterator());
    EXPECT_EQ(found, 1) << text;
  }
  const std::regex grand("Total:[\\s\\S]*?\\b" + want.back().second + "\\b");
  EXPECT_TRUE(std::regex_search(text, grand)) << text;
}

// In a real window: the trailing grouped sum over SALES in design (its bands and fields), then in
// the preview with each region's total, the grand total, the date and the time.
TEST_F(SummaryParts, TrailingGroupedReportOnARealDisplay) {
  ::MoveWindow(MainFrameWindow, 0, 0, 1280, 1024, TRUE);
  ShowWindow(child_, SW_SHOWMAXIMIZED);
  SettleOnScreen(5);
  HANDLE made = Report({kTrailingLayout, kRegion, kAmount, IDS_SUMMARY_FUNCTION_SUM});
  ASSERT_NE(made, nullptr);
  // The design shows the layout's panels, not records.
  GetCurrentViewState()->displayFlags |= kViewNoDataInDesign;
  ::SendMessage(MainFrameWindow, WM_COMMAND, IDM_DESIGN, 0);
  TakeScreen("-design");
  // On the screen each summary band shows its fields' names inside their outlines.
  std::string design = screen_;
  design.insert(design.size() - 4, "-design");
  SetCurrentView(child_);
  ViewRecord* v = CurrentViewRecord();
  for (WORD kind : {WORD{0x0242}, WORD{0x0244}}) {
    for (ViewObjectEntry* e : FieldsIn(v, BandOfKind(v, kind).bandId)) {
      RECT inside = PixelsOf(e);
      InflateRect(&inside, -2, -2);
      const POINT from = ScreenOf(POINT{inside.left, inside.top});
      const POINT to = ScreenOf(POINT{inside.right, inside.bottom});
      EXPECT_GT(formtest::InkIn(design, RECT{from.x, from.y, to.x, to.y}), 0) << "band " << kind;
    }
  }
  for (int i = 0; i < 2; ++i) ::SendMessage(MainFrameWindow, WM_COMMAND, IDM_ZOOM_OUT, 0);
  TakeScreen("-designpage");
  ::SendMessage(MainFrameWindow, WM_COMMAND, IDM_PREVIEW, 0);
  SetCurrentView(child_);
  EXPECT_EQ(GetCurrentViewState()->modeWord & kViewModePreview, kViewModePreview);
  SettleOnScreen(5);
  EXPECT_EQ(std::system((std::string("import -window root ") + screen_).c_str()), 0);
  // The page's foot: the date, the time and the page number.
  ::SendMessage(MainFrameWindow, WM_COMMAND, IDM_ZOOM_OUT, 0);
  TakeScreen("-foot");
}

// Where the part lies against the fields part gives the band's side; trailing when the fields part
// starts above it; without a fields part below and trailing.
TEST(SummaryBandKinds, FollowWhereThePartLies) {
  const struct Case {
    const char* what;
    BOOL fields;
    LONG s[4];
    WORD ungrouped;
    DWORD group;
    WORD kind;
  } cases[] = {
      {"below", TRUE, {0, 800, 700, 860}, 0, kRegion, 0x0242},
      {"above", TRUE, {0, 0, 700, 60}, 0, kRegion, 0x0102},
      {"at the left, the fields starting above", TRUE, {0, 100, 90, 700}, 0, kRegion, 0x0842},
      {"at the right", TRUE, {610, 40, 700, 700}, 0, kRegion, 0x0402},
      {"no fields part", FALSE, {0, 0, 700, 60}, 0, kRegion, 0x0242},
      {"all records", TRUE, {0, 800, 700, 860}, 1, kNoPartField, 0x0254},
      {"grouped without a field", TRUE, {0, 800, 700, 860}, 0, kNoPartField, 0x0244},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SummaryPartPlacement p{};
    for (int i = 0; i < 4; ++i) p.rect[i] = c.s[i];
    p.hasFieldsPart = c.fields;
    const LONG f[4] = {100, 70, 600, 780};
    for (int i = 0; i < 4; ++i) p.fieldsRect[i] = f[i];
    p.ungrouped = c.ungrouped;
    p.groupField = c.group;
    EXPECT_EQ(SummaryBandKind(p), c.kind);
  }
}

// The part's own answers: its two fields with room for two, nothing with less; its group field; a
// copy of its class.
TEST(SummaryPartCopies, AnswerTheirFields) {
  RSummaryPartAssistant part(kPartTrailingSummary, AssistantEntry{kPartTrailingSummary}, kRegion, kAmount,
                             IDS_SUMMARY_FUNCTION_SUM, 0);
  DWORD ids[2] = {0, 0};
  EXPECT_EQ(part.GetFieldIds(1, ids), 0);
  EXPECT_EQ(part.GetFieldIds(2, ids), 2);
  EXPECT_EQ(ids[0], kAmount);
  EXPECT_EQ(ids[1], kRegion);
  EXPECT_EQ(part.GetPrimaryFieldId(), kRegion);
  EXPECT_EQ(part.GetSummaryFunction(), IDS_SUMMARY_FUNCTION_SUM);
  const std::unique_ptr<RAssistantPart> copy(part.Clone());
  auto* summary = dynamic_cast<RSummaryPartAssistant*>(copy.get());
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->m_summarisedField, kAmount);
  EXPECT_FALSE(IsPartFieldSet(0xAAAAAAAA));
  EXPECT_FALSE(IsPartFieldSet(0));
  EXPECT_TRUE(IsPartFieldSet(kItem));
}

}  // namespace
