// The Password page of the preferences (template 26488): the document password and, per dBASE,
// Paradox and FoxPro table, the read/write and read-only passwords its driver keeps. Passwords are
// held only masked; an edit shows eight blanks for a password that is set, never the password.
#pragma once

#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentpassword.h"
#include "user.h"

enum PasswordPageControl {
  kPageTableCombo = 101,
  kPageDocumentPasswordEdit = 103,
  kPageReadOnlyPasswordEdit = 106,
  kPageReadWritePasswordEdit = 111,
  kPageAllReadOnlyBox = 115,
  kPageCharacterSetBox = 120,
  kPageIndexList = 132,
  kPageDocumentPasswordBox = 190,
  kPageReadWritePasswordBox = 191,
  kPageReadOnlyPasswordBox = 192,
  kPageSqlReadOnlyBox = 81,
  kPageSqlSystemTablesBox = 82,
  kPageSqlCacheNamesBox = 83
};

// The empty read-only password: it tells the driver to remove the one it keeps.
inline constexpr BYTE kEmptyPasswordLength = 255;

struct PasswordPageEntry {
  PasswordPageEntry() = default;
  PasswordPageEntry(const PasswordPageEntry&) = default;
  PasswordPageEntry& operator=(const PasswordPageEntry&) = default;
  ~PasswordPageEntry();          // wipes the passwords
  std::vector<char> indexNames;  // each name followed by a NUL, ended by an empty name
  WORD openedReadOnly = 0;       // 0x8000 when the table was opened read-only
  WORD readOnlyChoice = 0;
  WORD hasReadOnlyPassword = 0;
  WORD hasReadWritePassword = 0;
  BYTE readOnlyPassword[kMaskedPasswordSize] = {};
  BYTE readWritePassword[kMaskedPasswordSize] = {};
  WORD readWriteBox = 0;
  WORD readOnlyBox = 0;
  WORD option = 0;  // "Make all fields in database read-only"
  WORD characterSet = 0;
  WORD sqlSwitches[3] = {};
  DWORD typeId = 0;
};

struct PasswordPageState {
  PasswordPageState() = default;
  PasswordPageState(const PasswordPageState&) = delete;
  PasswordPageState& operator=(const PasswordPageState&) = delete;
  ~PasswordPageState();
  HWND page = nullptr;
  DocumentData* document = nullptr;
  BYTE documentPassword[kMaskedPasswordSize] = {};
  BYTE documentPasswordExtra = 0;
  WORD selected = 0;  // index of the table shown
  std::vector<PasswordPageEntry> entries;
};

// Fills the state from the current document and the page's controls: 1, or 0 after the low-memory
// message.
int InitPasswordPage(HWND page, WORD unused, PasswordPageState* state, WORD unused2);
// When one of the password edits was changed, has the user retype it: 1 when the page may go on, 0
// when the new password was not confirmed (the edit is put back and has the focus).
WORD AcceptPasswordEdit(WORD unused, PasswordPageState* state);
// Writes the shown table's control states back into its entry: 0, or -1 when memory ran out.
int StorePasswordPageChoices(PasswordPageState* state);
// OK: each writable table's passwords through its driver (the read-only one cleared when either box
// is unchecked, the read/write one when its box is unchecked; a table given no read/write password
// keeps the read-only one it came with) and the document password. 0, or the first driver failure.
int ApplyPasswordPage(PasswordPageState* state);

// The page's work area, kept by the Preferences dialog for the dialog's lifetime.
struct PasswordWorkArea : PasswordPageState {};

// The page's dialog procedure: at WM_INITDIALOG the work area comes as the creation parameter; at
// WM_COMMAND 1 (OK) with lParam 0 the passwords are applied; choosing another table keeps the shown
// one's choices; a password box clicked or an edit left has its new password retyped.
INT_PTR CALLBACK PasswordPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);

// Before OK or Save Default: 1 when nothing typed waits for confirmation (or the page was never
// made); 0 when a typed password was not confirmed (the field is reset and has the focus).
WORD ConfirmPendingPassword(WORD unused, PasswordWorkArea* area);
