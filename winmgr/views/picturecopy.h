// Copy to File of a picture: the "Copy to File" dialog offers "Windows Bitmap" and, for a picture
// stored in another format, that format; the chosen file's extension, compared without regard to
// case, decides what is written (CopyPictureBlockToFile): the picture as stored, as a bitmap, or
// nothing. An OLE object's data is never exported and shows no dialog.
#pragma once

#include "datamgr/documents/documents.h"
#include "resource/filedialogs/filedialogs.h"
#include "wintypes.h"

// Where the file is chosen: the request gets the name; TRUE chosen, FALSE cancelled. Tests install
// their own; null puts the dialog back.
using PictureFileChooser = BOOL (*)(OpenRequest* request, const DocumentTypeEntry* formats);
PictureFileChooser SetPictureFileChooser(PictureFileChooser chooser);

// The formats offered for a picture of the stored type, ending with a null row (room for three).
void PictureCopyFormats(LPCSTR storedType, DocumentTypeEntry* rows);
// Copies the picture block (which stays the caller's) to the file the user chooses; the request's
// name is cleared again once used. placement is the picture's object's, for a picture with strokes
// over it. 1 written, 0 nothing written (no picture, OLE data, cancelled, another extension).
int CopyPictureToFile(HGLOBAL value, BYTE placement, OpenRequest* request);
