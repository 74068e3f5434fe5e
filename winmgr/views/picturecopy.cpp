/*
 * Runs the export of one picture to a file. The block is checked, a short list of formats is built
 * from its stored type, a replaceable chooser or the standard dialog fills in the file name, and
 * the writing is left to CopyPictureBlockToFile. The chooser and the row for an unlisted type are
 * shared by the whole program.
 */
#include "winmgr/views/picturecopy.h"

#include <cstring>
#include <string>

#include "kernel.h"
#include "resource/filedialogs/savedialogs.h"
#include "user.h"
#include "winmgr/views/pictureblocks.h"
#include "winmgr/views/picturedata.h"
#include "winmgr/views/pictureformats.h"

namespace {

BOOL RunDialog(OpenRequest* request, const DocumentTypeEntry* formats) {
  return RunCopyToFileDialog(request, formats) == 1 ? TRUE : FALSE;
}

PictureFileChooser g_chooser = nullptr;

// The row of a stored type the format list does not name: its own extension for a description.
struct OwnFormat {
  char extension[kPictureTypeBytes + 1] = {};
  std::string filter;
};
// The format row points into this storage, so it must outlive the dialog; the next unlisted type
// overwrites it.
OwnFormat g_own;

}  // namespace

PictureFileChooser SetPictureFileChooser(PictureFileChooser chooser) {
  const PictureFileChooser previous = g_chooser;
  g_chooser = chooser;
  return previous;
}

void PictureCopyFormats(LPCSTR storedType, DocumentTypeEntry* rows) {
  int n = 0;
  rows[n++] = *FindPictureFormat(kBitmapType);
  // A bitmap picture gets no second row, since its format is already listed.
  if (storedType && *storedType && lstrcmpi(storedType, kBitmapType) != 0) {
    if (const DocumentTypeEntry* known = FindPictureFormat(storedType)) {
      rows[n++] = *known;
    } else {
      lstrcpyn(g_own.extension, storedType, sizeof g_own.extension);
      g_own.filter =
          std::string(g_own.extension) + " Files (*." + g_own.extension + ")|*." + g_own.extension + "|";
      rows[n++] = DocumentTypeEntry{g_own.extension, g_own.extension, 0, g_own.filter.c_str()};
    }
  }
  rows[n] = DocumentTypeEntry{nullptr, nullptr, 0, nullptr};
}

int CopyPictureToFile(HGLOBAL value, BYTE placement, OpenRequest* request) {
  PictureHeader h;
  if (!request || !CheckPictureBlockHandle(value, &h, nullptr) || IsOle1ObjectBlock(h)) return 0;
  DocumentTypeEntry formats[3];
  PictureCopyFormats(h.type, formats);
  // Cleared first, so that a name left from before cannot pass for a choice.
  request->fileName[0] = '\0';
  const BOOL chosen = g_chooser ? g_chooser(request, formats) : RunDialog(request, formats);
  if (!chosen || !request->fileName[0]) return 0;
  const int written = CopyPictureBlockToFile(value, request->fileName, placement);
  std::memset(request->fileName, 0, sizeof request->fileName);
  return written;
}
