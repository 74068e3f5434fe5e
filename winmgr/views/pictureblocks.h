// Picture data blocks: moveable global memory holding a 23-byte header and a picture's bytes, the
// one form in which pictures travel between files, the clipboard, picture fields and illustrations.
// The header is a stored layout, read and written field by field (little-endian):
//   0  32 bits  total size of the block, header included
//   4  16 bits  header length, 23
//   6  16 bits  kind: picture, picture followed by a drawing block, drawing only
//   8  16 bits  0 (a block with anything else here is of none of the kinds)
//  10  5 bytes  type text, NUL-terminated: "WMF" for metafile bits, else the extension of the file
//               format whose whole file follows ("BMP", "TIF", ...), "OLE" for an OLE 1 object's data
//  15  16 bits  metafile mapping mode (0 for raster pictures)
//  17  16 bits  metafile x extent
//  19  16 bits  metafile y extent
//  21  16 bits  0 (where a metafile handle once went)
//
// Every size and offset of a block is checked before it is used (CheckPictureBlock): a block that
// fails is not drawn, copied or written.
#pragma once

#include "gdi.h"
#include "user.h"
#include "wintypes.h"

inline constexpr DWORD kPictureHeaderBytes = 23;
inline constexpr WORD kPictureKindPicture = 0xABCD;
inline constexpr WORD kPictureKindWithDrawing = 0xABCE;
inline constexpr WORD kPictureKindDrawing = 0xABCF;
inline constexpr int kPictureTypeBytes = 5;
// The ids of the metafile's type text; the raster types are the imaging kit's extensions.
inline constexpr char kMetafileType[] = "WMF";
inline constexpr char kBitmapType[] = "BMP";
inline constexpr char kOleType[] = "OLE";

struct PictureHeader {
  DWORD total = 0;
  WORD headerLength = 0;
  WORD kind = 0;
  WORD reserved = 0;
  char type[kPictureTypeBytes + 1] = {};
  SHORT mapMode = 0;
  SHORT xExt = 0;
  SHORT yExt = 0;
  WORD metafileSlot = 0;
};

void ReadPictureHeader(const BYTE* p, PictureHeader* header);
void WritePictureHeader(const PictureHeader& header, BYTE* p);
// The kind the block counts as: 0 when the word at 8 is not 0.
WORD PictureKindOf(const PictureHeader& header);
// Whether a type text is the metafile's (without regard to case).
BOOL IsMetafileType(LPCSTR type);

// Checks a block of size bytes: total at least 23 and within the block, header length 23, and for a
// picture followed by a drawing a second block wholly inside with a header of its own. second (when
// given) is filled only for such a block and cleared otherwise. FALSE when any check fails.
BOOL CheckPictureBlock(const BYTE* data, DWORD size, PictureHeader* first, PictureHeader* second);
// The same on a global block (locked for the check).
BOOL CheckPictureBlockHandle(HGLOBAL block, PictureHeader* first, PictureHeader* second);
// A type "OLE" block with more than 4 bytes of data: an OLE 1 object's data, kept but never drawn,
// copied or exported.
BOOL IsOle1ObjectBlock(const PictureHeader& header);

// A "WMF" block of the metafile's bits with its mapping mode and extents, of the drawing kind when
// fromView; the metafile is consumed (deleted) whatever the outcome. 0 when memory is short.
HGLOBAL MetafileToPictureBlock(const METAFILEPICT* picture, BOOL fromView, DWORD* outSize);
// Reads a metafile file: a placeable one (key 0x9AC6CDD7) takes its extents from the bounding box
// in 0.01 mm, a plain one extents 0; the mapping mode is anisotropic. 0 when it is neither or a read
// falls short.
HGLOBAL ReadMetafileFile(LPCSTR path, DWORD* outSize);
// A "BMP" block holding a whole bitmap file (file header, DIB header, colour table, bits) of the
// bitmap; bitsPerPixel 0 takes the bitmap's own. 0 on failure.
HGLOBAL BitmapToPictureBlock(HBITMAP bitmap, DWORD compression, WORD bitsPerPixel, HPALETTE palette);
// A block from clipboard data: format 0 a metafile recorded from a view (drawing kind, extents 0),
// CF_BITMAP a "BMP" block, CF_METAFILEPICT a copy of the metafile with the clipboard's mapping mode
// and extents. The data stays the caller's. 0 when nothing could be made.
HGLOBAL ClipboardToPictureBlock(HANDLE data, UINT format, DWORD* outSize);
// Plays the metafile record by record; a window origin record moves the DC's origin by its amount
// instead of setting it, so a picture drawn at a moved origin stays where it is put. FALSE for a
// null DC or metafile, or a malformed metafile.
BOOL PlayMetafileOffset(HDC dc, HMETAFILE metafile);
// Prepares dc to play a metafile picture at extent (logical units of the reference DC): isotropic
// and anisotropic pictures take their own mode, any other is played anisotropic with the picture's
// own units as the window extent; the reference DC itself gets the device extent as viewport.
void PrepareMetafileDc(HDC dc, const METAFILEPICT* picture, SIZE extent, HDC referenceDc);
// Whether a type text is one a loaded picture filter reads, or "WMF" (without regard to case).
BOOL IsKnownPictureType(LPCSTR type);
// A new block of the first followed by the second; a drawing without strokes (its metafile creates
// no objects) adds only its header with kind, word 8 and type cleared. The first's kind becomes
// 0xABCE, or 0xABCD then. Out of memory: the first block itself, with its own size.
HGLOBAL JoinPictureBlocks(HGLOBAL first, HGLOBAL second, DWORD* outSize);
void CopyHugeBytes(void* destination, const void* source, DWORD count);

// The picture stream through which a raster picture is read from memory: the picture block, locked
// once for as long as the stream lives, and the length of its data. Its name in place of a file's
// is "Picture".
struct PictureStream {
  HGLOBAL block;
  const BYTE* locked;
  DWORD length;
};
inline constexpr char kPictureStreamName[] = "Picture";
// A moveable block holding the stream of *block (which must pass CheckPictureBlock), with the name
// written into name (room for 8); 0 when the block fails or memory is short (nothing stays locked).
HGLOBAL OpenPictureStream(const HGLOBAL* block, LPSTR name);
// Unlocks the stream's picture block once and frees the stream; 0.
int ReleaseDataBlock(HGLOBAL stream);
