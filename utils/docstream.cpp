// The current document input and output, and the value readers and writers on them.
#include "utils/docstream.h"

#include <cstring>

#include "heap.h"
#include "kernel/file.h"
#include "utils/memory.h"

struct MemoryStream {
  BYTE* data;
  DWORD size;
  DWORD capacity;
  DWORD position;
};

namespace {

constexpr int kInternalError = 2;

enum class Target { None, Memory, File };

struct Endpoint {
  Target target = Target::None;
  MemoryStream* stream = nullptr;
  HFILE file = HFILE_ERROR;
};

Endpoint g_input;
Endpoint g_output;

// The file layer's huge reads and writes take signed counts: larger requests go in pieces.
constexpr DWORD kFilePiece = 0x40000000u;

bool AppendToMemory(MemoryStream* s, const BYTE* bytes, DWORD count) {
  if (count == 0) return true;  // an empty stream may have no data block yet
  if (count > 0xFFFFFFFFu - s->size) return false;
  const DWORD needed = s->size + count;
  if (needed > s->capacity) {
    DWORD capacity = s->capacity ? s->capacity : 256;
    while (capacity < needed) capacity = capacity > 0x7FFFFFFFu ? needed : capacity * 2;
    auto* data = static_cast<BYTE*>(MemReAllocPtr(s->data, capacity, MEM_FIXED));
    if (data == nullptr) return false;
    s->data = data;
    s->capacity = capacity;
  }
  std::memcpy(s->data + s->size, bytes, count);
  s->size = needed;
  return true;
}

// Reads up to count bytes (destination null: passes over them); the bytes that came, or -1 on failure.
long long ReadRaw(BYTE* destination, DWORD count) {
  switch (g_input.target) {
    case Target::Memory: {
      MemoryStream* s = g_input.stream;
      const DWORD left = s->position < s->size ? s->size - s->position : 0;
      const DWORD n = count < left ? count : left;
      if (destination) std::memcpy(destination, s->data + s->position, n);
      s->position += n;
      return n;
    }
    case Target::File: {
      BYTE skip[512];
      DWORD done = 0;
      while (done < count) {
        DWORD piece = count - done < kFilePiece ? count - done : kFilePiece;
        if (destination == nullptr && piece > sizeof skip) piece = sizeof skip;
        const LONG got =
            _hread(g_input.file, destination ? destination + done : skip, static_cast<LONG>(piece));
        if (got == HFILE_ERROR) return done ? static_cast<long long>(done) : -1;
        done += static_cast<DWORD>(got);
        if (static_cast<DWORD>(got) < piece) break;
      }
      return done;
    }
    case Target::None:
      break;
  }
  return -1;
}

// Reads exactly count bytes: 0, kStreamShortRead when fewer came, kStreamReadFailed on failure.
int ReadExactly(BYTE* destination, DWORD count) {
  if (count == 0) return 0;
  const long long got = ReadRaw(destination, count);
  if (got < 0) return kStreamReadFailed;
  return static_cast<DWORD>(got) == count ? 0 : kStreamShortRead;
}

int WriteRaw(const BYTE* bytes, DWORD count) {
  if (count == 0) return g_output.target == Target::None ? kStreamWriteFailed : 0;
  switch (g_output.target) {
    case Target::Memory:
      return AppendToMemory(g_output.stream, bytes, count) ? 0 : kStreamWriteFailed;
    case Target::File:
      for (DWORD done = 0; done < count;) {
        const DWORD piece = count - done < kFilePiece ? count - done : kFilePiece;
        const LONG put = _hwrite(g_output.file, bytes + done, static_cast<LONG>(piece));
        if (put == HFILE_ERROR || static_cast<DWORD>(put) != piece) return kStreamWriteFailed;
        done += piece;
      }
      return 0;
    case Target::None:
      break;
  }
  return kStreamWriteFailed;
}

void Append(ArchiveStream* stream, const BYTE* bytes, DWORD count) {
  if (stream->status != 0) return;
  if (stream->buffer == nullptr) {
    stream->status = WriteRaw(bytes, count);
    return;
  }
  if (stream->held + count >= stream->capacity) {
    const DWORD capacity = stream->held + count + 128;
    auto* buffer = static_cast<BYTE*>(MemReAllocPtr(stream->buffer, capacity, MEM_FIXED));
    if (buffer == nullptr) {
      stream->status = kOutOfMemory;
      return;
    }
    stream->buffer = buffer;
    stream->capacity = capacity;
  }
  std::memcpy(stream->buffer + stream->held, bytes, count);
  stream->held += count;
}

}  // namespace

// --- Readers ---------------------------------------------------------------------------------------

int ReadStreamBytes(LPVOID destination, DWORD* count) {
  if (*count == 0) return 0;
  const long long got = ReadRaw(static_cast<BYTE*>(destination), *count);
  if (got < 0) {
    *count = 0;
    return kStreamReadFailed;
  }
  if (static_cast<DWORD>(got) < *count) {
    *count = static_cast<DWORD>(got);
    return kStreamShortRead;
  }
  return 0;
}

int ReadStreamLong(DWORD* value) {
  BYTE bytes[4];
  const int status = ReadExactly(bytes, 4);
  if (status == 0) *value = ReadLE32(bytes);
  return status;
}

int ReadStreamString(LPSTR buffer, WORD size) {
  BYTE lengthBytes[2];
  int status = ReadExactly(lengthBytes, 2);
  if (status != 0) {
    if (size > 0) buffer[0] = '\0';
    return status;
  }
  const WORD length = ReadLE16(lengthBytes);
  const WORD kept = size == 0 ? 0 : (length < size ? length : static_cast<WORD>(size - 1));
  DWORD got = kept;
  status = ReadStreamBytes(buffer, &got);
  if (size > 0) buffer[got] = '\0';
  if (status != 0) return status;
  return ReadExactly(nullptr, length - kept);
}

int ReadStreamToScratch(LPVOID* pointer, DWORD length) {
  if (length > GetScratchBufferSize()) return kInternalError;
  auto* scratch = static_cast<BYTE*>(GetScratchBuffer());
  if (scratch == nullptr) return kInternalError;
  *pointer = scratch;
  return ReadExactly(scratch, length);
}

DocumentInput* StreamReadWord(WORD* destination, DocumentInput* input) {
  BYTE bytes[2];
  const int status = ReadExactly(bytes, 2);
  if (status == 0) {
    *destination = ReadLE16(bytes);
  } else if (input != nullptr && input->status == 0) {
    input->status = status;
  }
  return input;
}

DocumentInput* StreamReadLong(DWORD* destination, DocumentInput* input) {
  const int status = ReadStreamLong(destination);
  if (status != 0 && input != nullptr && input->status == 0) input->status = status;
  return input;
}

// --- Writers ---------------------------------------------------------------------------------------

int WriteStreamBytes(LPCVOID source, DWORD count) {
  return WriteRaw(static_cast<const BYTE*>(source), count);
}

ArchiveStream* StreamWriteWord(ArchiveStream* stream, WORD value) {
  BYTE bytes[2];
  WriteLE16(bytes, value);
  Append(stream, bytes, 2);
  return stream;
}

ArchiveStream* StreamWriteLong(ArchiveStream* stream, DWORD value) {
  BYTE bytes[4];
  WriteLE32(bytes, value);
  Append(stream, bytes, 4);
  return stream;
}

ArchiveStream* StreamWriteString(ArchiveStream* stream, LPCSTR text) {
  std::size_t length = text ? std::strlen(text) : 0;
  if (length > 0xFFFF) length = 0xFFFF;
  BYTE prefix[3];
  DWORD prefixLength = 1;
  if (length > 254) {
    prefix[0] = 255;
    WriteLE16(prefix + 1, static_cast<WORD>(length));
    prefixLength = 3;
  } else {
    prefix[0] = static_cast<BYTE>(length);
  }
  Append(stream, prefix, prefixLength);
  if (length > 0) Append(stream, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(length));
  return stream;
}

// --- Memory streams and the current input and output ----------------------------------------------

MemoryStream* CreateMemoryStream() {
  auto* s = static_cast<MemoryStream*>(MemAllocPtr(MemDefaultPool(), sizeof(MemoryStream), MEM_ZEROINIT));
  if (s == nullptr) return nullptr;
  s->data = static_cast<BYTE*>(MemAllocPtr(MemDefaultPool(), 0, MEM_FIXED));
  if (s->data == nullptr) {
    MemFreePtr(s);
    return nullptr;
  }
  return s;
}

MemoryStream* CreateMemoryStreamFrom(LPCVOID bytes, DWORD count) {
  MemoryStream* s = CreateMemoryStream();
  if (s != nullptr && !AppendToMemory(s, static_cast<const BYTE*>(bytes), count)) {
    FreeMemoryStream(s);
    return nullptr;
  }
  return s;
}

void FreeMemoryStream(MemoryStream* stream) {
  if (stream == nullptr) return;
  if (g_input.stream == stream) ClearDocumentInput();
  if (g_output.stream == stream) ClearDocumentOutput();
  MemFreePtr(stream->data);
  MemFreePtr(stream);
}

const BYTE* GetMemoryStreamData(const MemoryStream* stream) {
  return stream->data;
}

DWORD GetMemoryStreamSize(const MemoryStream* stream) {
  return stream->size;
}

DWORD GetMemoryStreamPosition(const MemoryStream* stream) {
  return stream->position;
}

void SetMemoryStreamPosition(MemoryStream* stream, DWORD position) {
  stream->position = position < stream->size ? position : stream->size;
}

void SetDocumentOutput(MemoryStream* stream) {
  g_output = stream ? Endpoint{Target::Memory, stream, HFILE_ERROR} : Endpoint{};
}

void SetDocumentOutputFile(HFILE file) {
  g_output = Endpoint{Target::File, nullptr, file};
}

void ClearDocumentOutput() {
  g_output = Endpoint{};
}

void SetDocumentInput(MemoryStream* stream) {
  g_input = stream ? Endpoint{Target::Memory, stream, HFILE_ERROR} : Endpoint{};
}

void SetDocumentInputFile(HFILE file) {
  g_input = Endpoint{Target::File, nullptr, file};
}

void ClearDocumentInput() {
  g_input = Endpoint{};
}
