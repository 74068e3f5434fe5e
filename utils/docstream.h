// Document streams: the current document input and output and the value readers and writers on them.
//
// The input and the output are each either a memory stream (growable bytes with a read position) or
// a file handle. All values are little-endian. Reads and writes answer 0 or a status of
// utils/status.h: kStreamReadFailed, kStreamShortRead, kStreamWriteFailed, 1 when a block cannot be
// allocated, 2 for a request the reader cannot serve (a block larger than the scratch buffer), or
// kStreamBlockOverrun when a value would run past the current block.
//
// Blocks: a document file is a run of blocks {32-bit length including the 6 header bytes, 16-bit
// tag, payload}. Once a block is begun (BeginStreamBlock) or its header read (ReadBlockHeader), every
// read and write consumes its byte count from the block's bytes left; a request larger than what
// is left shows "This Velquist file may be damaged (Record header size 0x%lX bytes too small)." with
// the excess, leaves nothing in the block and answers kStreamBlockOverrun without reading or writing.
// Setting an input or output turns the counting off until the next block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "utils/status.h"
#include "wintypes.h"

class RString;

// --- The read window -------------------------------------------------------------------------------

// The bytes a memory input holds of the current block from its read position on (its whole rest when
// no block is counted): next and end are both null for any other input, so that the one size test
// also turns every other input away. The small readers below take a value lying
// whole inside it in a few instructions and leave everything else (a file input, a value crossing the
// end of the block or of the input) to their general paths, which read and report as always. Every
// routine of the stream counts what was taken from the window into the input's position and the
// block's bytes left before it looks at either, and sets the window again after changing them.
// When the window is the whole rest of a counted block, input is where the memory input's bytes end,
// so that the next header after end is read in place; otherwise input is end.
struct StreamReadWindow {
  const BYTE* next;
  const BYTE* end;
  const BYTE* input;
};
extern StreamReadWindow DocumentReadWindow;

// The general paths of the inline readers: not called directly.
int ReadStreamByteGeneral(BYTE* value);
int ReadStreamShortGeneral(WORD* value);
int ReadStreamLongGeneral(DWORD* value);
int ReadStreamBytesGeneral(LPVOID destination, DWORD* count);

// Whether the window holds count bytes: one compare of where the bytes would end with the window's
// end, whose sum then serves as the window's next place (for a count above 0 an empty window, and so
// every other input, holds none; no window reaches the top of the address space).
inline bool ReadWindowHolds(DWORD count) {
  const StreamReadWindow& w = DocumentReadWindow;
  return reinterpret_cast<std::uintptr_t>(w.next) + count <= reinterpret_cast<std::uintptr_t>(w.end);
}
// Takes count bytes the window was found to hold (ReadWindowHolds) and answers where they lie.
inline const BYTE* TakeHeldBytes(DWORD count) {
  StreamReadWindow& w = DocumentReadWindow;
  const BYTE* at = w.next;
  w.next += count;
  return at;
}
// The next count bytes of the window, taken; null (nothing taken) when it holds fewer.
inline const BYTE* TakeFromReadWindow(DWORD count) {
  return ReadWindowHolds(count) ? TakeHeldBytes(count) : nullptr;
}

// One value of 8, 16 or 32 bits; the variable is left as it was when the read fails. 0 or the read's
// status.
inline int ReadStreamByte(BYTE* value) {
  if (!ReadWindowHolds(1)) return ReadStreamByteGeneral(value);
  *value = *TakeHeldBytes(1);
  return 0;
}
inline int ReadStreamShort(WORD* value) {
  if (!ReadWindowHolds(2)) return ReadStreamShortGeneral(value);
  *value = ReadLE16(TakeHeldBytes(2));
  return 0;
}
inline int ReadStreamLong(DWORD* value) {
  if (!ReadWindowHolds(4)) return ReadStreamLongGeneral(value);
  *value = ReadLE32(TakeHeldBytes(4));
  return 0;
}

// Reads *count bytes. 0; kStreamShortRead with *count set to the bytes that came; kStreamReadFailed
// with *count 0 on failure.
inline int ReadStreamBytes(LPVOID destination, DWORD* count) {
  if (*count == 0) return 0;
  if (!ReadWindowHolds(*count)) return ReadStreamBytesGeneral(destination, count);
  std::memcpy(destination, TakeHeldBytes(*count), *count);
  return 0;
}

// The next count bytes of a memory input, taken in place when the current block and the input hold
// them all; null, with nothing taken, otherwise (a file input, or too few bytes: read them through
// ReadStreamBytes, which reports). Valid until the input changes.
inline const BYTE* TakeStreamBytes(DWORD count) {
  return TakeFromReadWindow(count);
}
// What a memory input holds of the current block (its whole rest when no block is counted), in
// place and not taken: *count gets how many bytes. Null and 0 for any other input.
inline const BYTE* PeekStreamBytes(DWORD* count) {
  const StreamReadWindow& w = DocumentReadWindow;
  *count = static_cast<DWORD>(w.end - w.next);
  return w.next;
}

// A value would run past its block (after the damaged-file message), a block was begun or the output
// closed with bytes of the last one unwritten.
inline constexpr SHORT kStreamBlockOverrun = 3;
// A block's allocation failed.
inline constexpr SHORT kStreamNoMemory = 1;

// Reads a text stored as a 16-bit length and its characters into buffer (size bytes): at most
// size - 1 characters are kept and terminated, the rest is passed over. 0 or the read's status.
int ReadStreamString(LPSTR buffer, WORD size);

// Reads length bytes into the scratch buffer and hands out its address; 2 (nothing read) when the
// length exceeds the buffer's 32768 bytes or the buffer cannot be had.
int ReadStreamToScratch(LPVOID* pointer, DWORD length);
// Writes the bytes to the current output: 0, or kStreamWriteFailed when the write fails or is short.
int WriteStreamBytes(LPCVOID source, DWORD count);

// A rectangle record: four 32-bit values, then two 16-bit values.
struct StreamRect {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
  WORD first;
  WORD second;
};

// The reading context handed along chained reads. The readers take their bytes from the current
// input whatever context is given; the context keeps the first failing status of the chain so that
// one test after the chain serves.
struct DocumentInput {
  int status = 0;
};

// The general paths of the inline chained readers: not called directly.
DocumentInput* StreamReadWordGeneral(WORD* destination, DocumentInput* input);
DocumentInput* StreamReadLongGeneral(DWORD* destination, DocumentInput* input);

// One 16-bit or 32-bit value into the destination (left as it was when the read fails); the input.
inline DocumentInput* StreamReadWord(WORD* destination, DocumentInput* input) {
  if (!ReadWindowHolds(2)) return StreamReadWordGeneral(destination, input);
  *destination = ReadLE16(TakeHeldBytes(2));
  return input;
}
inline DocumentInput* StreamReadLong(DWORD* destination, DocumentInput* input) {
  if (!ReadWindowHolds(4)) return StreamReadLongGeneral(destination, input);
  *destination = ReadLE32(TakeHeldBytes(4));
  return input;
}

// A writing context: without a buffer its bytes go straight to the current output; with one they
// are collected there (held bytes in a default-pool buffer of the given capacity, which grows to
// held + count + 128 whenever held + count would reach it). The first failing status is kept.
struct ArchiveStream {
  DWORD held = 0;
  BYTE* buffer = nullptr;
  DWORD capacity = 0;
  int status = 0;
};

// Zeroes the archive; with allocate, gives it an empty buffer of 32 bytes (else its writes go straight
// to the current output, each consuming from the current block).
void InitArchiveStream(BOOL allocate, ArchiveStream* stream);
// With write, writes the held bytes to the current output; then frees the buffer and leaves a fresh
// empty 32-byte one. An archive without buffer is left as it is. 0 or the status of the write (or of
// the archive, when it failed before).
int FlushArchiveStream(BOOL write, ArchiveStream* stream);
// Frees the buffer (the archive is then one without buffer).
void FreeArchiveStream(ArchiveStream* stream);
inline DWORD ArchiveStreamSize(const ArchiveStream* stream) {
  return stream->held;
}
// Copies bytes into the archive.
ArchiveStream* StreamWriteBytes(ArchiveStream* stream, LPCVOID bytes, DWORD count);
ArchiveStream* StreamWriteByte(ArchiveStream* stream, BYTE value);
ArchiveStream* StreamWriteWord(ArchiveStream* stream, WORD value);
ArchiveStream* StreamWriteLong(ArchiveStream* stream, DWORD value);
// A length byte, or 255 and a 16-bit length for texts above 254 characters, then the characters.
// Null is the empty text; texts beyond 65535 characters are cut there.
ArchiveStream* StreamWriteString(ArchiveStream* stream, LPCSTR text);
// A 2-bit field (values -2 to 1) as a 16-bit value, sign-extended.
ArchiveStream* StreamWriteSmallEnum(ArchiveStream* stream, int value);
// Two 16-bit values.
ArchiveStream* StreamWritePoint(ArchiveStream* stream, POINT point);
// A counted text (16-bit length, characters) and a rectangle record.
ArchiveStream* StreamWriteCountedText(ArchiveStream* stream, LPCSTR text);
ArchiveStream* StreamWriteRect(ArchiveStream* stream, const StreamRect& rect);
// Begins a block on the current output unless the archive failed before (an archive without buffer
// serves as the sticky context of a long writer: one test at its end covers every write).
ArchiveStream* StreamBeginBlock(ArchiveStream* stream, DWORD payload, WORD tag);

// --- The object stream -------------------------------------------------------------------------------

// Class tags of the object stream.
inline constexpr WORD kObjectNone = 0;
inline constexpr WORD kObjectText = 1;
inline constexpr WORD kObjectMarker = 0xFFFF;
// The marker object: a pointer with all bits set.
inline void* MarkerObject() {
  return reinterpret_cast<void*>(~std::uintptr_t{0});
}
// A class's stream form: the writer appends the object's fields, the reader makes a new object from
// them (null on failure, with the input's status set). Owners register theirs at start-up.
using TaggedObjectWriter = void (*)(const void* object, WORD tag, ArchiveStream* stream);
using TaggedObjectReader = void* (*)(WORD tag, DocumentInput* input);
void RegisterTaggedObjectClass(WORD tag, TaggedObjectReader reader, TaggedObjectWriter writer);
// No object: one word 0 (so is tag 0). Tag 1: the text (object: a NUL-terminated text) as a 16-bit
// length and its bytes. Tag 0xFFFF: the tag and a second word 0xFFFF. A registered tag: the tag, then
// the class's writer. Any other tag: the tag alone.
ArchiveStream* WriteTaggedObject(const void* object, WORD tag, ArchiveStream* stream);
// The object the next tag names: null for tag 0 and unknown tags (reading nothing more), a new text
// (a default-pool block) for tag 1, MarkerObject() for 0xFFFF (its second word read), else what the
// class's reader makes. *tag gets the tag read (may be null).
void* ReadTaggedObject(DocumentInput* input, WORD* tag);

// --- Blocks and the version ------------------------------------------------------------------------

// The document version: high word 0x8000 for a versioned file, low word the revision. Versions compare
// as unsigned 32-bit values, so a high word below 0x8000 is older than every revision and one above
// newer than all.
inline constexpr DWORD DocumentVersion(WORD revision) {
  return 0x80000000u | revision;
}
inline constexpr DWORD kCurrentDocumentVersion = DocumentVersion(69);
// The version of what is being read or written (revision 1 until a version block is read). The
// readers of a block ask for it at almost every value: it is read in place.
extern DWORD DocumentStreamVersion;
inline DWORD GetStreamVersion() {
  return DocumentStreamVersion;
}
void SetStreamVersion(DWORD version);

// Checks that the last block was filled exactly ("... (Record header size 0x%lX bytes too large)."
// with the bytes left and kStreamBlockOverrun otherwise), then writes the header of a block of
// payload bytes and counts the payload from there.
int BeginStreamBlock(DWORD payload, WORD tag);
// The closing check of the output: 0 when the last block is full, else the message above and
// kStreamBlockOverrun.
int CheckStreamBlockFull();
// Passes over what the last block left unread, then reads the next header: the payload length and
// tag, counted from there. The end of the input is tag 0 and length 0 (answer 0). A stored length
// below 6 is kStreamDamaged, as is a length past the end of a memory input.
inline constexpr DWORD kStreamBlockHeaderSize = 6;
// The general path of ReadBlockHeader: not called directly.
int ReadBlockHeaderGeneral(DWORD* payload, WORD* tag);
// A document is read block after block from memory: the header after a block the window holds
// whole, and the block after it, are taken in place when the input holds them both.
inline int ReadBlockHeader(DWORD* payload, WORD* tag) {
  StreamReadWindow& w = DocumentReadWindow;
  const BYTE* header = w.end;
  const auto held = static_cast<std::size_t>(w.input - header);
  if (held >= kStreamBlockHeaderSize) {
    const DWORD length = ReadLE32(header);
    if (length >= kStreamBlockHeaderSize &&
        length - kStreamBlockHeaderSize <= held - kStreamBlockHeaderSize) {
      *payload = length - kStreamBlockHeaderSize;
      *tag = ReadLE16(header + 4);
      w.next = header + kStreamBlockHeaderSize;
      w.end = header + length;
      return 0;
    }
  }
  return ReadBlockHeaderGeneral(payload, tag);
}
// The bytes left in the current block (0 when no block is counted).
DWORD GetStreamBlockLeftGeneral();
inline DWORD GetStreamBlockLeft() {
  // A window ending before its input's bytes is the rest of a counted block.
  const StreamReadWindow& w = DocumentReadWindow;
  if (w.input != w.end) return static_cast<DWORD>(w.end - w.next);
  return GetStreamBlockLeftGeneral();
}
// Passes over count bytes of the input (in pieces of the scratch buffer's size).
int SkipStreamBytes(DWORD count);
// A whole block read inside the current one: EnterInnerStreamBlock counts the next size bytes as the
// current block (the damaged-file message and kStreamBlockOverrun when fewer are left) and keeps in
// *outer what the outer block has after them; LeaveInnerStreamBlock passes over what the inner block
// left unread and counts the outer block's rest again.
int EnterInnerStreamBlock(DWORD size, DWORD* outer);
int LeaveInnerStreamBlock(DWORD outer);
// A stored block whose length cannot be (below its header, past the end of the input).
inline constexpr SHORT kStreamDamaged = -4;

// --- More values -------------------------------------------------------------------------------------

int WriteStreamByte(BYTE value);
int WriteStreamShort(WORD value);
int WriteStreamLong(DWORD value);
// A counted text: a 16-bit length, then the characters (no NUL). Texts beyond 65535 are cut there.
int WriteStreamString(LPCSTR text);
// The size a counted text takes in the stream.
DWORD CountedTextSize(LPCSTR text);
// A counted text read whole into a new block of the pool (NUL-terminated): for paths, which may be
// longer than any fixed buffer. 1 without memory.
int ReadStreamStringAlloc(WORD pool, LPSTR* text);

// A sized block: a 16-bit length n, then n bytes (0: no block). The reader allocates prefix + n bytes
// in the pool and reads the n bytes after the prefix (null block and length 0 for n = 0); 1 without
// memory.
int ReadSizedBlock(UINT flags, WORD pool, BYTE** block, WORD* length, WORD prefix);
int WriteSizedBlock(const BYTE* bytes, WORD length);
// A global block: a 32-bit length n, then n bytes (0: nothing follows). The reader allocates n bytes
// of global memory with the flags (null handle for n = 0); 1 without memory. The writer with length
// 0 writes the block's whole size; a null handle is a length 0.
int ReadStreamGlobalBlock(UINT flags, HGLOBAL* handle, DWORD* length);
int WriteGlobalBlock(HGLOBAL handle, DWORD length);
// A short text: a length byte, or 255 and a 16-bit length, then the characters.
int ReadRString(RString* text);

// A rectangle record's stored size, and its values from stored bytes.
inline constexpr DWORD kStreamRectSize = 20;
inline void DecodeStreamRect(const BYTE* at, StreamRect* rect) {
  rect->left = static_cast<LONG>(ReadLE32(at));
  rect->top = static_cast<LONG>(ReadLE32(at + 4));
  rect->right = static_cast<LONG>(ReadLE32(at + 8));
  rect->bottom = static_cast<LONG>(ReadLE32(at + 12));
  rect->first = ReadLE16(at + 16);
  rect->second = ReadLE16(at + 18);
}
// The general path of ReadStreamRect: not called directly.
int ReadStreamRectGeneral(StreamRect* rect);
// The rectangle record's six values; the record is left as it was when the read fails.
inline int ReadStreamRect(StreamRect* rect) {
  if (!ReadWindowHolds(kStreamRectSize)) return ReadStreamRectGeneral(rect);
  DecodeStreamRect(TakeHeldBytes(kStreamRectSize), rect);
  return 0;
}

// --- Reading data that lives in a global block -------------------------------------------------------

struct MemoryReader {
  HGLOBAL handle;
  const BYTE* data;
  DWORD position;
  DWORD size;
};
// Locks the block; the reader starts at 0 and ends at the block's size.
MemoryReader OpenMemoryStream(HGLOBAL handle);
void CloseMemoryStream(MemoryReader* reader);
// Copies count bytes from the position (destination null: only advances); the new position, or 0
// (nothing copied) when the read would go past the end.
DWORD ReadMemoryStream(MemoryReader* reader, LPVOID destination, DWORD count);

// --- Where the bytes go and come from -----------------------------------------------------------

// Growable bytes in the default pool, read from the read position on.
struct MemoryStream;

// Null without memory. CreateMemoryStreamFrom starts with a copy of the bytes (read position 0).
MemoryStream* CreateMemoryStream();
MemoryStream* CreateMemoryStreamFrom(LPCVOID bytes, DWORD count);
// A stream that reads the caller's bytes where they lie, never writing them (they must outlive it):
// the first write or room asked copies them into memory of its own.
MemoryStream* CreateMemoryStreamOver(LPCVOID bytes, DWORD count);
void FreeMemoryStream(MemoryStream* stream);
// Room for count (above 0) more bytes after the stream's end, its size unchanged: where the caller
// puts them before adding them with AddMemoryStreamBytes. Null without memory.
BYTE* MemoryStreamRoom(MemoryStream* stream, DWORD count);
// Counts count bytes put into the room as the stream's (never more than the room holds).
void AddMemoryStreamBytes(MemoryStream* stream, DWORD count);
const BYTE* GetMemoryStreamData(const MemoryStream* stream);
DWORD GetMemoryStreamSize(const MemoryStream* stream);
DWORD GetMemoryStreamPosition(const MemoryStream* stream);
void SetMemoryStreamPosition(MemoryStream* stream, DWORD position);

// Each setter replaces what was current; the stream or file stays the caller's.
void SetDocumentOutput(MemoryStream* stream);
void SetDocumentOutputFile(HFILE file);
void ClearDocumentOutput();
void SetDocumentInput(MemoryStream* stream);
void SetDocumentInputFile(HFILE file);
void ClearDocumentInput();
