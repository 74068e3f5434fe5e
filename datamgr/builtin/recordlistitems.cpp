// Single items of record lists.
#include "datamgr/builtin/recordlistitems.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "datamgr/builtin/tablelock.h"
#include "datamgr/builtin/tempindex.h"
#include "datamgr/enginestatus.h"
#include "kernel/file.h"
#include "kernel/memory.h"

namespace {

// The current list's record, locked, after the number was checked; null with the status.
EngineRecordList* LockItem(HGLOBAL list, DWORD n, SHORT* status) {
  *status = SelectEngineRecordList(list);
  if (*status != kEngineOk) return nullptr;
  auto* record = static_cast<EngineRecordList*>(GlobalLock(list));
  if (record == nullptr) {
    *status = kNoCurrentRecordList;
    return nullptr;
  }
  if (n == 0 || n > record->count) {
    GlobalUnlock(list);
    *status = kPastRecordListEnd;
    return nullptr;
  }
  return record;
}

// Positions the list's file on item n; FALSE when the seek does not land there (or lies past 2 GB).
BOOL SeekItem(const EngineRecordList* record, DWORD n) {
  const std::uint64_t offset = std::uint64_t{n - 1} * record->itemLength;
  if (record->file < 0 || offset > 0x7FFFFFFF) return FALSE;
  return _llseek(record->file, static_cast<LONG>(offset), FILE_BEGIN) == static_cast<LONG>(offset);
}

}  // namespace

SHORT ReadRecordListItem(HGLOBAL list, DWORD n, BYTE* buffer) {
  SHORT status = kEngineOk;
  EngineRecordList* record = LockItem(list, n, &status);
  if (record == nullptr) return status;
  const WORD length = record->recordLength;
  if (record->memory != nullptr) {
    std::memcpy(buffer, record->memory + std::size_t{n - 1} * record->itemLength, length);
  } else if (!SeekItem(record, n) || _lread(record->file, buffer, length) != length) {
    status = kTempFileReadFailed;
  }
  GlobalUnlock(list);
  return status;
}

SHORT ReadRecordListItems(HGLOBAL list, DWORD first, DWORD count, BYTE* buffer, WORD stride, DWORD* got) {
  *got = 0;
  SHORT status = kEngineOk;
  EngineRecordList* record = LockItem(list, first, &status);
  if (record == nullptr) return status;
  const WORD length = std::min(record->recordLength, stride);
  const WORD itemLength = record->itemLength;
  const DWORD n = std::min<DWORD>(count, record->count - first + 1);
  const std::uint64_t offset = std::uint64_t{first - 1} * itemLength;
  // The last item's record ends the span: the file need hold nothing behind it.
  const std::uint64_t span = std::uint64_t{n - 1} * itemLength + record->recordLength;
  if (record->memory != nullptr) {
    for (DWORD i = 0; i < n; ++i)
      std::memcpy(buffer + std::size_t{i} * stride, record->memory + offset + std::size_t{i} * itemLength,
                  length);
    *got = n;
  } else if (record->file < 0 || offset + span > 0x7FFFFFFF) {
    status = kTempFileReadFailed;
  } else {
    // The items lie one after the other in the file: one read, then each item's record copied out.
    std::vector<BYTE> items(static_cast<std::size_t>(span));
    UINT read = 0;
    status = ReadAtWithWait(record->file, static_cast<DWORD>(offset), items.data(), static_cast<UINT>(span),
                            &read);
    if (status != kEngineOk || read != span) {
      status = kTempFileReadFailed;
    } else {
      for (DWORD i = 0; i < n; ++i)
        std::memcpy(buffer + std::size_t{i} * stride, items.data() + std::size_t{i} * itemLength, length);
      *got = n;
    }
  }
  GlobalUnlock(list);
  return status;
}

SHORT WriteRecordListItem(HGLOBAL list, DWORD n, const BYTE* record) {
  SHORT status = kEngineOk;
  EngineRecordList* target = LockItem(list, n, &status);
  if (target == nullptr) return status;
  const WORD length = target->recordLength;
  if (target->memory != nullptr) {
    std::memcpy(target->memory + std::size_t{n - 1} * target->itemLength, record, length);
  } else if (!SeekItem(target, n) || _lwrite(target->file, record, length) != length) {
    status = kTempFileWriteFailed;
  }
  GlobalUnlock(list);
  return status;
}
