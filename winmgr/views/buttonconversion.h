// A field-bound object of a form turned into check boxes or radio buttons and between the two: the
// form 2 (check boxes) or 6 (radio buttons) that the properties panel's data entry choice and the
// define dialog ask for.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

inline constexpr WORD kButtonFormCheckBoxes = 0x02;
inline constexpr WORD kButtonFormRadioButtons = 0x06;
inline constexpr WORD kButtonFormBits = 0x06;

// A group of buttons or a check box takes the form (each box a check box for form 2, a radio button
// for 6) and is answered; a field object is replaced by one box for each value it lists, grouped when
// there are two or more, and the box or group is answered selected (0 when the field lists no
// values, and nothing changes). Any other kind: nothing, 0. The answer is the object's index on the
// current page.
WORD ConvertObjectToButtons(ViewObjectEntry* object, WORD form);

// Gives the properties panel's check-box getter and setter (resource/styles/checkboxproperties.h)
// the boxes' values, the conversions and the define dialog.
void InstallCheckBoxPropertyHost();
