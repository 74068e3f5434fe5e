// The Fast Format style is a copy of what the object or panel looked like when it was captured, so
// later edits of the source do not change what the next click applies.
#include "winmgr/views/fastformat.h"

#include <map>
#include <memory>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/selectionbits.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/styles/stylesheets.h"
#include "winmgr/objects/objectstyles.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/designkeys.h"
#include "winmgr/views/designpage.h"
#include "winmgr/views/designpanels.h"
#include "winmgr/views/designpress.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/fastformat_ids.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewstatus.h"

namespace {

// The word the view state keeps while a style is held.
constexpr DWORD kStyleHeld = 1;
// How the object's handles and area are redrawn around a change.
constexpr DWORD kWholeArea = 0x100;

// The map is a function-local static, built on first use. The key is the view state's address and
// the map owns each sheet, so a sheet stays until EndFastFormat erases it or a new capture
// replaces it. The state's fastFormatStyle word has to change together with the map entry.
std::map<const ViewState*, std::unique_ptr<RStyleSheet>>& HeldStyles() {
  static std::map<const ViewState*, std::unique_ptr<RStyleSheet>> held;
  return held;
}

// Fast Format ends after the style has been given once.
void Finish(ViewState* state) {
  // Erases the sheet, so a pointer from HeldFastFormatStyle dangles afterwards; both Apply
  // functions therefore call this last.
  EndFastFormat(state);
  RequestCommandUiUpdate();
}

}  // namespace

const RStyleSheet* HeldFastFormatStyle(const ViewState* state) {
  // The word is tested before the map: with the word at 0 the answer is null whatever the map has.
  if (!state || !state->fastFormatStyle) return nullptr;
  const auto found = HeldStyles().find(state);
  return found == HeldStyles().end() ? nullptr : found->second.get();
}

int EndFastFormat(ViewState* state) {
  if (!state) return 0;
  // Erasing an absent key does nothing, so ending when no style is held is harmless.
  HeldStyles().erase(state);
  state->fastFormatStyle = 0;
  return 0;
}

void HoldFastFormatStyle(ViewState* state, const RStyleSheet& sheet) {
  if (!state) return;
  // The copy is complete before the assignment drops the previous sheet, so the argument may even
  // be the sheet now held.
  HeldStyles()[state] = std::make_unique<RStyleSheet>(sheet);
  state->fastFormatStyle = kStyleHeld;
  RequestCommandUiUpdate();
}

BOOL ToggleFastFormat(ViewState* state) {
  if (!state) return FALSE;
  // A second call while a style is held only cancels it; nothing new is captured until the call
  // after that.
  if (state->fastFormatStyle) {
    EndFastFormat(state);
    RequestCommandUiUpdate();
    return FALSE;
  }
  // Filled on the side and moved into the map only when a capture succeeds, so a failed one leaves
  // the word at 0 and no entry.
  auto sheet = std::make_unique<RStyleSheet>();
  bool captured = false;
  if (CountSelectedObjects() == 1) {
    if (ViewObjectEntry* only = ShownDesignEntry(FirstSelectedObject())) {
      SelectDesignTool(IDM_TOOL_ARROW, FALSE);
      ConstructStyleSheetFromObject(only, sheet.get());
      WORD* sides = nullptr;
      if (const PanelAttributes* colours =
              GetPanelColours(PanelPlacement{only->placement.kind, only->placement.layout}, &sides)) {
        // The panel's look goes into a sheet of its own and just its kPanelAttributes entry is
        // taken over, which keeps the object's styles already in the result.
        RStyleSheet panelSheet;
        ConstructPanelStyleSheet(*colours, sides ? *sides : 0, &panelSheet);
        sheet->styles[RStyleSheet::kPanelAttributes] = panelSheet.styles[RStyleSheet::kPanelAttributes];
      }
      captured = true;
    }
  } else {
    // Reached with no object selected and also with several: either way the highlighted panel is
    // the source.
    PanelPlacement panel{};
    if (GetFocusItem(&panel, FALSE) != 0) {
      WORD* sides = nullptr;
      if (const PanelAttributes* colours = GetPanelColours(panel, &sides)) {
        ConstructPanelStyleSheet(*colours, sides ? *sides : 0, sheet.get());
        captured = true;
      }
    }
  }
  if (captured) {
    HeldStyles()[state] = std::move(sheet);
    state->fastFormatStyle = kStyleHeld;
  }
  RequestCommandUiUpdate();
  return captured ? TRUE : FALSE;
}

BOOL ApplyFastFormatToObject(ViewState* state, ViewObjectEntry* object) {
  const RStyleSheet* held = HeldFastFormatStyle(state);
  if (!held || !object) return FALSE;
  MarkDesignChanged();
  if (object->selected) CallObjectInViewDC(object, kObjectSelectionHandles, 0, 0);
  // The area is invalidated before and after the change, so both extents are repainted should the
  // new style alter the object's size.
  CallObjectInViewDC(object, kObjectInvalidate, kWholeArea, 0);
  // The object's present look has to be read before the change, because it is passed as the old
  // style beside the held one.
  RStyleSheet own;
  ConstructStyleSheetFromObject(object, &own);
  ApplyStyleChangeToObject(object, own, *held);
  CallObjectInViewDC(object, kObjectInvalidate, kWholeArea, 0);
  if (object->selected) CallObjectInViewDC(object, kObjectSelectionHandles, 0, 0);
  Finish(state);
  return TRUE;
}

BOOL ApplyFastFormatToPanel(ViewState* state, const PanelPlacement& panel) {
  const RStyleSheet* held = HeldFastFormatStyle(state);
  WORD* sides = nullptr;
  // The pointers lead to the panel's own attributes and sides word, which ApplyPanelStyleChange is
  // given to alter. The sides pointer may be null and then counts as 0.
  PanelAttributes* colours = held ? GetPanelColours(panel, &sides) : nullptr;
  if (!colours) return FALSE;
  RStyleSheet own;
  ConstructPanelStyleSheet(*colours, sides ? *sides : 0, &own);
  ApplyPanelStyleChange(colours, sides, own, *held);
  MarkDesignChanged();
  if (CurrentViewWindow) InvalidateRect(CurrentViewWindow, nullptr, TRUE);
  Finish(state);
  return TRUE;
}

HCURSOR FastFormatCursor() {
  // Loaded once: the pointer is set to it on every move over the pane.
  static const HCURSOR brush = LoadCursor(ProgramInstance, MAKEINTRESOURCE(IDCUR_FAST_FORMAT));
  return brush;
}
