// Memo files of built-in tables: the three layouts, pictures, soft line breaks, block allocation and
// the memo entries.
#include "datamgr/builtin/memofile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/builtin/writerecord.h"
#include "datamgr/enginestatus.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/dosfile.h"

namespace {

constexpr BYTE kEnd = 0x1A;
constexpr BYTE kSoftBreak = 0x8D;
constexpr BYTE kLineFeed = 0x0A;
constexpr char kSignature[] = "Velquist Picture";
constexpr UINT kSignatureLength = 16;
constexpr UINT kFraming = 8;
constexpr BYTE kBlankFlag = 0x80;
constexpr WORD kDbaseMarker = 0xFFFF;
constexpr DWORD kFoxText = 1;
constexpr DWORD kMaxValue = 0x7FFFFFF0;  // no value is longer than a file can be

DWORD g_pictureCounter = 0;

using Bytes = std::vector<BYTE>;

DWORD ReadBE32(const BYTE* p) {
  return (DWORD{p[0]} << 24) | (DWORD{p[1]} << 16) | (DWORD{p[2]} << 8) | p[3];
}
WORD ReadBE16(const BYTE* p) {
  return static_cast<WORD>((p[0] << 8) | p[1]);
}
void WriteBE32(BYTE* p, DWORD v) {
  p[0] = static_cast<BYTE>(v >> 24);
  p[1] = static_cast<BYTE>(v >> 16);
  p[2] = static_cast<BYTE>(v >> 8);
  p[3] = static_cast<BYTE>(v);
}
void WriteBE16(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v >> 8);
  p[1] = static_cast<BYTE>(v);
}

// The memo read-only flag and the cached next free block live in the table's memo state.
WORD& MemoReadOnly(OpenTableRecord* t) {
  return t->memoIndexState;
}
DWORD CachedNextFree(const OpenTableRecord* t) {
  return ReadLE32(t->memoState);
}
void SetCachedNextFree(OpenTableRecord* t, DWORD block) {
  WriteLE32(t->memoState, block);
}

// Reads up to count bytes at offset: the bytes read, or -1.
long ReadAt(HFILE file, DWORD offset, void* buffer, UINT count) {
  if (offset > 0x7FFFFFFF ||
      _llseek(file, static_cast<LONG>(offset), FILE_BEGIN) != static_cast<LONG>(offset))
    return -1;
  UINT got = _lread(file, buffer, count);
  return got == static_cast<UINT>(HFILE_ERROR) ? -1 : static_cast<long>(got);
}

BOOL ReadExact(HFILE file, DWORD offset, void* buffer, UINT count) {
  return ReadAt(file, offset, buffer, count) == static_cast<long>(count);
}

BOOL WriteAt(HFILE file, DWORD offset, const void* buffer, UINT count) {
  if (offset > 0x7FFFFFFF ||
      _llseek(file, static_cast<LONG>(offset), FILE_BEGIN) != static_cast<LONG>(offset))
    return FALSE;
  return _lwrite(file, buffer, count) == count;
}

// Whether length bytes at offset lie within the file, so that a damaged length asks for no more
// memory than the file could fill.
BOOL WithinFile(HFILE file, DWORD offset, DWORD length) {
  LONG size = _llseek(file, 0, FILE_END);
  return size >= 0 && std::uint64_t{offset} + length <= static_cast<std::uint64_t>(size);
}

// The offset of block b, refused when it lies beyond what a file can hold.
BOOL BlockOffset(const OpenTableRecord* t, DWORD block, DWORD* offset) {
  std::uint64_t at = std::uint64_t{block} * t->memoBlockSize;
  if (block == 0 || at > 0x7FFFFFFF) return FALSE;
  *offset = static_cast<DWORD>(at);
  return TRUE;
}

DWORD BlocksFor(DWORD bytes, WORD blockSize) {
  return (bytes + blockSize - 1) / blockSize;
}

// Removes every soft line break (0x8D 0x0A).
void RemoveSoftBreaks(Bytes* text) {
  size_t out = 0;
  for (size_t i = 0; i < text->size(); ++i) {
    if ((*text)[i] == kSoftBreak && i + 1 < text->size() && (*text)[i + 1] == kLineFeed) {
      ++i;
      continue;
    }
    (*text)[out++] = (*text)[i];
  }
  text->resize(out);
}

// The dBASE form of a text: no stored line longer than 65 characters.
Bytes WrapText(const BYTE* text, size_t n) {
  Bytes out;
  out.reserve(n + n / 32 + 2);
  size_t i = 0;
  while (i < n) {
    size_t end = i;
    while (end < n && text[end] != '\r' && text[end] != '\n') ++end;
    size_t start = i;
    while (end - start > static_cast<size_t>(kSoftLineLength)) {
      size_t cut = 0;
      for (size_t k = 0; k < static_cast<size_t>(kSoftLineLength - 1); ++k) {
        if (text[start + k] == ' ') cut = k + 1;
      }
      if (cut == 0) cut = kSoftLineLength;
      out.insert(out.end(), text + start, text + start + cut);
      out.push_back(kSoftBreak);
      out.push_back(kLineFeed);
      start += cut;
    }
    out.insert(out.end(), text + start, text + end);
    while (end < n && (text[end] == '\r' || text[end] == '\n')) out.push_back(text[end++]);
    i = end;
  }
  return out;
}

BOOL PictureHeaderValid(const BYTE* header, DWORD block, UINT signatureBytes) {
  static const BYTE kFull[17] = {'V', 'e', 'l', 'q', 'u', 'i', 's', 't', ' ',
                                 'P', 'i', 'c', 't', 'u', 'r', 'e', kEnd};
  return std::memcmp(header, kFull, signatureBytes) == 0 && ReadLE32(header + 52) == block;
}

void MakePictureHeader(BYTE* header, DWORD block, DWORD dataLength, DWORD blocks) {
  std::memset(header, 0, kPictureHeaderSize);
  std::memcpy(header, kSignature, kSignatureLength);
  header[16] = kEnd;
  WriteLE32(header + 52, block);
  WriteLE32(header + 56, dataLength);
  WriteLE32(header + 60, blocks);
  DosDateTime now;
  GetDosDateTime(&now);
  g_pictureCounter = GetTimeHundredths() + 113u * g_pictureCounter;
  WriteLE16(header + 64, now.year);
  WriteLE16(header + 66, now.monthDay);
  WriteLE16(header + 68, now.hourMinute);
  WriteLE16(header + 70, now.secondHundredths);
  WriteLE32(header + 72, g_pictureCounter);
}

// --- One stored value ----------------------------------------------------------------------------

// A value as the file holds it: the text's stored bytes (soft breaks still in, no end mark), or a
// picture's header and data.
struct StoredValue {
  BOOL picture = FALSE;
  BOOL valid = FALSE;  // a picture whose framing and header check out; any text
  BYTE header[kPictureHeaderSize] = {};
  Bytes bytes;
};

// Where a picture's header starts within its value.
UINT PictureHeaderAt(const OpenTableRecord* t) {
  return t->tableType == kTableDbase3 ? 0 : kFraming;
}

// Reads the value at block b (the current table's memo file is open). 0, kMemoReadFailed.
SHORT LoadValue(OpenTableRecord* t, DWORD block, BOOL picture, StoredValue* v) {
  HFILE f = t->memoHandle;
  DWORD at = 0;
  if (!BlockOffset(t, block, &at)) return kMemoReadFailed;
  v->picture = picture;
  v->valid = FALSE;
  v->bytes.clear();
  if (picture) {
    UINT headerAt = PictureHeaderAt(t);
    if (t->tableType != kTableDbase3) {
      BYTE framing[kFraming];
      if (!ReadExact(f, at, framing, kFraming)) return kMemoReadFailed;
      BOOL framed = t->tableType == kTableDbase4
                        ? ReadLE16(framing) == kDbaseMarker && ReadLE32(framing + 4) == 24
                        : ReadBE32(framing) == kFoxText && ReadBE32(framing + 4) == kSignatureLength;
      if (!framed) return kEngineOk;
    }
    long got = ReadAt(f, at + headerAt, v->header, kPictureHeaderSize);
    UINT signatureBytes = t->tableType == kTableFoxPro ? kSignatureLength : kSignatureLength + 1;
    if (got != static_cast<long>(kPictureHeaderSize)) {
      // A dBASE III+ picture cut inside its header is a failure. Bytes that do not begin with the
      // signature are no picture, whatever wrote them (another program's empty text at the end of
      // the file): they read as empty, as the other layouts' short headers do.
      const bool signedPicture = got >= static_cast<long>(signatureBytes) &&
                                 std::memcmp(v->header, kSignature, kSignatureLength) == 0;
      return t->tableType == kTableDbase3 && (got < 0 || signedPicture) ? kMemoReadFailed : kEngineOk;
    }
    if (!PictureHeaderValid(v->header, block, signatureBytes)) return kEngineOk;
    DWORD length = ReadLE32(v->header + 56);
    if (length > kMaxValue) return kEngineOk;
    if (!WithinFile(f, at + headerAt + kPictureHeaderSize, length)) return kMemoReadFailed;
    v->bytes.resize(length);
    if (length > 0 && !ReadExact(f, at + headerAt + kPictureHeaderSize, v->bytes.data(), length))
      return kMemoReadFailed;
    v->valid = TRUE;
    return kEngineOk;
  }
  v->valid = TRUE;
  if (t->tableType == kTableDbase3) {
    BYTE piece[kDbtBlockSize];
    for (DWORD offset = at;; offset += kDbtBlockSize) {
      long got = ReadAt(f, offset, piece, kDbtBlockSize);
      if (got < 0) return kMemoReadFailed;
      const BYTE* end = static_cast<const BYTE*>(std::memchr(piece, kEnd, static_cast<size_t>(got)));
      size_t take = end != nullptr ? static_cast<size_t>(end - piece) : static_cast<size_t>(got);
      v->bytes.insert(v->bytes.end(), piece, piece + take);
      if (end != nullptr || got < static_cast<long>(kDbtBlockSize)) return kEngineOk;
      if (v->bytes.size() > kMaxValue) return kMemoReadFailed;
    }
  }
  BYTE framing[kFraming];
  if (!ReadExact(f, at, framing, kFraming)) return kMemoReadFailed;
  DWORD length = 0;
  UINT dataAt = kFraming;
  if (t->tableType == kTableDbase4) {
    if (ReadLE16(framing) != kDbaseMarker) return kMemoReadFailed;
    dataAt = ReadLE16(framing + 2);
    DWORD stored = ReadLE32(framing + 4);
    if (dataAt < kFraming || stored < dataAt) return kMemoReadFailed;
    length = stored - dataAt;
  } else {
    // A FoxPro value of another type than text reads as empty.
    if (ReadBE32(framing) != kFoxText) {
      v->valid = FALSE;
      return kEngineOk;
    }
    length = ReadBE32(framing + 4);
  }
  if (length > kMaxValue || !WithinFile(f, at + dataAt, length)) return kMemoReadFailed;
  v->bytes.resize(length);
  if (length > 0 && !ReadExact(f, at + dataAt, v->bytes.data(), length)) return kMemoReadFailed;
  return kEngineOk;
}

// The blocks the value at b occupies (for reuse and release): 0 when it cannot be told.
DWORD OccupiedBlocks(OpenTableRecord* t, DWORD block, BOOL picture) {
  DWORD at = 0;
  if (!BlockOffset(t, block, &at)) return 0;
  BYTE framing[kFraming];
  if (!ReadExact(t->memoHandle, at, framing, kFraming)) return 0;
  WORD bs = t->memoBlockSize;
  if (picture) {
    BYTE header[kPictureHeaderSize];
    UINT headerAt = PictureHeaderAt(t);
    if (!ReadExact(t->memoHandle, at + headerAt, header, kPictureHeaderSize)) return 0;
    UINT signatureBytes = t->tableType == kTableFoxPro ? kSignatureLength : kSignatureLength + 1;
    if (PictureHeaderValid(header, block, signatureBytes)) {
      DWORD data = ReadLE32(header + 56);
      if (t->tableType == kTableDbase3) return ReadLE32(header + 60);
      if (t->tableType == kTableDbase4) return BlocksFor(data + kPictureHeaderSize + kFraming, bs);
      return (data + kPictureHeaderSize + 7) / bs + 1;
    }
  }
  if (t->tableType == kTableDbase4) {
    if (ReadLE16(framing) != kDbaseMarker) return 0;
    return BlocksFor(ReadLE32(framing + 4), bs);
  }
  if (t->tableType == kTableFoxPro) {
    if (ReadBE32(framing) != kFoxText) return 0;
    return (ReadBE32(framing + 4) + 7) / bs + 1;
  }
  return 0;
}

// --- dBASE IV free chain -------------------------------------------------------------------------

SHORT ReadHead(OpenTableRecord* t, DWORD* head) {
  if (t->lockingActive) {
    BYTE b[4];
    if (!ReadExact(t->memoHandle, 0, b, 4)) return kMemoReadFailed;
    SetCachedNextFree(t, ReadLE32(b));
  }
  *head = CachedNextFree(t);
  return kEngineOk;
}

SHORT WriteHead(OpenTableRecord* t, DWORD head) {
  BYTE b[4];
  WriteLE32(b, head);
  if (!WriteAt(t->memoHandle, 0, b, 4)) return kMemoWriteFailed;
  SetCachedNextFree(t, head);
  return kEngineOk;
}

DWORD FileBlocks(OpenTableRecord* t) {
  LONG size = _llseek(t->memoHandle, 0, FILE_END);
  if (size < 0) return 0;
  return BlocksFor(static_cast<DWORD>(size), t->memoBlockSize);
}

// Takes n blocks from the chain (or the end of the file).
SHORT TakeBlocks(OpenTableRecord* t, DWORD n, DWORD* block) {
  DWORD head = 0;
  SHORT status = ReadHead(t, &head);
  if (status != kEngineOk) return status;
  DWORD endBlock = std::max<DWORD>(FileBlocks(t), 1);
  DWORD previous = 0;  // 0: the header holds the link
  DWORD run = head;
  for (DWORD guard = 0; guard <= endBlock + 1; ++guard) {
    DWORD offset = 0;
    BYTE entry[8] = {};
    BOOL end = run == 0 || run >= endBlock;
    if (!end && (!BlockOffset(t, run, &offset) || !ReadExact(t->memoHandle, offset, entry, 8)))
      return kMemoReadFailed;
    DWORD next = ReadLE32(entry);
    DWORD count = ReadLE32(entry + 4);
    // A run that does not fit inside the file is no run: the chain ends there.
    if (!end && (count == 0 || count > endBlock - run)) {
      end = TRUE;
      run = endBlock;
    }
    if (end) {
      // The end of the file: an unlimited run. A link past the end is damage: a value written
      // there would leave a gap as large as the link says.
      DWORD at = endBlock;
      *block = at;
      if (previous == 0) return WriteHead(t, at + n);
      BYTE link[4];
      WriteLE32(link, at + n);
      DWORD linkAt = 0;
      return BlockOffset(t, previous, &linkAt) && WriteAt(t->memoHandle, linkAt, link, 4) ? kEngineOk
                                                                                          : kMemoWriteFailed;
    }
    if (count == n) {
      *block = run;
      if (previous == 0) return WriteHead(t, next);
      DWORD prevOffset = 0;
      return BlockOffset(t, previous, &prevOffset) && WriteAt(t->memoHandle, prevOffset, entry, 4)
                 ? kEngineOk
                 : kMemoWriteFailed;
    }
    if (count > n) {
      *block = run + count - n;
      WriteLE32(entry + 4, count - n);
      return WriteAt(t->memoHandle, offset + 4, entry + 4, 4) ? kEngineOk : kMemoWriteFailed;
    }
    previous = run;
    run = next;
  }
  return kMemoReadFailed;  // a chain that loops
}

SHORT GiveBlocks(OpenTableRecord* t, DWORD block, DWORD n) {
  if (n == 0) return kEngineOk;
  DWORD head = 0;
  SHORT status = ReadHead(t, &head);
  if (status != kEngineOk) return status;
  BYTE entry[8];
  WriteLE32(entry, head);
  WriteLE32(entry + 4, n);
  DWORD offset = 0;
  if (!BlockOffset(t, block, &offset) || !WriteAt(t->memoHandle, offset, entry, 8)) return kMemoWriteFailed;
  return WriteHead(t, block);
}

// Takes n blocks at the end of a .DBT (dBASE III+) or .FPT file: answers the first, and the header's
// next free block names the one behind them.
SHORT TakeAtEnd(OpenTableRecord* t, DWORD n, DWORD* block) {
  BYTE b[4];
  if (!ReadExact(t->memoHandle, 0, b, 4)) return kMemoReadFailed;
  BOOL fox = t->tableType == kTableFoxPro;
  // Values are only ever added at the end of the file, which the header's next free block names in
  // a sound file: a damaged one would have the new value written over others, or far past the end.
  DWORD next = std::max<DWORD>(FileBlocks(t), 1);
  *block = next;
  if (fox)
    WriteBE32(b, next + n);
  else
    WriteLE32(b, next + n);
  if (!WriteAt(t->memoHandle, 0, b, 4)) return kMemoWriteFailed;
  SetCachedNextFree(t, next + n);
  return kEngineOk;
}

// Whether the dBASE III+ value at b certainly spans n blocks (no end mark in its first n blocks).
SHORT SpansBlocks(OpenTableRecord* t, DWORD block, DWORD n, BOOL* spans) {
  *spans = FALSE;
  DWORD at = 0;
  if (!BlockOffset(t, block, &at)) return kMemoReadFailed;
  BYTE piece[kDbtBlockSize];
  for (DWORD k = 0; k < n; ++k) {
    const long got = ReadAt(t->memoHandle, at + k * kDbtBlockSize, piece, kDbtBlockSize);
    if (got < 0) return kMemoReadFailed;
    if (std::memchr(piece, kEnd, static_cast<size_t>(got)) != nullptr) return kEngineOk;
    // Other programs leave the file's last block short: the value ends with the file.
    if (got < static_cast<long>(kDbtBlockSize)) return kEngineOk;
  }
  *spans = TRUE;
  return kEngineOk;
}

// The value's bytes as they go into the file at block b (framing, picture header, data), padded to
// whole blocks.
Bytes FrameValue(OpenTableRecord* t, BOOL picture, const Bytes& payload, DWORD block, DWORD blocks) {
  Bytes out;
  BYTE framing[kFraming];
  if (t->tableType == kTableDbase4) {
    WriteLE16(framing, kDbaseMarker);
    WriteLE16(framing + 2, kFraming);
    WriteLE32(framing + 4, picture ? 24 : static_cast<DWORD>(payload.size() + kFraming));
    out.insert(out.end(), framing, framing + kFraming);
  } else if (t->tableType == kTableFoxPro) {
    WriteBE32(framing, kFoxText);
    WriteBE32(framing + 4, picture ? kSignatureLength : static_cast<DWORD>(payload.size()));
    out.insert(out.end(), framing, framing + kFraming);
  }
  if (picture) {
    BYTE header[kPictureHeaderSize];
    MakePictureHeader(header, block, static_cast<DWORD>(payload.size()), blocks);
    out.insert(out.end(), header, header + kPictureHeaderSize);
  }
  out.insert(out.end(), payload.begin(), payload.end());
  // Two end marks, as dBASE III itself writes them: readers that look for the pair and readers that
  // stop at the first mark both find the end.
  if (!picture && t->tableType == kTableDbase3) out.insert(out.end(), 2, kEnd);
  out.resize(static_cast<size_t>(blocks) * t->memoBlockSize, 0);
  return out;
}

// The stored length of a value whose payload (wrapped text, or picture data) has n bytes.
DWORD StoredLength(const OpenTableRecord* t, BOOL picture, DWORD n) {
  if (picture) return n + kPictureHeaderSize + (t->tableType == kTableDbase3 ? 0 : kFraming);
  return n + (t->tableType == kTableDbase3 ? 2 : kFraming);
}

OpenTableRecord* Current() {
  return GetCurrentTable();
}

// The digits of a block number over a memo field's width (spaces for no value).
BOOL PutBlockDigits(BYTE* field, UINT width, DWORD block) {
  if (block == 0) {
    std::memset(field, ' ', width);
    return TRUE;
  }
  char digits[16];
  int n = std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(block));
  if (n < 0 || static_cast<UINT>(n) > width) return FALSE;
  std::memset(field, ' ', width - n);
  std::memcpy(field + width - n, digits, static_cast<size_t>(n));
  return TRUE;
}

// The dBASE memo header's name of its table: the table's file name without extension, in the OEM
// code page, its first eight characters put at `out` (the bytes after a shorter name are left).
void PutMemoTableName(LPCSTR tableFileName, BYTE* out) {
  char base[kTablePathSize + 8];
  lstrcpyn(base, FindFileNamePart(tableFileName), sizeof base);
  if (char* dot = std::strchr(base, '.')) *dot = 0;
  AnsiToOem(base, base);
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): an eight-byte field, as said above
  std::memcpy(out, base, std::min<size_t>(std::strlen(base), 8));
}

}  // namespace

// --- Files ---------------------------------------------------------------------------------------

void MemoFileName(WORD tableType, LPCSTR tableFileName, LPSTR out) {
  // Other programs look for the memo file under the table's spelling ("x.dbf" beside "x.dbt"), so
  // each letter takes the case of the table extension's letter in its place.
  char extension[] = ".DBT";
  if (tableType == kTableFoxPro) std::memcpy(extension, ".FPT", sizeof extension);
  const char* tableExtension = std::strchr(FindFileNamePart(tableFileName), '.');
  for (int i = 1; tableExtension != nullptr && i < 4 && tableExtension[i] != 0; ++i) {
    if (tableExtension[i] >= 'a' && tableExtension[i] <= 'z')
      extension[i] = static_cast<char>(extension[i] - 'A' + 'a');
  }
  ReplaceFileExtension(out, tableFileName, extension);
}

SHORT OpenMemoFile() {
  OpenTableRecord* t = Current();
  if (t == nullptr) return kMemoUnusable;
  if (t->memoSlot >= 0 && t->memoHandle >= 0) {
    TouchFileSlot(t->memoSlot);
    return kEngineOk;
  }
  char name[kTablePathSize + 8];
  MemoFileName(t->tableType, t->path, name);
  int share = t->lockingActive ? OF_SHARE_DENY_NONE : OF_SHARE_DENY_WRITE;
  HFILE file = _lopen(name, OF_READWRITE | share);
  MemoReadOnly(t) = 0;
  if (file == HFILE_ERROR) {
    file = _lopen(name, OF_READ | share);
    MemoReadOnly(t) = 1;
  }
  if (file == HFILE_ERROR) return kMemoUnusable;
  SHORT slot = TakeFileSlotFor(t, kSlotMemo, &t->memoHandle);
  SelectTable(t);
  if (slot < 0) {
    _lclose(file);
    return kMemoUnusable;
  }
  t->memoHandle = file;
  t->memoSlot = slot;
  TouchFileSlot(slot);

  BOOL ok = TRUE;
  DWORD next = 1;
  WORD blockSize = kDbtBlockSize;
  if (t->tableType == kTableDbase4) {
    BYTE header[kDbtHeaderSize];
    long got = ReadAt(file, 0, header, kDbtHeaderSize);
    if (got == static_cast<long>(kDbtHeaderSize)) {
      next = ReadLE32(header);
      blockSize = ReadLE16(header + 20);
      ok = next != 0;
      if (blockSize == 0) {
        t->tableType = kTableDbase3;
        blockSize = kDbtBlockSize;
      }
      // Smaller blocks could not hold the framing and a free run's entry.
      if (blockSize < 2 * kFraming) ok = FALSE;
    } else if (got < 0 && ReadExact(file, 0, header, 4) && ReadLE32(header) == 1) {
      t->tableType = kTableDbase3;
    } else {
      ok = FALSE;
    }
  } else if (t->tableType == kTableFoxPro) {
    BYTE header[8];
    ok = ReadExact(file, 0, header, 8);
    if (ok) {
      next = ReadBE32(header);
      blockSize = ReadBE16(header + 6);
      // A block size of 0 would make every block the header: the file is refused.
      ok = next != 0 && blockSize != 0;
    }
  } else {
    BYTE header[4];
    if (ReadExact(file, 0, header, 4)) next = ReadLE32(header);
  }
  if (!ok) {
    CloseFileSlot(t->memoSlot);
    t->memoSlot = -1;
    t->memoHandle = HFILE_ERROR;
    return kMemoUnusable;
  }
  t->memoBlockSize = blockSize;
  SetCachedNextFree(t, next);
  return kEngineOk;
}

SHORT CreateMemoFile(WORD tableType, LPCSTR tableFileName) {
  char name[kTablePathSize + 8];
  MemoFileName(tableType, tableFileName, name);
  BYTE find[kFindRecordSize];
  if (DosFindFirstEntry(name, 0x27, find) == 0) return kMemoCreateFailed;
  HFILE file = _lcreat(name, 0);
  if (file == HFILE_ERROR) return kMemoCreateFailed;
  Bytes header;
  if (tableType == kTableFoxPro) {
    header.assign(kFptHeaderSize, 0);
    WriteBE32(header.data(), 8);
    WriteBE16(header.data() + 6, kFptNewBlockSize);
  } else {
    header.assign(kDbtHeaderSize, 0);
    WriteLE32(header.data(), 1);
    PutMemoTableName(tableFileName, header.data() + 8);
    WriteLE16(header.data() + 18, 0x0102);
    WriteLE16(header.data() + 20, kDbtBlockSize);
  }
  BOOL written = _lwrite(file, header.data(), static_cast<UINT>(header.size())) == header.size();
  _lclose(file);
  if (!written) {
    DosDelete(name);
    return kMemoCreateFailed;
  }
  return kEngineOk;
}

SHORT RenameMemoFile(WORD tableType, LPCSTR oldTableName, LPCSTR newTableName) {
  char oldName[kTablePathSize + 8];
  char newName[kTablePathSize + 8];
  MemoFileName(tableType, oldTableName, oldName);
  MemoFileName(tableType, newTableName, newName);
  char oldOem[kTablePathSize + 8];
  char newOem[kTablePathSize + 8];
  AnsiToOem(oldName, oldOem);
  AnsiToOem(newName, newOem);
  if (DosRenameFile(oldOem, newOem) != 0) return kEngineRenameFailed;
  if (tableType == kTableFoxPro) return kEngineOk;
  HFILE file = _lopen(newName, OF_READWRITE);
  if (file == HFILE_ERROR) return kEngineFileError;
  BYTE field[8] = {};
  PutMemoTableName(newTableName, field);
  BOOL ok = WriteAt(file, 8, field, 8);
  _lclose(file);
  return ok ? kEngineOk : kEngineFileError;
}

void DeleteMemoFile(WORD tableType, LPCSTR tableFileName) {
  char name[kTablePathSize + 8];
  MemoFileName(tableType, tableFileName, name);
  DosDelete(name);
}

void MemoDigest(BYTE* state, const BYTE* bytes, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    BYTE fell = state[0];
    std::memmove(state, state + 1, kMemoStateSize - 1);
    state[kMemoStateSize - 1] = static_cast<BYTE>(fell + bytes[i]);
  }
}

// --- Values --------------------------------------------------------------------------------------

SHORT ReadMemoValue(DWORD block, BOOL picture, DWORD* count, BYTE* buffer, DWORD* total, BYTE* state) {
  OpenTableRecord* t = Current();
  DWORD room = *count;
  *count = 0;
  *total = 0;
  SHORT status = OpenMemoFile();
  if (status != kEngineOk) return status;
  StoredValue v;
  status = LoadValue(t, block, picture, &v);
  if (status != kEngineOk) return status;
  if (picture) {
    if (!v.valid) {
      // dBASE IV leaves the caller's state as it was.
      if (state != nullptr && t->tableType != kTableDbase4) std::memset(state, 0, kMemoStateSize);
      return kEngineOk;
    }
    if (state != nullptr) std::memcpy(state, v.header + 64, kMemoStateSize);
    *total = static_cast<DWORD>(v.bytes.size());
    if (room >= v.bytes.size()) {
      if (!v.bytes.empty()) std::memcpy(buffer, v.bytes.data(), v.bytes.size());
      *count = static_cast<DWORD>(v.bytes.size());
    }
    return kEngineOk;
  }
  if (!v.valid) {
    if (state != nullptr) std::memset(state, 0, kMemoStateSize);
    return kEngineOk;
  }
  if (state != nullptr) {
    std::memset(state, 0, kMemoStateSize);
    MemoDigest(state, v.bytes.data(), static_cast<DWORD>(v.bytes.size()));
  }
  // The total is what the text needs once its soft line breaks are gone.
  if (t->tableType != kTableFoxPro) RemoveSoftBreaks(&v.bytes);
  *total = static_cast<DWORD>(v.bytes.size()) + 1;
  if (room >= v.bytes.size() + 1) {
    if (!v.bytes.empty()) std::memcpy(buffer, v.bytes.data(), v.bytes.size());
    buffer[v.bytes.size()] = 0;
    *count = static_cast<DWORD>(v.bytes.size()) + 1;
  }
  return kEngineOk;
}

SHORT ReleaseMemoValue(DWORD block, BOOL picture) {
  OpenTableRecord* t = Current();
  if (block == 0 || t->tableType != kTableDbase4) return kEngineOk;
  SHORT status = OpenMemoFile();
  if (status != kEngineOk) return status;
  DWORD blocks = OccupiedBlocks(t, block, picture);
  return GiveBlocks(t, block, blocks);
}

SHORT StoreMemoValue(DWORD* block, BOOL picture, DWORD count, const BYTE* data, BOOL releaseOld) {
  OpenTableRecord* t = Current();
  SHORT status = OpenMemoFile();
  if (status != kEngineOk) return status;
  DWORD old = *block;
  if (count == 0) {
    *block = 0;
    return releaseOld ? ReleaseMemoValue(old, picture) : kEngineOk;
  }
  Bytes payload;
  if (picture) {
    payload.assign(data, data + count);
  } else {
    size_t n = strnlen(reinterpret_cast<const char*>(data), count);
    if (t->tableType == kTableFoxPro)
      payload.assign(data, data + n);
    else
      payload = WrapText(data, n);
  }
  if (payload.size() > kMaxValue) return kMemoWriteFailed;
  WORD bs = t->memoBlockSize;
  DWORD n = BlocksFor(StoredLength(t, picture, static_cast<DWORD>(payload.size())), bs);
  DWORD target = 0;
  DWORD tailStart = 0;
  DWORD tailBlocks = 0;
  if (t->tableType == kTableDbase3) {
    if (old != 0 && n == 1) {
      target = old;
    } else if (old != 0) {
      BOOL spans = FALSE;
      if (picture && OccupiedBlocks(t, old, TRUE) >= n) spans = TRUE;
      if (!spans) {
        status = SpansBlocks(t, old, n, &spans);
        if (status != kEngineOk) return status;
      }
      if (spans) target = old;
    }
    if (target == 0) status = TakeAtEnd(t, n, &target);
  } else if (t->tableType == kTableDbase4) {
    DWORD m = old != 0 ? OccupiedBlocks(t, old, picture) : 0;
    if (old != 0 && m != 0 && n <= m) {
      target = old;
      tailStart = old + n;
      tailBlocks = m - n;
    } else {
      status = TakeBlocks(t, n, &target);
    }
  } else {
    // A value of one block always fits where the old one was.
    if (old != 0 && (n == 1 || OccupiedBlocks(t, old, picture) >= n)) target = old;
    if (target == 0) status = TakeAtEnd(t, n, &target);
  }
  if (status != kEngineOk) return status;
  // The whole value in one write: it is either all there or not written at all.
  Bytes framed = FrameValue(t, picture, payload, target, n);
  DWORD at = 0;
  if (!BlockOffset(t, target, &at) || std::uint64_t{at} + framed.size() > 0x7FFFFFFF ||
      !WriteAt(t->memoHandle, at, framed.data(), static_cast<UINT>(framed.size())))
    return kMemoWriteFailed;
  t->memoDirty = 1;
  *block = target;
  if (tailBlocks > 0) GiveBlocks(t, tailStart, tailBlocks);
  if (releaseOld && old != 0 && target != old) return ReleaseMemoValue(old, picture);
  return kEngineOk;
}

SHORT ReadMemoStart(DWORD block, DWORD* count, LPSTR buffer) {
  OpenTableRecord* t = Current();
  DWORD room = *count;
  *count = 0;
  if (room == 0) return kEngineOk;
  buffer[0] = 0;
  SHORT status = OpenMemoFile();
  if (status != kEngineOk) return status;
  StoredValue v;
  status = LoadValue(t, block, FALSE, &v);
  if (status != kEngineOk || !v.valid) return status;
  if (t->tableType != kTableFoxPro) RemoveSoftBreaks(&v.bytes);
  DWORD n = std::min<DWORD>(room - 1, static_cast<DWORD>(v.bytes.size()));
  if (n > 0) std::memcpy(buffer, v.bytes.data(), n);
  buffer[n] = 0;
  *count = n;
  return kEngineOk;
}

SHORT CopyRecordMemos(BYTE* record, HFILE newMemo, DWORD* nextBlock) {
  OpenTableRecord* t = Current();
  SHORT status = OpenMemoFile();
  if (status != kEngineOk) return status;
  // The new file has the block size its kind is created with.
  WORD oldSize = t->memoBlockSize;
  WORD newSize = t->tableType == kTableFoxPro ? kFptNewBlockSize : kDbtBlockSize;
  for (WORD i = 0; i < t->fieldCount; ++i) {
    FieldEntry f;
    LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize, &f);
    if (f.type != kValueMemo && f.type != kValuePicture) continue;
    BYTE* field = record + f.fileOffset;
    DWORD block = ParseDigitsN32(reinterpret_cast<LPCSTR>(field), f.width);
    if (block == 0) continue;
    BOOL picture = f.type == kValuePicture;
    StoredValue v;
    status = LoadValue(t, block, picture, &v);
    if (status != kEngineOk) return status;
    if (!v.valid) {
      PutBlockDigits(field, f.width, 0);
      continue;
    }
    DWORD target = *nextBlock;
    DWORD n = BlocksFor(StoredLength(t, picture, static_cast<DWORD>(v.bytes.size())), newSize);
    t->memoBlockSize = newSize;
    Bytes framed = FrameValue(t, picture, v.bytes, target, n);
    t->memoBlockSize = oldSize;
    if (picture) {
      // The picture keeps its stamp: only its block number and block count change.
      UINT headerAt = PictureHeaderAt(t);
      std::memcpy(framed.data() + headerAt + 64, v.header + 64, 16);
    }
    std::uint64_t at = std::uint64_t{target} * newSize;
    if (at > 0x7FFFFFFF ||
        !WriteAt(newMemo, static_cast<DWORD>(at), framed.data(), static_cast<UINT>(framed.size())))
      return kMemoWriteFailed;
    if (!PutBlockDigits(field, f.width, target)) return kMemoWriteFailed;
    *nextBlock = target + n;
  }
  return kEngineOk;
}

SHORT FinishCopiedMemoFile(HFILE newMemo, DWORD nextBlock) {
  OpenTableRecord* t = Current();
  BYTE b[4];
  if (t != nullptr && t->tableType == kTableFoxPro)
    WriteBE32(b, nextBlock);
  else
    WriteLE32(b, nextBlock);
  return WriteAt(newMemo, 0, b, 4) ? kEngineOk : kMemoWriteFailed;
}

// --- Entries -------------------------------------------------------------------------------------

SHORT BuiltinReadMemo(OpenTableHead* table, const DWORD* position, WORD field, BYTE* slot, DWORD* count,
                      BYTE* buffer, DWORD* total, BYTE* state) {
  auto* t = static_cast<OpenTableRecord*>(table);
  SelectTable(t);
  if (field >= t->fieldCount) return kFieldIndexInvalid;
  FieldEntry f;
  LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(field) * kFieldEntrySize, &f);
  BOOL picture = f.type == kValuePicture;
  DWORD p = *position;
  BOOL locked = FALSE;
  DWORD block = 0;
  if (!t->lockingActive || t->lockedRecord == p) {
    if (slot[0] & kBlankFlag) {
      *count = 0;
      *total = 0;
      return kEngineOk;
    }
    block = ReadLE32(slot + 1);
  } else {
    // Another program may have changed the record: its block number is read again under a lock.
    SHORT status = ReadFileRecord(p, TRUE, FALSE);
    if (status == kEngineNothingDone) status = kRecordGone;
    if (status != kEngineOk) return status;
    locked = TRUE;
    if (t->recordImage[0] == '*') {
      UnlockRecordLock(t, p);
      return kRecordGone;
    }
    BYTE fresh[8];
    DecodeFieldValue(t, f, t->recordImage, fresh);
    block = ReadLE32(fresh + 1);
    if (block == 0) {
      slot[0] |= kBlankFlag;
      UnlockRecordLock(t, p);
      *count = 0;
      *total = 0;
      return kEngineOk;
    }
    WriteLE32(slot + 1, block);
  }
  SHORT status = ReadMemoValue(block, picture, count, buffer, total, state);
  if (locked) UnlockRecordLock(t, p);
  if (status == kEngineOk && !picture && !t->textIsAnsi && *count > 1)
    OemToAnsiBuff(reinterpret_cast<LPCSTR>(buffer), reinterpret_cast<LPSTR>(buffer), *count - 1);
  return status;
}

SHORT BuiltinWriteMemo(OpenTableHead* table, const DWORD* position, WORD field, BYTE* slot, DWORD count,
                       const BYTE* data) {
  auto* t = static_cast<OpenTableRecord*>(table);
  SelectTable(t);
  if (t->readOnly) return kEngineNoPermission;
  if (field >= t->fieldCount) return kFieldIndexInvalid;
  SHORT status = OpenMemoFile();
  if (status != kEngineOk) return status;
  if (MemoReadOnly(t)) return kEngineNoPermission;
  FieldEntry f;
  LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(field) * kFieldEntrySize, &f);
  BOOL picture = f.type == kValuePicture;
  DWORD p = *position;
  BOOL callerHolds = !t->lockingActive || t->lockedRecord == p;
  BOOL ownLock = FALSE;
  if (!callerHolds) {
    if (LockRecord(t, p) != kEngineOk) return kEngineBusy;
    ownLock = TRUE;
  }
  auto finish = [&](SHORT result) {
    if (ownLock) UnlockRecordLock(t, p);
    return result;
  };
  status = ReadFileRecord(p, TRUE, TRUE);
  if (status == kEngineNothingDone) status = kRecordGone;
  if (status == kEngineOk && t->recordImage[0] == '*') status = kRecordGone;
  if (status != kEngineOk) return finish(status);
  BYTE current[8];
  DecodeFieldValue(t, f, t->recordImage, current);
  DWORD old = ReadLE32(current + 1);
  if (t->lockingActive && LockMemoMarker(t, FALSE) != kEngineOk) return finish(kEngineBusy);
  // The OEM form is made in a copy: the caller's text stays as it was given.
  Bytes text;
  const BYTE* value = data;
  if (!picture && !t->textIsAnsi && count > 0) {
    text.assign(data, data + count);
    AnsiToOemBuff(reinterpret_cast<LPCSTR>(text.data()), reinterpret_cast<LPSTR>(text.data()),
                  static_cast<UINT>(text.size()));
    value = text.data();
  }
  DWORD block = old;
  status = StoreMemoValue(&block, picture, count, value, FALSE);
  if (status == kEngineOk && block != old) {
    // The record points at the new value before the old one's blocks are given back, so that a
    // failure in between loses neither.
    status = ReadFileRecord(p, TRUE, TRUE);
    if (status == kEngineOk && !PutBlockDigits(t->recordImage + f.fileOffset, f.width, block))
      status = kMemoWriteFailed;
    if (status == kEngineOk) status = WriteRecordAt(p, TRUE);
    if (status == kEngineOk && old != 0) ReleaseMemoValue(old, picture);
  }
  UnlockMemoMarker(t);
  if (status != kEngineOk) return finish(status);
  slot[0] = block != 0 ? 0 : kBlankFlag;
  WriteLE32(slot + 1, block);
  return finish(kEngineOk);
}
