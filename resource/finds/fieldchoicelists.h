// The two field lists of the dialogs that choose fields in order (Sort, Find Special): the fields of
// the table shown in combo box 101 (list 102) and the fields chosen (list 105), with Add (111), Remove
// (112) and Clear All (110). A chosen field is linked to itself (its linked-field word), which keeps
// it out of list 102.
#pragma once

#include "user.h"
#include "wintypes.h"

struct DocumentData;

inline constexpr int kChoiceTables = 101;
inline constexpr int kChoiceFields = 102;
inline constexpr int kChoiceChosen = 105;
inline constexpr int kChoiceClearAll = 110;
inline constexpr int kChoiceAdd = 111;
inline constexpr int kChoiceRemove = 112;

// The table of the table combo's selection, 0 without one.
WORD ChoiceShownTable(HWND dialog);
// Posts the list's (or combo's) selection change to the dialog.
void PostChoiceChange(HWND dialog, int id);
// Clears the list's selection and posts its change.
void ClearChoiceSelection(HWND dialog, int id);
// Appends the field to list 105, its text the field reference in the flags (utils/fieldservices.h),
// its item data itemData, and links the field to itself. The item's index, negative when the list
// refused it.
int AddChosenField(HWND dialog, DocumentData* document, DWORD fieldId, WORD referenceFlags, DWORD itemData);
// Remove: the chosen item at the index goes and its field's link is cleared. When listedAgain, the
// caller's refill has put it back in list 102, where it is selected (its change posted) and focused.
void RemoveChosenField(HWND dialog, DocumentData* document, int index, DWORD fieldId, bool listedAgain,
                       void (*refill)(HWND dialog));
// Clear All: list 105 emptied, every field's link cleared, the changes of 105 and 101 posted (the
// combo's refills list 102) and the focus given to 102.
void ClearChosenFields(HWND dialog, DocumentData* document);
