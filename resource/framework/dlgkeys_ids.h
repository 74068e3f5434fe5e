// Ids of the strings and icons of the shared dialog procedures (resource/framework/dlgkeys.rc), shared
// by the script and the code.
#pragma once

#define IDS_NUMBER_MINIMUM 33156  // "Enter a number that is 1 or greater."

// The position picker's marker: IDI_PICKER at first, one of the two others as the panel's target asks.
#define IDI_PICKER_TARGET 29993
#define IDI_PICKER_TARGET_ALT 29994
#define IDI_PICKER 29995
