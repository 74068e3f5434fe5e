// Calls into a picture filter library by entry number (filterentry.h): entry 3 reads a picture,
// entry 4 frees what it handed out. The status of the last call is kept for the whole program, and
// a failure's text with it; a library without the entry answers kFilterEntryMissing and the text
// ";Internal Error - DLL function not found.", which the caller shows.
#pragma once

#include "platform/components/imaging/filterentry.h"
#include "wintypes.h"

inline constexpr int kFilterCallDone = 1;
inline constexpr int kFilterEntryMissing = 3;

int CallImageFilterOpen(ImgFilterLookupProc filter, const BYTE* data, DWORD size, LPCSTR extension,
                        ImgFilterImage* out);
int CallImageFilterClose(ImgFilterLookupProc filter, ImgFilterImage* image);
// The last call's status and its failure's text ("" after a call that was done).
int GetImageFilterStatus();
LPCSTR GetImageFilterErrorText();
