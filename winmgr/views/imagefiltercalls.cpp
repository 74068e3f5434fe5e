/*
 * Fetches an entry from a picture filter library, casts it to the matching function type, calls it
 * and records the outcome. Both calls return through Kept on each path, so the file-wide status
 * and text change together and the getters describe the latest call.
 */
#include "winmgr/views/imagefiltercalls.h"

#include <cstdio>

#include "kernel.h"
#include "user.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/picturedata_ids.h"

namespace {

int g_status = kFilterCallDone;
char g_text[128] = "";

// Passes the status through so that it can be returned directly; a filter status of 5 leaves the
// text "5".
int Kept(int status) {
  g_status = status;
  if (status == kFilterCallDone) {
    g_text[0] = '\0';
  } else if (status == kFilterEntryMissing) {
    if (LoadString(ProgramInstance ? ProgramInstance : GetModuleHandle(nullptr), IDS_FILTER_ENTRY_MISSING,
                   g_text, sizeof g_text) <= 0)
      g_text[0] = '\0';
  } else {
    // The filters keep no text of their own: their code stands for it.
    std::snprintf(g_text, sizeof g_text, "%d", status);
  }
  return status;
}

template <class Proc>
Proc Entry(ImgFilterLookupProc filter, int entry) {
  return filter ? reinterpret_cast<Proc>(filter(entry)) : nullptr;
}

}  // namespace

int CallImageFilterOpen(ImgFilterLookupProc filter, const BYTE* data, DWORD size, LPCSTR extension,
                        ImgFilterImage* out) {
  const auto decode = Entry<ImgDecodeProc>(filter, kImgEntryDecode);
  if (!decode) return Kept(kFilterEntryMissing);
  return Kept(decode(data, size, extension, out));
}

int CallImageFilterClose(ImgFilterLookupProc filter, ImgFilterImage* image) {
  const auto free = Entry<ImgFreeProc>(filter, kImgEntryFree);
  if (!free) return Kept(kFilterEntryMissing);
  return Kept(free(image));
}

int GetImageFilterStatus() {
  return g_status;
}

// The pointer is to the shared buffer, so the next filter call changes the text behind it.
LPCSTR GetImageFilterErrorText() {
  return g_text;
}
