/*
 * Builds the list of currently readable picture formats from one fixed table and looks up rows in
 * it by extension. The list is filtered on each call, but the lookup searches the whole table, so
 * it can find a format the list leaves out.
 */
#include "winmgr/views/pictureformats.h"

#include "kernel.h"
#include "user.h"
#include "winmgr/views/pictureblocks.h"

namespace {

constexpr DocumentTypeEntry kFormats[kPictureFormatRows] = {
    {"BMP", "Windows Bitmap", 0, "Windows Bitmaps (*.BMP)|*.BMP|"},
    {"WMF", "Windows Metafile", 0, "Windows Metafiles (*.WMF)|*.WMF|"},
    {"TIF", "TIFF", 0, "TIFF Files (*.TIF)|*.TIF|"},
    {"PCX", "PCX", 0, "Paintbrush Files (*.PCX)|*.PCX|"},
    {"GIF", "GIF", 0, "GIF Files (*.GIF)|*.GIF|"},
    {"TGA", "TARGA", 0, "TARGA Files (*.TGA)|*.TGA|"},
    {"EPS", "Encapsulated Postscript", 0, "EPS Files (*.EPS)|*.EPS|"},
};

}  // namespace

int BuildPictureFormatList(DocumentTypeEntry* rows) {
  if (!rows) return 0;
  int count = 0;
  for (const DocumentTypeEntry& format : kFormats)
    if (IsKnownPictureType(format.extensions)) rows[count++] = format;
  // With all seven formats known, this lands in rows[7], the last slot; the returned count
  // excludes it.
  rows[count] = DocumentTypeEntry{nullptr, nullptr, 0, nullptr};
  return count;
}

const DocumentTypeEntry* FindPictureFormat(LPCSTR extension) {
  if (!extension) return nullptr;
  for (const DocumentTypeEntry& format : kFormats)
    if (lstrcmpi(format.extensions, extension) == 0) return &format;
  return nullptr;
}
