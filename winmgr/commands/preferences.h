// The Preferences dialog: seven pages chosen by tabs (Display, Order, Password, Dialer, Database,
// Index, General), each made when first shown and kept until the dialog ends, told to apply on OK
// and on Save Default; the Display and General pages; the defaults for new objects; the grid words.
#pragma once

#include "datamgr/finds/orderpage.h"
#include "datamgr/records/viewstate.h"
#include "resource/finds/sortdialog.h"
#include "resource/preferences/objectdefaults.h"
#include "resource/preferences/passwordpage.h"
#include "resource/preferences/tableop.h"
#include "user.h"
#include "winmgr/commands/defaultsorts.h"

inline constexpr int kPreferencesPageCount = 7;
enum PreferencesPage : int {
  kDisplayPage = 0,
  kOrderPage,
  kPasswordPage,
  kDialerPage,
  kDatabasePage,
  kIndexPage,
  kGeneralPage,
};

// The option word the dialog edits for its caller.
inline constexpr WORD kOptionPreviewMask = 0x0003;  // 2 download data before previewing, 1 do not
inline constexpr WORD kOptionDownloadBeforePreview = 2;
inline constexpr WORD kOptionNoDownloadBeforePreview = 1;
inline constexpr WORD kOptionAddNewFieldsToView = 0x0400;
inline constexpr WORD kOptionFullRecordLock = 0x8000;

// The dialog's answer when OK changed the default sort of the current view's main table.
inline constexpr INT_PTR kPreferencesMainSortChanged = 32769;

// The work area of the Database and Index pages.
using TableOptionsWorkArea = TableOptionsPage;
// What a page of the Password, Database or Index kind is handed: its kind and the three work areas.
struct PreferencesPageContext {
  WORD kind;  // 0 database, 1 password, 2 index
  TableOptionsWorkArea* database;
  PasswordWorkArea* password;
  TableOptionsWorkArea* index;
};

struct PreferencesState {
  HWND pages[kPreferencesPageCount];
  DLGPROC procs[kPreferencesPageCount];  // null: the page was never made
  WORD currentPage;
  TableOptionsWorkArea databaseArea;
  PasswordWorkArea passwordArea;
  TableOptionsWorkArea indexArea;
  PreferencesPageContext contexts[3];
  WORD* options;
  ObjectDefaults* defaults;
  DefaultSortState sorts;
  // The default-sort page's request over the lists of sorts.
  SortDialogRequest sortRequest;
  // The document's tables the default sorts apply to (count sorts.tableCount), and how.
  DefaultSortTable* tables;
  const DefaultSortServices* sortServices;
  BOOL mainSortChanged;
  // The pages added to the dialog: made from these when first shown.
  DLGPROC addedProcs[kPreferencesPageCount];
  UINT addedTemplates[kPreferencesPageCount];
  LPARAM addedData[kPreferencesPageCount];
};

// What the dialog reads of the current view, document and frame; the window side installs it when
// views exist. Without one (or with a null answer) no view is current and no document open.
struct PreferencesHost {
  // The current view: its display flags word, whether its field picker is open, its mode word.
  BOOL (*currentView)(WORD* displayFlags, BOOL* fieldPickerOpen, WORD* mode) = nullptr;
  void (*setViewDisplayFlags)(WORD displayFlags) = nullptr;
  // Whether the current document hides its view tabs, and the change of it.
  BOOL (*viewTabsHidden)() = nullptr;
  void (*setViewTabsHidden)(BOOL hidden) = nullptr;
  // Shows or hides the design rulers of the current view.
  void (*showRulers)(BOOL show) = nullptr;
  HWND (*viewWindow)() = nullptr;
  // Fills a list with the named styles, and runs the Named Styles dialog.
  void (*fillStyleNames)(HWND list) = nullptr;
  int (*runNamedStyles)() = nullptr;
};
void SetPreferencesHost(const PreferencesHost* host);

// The display flags the Display page shows are the view state's (datamgr/records/viewstate.h); this
// one more bit of the word makes the data commands available.
inline constexpr WORD kViewDataCommands = 0x1000;

// 0 cancelled or not started, 1 after OK or Save Default, kPreferencesMainSortChanged when OK
// changed the main table's default sort. The sort state's lists are the caller's: entries the
// dialog leaves in the array are freed by the caller, as RunPreferencesDialog does with its copies.
INT_PTR RunPreferencesDialogOn(PreferencesState* state, HWND owner);
// Shows the page, making it first when it was never shown; FALSE when it cannot be made.
BOOL ShowPreferencesPage(HWND dialog, int index);
// Copies the default sorts handed in, runs the dialog and frees what is left of the copies.
INT_PTR RunPreferencesDialog(ObjectDefaults* defaults, WORD* options, const DefaultSortState* sorts);
// Command 5545 of the frame: the current view's settings (none yet: the defaults for new objects and
// the option word from the settings) through the dialog.
LRESULT RunPreferences();

INT_PTR CALLBACK PreferencesDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Gives the page its tab; the page itself is made (a hidden child dialog from its template, with its
// data as parameter) when first shown. 1 on success, 0 on failure.
BOOL AddPreferencesPage(HWND dialog, int index, DLGPROC proc, UINT pageTemplate, UINT captionId,
                        LPARAM pageData);

INT_PTR CALLBACK DisplayPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK GeneralPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
void InitDisplayPage(HWND page, PreferencesState* state);
void ApplyDisplayPage(HWND page, PreferencesState* state, int button);
void InitGeneralPage(HWND page, PreferencesState* state);
void ApplyGeneralPage(HWND page, PreferencesState* state, int button);

// Writes the defaults for new objects and the option word's keys to the settings.
void SaveObjectDefaults(const ObjectDefaults* defaults, const WORD* options);

// The grid words both ways: the unit and width texts as the lists show them.
BOOL GridWordFromTexts(LPCSTR unit, LPCSTR width, WORD* grid);
// FALSE when the division count is none of the unit's widths (the texts then name the first).
BOOL GridTextsFromWord(WORD grid, LPSTR unit, int unitSize, LPSTR width, int widthSize);
