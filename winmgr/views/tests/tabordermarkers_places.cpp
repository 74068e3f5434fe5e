// The data entry order's markers over the tests' form in design: a place typed into a marker moves
// its object in the tab chain (0 leaves it, a place past the end or below 1 puts it last), a marker
// window shows its object's place and opens an edit on a press that Enter takes, a press on an object
// outside the order puts it last, and a double click starts the order again from nothing.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/documents/viewrecord.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/fieldedits_ids.h"
#include "winmgr/views/objectwalks.h"
#include "winmgr/views/tabordermarkers.h"
#include "winmgr/views/tests/designwindow_testing.h"

namespace {

using designtest::DesignWindow;

LRESULT MarkableObject(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (message == kObjectTabMarker) return 1;
  // Taken out of the order as a field object is.
  if (message == kObjectTabOrder && (flags & kObjectClearFlag)) {
    object->nextTab = 0;
    object->previousTab = -1;
    return 1;
  }
  return designtest::DesignObjectAnswer(object, message, flags, parameter);
}

class TabOrderMarkers : public DesignWindow {
 protected:
  void SetUp() override {
    DesignWindow::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(OpenDesign(false));
    SetCurrentView(child_);
    page_ = &CurrentViewRecord()->pages[0];
    ASSERT_GE(page_->count, 5);
    for (WORD i = 1; i <= page_->count; ++i) {
      ViewObjectEntry& entry = page_->entries[i - 1];
      entry.placement.kind = kPlacementRepeatedBody;
      static_cast<reporttest::TestObject*>(entry.data)->answer = &MarkableObject;
    }
    ClearTabOrder();
    for (WORD i = 1; i <= 5; ++i) InsertIntoTabOrder(i, 0xFFFF);
    ASSERT_EQ(Order(), (std::vector<WORD>{1, 2, 3, 4, 5}));
  }
  std::vector<WORD> Order() const {
    std::vector<WORD> o;
    for (WORD i = page_->tabHead; i != 0 && o.size() <= page_->count; i = page_->entries[i - 1].nextTab)
      o.push_back(i);
    return o;
  }
  ViewObjectTable* page_ = nullptr;
};

TEST_F(TabOrderMarkers, ATypedPlaceMovesTheObjectAndOneOutsideTheChainPutsItLast) {
  const struct {
    const char* typed;
    BOOL moved;
    std::vector<WORD> order;
  } cases[] = {
      {"0", FALSE, {1, 2, 3, 4, 5}}, {"", FALSE, {1, 2, 3, 4, 5}},     {"abc", FALSE, {1, 2, 3, 4, 5}},
      {"3", TRUE, {2, 3, 1, 4, 5}},  {"99", TRUE, {2, 3, 4, 5, 1}},    {"-2", TRUE, {2, 3, 4, 5, 1}},
      {"1:", TRUE, {1, 2, 3, 4, 5}}, {"70000", TRUE, {2, 3, 4, 5, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ClearTabOrder();
    for (WORD i = 1; i <= 5; ++i) InsertIntoTabOrder(i, 0xFFFF);
    EXPECT_EQ(TakeTypedTabPlace(1, c.typed), c.moved);
    EXPECT_EQ(Order(), c.order);
  }
  EXPECT_EQ(CountTabBodyObjects(1), 5);
}

TEST_F(TabOrderMarkers, AMarkerShowsItsPlaceTakesATypedOneAndADoubleClickEmptiesTheOrder) {
  ASSERT_TRUE(RegisterTabMarkerClass(ProgramInstance));
  HWND marker = CreateWindow(kTabMarkerClass, "", WS_CHILD | WS_VISIBLE, 0, 0, kTabMarkerSize, kTabMarkerSize,
                             child_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTabMarkerFirstId + 4)),
                             nullptr, reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(4)));
  ASSERT_NE(marker, nullptr);
  SendMessage(marker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  SendMessage(marker, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  HWND edit = GetDlgItem(marker, IDC_FIELD_EDITOR);
  ASSERT_NE(edit, nullptr) << "a numbered marker opens its edit";
  char shown[8] = {};
  GetWindowText(edit, shown, sizeof shown);
  EXPECT_STREQ(shown, "4");
  SetWindowText(edit, "2");
  SendMessage(marker, WM_CHAR, 13, 0);
  EXPECT_EQ(GetDlgItem(marker, IDC_FIELD_EDITOR), nullptr) << "Enter closes the edit";
  EXPECT_EQ(Order(), (std::vector<WORD>{1, 4, 2, 3, 5}));

  SendMessage(marker, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 3));
  EXPECT_TRUE(Order().empty()) << "a double click starts the order again";
  SendMessage(marker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  EXPECT_EQ(Order(), (std::vector<WORD>{4})) << "a press on an object outside the order puts it last";
  EXPECT_EQ(GetDlgItem(marker, IDC_FIELD_EDITOR), nullptr);
  DestroyWindow(marker);
}

}  // namespace
