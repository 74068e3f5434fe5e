// The Find Special step page: options set now carry the page's kind and a copy of its keys into the
// step; asking when the macro runs carries none; Edit Find Special without a found set keeps asking.
#include <gtest/gtest.h>

#include <memory>

#include "datamgr/documents/macrorecords.h"
#include "expr/velqexpr.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/macros/dialogcatalogue_macro.h"
#include "user.h"

namespace {

class FindSpecialStepTest : public liststest::ListsTest {
 protected:
  void SetUp() override {
    liststest::ListsTest::SetUp();
    page = std::make_unique<RFindDuplicatesPage>();
    ASSERT_TRUE(page->CreatePage(&parent));
  }
  void TearDown() override {
    page.reset();
    liststest::ListsTest::TearDown();
  }
  static ExprList* Keys() {
    ExprList* keys = nullptr;
    EXPECT_EQ(EXPRCREATES(&keys), 0);
    return keys;
  }
  bool Checked(int id) { return ::IsDlgButtonChecked(page->m_hWnd, id) == BST_CHECKED; }
  void Choose(int id) {
    ::CheckDlgButton(page->m_hWnd, kFindSpecialAsk, id == kFindSpecialAsk ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(page->m_hWnd, kFindSpecialSetNow,
                     id == kFindSpecialSetNow ? BST_CHECKED : BST_UNCHECKED);
  }
  std::unique_ptr<RFindDuplicatesPage> page;
};

TEST_F(FindSpecialStepTest, OptionsSetNowTravelAsTheStepsOwnCopy) {
  MacroStep step;
  step.type = kStepFindSpecial;
  step.flags = 1;
  step.findSpecialKind = 2;
  step.sortList.reset(Keys());
  page->LoadStepIntoPage(&step, page.get());
  EXPECT_TRUE(Checked(kFindSpecialSetNow));
  EXPECT_EQ(page->m_kind, 2);
  ASSERT_NE(page->m_keys, nullptr);
  EXPECT_NE(page->m_keys, step.sortList.get());
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 0);
  // Asking when the macro runs drops them from the step.
  Choose(kFindSpecialAsk);
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 1);
  EXPECT_EQ(step.findSpecialKind, 0);
  EXPECT_EQ(step.sortList, nullptr);
  EXPECT_EQ(step.flags, 0);
  // And setting them now again brings a copy of the page's back.
  Choose(kFindSpecialSetNow);
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), 1);
  EXPECT_EQ(step.findSpecialKind, 2);
  ASSERT_NE(step.sortList, nullptr);
  EXPECT_NE(step.sortList.get(), page->m_keys);
}

TEST_F(FindSpecialStepTest, SetNowWithoutAKindIsRefused) {
  MacroStep step;
  step.type = kStepFindSpecial;
  page->LoadStepIntoPage(&step, page.get());
  EXPECT_TRUE(Checked(kFindSpecialAsk));
  Choose(kFindSpecialSetNow);
  EXPECT_EQ(page->SavePageToStep(&step, page.get()), -1);
  EXPECT_EQ(step.flags, 0);
}

TEST_F(FindSpecialStepTest, EditFindSpecialWithoutAFoundSetKeepsAsking) {
  ::SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(kEditFindSpecial, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(page->m_hWnd, kEditFindSpecial)));
  EXPECT_TRUE(Checked(kFindSpecialAsk));
  EXPECT_FALSE(Checked(kFindSpecialSetNow));
  EXPECT_EQ(page->m_optionsSet, 0);
}

}  // namespace
