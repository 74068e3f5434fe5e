/*
 * Draws the items of two field lists and leaves the answer in DWLP_MSGRESULT, where a dialog
 * message's result is read.
 */
#include "resource/views/panelfieldlists.h"

#include "resource/framework/listhelpers.h"

void DrawPanelFieldLists(HWND dialog, const DRAWITEMSTRUCT* item) {
  const bool ours = item && (item->CtlID == kPanelDatabaseFields || item->CtlID == kPanelChosenFields);
  if (ours) DrawFieldListItem(dialog, item);
  SetWindowLongPtr(dialog, DWLP_MSGRESULT, ours ? 1 : 0);
}
