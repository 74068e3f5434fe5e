// The work files of a save: the new document is written into "SAVE" + hexadecimal digits + ".VLQ"
// beside the document's file, which it replaces once whole (the old file kept a moment under another
// such name). A save that was killed leaves its work file behind; opening or saving the document
// again removes it once no other program holds it.
#pragma once

#include "wintypes.h"

inline constexpr char kSaveWorkPrefix[] = "SAVE";
inline constexpr char kSaveWorkExtension[] = "VLQ";

// Whether a file's name (without its folder) is a save's work file name, case aside.
bool IsSaveWorkFileName(LPCSTR name);
// Removes the work files left beside the document at path by earlier saves of it: each that no
// program holds (it opens for exclusive use) and that is empty, no whole compound file, the
// document's own file under a second name, or a document that names this path as its own. A work
// file another program holds, or a whole document of another name, is kept. The number removed.
int RemoveLeftoverSaveWork(LPCSTR path);
