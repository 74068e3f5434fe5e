/*
 * Looks names up in a list and derives unused ones from a base name. MakeUniqueMacroName tests
 * each candidate with FindNamedItem, which trims it in place and compares it through
 * CompareItemNames, so a new name is unique by the same rule that lookups use.
 */
#include "utils/namelist.h"

#include <cstdio>
#include <cstring>

#include "kernel/codepage.h"
#include "kernel/resource.h"
#include "utils/resource_ids.h"
#include "utils/strings.h"

namespace {

// Leaves room for two digits within the 29 characters of a macro name.
constexpr int kBaseMax = 27;
constexpr int kNumberTries = 100;

bool IsCaseFreeName(LPCSTR name) {
  return lstrcmpi(name, "Open") == 0 || lstrcmpi(name, "Close") == 0;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

SHORT CompareItemNames(LPCSTR name, LPCSTR other) {
  if (name == nullptr) name = "";
  if (other == nullptr) other = "";
  int result = IsCaseFreeName(name) ? lstrcmpi(name, other) : lstrcmp(name, other);
  // Reduced to -1, 0 or 1 because the system calls promise just the sign.
  return static_cast<SHORT>(result < 0 ? -1 : result > 0 ? 1 : 0);
}

int FindNamedItem(LPSTR name, const NamedItemList& list) {
  TrimText(name);
  if (name == nullptr || name[0] == '\0') return kNamedItemEmptyName;
  int count = list.GetNamedItemCount();
  for (int i = 0; i < count; ++i) {
    if (CompareItemNames(name, list.GetNamedItemName(i)) == 0) return i;
  }
  return kNamedItemNotFound;
}

int MakeUniqueMacroName(LPSTR out, LPCSTR base, const NamedItemList& list) {
  char name[kBaseMax + 1] = "";
  if (base != nullptr) {
    lstrcpyn(name, base, sizeof name);  // never splits a double-byte character
  } else {
    LoadString(GetModuleHandle(nullptr), IDS_DEFAULT_MACRO_NAME, name, sizeof name);
  }
  TrimText(name);

  char candidate[kMacroNameSize];
  std::memcpy(candidate, name, sizeof name);
  // An empty base gives kNamedItemEmptyName, not "not found", so it goes on to the numbering and
  // becomes "1".
  if (FindNamedItem(candidate, list) == kNamedItemNotFound) {
    std::memcpy(out, name, sizeof name);
    return 1;
  }

  int number = 1;
  size_t length = std::strlen(name);
  size_t digits = length;
  while (digits > 0 && IsDigit(name[digits - 1])) --digits;
  // "Macro 7" becomes "Macro " with number 7, "Macro7" becomes "Macro" with number 0, and "123"
  // stays whole and first tries "1231".
  if (digits < length && digits > 0) {
    number = name[digits - 1] == ' ' ? ParseDecimalPrefix(name + digits) : 0;
    name[digits] = '\0';
  }
  for (int i = 0; i < kNumberTries; ++i, ++number) {
    // A name longer than the buffer is cut; the cut name is what gets checked.
    char formed[sizeof name + 16];
    std::snprintf(formed, sizeof formed, "%s%d", name, number);
    lstrcpyn(candidate, formed, sizeof candidate);
    if (FindNamedItem(candidate, list) == kNamedItemNotFound) {
      std::memcpy(out, candidate, sizeof candidate);
      return 1;
    }
  }
  return 0;
}
