// The Drop-Down List dialog of a field object: the list it offers in browse mode, either items typed
// in by the designer or the values stored in a field (optionally shown through a describing field and
// filtered by a field of the current record, chosen in the Define Filter dialog).
#pragma once

#include "user.h"

// Kinds of list.
inline constexpr WORD kDropDownNoList = 0;
inline constexpr WORD kDropDownTypedItems = 1;
inline constexpr WORD kDropDownFromField = 2;

// Spare bytes after the entries of a packed item block.
inline constexpr DWORD kItemBlockSpare = 67;
// Values a refill takes from the list field at a time, and the most it shows.
inline constexpr WORD kDropDownFillStep = 20;
inline constexpr int kDropDownMostValues = 200;
// The longest text a grid row gives up as an item.
inline constexpr int kDropDownItemText = 256;

// The caller's request, edited in place; the caller keeps it only when the dialog ends with 1. The
// item block (16-bit count, 16-bit entry length, the entries, kItemBlockSpare bytes) belongs to it.
struct DropDownListRequest {
  HWND dialog;
  DWORD fieldId;    // the object's field
  WORD listKind;    // kDropDown...
  HGLOBAL items;    // the typed items, or null
  DWORD listField;  // whose values make the list, kNoField none
  DWORD descriptionField;
  DWORD filterField;       // of the list field's table, filtered on
  DWORD filterValueField;  // of the current record, whose value filters
  HWND grid;
  WORD rowHeight;
  WORD visibleRows;  // the fewest rows the grid is kept at
  WORD filterAllowed;
  WORD showArrow;
  WORD captionFlag;  // nonzero "Drop-Down List", 0 "Field Box and List"
  HWND defineFilterDialog;
};

// Runs the dialog modally on the request over the active owner: 1 after OK, else 0. Filtering is
// allowed unless a table of the current document is of database type 2.
int RunDropDownListDialog(DropDownListRequest* request);

extern "C" {
INT_PTR CALLBACK DropDownListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DefineFilterDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

// WM_INITDIALOG of the Drop-Down List dialog: 0 (the focus set here); a request without a field
// ends the dialog with 0.
LRESULT InitDropDownListDialog(HWND dialog, DropDownListRequest* request);
void DropDownListCommand(DropDownListRequest* request, int id, HWND control, int code);
// Every item of the list box in a block (the old one reallocated when given); null when memory
// fails (the old block then unchanged).
HGLOBAL PackListBoxItems(HGLOBAL old, HWND listBox);
// The Define Filter dialog's WM_DESTROY: its window property removed (from the window the request
// names) and the request's window cleared; the removed value.
HANDLE CloseDefineFilterDialog(DropDownListRequest* request);
