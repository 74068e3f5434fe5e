#include "winmgr/grids/chartobject.h"

namespace {

ObjectHandler g_next = nullptr;

}  // namespace

void SetChartNextHandler(ObjectHandler next) {
  g_next = next;
}

LRESULT ChartObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  switch (message) {
    case kObjectGetKind:
      return kObjectKindChart;
    case kObjectCreate:
      // Without the chart engine no chart can be made.
      return 0;
    case kObjectRead:
      // Nor read: its stored form carries the chart's own data after the common part.
      return kStreamDamaged;
    case kObjectPaste:
      return 0;
    default:
      return g_next ? g_next(object, message, flags, parameter) : 0;
  }
}
