// The panel's requests answer for the selection the panel tracks, so the tracked selection is brought
// up to date first; its undo copy is left alone, the command taking its own.
#include "winmgr/views/textcommands.h"

#include "datamgr/documents/selectionbits.h"
#include "platform/components/proptile/orxibx02.h"
#include "resource/styles/propertyids.h"
#include "resource/styles/proppanel.h"
#include "resource/styles/propselection.h"
#include "resource/styles/textproperties.h"
#include "user.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/proppanelwindow.h"

namespace {

// The style items Normal clears, in the order of the commands that toggle them.
constexpr WORD kStyleItems[] = {kPropBold, kPropItalic, kPropUnderline, kPropStrikethrough};
constexpr LPARAM kRedisplay = 1;
constexpr LONG kSingleSpacing = 1;
constexpr LONG kDoubleSpacing = 2;

void SetThroughPanel(WORD property, LONG value) {
  PropQuery set{property, 0, 0, nullptr};
  set.number = value;
  HandlePropPanelQuery(0, 0, kPanelSetValue, &set);
}

void Redisplay() {
  if (MainFrameWindow) SendMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, kRedisplay);
}

WORD ToggledItem(UINT id) {
  switch (id) {
    case IDM_TEXT_BOLD:
      return kPropBold;
    case IDM_TEXT_ITALIC:
      return kPropItalic;
    case IDM_TEXT_UNDERLINE:
      return kPropUnderline;
    case IDM_TEXT_STRIKETHROUGH:
      return kPropStrikethrough;
    default:
      return 0;
  }
}

}  // namespace

BOOL RunDesignTextCommand(UINT id) {
  if (id < IDM_TEXT_NORMAL || id > IDM_SPACING_ONE_AND_HALF) return FALSE;
  if (id == IDM_SPACING_ONE_AND_HALF) return TRUE;
  // Without the panel's data its requests are not routed through the link.
  if (!InitPropPanelData()) return TRUE;
  UpdatePropPanelSelection(FALSE, TRUE);
  const WORD kind = TrackedPropSelection().kind;
  if (kind != kPropSelText && CountSelectedObjects() != 0)
    SetUndo(SerializeViewObjectsForClipboard(0, FALSE), 0);
  if (id == IDM_TEXT_NORMAL) {
    for (WORD item : kStyleItems) SetThroughPanel(item, 0);
    Redisplay();
  } else if (const WORD item = ToggledItem(id)) {
    ToggleTextProperty(item);
  } else if (id >= IDM_ALIGN_LEFT && id <= IDM_ALIGN_JUSTIFY) {
    ApplyTextAlignment(static_cast<int>(id - IDM_ALIGN_LEFT));
  } else {
    SetThroughPanel(kPropLineSpacing, id == IDM_SPACING_SINGLE ? kSingleSpacing : kDoubleSpacing);
    Redisplay();
  }
  return TRUE;
}
