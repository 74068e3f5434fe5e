// The properties panel's getter and setter of one check box or radio button, or of a group of them: its data
// entry type (radio buttons, check boxes, or back to a field box or list), its checked and unchecked values
// and its page set; everything else is the field object's.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "resource/framework/listhelpers.h"

// What they need of the view windows, which install it at start-up; a member left null answers as
// noted.
struct CheckBoxPropertyHost {
  // The checked and unchecked values of a box, each into `room` characters: FALSE (none) when null.
  BOOL (*values)(ViewObjectEntry* box, LPSTR checked, LPSTR unchecked, int room) = nullptr;
  // The object turned into buttons of the form (2 check boxes, 6 radio buttons): the index of the box
  // or group, 0 when nothing was made (null: 0).
  WORD (*toButtons)(ViewObjectEntry* object, WORD form) = nullptr;
  // The buttons turned back into a field listing their values: the field, null when none was made.
  ViewObjectEntry* (*toField)(ViewObjectEntry* object) = nullptr;
  // The define dialog for the object, as check boxes (mode 1) or radio buttons (2); null: nothing.
  LRESULT (*defineButtons)(ViewObjectEntry* object, WORD mode) = nullptr;
};
void SetCheckBoxPropertyHost(const CheckBoxPropertyHost* host);

// The data entry types of property 90 the boxes answer and take.
inline constexpr LONG kEntryFieldBox = 120;
inline constexpr LONG kEntryDropDownList = 121;
inline constexpr LONG kEntryBoxAndList = 122;
inline constexpr LONG kEntryRadioButtons = 123;
inline constexpr LONG kEntryCheckBoxes = 124;

int CheckBoxGetter(WORD spare, PropQuery* query);
int CheckButtonsSetter(WORD spare, PropQuery* query);
