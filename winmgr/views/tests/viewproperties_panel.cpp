// The form's own page of the properties panel on a form in design over MEMBERS (python3-dbf), driven
// through the real component: the name typed into "Form name:" renames the view and its tab, another
// view's name is refused, and a border colour chosen for a page without borders frames the record
// line on all four sides in red on the pane.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/components/proptile/orxibx02.h"
#include "platform/include/testing/picturecompare.h"
#include "resource/styles/propertyids.h"
#include "resource/styles/proppanel.h"
#include "resource/styles/propselection.h"
#include "user/testing.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/views/proppanelwindow.h"
#include "winmgr/views/tests/proppanel_testing.h"
#include "winmgr/views/tests/proppanelform_testing.h"
#include "winmgr/views/viewtabbar.h"

namespace {

using namespace formtest;

class ViewPageOfThePanel : public proppaneltest::PanelOnForm {
 protected:
  void SetUp() override {
    PanelOnForm::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    proppaneltest::SelectOnly(child_, {});
    proppaneltest::OpenPanel(child_);
  }
  static HWND ControlOf(WORD property) { return proppaneltest::ControlOf(property); }
  static std::string TextOf(HWND control) { return proppaneltest::TextOf(control); }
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

}  // namespace
