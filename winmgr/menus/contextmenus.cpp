/*
 * Chooses one menu resource from the state of the active view, reads it into a list and shows it
 * as a pop-up at the mouse. The choice looks at the view's kind first, then its mode, then the
 * selection or current object. GetContextMenuList turns the chosen name into a list the caller
 * owns, and ShowContextMenu builds the pop-up from such a list and puts the three clipboard
 * commands on top.
 */
#include "winmgr/menus/contextmenus.h"

#include <memory>

#include "datamgr/documents/selectionbits.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "user.h"
#include "winmgr/menus/activeview.h"
#include "winmgr/menus/cmdstates.h"
#include "winmgr/menus/defaultmenus.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/menu_ids.h"
#include "winmgr/program/programglobals.h"

namespace {

// The menu of a view in design mode: by its kind, first for a selection, then for an object being
// edited as text. A selected panel has no menu of its own while panels cannot be selected.
const char* DesignContextMenu(WORD kind) {
  if (CountSelectedObjects() > 0) {
    switch (kind) {
      case kViewReport:
        return "IDR_CONTEXTMENU_DESIGNREPORT_OBJECT";
      case kViewMailingLabels:
      case kViewFormLetter:
        return "IDR_CONTEXTMENU_DESIGNLABEL_OBJECT";
      case kViewChart:
        return "IDR_CONTEXTMENU_DESIGNCHART_OBJECT";
      default:
        return "IDR_CONTEXTMENU_DESIGNFORM_OBJECT";
    }
  }
  // Reached only with nothing selected. A chart has no text menu, so it leaves this switch and
  // gets its plain design menu from the last one.
  if (ObjectTakesCommand(CurrentViewObject(), IDM_OBJECT_PROPERTIES)) {
    switch (kind) {
      case kViewForm:
        return "IDR_CONTEXTMENU_DESIGNFORM_TEXT";
      case kViewReport:
        return "IDR_CONTEXTMENU_DESIGNREPORT_TEXT";
      case kViewMailingLabels:
        return "IDR_CONTEXTMENU_DESIGNLABEL_TEXT";
      case kViewFormLetter:
        return "IDR_CONTEXTMENU_DESIGNLETTER_TEXT";
      default:
        break;
    }
  }
  switch (kind) {
    case kViewForm:
      return "IDR_CONTEXTMENU_FORM";
    case kViewMailingLabels:
      return "IDR_CONTEXTMENU_LABEL";
    case kViewFormLetter:
      return "IDR_CONTEXTMENU_LETTER";
    case kViewChart:
      return "IDR_CONTEXTMENU_CHART";
    default:
      return "IDR_CONTEXTMENU_REPORT";
  }
}

// The resource that fits the active view: its kind, its mode and the object worked on.
const char* ContextMenuResource() {
  ActiveViewScope active;
  const ViewState* state = active.State();
  const ViewRecord* view = active.Record();
  // No view to judge by, so the general browse menu serves as the fallback.
  if (!state || !view) return "IDR_CONTEXTMENU_BROWSE_BROWSE";
  const WORD kind = ViewKindOf(view->kindFlags);
  // Worksheets and crosstabs are settled before the mode is read, so they get the same menu in
  // design, browse and preview.
  if (kind == kViewWorksheet) return "IDR_CONTEXTMENU_BROWSE_WORKSHEET";
  if (kind == kViewCrosstab) return "IDR_CONTEXTMENU_BROWSE_CROSSTAB";
  const WORD mode = state->modeWord;
  if (mode & kViewModeDesign) return DesignContextMenu(kind);
  // The browse bit may stand beside the find or preview bit; the picture field menu is given only
  // when neither of those is set.
  const bool browse = (mode & kViewModeBrowse) && !(mode & (kViewModeFind | kViewModePreview));
  if (browse && SendObjectMessage(CurrentViewObject(), kObjectGetKind, 0, 0) == kObjectKindPictureField)
    return "IDR_CONTEXTMENU_BROWSE_PIXELANE";
  return "IDR_CONTEXTMENU_BROWSE_BROWSE";
}

}  // namespace

RMenuList* GetContextMenuList() {
  auto* list = new RMenuList;
  LoadMenuListFromResource(ContextMenuResource(), list);
  return list;
}

void ShowContextMenu() {
  std::unique_ptr<RMenuList> list(GetContextMenuList());
  if (!list) return;
  HMENU popup = list->BuildMenu(0);
  if (!popup) return;
  list->UpdatePopup(popup);
  // This and the inserts below all go to position 0, so the last one inserted ends on top:
  // separator, Paste, Copy, Cut are added in that order and read Cut, Copy, Paste, separator, then
  // the list's own items.
  InsertMenu(popup, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  const struct {
    UINT text;
    UINT command;
  } edits[] = {{IDS_MENU_PASTE, IDM_PASTE}, {IDS_MENU_COPY, IDM_COPY}, {IDS_MENU_CUT, IDM_CUT}};
  for (const auto& edit : edits) {
    // Starts empty so that a string that fails to load gives an item without text, not stray
    // characters.
    char text[32] = {};
    LoadString(ProgramInstance ? ProgramInstance : GetModuleHandle(nullptr), edit.text, text, sizeof text);
    const UINT grey = IsCommandEnabled(edit.command, 0) ? MF_ENABLED : MF_GRAYED;
    InsertMenu(popup, 0, MF_BYPOSITION | MF_STRING | grey, edit.command, text);
  }
  POINT at{};
  GetCursorPos(&at);
  TrackPopupMenu(popup, TPM_CENTERALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, MainFrameWindow, nullptr);
}
