// Add Repeating Panel (a form's, with the lines it shows) and Add Repeating Panel to Report: the
// table the panel repeats, its fields moved from the table's list to the panel's, an alternate fill.
// The choice goes to CreateRepeatingPanel (repeatingpanel.h), which places the panel and its fields.
#pragma once

#include "resource/assistants/viewassistantpages.h"  // kMostPanelFields
#include "user.h"
#include "winmgr/views/repeatingpanel.h"
#include "wintypes.h"

// What the dialog works on: the view's own table, left out of the tables offered (with one the
// lines may be 1 to 30, else 1 to 5), the view kind (kViewForm or kViewReport, with
// kPanelWithoutFields a panel may hold no field) and the choice it fills.
inline constexpr WORD kPanelWithoutFields = 0x0100;
struct RepeatingPanelRequest {
  WORD viewTable = 0;
  WORD kind = 0;
  RepeatingPanelChoice* choice = nullptr;
};

// The dialog for a view of the kind flags, the current view's main table supplied: TRUE after OK
// with the choice filled. Another kind of view shows "DoSubTileDlgCreate: Bad type passed in?".
BOOL RunRepeatingPanelDialog(WORD viewKindFlags, RepeatingPanelChoice* choice);

extern "C" {
// The dialog's procedure; its parameter is the RepeatingPanelRequest*.
INT_PTR CALLBACK RepeatingPanelDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}
