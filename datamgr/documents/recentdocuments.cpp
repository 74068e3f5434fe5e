#include "datamgr/documents/recentdocuments.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "datamgr/documents/documents_ids.h"
#include "kernel.h"
#include "utils/message.h"
#include "utils/settings.h"
#include "utils/textsearch.h"

namespace {

std::string RecentEntry(int n) {
  char path[260];
  ReadIniString(IDS_KEY_RECENT_FILE1 + static_cast<UINT>(n - 1), "", path, sizeof path);
  return path;
}

// The full name a file is listed under, so one file is one entry whatever spelling reached it.
std::string ListedName(const std::string& name) {
  std::string full;
  return GetFullDosName(name.c_str(), &full) == 0 ? full : name;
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
  const std::string listed = ListedName(name);
  int found = kRecentDocumentCount;
  for (int n = 1; n < kRecentDocumentCount; ++n) {
    const std::string entry = RecentEntry(n);
    if (!entry.empty() && ListedName(entry) == listed) {
      found = n;
      break;
    }
  }
  for (int n = found; n > 1; --n)
    WriteIniString(IDS_KEY_RECENT_FILE1 + static_cast<UINT>(n - 1), RecentEntry(n - 1).c_str());
  WriteIniString(IDS_KEY_RECENT_FILE1, listed.c_str());
}
