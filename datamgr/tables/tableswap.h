// Putting a newly built table in the place of an old one: the old files are moved aside under a
// work name first and deleted only when the new ones stand under the old name, so that a failure at
// any point can put the old table back as it was.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "wintypes.h"

// The files beside a table file (name: its .dbf) that are there and belong to it: its memo files
// unless keepMemo, its own ".VDX" companion (not another program's), its ".OYZ".
std::vector<std::string> ExistingSideFiles(const std::string& name, BOOL keepMemo);

class TableSwap {
 public:
  // Renames from to to (which must be free) and remembers it for Undo.
  BOOL Move(const std::string& from, const std::string& to);
  // Moves the table file (name: its .dbf) and the files beside it (both memo files unless keepMemo,
  // its own ".VDX", ".OYZ") aside under a fresh work name in the same folder. FALSE with nothing
  // moved on failure.
  BOOL MoveTableAside(const std::string& name, BOOL keepMemo);
  // Renames the new table's files to the old name: its .dbf, its memo file when asked, its companion
  // (companionExtension, or none for ".LOO"/null; it becomes ".OYZ" beside a foreign ".VDX").
  BOOL MoveTableIn(const std::string& work, const std::string& name, WORD tableType, BOOL memo,
                   LPCSTR companionExtension);
  // Undoes every move, last first: files that stand under a moved-to name go back.
  void Undo();
  // The old files moved aside are no longer needed.
  void DeleteMovedAside();

 private:
  std::vector<std::pair<std::string, std::string>> moves_;  // from, to
  std::vector<std::string> aside_;
};

// Puts the file from in the place of the file to in one atomic rename, so that whatever happens
// the name to holds either the old file or the new one. The old file is first kept under a fresh
// name PREFIX + hexadecimal + "." + EXTENSION beside it (a second link, not a copy), deleted once
// the new file stands; the new file takes the old one's permissions. FALSE when the new file could
// not be put in place: the old file is then as it was, and from is left for the caller. The backup
// is only kept where the file system has links and the name can be had; the rename alone keeps
// the name whole.
BOOL ReplaceFileKeepingBackup(const std::string& from, const std::string& to, LPCSTR prefix,
                              LPCSTR extension);
// Tests: called at each point of ReplaceFileKeepingBackup (0 before anything, 1 the backup name
// reserved, 2 the backup linked, 3 the new file renamed in, 4 the backup deleted), so that a test
// can stop the program there.
void SetFileReplaceStepHook(void (*hook)(int step));

std::string WithFileExtension(const std::string& path, LPCSTR extension);
// The file a new table of that name is made in: the name as given when its extension is ".dbf" in
// any case, so that the file holds the name the caller keeps; else the name with ".dbf".
std::string NewTableFileName(const std::string& path);
BOOL FileExistsByName(const std::string& name);

struct OpenTableRecord;
// Closes the current table's file and opens it again, exclusively or shared (read-write): 0, or
// kEngineInUse when it cannot be opened so (it is then opened shared again).
SHORT ReopenTableFile(OpenTableRecord* table, BOOL exclusive);

// Tests: the n-th rename of a swap from now on fails (0: none), to stand for a rename refused part
// way through.
void SetTableSwapFault(int n);
