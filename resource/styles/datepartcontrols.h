// The date part of the "Field Format" dialog: the weekday, month, day and year combo boxes with the
// three separators between them, filled with how each form shows the sample date Sunday, 5 February
// 1967, laid out in one row in the order the chosen date order gives, and shown or, for "Other",
// hidden in favour of the predefined forms.
#pragma once

#include "user.h"
#include "wintypes.h"

// Fills the five combo boxes (each emptied first) with their default items selected, limits the
// separators to five characters, empties the second, puts "," in the third and checks
// "Month-Day-Year".
void InitDatePartLists(HWND dialog);
// With show nonzero the seven date-part controls are shown and the predefined forms hidden; with 0
// the other way round. While "Date" is enabled the shown ones are also enabled and the others
// disabled.
void ShowDatePartControls(HWND dialog, BOOL show);
// Lays the controls (ids ended by 0) out in one row behind the weekday and its separator, at the
// gap between those two, each behind the one before in the tab order; they are left hidden.
void ArrangeDatePartControls(HWND dialog, const int* ids);
// The controls behind the first separator for a date order button (120 to 122), ended by 0; null
// for any other id.
const int* DatePartOrder(int orderButton);
