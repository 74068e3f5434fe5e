/*
 * Walks a fixed id table and switches each control found in the dialog.
 */
#include "resource/styles/dataentrygroup.h"

void EnableDataEntryGroup(HWND dialog, BOOL enable) {
  for (int id : kDataEntryGroupControls)
    if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, enable ? TRUE : FALSE);
}
