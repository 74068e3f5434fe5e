// The OLE object (kind 101): another program's object placed on the view itself, shown and run
// through its site. The document keeps the object's storage as one block; when no site can be read
// from it (always, until the embedding code comes) the object keeps the block's bytes as they are:
// it shows as a framed rectangle, writes the same bytes back, and copies and pastes them, so that a
// document holding one loses nothing by being opened and saved here.
#include <cstring>

#include "datamgr/documents/blockserial.h"
#include "gdi.h"
#include "kernel.h"
#include "user.h"
#include "utils/buffers.h"
#include "utils/docstream.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/ole/olesites.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/linkcommands.h"
#include "winmgr/views/objectwalks.h"
#include "winmgr/views/picturedata.h"
#include "winmgr/views/pictureobjects.h"
#include "winmgr/views/pictureobjects_ids.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewunits.h"

namespace {

constexpr LONG kViewUnitsPerTwip = 16;
// The commands that never apply to an OLE object.
constexpr DWORD kNotApplying[] = {853, 854, 855, 4800, 5056, 5528};

// At most one of the two is set, and the object owns it until FreeData releases it. Both null is
// an object without contents, which CopyOut writes as a length of 0.
struct OleObjectData {
  OleSite* site;
  HGLOBAL storage;  // the bytes no site could be read from, null with a site
};

// The cast is unchecked, so the entry must be one that OleObjectHandler runs. Null comes back for
// no entry and for one whose data is not made yet or already freed.
OleObjectData* DataOf(ViewObjectEntry* object) {
  return object ? static_cast<OleObjectData*>(object->data) : nullptr;
}

OleSite* SiteOf(ViewObjectEntry* object) {
  const OleObjectData* d = DataOf(object);
  return d ? d->site : nullptr;
}

// The size is asked of the heap each time, so no separate length has to be kept in step with the
// block.
DWORD StorageSize(const OleObjectData* d) {
  return d && d->storage ? static_cast<DWORD>(GlobalSize(d->storage)) : 0;
}

void FreeData(ViewObjectEntry* object) {
  OleObjectData* d = DataOf(object);
  if (!d) return;
  if (d->site) DeleteOleSite(d->site);
  if (d->storage) GlobalFree(d->storage);
  FreeMemory(d);
  // Cleared so that a later message finds no data instead of a freed record.
  object->data = nullptr;
}

// The user hears once a run that the objects are only kept.
void TellNotShown() {
  static bool told = false;
  if (told) return;
  // Set before the message is shown, as other code may run while it is open and a second read
  // would then show it again.
  told = true;
  ShowMessage(IDS_PICTURE_OLE_NOT_SHOWN, kMessageOk | kMessageIconExclamation);
}

LRESULT Create(ViewObjectEntry* object, LPARAM parameter) {
  auto* site = reinterpret_cast<OleSite*>(parameter);
  auto* d = static_cast<OleObjectData*>(AllocZeroMemory(sizeof(OleObjectData)));
  // Until this point the object is untouched and the site is still the caller's; on an answer of 1
  // the object owns the site.
  if (!d) return 0;
  SIZE extent{};
  GetOleSiteExtent(site, &extent);
  RECT size{0, 0, extent.cx, extent.cy};
  HimetricToView(&size);
  BaseObjectHandler(object, kObjectCreate, 0, 0);
  // The absolute values give a positive width and height whichever way the conversion turns the
  // axes: a converted width of -120 becomes 120 * 16 = 1920.
  SetObjectBounds(object, PlaceNewPicture(std::abs(size.right - size.left) * kViewUnitsPerTwip,
                                          std::abs(size.bottom - size.top) * kViewUnitsPerTwip));
  d->site = site;
  object->data = d;
  return 1;
}

LRESULT Paint(ViewObjectEntry* object, DWORD flags) {
  HDC dc = DrawingDC;
  const OleObjectData* d = DataOf(object);
  if (!dc || !d) return 0;
  // The non-printing setting is asked about only when printing, so such an object still shows on
  // the screen.
  if ((flags & kPicturePaintPrinting) && SendObjectMessage(object, kObjectNonPrinting, kObjectQueryFlag, 0))
    return 0;
  const RECT frame = ScaleViewRectToDc(GetObjectBounds(object));
  SelectDrawAttributes(object->attributes, 0, 0);
  if (d->site) {
    DrawOleSite(d->site, dc, frame);
    return 0;
  }
  // Kept only: the object's place, framed.
  DrawObjectFrame(dc, frame, object->attributes);
  return 0;
}

LRESULT Read(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  HGLOBAL storage = nullptr;
  DWORD length = 0;
  // A nonzero status goes straight back to the caller, before any data is attached. After a status
  // of 0 the block belongs to this method, which frees it or hands it to the object.
  if (const int status = ReadObjectGlobalBlock(object, flags, parameter, &storage, &length)) return status;
  auto* d = static_cast<OleObjectData*>(AllocZeroMemory(sizeof(OleObjectData)));
  if (!d) {
    if (storage) GlobalFree(storage);
    return kStreamNoMemory;
  }
  OleSite* site = nullptr;
  // Both a status of 0 and a site are needed before the block may go, since it is otherwise the
  // only copy of the contents. A null block makes an empty object, without the notice.
  if (storage && ReadOleSite(storage, length, &site) == 0 && site) {
    GlobalFree(storage);
    d->site = site;
  } else {
    d->storage = storage;
    if (storage) TellNotShown();
  }
  object->data = d;
  return 0;
}

// A site writes its committed storage; kept bytes go back as they came.
LRESULT Write(ViewObjectEntry* object, LPARAM parameter) {
  OleObjectData* d = DataOf(object);
  HGLOBAL block = d ? d->storage : nullptr;
  DWORD size = StorageSize(d);
  // With a site the block starts out null and WriteOleSite supplies one that is freed here after
  // writing. A kept block stays the object's, so the write at the end must not free it.
  if (d && d->site && WriteOleSite(d->site, &block, &size) == 0) {
    const int status = WriteObjectGlobalBlock(object, parameter, block, size);
    if (block) GlobalFree(block);
    return status;
  }
  return WriteObjectGlobalBlock(object, parameter, block, size);
}

LRESULT CopyOut(ViewObjectEntry* object, LPARAM parameter) {
  auto* buffer = reinterpret_cast<GrowBuffer*>(parameter);
  const OleObjectData* d = DataOf(object);
  if (!buffer || !d) return 0;
  // The contents go ahead of the base handler's part, the order in which Paste takes them back. A
  // failed append answers 0 before the base part is added.
  if (d->site) {
    if (!CopyOleSiteToBuffer(d->site, buffer)) return 0;
  } else if (d->storage) {
    if (!AppendBlockToBuffer(buffer, d->storage, kSerialGlobalBlock)) return 0;
  } else {
    // Four zero bytes are the length Paste reads first, so it makes an empty object and goes on to
    // the base part at the right place.
    BYTE none[4] = {};
    AppendToGrowBuffer(buffer, none, 4);
  }
  return BaseObjectHandler(object, kObjectCopy, 0, parameter);
}

LRESULT Paste(ViewObjectEntry* object, LPARAM parameter) {
  auto* reader = reinterpret_cast<MemoryReader*>(parameter);
  if (!reader) return 0;
  BYTE head[4];
  if (ReadMemoryStream(reader, head, 4) != 4) return 0;
  const DWORD length = ReadLE32(head);
  // Compared with what is left and not by adding to the position, which could overflow. With 100
  // bytes and the position at 40 behind the length, 60 is accepted and 61 refused, before any
  // memory is taken for it.
  if (length > reader->size - reader->position) return 0;
  HGLOBAL storage = nullptr;
  if (length) {
    LPVOID locked = nullptr;
    storage = GlobalAllocLocked(GMEM_MOVEABLE, length, &locked);
    if (!storage || !locked) return 0;
    // The count read needs no test, as the check above has shown that length bytes are there.
    ReadMemoryStream(reader, locked, length);
    GlobalUnlock(storage);
  }
  auto* d = static_cast<OleObjectData*>(AllocZeroMemory(sizeof(OleObjectData)));
  // The base part lies behind the contents, so it can be read only now. If it fails, record and
  // block are both freed and the object's data pointer is left alone.
  if (!d || !BaseObjectHandler(object, kObjectPaste, 0, parameter)) {
    if (d) FreeMemory(d);
    if (storage) GlobalFree(storage);
    return 0;
  }
  OleSite* site = nullptr;
  if (storage && PasteOleSiteFromBuffer(storage, length, &site) == 0 && site) {
    GlobalFree(storage);
    d->site = site;
  } else {
    // As in Read, bytes that give no site are kept, but here without telling the user.
    d->storage = storage;
  }
  object->data = d;
  return 1;
}

LRESULT ItemNotice(ViewObjectEntry* object, DWORD flags) {
  OleSite* site = SiteOf(object);
  // An object with kept bytes only has nothing to update, and a nonzero high word is ignored, as
  // is any notice above 2.
  if (!site || HIWORD(flags)) return 0;
  const WORD notice = LOWORD(flags);
  if (notice > 2) return 0;
  // Notice 1 gives the focus back to the view window; 0 and 2 update the site. All three then
  // redraw the object and the whole window.
  if (notice == 1) {
    if (CurrentViewWindow) SetFocus(CurrentViewWindow);
  } else {
    UpdateOleSite(site);
  }
  SendObjectMessage(object, kObjectInvalidate, kObjectRedrawWhole, 0);
  if (CurrentViewWindow) InvalidateRect(CurrentViewWindow, nullptr, TRUE);
  return 0;
}

}  // namespace

// Makes the entry an OLE object around the block without trying to read a site. On 1 the object
// owns the block; on 0 it remains the caller's. The old data pointer is overwritten and not freed,
// so the entry must hold none of its own.
LRESULT KeepOleObjectStorage(ViewObjectEntry* object, HGLOBAL storage) {
  if (!object) return 0;
  auto* d = static_cast<OleObjectData*>(AllocZeroMemory(sizeof(OleObjectData)));
  if (!d) return 0;
  d->storage = storage;
  object->handler = &OleObjectHandler;
  object->data = d;
  return 1;
}

// The handle is lent and stays the object's, so the caller must not free it. An object with a site
// answers null and a size of 0.
HGLOBAL OleObjectStorage(ViewObjectEntry* object, DWORD* size) {
  const OleObjectData* d = DataOf(object);
  if (size) *size = StorageSize(d);
  return d ? d->storage : nullptr;
}

LRESULT OleObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (!object) return 0;
  switch (message) {
    case kObjectCreate:
      return Create(object, parameter);
    case kObjectDestroy:
      // The object's own data goes first, while the entry is still whole, and then the base
      // handler does its part.
      FreeData(object);
      return BaseObjectHandler(object, message, flags, parameter);
    case kObjectPaint:
      return Paint(object, flags);
    case kObjectBounds:
      return PictureObjectBounds(object, flags, parameter);
    case kObjectRefresh:
      // The verb runs in the object's place on the drawing DC; without a site the message does
      // nothing.
      if (OleSite* site = SiteOf(object)) {
        const RECT frame = ScaleViewRectToDc(GetObjectBounds(object));
        DoOleVerb(site, 0, &frame);
      }
      return 0;
    case kObjectGetKind:
      return kObjectKindOle;
    case kObjectRead:
      return Read(object, flags, parameter);
    case kObjectWrite:
      return Write(object, parameter);
    case kObjectDataSize: {
      const OleObjectData* d = DataOf(object);
      // Either way 4 bytes for the length are counted with the contents: a kept block of 100 bytes
      // gives 104 and an empty object 4, before the base handler's share. This must stay in step
      // with what CopyOut appends.
      const LRESULT own = d && d->site ? static_cast<LRESULT>(GetOleSiteStoredSize(d->site))
                                       : 4 + static_cast<LRESULT>(StorageSize(d));
      return own + BaseObjectHandler(object, message, flags, parameter);
    }
    case kObjectTransparent:
      return 0;
    case kObjectCopy:
      return CopyOut(object, parameter);
    case kObjectPaste:
      return Paste(object, parameter);
    case kObjectCommandState:
      for (const DWORD command : kNotApplying)
        if (flags == command) return 0;
      return BaseObjectHandler(object, message, flags, parameter);
    case kObjectItemNotice:
      return ItemNotice(object, flags);
    case kObjectLinkState:
      // The site is lent as a pointer and remains the object's; any flags but 0 get 0.
      return flags == 0 ? reinterpret_cast<LRESULT>(SiteOf(object)) : 0;
    default:
      return BaseObjectHandler(object, message, flags, parameter);
  }
}

void InstallPictureObjectKinds() {
  RegisterObjectKind(kObjectKindPictureField, &PictureFieldHandler);
  RegisterObjectKind(kObjectKindIllustration, &IllustrationHandler);
  // The kind registered must be the one OleObjectHandler answers to kObjectGetKind.
  RegisterObjectKind(kObjectKindOle, &OleObjectHandler);
}
