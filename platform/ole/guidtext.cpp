// Class ids as braced texts, and program ids through the registration database.
#include <cstdio>
#include <cstring>
#include <string>

#include "ole/compobj.h"
#include "shell.h"
#include "storage/com.h"

namespace {

// Converts class ids to and from their braced text and uses that text to look up program ids in
// the registry. Parsing checks the fixed layout first and then reads each field's hexadecimal
// digits at its known offset. CLSIDFromProgID parses the text stored under the program id, while
// ProgIDFromCLSID formats the id to build its key.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads count hexadecimal digits at text into value; false when one is not a digit.
bool ReadHex(const char* text, int count, std::uint64_t* value) {
  *value = 0;
  for (int i = 0; i < count; ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return false;
    *value = (*value << 4) | static_cast<std::uint64_t>(digit);
  }
  return true;
}

}  // namespace

int StringFromGUID2(REFGUID guid, LPSTR text, int size) {
  // A short buffer is refused rather than given a cut text. The size returned counts the
  // terminator.
  if (!text || size < kGuidTextSize) return 0;
  std::snprintf(text, static_cast<size_t>(size), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return kGuidTextSize;
}

HRESULT CLSIDFromString(LPCSTR text, CLSID* clsid) {
  // The text is 38 characters long, with braces at 0 and 37 and dashes at 9, 14, 19 and 24. The
  // length is tested first, so the fixed indexes stay inside the text.
  if (!text || !clsid || std::strlen(text) != kGuidTextSize - 1 || text[0] != '{' || text[37] != '}' ||
      text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-')
    return CO_E_CLASSSTRING;
  std::uint64_t value = 0;
  // Fields are gathered here, so a bad digit late in the text leaves the caller's id unchanged.
  CLSID result{};
  if (!ReadHex(text + 1, 8, &value)) return CO_E_CLASSSTRING;
  result.Data1 = static_cast<DWORD>(value);
  if (!ReadHex(text + 10, 4, &value)) return CO_E_CLASSSTRING;
  result.Data2 = static_cast<WORD>(value);
  if (!ReadHex(text + 15, 4, &value)) return CO_E_CLASSSTRING;
  result.Data3 = static_cast<WORD>(value);
  // Two bytes before the last dash, six after it.
  const int offsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  // Data4[1] is read at 22 and Data4[2] at 25, which steps over the dash at 24.
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(text + offsets[i], 2, &value)) return CO_E_CLASSSTRING;
    result.Data4[i] = static_cast<BYTE>(value);
  }
  *clsid = result;
  return S_OK;
}

HRESULT CLSIDFromProgID(LPCSTR progId, CLSID* clsid) {
  if (!progId || !*progId || !clsid) return E_INVALIDARG;
  char value[kGuidTextSize + 1];
  LONG size = sizeof value;
  const std::string key = std::string(progId) + "\\CLSID";
  if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS)
    return REGDB_E_CLASSNOTREG;
  // A stored text that does not parse is reported as an unregistered class, the same as a missing
  // key.
  return CLSIDFromString(value, clsid) == S_OK ? S_OK : REGDB_E_CLASSNOTREG;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPSTR* progId) {
  if (!progId) return E_INVALIDARG;
  *progId = nullptr;
  char braced[kGuidTextSize];
  StringFromGUID2(clsid, braced, sizeof braced);
  const std::string key = std::string("CLSID\\") + braced + "\\ProgID";
  char value[256];
  LONG size = sizeof value;
  if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS || value[0] == '\0')
    return REGDB_E_CLASSNOTREG;
  const size_t length = std::strlen(value);
  // The caller owns this copy and frees it with CoTaskMemFree.
  auto* copy = static_cast<LPSTR>(CoTaskMemAlloc(static_cast<ULONG>(length + 1)));
  if (!copy) return E_OUTOFMEMORY;
  std::memcpy(copy, value, length + 1);
  *progId = copy;
  return S_OK;
}
