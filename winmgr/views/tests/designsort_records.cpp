// The sort commands of a report in design over CUSTOMER (ten records, AMOUNT and GRP rising with
// ID): the records laid out on the design page follow the selected column's field, up or down; a
// selection without fields and a form sort nothing.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/selectionbits.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/designsort.h"
#include "winmgr/views/tests/designwindow_testing.h"

namespace {

using designtest::DesignWindow;

class DesignSort : public DesignWindow {
 protected:
  // The view of the kind with data shown; the second object shows AMOUNT, the fourth GRP.
  bool Open(WORD kind) {
    if (!OpenDesign(true, true, kind)) return false;
    const DWORD amount = FindFieldByName(Document(), "AMOUNT", reporttest::kPeople);
    const DWORD group = FindFieldByName(Document(), "GRP", reporttest::kPeople);
    if (amount == 0 || group == 0) return false;
    for (size_t i = 0; i < boxes_.size(); ++i) {
      const DWORD field = i == 1 ? amount : (i == 3 ? group : 0);
      boxes_[i]->answer = [field](ViewObjectEntry* object, WORD message, DWORD flags,
                                  LPARAM parameter) -> LRESULT {
        if (message == kObjectAttachedField) return static_cast<LRESULT>(field);
        return designtest::DesignObjectAnswer(object, message, flags, parameter);
      };
    }
    return true;
  }
  void SelectOnly(std::initializer_list<WORD> indexes) {
    SetCurrentView(child_);
    DeselectAllObjects();
    for (WORD i : indexes) ToggleObjectSelection(i, kSelectExtendShift);
  }
  std::vector<DWORD> Ids() {
    std::vector<DWORD> ids;
    for (const reporttest::LaidOutRow& r : RowsOf(1)) ids.push_back(r.id);
    return ids;
  }
};

// The first page holds three records of the form's height.
const std::vector<DWORD> kRising{1, 2, 3};
const std::vector<DWORD> kFalling{10, 9, 8};

TEST_F(DesignSort, AscendingAndDescendingSortTheRecordsByTheSelectedColumnsFields) {
  ASSERT_TRUE(Open(kViewReport));
  ASSERT_EQ(Ids(), kRising);
  struct Case {
    const char* name;
    std::vector<WORD> selected;
    UINT command;
    std::vector<DWORD> ids;
  } cases[] = {
      {"AMOUNT down", {2}, IDM_SORT_DESCENDING, kFalling},
      {"AMOUNT up", {2}, IDM_SORT_ASCENDING, kRising},
      {"GRP and AMOUNT down", {2, 4}, IDM_SORT_DESCENDING, kFalling},
      {"no field among the selected: the order stays", {1, 3}, IDM_SORT_ASCENDING, kFalling},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentView(child_);
    DeselectAllObjects();
    for (WORD i : c.selected) ToggleObjectSelection(i, kSelectExtendShift);
    SendMessage(Pane(), WM_COMMAND, c.command, 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    EXPECT_EQ(Ids(), c.ids);
  }
}

TEST_F(DesignSort, AFormIsNotSortedFromDesign) {
  ASSERT_TRUE(Open(kViewForm));
  SelectOnly({2});
  SetCurrentView(child_);
  EXPECT_FALSE(SortReportBySelection(Pane(), IDM_SORT_DESCENDING));
  DWORD fields[4] = {};
  EXPECT_EQ(GetSelectedColumnFields(fields, 4), 1);
}

}  // namespace
