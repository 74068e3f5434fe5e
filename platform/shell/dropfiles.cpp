#include <mutex>
#include <string>
#include <vector>

#include "kernel.h"
#include "shell.h"
#include "user.h"

namespace {

// What a drop handle stands for: the files in the ANSI page and the point in the window's client area.
struct DropRecord {
  std::vector<std::string> files;
  POINT point;
  BOOL inClient;
};

DropRecord* Record(HDROP drop) {
  return reinterpret_cast<DropRecord*>(drop);
}

}  // namespace

void DragAcceptFiles(HWND window, BOOL accept) {
  constexpr LONG kAccepts = WS_EX_ACCEPTFILES;
  LONG style = GetWindowLong(window, GWL_EXSTYLE);
  SetWindowLong(window, GWL_EXSTYLE, accept ? (style | kAccepts) : (style & ~kAccepts));
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  DropRecord* record = Record(drop);
  if (!record) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(record->files.size());
  if (index >= record->files.size()) return 0;
  const std::string& name = record->files[index];
  if (!buffer) return static_cast<UINT>(name.size());
  if (size == 0) return 0;
  std::size_t n = std::min<std::size_t>(name.size(), size - 1);
  name.copy(buffer, n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  DropRecord* record = Record(drop);
  if (!record || !point) return FALSE;
  *point = record->point;
  return record->inClient;
}

void DragFinish(HDROP drop) {
  delete Record(drop);
}

BOOL DropFilesOnWindow(HWND window, const std::vector<std::string>& files, POINT screenPoint) {
  if (!IsWindow(window) || !(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) return FALSE;
  auto* record = new DropRecord;
  for (const std::string& f : files) record->files.push_back(Utf8ToAnsi(f));
  record->point = screenPoint;
  ScreenToClient(window, &record->point);
  RECT client{};
  GetClientRect(window, &client);
  record->inClient = PtInRect(&client, record->point);
  if (!PostMessage(window, WM_DROPFILES, reinterpret_cast<WPARAM>(record), 0)) {
    delete record;
    return FALSE;
  }
  return TRUE;
}
