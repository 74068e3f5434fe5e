// The illustration (kind 100): a picture placed on the view itself, the same on every record, kept as
// a picture block the object owns. Metafiles keep their proportions within the frame; raster pictures
// fill it.
#include <cstring>

#include "datamgr/documents/blockserial.h"
#include "gdi.h"
#include "kernel.h"
#include "platform/components/imaging/imagingkit.h"
#include "user.h"
#include "utils/buffers.h"
#include "utils/docstream.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/objectwalks.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/picturedata.h"
#include "winmgr/views/pictureobjects.h"
#include "winmgr/views/viewunits.h"

namespace {

// A new picture without a click goes this far right of and below the panel origin.
constexpr LONG kNewPictureOffset = 960;
constexpr LONG kViewUnitsPerTwip = 16;
// These masks share the object's flagWord without overlapping, so the placement and each option
// can be changed without disturbing the others.
constexpr BYTE kPlacementBits = 0xF0;
constexpr BYTE kShrinkBit = 0x04;
constexpr BYTE kStretchBit = 0x08;
constexpr BYTE kAllowDrawingBit = 0x01;

HGLOBAL BlockOf(ViewObjectEntry* object) {
  return object ? static_cast<HGLOBAL>(object->data) : nullptr;
}

// Takes over the block in every case: it is freed when it can't be measured and belongs to the
// object otherwise. Callers must not free it after the call, and may pass null, which gives 0.
LRESULT CreateFromBlock(ViewObjectEntry* object, HGLOBAL block) {
  RECT natural{};
  if (!block || !MeasurePictureBlock(block, &natural)) {
    if (block) GlobalFree(block);
    return 0;
  }
  const LONG twips = std::max(1, TwipsPerPixel);
  // The measured edges are inclusive, hence the + 1. A picture from 0 to 99 is 100 pixels wide,
  // and at 15 twips to the pixel that makes 100 * 15 * 16 = 24000 view units.
  const LONG width = (natural.right - natural.left + 1) * twips * kViewUnitsPerTwip;
  const LONG height = (natural.bottom - natural.top + 1) * twips * kViewUnitsPerTwip;
  BaseObjectHandler(object, kObjectCreate, 0, 0);
  SetObjectBounds(object, PlaceNewPicture(width, height));
  object->data = block;
  return 1;
}

// The flag decides what parameter is: a finished picture block, or a description of clipboard data
// that still has to be converted to one. A failed conversion needs no test here, because
// CreateFromBlock turns down a null block.
LRESULT Create(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  if (flags & kIllustrationFromBlock) return CreateFromBlock(object, reinterpret_cast<HGLOBAL>(parameter));
  const auto* clip = reinterpret_cast<const IllustrationClipboard*>(parameter);
  if (!clip || (clip->format != CF_METAFILEPICT && clip->format != CF_BITMAP)) return 0;
  DWORD size = 0;
  return CreateFromBlock(object, ClipboardToPictureBlock(clip->data, clip->format, &size));
}

// Both ways stretch the picture over the whole frame. Off the screen it goes through a bitmap and
// StretchBlt, on the screen the imaging kit draws it straight from the block's bytes.
void DrawRaster(HDC dc, HGLOBAL block, const RECT& frame, bool screen) {
  if (frame.right <= frame.left || frame.bottom <= frame.top) return;
  if (!screen) {
    HBITMAP bitmap = MakePictureBitmap(block);
    if (!bitmap) return;
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    StretchBlt(dc, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, memory, 0, 0,
               info.bmWidth, info.bmHeight, SRCCOPY);
    // The bitmap has to be out of the memory DC before it can be deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return;
  }
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
  PictureHeader header;
  if (bytes && CheckPictureBlock(bytes, static_cast<DWORD>(GlobalSize(block)), &header, nullptr)) {
    // header.total includes the header itself, so the header's size is taken off to get the length
    // of the picture data. The image is opened on the locked bytes and therefore closed before the
    // block is unlocked.
    HIMAGE image = ImgOpenMemory(bytes + kPictureHeaderBytes, header.total - kPictureHeaderBytes, "Picture",
                                 header.type);
    if (image) {
      ImgDraw(image, dc, &frame, nullptr);
      ImgClose(image);
    }
  }
  GlobalUnlock(block);
}

// Returns 0 on each path, so the result does not tell whether anything was drawn.
LRESULT Paint(ViewObjectEntry* object, DWORD flags) {
  HDC dc = DrawingDC;
  HGLOBAL block = BlockOf(object);
  if (!dc || !block) return 0;
  if ((flags & kPicturePaintPrinting) && SendObjectMessage(object, kObjectNonPrinting, kObjectQueryFlag, 0))
    return 0;
  const RECT frame = ScaleViewRectToDc(GetObjectBounds(object));
  SelectDrawAttributes(object->attributes, 0, 0);
  PictureHeader header;
  if (!CheckPictureBlockHandle(block, &header, nullptr)) return 0;
  if (IsMetafileType(header.type)) {
    // Its proportions kept, from the frame's top-left: an illustration is not aligned.
    DrawPictureBlock(dc, block, frame, kShrinkBit | kStretchBit);
    return 0;
  }
  // The view's own DC counts as the screen even with the printing flag set, and any other DC does
  // so only without it.
  DrawRaster(dc, block, frame, dc == CurrentViewDC || !(flags & kPicturePaintPrinting));
  return 0;
}

LRESULT Read(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  HGLOBAL block = nullptr;
  DWORD length = 0;
  if (const int status = ReadObjectGlobalBlock(object, flags, parameter, &block, &length)) return status;
  // Stored only after the whole read succeeded. ReadObjectGlobalBlock sets data to null on the
  // way, so storing it earlier would lose the block.
  object->data = block;
  return 0;
}

// The block a copy appended (a 32-bit count, then the bytes) taken back; null when it is not there.
HGLOBAL TakeBlock(MemoryReader* reader) {
  if (!reader) return nullptr;
  BYTE head[4];
  if (ReadMemoryStream(reader, head, 4) != 4) return nullptr;
  const DWORD length = ReadLE32(head);
  // The count is checked against what is left in the reader before anything is allocated: at
  // position 40 of 100, at most 60 bytes are accepted. A count of 0 also gives null.
  if (length == 0 || length > reader->size - reader->position) return nullptr;
  LPVOID locked = nullptr;
  HGLOBAL block = GlobalAllocLocked(GMEM_MOVEABLE, length, &locked);
  if (!block || !locked) return nullptr;
  ReadMemoryStream(reader, locked, length);
  GlobalUnlock(block);
  return block;
}

// Sets or clears the bit when asked to, then returns its state after the change. The result is the
// bit's own value, such as 0x08, so test it for nonzero and not against 1.
LRESULT Bit(ViewObjectEntry* object, DWORD flags, LPARAM parameter, BYTE bit) {
  if (flags & kObjectSetFlag) {
    if (parameter)
      object->flagWord = static_cast<WORD>(object->flagWord | bit);
    else
      object->flagWord = static_cast<WORD>(object->flagWord & ~bit);
  }
  return object->flagWord & bit;
}

}  // namespace

// Reads in the order WriteObjectGlobalBlock writes: the block first, then the base object's part.
// On success the block is handed to the caller, who has to store it in the object. On failure it
// is freed and *block is null again.
int ReadObjectGlobalBlock(ViewObjectEntry* object, DWORD flags, LPARAM parameter, HGLOBAL* block,
                          DWORD* length) {
  *block = nullptr;
  *length = 0;
  if (const int status = ReadStreamGlobalBlock(GMEM_MOVEABLE, block, length)) return status;
  object->data = nullptr;
  if (const auto status = BaseObjectHandler(object, kObjectRead, flags, parameter)) {
    if (*block) GlobalFree(*block);
    *block = nullptr;
    return static_cast<int>(status);
  }
  return 0;
}

int WriteObjectGlobalBlock(ViewObjectEntry* object, LPARAM parameter, HGLOBAL block, DWORD size) {
  // Declared out here and not inside the test below, because stream may point to it until the last
  // call.
  ArchiveStream straight;
  auto* stream = reinterpret_cast<ArchiveStream*>(parameter);
  if (!stream) {
    InitArchiveStream(FALSE, &straight);
    stream = &straight;
  }
  if (!block) size = 0;
  // The count is written even when it is 0, so the reader finds it in front of the base part in
  // any case.
  StreamWriteLong(stream, size);
  if (size) {
    const void* bytes = GlobalLock(block);
    StreamWriteBytes(stream, bytes, size);
    GlobalUnlock(block);
  }
  // The status is looked at once, after all the writes, and the base part is left out if one of
  // them failed.
  if (stream->status) return stream->status;
  return static_cast<int>(BaseObjectHandler(object, kObjectWrite, 0, reinterpret_cast<LPARAM>(stream)));
}

LRESULT PictureObjectBounds(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  auto* out = reinterpret_cast<LongRect*>(parameter);
  if (!out) return 0;
  LongRect b = GetObjectBounds(object);
  if (flags & kObjectBoundsInDc) {
    const RECT dc = ScaleViewRectToDc(b);
    b = LongRect{dc.left, dc.top, dc.right, dc.bottom};
  }
  *out = b;
  return 0;
}

LongRect PlaceNewPicture(LONG width, LONG height) {
  const ViewRecord* v = CurrentViewRecord();
  const LONG pageWidth = v ? v->pageRect.right - v->pageRect.left : 0;
  const LONG pageHeight = v ? v->pageRect.bottom - v->pageRect.top : 0;
  // A page without area fits nothing: the picture keeps its size rather than halving for ever.
  if (pageWidth > 0 && pageHeight > 0)
    while ((width > pageWidth || height > pageHeight) && (width > 0 || height > 0)) {
      // Both sides are halved together, which keeps the proportions apart from rounding. A picture
      // of 5000 by 2000 on a page of 3000 by 3000 becomes 2500 by 1000.
      width /= 2;
      height /= 2;
    }
  LONG x = 0;
  LONG y = 0;
  if (!GetLastClickPoint(&x, &y)) {
    x = PanelOrigin.x + kNewPictureOffset;
    y = PanelOrigin.y + kNewPictureOffset;
  }
  return LongRect{x, y, x + width, y + height};
}

// Lends the handle only: the object goes on owning the block and frees it on kObjectDestroy.
HGLOBAL IllustrationBlock(ViewObjectEntry* object) {
  return BlockOf(object);
}

LRESULT IllustrationHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (!object) return 0;
  switch (message) {
    case kObjectCreate:
      return Create(object, flags, parameter);
    case kObjectDestroy:
      if (HGLOBAL block = BlockOf(object)) GlobalFree(block);
      // Cleared before the base handler runs, so nothing after this finds the freed handle.
      object->data = nullptr;
      return BaseObjectHandler(object, message, flags, parameter);
    case kObjectPaint:
      return Paint(object, flags);
    case kObjectBounds:
      return PictureObjectBounds(object, flags, parameter);
    case kObjectGetKind:
      return kObjectKindIllustration;
    case kObjectRead:
      return Read(object, flags, parameter);
    case kObjectWrite: {
      HGLOBAL block = BlockOf(object);
      return WriteObjectGlobalBlock(object, parameter, block,
                                    block ? static_cast<DWORD>(GlobalSize(block)) : 0);
    }
    case kObjectDataSize: {
      HGLOBAL block = BlockOf(object);
      // The 4 is the count WriteObjectGlobalBlock puts in front of the bytes, so a block of 1000
      // adds 1004 to the base object's size.
      return 4 + (block ? static_cast<LRESULT>(GlobalSize(block)) : 0) +
             BaseObjectHandler(object, message, flags, parameter);
    }
    case kObjectTransparent:
    case kObjectLabelPosition:
    case kObjectFonts:
      return 0;
    case kObjectCopy: {
      auto* buffer = reinterpret_cast<GrowBuffer*>(parameter);
      // The picture goes into the buffer ahead of the base part, the order in which kObjectPaste
      // takes them out again.
      if (!buffer || !AppendBlockToBuffer(buffer, BlockOf(object), kSerialGlobalBlock)) return 0;
      return BaseObjectHandler(object, message, flags, parameter);
    }
    case kObjectPaste: {
      HGLOBAL block = TakeBlock(reinterpret_cast<MemoryReader*>(parameter));
      if (!block) return 0;
      // Until the base part has been pasted the object doesn't own the block, so a failure has to
      // free it here.
      if (!BaseObjectHandler(object, message, flags, parameter)) {
        GlobalFree(block);
        return 0;
      }
      object->data = block;
      return 1;
    }
    case kObjectInsertFromFile: {
      const auto* path = reinterpret_cast<LPCSTR>(parameter);
      DWORD size = 0;
      HGLOBAL block = path ? ReadPictureFile(path, &size) : nullptr;
      if (!block) return 0;
      return Create(object, kIllustrationFromBlock, reinterpret_cast<LPARAM>(block));
    }
    case kObjectPicturePlacement:
      // Only the placement bits of parameter are taken over. With a flagWord of 0x2C and a
      // parameter of 0x31 the result is 0x3C, the option bits unchanged.
      if (flags & kObjectSetFlag)
        object->flagWord =
            static_cast<WORD>((object->flagWord & ~kPlacementBits) | (parameter & kPlacementBits));
      return object->flagWord & kPlacementBits;
    case kObjectShrink:
      return Bit(object, flags, parameter, kShrinkBit);
    case kObjectStretch:
      return Bit(object, flags, parameter, kStretchBit);
    case kObjectAllowDrawing:
      return Bit(object, flags, parameter, kAllowDrawingBit);
    default:
      return BaseObjectHandler(object, message, flags, parameter);
  }
}
