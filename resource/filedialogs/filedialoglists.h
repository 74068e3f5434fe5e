// The lists and panels of the program's file dialogs: every WM_COMMAND of their hooks, the switch
// between the DOS controls and the server controls, the subclassed directory, database and drive
// lists, the owner-drawn items, the connections in the drive box and the file information panel.
#pragma once

#include "user.h"

struct FileDialogState;
struct ServerConnection;

// The program's message that refreshes the directory or database list (wParam: the type position).
inline constexpr UINT kRefreshDialogList = 1924;
// The markers that end the names of database files in the directory and database lists.
inline constexpr BYTE kClosedDatabaseMarker = 0xFF;
inline constexpr BYTE kOpenDatabaseMarker = 0xFE;
// The longest connection text in the drive box.
inline constexpr int kConnectionTextLimit = 80;

// What a listing hands each name to: the target list (a list box, combo box or edit), the name to
// mark (flag bit 0), the pattern a name must match (empty: all), where to insert (-1: append), and
// the type and connection the names belong to.
struct AddListItemRecord {
  LPCSTR currentName;
  HWND target;
  WORD flags;
  LPCSTR pattern;
  int insertAt;
  int typeIndex;
  ServerConnection* connection;
};
inline constexpr WORD kMarkCurrentName = 0x0001;

// Adds one name to the record's target (skipped unless it matches the pattern); 1 to stop the listing
// when the add failed, else 0.
int AddListItemCallback(LPCSTR name, AddListItemRecord* record);
// Hands each name of a driver's list (each zero-terminated, ended by an empty one) to the callback.
void AddListedNames(LPCSTR names, AddListItemRecord* record);

// The marked index of a list (-1 none or while it is refilled).
int GetFileDialogListMark(HWND list);
void SetFileDialogListMark(HWND list, int index);

// The drive box items of connections: their item data and back.
DWORD ConnectionItemData(ServerConnection* connection);
ServerConnection* ConnectionFromItemData(DWORD data);
// Adds the connection to the combo box with its text shortened to the box; the item or -1.
int AddConnectionToCombo(HWND combo, ServerConnection* connection);
// Selects the connection's item in the drive box.
void SelectConnectionItem(FileDialogState* state, ServerConnection* connection);
// After the common dialog refilled its drives: the connection that was selected is selected again.
void KeepConnectionSelected(FileDialogState* state);

// Subclasses the directory and database lists and the drive box; undoes it.
void SubclassFileDialogLists(FileDialogState* state);
void UnsubclassFileDialogLists(FileDialogState* state);

// The WM_COMMAND handler of the file dialogs' hooks: nonzero when the common dialog must not handle it.
int HandleFileDialogCommand(FileDialogState* state, int id, HWND control, int code);

// Switch between the DOS controls and the server controls (browse flags of the type).
void ShowServerControls(FileDialogState* state, BOOL show, WORD flags);
void ShowServerBox(FileDialogState* state, BOOL show);
void ShowTableList(FileDialogState* state, BOOL show);

// Applies a typed or chosen path (the path is left holding the name part): 1 when a connection's
// category was applied, 0 without a logged-in connection or for an invalid path.
int ParseDialogPath(FileDialogState* state, int typeIndex, DWORD itemData, LPSTR path, int entry,
                    WORD browseFlags);
// The logged-in connection for the record (or a new one of the type), asking the user as needed; null
// when none was made.
ServerConnection* ConnectToServer(ServerConnection* record, int typeIndex);
void FillDatabaseList(FileDialogState* state, int entry, ServerConnection* connection,
                      LPCSTR currentCategory);
void FillServerTableList(FileDialogState* state, int entry, ServerConnection* connection, LPCSTR pattern);

// The drive or directory chosen in a list as DlgDirSelect gives it, "[*name*]" as "name:".
BOOL GetDialogDirectory(HWND dialog, LPSTR path, int listId);

// WM_DRAWITEM and WM_MEASUREITEM of the owner-drawn lists and boxes; nonzero when handled.
int DrawFileDialogItem(FileDialogState* state, int id, const DRAWITEMSTRUCT* item);
int MeasureFileDialogItem(HWND dialog, MEASUREITEMSTRUCT* item);

// The file information panel (121) for a file of the current directory.
void ShowFileInformation(FileDialogState* state, LPCSTR name);

extern "C" {
LRESULT CALLBACK DirectoryListSubclassProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam);  // 130
LRESULT CALLBACK DriveBoxSubclassProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam);        // 65
}
