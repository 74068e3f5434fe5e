#include "winmgr/menus/contextmenus.h"

#include <memory>

#include "kernel.h"
#include "user.h"
#include "winmgr/menus/cmdstates.h"
#include "winmgr/menus/defaultmenus.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/menu_ids.h"
#include "winmgr/program/programglobals.h"

// View records are not built yet, so there is never a current view record: the browse menu fits.
RMenuList* GetContextMenuList() {
  auto* list = new RMenuList;
  LoadMenuListFromResource("IDR_CONTEXTMENU_BROWSE_BROWSE", list);
  return list;
}

void ShowContextMenu() {
  std::unique_ptr<RMenuList> list(GetContextMenuList());
  if (!list) return;
  HMENU popup = list->BuildMenu(0);
  if (!popup) return;
  list->UpdatePopup(popup);
  InsertMenu(popup, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  const struct {
    UINT text;
    UINT command;
  } edits[] = {{IDS_MENU_PASTE, IDM_PASTE}, {IDS_MENU_COPY, IDM_COPY}, {IDS_MENU_CUT, IDM_CUT}};
  for (const auto& edit : edits) {
    char text[32] = {};
    LoadString(ProgramInstance ? ProgramInstance : GetModuleHandle(nullptr), edit.text, text, sizeof text);
    const UINT grey = IsCommandEnabled(edit.command, 0) ? MF_ENABLED : MF_GRAYED;
    InsertMenu(popup, 0, MF_BYPOSITION | MF_STRING | grey, edit.command, text);
  }
  POINT at{};
  GetCursorPos(&at);
  TrackPopupMenu(popup, TPM_CENTERALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, MainFrameWindow, nullptr);
}
