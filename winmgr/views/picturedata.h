// Picture data in views: reading picture files into picture blocks (pictureblocks.h) and writing
// them back out, a block's natural size, the geometry that places a picture in its frame, and
// drawing a block (raster pictures through the imaging kit, metafiles record by record).
//
// Sizes of metafile pictures are in the view's logical units at 100 %, twips (1440 an inch); their
// extents are in 0.01 mm (HIMETRIC, 2540 an inch).
#pragma once

#include "gdi.h"
#include "user.h"
#include "winmgr/views/pictureblocks.h"
#include "wintypes.h"

// Placement flags: the low byte of a picture object's flag word.
inline constexpr BYTE kPictureAllowDrawing = 0x01;
inline constexpr BYTE kPictureShrink = 0x04;
inline constexpr BYTE kPictureStretch = 0x08;
inline constexpr BYTE kPictureFitMask = kPictureShrink | kPictureStretch;
// The size given to a metafile picture that has none: 4 inches square, in twips.
inline constexpr LONG kDefaultMetafileTwips = 5760;
// Files are read and written in pieces of this many bytes.
inline constexpr DWORD kPictureFilePiece = 0x7000;

// Reads a picture file of a known type (its extension, IsKnownPictureType) into a new block
// (kind picture): "WMF" through ReadMetafileFile, any other the whole file as the data. 0 for an
// unknown type, a read that falls short, or data the block's format cannot show.
HGLOBAL ReadPictureFile(LPCSTR path, DWORD* outSize);
// Whether the block can be shown, and its natural size in screen pixels (0, 0, width - 1, height -
// 1): a raster picture when the imaging kit opens it, a metafile always (GetMetafileSize, the default
// 5760 twips square). 1 or 0.
int MeasurePictureBlock(HGLOBAL block, RECT* size);
// A metafile picture's natural size (view units) from its mapping mode and extents: isotropic and
// anisotropic pictures take the default when an extent is 0, the default fitted to their
// proportions when one is negative, else the extents as HIMETRIC (answer 1); any other mapping mode
// the extents as HIMETRIC (answer 0).
int GetMetafileSize(SIZE* size, LONG mapMode, LONG xExt, LONG yExt, SIZE defaultSize);
// Shrinks or stretches the picture rectangle into the frame keeping its proportions, as the flags
// ask; an all-zero picture becomes the frame's size. The result starts at 0, 0.
void FitPictureRect(RECT* picture, const RECT& frame, BYTE flags);
// Moves the frame's left and top to where the picture goes for the placement byte (bits 4-5
// horizontal, 6-7 vertical: 0 start, 1 centre, 2 end).
void AlignPictureRect(BYTE placement, RECT* frame, const RECT& picture);
// 0.01 mm to view units and back, each coordinate rounded half up.
void HimetricToView(RECT* rect);
void ViewToHimetric(RECT* rect);
// A metafile of the block's picture (drawing FALSE) or drawing (TRUE), with the header's mapping
// mode and extents in *picture; 0 when the block holds no such metafile.
HMETAFILE LoadPictureMetafile(HGLOBAL block, METAFILEPICT* picture, BOOL drawing);
// One metafile of the whole picture, for the clipboard and for export: a picture with its drawing
// has both played into a new metafile the size of the larger (the picture first fitted to the
// drawing when the placement fits pictures); any other "WMF" block its own metafile. FALSE for an
// OLE object's data, a raster picture or a block that fails its checks.
BOOL GetPictureMetafile(HGLOBAL block, BYTE placement, METAFILEPICT* out);
// Writes the block's data to the file: a metafile after its placeable header. The data go to a new
// file beside the old, which replaces it only when every byte was written; a failure shows 55538
// (or 33088 for a block that cannot be read) and leaves the old file as it was. 0 written, else -1.
int WritePictureFile(LPCSTR path, HGLOBAL block);
// Copy to File's choice for a block and the chosen file name: the stored type (the extension
// compared without regard to case) writes the block as stored, "BMP" the picture as a bitmap; any
// other extension, or an OLE object's data, writes nothing; a picture with its drawing is written as
// one metafile (GetPictureMetafile, with the object's placement). 1 written, 0 nothing written.
int CopyPictureBlockToFile(HGLOBAL block, LPCSTR path, BYTE placement = 0);
// Draws the block into target (logical units of dc) as the placement byte asks; FALSE for a block
// that fails its checks or that nothing can draw (the caller reports it once a paint).
BOOL DrawPictureBlock(HDC dc, HGLOBAL block, const RECT& target, BYTE placement);
// Draws the block's drawing (the strokes after its picture, or a drawing block's own) stretched over
// the frame (logical units of dc); FALSE when it has none.
BOOL DrawPictureDrawing(HDC dc, HGLOBAL block, const RECT& frame);
// A bitmap of the block's picture for the screen: raster pictures through the imaging kit, metafiles
// played into a white bitmap of their natural size. 0 when none can be made.
HBITMAP MakePictureBitmap(HGLOBAL block);
// 1 for the registered formats OLE objects are pasted through ("OwnerLink", "ObjectLink",
// "Embedded Object", "Link Source"), else 0.
int IsOleClipboardFormat(UINT format);
