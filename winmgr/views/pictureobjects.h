// The objects that show pictures: the picture field (kind 15), which shows the picture block or OLE
// object a record keeps in a picture field and lets the user paste, import, export, clear and draw on
// it; the illustration (kind 100), a picture placed on the view itself; and the OLE object (kind 101),
// another program's object placed on the view. Their handlers live with the view windows because
// they draw and convert through the picture data (picturedata.h); InstallPictureObjectKinds puts
// them in the kind table at start-up in place of the objects' least forms.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

LRESULT PictureFieldHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT IllustrationHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT OleObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
void InstallPictureObjectKinds();

// A picture field's side of a new object: the field, the bounds, the flag word (its low byte the
// picture placement) and the named style.
struct PictureFieldCreation {
  DWORD fieldId;
  LongRect* bounds;
  WORD flagWord;
  LONG namedStyle;
};
// The view's default words: the fourth holds the placement a new picture field takes.
inline constexpr int kDefaultPictureWord = 3;
// The side a new picture field takes when its creation asks for the default size (1.25 inch).
inline constexpr LONG kPictureFieldDefaultSide = 28800;

// The failure a picture field answers when a value could not be stored (ending a drawing, inserting
// a file): the view keeps the edit open.
inline constexpr LRESULT kPictureNotStored = -2141;

// The picture field's drawing window: its child id and the property naming the object it belongs to.
inline constexpr int kPictureDrawingId = 11111;
inline constexpr char kPictureObjectProp[] = "IsFSObject";

// What a picture field's flags of message 15 and the paint mean here.
inline constexpr DWORD kPictureEditStart = 0x0001;
inline constexpr DWORD kPictureEditEnd = 0x0004;
inline constexpr DWORD kPictureEditFrame = 0x0080;
inline constexpr DWORD kPictureEditFrameWindow = 0x0100;
inline constexpr DWORD kPictureEditDiscard = 0x1000;
inline constexpr DWORD kPicturePaintPrinting = 0x0020;

// The clipboard format CF_TIFF's data become a "TIF" picture block of (the data stay the caller's);
// 0 when the bytes do not open as a picture.
HGLOBAL TiffToPictureBlock(HANDLE data, DWORD* outSize);

// Where a new illustration or OLE object of the size (view units) goes: halved on both sides while it
// is wider or taller than the current view's page (not at all when the page has no width or height),
// its top-left at the last click in the view, else 960 right of and below the panel origin.
LongRect PlaceNewPicture(LONG width, LONG height);

// What an illustration is made from when kObjectCreate lacks kIllustrationFromBlock: clipboard data
// of a format (CF_METAFILEPICT, CF_BITMAP), which stay the caller's.
struct IllustrationClipboard {
  HANDLE data;
  UINT format;
};
inline constexpr DWORD kIllustrationFromBlock = 0x0800;
// The illustration's picture block (the object's), null for none.
HGLOBAL IllustrationBlock(ViewObjectEntry* object);

// An OLE object's storage block as the document holds it, kept as its bytes when no site could be
// read from it (always, until the embedding code comes): null for none.
HGLOBAL OleObjectStorage(ViewObjectEntry* object, DWORD* size);

// What the illustration and the OLE object share of their stored form: a global block (a 32-bit
// length, then its bytes) before the common record. Reading answers the block (null for none) and
// its length, or a stream status with nothing kept; writing answers the stream's status.
int ReadObjectGlobalBlock(ViewObjectEntry* object, DWORD flags, LPARAM parameter, HGLOBAL* block,
                          DWORD* length);
int WriteObjectGlobalBlock(ViewObjectEntry* object, LPARAM parameter, HGLOBAL block, DWORD size);
// Message 5 of both: the stored rectangle, in view-DC units with kObjectBoundsInDc.
LRESULT PictureObjectBounds(ViewObjectEntry* object, DWORD flags, LPARAM parameter);
// Makes the record an OLE object keeping the storage block as its bytes (the object's from then on),
// as a document's object no site could be read from is kept: 1, or 0 without memory.
LRESULT KeepOleObjectStorage(ViewObjectEntry* object, HGLOBAL storage);
