// Browse ("&Files...") of the macro step pages that name a file: the plain Open dialog, without the
// program's hooks and lists, over the file types a step may name.
#pragma once

#include "wintypes.h"

// The name's text (size bytes) is the dialog's initial name and receives the chosen path. 1 when a
// file was chosen, 0 when cancelled or the dialog failed (the name then as it was).
int RunStepFileDialog(HWND owner, LPSTR name, DWORD size);
