#include "utils/windowpoints.h"
#include "utils/windowcalls.h"

#include <cstring>

void ClientToScreenPoints(HWND window, POINT* points, int count) {
  if (count > 0) InstalledWindowCalls().mapWindowPoints(window, nullptr, points, static_cast<UINT>(count));
}

void ScreenToClientPoints(HWND window, POINT* points, int count) {
  if (count > 0) InstalledWindowCalls().mapWindowPoints(nullptr, window, points, static_cast<UINT>(count));
}

namespace {

LONG Moved(LONG edge, int by) {
  long moved = static_cast<long>(edge) + by;
  return moved < -32767 || moved > 32767 ? edge : static_cast<LONG>(moved);
}

}  // namespace

void InflateRectClamped(RECT* rect, int dx, int dy) {
  rect->left = Moved(rect->left, -dx);
  rect->top = Moved(rect->top, -dy);
  rect->right = Moved(rect->right, dx);
  rect->bottom = Moved(rect->bottom, dy);
}

BOOL IsItemPairEmpty(const void* record) {
  return IsNullPointerMember(record);
}

BOOL IsNullPointerMember(const void* member) {
  const void* first;
  std::memcpy(&first, member, sizeof first);
  return first == nullptr;
}
