// The formatting commands of design mode. Each change Undo can take back records the selection's
// stream first; the entry order display records nothing and clears the undo, as the objects' places
// in the order are not part of what Undo restores.
#include "winmgr/views/designformat.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/selectionbits.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "resource/styles/fieldformat.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designpage.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/fastformat.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/recordlineobjects.h"
#include "winmgr/views/tabordermarkers.h"
#include "winmgr/views/viewstatus.h"

namespace {

constexpr LPARAM kRefreshAfterCommand = 1;
// The field types a display format is chosen by (0 to 6); the mask's own bits above them.
constexpr SHORT kLastFormattedType = 6;
// These two bits lie above the seven field type bits (0x0001 to 0x0040), so one word can carry
// both the field kinds and the editor's flags.
constexpr WORD kMaskKnown = 0x8000;
constexpr WORD kMaskOnInput = 0x4000;
// Without a selection the editor starts on text formats.
constexpr WORD kTextTypeMask = 0x0002;
// What an object's format word holds besides its number: it formats on input.
constexpr WORD kFormatInputFlag = 0x8000;

// SendMessage returns after the frame has handled the refresh, so callers go on with the frame up
// to date. Without a main frame window nothing is sent.
void RefreshFrame() {
  if (MainFrameWindow) SendMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, kRefreshAfterCommand);
}

// Must run before the change it covers, as it records the selected objects as they are at the
// call.
void TakeUndoSnapshot() {
  SetUndo(SerializeViewObjectsForClipboard(0, FALSE), 0);
}

// The object message each switch command sends.
WORD SwitchMessageOf(UINT id) {
  // The caller admits ids from IDM_FIRST_OBJECT_SWITCH to IDM_GROW, so IDM_GROW arrives at the
  // default case.
  switch (id) {
    case IDM_FIRST_OBJECT_SWITCH:
      return kObjectNonPrinting;
    case IDM_FIRST_OBJECT_SWITCH + 1:
      return kObjectSlidesLeft;
    case IDM_LAST_OBJECT_SWITCH:
      return kObjectSlidesUp;
    default:
      return kObjectGrows;
  }
}

void RunSwitchCommand(UINT id) {
  const bool selection = CountSelectedObjects() != 0;
  // Grows without a selection changes a panel flag and no object, so there is no selection stream
  // worth recording.
  if (id != IDM_GROW || selection) TakeUndoSnapshot();
  if (id == IDM_GROW && !selection)
    ToggleHighlightedPanelGrows();
  else
    SendCommandToSelection(SwitchMessageOf(id));
  RefreshFrame();
  MarkDesignChanged();
}

// The bit of the field kinds mask for the field an object shows, 0 for none or another type.
WORD TypeBitOf(ViewObjectEntry* object) {
  const auto field = static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
  // An object without a field yields 0, which matches no mask; such an object can be selected but
  // takes no display format.
  if (field == 0) return 0;
  const SHORT type = GetFieldType(GetCurrentDocumentData(), field);
  // Type 3 gives 1 << 3 = 0x0008. The range is tested before the shift, so a negative or larger
  // type cannot reach it or touch the mask's upper bits.
  return type >= 0 && type <= kLastFormattedType ? static_cast<WORD>(1U << type) : 0;
}

}  // namespace

// Works in two walks, because the new value depends on the whole selection and must be known
// before the first object changes.
WORD SendCommandToSelection(WORD message) {
  bool someHave = false;
  WalkDrawingChain(ShownDesignPage(), true, [&](WORD, ViewObjectEntry* entry) {
    if (entry->selected && SendObjectMessage(entry, message, kObjectQueryFlag, 0) != 0) someHave = true;
    return true;
  });
  // With three objects of which one has the switch, value is 0 and all three are cleared; a second
  // run finds none set and sets all three.
  const WORD value = someHave ? 0 : 1;
  WalkDrawingChain(ShownDesignPage(), true, [&](WORD, ViewObjectEntry* entry) {
    if (!entry->selected) return true;
    // Selected objects can lie in different panels, so the origin is chosen anew for each one
    // before it is changed and invalidated.
    SelectObjectPanelOrigin(&entry->placement);
    SendObjectMessage(entry, message, kObjectSetFlag, value);
    CallObjectInViewDC(entry, kObjectInvalidate, kObjectInvalidateFlag, 0);
    return true;
  });
  return value;
}

BOOL ToggleHighlightedPanelGrows() {
  const ViewRecord* view = CurrentViewRecord();
  if (!view || view->currentPanel == 0 || !view->panelTable || view->currentPanel > view->panelCount)
    return FALSE;
  // currentPanel counts from 1, with 0 for no highlight; the test above keeps this index inside
  // the table.
  const PanelEntry& panel = view->panelTable[view->currentPanel - 1];
  BandLayout* layout = panel.layout;
  if (!layout) return FALSE;
  if (IsBandId(panel.kind)) {
    // Both limits are needed: bandCount says how many bands are in use, and kMaxBands keeps the
    // index within the layout's array whatever the count says.
    for (WORD i = 0; i < layout->bandCount && i < kMaxBands; ++i)
      if (layout->bands[i].bandId == panel.kind) {
        layout->bands[i].summaryFlags ^= kBandMayGrow;
        return TRUE;
      }
    return FALSE;
  }
  // A panel whose kind is no band id keeps this setting in the layout's own flags, not in one of
  // its bands.
  layout->layoutFlags ^= kLayoutLineMayGrow;
  return TRUE;
}

BOOL EditSelectionDisplayFormat() {
  ViewState* state = GetCurrentViewState();
  if (!state) return FALSE;
  const bool selection = CountSelectedObjects() != 0;
  // The object edited in place is looked up when nothing is selected; a selection takes precedence
  // over it.
  if (ViewObjectEntry* edited = selection ? nullptr : ShownDesignEntry(state->currentObject)) {
    FieldEditContext context = GetFieldEditContext(state);
    if (SendObjectMessage(edited, kObjectCommand, IDM_DISPLAY_FORMAT, reinterpret_cast<LPARAM>(&context)) ==
        0)
      return FALSE;
    MarkDesignChanged();
    return TRUE;
  }
  WORD mask = selection ? 0 : kTextTypeMask;
  WORD format = 0;
  bool first = true;
  // Starts true for a selection and is cleared by the first object that lacks the flag, so the
  // editor shows formatting on input as set when all selected objects have it.
  bool allOnInput = selection;
  WalkDrawingChain(ShownDesignPage(), false, [&](WORD, ViewObjectEntry* entry) {
    if (!entry->selected) return true;
    mask |= TypeBitOf(entry);
    const auto answer = static_cast<WORD>(
        SendObjectMessage(entry, kObjectDisplayFormat, kObjectQueryFlag | kObjectFormatOnInput, 0));
    // An answer of 0x8005 splits into format 5 and the on-input flag.
    const auto own = static_cast<WORD>(answer & ~kFormatInputFlag);
    if (!(answer & kFormatInputFlag)) allOnInput = false;
    // The first object sets the common format and a different one resets it to 0. The 0 then
    // stays: formats 3, 5, 5 end as 0, since 5 differs from 0 again.
    if (first)
      format = own;
    else if (format != own)
      format = 0;
    first = false;
    return true;
  });
  mask |= kMaskKnown;
  if (allOnInput) mask |= kMaskOnInput;
  const WORD maskBefore = mask;
  WORD chosen = format;
  // The format alone does not decide: when the editor returns FALSE but has altered the mask, the
  // changed kinds or on-input choice are still applied.
  if (!RunDisplayFormatEditor(&chosen, format, &mask) && mask == maskBefore) return FALSE;
  const DWORD how = kObjectSetFlag | ((mask & kMaskOnInput) ? kObjectFormatOnInput : kObjectClearFlag);
  WalkDrawingChain(ShownDesignPage(), false, [&](WORD, ViewObjectEntry* entry) {
    // The mask may have come back from the editor with fewer kinds, so each object's type bit is
    // tested again. Objects without a formatted field have bit 0 and are skipped.
    if (entry->selected && (TypeBitOf(entry) & mask)) {
      SelectObjectPanelOrigin(&entry->placement);
      SendObjectMessage(entry, kObjectDisplayFormat, how, static_cast<SHORT>(chosen));
    }
    return true;
  });
  MarkDesignChanged();
  return TRUE;
}

void EndEntryOrderDisplay() {
  ViewState* state = GetCurrentViewState();
  if (!state || !(state->modeWord & kViewModeEntryOrder)) return;
  // The markers are taken down while the mode bit is still set; the bit is cleared as the last
  // step.
  TellRecordLineObjects(kTabMarkerDestroy, true);
  ViewObjectTable* page = ShownDesignPage();
  WalkDrawingChain(page, true, [page](WORD index, ViewObjectEntry* entry) {
    // nextTab 0 together with previousTab -1 marks an object outside the order. Testing both keeps
    // an object already in the chain from being appended twice.
    if (entry->placement.kind == kPlacementRepeatedBody && entry->nextTab == 0 && entry->previousTab == -1 &&
        SendObjectMessage(entry, kObjectTabMarker, 0, 0) != 0)
      AppendObjectToTabChain(page, index);
    return true;
  });
  state->modeWord &= static_cast<WORD>(~kViewModeEntryOrder);
}

void ToggleEntryOrderDisplay() {
  ViewState* state = GetCurrentViewState();
  if (!state) return;
  // Selection and undo are dropped in both directions, before it is known whether the display
  // starts or ends.
  DeselectAllObjects();
  ClearUndo();
  if (state->modeWord & kViewModeEntryOrder) {
    EndEntryOrderDisplay();
    return;
  }
  RegisterTabMarkerClass(ProgramInstance);
  PrepareRecordLineObjects();
}

BOOL RunDesignFormatCommand(HWND, UINT id) {
  if (id >= IDM_FIRST_OBJECT_SWITCH && id <= IDM_GROW) {
    RunSwitchCommand(id);
    return TRUE;
  }
  switch (id) {
    case IDM_DISPLAY_FORMAT:
      // The result is dropped on purpose of the return value's meaning: TRUE says the id belongs
      // here, even when the edit was cancelled.
      EditSelectionDisplayFormat();
      return TRUE;
    case IDM_SHOW_ENTRY_ORDER:
      ToggleEntryOrderDisplay();
      return TRUE;
    case IDM_FAST_FORMAT:
      ToggleFastFormat(GetCurrentViewState());
      return TRUE;
    case IDM_END_FAST_FORMAT:
      EndFastFormat(GetCurrentViewState());
      RequestCommandUiUpdate();
      return TRUE;
    default:
      return FALSE;
  }
}
