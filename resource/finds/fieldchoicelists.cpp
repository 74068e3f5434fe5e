/*
 * Keeps a dialog's chosen list and the document's field links in step: adding a field links it,
 * removing or clearing unlinks it. Changing a list by message sends no notification, so these
 * helpers post one, and the dialog's own handler updates its buttons and lists afterwards. No
 * state is held here; it lies in the document and in the items' data.
 */
#include "resource/finds/fieldchoicelists.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/summarykeys.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/listhelpers.h"
#include "utils/fieldservices.h"

namespace {

constexpr int kTextRoom = 256;

LRESULT Item(HWND dialog, int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessage(dialog, id, msg, wParam, lParam);
}

}  // namespace

WORD ChoiceShownTable(HWND dialog) {
  const LRESULT at = Item(dialog, kChoiceTables, CB_GETCURSEL);
  if (at < 0) return 0;
  // The item data is a field id with the table in its high word: 0x00030000 gives table 3.
  return HIWORD(static_cast<DWORD>(Item(dialog, kChoiceTables, CB_GETITEMDATA, static_cast<WPARAM>(at))));
}

void PostChoiceChange(HWND dialog, int id) {
  // List boxes and combo boxes share the selection-change code.
  PostControlNotification(id, LBN_SELCHANGE, dialog);
}

void ClearChoiceSelection(HWND dialog, int id) {
  Item(dialog, id, LB_SETCURSEL, static_cast<WPARAM>(-1));
  PostChoiceChange(dialog, id);
}

int AddChosenField(HWND dialog, DocumentData* document, DWORD fieldId, WORD referenceFlags, DWORD itemData) {
  char text[kTextRoom] = "";
  FormatFieldReference(document, fieldId, text, referenceFlags);
  SetLinkedField(document, fieldId, fieldId);
  const auto at =
      static_cast<int>(Item(dialog, kChoiceChosen, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  if (at >= 0)
    Item(dialog, kChoiceChosen, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(itemData));
  return at;
}

void RemoveChosenField(HWND dialog, DocumentData* document, int index, DWORD fieldId, bool listedAgain,
                       void (*refill)(HWND dialog)) {
  // The link goes first, because a refill that leaves out linked fields would otherwise miss this
  // one and there would be nothing to select.
  SetLinkedField(document, fieldId, 0);
  if (listedAgain) {
    if (refill) refill(dialog);
    SelectListItemByData(GetDlgItem(dialog, kChoiceFields), static_cast<LONG>(fieldId));
    PostChoiceChange(dialog, kChoiceFields);
    SetFocus(GetDlgItem(dialog, kChoiceFields));
  }
  // The index still holds here, since the changes posted above are handled only after this
  // function returns.
  Item(dialog, kChoiceChosen, LB_DELETESTRING, static_cast<WPARAM>(index));
  PostChoiceChange(dialog, kChoiceChosen);
}

void ClearChosenFields(HWND dialog, DocumentData* document) {
  Item(dialog, kChoiceChosen, LB_RESETCONTENT);
  ResetFieldMarks(document);
  PostChoiceChange(dialog, kChoiceChosen);
  PostChoiceChange(dialog, kChoiceTables);
  SetFocus(GetDlgItem(dialog, kChoiceFields));
}
