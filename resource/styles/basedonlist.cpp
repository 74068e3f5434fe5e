/*
 * Fills combo boxes with an array's style names and keeps each style's id as item data, so entries
 * are found, removed and selected by id. The based-on list starts as the full name list, gains a
 * none entry and loses the style itself. The parent is selected last, because deleting an item
 * shifts the positions after it.
 */
#include "resource/styles/basedonlist.h"

#include "resource/framework/listhelpers.h"
#include "resource/framework/lists_ids.h"
#include "user.h"
#include "utils/message.h"

namespace {

int AddComboItem(HWND combo, LPCSTR text, LONG data) {
  const auto at = static_cast<int>(SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  if (at >= 0) SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
  return at;
}

}  // namespace

int FillStyleNameCombo(const RStyleArray& styles, HWND combo) {
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  int added = 0;
  for (size_t i = 0; i < styles.elements.size(); ++i) {
    const RStyleSheet* style = styles.elements[i];
    // Skipped slots still advance i, so an id keeps the style's true index in the array.
    if (!style || !GetStringText(style->name)[0]) continue;
    if (AddComboItem(combo, GetStringText(style->name),
                     MakeStyleId(static_cast<WORD>(i), styles.arrayFlag)) >= 0)
      ++added;
  }
  return added;
}

void InitBasedOnStyle(HWND combo, const RStyleArray& styles, LONG styleId, LONG basedOn) {
  FillStyleNameCombo(styles, combo);
  char none[64] = {};
  LoadStringChecked(IDS_NONE, none, sizeof none);
  AddComboItem(combo, none, kNoStyleId);
  if (styleId != kNoStyleId) {
    const int self = FindListItemByData(combo, styleId);
    if (self >= 0) SendMessage(combo, CB_DELETESTRING, static_cast<WPARAM>(self), 0);
  }
  // A style recorded as its own parent falls through to the none entry.
  int selected = basedOn == styleId ? -1 : FindListItemByData(combo, basedOn);
  if (selected < 0) selected = FindListItemByData(combo, kNoStyleId);
  SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}
