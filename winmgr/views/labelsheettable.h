// Label sheets: one sheet's lengths and counts, the table of built-in sheets the program carries and
// the custom sheets the user keeps in VELQUIST.INI ("MaxLabelIndex" and a section "CustomLabel%d" a
// sheet).
#pragma once

#include "user.h"
#include "wintypes.h"

// A sheet as the built-in table and the custom sheets keep it (all values signed 16-bit).
struct StoredLabelSheet {
  SHORT unit;  // the measure unit of the lengths; 0 in the built-in table: no dimensions ("Other")
  SHORT width;
  SHORT height;
  SHORT columns;  // labels across
  SHORT rows;     // labels down
  SHORT feed;     // 1 tractor feed, 0 sheets
  SHORT topMargin;
  SHORT leftMargin;
  SHORT horizGap;
  SHORT vertGap;
};

// One entry of the built-in table: a 32-byte name (blank-padded, zero-ended), then the ten values.
inline constexpr DWORD kLabelSheetEntrySize = 52;
inline constexpr int kLabelSheetNameSize = 32;

// The index-th entry (from 0) of a table of entries: FALSE at the entry that ends the table (first
// byte 0), past the table's end or for a table too short to hold it. The name loses its padding.
BOOL ReadLabelSheetEntry(const BYTE* table, DWORD size, WORD index, StoredLabelSheet* sheet, LPSTR name,
                         int nameSize);
// The same from the program's table (RCDATA 26997); FALSE as well when the table is missing.
BOOL ReadBuiltInLabelSheet(WORD index, StoredLabelSheet* sheet, LPSTR name, int nameSize);
// The number of built-in sheets, 0 when the table is missing.
WORD CountBuiltInLabelSheets();

// The custom sheet of that number: TRUE when its section holds every key with a value a sheet can
// have (no key missing, no negative length or count, a unit from 2 to 5); otherwise FALSE with only
// feed set, to 3855 when "FeedFlag" is missing.
inline constexpr SHORT kCustomLabelMissing = 3855;
BOOL ReadCustomLabel(WORD number, StoredLabelSheet* sheet);
// The name of the custom sheet of that number (empty when none): its length.
int ReadCustomLabelName(WORD number, LPSTR name, int size);
// The first number from 1 to MaxLabelIndex whose section has no "Width" (or 0), else MaxLabelIndex + 1.
WORD FindFreeCustomLabelIndex();
// Adds each custom sheet's name to the combo box with item data (1 in the high word, its number in
// the low word); the sheets ReadCustomLabel refuses are left out. The number added.
int FillCustomLabelList(HWND combo);
inline constexpr WORD kCustomLabelItemTag = 1;
// Writes the sheet as custom label number (its name and the ten values, "%d" each), raising
// MaxLabelIndex to the number; FALSE when the file could not be written.
BOOL WriteCustomLabel(WORD number, LPCSTR name, const StoredLabelSheet& sheet);
// Removes the custom label's section; FALSE when the file could not be written.
BOOL DeleteCustomLabel(WORD number);
