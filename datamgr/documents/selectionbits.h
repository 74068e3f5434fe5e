// The attribute bits that view objects keep as bits, over the selected objects of the current
// view's page: set on every selected object, or the bits they all share. The objects are reached
// only through their handlers' messages.
#pragma once

#include "datamgr/documents/viewrecord.h"

// The selected objects of the current view's current page (0 without a view or page).
WORD CountSelectedObjects();

// Calls visit for each selected object of the current page's drawing chain from first (1-based) on,
// until it answers false.
using SelectedObjectVisitor = bool (*)(ViewObjectEntry* object, void* context);
void ForEachSelectedObject(WORD first, SelectedObjectVisitor visit, void* context);
// The head of the current page's drawing chain, 0 without a page.
WORD SelectionChainHead();

// Sets attribute bit 1 (value 2) from the values under the mask on every selected object of the
// chain from the object at first (1-based) on; only bit 1 is passed on. Nothing without a selection.
void SetSelectionAttributeBits(DWORD values, DWORD mask, WORD first);

// The bits of the first selected object from first on into *values, and into *mask the bits that
// every selected object holds alike and that apply to each. FALSE, with both 0, when none is selected.
BOOL GetCommonSelectionAttributeBits(DWORD* values, DWORD* mask, WORD first);
