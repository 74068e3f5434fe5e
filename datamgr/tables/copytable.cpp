// Copying and compacting built-in tables.
#include "datamgr/tables/copytable.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/companionsettings.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/memofile.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/outsideindex.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/enginestatus.h"
#include "datamgr/tables/createtable.h"
#include "datamgr/tables/restructure.h"
#include "datamgr/tables/tableswap.h"
#include "datamgr/tables/temptable.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/dosfile.h"
#include "utils/memory.h"

namespace {

// Copies move a mebibyte at a time: the system copies large reads and writes far faster than the
// pieces of 64 KiB the tables' old limits suggest, most of all pieces not a whole number of pages.
constexpr UINT kTransferBytes = 1u << 20;
constexpr UINT kSmallestTransfer = 32;
constexpr UINT kCompactBuffer = 8192;
constexpr UINT kCompactBufferPicture = 4096;
constexpr UINT kCompactBufferMemo = 7680;

// The transfer buffer: halved while memory is refused.
BYTE* TakeBuffer(UINT* size) {
  for (UINT s = kTransferBytes; s >= kSmallestTransfer; s /= 2) {
    auto* block = static_cast<BYTE*>(AllocUnfilledGlobalBlock(s));
    if (block != nullptr) {
      *size = s;
      return block;
    }
  }
  return nullptr;
}

BOOL WriteAll(HFILE file, const BYTE* data, UINT count) {
  return count == 0 || _lwrite(file, data, count) == count;
}

// Reads count bytes at an offset through the engine's read-with-wait: 0, 1000 short (got tells),
// kEngineBusy, kEngineFileError.
SHORT ReadAt(HFILE file, DWORD offset, BYTE* buffer, UINT count, UINT* got) {
  *got = 0;
  if (_llseek(file, static_cast<LONG>(offset), FILE_BEGIN) != static_cast<LONG>(offset))
    return kEngineFileError;
  return ReadWithWait(file, buffer, count, got);
}

// Copies a whole file into a new one (exclusive create): 0 or kEngineFileError.
SHORT CopyWholeFile(LPCSTR from, LPCSTR to, BYTE* buffer, UINT size) {
  HFILE in = _lopen(from, OF_READ | OF_SHARE_DENY_NONE);
  if (in == HFILE_ERROR) return kEngineFileError;
  OFSTRUCT of{};
  HFILE out = OpenFile(to, &of, OF_CREATE | OF_READWRITE | OF_SHARE_EXCLUSIVE);
  SHORT status = out == HFILE_ERROR ? kEngineFileError : kEngineOk;
  while (status == kEngineOk) {
    UINT got = _lread(in, buffer, size);
    if (got == static_cast<UINT>(HFILE_ERROR)) status = kEngineFileError;
    if (got == 0 || status != kEngineOk) break;
    if (!WriteAll(out, buffer, got)) status = kEngineFileError;
  }
  _lclose(in);
  if (out != HFILE_ERROR && _lclose(out) != 0) status = kEngineFileError;
  return status;
}

// Moves the records that are not deleted to the front of the piece: their count. A kept record's
// flag byte becomes a blank when asked.
DWORD KeepLiveRecords(BYTE* piece, DWORD records, WORD length, BOOL blankFlag) {
  DWORD kept = 0;
  for (DWORD r = 0; r < records; ++r) {
    BYTE* record = piece + static_cast<std::size_t>(r) * length;
    if (record[0] == '*') continue;
    if (kept != r) std::memmove(piece + static_cast<std::size_t>(kept) * length, record, length);
    if (blankFlag) piece[static_cast<std::size_t>(kept) * length] = ' ';
    ++kept;
  }
  return kept;
}

void RefreshIdentity(OpenTableRecord* t) {
  struct stat st;
  if (t->dbfHandle >= 0 && fstat(t->dbfHandle, &st) == 0) {
    t->fileDevice = st.st_dev;
    t->fileInode = st.st_ino;
  }
}

}  // namespace

SHORT CopyTable(OpenTableRecord* t, LPCSTR newPath) {
  if (t->hasUnsupportedFields) return kUnsupportedFields;
  SelectTable(t);
  std::string target = NewTableFileName(newPath);
  // Writing over an open table (the source among them) would destroy what is being read.
  if (FindOpenTable(target.c_str()) != nullptr) return kEngineInUse;
  // Over an existing table the copy is made under a work name and put in its place when complete.
  BOOL replacing = FileExistsByName(target);
  std::string name = target;
  if (replacing) {
    char work[kTablePathSize];
    lstrcpyn(work, target.c_str(), kTablePathSize);
    if (CreateUniqueFile(work, "dbf", "dbf") != kEngineOk) return kEngineFileError;
    name = work;
  }
  OFSTRUCT of{};
  HFILE out = OpenFile(name.c_str(), &of, OF_CREATE | OF_READWRITE | OF_SHARE_EXCLUSIVE);
  if (out == HFILE_ERROR) {
    if (replacing) DosDelete(name.c_str());
    return kEngineFileError;
  }
  UINT size = 0;
  BYTE* buffer = TakeBuffer(&size);
  SHORT status = buffer == nullptr ? kOutOfMemory : kEngineOk;

  // The header, with today's date.
  WORD length = t->fileRecordLength;
  DWORD header = t->headerLength;
  for (DWORD done = 0; status == kEngineOk && done < header;) {
    UINT want = header - done < size ? header - done : size;
    UINT got = 0;
    status = ReadAt(t->dbfHandle, done, buffer, want, &got);
    if (status == kEngineNothingDone) status = kEngineFileError;
    if (status != kEngineOk) break;
    if (done == 0) {
      DosClock today;
      GetDosClock(&today);
      buffer[1] = static_cast<BYTE>(today.year - 1900);
      buffer[2] = today.month;
      buffer[3] = today.day;
      if (size < length) status = kOutOfMemory;
    }
    if (status == kEngineOk && !WriteAll(out, buffer, want)) status = kEngineFileError;
    done += want;
  }
  DWORD records = 0;
  if (status == kEngineOk) status = ReadRecordCount(t, &records);

  // The records, without the deleted ones.
  DWORD written = 0;
  DWORD perPiece = buffer != nullptr && length > 0 ? size / length : 0;
  for (DWORD done = 0; status == kEngineOk && done < records;) {
    DWORD want = records - done < perPiece ? records - done : perPiece;
    UINT got = 0;
    status = ReadAt(t->dbfHandle, header + done * length, buffer, want * length, &got);
    if (status == kEngineNothingDone) status = kRecordFileShort;
    if (status != kEngineOk) break;
    DWORD kept = KeepLiveRecords(buffer, want, length, FALSE);
    if (!WriteAll(out, buffer, kept * length)) status = kEngineFileError;
    written += kept;
    done += want;
  }
  if (status == kEngineOk) {
    BYTE mark = kDbfEndOfFile;
    BYTE count[4];
    WriteLE32(count, written);
    if (!WriteAll(out, &mark, 1) || _llseek(out, 4, FILE_BEGIN) != 4 || !WriteAll(out, count, 4))
      status = kEngineFileError;
  }
  if (_lclose(out) != 0 && status == kEngineOk) status = kEngineFileError;

  // The memo file as it is: every block the copied records name stays valid.
  char memoFrom[kDosMaxPath + 8];
  char memoTo[kDosMaxPath + 8];
  MemoFileName(t->tableType, t->path, memoFrom);
  MemoFileName(t->tableType, name.c_str(), memoTo);
  // A table whose memo file is missing is copied without one, as it stands.
  BOOL memo = t->hasMemoFields != 0 && FileExistsByName(memoFrom);
  if (status == kEngineOk && memo) {
    if (t->memoHandle >= 0) DosCommit(t->memoHandle);
    status = CopyWholeFile(memoFrom, memoTo, buffer, size);
  }
  FreeGlobalBlock(buffer);
  if (status == kEngineOk) {
    SelectTable(t);
    status = WriteCopyCompanion(name.c_str());
  }
  SelectTable(t);
  if (status == kEngineOk && replacing) {
    TableSwap swap;
    LPCSTR companion = FileExistsByName(WithFileExtension(name, ".OYZ")) ? ".OYZ" : ".VDX";
    if (swap.MoveTableAside(target, FALSE) && swap.MoveTableIn(name, target, t->tableType, memo, companion)) {
      swap.DeleteMovedAside();
      return kEngineOk;
    }
    swap.Undo();
    status = kEngineFileError;
  }
  if (status != kEngineOk) {
    DosDelete(name.c_str());
    if (memo) DosDelete(memoTo);
    std::string vdx = WithFileExtension(name, ".VDX");
    if (IsOwnCompanionFile(vdx.c_str())) DosDelete(vdx.c_str());
    DosDelete(WithFileExtension(name, ".OYZ").c_str());
    return status;
  }
  return kEngineOk;
}

namespace {

// What a compaction writes: the work table file beside the table and, when the memo file is compacted
// too, the new memo file beside it with its next free block.
struct CompactWork {
  std::string name;  // the table file
  char work[kTablePathSize] = {};
  HFILE out = HFILE_ERROR;
  BOOL compactMemo = FALSE;
  char newMemo[kDosMaxPath + 8] = {};
  HFILE memoOut = HFILE_ERROR;
  DWORD nextBlock = 0;
  UINT pieceBytes = 0;  // records are copied this many bytes at a time
  std::vector<BYTE> buffer;
  DWORD kept = 0;  // the records written
};

// The work table file under a unique name, open exclusive. dBASE IV memo files keep their free
// chain, so their values stay where they are; other memo files are compacted along. The pieces the
// records are copied in are smaller when memo values are copied with each record.
SHORT StartCompactWork(OpenTableRecord* t, CompactWork* w) {
  w->name = WithFileExtension(t->path, ".dbf");
  lstrcpyn(w->work, t->path, kTablePathSize);
  SHORT status = CreateUniqueFile(w->work, "dbf", "dbf");
  if (status == kEngineOk) {
    w->out = _lopen(w->work, OF_READWRITE | OF_SHARE_EXCLUSIVE);
    if (w->out == HFILE_ERROR) status = kEngineFileError;
  } else {
    status = kEngineFileError;
  }
  BOOL picture = FALSE;
  for (WORD i = 0; i < t->fieldCount; ++i) {
    if (ReadLE16(t->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize) == kValuePicture)
      picture = TRUE;
  }
  w->compactMemo = t->hasMemoFields && t->tableType != kTableDbase4 && !t->hasUnsupportedFields;
  UINT size = w->compactMemo ? (picture ? kCompactBufferPicture : kCompactBufferMemo) : kCompactBuffer;
  if (size < t->fileRecordLength) size = t->fileRecordLength;
  w->pieceBytes = size;
  UINT header = t->headerLength;
  w->buffer.resize(size > header ? size : header);
  w->nextBlock = t->tableType == kTableFoxPro ? kFptHeaderSize / kFptNewBlockSize : 1;
  return status;
}

// The header goes over as it is; the date and the count are set once the records are written.
SHORT CopyTableHeader(OpenTableRecord* t, CompactWork* w) {
  UINT got = 0;
  SHORT status = ReadAt(t->dbfHandle, 0, w->buffer.data(), t->headerLength, &got);
  if (status == kEngineNothingDone) status = kEngineFileError;
  if (status == kEngineOk && !WriteAll(w->out, w->buffer.data(), t->headerLength)) status = kEngineFileError;
  return status;
}

// The new memo file beside the work table. A memo file that cannot be opened is left as it is: the
// records keep their block numbers.
SHORT StartCompactMemo(OpenTableRecord* t, CompactWork* w, SHORT status) {
  if (status == kEngineOk && w->compactMemo && OpenMemoFile() != kEngineOk) w->compactMemo = FALSE;
  SelectTable(t);
  if (status == kEngineOk && w->compactMemo) {
    if (t->memoHandle >= 0) DosCommit(t->memoHandle);
    MemoFileName(t->tableType, w->work, w->newMemo);
    status = CreateMemoFile(t->tableType, w->work);
    if (status == kEngineOk) {
      w->memoOut = _lopen(w->newMemo, OF_READWRITE | OF_SHARE_EXCLUSIVE);
      if (w->memoOut == HFILE_ERROR) status = kEngineFileError;
    }
  }
  SelectTable(t);
  return status;
}

// The records that are not deleted, piece by piece with their memo values, then the end mark and,
// in the header, today's date and the count. Bytes behind the records the table holds (after an end
// mark) are not records.
SHORT CopyLiveRecords(OpenTableRecord* t, CompactWork* w) {
  DWORD total = 0;
  SHORT status = ReadRecordCount(t, &total);
  WORD length = t->fileRecordLength;
  DWORD perPiece = w->pieceBytes / length;
  BYTE* buffer = w->buffer.data();
  for (DWORD at = t->headerLength, done = 0; status == kEngineOk && done < total;) {
    UINT got = 0;
    DWORD want = total - done < perPiece ? total - done : perPiece;
    status = ReadAt(t->dbfHandle, at, buffer, want * length, &got);
    BOOL last = status == kEngineNothingDone;
    if (last) status = kEngineOk;
    if (status != kEngineOk) break;
    DWORD records = got / length;
    done += records;
    DWORD live = KeepLiveRecords(buffer, records, length, TRUE);
    for (DWORD r = 0; w->compactMemo && r < live && status == kEngineOk; ++r)
      status = CopyRecordMemos(buffer + static_cast<std::size_t>(r) * length, w->memoOut, &w->nextBlock);
    if (status == kEngineOk && !WriteAll(w->out, buffer, live * length)) status = kEngineFileError;
    w->kept += live;
    at += records * length;
    if (last || records == 0) break;
  }
  if (status == kEngineOk) {
    BYTE mark = kDbfEndOfFile;
    DosClock today;
    GetDosClock(&today);
    BYTE stamp[7] = {static_cast<BYTE>(today.year - 1900), today.month, today.day};
    WriteLE32(stamp + 3, w->kept);
    if (!WriteAll(w->out, &mark, 1) || _llseek(w->out, 1, FILE_BEGIN) != 1 ||
        !WriteAll(w->out, stamp, sizeof stamp))
      status = kEngineFileError;
  }
  return status;
}

// The new files are finished and closed; a failure to close them fails the compaction.
SHORT CloseCompactWork(CompactWork* w, SHORT status) {
  if (status == kEngineOk && w->compactMemo) status = FinishCopiedMemoFile(w->memoOut, w->nextBlock);
  if (w->memoOut != HFILE_ERROR && _lclose(w->memoOut) != 0 && status == kEngineOk) status = kEngineFileError;
  if (w->out != HFILE_ERROR && _lclose(w->out) != 0 && status == kEngineOk) status = kEngineFileError;
  return status;
}

// The new files take the old names; the old ones go only once the new ones stand there. When the
// swap fails the old files are put back.
SHORT SwapInCompacted(OpenTableRecord* t, CompactWork* w) {
  if (w->compactMemo && t->memoSlot >= 0) {
    CloseFileSlot(t->memoSlot);
    t->memoSlot = -1;
    t->memoHandle = HFILE_ERROR;
  }
  SelectTable(t);
  CloseDbfFile();
  char oldMemo[kDosMaxPath + 8];
  MemoFileName(t->tableType, w->name.c_str(), oldMemo);
  std::string dbfAside = WithFileExtension(w->work, ".old");
  std::string memoAside = WithFileExtension(w->work, ".omo");
  TableSwap swap;
  BOOL ok = swap.Move(w->name, dbfAside) && swap.Move(w->work, w->name);
  if (ok && w->compactMemo) ok = swap.Move(oldMemo, memoAside) && swap.Move(w->newMemo, oldMemo);
  if (!ok) {
    swap.Undo();
    return kEngineFileError;
  }
  DosDelete(dbfAside.c_str());
  if (w->compactMemo) DosDelete(memoAside.c_str());
  return kEngineOk;
}

// The table file open again as it was (a shared one had been reopened exclusive for the work).
SHORT ReopenCompacted(OpenTableRecord* t, BOOL shared, SHORT status) {
  SelectTable(t);
  if (t->dbfHandle < 0) {
    t->dbfHandle = _lopen(t->path, OF_READWRITE | (shared ? OF_SHARE_DENY_NONE : OF_SHARE_DENY_WRITE));
    if (t->dbfHandle == HFILE_ERROR && status == kEngineOk) status = kEngineFileError;
    RefreshIdentity(t);
  } else if (shared) {
    ReopenTableFile(t, FALSE);
  }
  return status;
}

// The records were renumbered: the outside index modules learn that the table's file changed, and
// the engine's own indexes and its deleted count start again.
void ResetAfterCompact(OpenTableRecord* t, DWORD kept) {
  RebuildOutsideIndexes(t);
  SelectTable(t);
  t->recordCount = kept;
  std::memset(t->memoState, 0, sizeof t->memoState);
  if (!t->companionUnusable && OpenCompanionFile() == kEngineOk) {
    SelectTable(t);
    ResetIndexArea(nullptr);
    BYTE zero[4] = {};
    WriteCompanion(kCxDeletedCount, zero, 4);
  }
}

}  // namespace

SHORT CompactTable(OpenTableRecord* t) {
  if (t->readOnly) return kEngineNoPermission;
  SelectTable(t);
  BOOL shared = t->openedShared != 0;
  if (shared && ReopenTableFile(t, TRUE) != kEngineOk) return kEngineInUse;
  SelectTable(t);

  CompactWork w;
  SHORT status = StartCompactWork(t, &w);
  if (status == kEngineOk) status = CopyTableHeader(t, &w);
  status = StartCompactMemo(t, &w, status);
  if (status == kEngineOk) status = CopyLiveRecords(t, &w);
  status = CloseCompactWork(&w, status);
  if (status == kEngineOk) status = SwapInCompacted(t, &w);
  if (status != kEngineOk) {
    DosDelete(w.work);
    if (w.newMemo[0] != 0) DosDelete(w.newMemo);
  }
  status = ReopenCompacted(t, shared, status);
  if (status == kEngineOk) ResetAfterCompact(t, w.kept);
  SelectTable(t);
  return status;
}

SHORT BuiltinCopyTable(OpenTableHead* table, LPCSTR newPath) {
  return CopyTable(static_cast<OpenTableRecord*>(table), newPath);
}

SHORT BuiltinCompactTable(OpenTableHead* table) {
  return CompactTable(static_cast<OpenTableRecord*>(table));
}
