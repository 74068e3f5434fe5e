/*
 * Moves length-prefixed blocks between memory and two carriers, the document stream and the
 * clipboard. Each reader mirrors its writer, so the length word must keep the same size on both
 * sides.
 */
#include "winmgr/objects/storedblocks.h"

int ReadStoredBlock(std::string* bytes) {
  WORD length = 0;
  if (const int status = ReadStreamShort(&length)) return status;
  const DWORD blockLeft = GetStreamBlockLeft();
  if (blockLeft && length > blockLeft) return kStreamDamaged;
  bytes->assign(length, '\0');
  DWORD count = length;
  if (length)
    if (const int status = ReadStreamBytes(bytes->data(), &count)) return status;
  return 0;
}

int WriteStoredBlock(ArchiveStream* stream, const void* bytes, DWORD size) {
  StreamWriteWord(stream, static_cast<WORD>(size));
  if (size) StreamWriteBytes(stream, bytes, size);
  return stream->status;
}

BOOL AppendClipboardBlock(GrowBuffer* buffer, const void* bytes, DWORD size) {
  if (!buffer) return FALSE;
  BYTE head[2];
  WriteLE16(head, static_cast<WORD>(size));
  const DWORD before = buffer->used;
  AppendToGrowBuffer(buffer, head, 2);
  if (size) AppendToGrowBuffer(buffer, bytes, size);
  // Success is judged by the growth: a block of 5 bytes must add 7.
  return buffer->used == before + 2 + size ? TRUE : FALSE;
}

BOOL TakeClipboardBlock(MemoryReader* reader, std::string* bytes) {
  if (!reader) return FALSE;
  BYTE head[2];
  if (!ReadMemoryStream(reader, head, 2)) return FALSE;
  const WORD length = ReadLE16(head);
  if (length > reader->size - reader->position) return FALSE;
  bytes->assign(reinterpret_cast<const char*>(reader->data + reader->position), length);
  // Steps past the bytes just copied; otherwise the next call would take them for a length.
  ReadMemoryStream(reader, nullptr, length);
  return TRUE;
}
