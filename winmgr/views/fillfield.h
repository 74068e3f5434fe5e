// Fill Field (IDM_FILL_FIELD): the value in the edited field's editor, changed in the Fill Field
// dialog, stored into that field of every record of the view's found set, each record saved on its
// own, with a progress window that can cancel the walk after the record in hand.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "user.h"
#include "wintypes.h"

// The error code an invalid fill value is reported with.
inline constexpr int16_t kFillValueRefused = -903;

// Fills the field of the view's edited object in every record of the found set: 1 when every record
// was filled, 0 when nothing was done (no edited object or text, Cancel, a refused commit) or the walk
// stopped (a refused value or save, or the progress window cancelled).
int FillFieldInFoundSet(ViewState* state, ViewObjectEntry* edited);
// Runs the dialog over the text block (a global block holding a zero-terminated text): the block,
// possibly reallocated, holding the value chosen on OK; 0 on Cancel (the block left as it was) or
// when memory ran out.
HGLOBAL RunFillFieldDialog(DocumentData* document, DWORD fieldId, HGLOBAL text);
INT_PTR CALLBACK FillFieldDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
