// The data entry order shown over real field objects of a form on MEMBERS (python3-dbf): each field
// gets its numbered "FSTab" marker, a place typed into one moves its field in the order, and hiding
// the order takes the markers away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/views/designformat.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/fieldedits_ids.h"
#include "winmgr/views/tests/designedform_testing.h"

namespace {

using namespace formtest;

class EntryOrderMarkers : public DesignedForm {
 protected:
  WORD Field(DWORD field, LONG top) { return FieldAt(field, kInch, top); }
  HWND MarkerOf(WORD index) {
    SetCurrentView(child_);
    return GetDlgItem(CurrentViewWindow, kTabMarkerFirstId + index);
  }
};

TEST_F(EntryOrderMarkers, EachFieldShowsItsPlaceAndATypedPlaceMovesIt) {
  const std::vector<WORD> fields{Field(kNameField, kInch / 4), Field(kPaidField, kInch),
                                 Field(kSizeField, 2 * kInch)};
  for (WORD f : fields) ASSERT_NE(f, 0);
  ToggleEntryOrderDisplay();
  UserPumpUntilIdle();
  SetCurrentView(child_);
  std::vector<WORD> places;
  for (WORD f : fields) {
    ASSERT_NE(MarkerOf(f), nullptr) << "a marker for field " << f;
    places.push_back(CountTabBodyObjects(f));
  }
  ASSERT_EQ(places.size(), 3U);
  EXPECT_NE(places[0], 0);
  // The last field typed into place 1: its marker's edit takes the number on Enter.
  HWND marker = MarkerOf(fields[2]);
  SendMessage(marker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  SendMessage(marker, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  HWND edit = GetDlgItem(marker, IDC_FIELD_EDITOR);
  ASSERT_NE(edit, nullptr);
  SetWindowText(edit, "1");
  SendMessage(marker, WM_CHAR, 13, 0);
  SetCurrentView(child_);
  EXPECT_EQ(CountTabBodyObjects(fields[2]), 1);
  EXPECT_EQ(CountTabBodyObjects(fields[0]), places[0] + 1);
  ToggleEntryOrderDisplay();
  UserPumpUntilIdle();
  for (WORD f : fields) EXPECT_EQ(MarkerOf(f), nullptr) << "hidden with the order";
}

}  // namespace
