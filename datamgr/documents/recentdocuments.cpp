#include "datamgr/documents/recentdocuments.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "datamgr/documents/documents_ids.h"
#include "utils/message.h"
#include "utils/settings.h"
#include "utils/textsearch.h"

namespace {

std::string RecentEntry(int n) {
  char path[260];
  ReadIniString(IDS_KEY_RECENT_FILE1 + static_cast<UINT>(n - 1), "", path, sizeof path);
  return path;
}

}  // namespace

void AddRecentDocument(LPCSTR name) {
  if (name == nullptr) return;
  LPCSTR extension = FindLastCharInText(FindPathFileName(name), '.');
  char documentExtension[16];
  if (extension == nullptr ||
      LoadStringChecked(IDS_DOCUMENT_EXTENSION, documentExtension, sizeof documentExtension) <= 0 ||
      strcasecmp(extension, documentExtension) != 0)
    return;
  int found = kRecentDocumentCount;
  for (int n = 1; n < kRecentDocumentCount; ++n) {
    if (RecentEntry(n) == name) {
      found = n;
      break;
    }
  }
  for (int n = found; n > 1; --n)
    WriteIniString(IDS_KEY_RECENT_FILE1 + static_cast<UINT>(n - 1), RecentEntry(n - 1).c_str());
  WriteIniString(IDS_KEY_RECENT_FILE1, name);
}
