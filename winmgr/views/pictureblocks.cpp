/*
 * Builds, checks, joins and plays picture blocks, each a packed header followed by the picture's
 * bytes. Metafiles, metafile files, bitmaps and clipboard data all end as such a block: the source
 * is reduced to raw bits, a header is filled in, and both are copied into one moveable allocation
 * that the caller then owns. Code that takes a block from elsewhere runs the header check first,
 * and sizes read from the block are used only after it. The playing functions work on a device
 * context the caller has set up, and change its mapping. A picture stream keeps its block locked
 * from opening until release, so the two calls must be paired.
 */
#include "winmgr/views/pictureblocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kernel.h"
#include "platform/components/imaging/imagingkit.h"
#include "winmgr/program/viewcontext.h"

namespace {

constexpr DWORD kPlaceableKey = 0x9AC6CDD7u;
constexpr DWORD kPlaceableBytes = 22;
constexpr DWORD kMetaHeaderBytes = 18;
constexpr DWORD kBitmapFileHeaderBytes = 14;
constexpr DWORD kDibHeaderBytes = 40;
constexpr WORD kBitmapFileKey = 0x4D42;  // "BM"
constexpr WORD kSetWindowOrgRecord = 0x020B;
constexpr long kHimetricPerInch = 2540;
constexpr DWORD kOle1DataMinimum = 4;
// The metafile header's count of objects, 10 bytes into its bits.
constexpr DWORD kMetaObjectCountAt = 10;

// A moveable block of size bytes holding header and then data (data may be null: zeros).
HGLOBAL NewPictureBlock(const PictureHeader& header, const BYTE* data, DWORD dataBytes) {
  // The sum of header and data must fit in 32 bits; otherwise it would wrap to a small allocation
  // and the copy below would run past it.
  if (dataBytes > 0xFFFFFFFFu - kPictureHeaderBytes) return nullptr;
  LPVOID locked = nullptr;
  HGLOBAL block = GlobalAllocLocked(GMEM_MOVEABLE | GMEM_ZEROINIT, kPictureHeaderBytes + dataBytes, &locked);
  if (!block) return nullptr;
  auto* p = static_cast<BYTE*>(locked);
  WritePictureHeader(header, p);
  if (data && dataBytes > 0) std::memcpy(p + kPictureHeaderBytes, data, dataBytes);
  GlobalUnlock(block);
  return block;
}

PictureHeader MetafileHeader(WORD kind, LONG mapMode, LONG xExt, LONG yExt, DWORD dataBytes) {
  PictureHeader h;
  h.total = kPictureHeaderBytes + dataBytes;
  h.headerLength = kPictureHeaderBytes;
  h.kind = kind;
  std::memcpy(h.type, kMetafileType, sizeof kMetafileType);
  h.mapMode = static_cast<SHORT>(mapMode);
  h.xExt = static_cast<SHORT>(xExt);
  h.yExt = static_cast<SHORT>(yExt);
  return h;
}

// Converts to 0.01 mm, dropping the sign and rounding to the nearest by adding half the divisor:
// 1000 units at 1440 per inch give (2540000 + 720) / 1440 = 1764.
LONG HimetricFromUnits(LONG units, WORD perInch) {
  return static_cast<LONG>((std::abs(units) * kHimetricPerInch + perInch / 2) / perInch);
}

int OffsetOriginRecord(HDC hdc, HANDLETABLE* table, METARECORD* record, int handles, LPARAM) {
  // rdSize counts 16-bit words: three for the record's size and function, two for its parameters.
  // A shorter record has no full origin to read, so it goes to the ordinary player.
  if (record->rdFunction == kSetWindowOrgRecord && record->rdSize >= 5) {
    const WORD* p = record->rdParm;
    // The record stores y before x, both signed, so the words are swapped for the call.
    OffsetWindowOrg(hdc, static_cast<SHORT>(p[1]), static_cast<SHORT>(p[0]));
    return 1;
  }
  // A record this player cannot play stops nothing: the rest of the picture is still drawn.
  PlayMetaFileRecord(hdc, table, record, static_cast<UINT>(handles));
  return 1;
}

// A count given in the header wins; otherwise the table is full for 1, 4 and 8 bits, and deeper
// bitmaps have none.
DWORD ColourTableEntries(WORD bits, DWORD used) {
  if (used != 0) return used;
  switch (bits) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

}  // namespace

// The caller must provide 23 readable bytes; nothing is checked here. From offset 15 on the fields
// lie at odd addresses, which is why each is read by offset and not through a struct.
void ReadPictureHeader(const BYTE* p, PictureHeader* header) {
  PictureHeader h;
  h.total = ReadLE32(p);
  h.headerLength = ReadLE16(p + 4);
  h.kind = ReadLE16(p + 6);
  h.reserved = ReadLE16(p + 8);
  std::memcpy(h.type, p + 10, kPictureTypeBytes);
  // The stored text may fill all five bytes, so the copy has a sixth byte to end it.
  h.type[kPictureTypeBytes] = '\0';
  h.mapMode = static_cast<SHORT>(ReadLE16(p + 15));
  h.xExt = static_cast<SHORT>(ReadLE16(p + 17));
  h.yExt = static_cast<SHORT>(ReadLE16(p + 19));
  h.metafileSlot = ReadLE16(p + 21);
  *header = h;
}

void WritePictureHeader(const PictureHeader& h, BYTE* p) {
  WriteLE32(p, h.total);
  WriteLE16(p + 4, h.headerLength);
  WriteLE16(p + 6, h.kind);
  WriteLE16(p + 8, h.reserved);
  std::memset(p + 10, 0, kPictureTypeBytes);
  // At most four characters are copied over the zeroed field, so the stored type ends with a NUL
  // even when the header's text is longer.
  std::memcpy(p + 10, h.type, strnlen(h.type, kPictureTypeBytes - 1));
  WriteLE16(p + 15, static_cast<WORD>(h.mapMode));
  WriteLE16(p + 17, static_cast<WORD>(h.xExt));
  WriteLE16(p + 19, static_cast<WORD>(h.yExt));
  WriteLE16(p + 21, 0);
}

WORD PictureKindOf(const PictureHeader& header) {
  return header.reserved != 0 ? 0 : header.kind;
}

BOOL IsMetafileType(LPCSTR type) {
  return type && lstrcmpi(type, kMetafileType) == 0 ? TRUE : FALSE;
}

// The order of the tests matters: the size is tested before the header is read, and the total
// before it is used as an offset. The first header is handed out before its lengths are tested, so
// its contents count only when the result is TRUE. Bytes behind the checked blocks are allowed.
BOOL CheckPictureBlock(const BYTE* data, DWORD size, PictureHeader* first, PictureHeader* second) {
  if (second) *second = PictureHeader{};
  if (!data || size < kPictureHeaderBytes) return FALSE;
  PictureHeader h;
  ReadPictureHeader(data, &h);
  if (first) *first = h;
  if (h.headerLength != kPictureHeaderBytes || h.total < kPictureHeaderBytes || h.total > size) return FALSE;
  if (PictureKindOf(h) != kPictureKindWithDrawing) return TRUE;
  // Cannot go below zero, since the total was held to size above. With size 100 and a first total
  // of 60, the second block must have a total from 23 to 40.
  const DWORD rest = size - h.total;
  if (rest < kPictureHeaderBytes) return FALSE;
  PictureHeader s;
  ReadPictureHeader(data + h.total, &s);
  if (s.headerLength != kPictureHeaderBytes || s.total < kPictureHeaderBytes || s.total > rest) return FALSE;
  if (second) *second = s;
  return TRUE;
}

BOOL CheckPictureBlockHandle(HGLOBAL block, PictureHeader* first, PictureHeader* second) {
  const auto* p = block ? static_cast<const BYTE*>(GlobalLock(block)) : nullptr;
  if (!p) return FALSE;
  // The bound is the size of the allocation, not the total the block claims for itself.
  const BOOL sound = CheckPictureBlock(p, GlobalSize(block), first, second);
  GlobalUnlock(block);
  return sound;
}

BOOL IsOle1ObjectBlock(const PictureHeader& header) {
  return lstrcmpi(header.type, kOleType) == 0 && header.total > kPictureHeaderBytes + kOle1DataMinimum
             ? TRUE
             : FALSE;
}

HGLOBAL MetafileToPictureBlock(const METAFILEPICT* picture, BOOL fromView, DWORD* outSize) {
  if (!picture || !picture->hMF) return nullptr;
  // The first call only asks for the length; the second must deliver exactly that many bytes, or
  // no block is made.
  const UINT bytes = GetMetaFileBitsEx(picture->hMF, 0, nullptr);
  std::vector<BYTE> bits(bytes);
  HGLOBAL block = nullptr;
  if (bytes > 0 && GetMetaFileBitsEx(picture->hMF, bytes, bits.data()) == bytes) {
    const WORD kind = fromView ? kPictureKindDrawing : kPictureKindPicture;
    block = NewPictureBlock(MetafileHeader(kind, picture->mm, picture->xExt, picture->yExt, bytes),
                            bits.data(), bytes);
  }
  // Reached on success and failure alike, so the caller must not use or delete the handle
  // afterwards. Only a null picture or handle returns earlier.
  DeleteMetaFile(picture->hMF);
  if (block && outSize) *outSize = kPictureHeaderBytes + bytes;
  return block;
}

HGLOBAL ReadMetafileFile(LPCSTR path, DWORD* outSize) {
  HFILE file = _lopen(path, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) return nullptr;
  const LONG length = _llseek(file, 0, 2);
  std::vector<BYTE> bytes(length > 0 ? static_cast<size_t>(length) : 0);
  // The file is read whole in one call; an empty file or a short read leaves the flag false, and
  // the file is closed before the flag is looked at.
  const bool read = length > 0 && _llseek(file, 0, 0) == 0 && _hread(file, bytes.data(), length) == length;
  _lclose(file);
  if (!read || bytes.size() < kMetaHeaderBytes) return nullptr;
  METAFILEPICT picture{MM_ANISOTROPIC, 0, 0, nullptr};
  size_t at = 0;
  size_t size = bytes.size();
  if (ReadLE32(bytes.data()) == kPlaceableKey) {
    if (bytes.size() < kPlaceableBytes + kMetaHeaderBytes) return nullptr;
    const BYTE* h = bytes.data();
    const WORD perInch = ReadLE16(h + 14);
    if (perInch == 0) return nullptr;
    // The box edges are signed 16-bit values, so a box that starts left of or above zero still
    // gives the right width. Edges 0 and 1440 at 1440 units per inch make an extent of 2540.
    const LONG width = static_cast<SHORT>(ReadLE16(h + 10)) - static_cast<SHORT>(ReadLE16(h + 6));
    const LONG height = static_cast<SHORT>(ReadLE16(h + 12)) - static_cast<SHORT>(ReadLE16(h + 8));
    picture.xExt = HimetricFromUnits(width, perInch);
    picture.yExt = HimetricFromUnits(height, perInch);
    at = kPlaceableBytes;
    // The metafile header gives its length in 16-bit words. Only that many bytes are passed on, so
    // anything after the metafile is left out; a length beyond the file or shorter than the header
    // is refused.
    const size_t words = ReadLE32(bytes.data() + at + 6);
    if (words * 2 > bytes.size() - at || words * 2 < kMetaHeaderBytes) return nullptr;
    size = words * 2;
  }
  const WORD fileType = ReadLE16(bytes.data() + at);
  // A standard metafile header starts with type 1 or 2 and its own length of 9 words; this test
  // keeps other files away from the call below.
  if ((fileType != 1 && fileType != 2) || ReadLE16(bytes.data() + at + 2) != kMetaHeaderBytes / 2)
    return nullptr;
  picture.hMF = SetMetaFileBitsEx(static_cast<UINT>(size), bytes.data() + at);
  if (!picture.hMF) return nullptr;
  // The handle passes to the callee, which deletes it, so there is nothing to clean up here.
  return MetafileToPictureBlock(&picture, FALSE, outSize);
}

HGLOBAL BitmapToPictureBlock(HBITMAP bitmap, DWORD compression, WORD bitsPerPixel, HPALETTE palette) {
  BITMAP bm{};
  if (!bitmap || GetObject(bitmap, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0)
    return nullptr;
  const WORD bits = bitsPerPixel != 0 ? bitsPerPixel : static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
  if (!palette) palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  HDC screen = GetDC(nullptr);
  if (!screen) return nullptr;
  // The palette has to be selected and realized before the bits are fetched, because the bitmap's
  // colours are translated through it.
  HPALETTE previous = SelectPalette(screen, palette, FALSE);
  RealizePalette(screen);
  const DWORD entries = ColourTableEntries(bits, 0);
  // DWORD elements keep the header aligned for BITMAPINFO, with room for the whole colour table
  // behind the 40 header bytes.
  std::vector<DWORD> info((kDibHeaderBytes + entries * 4) / sizeof(DWORD) + 1, 0);
  auto* header = reinterpret_cast<BYTE*>(info.data());
  WriteLE32(header, kDibHeaderBytes);
  WriteLE32(header + 4, static_cast<DWORD>(bm.bmWidth));
  WriteLE32(header + 8, static_cast<DWORD>(bm.bmHeight));
  WriteLE16(header + 12, 1);
  WriteLE16(header + 14, bits);
  WriteLE32(header + 16, compression);
  HGLOBAL block = nullptr;
  auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
  // Without a buffer the call fetches no bits but fills in the header, including the image size
  // where the driver knows it.
  if (GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), nullptr, bmi, DIB_RGB_COLORS) != 0) {
    DWORD image = ReadLE32(header + 20);
    if (image == 0) {
      // Rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4
      // gives 16 bytes a row. Compressed data gets half as much again.
      image = ((static_cast<DWORD>(bm.bmWidth) * bits + 31) / 32 * 4) * static_cast<DWORD>(bm.bmHeight);
      if (compression != BI_RGB) image = image * 3 / 2;
    }
    const DWORD table = ColourTableEntries(bits, ReadLE32(header + 32)) * 4;
    const DWORD file = kBitmapFileHeaderBytes + kDibHeaderBytes + table + image;
    LPVOID locked = nullptr;
    block = GlobalAllocLocked(GMEM_MOVEABLE | GMEM_ZEROINIT, kPictureHeaderBytes + file, &locked);
    auto* p = static_cast<BYTE*>(locked);
    if (p) {
      BYTE* dib = p + kPictureHeaderBytes + kBitmapFileHeaderBytes;
      std::memcpy(dib, header, kDibHeaderBytes + table);
      // The header and table are already in place in the block, and this second call writes the
      // bits right behind them.
      if (GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), dib + kDibHeaderBytes + table,
                    reinterpret_cast<BITMAPINFO*>(dib), DIB_RGB_COLORS) == 0) {
        GlobalUnlock(block);
        GlobalFree(block);
        block = nullptr;
      } else {
        BYTE* fh = p + kPictureHeaderBytes;
        WriteLE16(fh, kBitmapFileKey);
        WriteLE32(fh + 2, file);
        // Offset of the bits from the start of the bitmap file, not of the block: 14 + 40 + 1024 =
        // 1078 with a table of 256 colours.
        WriteLE32(fh + 10, kBitmapFileHeaderBytes + kDibHeaderBytes + table);
        PictureHeader h;
        h.total = kPictureHeaderBytes + file;
        h.headerLength = kPictureHeaderBytes;
        h.kind = kPictureKindPicture;
        std::memcpy(h.type, kBitmapType, sizeof kBitmapType);
        WritePictureHeader(h, p);
        GlobalUnlock(block);
      }
    } else if (block) {
      GlobalFree(block);
      block = nullptr;
    }
  }
  // The screen DC must get its former palette back before it is released.
  SelectPalette(screen, previous, FALSE);
  ReleaseDC(nullptr, screen);
  return block;
}

HGLOBAL ClipboardToPictureBlock(HANDLE data, UINT format, DWORD* outSize) {
  HGLOBAL block = nullptr;
  if (format == 0) {
    // The metafile is copied because the block maker deletes the handle it is given, while the
    // clipboard's handle must stay intact. The same holds for CF_METAFILEPICT below.
    METAFILEPICT picture{DrawingDC ? GetMapMode(DrawingDC) : MM_ANISOTROPIC, 0, 0,
                         CopyMetaFile(static_cast<HMETAFILE>(data), nullptr)};
    if (picture.hMF) block = MetafileToPictureBlock(&picture, TRUE, outSize);
  } else if (format == CF_BITMAP) {
    block = BitmapToPictureBlock(static_cast<HBITMAP>(data), BI_RGB, 0, nullptr);
    if (block && outSize) *outSize = GlobalSize(block);
  } else if (format == CF_METAFILEPICT) {
    const auto* held = data ? static_cast<const METAFILEPICT*>(GlobalLock(data)) : nullptr;
    if (!held) return nullptr;
    METAFILEPICT picture{held->mm, held->xExt, held->yExt, CopyMetaFile(held->hMF, nullptr)};
    // The needed values are in the local copy by now, so the clipboard memory is unlocked before
    // the block is built.
    GlobalUnlock(data);
    if (picture.hMF) block = MetafileToPictureBlock(&picture, FALSE, outSize);
  }
  return block;
}

BOOL PlayMetafileOffset(HDC dc, HMETAFILE metafile) {
  if (!dc || !metafile) return FALSE;
  return EnumMetaFile(dc, metafile, OffsetOriginRecord, 0);
}

void PrepareMetafileDc(HDC dc, const METAFILEPICT* picture, SIZE extent, HDC referenceDc) {
  // The extent is turned into device pixels through the reference DC first, since dc may be that
  // same DC and its mapping changes below.
  POINT corners[2] = {{0, 0}, {extent.cx, extent.cy}};
  LPtoDP(referenceDc, corners, 2);
  const LONG width = std::abs(corners[1].x - corners[0].x);
  const LONG height = std::abs(corners[1].y - corners[0].y);
  if (picture->mm == MM_ISOTROPIC || picture->mm == MM_ANISOTROPIC) {
    SetMapMode(dc, static_cast<int>(picture->mm));
  } else {
    HDC screen = GetDC(nullptr);
    // The mapping mode is changed on a DC of the whole screen only to convert units, so it is
    // saved and put back before the release.
    const int saved = SaveDC(screen);
    SetMapMode(screen, static_cast<int>(picture->mm));
    POINT logical[2] = {{0, 0}, {width, height}};
    DPtoLP(screen, logical, 2);
    RestoreDC(screen, saved);
    ReleaseDC(nullptr, screen);
    SetMapMode(dc, MM_ANISOTROPIC);
    // The window extent is what the device size measures in the picture's own units, so
    // coordinates recorded in a fixed mode fill the viewport.
    SetWindowExtEx(dc, std::abs(logical[1].x - logical[0].x), std::abs(logical[1].y - logical[0].y), nullptr);
  }
  // Must come after the mode is set: fixed mapping modes ignore viewport extents, and both
  // branches above leave a scalable one.
  if (dc == referenceDc) SetViewportExtEx(dc, width, height, nullptr);
}

BOOL IsKnownPictureType(LPCSTR type) {
  if (!type || !*type) return FALSE;
  return IsMetafileType(type) || ImgServesExtension(type) ? TRUE : FALSE;
}

// Neither input is freed. The caller has to compare the result with first: an equal handle means
// nothing was joined, a different one is a new block to own.
HGLOBAL JoinPictureBlocks(HGLOBAL first, HGLOBAL second, DWORD* outSize) {
  const DWORD firstSize = first ? GlobalSize(first) : 0;
  PictureHeader a;
  PictureHeader b;
  if (outSize) *outSize = firstSize;
  if (!CheckPictureBlockHandle(first, &a, nullptr) || !CheckPictureBlockHandle(second, &b, nullptr))
    return first;
  const auto* pa = static_cast<const BYTE*>(GlobalLock(first));
  const auto* pb = static_cast<const BYTE*>(GlobalLock(second));
  // The metafile's object count lies 10 bytes into its bits, at 33 in the block, so the total must
  // be at least 35 before it is read.
  const bool strokes = b.total >= b.headerLength + kMetaObjectCountAt + 2 &&
                       ReadLE16(pb + b.headerLength + kMetaObjectCountAt) != 0;
  const DWORD added = strokes ? b.total : kPictureHeaderBytes;
  LPVOID locked = nullptr;
  HGLOBAL joined = GlobalAllocLocked(GMEM_MOVEABLE | GMEM_ZEROINIT, a.total + added, &locked);
  if (joined && locked) {
    auto* p = static_cast<BYTE*>(locked);
    // Copying only the first total leaves out a drawing that already followed the picture, so a
    // new drawing replaces the old one.
    std::memcpy(p, pa, a.total);
    std::memcpy(p + a.total, pb, added);
    WriteLE16(p + 6, strokes ? kPictureKindWithDrawing : kPictureKindPicture);
    WriteLE16(p + 8, 0);
    // The header left behind keeps its old total, but the first block's kind is now plain picture,
    // so the block check does not look at it.
    if (!strokes) {
      WriteLE16(p + a.total + 6, 0);
      WriteLE16(p + a.total + 8, 0);
      p[a.total + 10] = 0;
    }
    GlobalUnlock(joined);
    if (outSize) *outSize = a.total + added;
  }
  GlobalUnlock(first);
  GlobalUnlock(second);
  return joined ? joined : first;
}

void CopyHugeBytes(void* destination, const void* source, DWORD count) {
  if (destination && source && count > 0) std::memmove(destination, source, count);
}

HGLOBAL OpenPictureStream(const HGLOBAL* block, LPSTR name) {
  PictureHeader h;
  if (!block || !CheckPictureBlockHandle(*block, &h, nullptr)) return nullptr;
  LPVOID bytes = nullptr;
  HGLOBAL stream = GlobalAllocLocked(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PictureStream), &bytes);
  if (!stream || !bytes) {
    if (stream) GlobalFree(stream);
    return nullptr;
  }
  // This lock is kept on purpose: the stream holds the raw pointer, and ReleaseDataBlock gives the
  // lock back.
  const auto* locked = static_cast<const BYTE*>(GlobalLock(*block));
  if (!locked) {
    GlobalUnlock(stream);
    GlobalFree(stream);
    return nullptr;
  }
  *static_cast<PictureStream*>(bytes) = PictureStream{*block, locked, h.total - h.headerLength};
  GlobalUnlock(stream);
  if (name) lstrcpy(name, kPictureStreamName);
  return stream;
}

int ReleaseDataBlock(HGLOBAL stream) {
  if (!stream) return 0;
  if (const auto* s = static_cast<const PictureStream*>(GlobalLock(stream))) {
    // The picture block's handle is read from the stream, so it has to be unlocked before the
    // stream is freed. The picture block itself stays allocated.
    if (s->block) GlobalUnlock(s->block);
    GlobalUnlock(stream);
  }
  GlobalFree(stream);
  return 0;
}
