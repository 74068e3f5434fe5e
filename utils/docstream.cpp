// The current document input and output, and the value readers and writers on them.
#include "utils/docstream.h"

#include <cstring>
#include <vector>

#include "heap.h"
#include "kernel/file.h"
#include "kernel/memory.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/rstring.h"
#include "utils/submem.h"

// Bytes 0 to size are the content and capacity is what data has room for. Writes append at size
// while reads move position, so one stream can be output and input at once. While it is the input,
// position may lag behind the read window until FoldWindow runs.
struct MemoryStream {
  BYTE* data;
  DWORD size;
  DWORD capacity;
  DWORD position;
  bool borrowed;  // data is the caller's, read only: the stream's first growth copies it
};

// The first pointer moves as bytes are taken, the second ends what may be taken now, and the third
// ends the input's bytes. For a file or no input it stays null, which leaves reading to the
// general functions.
StreamReadWindow DocumentReadWindow{nullptr, nullptr, nullptr};
DWORD DocumentStreamVersion = DocumentVersion(1);

namespace {

// Answered when a request can't be carried out as made: no block to split, a scratch read larger
// than the buffer, or a length that would overflow once its prefix is added.
constexpr int kInternalError = 2;

enum class Target { None, Memory, File };

// The target decides which of the other two members counts. Neither is owned: replacing an
// endpoint closes no file and frees no stream.
struct Endpoint {
  Target target = Target::None;
  MemoryStream* stream = nullptr;
  HFILE file = HFILE_ERROR;
};

Endpoint g_input;
Endpoint g_output;

// The block being read or written: its bytes left, counted only once a block began.
bool g_counting = false;
// Input and output share this one count, so setting either of them ends a block begun on the
// other. While a window is open the count can be out of date until FoldWindow runs.
DWORD g_blockLeft = 0;

// Where the window stood when it was last set or counted in, and what the counted block held past
// its end then (the input ending first).
const BYTE* g_windowStart = nullptr;
// With 100 bytes left in the block but 60 in the input, the window spans 60 and this holds 40.
// After 10 bytes are taken from the window, the fold gives 50 + 40 = 90 left.
DWORD g_beyondWindow = 0;

// Counts what the inline readers took from the window into the input's position and the block. The
// window's place alone tells both, as the inline header reader moves it from block to block; a
// window not moved since it was counted in leaves what was changed since as it is.
void FoldWindow() {
  const StreamReadWindow& w = DocumentReadWindow;
  // This also returns for the null window of a file or no input, so the stream below is reached
  // just for a memory input.
  if (w.next == g_windowStart) return;
  g_input.stream->position = static_cast<DWORD>(w.next - g_input.stream->data);
  if (g_counting) g_blockLeft = static_cast<DWORD>(w.end - w.next) + g_beyondWindow;
  g_windowStart = w.next;
}

// Sets the window from the input's position and the block's bytes left (the window counted in).
void OpenWindow() {
  StreamReadWindow w{nullptr, nullptr, nullptr};
  g_beyondWindow = 0;
  const MemoryStream* s = g_input.stream;
  // Without bytes in memory the window stays null.
  if (g_input.target == Target::Memory && s->data != nullptr && s->position <= s->size) {
    const BYTE* start = s->data + s->position;
    const DWORD available = s->size - s->position;
    w = {start, start + available, start + available};
    // With 100 bytes held and 30 left in the block, the window ends after 30 while its third
    // pointer still marks the 100.
    if (g_counting && g_blockLeft <= available) {
      w.end = start + g_blockLeft;
    } else if (g_counting) {
      g_beyondWindow = g_blockLeft - available;
    }
  }
  DocumentReadWindow = w;
  g_windowStart = w.next;
}

// Around every look at or change of the input, its position, its bytes or the block's count: the
// window is counted in on entry and set again on leaving, so that it is right whenever the inline
// readers run.
class WindowSync {
 public:
  // Scopes may nest. An inner one finds the window unmoved and so keeps what the outer one has
  // already changed, and leaving either rebuilds the window from the current values.
  WindowSync() { FoldWindow(); }
  ~WindowSync() { OpenWindow(); }
  WindowSync(const WindowSync&) = delete;
  WindowSync& operator=(const WindowSync&) = delete;
};

// With the count off, the reopened window reaches to the end of the input instead of the end of
// the block.
void StopCounting() {
  const WindowSync sync;
  g_counting = false;
  g_blockLeft = 0;
}

// Takes count bytes from the current block; a request larger than what is left is reported with
// the excess and empties the block.
int Consume(DWORD count) {
  const WindowSync sync;
  // Outside a block nothing is counted and a request of any size passes.
  if (!g_counting) return 0;
  // Asking for 10 bytes with 4 left reports 6. Counting stays on with nothing left, so further
  // requests in this block fail too, while CheckStreamBlockFull finds no remainder to report.
  if (count > g_blockLeft) {
    const DWORD excess = count - g_blockLeft;
    g_blockLeft = 0;
    ShowMessage(IDS_ERR_RECORD_TOO_SMALL, kMessageOk | kMessageIconExclamation,
                static_cast<unsigned long>(excess));
    return kStreamBlockOverrun;
  }
  g_blockLeft -= count;
  return 0;
}

// The file layer's huge reads and writes take signed counts: larger requests go in pieces.
constexpr DWORD kFilePiece = 0x40000000u;

// Makes room for count more bytes after the stream's size.
bool ReserveMemory(MemoryStream* s, DWORD count) {
  // The stream may also be the input. The window must be folded in while data still points at the
  // old block, and set again afterwards, or the inline readers would go on in memory that was
  // given up.
  const WindowSync sync;
  // Keeps size + count from wrapping round 32 bits.
  if (count > 0xFFFFFFFFu - s->size) return false;
  const DWORD needed = s->size + count;
  if (needed > s->capacity) {
    // Doubling keeps repeated small appends cheap: from 256, a need of 1000 gives 512 and then
    // 1024. Above 0x7FFFFFFF doubling would overflow, so the exact need is taken.
    DWORD capacity = s->capacity ? s->capacity : 256;
    while (capacity < needed) capacity = capacity > 0x7FFFFFFFu ? needed : capacity * 2;
    // Borrowed bytes belong to the caller and can't be reallocated, so they get a new block and
    // are copied into it below.
    auto* data = static_cast<BYTE*>(s->borrowed ? MemAllocPtr(MemDefaultPool(), capacity, MEM_FIXED)
                                                : MemReAllocPtr(s->data, capacity, MEM_FIXED));
    // The stream's fields are still unchanged here, so a failed growth leaves its description as
    // it was.
    if (data == nullptr) return false;
    if (s->borrowed && s->size > 0) std::memcpy(data, s->data, s->size);
    s->borrowed = false;
    s->data = data;
    s->capacity = capacity;
  }
  return true;
}

bool AppendToMemory(MemoryStream* s, const BYTE* bytes, DWORD count) {
  if (count == 0) return true;  // an empty stream may have no data block yet
  // When this stream is also the input, its new size has to show in the window.
  const WindowSync sync;
  if (!ReserveMemory(s, count)) return false;
  std::memcpy(s->data + s->size, bytes, count);
  s->size += count;
  return true;
}

// Reads up to count bytes (destination null: passes over them); the bytes that came, or -1 on failure.
// The caller has counted the window in and sets it again.
long long ReadInput(BYTE* destination, DWORD count) {
  switch (g_input.target) {
    case Target::Memory: {
      MemoryStream* s = g_input.stream;
      // A position at or past the end leaves 0 bytes, so the subtraction can't wrap.
      const DWORD left = s->position < s->size ? s->size - s->position : 0;
      const DWORD n = count < left ? count : left;
      if (destination) std::memcpy(destination, s->data + s->position, n);
      s->position += n;
      return n;
    }
    case Target::File: {
      // Passing over goes through the scratch buffer in pieces of its size.
      BYTE small[512];
      // The scratch buffer is overwritten when file bytes are passed over. Without one the 512
      // bytes on the stack serve: passing over 1200 bytes then takes reads of 512, 512 and 176.
      BYTE* skip = destination ? nullptr : static_cast<BYTE*>(GetScratchBuffer());
      const DWORD skipSize = skip ? GetScratchBufferSize() : sizeof small;
      if (!destination && !skip) skip = small;
      DWORD done = 0;
      while (done < count) {
        DWORD piece = count - done < kFilePiece ? count - done : kFilePiece;
        if (destination == nullptr && piece > skipSize) piece = skipSize;
        const LONG got =
            _hread(g_input.file, destination ? destination + done : skip, static_cast<LONG>(piece));
        // A failure after some bytes came answers those bytes, which callers see as a short read;
        // -1 means that nothing came.
        if (got == HFILE_ERROR) return done ? static_cast<long long>(done) : -1;
        done += static_cast<DWORD>(got);
        // Fewer bytes than asked for mean the end of the file.
        if (static_cast<DWORD>(got) < piece) break;
      }
      return done;
    }
    case Target::None:
      break;
  }
  return -1;
}

// Leaves the block's count alone: callers take the bytes with Consume first.
long long ReadRaw(BYTE* destination, DWORD count) {
  const WindowSync sync;
  return ReadInput(destination, count);
}

// Reads exactly count bytes of the block: 0, kStreamShortRead when fewer came, kStreamReadFailed on
// failure, kStreamBlockOverrun past the block.
int ReadExactly(BYTE* destination, DWORD count) {
  // Zero bytes succeed without looking at the block or the input.
  if (count == 0) return 0;
  // The count is taken before the read, so a short or failed read has still used up the whole
  // request in the block.
  if (const int status = Consume(count)) return status;
  const long long got = ReadRaw(destination, count);
  // The failure value must be caught before the cast below, which would turn -1 into a large
  // count.
  if (got < 0) return kStreamReadFailed;
  return static_cast<DWORD>(got) == count ? 0 : kStreamShortRead;
}

// Does not count the bytes against the block; callers have done so with Consume. Writing nothing
// succeeds as long as some output is set.
int WriteRaw(const BYTE* bytes, DWORD count) {
  if (count == 0) return g_output.target == Target::None ? kStreamWriteFailed : 0;
  switch (g_output.target) {
    case Target::Memory:
      return AppendToMemory(g_output.stream, bytes, count) ? 0 : kStreamWriteFailed;
    case Target::File:
      for (DWORD done = 0; done < count;) {
        const DWORD piece = count - done < kFilePiece ? count - done : kFilePiece;
        const LONG put = _hwrite(g_output.file, bytes + done, static_cast<LONG>(piece));
        // A piece written in part is a failure too, though the part stays in the file.
        if (put == HFILE_ERROR || static_cast<DWORD>(put) != piece) return kStreamWriteFailed;
        done += piece;
      }
      return 0;
    case Target::None:
      break;
  }
  return kStreamWriteFailed;
}

// Writes count bytes of the block.
int WriteCounted(const BYTE* bytes, DWORD count) {
  // A request the block has no room for writes nothing at all.
  if (const int status = Consume(count)) return status;
  return WriteRaw(bytes, count);
}

// The small values a document is mostly written of, put into a memory stream in place: a block holds
// thousands of them, and each would otherwise be a call through the general path.
template <DWORD N>
int WriteFixed(const BYTE (&bytes)[N]) {
  // The same stream may be read through the window, so its growth must be counted in here as well.
  const WindowSync sync;
  // When the block has fewer than N bytes left, the general path below is taken so that Consume
  // reports it.
  if (g_output.target == Target::Memory && (!g_counting || g_blockLeft >= N)) {
    MemoryStream* s = g_output.stream;
    // A full stream goes to the general path, which grows it. A borrowed stream has no spare
    // capacity, so the caller's bytes aren't written to here.
    if (s->capacity - s->size >= N) {
      std::memcpy(s->data + s->size, bytes, N);
      s->size += N;
      if (g_counting) g_blockLeft -= N;
      return 0;
    }
  }
  return WriteCounted(bytes, N);
}

// Without a buffer the bytes go straight to the output and count against the block. With one they
// wait, uncounted, until FlushArchiveStream writes them.
void Append(ArchiveStream* stream, const BYTE* bytes, DWORD count) {
  // The first failure sticks and later appends do nothing, so a chain of writes can be checked
  // once at its end.
  if (stream->status != 0) return;
  if (stream->buffer == nullptr) {
    stream->status = WriteCounted(bytes, count);
    return;
  }
  // Grows on an exact fit too and adds 128 bytes of slack: with 30 held and a capacity of 32,
  // appending 4 gives a capacity of 162.
  if (stream->held + count >= stream->capacity) {
    const DWORD capacity = stream->held + count + 128;
    auto* buffer = static_cast<BYTE*>(MemReAllocPtr(stream->buffer, capacity, MEM_FIXED));
    // The old pointer is replaced only after success, so the buffer isn't lost from the stream
    // here.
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

int ReadStreamBytesGeneral(LPVOID destination, DWORD* count) {
  // The count goes in as the bytes wanted and comes out as the bytes delivered, which is 0 after
  // an overrun or a failure.
  if (*count == 0) return 0;
  if (const int status = Consume(*count)) {
    *count = 0;
    return status;
  }
  const long long got = ReadRaw(static_cast<BYTE*>(destination), *count);
  if (got < 0) {
    *count = 0;
    return kStreamReadFailed;
  }
  // The bytes that did come are in the destination, and the lowered count says how many.
  if (static_cast<DWORD>(got) < *count) {
    *count = static_cast<DWORD>(got);
    return kStreamShortRead;
  }
  return 0;
}

int ReadStreamLongGeneral(DWORD* value) {
  BYTE bytes[4];
  const int status = ReadExactly(bytes, sizeof bytes);
  // The value is stored after success alone, so a failed read leaves the caller's variable as it
  // was.
  if (status == 0) *value = ReadLE32(bytes);
  return status;
}

int ReadStreamString(LPSTR buffer, WORD size) {
  // Makes the buffer an empty text before anything can fail. A size of 0 means there is no room
  // even for the ending zero, and the buffer is not touched.
  if (size > 0) buffer[0] = '\0';
  WORD length = 0;
  int status = ReadStreamShort(&length);
  if (status != 0) return status;
  // When the window holds the whole text, all of it is taken and just the copy is cut: a text of
  // 10 in a buffer of 8 keeps 7 characters and a zero.
  if (const BYTE* text = TakeFromReadWindow(length)) {
    if (size == 0) return 0;
    const WORD kept = length < size ? length : static_cast<WORD>(size - 1);
    std::memcpy(buffer, text, kept);
    buffer[kept] = '\0';
    return 0;
  }
  // The full stored length is counted, including the part that won't fit the buffer.
  if ((status = Consume(length)) != 0) return status;
  const WORD kept = size == 0 ? 0 : (length < size ? length : static_cast<WORD>(size - 1));
  const long long got = ReadRaw(reinterpret_cast<BYTE*>(buffer), kept);
  if (got < 0) return kStreamReadFailed;
  // Ends the text after what really came, so a short read still leaves a proper string.
  if (size > 0) buffer[got] = '\0';
  if (got < kept) return kStreamShortRead;
  // The cut-off rest is passed over so that the next read starts at the value after the text.
  const long long passed = ReadRaw(nullptr, length - kept);
  if (passed < 0) return kStreamReadFailed;
  return passed < length - kept ? kStreamShortRead : 0;
}

// The pointer is to the shared scratch buffer, so the data must be used before something else
// fills it. Passing over bytes of a file input does, and so does the next call here.
int ReadStreamToScratch(LPVOID* pointer, DWORD length) {
  if (length > GetScratchBufferSize()) return kInternalError;
  auto* scratch = static_cast<BYTE*>(GetScratchBuffer());
  if (scratch == nullptr) return kInternalError;
  *pointer = scratch;
  return ReadExactly(scratch, length);
}

DocumentInput* StreamReadWordGeneral(WORD* destination, DocumentInput* input) {
  const int status = ReadStreamShortGeneral(destination);
  // Keeps the first failure of a chain of reads. Later reads are still attempted, and the status
  // must be looked at before their values are relied on.
  if (status != 0 && input != nullptr && input->status == 0) input->status = status;
  return input;
}

DocumentInput* StreamReadLongGeneral(DWORD* destination, DocumentInput* input) {
  const int status = ReadStreamLongGeneral(destination);
  // As for words, an earlier failure is not overwritten by a later one.
  if (status != 0 && input != nullptr && input->status == 0) input->status = status;
  return input;
}

// --- Writers ---------------------------------------------------------------------------------------

int WriteStreamBytes(LPCVOID source, DWORD count) {
  return WriteCounted(static_cast<const BYTE*>(source), count);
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

// Lengths up to 254 take one byte; 255 there announces a length word. A text of 254 starts FE, one
// of 255 starts FF FF 00, and one of 300 starts FF 2C 01. Null is written as an empty text, and
// ReadRString reads this form.
ArchiveStream* StreamWriteString(ArchiveStream* stream, LPCSTR text) {
  std::size_t length = text ? std::strlen(text) : 0;
  // The length word can't tell more than 65535, so a longer text is cut.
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
  // The zeroed memory is the starting state: no size, capacity or position, and not borrowed.
  auto* s = static_cast<MemoryStream*>(MemAllocPtr(MemDefaultPool(), sizeof(MemoryStream), MEM_ZEROINIT));
  if (s == nullptr) return nullptr;
  // Even an empty stream gets a block of its own, for ReserveMemory to reallocate later and
  // FreeMemoryStream to free.
  s->data = static_cast<BYTE*>(MemAllocPtr(MemDefaultPool(), 0, MEM_FIXED));
  if (s->data == nullptr) {
    MemFreePtr(s);
    return nullptr;
  }
  return s;
}

// Copies the bytes, so the caller may free or change them afterwards.
MemoryStream* CreateMemoryStreamFrom(LPCVOID bytes, DWORD count) {
  MemoryStream* s = CreateMemoryStream();
  if (s != nullptr && !AppendToMemory(s, static_cast<const BYTE*>(bytes), count)) {
    FreeMemoryStream(s);
    return nullptr;
  }
  return s;
}

// Reads the caller's bytes in place: they must stay valid as long as the stream uses them, and
// freeing the stream leaves them alone.
MemoryStream* CreateMemoryStreamOver(LPCVOID bytes, DWORD count) {
  auto* s = static_cast<MemoryStream*>(MemAllocPtr(MemDefaultPool(), sizeof(MemoryStream), MEM_ZEROINIT));
  if (s == nullptr) return nullptr;
  // Never written through: every write first grows the stream, which copies the bytes.
  s->data = static_cast<BYTE*>(const_cast<void*>(bytes));
  s->size = count;
  // Capacity equal to size leaves no spare room, which forces the first write through
  // ReserveMemory and its copy.
  s->capacity = count;
  s->borrowed = true;
  return s;
}

// Hands out space for the caller to fill directly; the bytes join the stream when
// AddMemoryStreamBytes is called. The pointer holds until the stream next grows. Neither call
// counts against a block.
BYTE* MemoryStreamRoom(MemoryStream* stream, DWORD count) {
  const WindowSync sync;
  return count != 0 && ReserveMemory(stream, count) ? stream->data + stream->size : nullptr;
}

void AddMemoryStreamBytes(MemoryStream* stream, DWORD count) {
  const WindowSync sync;
  const DWORD room = stream->capacity - stream->size;
  // Capped at the reserved room, so size can't pass capacity: with 20 bytes of room, a count of 50
  // adds 20.
  stream->size += count < room ? count : room;
}

void FreeMemoryStream(MemoryStream* stream) {
  if (stream == nullptr) return;
  // The stream must leave the input and output before its memory goes, because clearing them folds
  // the window's position into it.
  if (g_input.stream == stream) ClearDocumentInput();
  if (g_output.stream == stream) ClearDocumentOutput();
  // Borrowed bytes stay with the caller; once a growth has copied them, the copy is freed here.
  if (!stream->borrowed) MemFreePtr(stream->data);
  MemFreePtr(stream);
}

// The pointer is good until the stream grows or is freed.
const BYTE* GetMemoryStreamData(const MemoryStream* stream) {
  return stream->data;
}

DWORD GetMemoryStreamSize(const MemoryStream* stream) {
  return stream->size;
}

DWORD GetMemoryStreamPosition(const MemoryStream* stream) {
  // Brings the position up to date with what the inline readers took. Folding alone is enough, as
  // nothing changes that the window is built from.
  FoldWindow();
  return stream->position;
}

void SetMemoryStreamPosition(MemoryStream* stream, DWORD position) {
  const WindowSync sync;
  // A position past the end becomes the end. The bytes left in a current block are not adjusted to
  // the move.
  stream->position = position < stream->size ? position : stream->size;
}

void SetDocumentOutput(MemoryStream* stream) {
  const WindowSync sync;
  // A block belongs to the input or output it was begun on, so its count must not carry over.
  StopCounting();
  g_output = stream ? Endpoint{Target::Memory, stream, HFILE_ERROR} : Endpoint{};
}

void SetDocumentOutputFile(HFILE file) {
  const WindowSync sync;
  StopCounting();
  // Writing goes on at the file's own current place.
  g_output = Endpoint{Target::File, nullptr, file};
}

void ClearDocumentOutput() {
  const WindowSync sync;
  StopCounting();
  g_output = Endpoint{};
}

void SetDocumentInput(MemoryStream* stream) {
  // Folding comes before the change: the position reached through the window belongs to the old
  // stream, which keeps it for later.
  const WindowSync sync;
  StopCounting();
  g_input = stream ? Endpoint{Target::Memory, stream, HFILE_ERROR} : Endpoint{};
}

void SetDocumentInputFile(HFILE file) {
  const WindowSync sync;
  StopCounting();
  // The window becomes null on leaving, so reads from the file go through the general functions.
  g_input = Endpoint{Target::File, nullptr, file};
}

void ClearDocumentInput() {
  const WindowSync sync;
  StopCounting();
  g_input = Endpoint{};
}

// --- Blocks and the version ------------------------------------------------------------------------

void SetStreamVersion(DWORD version) {
  DocumentStreamVersion = version;
}

DWORD GetStreamBlockLeftGeneral() {
  FoldWindow();
  // 0 means either that no block is being counted or that the block is used up.
  return g_counting ? g_blockLeft : 0;
}

// Asks whether a block received as much as it announced: a payload of 10 with 7 written reports 3.
// The remainder is cleared first, so the same gap isn't reported again.
int CheckStreamBlockFull() {
  const WindowSync sync;
  if (!g_counting || g_blockLeft == 0) return 0;
  const DWORD left = g_blockLeft;
  g_blockLeft = 0;
  ShowMessage(IDS_ERR_RECORD_TOO_LARGE, kMessageOk | kMessageIconExclamation,
              static_cast<unsigned long>(left));
  return kStreamBlockOverrun;
}

int BeginStreamBlock(DWORD payload, WORD tag) {
  const WindowSync sync;
  // A block left unfilled is reported here and the new header isn't written.
  if (const int status = CheckStreamBlockFull()) return status;
  if (payload > 0xFFFFFFFFu - 6) return kInternalError;
  BYTE header[6];
  // The stored length includes the header's own 6 bytes: a payload of 10 is stored as 16.
  WriteLE32(header, payload + 6);
  WriteLE16(header + 4, tag);
  g_counting = true;
  // The header is written through the count as well, which leaves exactly the payload.
  g_blockLeft = payload + 6;
  return WriteCounted(header, sizeof header);
}

namespace {

// Counts the block a header read announces: kStreamDamaged when its stored length is below the
// header's or its payload is more than held.
int StartReadBlock(const BYTE* header, DWORD held, DWORD* payload, WORD* tag) {
  const DWORD length = ReadLE32(header);
  // The first test keeps the subtraction in the second from wrapping when the stored length is
  // smaller than the header.
  if (length < kStreamBlockHeaderSize || length - kStreamBlockHeaderSize > held) return kStreamDamaged;
  *payload = length - kStreamBlockHeaderSize;
  *tag = ReadLE16(header + 4);
  g_counting = true;
  // Unlike in BeginStreamBlock, the header has already been read, so just the payload is counted.
  g_blockLeft = *payload;
  return 0;
}

// Ends a memory input's header read that found no whole block: the position kept, the window set.
[[gnu::noinline]] int EndMemoryHeaderRead(MemoryStream* s, DWORD position, int status, DWORD* payload,
                                          WORD* tag) {
  *payload = 0;
  *tag = 0;
  s->position = position;
  OpenWindow();
  return status;
}

// A memory input's next header read on its bytes in place, where the inline reader found no block
// after the window's. It runs once a block, so it counts the window in and sets it again itself, in
// place of WindowSync.
int ReadMemoryBlockHeader(DWORD* payload, WORD* tag) {
  // The position and the bytes left must be current before either is used below.
  FoldWindow();
  MemoryStream* s = g_input.stream;
  DWORD position = s->position;
  DWORD held = position < s->size ? s->size - position : 0;
  if (g_counting) {
    // The unread rest of the previous block is passed over: with 3 bytes unread and 25 held, the
    // next header is looked for 3 bytes on, with 22 held.
    const DWORD rest = g_blockLeft;
    g_counting = false;
    g_blockLeft = 0;
    // The previous block claims more than the input has, so the position goes to the end and the
    // read is short.
    if (rest > held) return EndMemoryHeaderRead(s, position + held, kStreamShortRead, payload, tag);
    position += rest;
    held -= rest;
  }
  // No bytes left is the regular end of the input, answered as 0 with payload and tag 0. A few
  // bytes, too few for a header, are a short read.
  if (held < kStreamBlockHeaderSize)
    return EndMemoryHeaderRead(s, position + held, held ? kStreamShortRead : 0, payload, tag);
  const BYTE* header = s->data + position;
  position += kStreamBlockHeaderSize;
  if (const int status = StartReadBlock(header, held - kStreamBlockHeaderSize, payload, tag))
    return EndMemoryHeaderRead(s, position, status, payload, tag);
  s->position = position;
  // The block lies whole in the input: the window is the block.
  const BYTE* start = s->data + position;
  // The third pointer reaches to the end of the input, past this block, where the following header
  // may lie.
  DocumentReadWindow = {start, start + *payload, s->data + s->size};
  // Must match the new window, so that the next fold counts from the start of this payload.
  g_windowStart = start;
  g_beyondWindow = 0;
  return 0;
}

[[gnu::noinline]] int ReadFileBlockHeader(DWORD* payload, WORD* tag) {
  const WindowSync sync;
  *payload = 0;
  *tag = 0;
  if (g_counting && g_blockLeft > 0) {
    const DWORD rest = g_blockLeft;
    // Cleared before the attempt, so a failed skip isn't tried again by the next call.
    g_blockLeft = 0;
    const long long passed = ReadInput(nullptr, rest);
    if (passed < 0) return kStreamReadFailed;
    if (passed < rest) return kStreamShortRead;
  }
  g_counting = false;
  g_blockLeft = 0;
  BYTE header[kStreamBlockHeaderSize];
  const long long got = ReadInput(header, sizeof header);
  if (got < 0) return kStreamReadFailed;
  // The end of the file at a block's edge is no failure: the payload and tag stay 0.
  if (got == 0) return 0;
  if (got < static_cast<long long>(sizeof header)) return kStreamShortRead;
  // A file's length is not known here: what it holds of the block shows as its reads come short.
  return StartReadBlock(header, 0xFFFFFFFFu, payload, tag);
}

}  // namespace

int ReadBlockHeaderGeneral(DWORD* payload, WORD* tag) {
  // With no input set the file path is taken too, and its read answers kStreamReadFailed.
  if (g_input.target == Target::Memory) return ReadMemoryBlockHeader(payload, tag);
  return ReadFileBlockHeader(payload, tag);
}

int SkipStreamBytes(DWORD count) {
  // The null destination passes over the bytes, which still count against the block.
  return ReadExactly(nullptr, count);
}

// Narrows the current block to an inner part: with 100 bytes left and a size of 30, outer becomes
// 70 and 30 can be read. LeaveInnerStreamBlock needs that 70 back.
int EnterInnerStreamBlock(DWORD size, DWORD* outer) {
  const WindowSync sync;
  *outer = 0;
  if (!g_counting) return kInternalError;
  // An inner part larger than the block is reported by Consume, which empties the block; outer
  // stays 0.
  if (size > g_blockLeft) return Consume(size);
  *outer = g_blockLeft - size;
  g_blockLeft = size;
  return 0;
}

int LeaveInnerStreamBlock(DWORD outer) {
  const WindowSync sync;
  // What the inner part's reader left is passed over, so the outer block goes on at the right
  // place.
  const int status = g_counting ? ReadExactly(nullptr, g_blockLeft) : 0;
  g_counting = true;
  // The outer count is restored even when passing over failed; the status tells the caller.
  g_blockLeft = outer;
  return status;
}

// --- More values -------------------------------------------------------------------------------------

int ReadStreamByteGeneral(BYTE* value) {
  BYTE b[1] = {};
  const int status = ReadExactly(b, sizeof b);
  if (status == 0) *value = b[0];
  return status;
}

int ReadStreamShortGeneral(WORD* value) {
  BYTE bytes[2];
  const int status = ReadExactly(bytes, sizeof bytes);
  // As with longs, a failed read leaves the value alone.
  if (status == 0) *value = ReadLE16(bytes);
  return status;
}

int WriteStreamByte(BYTE value) {
  const BYTE bytes[1] = {value};
  return WriteFixed(bytes);
}

int WriteStreamShort(WORD value) {
  BYTE bytes[2];
  WriteLE16(bytes, value);
  return WriteFixed(bytes);
}

int WriteStreamLong(DWORD value) {
  BYTE bytes[4];
  WriteLE32(bytes, value);
  return WriteFixed(bytes);
}

namespace {

WORD CountedLength(LPCSTR text) {
  const std::size_t n = text ? std::strlen(text) : 0;
  // Null counts as empty and longer texts are cut to what a length word can hold.
  return static_cast<WORD>(n > 0xFFFF ? 0xFFFF : n);
}

// Writes a length word and the bytes as one request of the block.
int WriteLengthAndBytes(const BYTE* bytes, WORD length) {
  // Length word and bytes are counted together, so a text that doesn't fit the block leaves no
  // stray length word behind.
  if (const int status = Consume(DWORD{length} + 2)) return status;
  BYTE prefix[2];
  WriteLE16(prefix, length);
  // Already counted above, so both parts go out through WriteRaw.
  if (const int status = WriteRaw(prefix, 2)) return status;
  return length ? WriteRaw(bytes, length) : 0;
}

}  // namespace

DWORD CountedTextSize(LPCSTR text) {
  // The space WriteStreamString uses, for working out a payload beforehand: 5 for "abc", 2 for
  // null.
  return DWORD{CountedLength(text)} + 2;
}

int WriteStreamString(LPCSTR text) {
  return WriteLengthAndBytes(reinterpret_cast<const BYTE*>(text), CountedLength(text));
}

int ReadStreamStringAlloc(WORD pool, LPSTR* text) {
  *text = nullptr;
  WORD length = 0;
  if (const int status = ReadStreamShort(&length)) return status;
  // With the ending zero the size would be 65536, which wraps to 0 in a WORD, so this length is
  // refused.
  if (length == 0xFFFF) {
    if (const int status = Consume(length)) return status;
    return kStreamDamaged;
  }
  // A text the window holds is copied straight from it; only its end needs a zero.
  if (const BYTE* bytes = TakeFromReadWindow(length)) {
    auto* s = static_cast<char*>(AllocSubmem(0, static_cast<WORD>(length + 1), pool));
    // The window has already moved past the text, so the stream stands at the next value even
    // without memory.
    if (s == nullptr) return kStreamNoMemory;
    std::memcpy(s, bytes, length);
    s[length] = '\0';
    *text = s;
    return 0;
  }
  // The block holds the text before anything is allocated for it.
  if (const int status = Consume(length)) return status;
  // The zeroed block supplies the ending zero. On success the text is the caller's to free.
  auto* s = static_cast<char*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(length + 1), pool));
  if (s == nullptr) {
    // Passes over the text, so the caller can go on with the next value after the failure.
    ReadRaw(nullptr, length);
    return kStreamNoMemory;
  }
  const long long got = ReadRaw(reinterpret_cast<BYTE*>(s), length);
  if (got != length) {
    FreeSubmem(s);
    return got < 0 ? kStreamReadFailed : kStreamShortRead;
  }
  *text = s;
  return 0;
}

// The block starts with prefix zeroed bytes, which length leaves out: 10 stored bytes with a
// prefix of 4 allocate 14, the data starting at offset 4, and length is 10.
int ReadSizedBlock(UINT flags, WORD pool, BYTE** block, WORD* length, WORD prefix) {
  *block = nullptr;
  *length = 0;
  WORD n = 0;
  if (const int status = ReadStreamShort(&n)) return status;
  // An empty block succeeds with a null pointer, so callers must not take null alone for a
  // failure.
  if (n == 0) return 0;
  // Added as DWORD, since the sum could wrap in the WORD the allocation takes.
  const bool fits = DWORD{n} + prefix <= 0xFFFF;
  // A block the window holds is copied out of it in one piece.
  if (fits && ReadWindowHolds(n)) {
    auto* b = static_cast<BYTE*>(AllocSubmem(flags | GMEM_ZEROINIT, static_cast<WORD>(n + prefix), pool));
    // Taken before the null test so that the stream moves past the block in either case.
    const BYTE* bytes = TakeHeldBytes(n);
    if (b == nullptr) return kStreamNoMemory;
    std::memcpy(b + prefix, bytes, n);
    *block = b;
    *length = n;
    return 0;
  }
  if (const int status = Consume(n)) return status;
  if (!fits) {
    // A block too large to allocate with its prefix is still passed over.
    ReadRaw(nullptr, n);
    return kStreamNoMemory;
  }
  auto* b = static_cast<BYTE*>(AllocSubmem(flags | GMEM_ZEROINIT, static_cast<WORD>(n + prefix), pool));
  if (b == nullptr) {
    ReadRaw(nullptr, n);
    return kStreamNoMemory;
  }
  const long long got = ReadRaw(b + prefix, n);
  if (got != n) {
    FreeSubmem(b);
    return got < 0 ? kStreamReadFailed : kStreamShortRead;
  }
  *block = b;
  *length = n;
  return 0;
}

int WriteSizedBlock(const BYTE* bytes, WORD length) {
  // Null bytes are written as length 0, whatever length says.
  return WriteLengthAndBytes(bytes, bytes ? length : 0);
}

int ReadStreamGlobalBlock(UINT flags, HGLOBAL* handle, DWORD* length) {
  const WindowSync sync;
  *handle = nullptr;
  *length = 0;
  DWORD n = 0;
  if (const int status = ReadStreamLong(&n)) return status;
  if (n == 0) return 0;
  if (const int status = Consume(n)) return status;
  // Consume has folded the window, so the position is current. Testing here keeps a damaged length
  // from causing a large allocation; a file's lack of bytes shows at the read below.
  if (g_input.target == Target::Memory && n > g_input.stream->size - g_input.stream->position)
    return kStreamDamaged;
  HGLOBAL h = GlobalAlloc(flags, n);
  BYTE* p = h ? static_cast<BYTE*>(GlobalLock(h)) : nullptr;
  if (p == nullptr) {
    if (h) GlobalFree(h);
    // The block is passed over, leaving the stream at the next value.
    ReadRaw(nullptr, n);
    return kStreamNoMemory;
  }
  const long long got = ReadRaw(p, n);
  GlobalUnlock(h);
  if (got != static_cast<long long>(n)) {
    GlobalFree(h);
    return got < 0 ? kStreamReadFailed : kStreamShortRead;
  }
  *handle = h;
  *length = n;
  return 0;
}

int WriteGlobalBlock(HGLOBAL handle, DWORD length) {
  // A stored length of 0 is read back by ReadStreamGlobalBlock as a null handle.
  if (handle == nullptr) return WriteStreamLong(0);
  const DWORD size = GlobalSize(handle);
  // A length of 0 or beyond the block means the whole block: for a size of 64, both 0 and 100
  // write 64, while 20 writes 20.
  if (length == 0 || length > size) length = size;
  if (length > 0xFFFFFFFFu - 4) return kInternalError;
  // The prefix and the data are counted as one request, before either is written.
  if (const int status = Consume(length + 4)) return status;
  BYTE prefix[4];
  WriteLE32(prefix, length);
  if (const int status = WriteRaw(prefix, 4)) return status;
  if (length == 0) return 0;
  const auto* p = static_cast<const BYTE*>(GlobalLock(handle));
  if (p == nullptr) return kStreamWriteFailed;
  const int status = WriteRaw(p, length);
  GlobalUnlock(handle);
  return status;
}

int ReadRString(RString* text) {
  // Emptied first, so that a failure leaves an empty text and not the former one.
  AssignStringText(*text, "");
  BYTE first = 0;
  if (const int status = ReadStreamByte(&first)) return status;
  WORD length = first;
  // 255 is no length itself but announces the length word, as StreamWriteString writes it.
  if (first == 255) {
    if (const int status = ReadStreamShort(&length)) return status;
  }
  if (length == 0) return 0;
  if (const int status = Consume(length)) return status;
  // The additional byte stays zero and ends the text.
  std::vector<char> bytes(DWORD{length} + 1, '\0');
  const long long got = ReadRaw(reinterpret_cast<BYTE*>(bytes.data()), length);
  if (got != length) return got < 0 ? kStreamReadFailed : kStreamShortRead;
  AssignStringText(*text, bytes.data());
  return 0;
}

int ReadStreamRectGeneral(StreamRect* rect) {
  BYTE bytes[kStreamRectSize];
  // Read as one piece, so rect is filled in completely or left alone.
  if (const int status = ReadExactly(bytes, sizeof bytes)) return status;
  DecodeStreamRect(bytes, rect);
  return 0;
}

// --- Reading data that lives in a global block -------------------------------------------------------

MemoryReader OpenMemoryStream(HGLOBAL handle) {
  MemoryReader reader{handle, nullptr, 0, 0};
  if (handle) {
    reader.data = static_cast<const BYTE*>(GlobalLock(handle));
    // The size stays 0 for a null handle or a failed lock, so later reads of bytes are refused.
    if (reader.data) reader.size = GlobalSize(handle);
  }
  return reader;
}

void CloseMemoryStream(MemoryReader* reader) {
  // Unlocks just what was locked, and the reset below makes a second close do nothing.
  if (reader->handle && reader->data) GlobalUnlock(reader->handle);
  *reader = MemoryReader{nullptr, nullptr, 0, 0};
}

DWORD ReadMemoryStream(MemoryReader* reader, LPVOID destination, DWORD count) {
  // Gives no partial reads: at position 8 of 10, asking for 4 answers 0 and stays at 8, while
  // asking for 2 answers the new position 10. A null destination passes over the bytes.
  if (reader->position > reader->size || count > reader->size - reader->position) return 0;
  if (destination && count) std::memcpy(destination, reader->data + reader->position, count);
  reader->position += count;
  return reader->position;
}

// --- The archive buffer ------------------------------------------------------------------------------

namespace {

constexpr DWORD kArchiveStartSize = 32;

void GiveArchiveBuffer(ArchiveStream* stream) {
  stream->buffer = static_cast<BYTE*>(MemAllocPtr(MemDefaultPool(), kArchiveStartSize, MEM_FIXED));
  stream->capacity = stream->buffer ? kArchiveStartSize : 0;
  // An earlier failure is kept in preference to this one.
  if (stream->buffer == nullptr && stream->status == 0) stream->status = kOutOfMemory;
}

}  // namespace

void InitArchiveStream(BOOL allocate, ArchiveStream* stream) {
  *stream = ArchiveStream{};
  // Without a buffer, Append writes directly to the output.
  if (allocate) GiveArchiveBuffer(stream);
}

// Writes the held bytes, or drops them when write is FALSE, and starts again with an empty buffer.
// The status is kept, so an earlier failure also prevents the writing.
int FlushArchiveStream(BOOL write, ArchiveStream* stream) {
  if (stream->buffer == nullptr) return stream->status;
  // The held bytes count against the block here, in one request, so the block must have been begun
  // by now.
  if (write && stream->status == 0) stream->status = WriteCounted(stream->buffer, stream->held);
  MemFreePtr(stream->buffer);
  stream->buffer = nullptr;
  stream->held = 0;
  GiveArchiveBuffer(stream);
  return stream->status;
}

// The status is left for the caller. With the buffer gone, later appends would go straight to the
// output.
void FreeArchiveStream(ArchiveStream* stream) {
  MemFreePtr(stream->buffer);
  stream->buffer = nullptr;
  stream->held = 0;
  stream->capacity = 0;
}

ArchiveStream* StreamWriteBytes(ArchiveStream* stream, LPCVOID bytes, DWORD count) {
  if (count) Append(stream, static_cast<const BYTE*>(bytes), count);
  return stream;
}

ArchiveStream* StreamWriteByte(ArchiveStream* stream, BYTE value) {
  Append(stream, &value, 1);
  return stream;
}

ArchiveStream* StreamWriteSmallEnum(ArchiveStream* stream, int value) {
  // Keeps the low two bits as a signed value: 0 and 1 stay, 2 becomes -2 (stored FFFE) and 3
  // becomes -1 (stored FFFF).
  int field = value & 3;
  if (field & 2) field -= 4;
  return StreamWriteWord(stream, static_cast<WORD>(static_cast<SHORT>(field)));
}

ArchiveStream* StreamWritePoint(ArchiveStream* stream, POINT point) {
  // Each coordinate is cut to its low 16 bits.
  StreamWriteWord(stream, static_cast<WORD>(point.x));
  return StreamWriteWord(stream, static_cast<WORD>(point.y));
}

ArchiveStream* StreamWriteCountedText(ArchiveStream* stream, LPCSTR text) {
  // Gives the same layout as WriteStreamString, a length word and the text without its zero.
  const WORD length = CountedLength(text);
  StreamWriteWord(stream, length);
  return StreamWriteBytes(stream, text, length);
}

ArchiveStream* StreamWriteRect(ArchiveStream* stream, const StreamRect& rect) {
  StreamWriteLong(stream, static_cast<DWORD>(rect.left));
  StreamWriteLong(stream, static_cast<DWORD>(rect.top));
  StreamWriteLong(stream, static_cast<DWORD>(rect.right));
  StreamWriteLong(stream, static_cast<DWORD>(rect.bottom));
  StreamWriteWord(stream, rect.first);
  return StreamWriteWord(stream, rect.second);
}

ArchiveStream* StreamBeginBlock(ArchiveStream* stream, DWORD payload, WORD tag) {
  // The header goes straight to the output, not into the buffer. Bytes held for the previous block
  // must be flushed first, or that block is reported as unfilled.
  if (stream->status == 0) stream->status = BeginStreamBlock(payload, tag);
  return stream;
}

// --- The object stream -------------------------------------------------------------------------------

namespace {

// Either function may be null: the tag is then handled alone.
struct ObjectClass {
  WORD tag;
  TaggedObjectReader reader;
  TaggedObjectWriter writer;
};

// Few classes register (menus, styles, the grid specifications): a small table searched in order.
constexpr int kMaxObjectClasses = 64;
ObjectClass g_classes[kMaxObjectClasses];
int g_classCount = 0;

const ObjectClass* FindObjectClass(WORD tag) {
  for (int i = 0; i < g_classCount; ++i) {
    if (g_classes[i].tag == tag) return &g_classes[i];
  }
  return nullptr;
}

}  // namespace

void RegisterTaggedObjectClass(WORD tag, TaggedObjectReader reader, TaggedObjectWriter writer) {
  for (int i = 0; i < g_classCount; ++i) {
    if (g_classes[i].tag == tag) {
      // Registering a tag again replaces its functions in place, so a tag has one entry.
      g_classes[i] = {tag, reader, writer};
      return;
    }
  }
  // Once the table is full, a new tag is not added.
  if (g_classCount < kMaxObjectClasses) g_classes[g_classCount++] = {tag, reader, writer};
}

ArchiveStream* WriteTaggedObject(const void* object, WORD tag, ArchiveStream* stream) {
  // A null reference, and tag 0, are the one word 0 that the reader takes as no object.
  if (object == nullptr || tag == kObjectNone) return StreamWriteWord(stream, kObjectNone);
  StreamWriteWord(stream, tag);
  // Texts and the marker are handled before the table is searched, so registering their tags has
  // no effect.
  if (tag == kObjectText) return StreamWriteCountedText(stream, static_cast<LPCSTR>(object));
  if (tag == kObjectMarker) return StreamWriteWord(stream, 0xFFFF);
  // For a tag with no writer, the tag word is the whole record.
  if (const ObjectClass* c = FindObjectClass(tag); c && c->writer) c->writer(object, tag, stream);
  return stream;
}

void* ReadTaggedObject(DocumentInput* input, WORD* tag) {
  WORD t = kObjectNone;
  if (tag) *tag = kObjectNone;
  const int status = ReadStreamShort(&t);
  if (status != 0) {
    if (input && input->status == 0) input->status = status;
    return nullptr;
  }
  // Set before the object is read, so that a caller given null can tell an unread object from no
  // object.
  if (tag) *tag = t;
  if (t == kObjectText) {
    WORD length = 0;
    int s = ReadStreamShort(&length);
    // The block must hold the text before memory is allocated for its length.
    if (s == 0) s = Consume(length);
    char* text =
        s == 0 ? static_cast<char*>(MemAllocPtr(MemDefaultPool(), DWORD{length} + 1, MEM_FIXED)) : nullptr;
    if (s == 0 && text == nullptr) s = kStreamNoMemory;
    if (s == 0) {
      const long long got = ReadRaw(reinterpret_cast<BYTE*>(text), length);
      if (got != length) s = got < 0 ? kStreamReadFailed : kStreamShortRead;
    }
    if (s != 0) {
      // A text that came incomplete is dropped; a complete one passes to the caller, who frees it.
      MemFreePtr(text);
      if (input && input->status == 0) input->status = s;
      return nullptr;
    }
    text[length] = '\0';
    return text;
  }
  if (t == kObjectMarker) {
    // The word after a marker is read to get past it, and its value isn't examined.
    WORD second = 0;
    const int s = ReadStreamShort(&second);
    if (s != 0) {
      if (input && input->status == 0) input->status = s;
      return nullptr;
    }
    return MarkerObject();
  }
  // A tag without a reader answers null and sets no status; just the tag word has been read.
  if (const ObjectClass* c = FindObjectClass(t); c && c->reader) return c->reader(t, input);
  return nullptr;
}
