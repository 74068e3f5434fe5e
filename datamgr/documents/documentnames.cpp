#include "datamgr/documents/documentnames.h"

#include <cstring>

#include "datamgr/engine/fieldname.h"
#include "kernel.h"
#include "utils/filenames.h"
#include "utils/textsearch.h"

namespace {

constexpr int kNameSize = 260;
constexpr int kStemLength = 8;

// Whether the name passes the DOS name check as it stands (the check trims a copy).
bool PassesUnchanged(LPCSTR name, size_t length) {
  char copy[kStemLength + 1];
  std::memcpy(copy, name, length);
  copy[length] = '\0';
  return ValidateDosFileName(copy, 0, -1) == 0 && std::strlen(copy) == length;
}

// Turns the last character of each failing prefix into "_" until the whole name passes; a prefix the
// check had to trim (a trailing blank) fails too.
void RepairStem(LPSTR stem) {
  const size_t length = std::strlen(stem);
  for (size_t n = 1; n <= length && !PassesUnchanged(stem, length); ++n) {
    if (!PassesUnchanged(stem, n)) stem[n - 1] = '_';
  }
}

}  // namespace

void MakeDocumentName(LPSTR out, LPCSTR databaseName, BOOL serverFlag) {
  char name[kNameSize];
  if (serverFlag) {
    LPCSTR table = FileNameAfterSeparators(databaseName);
    LPCSTR dot = FindCharInText(table, '.');
    CopyNameLimited(name, dot != nullptr ? dot + 1 : table, kStemLength + 1);
    RepairStem(name);
  } else {
    CopyNameLimited(name, databaseName, kNameSize - 4);
  }
  LPSTR dot = FindCharInText(FileNameAfterSeparators(name), '.');
  if (dot != nullptr)
    dot[1] = '\0';
  else
    std::strcat(name, ".");
  std::strcat(name, "VLQ");
  std::strcpy(out, name);
}
