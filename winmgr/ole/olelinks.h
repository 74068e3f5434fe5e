// OLE 2 and the OLE 1 client as start-up and shutdown see them. The object model is not built yet:
// OLE 2 starts with nothing registered and the OLE 1 client has no procedure table.
#pragma once

#include "wintypes.h"

// 0 on success.
int StartOle2();
void EndOle2();
// 1 on success.
BOOL SetUpOle1Client(HINSTANCE instance);
void EndOle1Client();
void RegisterClipboardFormats();
