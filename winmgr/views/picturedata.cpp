/*
 * Measures, reads, places, draws and writes picture blocks. A block is locked and checked by a
 * small holder class, its natural size is found from the imaging kit or the metafile's extents,
 * and fitting and alignment turn that size into the rectangle to draw in. Files are read whole
 * into a block and accepted only once measured; writing goes through a temporary file that
 * replaces the target. Rectangles passed to the fitting code have inclusive right and bottom
 * edges, while those used for drawing are exclusive, hence the many steps of one. Metafile handles
 * handed out belong to the caller.
 */
#include "winmgr/views/picturedata.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel.h"
#include "platform/components/imaging/imagingkit.h"
#include "utils/dosfile.h"
#include "utils/message.h"
#include "winmgr/views/picturedata_ids.h"

namespace {

constexpr long long kTwipsPerInch = 1440;
constexpr long long kHimetricPerInch = 2540;
constexpr DWORD kPlaceableKey = 0x9AC6CDD7u;
constexpr DWORD kPlaceableBytes = 22;
// The largest picture file read whole into a block.
constexpr LONG kMostPictureFileBytes = 256L * 1024 * 1024;
constexpr char kOleFormats[][16] = {"OwnerLink", "ObjectLink", "Embedded Object", "Link Source"};

// Rounds to the nearest, halves away from zero, by doubling before the division; the sign is put
// back last, so both directions round alike. 100 at 1440 over 2540 gives (288000 + 2540) / 5080 =
// 57. The 64-bit product keeps large values from overflowing.
LONG RoundedScale(LONG value, long long by, long long over) {
  const long long scaled = (std::llabs(static_cast<long long>(value)) * by * 2 + over) / (over * 2);
  return static_cast<LONG>(value < 0 ? -scaled : scaled);
}

// The data of a sound block, locked until the holder goes.
class LockedPicture {
 public:
  // A block that fails the check is unlocked at once and sound() stays false. The data and its
  // length may be used only when sound() is true.
  explicit LockedPicture(HGLOBAL block) : block_(block) {
    if (!block_) return;
    bytes_ = static_cast<const BYTE*>(GlobalLock(block_));
    if (bytes_ && !CheckPictureBlock(bytes_, GlobalSize(block_), &first_, &second_)) {
      GlobalUnlock(block_);
      bytes_ = nullptr;
    }
  }
  ~LockedPicture() {
    if (bytes_) GlobalUnlock(block_);
  }
  LockedPicture(const LockedPicture&) = delete;
  LockedPicture& operator=(const LockedPicture&) = delete;

  bool sound() const { return bytes_ != nullptr; }
  const PictureHeader& first() const { return first_; }
  const PictureHeader& second() const { return second_; }
  const BYTE* data() const { return bytes_ + kPictureHeaderBytes; }
  // Counts the first block's data only; a drawing that follows it is not included.
  DWORD dataBytes() const { return first_.total - kPictureHeaderBytes; }
  const BYTE* bytes() const { return bytes_; }

 private:
  HGLOBAL block_;
  const BYTE* bytes_ = nullptr;
  PictureHeader first_;
  PictureHeader second_;
};

int ScreenPixelsPerInch(int index) {
  HDC screen = GetDC(nullptr);
  // 96 pixels an inch stands in when there is no screen DC or the device reports nothing usable.
  const int pixels = screen ? GetDeviceCaps(screen, index) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return pixels > 0 ? pixels : 96;
}

// The placeable header of a metafile picture whose natural size is the box (twips).
void WritePlaceableHeader(BYTE* p, SIZE box) {
  WriteLE32(p, kPlaceableKey);
  WriteLE16(p + 4, 0);
  WriteLE16(p + 6, 0);
  WriteLE16(p + 8, 0);
  // The box runs from 0, 0 to the size in twips, and 1440 units per inch are declared, so twips
  // can be stored unscaled.
  WriteLE16(p + 10, static_cast<WORD>(box.cx));
  WriteLE16(p + 12, static_cast<WORD>(box.cy));
  WriteLE16(p + 14, static_cast<WORD>(kTwipsPerInch));
  WriteLE32(p + 16, 0);
  // The checksum is the exclusive or of the ten words before it. For a box of 2880 by 1440 the two
  // key words give 0x5711, the width and the rest 0x0B40, together 0x5C51.
  WORD sum = 0;
  for (size_t i = 0; i < 10; ++i) sum ^= ReadLE16(p + 2 * i);
  WriteLE16(p + 20, sum);
}

std::string SystemName(LPCSTR path) {
  std::string system;
  // A path that cannot be resolved is used as it stands.
  if (ResolveDosPath(path, &system) != 0 || system.empty()) system = path;
  return system;
}

// Writes the pieces to a new file beside path and puts it in path's place; false (and no change
// to path) when any write fails.
bool ReplaceFile(LPCSTR path, const BYTE* head, DWORD headBytes, const BYTE* data, DWORD dataBytes) {
  // The temporary name extends the target's own path, so both lie in one directory and the rename
  // need not cross file systems. The process id keeps two processes from sharing it.
  const std::string temporary = std::string(path) + ".~" + std::to_string(getpid());
  HFILE file = _lcreat(temporary.c_str(), 0);
  if (file == HFILE_ERROR) return false;
  bool written = headBytes == 0 || _lwrite(file, head, headBytes) == headBytes;
  for (DWORD at = 0; written && at < dataBytes; at += kPictureFilePiece) {
    const UINT piece = static_cast<UINT>(std::min(kPictureFilePiece, dataBytes - at));
    written = _lwrite(file, data + at, piece) == piece;
  }
  // The close stands first in the condition so that it runs even after a failed write; a failing
  // close also counts as a failed write.
  written = _lclose(file) == 0 && written;
  // Renaming swaps the complete file in as one step; until then the old file is untouched.
  if (written) written = std::rename(SystemName(temporary.c_str()).c_str(), SystemName(path).c_str()) == 0;
  if (!written) DosDelete(temporary.c_str());
  return written;
}

// The picture's natural size on the screen, pixels.
bool NaturalPixels(const LockedPicture& picture, SIZE* size) {
  if (IsOle1ObjectBlock(picture.first())) return false;
  // Raster pictures are opened just to learn their size, and one the imaging kit cannot read has
  // no natural size.
  if (!IsMetafileType(picture.first().type)) {
    HIMAGE image = ImgOpenMemory(picture.data(), picture.dataBytes(), "Picture", picture.first().type);
    ImgInfo info{};
    const bool known = image && ImgGetInfo(image, &info) && info.width > 0 && info.height > 0;
    if (known) *size = SIZE{static_cast<LONG>(info.width), static_cast<LONG>(info.height)};
    if (image) ImgClose(image);
    return known;
  }
  SIZE twips{};
  GetMetafileSize(&twips, picture.first().mapMode, picture.first().xExt, picture.first().yExt,
                  SIZE{kDefaultMetafileTwips, kDefaultMetafileTwips});
  *size = SIZE{RoundedScale(twips.cx, ScreenPixelsPerInch(LOGPIXELSX), kTwipsPerInch),
               RoundedScale(twips.cy, ScreenPixelsPerInch(LOGPIXELSY), kTwipsPerInch)};
  return true;
}

}  // namespace

// The extension alone decides how the file is read. The caller owns the block returned.
HGLOBAL ReadPictureFile(LPCSTR path, DWORD* outSize) {
  if (!path) return nullptr;
  char extension[kDosMaxPath];
  GetFileExtension(extension, path);
  if (!IsKnownPictureType(extension)) return nullptr;
  HGLOBAL block = nullptr;
  if (IsMetafileType(extension)) {
    block = ReadMetafileFile(path, outSize);
  } else {
    HFILE file = _lopen(path, OF_READ | OF_SHARE_DENY_WRITE);
    if (file == HFILE_ERROR) return nullptr;
    const LONG length = _llseek(file, 0, 2);
    LPVOID locked = nullptr;
    // The length is limited before the header's 23 bytes are added, so the sum cannot overflow.
    if (length >= 0 && length <= kMostPictureFileBytes && _llseek(file, 0, 0) == 0) {
      block = GlobalAllocLocked(GMEM_MOVEABLE, static_cast<DWORD>(length) + kPictureHeaderBytes, &locked);
    }
    auto* p = static_cast<BYTE*>(locked);
    bool read = p != nullptr;
    for (LONG at = 0; read && at < length; at += static_cast<LONG>(kPictureFilePiece)) {
      const UINT piece = static_cast<UINT>(std::min<LONG>(static_cast<LONG>(kPictureFilePiece), length - at));
      read = _lread(file, p + kPictureHeaderBytes + at, piece) == piece;
    }
    _lclose(file);
    // The header is written only when every piece was read, and the block is freed below
    // otherwise.
    if (read) {
      PictureHeader h;
      h.total = static_cast<DWORD>(length) + kPictureHeaderBytes;
      h.headerLength = kPictureHeaderBytes;
      h.kind = kPictureKindPicture;
      lstrcpyn(h.type, extension, sizeof h.type);
      WritePictureHeader(h, p);
    }
    if (block) GlobalUnlock(block);
    if (!read && block) {
      GlobalFree(block);
      block = nullptr;
    }
    if (block && outSize) *outSize = static_cast<DWORD>(length) + kPictureHeaderBytes;
  }
  // A block whose size cannot be found is refused here, so a file with a known extension but
  // unreadable contents yields no picture. The size reported through outSize is already set by
  // then.
  if (block && !MeasurePictureBlock(block, nullptr)) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

int MeasurePictureBlock(HGLOBAL block, RECT* size) {
  const LockedPicture picture(block);
  SIZE pixels{};
  if (!picture.sound() || !NaturalPixels(picture, &pixels)) return 0;
  // Edges are inclusive: a picture of 100 by 50 pixels gives 0, 0, 99, 49.
  if (size) *size = RECT{0, 0, pixels.cx - 1, pixels.cy - 1};
  return 1;
}

// The result tells whether the mapping mode is a scalable one, not whether a size was found: fixed
// modes return 0 with the size filled in. Only a null size returns 0 with nothing done.
int GetMetafileSize(SIZE* size, LONG mapMode, LONG xExt, LONG yExt, SIZE defaultSize) {
  if (!size) return 0;
  const bool scalable = mapMode == MM_ISOTROPIC || mapMode == MM_ANISOTROPIC;
  if (scalable && (xExt == 0 || yExt == 0)) {
    *size = defaultSize;
    return 1;
  }
  // In the scalable modes negative extents tell only the proportions, so those are fitted into the
  // default size.
  if (scalable && (xExt < 0 || yExt < 0)) {
    RECT picture{0, 0, std::abs(xExt) - 1, std::abs(yExt) - 1};
    const RECT frame{0, 0, defaultSize.cx - 1, defaultSize.cy - 1};
    FitPictureRect(&picture, frame, kPictureFitMask);
    *size = SIZE{picture.right + 1, picture.bottom + 1};
    return 1;
  }
  RECT r{0, 0, xExt, yExt};
  // Positive extents count as 0.01 mm and come out in twips, 2540 as 1440. The absolute values
  // below take care of negative extents in the other modes.
  HimetricToView(&r);
  *size = SIZE{std::abs(r.right - r.left), std::abs(r.bottom - r.top)};
  return scalable ? 1 : 0;
}

// Changes only the size and moves the result to 0, 0; AlignPictureRect then finds the position. A
// picture that exceeds the frame in either direction needs the shrink flag, any other the stretch
// flag, and without it the size is kept.
void FitPictureRect(RECT* picture, const RECT& frame, BYTE flags) {
  const long long frameW = static_cast<long long>(frame.right) - frame.left + 1;
  const long long frameH = static_cast<long long>(frame.bottom) - frame.top + 1;
  // All zeros stand for a picture without a size, which takes the frame's. As edges are inclusive,
  // a picture of 1 by 1 at the origin is treated the same way.
  if (picture->left == 0 && picture->top == 0 && picture->right == 0 && picture->bottom == 0) {
    *picture = RECT{0, 0, static_cast<LONG>(frameW - 1), static_cast<LONG>(frameH - 1)};
    return;
  }
  long long w = static_cast<long long>(picture->right) - picture->left + 1;
  long long h = static_cast<long long>(picture->bottom) - picture->top + 1;
  const bool larger = w > frameW || h > frameH;
  if (w > 0 && h > 0 && ((larger && (flags & kPictureShrink)) || (!larger && (flags & kPictureStretch)))) {
    // Compares the proportions by cross multiplication, without fractions. For 200 by 100 in a
    // frame of 100 by 100, 20000 exceeds 10000, so the width is the limit and the height becomes
    // 100 * 100 / 200 = 50.
    if (frameH * w <= frameW * h) {
      w = frameH * w / h;
      h = frameH;
    } else {
      h = frameW * h / w;
      w = frameW;
    }
  }
  *picture = RECT{0, 0, static_cast<LONG>(w - 1), static_cast<LONG>(h - 1)};
}

void AlignPictureRect(BYTE placement, RECT* frame, const RECT& picture) {
  // Bits 4 and 5 place the picture across, bits 6 and 7 down: 0 at the near edge, 1 centred, 2 at
  // the far edge. With a frame of 0 to 99 and a picture of 0 to 49 the step is 49 - 24 = 25, so 2
  // moves it by 50.
  const LONG across = (placement >> 4) & 3;
  const LONG down = placement >> 6;
  // Only the left and top edges move; the frame's right and bottom stay, so callers take the
  // picture's size from the other rectangle.
  frame->left += across * ((frame->right - frame->left) / 2 - (picture.right - picture.left) / 2);
  frame->top += down * ((frame->bottom - frame->top) / 2 - (picture.bottom - picture.top) / 2);
}

void HimetricToView(RECT* rect) {
  rect->left = RoundedScale(rect->left, kTwipsPerInch, kHimetricPerInch);
  rect->top = RoundedScale(rect->top, kTwipsPerInch, kHimetricPerInch);
  rect->right = RoundedScale(rect->right, kTwipsPerInch, kHimetricPerInch);
  rect->bottom = RoundedScale(rect->bottom, kTwipsPerInch, kHimetricPerInch);
}

// Not an exact inverse of HimetricToView, because each edge is rounded both ways: 100 becomes 57
// twips, and 57 comes back as 101.
void ViewToHimetric(RECT* rect) {
  rect->left = RoundedScale(rect->left, kHimetricPerInch, kTwipsPerInch);
  rect->top = RoundedScale(rect->top, kHimetricPerInch, kTwipsPerInch);
  rect->right = RoundedScale(rect->right, kHimetricPerInch, kTwipsPerInch);
  rect->bottom = RoundedScale(rect->bottom, kHimetricPerInch, kTwipsPerInch);
}

// Picks the metafile by the block's kind: the drawing is the second block of a picture with
// strokes, or the only one of a drawing block. Asking for the part a block does not have gives
// null. The caller deletes the handle returned.
HMETAFILE LoadPictureMetafile(HGLOBAL block, METAFILEPICT* picture, BOOL drawing) {
  const LockedPicture locked(block);
  if (!locked.sound()) return nullptr;
  const WORD kind = PictureKindOf(locked.first());
  const BYTE* header = locked.bytes();
  PictureHeader h = locked.first();
  if (drawing) {
    if (kind == kPictureKindWithDrawing) {
      h = locked.second();
      header = locked.bytes() + locked.first().total;
      // The block check tests the second header's lengths but not its kind, so the kind is tested
      // here.
      if (PictureKindOf(h) != kPictureKindDrawing) return nullptr;
    } else if (kind != kPictureKindDrawing) {
      return nullptr;
    }
  } else if (kind == kPictureKindDrawing) {
    return nullptr;
  }
  if (!IsMetafileType(h.type) || h.total <= kPictureHeaderBytes) return nullptr;
  HMETAFILE metafile = SetMetaFileBitsEx(h.total - kPictureHeaderBytes, header + kPictureHeaderBytes);
  if (metafile && picture) *picture = METAFILEPICT{h.mapMode, h.xExt, h.yExt, metafile};
  return metafile;
}

BOOL GetPictureMetafile(HGLOBAL block, BYTE placement, METAFILEPICT* out) {
  PictureHeader h;
  if (!out || !CheckPictureBlockHandle(block, &h, nullptr) || IsOle1ObjectBlock(h) || !IsMetafileType(h.type))
    return FALSE;
  const WORD kind = PictureKindOf(h);
  METAFILEPICT picture{};
  HMETAFILE shown = LoadPictureMetafile(block, &picture, kind == kPictureKindDrawing);
  if (!shown) return FALSE;
  METAFILEPICT drawing{};
  HMETAFILE strokes = kind == kPictureKindWithDrawing ? LoadPictureMetafile(block, &drawing, TRUE) : nullptr;
  // Without strokes the picture's own metafile goes out unchanged, and the caller owns it as it
  // would a joined one.
  if (!strokes) {
    *out = picture;
    return TRUE;
  }
  // The sizes of both in 0.01 mm; one without extents takes the other's, both the default size.
  const LONG fallback = RoundedScale(kDefaultMetafileTwips, kHimetricPerInch, kTwipsPerInch);
  LONG px = std::abs(static_cast<LONG>(picture.xExt));
  LONG py = std::abs(static_cast<LONG>(picture.yExt));
  LONG dx = std::abs(static_cast<LONG>(drawing.xExt));
  LONG dy = std::abs(static_cast<LONG>(drawing.yExt));
  if (dx == 0 || dy == 0) {
    dx = px;
    dy = py;
  }
  if (px == 0 || py == 0) {
    px = dx;
    py = dy;
  }
  if (px == 0 || py == 0) {
    px = py = dx = dy = fallback;
  }
  // The drawing's size serves as the frame for the picture, so the strokes keep their size and the
  // picture is fitted beneath them.
  if (placement & kPictureFitMask) {
    RECT fitted{0, 0, px - 1, py - 1};
    FitPictureRect(&fitted, RECT{0, 0, dx - 1, dy - 1}, placement);
    px = fitted.right + 1;
    py = fitted.bottom + 1;
  }
  // The whole takes the larger size in each direction, so neither part is cut off.
  const LONG mx = std::max(px, dx);
  const LONG my = std::max(py, dy);
  // The picture scaled to its share of the whole, then the strokes to theirs, over it.
  HDC recording = CreateMetaFile(nullptr);
  HMETAFILE joined = nullptr;
  if (recording) {
    // A scale of one is left out: readers of the file then see only the two pictures' records.
    const auto scale = [recording](LONG xNum, LONG xDenom, LONG yNum, LONG yDenom) {
      if (xNum != xDenom || yNum != yDenom)
        ScaleViewportExtEx(recording, xNum, xDenom, yNum, yDenom, nullptr);
    };
    // Scalings add up in the recording, so the picture's must be undone before the strokes' is
    // applied. With a picture 1000 wide and strokes 2000 wide, the picture is played at 1000/2000,
    // then 2000/1000 restores the viewport, and the strokes need no scaling across.
    scale(px, mx, py, my);
    PlayMetaFile(recording, shown);
    scale(mx, px, my, py);
    scale(dx, mx, dy, my);
    PlayMetaFile(recording, strokes);
    joined = CloseMetaFile(recording);
  }
  // Both sources are deleted whether or not the recording succeeded, because the joined metafile
  // holds its own copy of their records.
  DeleteMetaFile(shown);
  DeleteMetaFile(strokes);
  if (!joined) return FALSE;
  *out = METAFILEPICT{picture.mm ? picture.mm : static_cast<LONG>(MM_ANISOTROPIC), mx, my, joined};
  return TRUE;
}

// Returns 0 when written and -1 otherwise, the reverse sense of CopyPictureBlockToFile. Only the
// first block's data goes to the file, so strokes have to be merged beforehand.
int WritePictureFile(LPCSTR path, HGLOBAL block) {
  if (!path) return -1;
  const LockedPicture picture(block);
  if (!picture.sound()) {
    ShowMessage(IDS_PICTURE_NOT_LOCKED, kMessageOk | kMessageIconExclamation);
    return -1;
  }
  BYTE head[kPlaceableBytes] = {};
  DWORD headBytes = 0;
  // Stored metafile bits carry no size, so the file gets a placeable header in front. Raster data
  // is already a whole file and goes out as it is.
  if (IsMetafileType(picture.first().type)) {
    SIZE box{};
    GetMetafileSize(&box, picture.first().mapMode, picture.first().xExt, picture.first().yExt,
                    SIZE{kDefaultMetafileTwips, kDefaultMetafileTwips});
    WritePlaceableHeader(head, box);
    headBytes = kPlaceableBytes;
  }
  if (!ReplaceFile(path, head, headBytes, picture.data(), picture.dataBytes())) {
    ShowMessage(IDS_PICTURE_FILE_NOT_OPENED, kMessageOk | kMessageIconExclamation, path);
    return -1;
  }
  return 0;
}

int CopyPictureBlockToFile(HGLOBAL block, LPCSTR path, BYTE placement) {
  PictureHeader h;
  if (!path || !CheckPictureBlockHandle(block, &h, nullptr) || IsOle1ObjectBlock(h)) return 0;
  char extension[kDosMaxPath];
  GetFileExtension(extension, path);
  if (lstrcmpi(extension, h.type) == 0) {
    if (IsMetafileType(h.type) && PictureKindOf(h) == kPictureKindWithDrawing) {
      // The picture with its strokes as one metafile.
      METAFILEPICT picture{};
      if (!GetPictureMetafile(block, placement, &picture)) return 0;
      // The joined metafile is deleted by this call, so only the new block is left to free.
      HGLOBAL flat = MetafileToPictureBlock(&picture, FALSE, nullptr);
      const int written = flat && WritePictureFile(path, flat) == 0 ? 1 : 0;
      if (flat) GlobalFree(flat);
      return written;
    }
    return WritePictureFile(path, block) == 0 ? 1 : 0;
  }
  if (lstrcmpi(extension, kBitmapType) != 0) return 0;
  HBITMAP bitmap = MakePictureBitmap(block);
  if (!bitmap) return 0;
  HGLOBAL bmp = BitmapToPictureBlock(bitmap, BI_RGB, 0, nullptr);
  // The block holds its own copy of the bits, so the bitmap can go before the file is written.
  DeleteObject(bitmap);
  const int written = bmp && WritePictureFile(path, bmp) == 0 ? 1 : 0;
  if (bmp) GlobalFree(bmp);
  return written;
}

namespace {

// Plays the block's picture or drawing metafile stretched into the rectangle (logical units of dc);
// the DC's mapping is the caller's to save and restore.
BOOL PlayBlockMetafile(HDC dc, HGLOBAL block, BOOL drawing, const RECT& at) {
  METAFILEPICT mfp{};
  HMETAFILE metafile = LoadPictureMetafile(block, &mfp, drawing);
  if (!metafile) return FALSE;
  POINT device[2] = {{at.left, at.top}, {at.right, at.bottom}};
  // The corners are converted while the caller's mapping still applies; after the mode changes
  // below, the same logical numbers would mean other places.
  LPtoDP(dc, device, 2);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, device[0].x, device[0].y, nullptr);
  PrepareMetafileDc(dc, &mfp, SIZE{device[1].x - device[0].x, device[1].y - device[0].y}, dc);
  // PrepareMetafileDc sets the viewport from absolute sizes. Setting it again with signs keeps the
  // picture's direction right where the DC's logical y grows upwards.
  SetViewportExtEx(dc, device[1].x - device[0].x, device[1].y - device[0].y, nullptr);
  const BOOL drawn = PlayMetafileOffset(dc, metafile);
  DeleteMetaFile(metafile);
  return drawn;
}

}  // namespace

BOOL DrawPictureDrawing(HDC dc, HGLOBAL block, const RECT& frame) {
  if (!dc || !block) return FALSE;
  // The saved state restores the clip region as well as the mapping that playing changes.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, frame.left, frame.top, frame.right, frame.bottom);
  const BOOL drawn = PlayBlockMetafile(dc, block, TRUE, frame);
  RestoreDC(dc, saved);
  return drawn;
}

BOOL DrawPictureBlock(HDC dc, HGLOBAL block, const RECT& target, BYTE placement) {
  const LockedPicture picture(block);
  SIZE pixels{};
  if (!dc || !picture.sound() || !NaturalPixels(picture, &pixels)) return FALSE;
  // The natural size in the DC's logical units.
  POINT corners[2] = {{0, 0}, {pixels.cx, pixels.cy}};
  // On a DC whose y axis points up the converted height is negative, so absolute values are taken
  // below.
  DPtoLP(dc, corners, 2);
  RECT size{0, 0, std::abs(corners[1].x - corners[0].x) - 1, std::abs(corners[1].y - corners[0].y) - 1};
  // Without a fit flag the picture keeps its natural size, and the clip to the target below cuts
  // off what is too large.
  if (placement & kPictureFitMask) FitPictureRect(&size, target, placement);
  RECT frame = target;
  AlignPictureRect(placement, &frame, size);
  // The fitted size has inclusive edges and the drawing calls take exclusive ones, hence the added
  // one.
  const RECT at{frame.left, frame.top, frame.left + size.right + 1, frame.top + size.bottom + 1};
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, target.left, target.top, target.right, target.bottom);
  BOOL drawn = FALSE;
  if (!IsMetafileType(picture.first().type)) {
    HIMAGE image = ImgOpenMemory(picture.data(), picture.dataBytes(), "Picture", picture.first().type);
    drawn = image && ImgDraw(image, dc, &at, nullptr);
    if (image) ImgClose(image);
  } else {
    // In a block that holds only strokes, the strokes are the picture; those laid over a picture
    // are left to DrawPictureDrawing.
    const BOOL drawingOnly = PictureKindOf(picture.first()) == kPictureKindDrawing;
    drawn = PlayBlockMetafile(dc, block, drawingOnly, at);
  }
  RestoreDC(dc, saved);
  return drawn;
}

HBITMAP MakePictureBitmap(HGLOBAL block) {
  RECT size{};
  if (!MeasurePictureBlock(block, &size)) return nullptr;
  HDC screen = GetDC(nullptr);
  if (!screen) return nullptr;
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size.right + 1, size.bottom + 1);
  ReleaseDC(nullptr, screen);
  if (!memory || !bitmap) {
    if (memory) DeleteDC(memory);
    if (bitmap) DeleteObject(bitmap);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(memory, bitmap);
  const RECT all{0, 0, size.right + 1, size.bottom + 1};
  // A new bitmap's contents are undefined, so the ground is painted white for the parts the
  // picture leaves bare.
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const BOOL drawn = DrawPictureBlock(memory, block, all, 0);
  // The bitmap must be out of the DC before it is deleted or handed to the caller.
  SelectObject(memory, old);
  DeleteDC(memory);
  if (!drawn) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

int IsOleClipboardFormat(UINT format) {
  char name[64];
  // Predefined formats have no registered name, so the call gives 0 for them and they count as not
  // OLE. The names below are compared with regard to case.
  if (GetClipboardFormatName(format, name, sizeof name) <= 0) return 0;
  for (const auto& ole : kOleFormats)
    if (lstrcmp(name, ole) == 0) return 1;
  return 0;
}
