// The five recently used documents of the program section (keys IDS_KEY_RECENT_FILE1 to 5), most
// recent first, as the frame's File menu and the start-up dialog list them.
#pragma once

#include "wintypes.h"

inline constexpr int kRecentDocumentCount = 5;

// Puts a document's name at the top of the list, never twice: a name whose extension is not ".vlq"
// (compared without case) is ignored; the name is listed in its full form as the file dialogs show
// it, and an entry naming the same full name moves up, anything else pushes the fifth out.
void AddRecentDocument(LPCSTR name);
