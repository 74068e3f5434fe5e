#include "winmgr/defmenus.h"

#include "platform/classlib/userbridge.h"
#include "user.h"
#include "winmgr/msgloop.h"

namespace {
HACCEL g_accelerators = nullptr;
}

BOOL BuildDefaultMenus(HINSTANCE) {
  return 1;
}

void ReleaseDefaultMenus() {}

HMENU GetDefaultMenuBar() {
  return nullptr;
}

HACCEL GetAcceleratorTable() {
  return g_accelerators;
}

void LoadAcceleratorTable(HINSTANCE instance) {
  if (!g_accelerators) g_accelerators = classlib::AccelLoad(instance, MAKEINTRESOURCE(kAcceleratorTableId));
}

void SwitchViewMenuBar() {
  if (RApplication* app = TheApplication()) app->m_menuUpdate = 0;
}
