// The "Fixed Length Text File Setup" dialog: the record layout of a fixed-length text file entered in
// a grid (field name, data type, start, width), with the file's character set and whether its first
// line names the fields.
#pragma once

#include "datamgr/documents/opendialog.h"
#include "resource/filedialogs/fixedlength_ids.h"
#include "user.h"

// Runs the dialog modally over the active owner on the set-up record (its layout, count, character
// set, file name and first-row-names flag): 1 after OK, with the layout, count, character set and
// flag stored in the record; 0 after Cancel (the count then 0), or after the low-memory message when
// the dialog cannot be made.
int RunFixedLengthSetup(FixedTextSetup* setup);

extern "C" {
// The dialog's procedure; its parameter is the FixedTextSetup.
INT_PTR CALLBACK FixedLengthSetupDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

// The grid's columns.
inline constexpr int kFixedColumnName = 0;
inline constexpr int kFixedColumnType = 1;
inline constexpr int kFixedColumnStart = 2;
inline constexpr int kFixedColumnWidth = 3;
// The width a memo field of a given layout is shown with.
inline constexpr WORD kFixedMemoWidth = 1024;
