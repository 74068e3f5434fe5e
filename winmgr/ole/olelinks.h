// The OLE 1 client and the clipboard formats as start-up and shutdown see them. The OLE 1 client has
// no procedure table yet; OLE 2 starts and ends through oleserver.h.
#pragma once

#include "wintypes.h"

// 1 on success.
BOOL SetUpOle1Client(HINSTANCE instance);
void EndOle1Client();
void RegisterClipboardFormats();
