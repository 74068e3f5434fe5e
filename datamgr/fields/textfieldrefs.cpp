/*
 * Rewrites the field ids inside a stored text's placeholders. RemapTextFieldRefs goes from tag to
 * tag, copies what lies between, and passes field, date and time tags on with RemapThroughPass as
 * the callback that looks up each id.
 */
#include "datamgr/fields/textfieldrefs.h"

#include <cstring>
#include <string>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/fieldplaceholders.h"
#include "utils/fieldservices.h"
#include "utils/texttags.h"

namespace {

// The running pass's new id of a field; display formats stay as they are.
DWORD RemapThroughPass(DWORD value, BOOL isFormat) {
  return isFormat ? value : ResolveSourceField(value);
}

}  // namespace

int RemapTextFieldRefs(CString& text) {
  // This points into the text's own buffer, which the loop and the final comparison read, so text
  // may be assigned only after both.
  const char* source = text;
  std::string out;
  out.reserve(std::strlen(source) + 16);
  LPCSTR start = nullptr;
  LPCSTR end = nullptr;
  const char* pos = source;
  for (int kind; (kind = FindTextTag(pos, &start, &end, kTagStored)) != kTagNone; pos = end) {
    out.append(pos, start);
    char tag[kPlaceholderTextRoom];
    if ((kind == kTagField || kind == kTagDate || kind == kTagTime) &&
        ProcessDocumentPlaceholder(start, 0, tag, sizeof tag, kPlaceholderRemapIds,
                                   reinterpret_cast<LPARAM>(&RemapThroughPass)) != 0)
      out += tag;
    else
      out.append(start, end);
  }
  out += pos;
  if (out == source) return 0;
  text = out.c_str();
  return 1;
}
