/*
 * Checks typed names for fields and new table files, answering 0 or the code of the first fault
 * met, so the order of the tests decides which message is given. Both validators edit the caller's
 * buffer before testing it, and it stays edited when the name is refused.
 */
#include "datamgr/engine/fieldname.h"

#include <strings.h>

#include <cstring>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/resource_ids.h"
#include "kernel/codepage.h"
#include "utils/textsearch.h"

namespace {

constexpr int kMaxFieldName = 32;

// Cuts the characters of the set from both ends of the text, in place.
void TrimSet(LPSTR text, LPCSTR set) {
  // When the whole text is in the set, start reaches the terminator, length is 0 and the result is
  // empty.
  size_t start = std::strspn(text, set);
  size_t length = std::strlen(text + start);
  while (length > 0 && std::strchr(set, text[start + length - 1]) != nullptr) --length;
  std::memmove(text, text + start, length);
  text[length] = '\0';
}

// Whether the ";"-separated list holds the extension, compared without case.
bool ListHoldsExtension(LPCSTR list, LPCSTR extension) {
  const size_t length = std::strlen(extension);
  for (LPCSTR item = list; item != nullptr && *item != '\0';) {
    LPCSTR end = FindCharInText(item, ';');
    const size_t itemLength = end != nullptr ? static_cast<size_t>(end - item) : std::strlen(item);
    // The lengths must match first, so "DB" does not pass for a listed "DBF".
    if (itemLength == length && strncasecmp(item, extension, length) == 0) return true;
    item = end != nullptr ? end + 1 : nullptr;
  }
  return false;
}

}  // namespace

WORD ValidateFieldName(LPSTR name) {
  size_t length = std::strlen(name);
  if (length > 0 && name[0] == '"') {
    if (length < 2 || name[length - 1] != '"') return IDS_FIELD_NAME_QUOTES;
    // For "Name" in quotes, length 6, the 4 inner characters move down; a quote left inside is
    // caught by the strpbrk below.
    std::memmove(name, name + 1, length - 2);
    name[length - 2] = '\0';
    length -= 2;
  }
  if (length == 0) return IDS_FIELD_NAME_EMPTY;
  if (length > kMaxFieldName) return IDS_FIELD_NAME_TOO_LONG;
  if (std::strpbrk(name, " '<>=+-/\\*(),.\t\"") != nullptr) return IDS_FIELD_NAME_QUOTES;
  if (std::strspn(name, "0123456789") == length) return IDS_FIELD_NAME_QUOTES;
  return 0;
}

BOOL IsBadDosNameCharacter(char c) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
  // control characters.
  return static_cast<unsigned char>(c) < 0x20 || std::strchr(" \"*+,/:;<=>?[\\]|", c) != nullptr;
}

WORD ValidateDosFileName(LPSTR name, WORD /*unused*/, int typeIndex) {
  TrimSet(name, " \t\n\v\f\r\"");
  if (name[0] == '\0') return kFileNameEmpty;
  const char* dot = FindCharInText(name, '.');
  size_t stem = dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
  if (stem > 8) return kFileNameTooLong;
  if (dot != nullptr) {
    // "A.B.C" passes here with 3 characters after the first dot and is refused for its second dot;
    // "A.TAR.GZ" already fails here with 6.
    if (std::strlen(dot + 1) > 3) return kFileNameLongExtension;
    if (FindCharInText(dot + 1, '.') != nullptr) return kFileNameTwoDots;
    const DatabaseType* type = typeIndex >= 0 ? GetDatabaseType(typeIndex) : nullptr;
    if (type != nullptr && type->needsExtension != 0 &&
        !ListHoldsExtension(GetTypeExtensionList(*type), dot + 1))
      return kFileNameWrongExtension;
  }
  static const LPCSTR kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                    "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  char base[16];
  // The size given to lstrcpyn includes the terminator, hence stem + 1. "CON.TXT" leaves "CON", so
  // a device name is refused with an extension too.
  lstrcpyn(base, name, static_cast<int>(stem < sizeof base ? stem + 1 : sizeof base));
  for (LPCSTR device : kDevices) {
    if (lstrcmpi(base, device) == 0) return kFileNameDevice;
  }
  for (const char* p = name; *p != '\0'; p = AnsiNext(p)) {
    if (IsBadDosNameCharacter(*p)) return kFileNameBadCharacter;
  }
  return 0;
}
