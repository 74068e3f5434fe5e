#include "utils/fieldservices.h"

// No document has tables or fields yet, so nothing names a field. Tests link their own definitions in
// place of these.

LONG LookupFieldByName(LPCSTR) {
  return 0;
}

int FormatFieldReference(DocumentData*, DWORD, LPSTR out, WORD) {
  if (out) out[0] = '\0';
  return 0;
}

int GetFieldDisplayText(LPSTR out, int maxLength, DWORD, WORD, const BYTE*) {
  if (out && maxLength >= 0) out[0] = '\0';
  return 0;
}

namespace {
WORD g_instance = 1;
}

DWORD ProcessFieldPlaceholder(LPCSTR) {
  g_instance = 1;
  return kNoFieldId;
}

WORD GetPlaceholderInstance() {
  return g_instance;
}
