// The picture file formats offered in the file dialogs (Paste from File, Copy to File): each row its
// extension, description and the dialog's filter, in a fixed order, offered only when a loaded
// picture filter reads the format (or it is the metafile's, read by the program itself).
#pragma once

#include "resource/filedialogs/filedialogs.h"
#include "wintypes.h"

// The rows of every format there is, and room for them with the closing null row.
inline constexpr int kPictureFormatRows = 7;
inline constexpr int kPictureFormatListSize = kPictureFormatRows + 1;

// Fills rows (room for kPictureFormatListSize) with the known formats in order, then a null row;
// the number of formats.
int BuildPictureFormatList(DocumentTypeEntry* rows);
// The row of a format by its extension (without regard to case), null when the list has none.
const DocumentTypeEntry* FindPictureFormat(LPCSTR extension);
