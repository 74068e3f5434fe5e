// The blocks the text object, the check box and the macro button keep of their own: in the document
// and on the clipboard a 16-bit length, then the bytes. Reading checks the length against what holds
// it before any byte is taken.
#pragma once

#include <string>

#include "utils/buffers.h"
#include "utils/docstream.h"
#include "wintypes.h"

// The next stored block of the document input: 0, a stream status, or kStreamDamaged when the length
// passes the end of the object's block.
int ReadStoredBlock(std::string* bytes);
// Writes the length and the bytes; the stream's status.
int WriteStoredBlock(ArchiveStream* stream, const void* bytes, DWORD size);
// Appends the length and the bytes to the clipboard buffer: FALSE when it could not grow.
BOOL AppendClipboardBlock(GrowBuffer* buffer, const void* bytes, DWORD size);
// The next block of the clipboard form: FALSE when its length passes the end of the form.
BOOL TakeClipboardBlock(MemoryReader* reader, std::string* bytes);
