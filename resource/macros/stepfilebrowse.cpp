#include "resource/macros/stepfilebrowse.h"

#include <string>

#include "classlib/winapp.h"
#include "commdlg.h"
#include "datamgr/engine/resource_ids.h"
#include "kernel.h"
#include "resource/filedialogs/filedialogs_ids.h"
#include "user.h"

namespace {

// The types in the order the list shows them, each string a "description|pattern|" pair.
constexpr UINT kFilterStrings[] = {IDS_FILE_ALL_FILES, IDS_FILE_VELQUIST_FILTER, IDS_FILTER_DBASE3,
                                   IDS_FILTER_DBASE4,  IDS_FILTER_SHEETRIX,      IDS_FILTER_TEXT_DELIMITED};

// The strings joined, their bars turned into the zeros the dialog's filter holds (ending in two).
std::string BuildFilter() {
  HINSTANCE instance = AfxGetInstanceHandle();
  if (instance == nullptr) instance = GetModuleHandle(nullptr);
  std::string filter;
  for (UINT id : kFilterStrings) {
    char text[256];
    if (LoadString(instance, id, text, sizeof text) > 0) filter += text;
  }
  for (char& c : filter)
    if (c == '|') c = '\0';
  filter += '\0';
  return filter;
}

}  // namespace

int RunStepFileDialog(HWND owner, LPSTR name, DWORD size) {
  if (name == nullptr || size == 0) return 0;
  const std::string filter = BuildFilter();
  std::string chosen(name, lstrlen(name));
  chosen.resize(size, '\0');
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = chosen.data();
  ofn.nMaxFile = size;
  ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetOpenFileName(&ofn)) return 0;
  lstrcpyn(name, chosen.c_str(), static_cast<int>(size));
  return 1;
}
