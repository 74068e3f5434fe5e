// Document streams: the current document input and output and the value readers and writers on them.
//
// The input and the output are each either a memory stream (growable bytes with a read position) or
// a file handle. All values are little-endian. Reads and writes answer 0 or a status of
// utils/status.h: kStreamReadFailed, kStreamShortRead, kStreamWriteFailed, or 2 for a request the
// reader cannot serve (a block larger than the scratch buffer).
#pragma once

#include "utils/status.h"
#include "wintypes.h"

// Reads a text stored as a 16-bit length and its characters into buffer (size bytes): at most
// size - 1 characters are kept and terminated, the rest is passed over. 0 or the read's status.
int ReadStreamString(LPSTR buffer, WORD size);

// Reads *count bytes. 0; kStreamShortRead with *count set to the bytes that came; kStreamReadFailed
// with *count 0 on failure.
int ReadStreamBytes(LPVOID destination, DWORD* count);
// One 32-bit value; the variable is left as it was when the read fails. 0 or the read's status.
int ReadStreamLong(DWORD* value);
// Reads length bytes into the scratch buffer and hands out its address; 2 (nothing read) when the
// length exceeds the buffer's 32768 bytes or the buffer cannot be had.
int ReadStreamToScratch(LPVOID* pointer, DWORD length);
// Writes the bytes to the current output: 0, or kStreamWriteFailed when the write fails or is short.
int WriteStreamBytes(LPCVOID source, DWORD count);

// The reading context handed along chained reads. The readers take their bytes from the current
// input whatever context is given; the context keeps the first failing status of the chain so that
// one test after the chain serves.
struct DocumentInput {
  int status = 0;
};

// One 16-bit or 32-bit value into the destination (left as it was when the read fails); the input.
DocumentInput* StreamReadWord(WORD* destination, DocumentInput* input);
DocumentInput* StreamReadLong(DWORD* destination, DocumentInput* input);

// A writing context: without a buffer its bytes go straight to the current output; with one they
// are collected there (held bytes in a default-pool buffer of the given capacity, which grows to
// held + count + 128 whenever held + count would reach it). The first failing status is kept.
struct ArchiveStream {
  DWORD held = 0;
  BYTE* buffer = nullptr;
  DWORD capacity = 0;
  int status = 0;
};

ArchiveStream* StreamWriteWord(ArchiveStream* stream, WORD value);
ArchiveStream* StreamWriteLong(ArchiveStream* stream, DWORD value);
// A length byte, or 255 and a 16-bit length for texts above 254 characters, then the characters.
// Null is the empty text; texts beyond 65535 characters are cut there.
ArchiveStream* StreamWriteString(ArchiveStream* stream, LPCSTR text);

// --- Where the bytes go and come from -----------------------------------------------------------

// Growable bytes in the default pool, read from the read position on.
struct MemoryStream;

// Null without memory. CreateMemoryStreamFrom starts with a copy of the bytes (read position 0).
MemoryStream* CreateMemoryStream();
MemoryStream* CreateMemoryStreamFrom(LPCVOID bytes, DWORD count);
void FreeMemoryStream(MemoryStream* stream);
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
