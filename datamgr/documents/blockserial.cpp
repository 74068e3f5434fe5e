/*
 * Locks a global or pool block, appends its size and bytes to a GrowBuffer and unlocks it whatever
 * the outcome, with the growth of buffer->used telling whether the size went in.
 */
#include "datamgr/documents/blockserial.h"

#include "kernel.h"
#include "utils/submem.h"

DWORD AppendBlockToBuffer(GrowBuffer* buffer, void* block, WORD kind) {
  if (!buffer || !block || (kind != kSerialGlobalBlock && kind != kSerialPoolBlock)) return 0;
  const bool global = kind == kSerialGlobalBlock;
  const auto handle = static_cast<HGLOBAL>(block);
  const DWORD size = global ? static_cast<DWORD>(GlobalSize(handle)) : GetSubmemSize(block);
  const void* bytes = global ? GlobalLock(handle) : LockSubmem(block);
  BYTE count[4];
  WriteLE32(count, size);
  // The offsets answered are never 0 once the size lies before the bytes, so 0 tells a refusal.
  const DWORD before = buffer->used;
  AppendToGrowBuffer(buffer, count, sizeof count);
  DWORD at = 0;
  // If the size was refused, at stays 0 and no bytes are placed without their count.
  if (buffer->used == before + sizeof count) at = AppendToGrowBuffer(buffer, bytes, size);
  if (global)
    GlobalUnlock(handle);
  else
    UnlockSubmem(block);
  return at;
}
