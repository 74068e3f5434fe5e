/*
 * Translates a placeholder between its typed, stored and displayed forms, gives its value text, or
 * rewrites its id or format. ProcessDocumentPlaceholder first settles an id, either the caller's
 * or one taken from the parsed text, and then writes what the mode asks for. Typed names and
 * stored hexadecimal ids are judged against the current document, so the same text can give
 * another answer when another document is current. The date and time placeholders are carried as
 * two special ids that need no document.
 */
#include "datamgr/fields/fieldplaceholders.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tablenames.h"
#include "utils/fieldservices.h"
#include "utils/intl.h"
#include "utils/texttags.h"

namespace {

// Eight hexadecimal digits fill a DWORD, so the shifts in ReadStoredId never push a digit out.
constexpr std::size_t kLongestHexId = 8;

bool IsClockId(DWORD id) {
  return id == kDateTagFieldId || id == kTimeTagFieldId;
}

// The id a stored placeholder's name spells in hexadecimal (either case); kNoFieldId when it is not one.
DWORD ReadStoredId(LPCSTR name) {
  const std::size_t n = std::strlen(name);
  if (n == 0 || n > kLongestHexId) return kNoFieldId;
  DWORD id = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = name[i];
    DWORD digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<DWORD>(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<DWORD>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<DWORD>(c - 'A' + 10);
    else
      return kNoFieldId;
    // Each digit moves the earlier ones up four bits: "1a" gives 1, then 16 + 10 = 26.
    id = (id << 4) | digit;
  }
  return id;
}

// The date and time words come first, so they resolve without a current document and win over a
// field of the same name.
DWORD ResolveTypedName(LPCSTR name) {
  if (IsDateWord(name)) return kDateTagFieldId;
  if (IsTimeWord(name)) return kTimeTagFieldId;
  const DocumentData* d = GetCurrentDocumentData();
  if (!d) return kNoFieldId;
  // The answer mixes ids with error codes; zero and the three codes all become kNoFieldId.
  const LONG id = LookupTypedFieldReference(name, d);
  return id == 0 || id == kFieldReferenceSyntax || id == kFieldReferenceNoField ||
                 id == kFieldReferenceNoTable
             ? kNoFieldId
             : static_cast<DWORD>(id);
}

DWORD CheckStoredId(DWORD id, bool carries, WORD mode) {
  if (id == 0 || id == kNoFieldId || !carries) return kNoFieldId;
  // When ids are remapped, the id goes on unchecked, because the caller's map has to see ids the
  // current document may not hold.
  if (IsClockId(id) || mode == kPlaceholderRemapIds) return id;
  // A deleted field keeps its place without a name.
  const FieldDescriptor* f = GetFieldDescriptor(GetCurrentDocumentData(), id);
  return f && f->name[0] ? id : kNoFieldId;
}

void WriteText(LPSTR out, WORD size, const std::string& text) {
  if (out && size) std::snprintf(out, size, "%s", text.c_str());
}

// The instance shows only from 2 on: instance 1 adds nothing, instance 2 adds "-2" before the
// closing brackets.
std::string DisplayForm(DWORD id, WORD instance) {
  std::string text = "<<";
  if (id == kDateTagFieldId) {
    text += DateTagWord();
  } else if (id == kTimeTagFieldId) {
    text += TimeTagWord();
  } else {
    char name[kPlaceholderNameRoom] = "";
    FormatDocumentFieldReference(GetCurrentDocumentData(), id, name, sizeof name, kReferenceQuoteSyntax);
    text += name;
  }
  if (instance >= 2) text += "-" + std::to_string(instance);
  return text + ">>";
}

// The value text of mode 3, at most 256 characters.
void WriteValue(LPSTR out, WORD size, DWORD id, WORD format, const BYTE* record) {
  if (!out || size == 0) return;
  out[0] = '\0';
  // The room counts the closing zero, hence the limit plus one.
  const int room = size < kPlaceholderValueLimit + 1 ? size : kPlaceholderValueLimit + 1;
  // The clock is read here; the view state does not keep the time it was laid out yet.
  const std::time_t now = std::time(nullptr);
  if (id == kDateTagFieldId) {
    FormatDateNumber(out, room, TimeToDayNumber(now), format);
  } else if (id == kTimeTagFieldId) {
    FormatTimeNumber(out, room, TimeToDayHundredths(now), format);
  } else if (record && id != kNoFieldId) {
    GetFieldDisplayText(out, room - 1, id, format == kPlaceholderNoFormat ? 0 : format, record);
  }
}

}  // namespace

// The meaning of argument depends on the mode: instance and format packed in one number for the
// modes that start from an id, the record for the value, the map procedure for the remaps. The
// answer is the id, after a remap the new one.
DWORD ProcessDocumentPlaceholder(LPCSTR text, DWORD fieldId, LPSTR out, WORD size, WORD mode,
                                 LPARAM argument) {
  // Emptied before the text is parsed, so a return of 0 leaves an empty result; text must
  // therefore not lie in the same buffer.
  if (out && size) out[0] = '\0';
  PlaceholderParts parts{};
  DWORD id;
  bool carries;
  if (mode == kPlaceholderIdToStored || mode == kPlaceholderIdToDisplay) {
    id = fieldId;
    // An argument of 0x00050002 means instance 2 and format 5.
    parts.instance = LOWORD(static_cast<DWORD>(argument));
    parts.format = HIWORD(static_cast<DWORD>(argument));
    carries = true;
  } else {
    if (!ParsePlaceholder(text, &parts)) return 0;
    carries = parts.hasArguments != FALSE;
    id = mode == kPlaceholderTypedToStored || mode == kPlaceholderTypedId
             ? ResolveTypedName(parts.name)
             : CheckStoredId(ReadStoredId(parts.name), carries, mode);
  }
  // An unresolved name without arguments is no placeholder. With arguments it goes on under
  // kNoFieldId.
  if (id == kNoFieldId && !carries) return 0;
  char stored[kPlaceholderTextRoom];
  switch (mode) {
    case kPlaceholderTypedToStored:
    case kPlaceholderIdToStored:
      WriteStoredPlaceholder(stored, sizeof stored, id, parts.instance, parts.format);
      WriteText(out, size, stored);
      break;
    case kPlaceholderStoredToDisplay:
    case kPlaceholderIdToDisplay:
      WriteText(out, size, DisplayForm(id, parts.instance));
      break;
    case kPlaceholderValue:
      WriteValue(out, size, id, parts.format, reinterpret_cast<const BYTE*>(argument));
      break;
    case kPlaceholderRemapIds:
    case kPlaceholderRemapFormat: {
      auto map = reinterpret_cast<PlaceholderMapProc>(argument);
      // The second argument of the map tells what the first one is: FALSE for an id, TRUE for a
      // format.
      if (mode == kPlaceholderRemapIds && !IsClockId(id))
        id = map(id, FALSE);
      else
        parts.format = LOWORD(map(parts.format, TRUE));
      WriteStoredPlaceholder(stored, sizeof stored, id, parts.instance, parts.format);
      WriteText(out, size, stored);
      break;
    }
    default:
      break;
  }
  return id;
}
