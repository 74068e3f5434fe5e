/*
 * Holds the single set of variables that a design mouse drag shares between press, move and
 * release, with the few functions that load, reset or guard them. A drag fills them directly, and
 * EndDesignDrag returns the central ones to idle. DragInProgress has a guarded setter beside that
 * reset, because its value matters only in design mode with data shown.
 */
#include "winmgr/views/designstate.h"

#include <cstring>

#include "datamgr/documents/documentdata.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "user.h"
#include "utils/resource_ids.h"
#include "winmgr/program/command_ids.h"

WORD DesignMouseState = kDesignMouseIdle;
POINT LastMousePoint{};
PanelPlacement DragPanel{};
LongRect DragBounds{};
LongRect DragOutline{};
ViewPoint DragAnchor{};
LongRect SelectionBounds{};
ViewObjectEntry* DraggedObject = nullptr;
ViewObjectEntry* SoleSelectedObject = nullptr;
ViewObjectEntry NewObjectRecord{};
ObjectTracking DragTracking{};
HPEN DragPen = nullptr;
WORD PreviousPanelFocus = 0;
ViewPoint RubberBandStart{0, 0};
DWORD DroppedFieldId = 0;
WORD DragInProgress = 0;
WORD PanelEdgeHit = 0;
SHORT PositionDisplay[4] = {};
WORD AlignOptions = kAlignOptionsFirst;
WORD DesignTool = IDM_TOOL_ARROW;
char InsertSymbolTexts[kSymbolCount][kInsertSymbolSize] = {"#", "DATE", "TIME"};
ViewPoint DragPanelOrigin{};

namespace {

bool g_symbolsLoaded = false;

}  // namespace

void InitDesignState(HINSTANCE instance) {
  // Only the first call loads; a later one with another instance changes nothing.
  if (g_symbolsLoaded) return;
  const UINT ids[kSymbolCount] = {IDS_TAG_PAGE, IDS_TAG_DATE, IDS_TAG_TIME};
  for (int i = 0; i < kSymbolCount; ++i) {
    char text[kInsertSymbolSize] = {};
    // A string the resources lack keeps the built-in text.
    if (LoadString(instance, ids[i], text, kInsertSymbolSize) > 0)
      std::memcpy(InsertSymbolTexts[i], text, kInsertSymbolSize);
  }
  g_symbolsLoaded = true;
}

void MarkDesignChanged() {
  if (DocumentData* d = GetCurrentDocumentData()) d->modified = 1;
}

// Clears DragInProgress directly, without SetDragInProgress's test of the view, so it works even
// after design mode has ended. The panel, pen, tracking record and selection bounds keep their
// values.
void EndDesignDrag() {
  DesignMouseState = kDesignMouseIdle;
  DraggedObject = nullptr;
  DragInProgress = 0;
  DragOutline = LongRect{};
  DragBounds = LongRect{};
}

WORD SetDragInProgress(WORD value) {
  const WORD previous = DragInProgress;
  const ViewState* state = GetCurrentViewState();
  // The test covers clearing too: with 6 stored and no data shown, passing 0 returns 6 and leaves
  // 6 in place.
  if (state && (state->modeWord & kViewModeDesign) && !(state->displayFlags & kViewNoDataInDesign))
    DragInProgress = value;
  return previous;
}
