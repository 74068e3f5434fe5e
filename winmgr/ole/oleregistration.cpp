// The server classes' entries in the registration database.
#include "winmgr/ole/oleregistration.h"

#include "ole.h"
#include "shell.h"
#include "winmgr/ole/oleserver.h"

// Entry i here, kDescriptions[i] and ServerClassId(i) belong to the same class, so the three must
// keep one order.
const char* const kServerProgramIds[kServerClassCount] = {
    "Velquist.Application", "Velquist.Document",   "Velquist.Form",
    "Velquist.Report",      "Velquist.FormLetter", "Velquist.MailingLabels",
    "Velquist.Worksheet",   "Velquist.Crosstab",   "Velquist.Chart",
};

namespace {

const char* const kDescriptions[kServerClassCount] = {
    "Velquist Application", "Velquist Document",    "Velquist Form",
    "Velquist Report",      "Velquist Form Letter", "Velquist Mailing Labels",
    "Velquist Worksheet",   "Velquist Crosstab",    "Velquist Chart",
};

// Indexes 2 to 8 become served view kinds 0 to 6; index 8, for example, asks for
// ServedViewClassId(6).
CLSID ServerClassId(int index) {
  if (index == 0) return CLSID_VelquistApplication;
  if (index == 1) return CLSID_VelquistDocument;
  return ServedViewClassId(index - 2);
}

// RegSetValue writes a key's default value and creates the keys missing on its path, so no key has
// to be made beforehand.
bool Set(const std::string& key, const std::string& value) {
  return RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), 0) == ERROR_SUCCESS;
}

}  // namespace

BOOL RegisterOleServerClasses(const std::string& program) {
  bool ok = true;
  for (int i = 0; i < kServerClassCount; ++i) {
    char braced[kGuidTextSize];
    StringFromGUID2(ServerClassId(i), braced, sizeof braced);
    const std::string classKey = std::string("CLSID\\") + braced;
    const std::string command = program + (i == 0 ? " -Automation" : " -Embedding");
    // Set stands before "&& ok" so that a failed write does not skip the later ones; once false,
    // ok stays false through the remaining classes.
    ok = Set(classKey, kDescriptions[i]) && ok;
    ok = Set(classKey + "\\ProgID", kServerProgramIds[i]) && ok;
    ok = Set(classKey + "\\LocalServer", command) && ok;
    ok = Set(kServerProgramIds[i], kDescriptions[i]) && ok;
    ok = Set(std::string(kServerProgramIds[i]) + "\\CLSID", braced) && ok;
  }
  return ok ? TRUE : FALSE;
}
