// The table options pages of the Preferences dialog: the Database page and the Index page. Each holds,
// for every table of the current document, a sub-page chosen by the table's database type (only the
// selected table's is shown; a type without one leaves the page's text in view), and gathers the
// outside index list that the dBASE and FoxPro index sub-page edits. The sub-pages' commands and the
// saving of their choices are installed by the documents side (SetTableOptionsCommands).
#pragma once

#include <vector>

#include "datamgr/documents/documentdata.h"
#include "resource/preferences/tableop_ids.h"
#include "user.h"

// Page modes.
inline constexpr WORD kTableOptionsDatabaseMode = 0;
inline constexpr WORD kTableOptionsIndexMode = 2;

// The read-only mark of a table whose descriptor is marked read-only.
inline constexpr WORD kTableOptionsReadOnlyMark = 0x8000;
// The three settings of the "SQL" section, in key order.
inline constexpr int kSqlSettingCount = 3;

// What the pages keep for each table of the document, in table order.
struct TableOptionsEntry {
  // The table's outside index files: NUL-ended names one after the other, then an empty name; in the
  // program's default pool (FreeMemory). dBASE and FoxPro tables only; null when none was read.
  LPSTR indexList;
  WORD readOnlyMark;    // kTableOptionsReadOnlyMark when the table is open read-only: nothing applies
  WORD readOnlyChoice;  // "&Make all fields in database read-only"
  DWORD oemChoice;      // 1 "DOS or OS/2 (&PC-8)", 0 "&Windows (ANSI)"
  WORD compressChoice;  // "&Compress" was pressed
  WORD caseSensitive;   // Paradox: "&Case sensitive" chosen
  HWND subPage;         // null: the type has none on this page
  DWORD typeId;
};

// One page's record, kept by the Preferences dialog while it runs (zero it before the page is made);
// the page and its sub-pages share it as their window property.
struct TableOptionsPage {
  HWND closing;       // the window being closed, set while the page tears its sub-pages down
  HWND page;          // the page's own window: null until it is set up and again once torn down
  HWND shown;         // the sub-page shown, null when the selected table's type has none
  WORD currentTable;  // 1-based
  TableOptionsEntry* tables;
  WORD tableCount;
  WORD sqlSettings[kSqlSettingCount];  // "iReadOnly", "iIncludeSystemTable", "iCacheTableNameOn"
  DLGPROC proc;                        // the procedure the page and its sub-pages share
  WORD mode;                           // kTableOptionsDatabaseMode or kTableOptionsIndexMode
  DocumentData* document;
};

// What a Paradox table's driver answers about its secondary indexes: GetSecondaryIndexes the names,
// each ended by a NUL, then an empty one; GetSecondaryIndexInfo (index from 1) a count word and that
// many field numbers (the fields' driver numbers), little-endian.
// The settings the Paradox sub-page shows and writes.
inline constexpr WORD kParadoxCaseSensitiveDefault = 1;

// The sub-page template of a type on a page: 0 for none. serverType: the type is reached through a
// server connection.
UINT TableOptionsSubPage(DWORD typeId, BOOL serverType, WORD mode);

// Shows the table's sub-page (1-based; hiding the one shown before) and loads its controls from the
// table's record: for a dBASE or FoxPro index sub-page the index list, its controls enabled by the
// type's outside-index word; "&Compress" by the type's compress word unless the table is read-only or
// compressing is asked for already; the read-only box and the character set unless the table is
// read-only (the character set also not for a type with browse flags); the Paradox case sensitivity
// and secondary-index lists; the "SQL" switches from the page's record.
void ShowTableOptionsTable(TableOptionsPage* record, WORD table);

// Empties the list box and adds the table's fields by name, each with its field id as item data.
void FillTableFieldList(HWND list, const TableDescriptor& table);

// Enables or disables the index controls of the shown sub-page: with the flag the first index is
// selected and "&Close Index" enabled when there is one.
void EnableIndexControls(TableOptionsPage* record, BOOL enable);

// Builds a new index list from the sub-page's index list box (each name with its NUL, then one more
// NUL), freeing the old one: 0, or -1 out of memory (the old list kept); 0 and no change when the
// sub-page has no index list.
int CollectIndexNames(HWND subPage, LPSTR* indexList);

// The entries of a list box as NUL-ended names one after the other, then an empty name: false out of
// memory (the names left as they were).
bool ReadListBoxNames(HWND list, std::vector<char>* names);

// The commands of the pages and sub-pages (WM_COMMAND as a window procedure gets it, the record
// alongside), and the save of their choices. Until installed, choosing another table in list 101
// shows its sub-page and nothing else is done.
using TableOptionsCommandProc = LRESULT (*)(TableOptionsPage* record, HWND window, WPARAM wParam,
                                            LPARAM lParam);
TableOptionsCommandProc SetTableOptionsCommands(TableOptionsCommandProc proc);

// The handler of TableOptionsDialogProc for the pages and their sub-pages.
LRESULT TableOptionsPageHandler(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// Installs the handler into the dialog procedures' services.
void InstallTableOptionsPages();
