// The interfaces higher layers install for the common services: what answers while nothing is
// installed, that the calls reach what is installed, and that uninstalling brings the stand-in back.
#include <gtest/gtest.h>

#include <string>

#include "utils/currentview.h"
#include "utils/fieldlayout.h"
#include "utils/fieldservices.h"
#include "utils/findconditions.h"
#include "utils/findrequest.h"

namespace {

TEST(InstalledHooks, NothingInstalledAnswersNone) {
  EXPECT_FALSE(HasCurrentView());
  EXPECT_FALSE(IsCurrentViewPaintingSuspended());
  EXPECT_FALSE(IsCurrentViewInDesignMode());
  SetCurrentViewRedraw(FALSE);
  SetCurrentViewBusyCancel(1);

  char text[8] = "x";
  EXPECT_EQ(LookupFieldByName("Name"), 0);
  EXPECT_EQ(FormatFieldReference(nullptr, 0x00010001, text, 0), 0);
  EXPECT_STREQ(text, "");
  text[0] = 'x';
  EXPECT_EQ(GetFieldDisplayText(text, sizeof text, 0x00010001, 0, nullptr), 0);
  EXPECT_STREQ(text, "");
  text[0] = 'x';
  EXPECT_EQ(ProcessFieldPlaceholder("<<Name-3>>", 0, text, sizeof text, kPlaceholderTypedToStored, 0), 0u);
  EXPECT_STREQ(text, "");

  EXPECT_FALSE(GetFieldLayout().IsLayoutOrderedField(0x00090001));
  EXPECT_EQ(GetFieldLayout().CompareFieldLayoutPlaces(0x00090001, 0x00090002), -1);

  EXPECT_EQ(GetFindConditions().NewConditionSet(1, 1), nullptr);
  // Without the find machinery no rule can be checked, so every rule is refused.
  EXPECT_EQ(CheckFindConditionText("> 10", 0x00010001, FALSE, 1), 0);
}

class RecordingView : public CurrentViewAccess {
 public:
  BOOL HasView() override { return TRUE; }
  BOOL IsPaintingSuspended() override { return !redraw; }
  void SetRedraw(BOOL value) override { redraw = value; }
  void SetBusyCancel(WORD value) override { busyCancel = value; }
  BOOL IsInDesignMode() override { return TRUE; }
  BOOL redraw = TRUE;
  WORD busyCancel = 0;
};

TEST(InstalledHooks, CallsReachWhatIsInstalledUntilItIsTakenAway) {
  RecordingView first;
  RecordingView second;
  EXPECT_EQ(SetCurrentViewAccess(&first), nullptr);
  EXPECT_TRUE(HasCurrentView());
  SetCurrentViewRedraw(FALSE);
  SetCurrentViewBusyCancel(7);
  EXPECT_TRUE(IsCurrentViewPaintingSuspended());
  EXPECT_EQ(first.busyCancel, 7);

  EXPECT_EQ(SetCurrentViewAccess(&second), &first);
  SetCurrentViewBusyCancel(3);
  EXPECT_EQ(first.busyCancel, 7);
  EXPECT_EQ(second.busyCancel, 3);

  EXPECT_EQ(SetCurrentViewAccess(nullptr), &second);
  EXPECT_FALSE(HasCurrentView());
  EXPECT_EQ(SetCurrentViewAccess(nullptr), nullptr);
}

}  // namespace
