// The form's own page of the properties panel on a form in design over MEMBERS (python3-dbf), driven
// through the real component: the name typed into "Form name:" renames the view and its tab, another
// view's name is refused, a border colour chosen for a page without borders frames the record line
// on all four sides in red on the pane; on a summary panel's page "Records grouped by:" enables the
// table to group by and the other choices disable it, and "Every" 0 records keeps the count.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datamgr/styles/namedstyles.h"
#include "platform/components/proptile/orxibx02.h"
#include "platform/include/testing/picturecompare.h"
#include "resource/styles/fieldproperties.h"
#include "resource/styles/propertyids.h"
#include "resource/styles/proppanel.h"
#include "resource/styles/proppanel_ids.h"
#include "resource/styles/propselection.h"
#include "resource/styles/viewproperties.h"
#include "user/testing.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/proppanelwindow.h"
#include "winmgr/views/tests/proppanel_testing.h"
#include "winmgr/views/viewtabbar.h"

namespace {

using namespace formtest;
using proppaneltest::ControlOf;
using proppaneltest::TextOf;

class ViewPageOfThePanel : public proppaneltest::FormInDesign {
 protected:
  void SetUp() override {
    FormInDesign::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    proppaneltest::SelectOnly(child_, {});
    proppaneltest::OpenPanel(child_);
  }
  // The name typed into the panel's box and handed over with Enter.
  void Type(HWND box, LPCSTR text) {
    SetWindowText(box, text);
    SendMessage(box, WM_KEYDOWN, VK_RETURN, 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  // The captions of the view window's tabs.
  std::vector<std::string> Tabs() {
    HWND box = GetViewTabBox(child_);
    std::vector<std::string> captions;
    const auto count = static_cast<int>(SendMessage(box, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char caption[128] = "";
      if (SendMessage(box, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < static_cast<LRESULT>(sizeof caption))
        SendMessage(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(caption));
      captions.emplace_back(caption);
    }
    return captions;
  }
  static int RedPixels(const fs::path& png) {
    const picturetest::Picture picture(png);
    if (!picture.Ok()) return -1;
    int red = 0;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) red += picture.At(x, y) == RGB(255, 0, 0) ? 1 : 0;
    return red;
  }
};

TEST_F(ViewPageOfThePanel, ANameTypedAsTheFormNameRenamesTheViewAndItsTab) {
  ASSERT_NE(PanelWindow(), nullptr);
  EXPECT_EQ(PanelShownKey(), kPageSetFormView);
  HWND name = ControlOf(kPropObjectText);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(TextOf(name), View()->name);
  const std::string old = View()->name;
  Type(name, "  Paid Members ");
  EXPECT_STREQ(View()->name, "Paid Members");
  std::vector<std::string> tabs = Tabs();
  EXPECT_NE(std::find(tabs.begin(), tabs.end(), "Paid Members"), tabs.end());
  EXPECT_EQ(std::find(tabs.begin(), tabs.end(), old), tabs.end());
  // Blanks leave the name and the panel shows it again.
  Type(ControlOf(kPropObjectText), "   ");
  EXPECT_STREQ(View()->name, "Paid Members");
  EXPECT_EQ(TextOf(ControlOf(kPropObjectText)), "Paid Members");
}

TEST_F(ViewPageOfThePanel, AnotherViewsNameIsRefusedWithItsMessage) {
  HANDLE other = AddView(kViewReport, 8 * kInch, 2 * kInch);
  ASSERT_NE(other, nullptr);
  ViewRecord* report = LockViewRecord(other);
  const std::string taken = report->name;
  UnlockViewRecord(other);
  SetCurrentView(child_);
  const std::string mine = View()->name;
  ResetShownMessages();
  Type(ControlOf(kPropObjectText), taken.c_str());
  EXPECT_EQ(View()->name, mine);
  const std::vector<UINT> shown = GetShownMessageIds();
  EXPECT_NE(std::find(shown.begin(), shown.end(), static_cast<UINT>(IDS_ERR_VIEW_EXISTS)), shown.end());
}

TEST_F(ViewPageOfThePanel, ABorderColourOnAPageWithoutBordersFramesItOnAllFourSides) {
  BandLayout* main = View()->mainLayout;
  ASSERT_NE(main, nullptr);
  main->borderSides = 0;
  main->attributes.lineWidth = 3 * kOnePointLine;
  const int before = RedPixels(Snapshot("before"));
  ASSERT_GE(before, 0);
  PropQuery query{kPropPageSetKey, 0, 0, nullptr, 0};
  HandlePropPanelQuery(0, 0, kPanelGetValue, &query);
  PropQuery colour{kPropLineColour, 0, 0, nullptr, 129};
  HandlePropPanelQuery(0, 0, kPanelSetValue, &colour);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_EQ(View()->mainLayout->borderSides & kPanelAllSides, kPanelAllSides);
  EXPECT_EQ(View()->mainLayout->attributes.lineColour, 0x020000FFu);
  // Four sides of a frame around a pane hundreds of pixels wide and high.
  EXPECT_GT(RedPixels(Snapshot("after")) - before, 1000);
}

// A grand summary below the form's record line, highlighted as the selected panel.
class SummaryPanelOfThePanel : public proppaneltest::FormInDesign {
 protected:
  void SetUp() override {
    FormInDesign::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    PanelPlacement placement{kPlacementRepeatedBody, View()->mainLayout};
    BandEntry band{};
    band.size = kInch / 2;
    band.summaryFlags = kBandNewSummary;
    band.attributes.lineWidth = kOnePointLine;
    band.namedStyle = kNoNamedStyle;
    ASSERT_EQ(InsertLayoutBand(&placement, &band), 1);
    ASSERT_EQ(RebuildPanelTable(GetCurrentViewState()->view), 0);
    proppaneltest::SelectOnly(child_, {});
    for (WORD i = 0; i < View()->panelCount; ++i)
      if (View()->panelTable[i].kind == band.bandId) View()->currentPanel = static_cast<WORD>(i + 1);
    ASSERT_NE(View()->currentPanel, 0);
    proppaneltest::OpenPanel(child_);
  }
  static void Choose(WORD property, LONG value) {
    PropQuery query{property, 0, 0, nullptr, value};
    HandlePropPanelQuery(0, 0, kPanelSetValue, &query);
    UserPumpUntilIdle();
  }
};

// A document style whose panel attributes fill in the colour given.
LONG AddFillStyle(const char* name, DWORD fill) {
  RStyleArray** slot = GetStyleArraySlot(TRUE, nullptr);
  if (!slot) return kNoStyleId;
  if (!*slot) *slot = new RStyleArray;
  RStyleSheet sheet;
  sheet.name = RString(name);
  RObjectStyle& panel = sheet.styles[RStyleSheet::kPanelAttributes];
  panel.setFlags = RObjectStyle::kColour1;
  panel.colours[RObjectStyle::kFill] = fill;
  const int index = AddStyleCopy(sheet, *slot);
  return index < 0 ? kNoStyleId : MakeStyleId(static_cast<WORD>(index), kDocumentStyleArray);
}

TEST_F(SummaryPanelOfThePanel, ANamedStyleChosenGivesTheBandItsFillAndTheViewsGivesThePages) {
  const LONG green = AddFillStyle("Green panel", 0x0000FF00);
  const LONG blue = AddFillStyle("Blue panel", 0x00FF0000);
  ASSERT_NE(green, kNoStyleId);
  ASSERT_NE(blue, kNoStyleId);
  const PanelEntry& panel = View()->panelTable[View()->currentPanel - 1];
  BandEntry* band = nullptr;
  for (WORD i = 0; i < panel.layout->bandCount; ++i)
    if (panel.layout->bands[i].bandId == panel.kind) band = &panel.layout->bands[i];
  ASSERT_NE(band, nullptr);
  band->attributes.fillColour = 0x00FFFFFF;
  Choose(kPropNamedStyle, green);
  SetCurrentView(child_);
  EXPECT_EQ(band->namedStyle, green);
  EXPECT_EQ(band->attributes.fillColour, 0x0000FF00u) << "applied, not only kept";
  // From one style to the next: the fill the first gave becomes the second's.
  Choose(kPropNamedStyle, blue);
  SetCurrentView(child_);
  EXPECT_EQ(band->attributes.fillColour, 0x00FF0000u);
  // The view's named style goes to the page's own layout.
  BandLayout* main = View()->mainLayout;
  main->attributes.fillColour = 0x00FFFFFF;
  PropQuery view{kPropViewNamedStyles, 0, 0, nullptr, green};
  EXPECT_EQ(SetViewCommonProperty(0, &view), 0);
  EXPECT_EQ(main->namedStyle, green);
  EXPECT_EQ(main->attributes.fillColour, 0x0000FF00u);
}

TEST_F(SummaryPanelOfThePanel, RecordsGroupedByEnablesTheTableAndAllRecordsDisablesIt) {
  ASSERT_EQ(TrackedPropSelection().kind, kPropSelPanel);
  EXPECT_EQ(PanelShownKey(), kPageSetSummaryPanel);
  HWND table = ControlOf(kPropTable);
  HWND count = ControlOf(kPropSummaryCount);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(count, nullptr);
  EXPECT_FALSE(IsWindowEnabled(table)) << "all records: no table to group by";
  EXPECT_FALSE(IsWindowEnabled(count));
  Choose(kPropSummarize, 64);
  EXPECT_TRUE(IsWindowEnabled(ControlOf(kPropTable)));
  EXPECT_FALSE(IsWindowEnabled(ControlOf(kPropSummaryCount)));
  Choose(kPropSummarize, 61);
  EXPECT_FALSE(IsWindowEnabled(ControlOf(kPropTable)));
  EXPECT_TRUE(IsWindowEnabled(ControlOf(kPropSummaryCount)));
  Choose(kPropSummarize, 63);
  EXPECT_FALSE(IsWindowEnabled(ControlOf(kPropTable)));
  EXPECT_FALSE(IsWindowEnabled(ControlOf(kPropSummaryCount)));
  // "Every" 0 records: the message, and the count as it was.
  Choose(kPropSummarize, 61);
  Choose(kPropSummaryCount, 4);
  ResetShownMessages();
  Choose(kPropSummaryCount, 0);
  const std::vector<UINT> shown = GetShownMessageIds();
  EXPECT_NE(std::find(shown.begin(), shown.end(), static_cast<UINT>(IDS_COUNT_RANGE)), shown.end());
  SetCurrentView(child_);
  const PanelEntry& panel = View()->panelTable[View()->currentPanel - 1];
  const BandEntry* band = FindBandEntry(panel.layout, panel.kind);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->groupValue, 4u);
  EXPECT_EQ(TextOf(ControlOf(kPropSummaryCount)), "4");
}

// The page's grouped-by chooser: its field list takes a pick only while the summary is grouped by a
// field; the table chosen then groups the summary by the field the chooser shows.
TEST_F(SummaryPanelOfThePanel, TheGroupedByChooserListsTheTablesFieldsAndGroupsByTheOneShown) {
  const PropPanelData* data = GetPropPanelData();
  ASSERT_NE(data, nullptr);
  Choose(kPropSummarize, 64);
  HWND chooser = data->fieldChoosers[kPropGroupedByChooser - kPropFieldChooser];
  ASSERT_NE(chooser, nullptr) << "the summary page hands its chooser over";
  HWND list = GetDlgItem(chooser, kPanelFieldListId);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(IsWindowEnabled(list));
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 4) << "the four fields of MEMBERS";
  // The user picks NAME in the list, then the table.
  SendMessage(list, LB_SETCURSEL, 1, 0);
  ASSERT_EQ(static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, 1, 0)), formtest::kNameField);
  SendMessage(chooser, WM_COMMAND, MAKEWPARAM(kPanelFieldListId, LBN_SELCHANGE),
              reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(data->pendingField, formtest::kNameField);
  Choose(kPropTable, MAKELONG(0, formtest::kPeople));
  SetCurrentView(child_);
  const PanelEntry& panel = View()->panelTable[View()->currentPanel - 1];
  const BandEntry* band = FindBandEntry(panel.layout, panel.kind);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->summaryFlags & kBandBreakMask, kBandBreaksOnField);
  EXPECT_EQ(band->groupValue, formtest::kNameField);
  // All records: the chooser's list takes no pick.
  Choose(kPropSummarize, 63);
  chooser = data->fieldChoosers[kPropGroupedByChooser - kPropFieldChooser];
  ASSERT_NE(chooser, nullptr);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(chooser, kPanelFieldListId)));
}

}  // namespace
