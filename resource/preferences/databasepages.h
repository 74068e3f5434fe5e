// The commands of the Database and Index pages of the Preferences dialog and the applying of their
// choices on OK: compressing, the outside index files, the Paradox case sensitivity, the character
// set, the read-only choice and the "SQL" switches. A table opened read-only takes none of them.
#pragma once

#include <string>

#include "resource/framework/dlgprocs.h"
#include "resource/preferences/tableop.h"

// The page procedure the Preferences dialog gives the Database and Index pages (export 118): the
// table options shell, whose commands InstallDatabasePages routes here.
inline constexpr DLGPROC DatabasePageProc = TableOptionsDialogProc;

// A command of the page or of a sub-page: the control, its window and its notification code; OK
// (IDOK from no control) applies the choices. 1 when handled, 0 otherwise.
LRESULT HandleDatabasePageCommand(TableOptionsPage* state, int id, HWND control, int code);

// The table chosen in list 101 is shown, after the shown one's choices are stored.
void ShowTablePage(TableOptionsPage* state);

// Writes the shown sub-page's control states back into its table's record: 0, or -1 when the index
// names could not be kept for want of memory.
int StoreTablePageChoices(TableOptionsPage* state);

// Applies each table's choices as OK does. A compress failure is reported with its table and the
// other changes still apply; a busy table whose question was cancelled keeps that change unapplied.
void ApplyDatabasePage(TableOptionsPage* state);

// The name an index file chosen in the directory has: directory, "\" and the name, each leading
// "..\" of the name removing the directory's last component (never past its root).
std::string ResolveIndexName(const std::string& directory, const std::string& name);

// Adds what the Add Index dialog returned to the index list: one name as it stands, or a directory
// followed by blank-separated names, each added resolved against it. The last one added is selected;
// answers the number added.
int AddChosenIndexNames(HWND list, LPCSTR chosen);

// Installs the commands into the table options pages (start-up).
void InstallDatabasePages();
