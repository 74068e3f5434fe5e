// Swapping a new table in for an old one.
#include "datamgr/tables/tableswap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/memofile.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/enginestatus.h"
#include "datamgr/tables/createtable.h"
#include "datamgr/tables/temptable.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/dosfile.h"

// Puts a finished table under an old table's name in one of two ways. ReplaceFileKeepingBackup
// exchanges a single file with one atomic rename, while TableSwap moves a table and its side files
// in several renames and logs each in moves_. With the class, the old table is moved aside first
// and the new one moved in after it; then DeleteMovedAside ends a success and Undo a failure. Both
// ways count down the same g_renameFault, so a test can make a chosen rename fail.
std::string WithFileExtension(const std::string& path, LPCSTR extension) {
  char name[kDosMaxPath + 8];
  ReplaceFileExtension(name, path.c_str(), extension);
  return name;
}

std::string NewTableFileName(const std::string& path) {
  const std::string part = FindFileNamePart(path.c_str());
  // The first dot of the name part decides: A.DBF comes back as spelt, while a.b.dbf is compared
  // as ".b.dbf" and goes through WithFileExtension.
  const size_t dot = part.find('.');
  if (dot != std::string::npos && lstrcmpi(part.c_str() + dot, ".dbf") == 0) return path;
  return WithFileExtension(path, ".dbf");
}

BOOL FileExistsByName(const std::string& name) {
  BYTE find[kFindRecordSize];
  return DosFindFirstEntry(name.c_str(), 0x27, find) == 0;
}

namespace {

// Renames left until one fails. Set to 2, the first rename lowers it to 1 and goes through, the
// second lowers it to 0 and fails; from then on it is off.
int g_renameFault = 0;

}  // namespace

void SetTableSwapFault(int n) {
  g_renameFault = n;
}

namespace {

void (*g_replaceStep)(int) = nullptr;

void ReplaceStep(int step) {
  if (g_replaceStep != nullptr) g_replaceStep(step);
}

// A rename is only lasting once the folder that holds the names is on the disk.
void SyncFolderOf(const std::string& path) {
  size_t cut = path.find_last_of('/');
  // "a/b.dbf" gives "a", "/b.dbf" gives "/", and a bare name gives the current folder.
  std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The rename has already happened by now, so a folder that cannot be opened is not reported as a
  // failure.
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

void SetFileReplaceStepHook(void (*hook)(int step)) {
  g_replaceStep = hook;
}

BOOL ReplaceFileKeepingBackup(const std::string& from, const std::string& to, LPCSTR prefix,
                              LPCSTR extension) {
  std::string source;
  std::string target;
  if (ResolveDosPath(from.c_str(), &source) != 0 || ResolveDosPath(to.c_str(), &target) != 0) return FALSE;
  ReplaceStep(0);
  std::string backup;
  struct stat old;
  if (stat(target.c_str(), &old) == 0) {
    // Starting from the target's own path puts the backup in the same folder, as a hard link
    // cannot cross file systems.
    std::string reserved = to;
    if (CreateUniqueFileName(&reserved, prefix, extension) == kEngineOk &&
        ResolveDosPath(reserved.c_str(), &backup) == 0) {
      ReplaceStep(1);
      // The reservation made the name ours; the old file's second link takes it.
      unlink(backup.c_str());
      // Without a link the replacement still goes on; the emptied name tells the later steps that
      // there is no backup to remove.
      if (link(target.c_str(), backup.c_str()) != 0) backup.clear();
      ReplaceStep(2);
    }
    // The rename brings the new file's own mode along, so the old permission bits are set on it
    // beforehand.
    chmod(source.c_str(), old.st_mode & 07777);
  }
  bool moved = !(g_renameFault > 0 && --g_renameFault == 0) && rename(source.c_str(), target.c_str()) == 0;
  if (!moved) {
    if (!backup.empty()) unlink(backup.c_str());
    return FALSE;
  }
  // The folder is synced before the backup goes, so the old contents keep a name until then.
  SyncFolderOf(target);
  ReplaceStep(3);
  if (!backup.empty()) unlink(backup.c_str());
  ReplaceStep(4);
  return TRUE;
}

std::vector<std::string> ExistingSideFiles(const std::string& name, BOOL keepMemo) {
  // The memo names are spelt as the table's, so that a file moved aside and back keeps its case.
  char dbt[kDosMaxPath + 8];
  char fpt[kDosMaxPath + 8];
  MemoFileName(kTableDbase3, name.c_str(), dbt);
  MemoFileName(kTableFoxPro, name.c_str(), fpt);
  const std::string vdx = WithFileExtension(name, ".VDX");
  std::vector<std::string> sides;
  if (!keepMemo) sides = {dbt, fpt};
  if (IsOwnCompanionFile(vdx.c_str())) sides.push_back(vdx);
  sides.push_back(WithFileExtension(name, ".OYZ"));
  std::erase_if(sides, [](const std::string& side) { return !FileExistsByName(side); });
  return sides;
}

BOOL TableSwap::Move(const std::string& from, const std::string& to) {
  if (g_renameFault > 0 && --g_renameFault == 0) return FALSE;
  if (DosRename(from.c_str(), to.c_str()) != 0) return FALSE;
  moves_.emplace_back(from, to);
  return TRUE;
}

BOOL TableSwap::MoveTableAside(const std::string& name, BOOL keepMemo) {
  char reserved[kDosMaxPath + 8];
  lstrcpyn(reserved, name.c_str(), kDosMaxPath);
  if (CreateUniqueFile(reserved, "dbf", "dbf") != kEngineOk) return FALSE;
  std::string backup = reserved;
  // The reservation made the work name ours; the old table file takes it.
  DosDelete(backup.c_str());
  // Marks where this call's moves begin, so that a failure takes back these and leaves earlier
  // entries in the log.
  size_t first = moves_.size();
  BOOL ok = Move(name, backup);
  for (const std::string& side : ExistingSideFiles(name, keepMemo)) {
    if (!ok) break;
    ok = Move(side, WithFileExtension(backup, side.substr(side.rfind('.')).c_str()));
  }
  if (!ok) {
    while (moves_.size() > first) {
      DosRename(moves_.back().second.c_str(), moves_.back().first.c_str());
      moves_.pop_back();
    }
    return FALSE;
  }
  for (size_t i = first; i < moves_.size(); ++i) aside_.push_back(moves_[i].second);
  return TRUE;
}

BOOL TableSwap::MoveTableIn(const std::string& work, const std::string& name, WORD tableType, BOOL memo,
                            LPCSTR companionExtension) {
  if (!Move(work, name)) return FALSE;
  if (memo) {
    char from[kDosMaxPath + 8];
    char to[kDosMaxPath + 8];
    MemoFileName(tableType, work.c_str(), from);
    MemoFileName(tableType, name.c_str(), to);
    SHORT status = RenameMemoFile(tableType, work.c_str(), name.c_str());
    // The rename may have happened although the name field inside could not be written.
    if (FileExistsByName(to) && !FileExistsByName(from)) moves_.emplace_back(from, to);
    // Returned only after the move is logged, so that Undo can also take back a memo file that was
    // renamed despite the error.
    if (status != kEngineOk) return FALSE;
  }
  if (companionExtension != nullptr && std::strcmp(companionExtension, ".LOO") != 0) {
    std::string from = WithFileExtension(work, companionExtension);
    if (FileExistsByName(from)) {
      // MoveTableAside has already taken the table's own .VDX away, so one still standing here is
      // foreign and keeps its name.
      BOOL foreign = FileExistsByName(WithFileExtension(name, ".VDX"));
      if (!Move(from, WithFileExtension(name, foreign ? ".OYZ" : ".VDX"))) return FALSE;
    }
  }
  return TRUE;
}

void TableSwap::Undo() {
  // Backwards order matters: the new table must leave the old name before the old file can return
  // to it. The new files end up under their work names again.
  for (auto it = moves_.rbegin(); it != moves_.rend(); ++it) {
    DosDelete(it->first.c_str());
    DosRename(it->second.c_str(), it->first.c_str());
  }
  moves_.clear();
  aside_.clear();
}

void TableSwap::DeleteMovedAside() {
  for (const std::string& name : aside_) DosDelete(name.c_str());
  aside_.clear();
  // With the old files deleted there is nothing to go back to, so the log is emptied and a later
  // Undo does nothing.
  moves_.clear();
}

SHORT ReopenTableFile(OpenTableRecord* t, BOOL exclusive) {
  // CloseDbfFile takes no table and acts on the current one, so the table has to be selected
  // first.
  SelectTable(t);
  CloseDbfFile();
  int access = t->readOnly ? OF_READ : OF_READWRITE;
  t->dbfHandle = _lopen(t->path, access | (exclusive ? OF_SHARE_EXCLUSIVE : OF_SHARE_DENY_NONE));
  if (t->dbfHandle != HFILE_ERROR) return kEngineOk;
  t->dbfHandle = _lopen(t->path, access | OF_SHARE_DENY_NONE);
  // Says that the asked mode was refused, even when the shared open just above succeeded.
  return kEngineInUse;
}
