// The keys and object commands of design mode. Each change that Undo can take back records the
// selection's stream first (SetUndo of the selection's stream); nudges, the view switches and a
// colour given to the view's defaults record nothing. The drawing chain is relinked here directly,
// keeping the selected words and the view's count as they are, since the objects only change places.
#include "winmgr/views/designkeys.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/selectionbits.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/groupobject.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/aligndialog.h"
#include "winmgr/views/constrainmove.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designformat.h"
#include "winmgr/views/designmouse.h"
#include "winmgr/views/designpage.h"
#include "winmgr/views/designpanels.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/designsort.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/macropicker.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/paneldelete.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/repeatingpanel.h"
#include "winmgr/views/textcommands.h"
#include "winmgr/views/viewdatamode.h"
#include "winmgr/views/viewpalette.h"
#include "winmgr/views/viewrulers.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewunits.h"
#include "winmgr/views/viewwndproc.h"

namespace {

// The characters that delete: Backspace and the Clear command's.
constexpr WPARAM kBackspaceChar = 8;
constexpr WPARAM kClearChar = 46;
constexpr LPARAM kRefreshAfterCommand = 1;
// The colour commands' ranges and the attribute members each sets.
constexpr UINT kLastFillColour = 5055;
// Fill ids end directly below this one, so a single comparison with kLastFillColour separates the
// two ranges.
constexpr UINT kFirstLineColour = 5056;
constexpr UINT kLastLineColourOwn = 5271;
constexpr WORD kAttributeLine = 0x0001;
constexpr WORD kAttributeFill = 0x0002;
constexpr WORD kAttributeShadow = 0x4000;

// Sets the flag on the document's data, not on the view; without a current document it does
// nothing.
void MarkChanged() {
  if (DocumentData* d = GetCurrentDocumentData()) d->modified = 1;
}

void RefreshFrame(LPARAM how) {
  if (MainFrameWindow) SendMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, how);
}

void TakeUndoSnapshot() {
  SetUndo(SerializeViewObjectsForClipboard(0, FALSE), 0);
}

void RepaintPane(HWND pane) {
  if (pane) InvalidateRect(pane, nullptr, TRUE);
}

// The selected objects in the walk's order.
std::vector<WORD> SelectedInOrder(bool fromBack) {
  std::vector<WORD> chosen;
  WalkDrawingChain(ShownDesignPage(), fromBack, [&](WORD index, ViewObjectEntry* entry) {
    if (entry->selected) chosen.push_back(index);
    return true;
  });
  return chosen;
}

// The arrange commands' common frame: nothing without a selection; the undo snapshot before, the
// pane repainted and the document marked changed after a change.
template <typename Change>
WORD Arrange(Change change) {
  ViewObjectTable* page = ShownDesignPage();
  if (!page || CountSelectedObjects() == 0) return 0;
  // The snapshot comes before the callback, so it is also taken when the callback then finds
  // nothing to move.
  TakeUndoSnapshot();
  const WORD moved = change(page);
  if (moved) {
    MarkChanged();
    RepaintPane(CurrentViewWindow);
  }
  return moved;
}

// The selection's count made equal to the selected words of the chain again.
void RecountSelection() {
  ViewRecord* view = CurrentViewRecord();
  if (!view) return;
  WORD count = 0;
  WalkDrawingChain(ShownDesignPage(), true, [&](WORD, ViewObjectEntry* entry) {
    if (entry->selected) ++count;
    return true;
  });
  view->selectionCount = count;
}

// --- Deleting a highlighted panel ---------------------------------------------------------------------

const PanelEntry* HighlightedPanelEntry() {
  // currentPanel counts from 1 and 0 means no highlight. The result points into the view's panel
  // table, so it should not be kept across a call that changes the table.
  const ViewRecord* view = CurrentViewRecord();
  if (!view || view->currentPanel == 0 || !view->panelTable || view->currentPanel > view->panelCount)
    return nullptr;
  return &view->panelTable[view->currentPanel - 1];
}

AlignDialogRunner g_alignDialog = &RunAlignDialog;
MacroPickerRunner g_macroPicker = &RunCurrentMacroPicker;

// The option word's parts.
constexpr WORD kAlignHorizontalBits = 0xFC;
constexpr WORD kAlignNoHorizontalGap = 0x80;
constexpr WORD kAlignDistributeHorizontally = 0x40;
constexpr WORD kAlignVerticalBits = 0x1F;
constexpr WORD kAlignNoVerticalGap = 0x10;

// One gap of a distribution: what the union leaves beside the sizes, shared by the spaces between.
LONG DistributionGap(LONG unionExtent, LONG sizes, WORD count, bool none) {
  // A union of 1000 with sizes adding up to 600 over three objects leaves 400 for two spaces, so
  // the gap is 200. One object counts as one space, which avoids dividing by zero. The subtraction
  // is done in 64 bits so that extreme extents cannot overflow, and overlapping objects, whose gap
  // would be negative, get 0.
  const LONG spaces = count < 2 ? 1 : static_cast<LONG>(count - 1);
  const LONG gap = static_cast<LONG>((std::int64_t{unionExtent} - sizes) / spaces);
  return none || gap < 0 ? 0 : gap;
}

// The attached macro (1-based, 0 none) given to every selected object.
void AttachMacroToSelection(int macro) {
  WalkDrawingChain(ShownDesignPage(), true, [macro](WORD, ViewObjectEntry* entry) {
    if (entry->selected) {
      SelectObjectPanelOrigin(&entry->placement);
      // The message takes the macro counted from 1, with 0 for none, so choice 0 is sent as 1.
      // MacroPickerFirstChoice does the reverse.
      SendObjectMessage(entry, kObjectAttachedMacros, kObjectSetFlag, macro + 1);
    }
    return true;
  });
}

// --- Show Data ---------------------------------------------------------------------------------------

// Show Data: the records' data on the design page, or the plain design without it. Editing a text in
// place or a highlighted panel ends first, as their outline is drawn over the data. Hiding first ends
// data entry; when its commit is refused the data stays shown.
void ToggleDesignData(HWND pane) {
  // RunDesignObjectCommand has already returned when there is no view state, so the pointer is
  // used here without a test.
  ViewState* state = GetCurrentViewState();
  ViewObjectEntry* edited = ShownDesignEntry(state->currentObject);
  if ((edited && SendObjectMessage(edited, kObjectGetKind, 0, 0) == kObjectKindText) ||
      HighlightedPanelEntry())
    DeselectAllObjects();
  // The flag is negative: set means the plain design is shown, so this branch turns the data on.
  if (state->displayFlags & kViewNoDataInDesign) {
    state->displayFlags &= static_cast<WORD>(~kViewNoDataInDesign);
    const ViewRecord* view = CurrentViewRecord();
    // The column arrangement is taken from the main layout each time data is shown, since hiding
    // the data clears the view's flag.
    if (view && view->mainLayout && (view->mainLayout->layoutFlags & kLayoutColumns))
      state->displayFlags |= kViewColumnArrangement;
    SetViewMode(state->modeWord, TRUE);
  } else {
    // This comes before the first flag changes, so a refusal leaves the view exactly as it was.
    if (!EndDataEntry()) return;
    state->displayFlags |= kViewNoDataInDesign;
    state->displayFlags &= static_cast<WORD>(~kViewColumnArrangement);
    LeaveViewDataMode();
    state->modeWord &= static_cast<WORD>(~(kViewModeBrowse | kViewModePreview));
  }
  InvalidateRect(pane, nullptr, TRUE);
  RequestCommandUiUpdate();
}

}  // namespace

// Hands back the former runner so that a caller can restore it. A null runner makes AlignSelection
// return without aligning.
AlignDialogRunner SetAlignDialogRunner(AlignDialogRunner runner) {
  const AlignDialogRunner previous = g_alignDialog;
  g_alignDialog = runner;
  return previous;
}

MacroPickerRunner SetMacroPickerRunner(MacroPickerRunner runner) {
  const MacroPickerRunner previous = g_macroPicker;
  g_macroPicker = runner;
  return previous;
}

void AlignSelection() {
  // The word is a global that the dialog edits in place, so later uses start from the previous
  // choice.
  if (AlignOptions == 0) AlignOptions = kAlignOptionsFirst;
  if (CountSelectedObjects() == 0 || !g_alignDialog || !g_alignDialog(&AlignOptions)) return;
  AlignSelectionWith(AlignOptions);
}

// Sorts the selected objects along one axis, then lets each align itself against the union and the
// corner left by the object before it. The objects do the geometry through messages; this function
// keeps the order, the gaps and the running corner.
WORD AlignSelectionWith(WORD options) {
  LongRect united{};
  LongSize sizes{};
  const WORD n = GetSelectedObjectsBounds(&united, &sizes, 0);
  if (n == 0) return 0;
  TakeUndoSnapshot();
  // The low byte holds the horizontal choice and the high byte the vertical one: 0x0108 gives
  // across 8 and down 1. The horizontal mask drops the two lowest bits, which are no horizontal
  // choice.
  const BYTE across = static_cast<BYTE>(LOBYTE(options) & kAlignHorizontalBits);
  const BYTE down = static_cast<BYTE>(HIBYTE(options) & kAlignVerticalBits);
  const LONG gapX = DistributionGap(united.right - united.left, sizes.cx, n,
                                    (LOBYTE(options) & kAlignNoHorizontalGap) != 0);
  const LONG gapY =
      DistributionGap(united.bottom - united.top, sizes.cy, n, (HIBYTE(options) & kAlignNoVerticalGap) != 0);
  // By the top edge for a vertical choice unless distributing across, else by the left edge.
  const bool byTop = (down & kAlignVerticalBits) != 0 && !(LOBYTE(options) & kAlignDistributeHorizontally);
  struct Keyed {
    WORD index;
    LONG key;
  };
  std::vector<Keyed> order;
  // Indexes and keys are gathered before anything moves, so the order rests on the original
  // positions.
  WalkDrawingChain(ShownDesignPage(), true, [&](WORD index, ViewObjectEntry* entry) {
    if (!entry->selected) return true;
    SelectObjectPanelOrigin(&entry->placement);
    LongRect b{};
    SendObjectMessage(entry, kObjectBounds, 0, reinterpret_cast<LPARAM>(&b));
    order.push_back(Keyed{index, byTop ? b.top : b.left});
    return true;
  });
  // Stability matters for objects that share an edge: they keep their back-to-front order from the
  // walk, so the same selection gives the same result.
  std::stable_sort(order.begin(), order.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  // Starts one gap before the union's corner, so that corner plus gap is the union's own edge for
  // the first object. With left 100 and gap 20 it starts at 80.
  POINT running{united.left - gapX, united.top - gapY};
  WORD aligned = 0;
  for (const Keyed& k : order) {
    ViewObjectEntry* entry = ShownDesignEntry(k.index);
    if (!entry) continue;
    SelectObjectPanelOrigin(&entry->placement);
    // The request is built anew for each object, since result is read back from it; only the
    // running corner carries over from one object to the next.
    ObjectAlignRequest request{united, across, down, &running, 1, LongRect{0, 0, gapX, gapY}};
    // An object that refuses is passed over and the running corner stays, so the next one follows
    // the last object that did align.
    if (!SendObjectMessage(entry, kObjectAlign, 0, reinterpret_cast<LPARAM>(&request))) continue;
    ObjectPlaceRequest place{request.result, entry->placement};
    // The new placement is copied back only when the object accepts it, since aligning can carry
    // an object into another panel.
    if (SendObjectMessage(entry, kObjectPlaceInPanel, kObjectPlaceAtRectFlag,
                          reinterpret_cast<LPARAM>(&place)))
      entry->placement = place.placement;
    running = POINT{request.result.right, request.result.bottom};
    ++aligned;
  }
  MarkChanged();
  RepaintPane(CurrentViewWindow);
  return aligned;
}

BOOL NudgeSelection(UINT key) {
  // Fills the shared SelectionBounds, which the move below uses as its starting rectangle.
  if (GetSelectedObjectsBounds(&SelectionBounds, nullptr, 0) == 0) return FALSE;
  MarkChanged();
  // One device pixel of the view DC in view units, the same on both axes.
  POINT pixel[2] = {{0, 0}, {1, 1}};
  LONG twips = TwipsPerPixel;
  // Taking the difference of two converted points cancels the DC's origin and leaves the size of
  // one pixel. Without a DC, or when the conversion fails, TwipsPerPixel stands in.
  if (CurrentViewDC && DPtoLP(CurrentViewDC, pixel, 2)) twips = pixel[1].x - pixel[0].x;
  // If a pixel comes to 15 units and the scale is 2, the step is 30.
  const LONG step = twips * static_cast<LONG>(CurrentViewScale());
  LONG dx = 0;
  LONG dy = 0;
  switch (key) {
    case VK_LEFT:
      dx = -step;
      break;
    case VK_UP:
      dy = -step;
      break;
    case VK_RIGHT:
      dx = step;
      break;
    case VK_DOWN:
      dy = step;
      break;
    default:
      return FALSE;
  }
  LongRect moved = SelectionBounds;
  // The constraint may alter the rectangle, so the panel tests below must use moved and not the
  // plain sum of bounds and step.
  ConstrainObjectMove(&moved, dx, dy, nullptr);
  PanelPlacement corner{};
  // Both corners are tested before anything moves, so a refused nudge leaves the objects in place.
  // This test uses a local placement, while the next one writes the shared DragPanel.
  if (!FindPanelForRect(moved.left, moved.top, &corner) || corner.kind == kPlacementBody) return FALSE;
  if (!FindPanelForRect(moved.right, moved.bottom, &DragPanel)) return FALSE;
  MoveSelectionToRect(SelectionBounds, moved);
  return TRUE;
}

void DeleteDesignSelection(HWND pane) {
  // While the pane holds the mouse capture, as during a drag, the command is ignored so the
  // objects being worked on do not vanish.
  if (pane && GetCapture() == pane) return;
  const PanelEntry* panel = HighlightedPanelEntry();
  if (!panel) {
    // The deletion runs first, as the argument, and what it returns becomes the undo record.
    SetUndo(DeleteSelectedObjects(TRUE), 0);
  } else {
    // A header or footer stays.
    DragPanel = PanelPlacement{panel->kind, panel->layout};
    if (DeleteHighlightedPanel(pane)) DragPanel = PanelPlacement{};
  }
  RefreshFrame(kRefreshAfterCommand);
  if (const ViewState* state = GetCurrentViewState()) RequestMenuUpdate(state->modeWord, state->view);
}

BOOL HandleDesignKey(HWND pane, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_KEYDOWN:
      // A held arrow key repeats this message, and each repeat nudges once more. The frame refresh
      // waits for the key's release below, so it is not run for every step.
      if (wParam == VK_LEFT || wParam == VK_UP || wParam == VK_RIGHT || wParam == VK_DOWN)
        NudgeSelection(static_cast<UINT>(wParam));
      else if (wParam == VK_DELETE)
        DeleteDesignSelection(pane);
      return FALSE;
    case WM_KEYUP:
      if (wParam == VK_LEFT || wParam == VK_UP || wParam == VK_RIGHT || wParam == VK_DOWN)
        RefreshFrame(kRefreshAfterNudge);
      return FALSE;
    case WM_CHAR:
      // Backspace is handled as a character, while the Delete key is handled on key down and
      // produces no character message, so one press deletes once.
      if (wParam == kBackspaceChar || wParam == kClearChar) DeleteDesignSelection(pane);
      return FALSE;
    default:
      return FALSE;
  }
}

WORD FirstSelectedObject() {
  WORD found = 0;
  WalkDrawingChain(ShownDesignPage(), false, [&](WORD index, ViewObjectEntry* entry) {
    if (entry->selected) found = index;
    // The callback's result tells the walk whether to go on, so it stops at the first selected
    // object.
    return found == 0;
  });
  return found;
}

WORD SelectionHasColumnBodyObject() {
  const ViewState* state = GetCurrentViewState();
  if (!state || !(state->displayFlags & kViewColumnArrangement)) return 0;
  WORD found = 0;
  WalkDrawingChain(ShownDesignPage(), false, [&](WORD, ViewObjectEntry* entry) {
    if (entry->selected && entry->placement.kind == kPlacementRepeatedBody) found = 1;
    return found == 0;
  });
  return found;
}

// Takes the selected objects from the back and attaches each at the head, so the frontmost is
// attached last. With A B C D from front to back and B and D selected, D goes first and then B,
// giving B D A C.
WORD BringSelectionToFront() {
  return Arrange([](ViewObjectTable* page) {
    const std::vector<WORD> chosen = SelectedInOrder(true);
    for (WORD index : chosen) {
      DetachFromDrawingChain(page, index);
      AttachAtDrawingHead(page, index);
    }
    return static_cast<WORD>(chosen.empty() ? 0 : 1);
  });
}

// The mirror of bringing to front: starting from the front and attaching at the tail, A B C D with
// B and D selected becomes A C B D.
WORD SendSelectionToBack() {
  return Arrange([](ViewObjectTable* page) {
    const std::vector<WORD> chosen = SelectedInOrder(false);
    for (WORD index : chosen) {
      DetachFromDrawingChain(page, index);
      AttachAtDrawingTail(page, index);
    }
    return static_cast<WORD>(chosen.empty() ? 0 : 1);
  });
}

WORD BringSelectionForward() {
  return Arrange([](ViewObjectTable* page) {
    WORD moved = 0;
    // Going from the front lets a block of selected neighbours move together: in A B C with B and
    // C selected, B passes A first, then C finds A in front of it and passes it too, giving B C A.
    for (WORD index : SelectedInOrder(false)) {
      const WORD front = page->entries[index - 1].previous;
      // An object behind a selected neighbour stays put, so a block already at the front keeps its
      // inner order.
      if (front == 0 || page->entries[front - 1].selected) continue;
      // The neighbour in front goes one place back, behind this one.
      if (SendObjectBackward(front)) moved = 1;
    }
    return moved;
  });
}

WORD SendSelectionBackward() {
  return Arrange([](ViewObjectTable* page) {
    WORD moved = 0;
    // Starts at the back for the same reason that bringing forward starts at the front: the
    // rearmost selected object makes room for the one before it.
    for (WORD index : SelectedInOrder(true)) {
      const WORD back = page->entries[index - 1].next;
      if (back == 0 || page->entries[back - 1].selected) continue;
      if (SendObjectBackward(index)) moved = 1;
    }
    return moved;
  });
}

// Builds the group in the shared NewObjectRecord, whose create message gathers the selected
// objects, and then adds that record to the page. Every refusal before the create message leaves
// the chain as it was.
WORD GroupSelection() {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !ShownDesignPage()) return 0;
  DrawSelectionHandles(TRUE);
  // The bounds call comes last because it also fills DragOutline, which the panel search and the
  // create message use.
  if (CountSelectedObjects() < 2 || SelectionHasColumnBodyObject() ||
      GetSelectedObjectsBounds(&DragOutline, nullptr, 0) < 2) {
    DrawSelectionHandles(TRUE);
    return 0;
  }
  // Must precede the create message, while the members are still selected objects of the chain.
  TakeUndoSnapshot();
  FindPanelForRect(DragOutline.left, DragOutline.top, &DragPanel);
  ObjectPlacement placement{DragPanel.kind, 0, DragPanel.layout};
  // The whole repeating panel places its objects in its record line.
  if (placement.kind == kPlacementRepeatingPanel) placement.kind = kPlacementRepeatedBody;
  SelectObjectPanelOrigin(&placement);
  InitViewObject(&NewObjectRecord);
  // The handler is set after the record is initialised and before the create message, which is
  // addressed to this record.
  SetObjectHandler(kObjectKindGroup, &NewObjectRecord);
  NewObjectRecord.placement = placement;
  SendObjectMessage(&NewObjectRecord, kObjectCreate, 0, reinterpret_cast<LPARAM>(&DragOutline));
  const WORD index = LOWORD(AddViewObject(NewObjectRecord, kAddOutsideTabOrder, placement));
  if (index == 0) {
    // The page took no group: its members go back into the chain at the front, still selected.
    ViewObjectTable* page = ShownDesignPage();
    const GroupMembers members = GetGroupMembers(&NewObjectRecord);
    WORD steps = 0;
    // The steps count limits the walk to the page's number of entries, so damaged links that form
    // a loop cannot keep it running.
    for (WORD i = members.oldest; i != 0 && i <= page->count && steps++ < page->count;) {
      // Read before the attach, which rewrites this entry's links. Going from oldest to newest and
      // attaching at the head leaves the newest in front, as it was inside the group.
      const WORD newer = page->entries[i - 1].previous;
      AttachAtDrawingHead(page, i);
      i = newer;
    }
    RecountSelection();
    RepaintPane(CurrentViewWindow);
    return 0;
  }
  // The members have left the chain, so the count is corrected before the toggle works on it, and
  // once more after the group alone has been selected.
  RecountSelection();
  ToggleObjectSelection(index, -1);
  RecountSelection();
  MarkChanged();
  RepaintPane(CurrentViewWindow);
  return index;
}

WORD UngroupSelection() {
  ViewObjectTable* page = ShownDesignPage();
  if (!page || CountSelectedObjects() == 0) return 0;
  DrawSelectionHandles(TRUE);
  WORD undone = 0;
  WORD steps = 0;
  // The loop follows the links itself because ungrouping replaces the current entry with its
  // members. It runs from the back toward the front and is bounded by the page's count.
  for (WORD i = page->drawTail; i != 0 && i <= page->count && steps++ < page->count;) {
    ViewObjectEntry* entry = &page->entries[i - 1];
    WORD following = entry->previous;
    if (entry->selected) {
      // The object gets its own index as lParam. An answer of 0 means that nothing was undone, as
      // for an object that is no group, and the walk goes on with the neighbour read beforehand.
      const LRESULT answer = SendObjectMessage(entry, kObjectUngroup, 0, i);
      if (answer) {
        ++undone;
        // The walk goes on in front of the members put back.
        const WORD newest = LOWORD(answer);
        // The members come back selected, so continuing among them would also undo groups nested
        // in this one. If the newest member is entry 7, the walk resumes at whatever lies in front
        // of 7; an index outside the page ends it.
        following = newest >= 1 && newest <= page->count ? page->entries[newest - 1].previous : 0;
      }
    }
    i = following;
  }
  RecountSelection();
  if (undone) MarkChanged();
  RepaintPane(CurrentViewWindow);
  return undone;
}

// The ranges are tested from the highest start downward, so each id is measured from the start of
// its own range: 5060 is a line colour with index 5060 - 5056 = 4.
DWORD ColourOfCommand(UINT id) {
  UINT first = IDM_FIRST_FILL_COLOR;
  if (id >= IDM_FIRST_SHADOW_COLOR)
    first = IDM_FIRST_SHADOW_COLOR;
  else if (id >= kFirstLineColour)
    first = kFirstLineColour;
  const auto* table =
      MainFrameWindow
          ? reinterpret_cast<const ColourTable*>(GetWindowLongPtr(MainFrameWindow, kFrameColourTableOffset))
          : nullptr;
  if (!table) return 0;
  const auto index = static_cast<WORD>(id - first);
  // An index past the end of the table gives 0, the same black as a missing table.
  return index < GetColourTableCount(table) ? GetColourTableColour(table, index) : 0;
}

void ApplyColourCommand(UINT id) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || id < IDM_FIRST_FILL_COLOR || id > IDM_LAST_LINE_COLOR) return;
  DrawAttributes change{};
  WORD mask = kAttributeFill;
  const DWORD colour = ColourOfCommand(id);
  // The mask names the one member of change that counts; the others stay zero and must not be
  // applied.
  if (id <= kLastFillColour) {
    change.fillColour = colour;
  } else if (id <= kLastLineColourOwn) {
    change.lineColour = colour;
    mask = kAttributeLine;
  } else {
    change.shadowColour = colour;
    mask = kAttributeShadow;
  }
  // A highlighted panel is tested before the object count, so it takes the colour even if objects
  // are counted as selected. Its call passes 0 where the selection's call passes the walk's head.
  if (view->currentPanel) {
    TakeUndoSnapshot();
    SendToSelectedObjects(reinterpret_cast<LPARAM>(&change), mask, 0, 0, kObjectAttributes);
  } else if (CountSelectedObjects() == 0) {
    // Nothing selected: the colour is the one new objects take; no object changes, nothing to undo.
    ApplyAttributeChange(&view->defaults, change, mask, 0);
  } else {
    TakeUndoSnapshot();
    SendToSelectedObjects(reinterpret_cast<LPARAM>(&change), mask, 0, SelectionWalkHead(), kObjectAttributes);
  }
  MarkChanged();
}

int MacroPickerFirstChoice() {
  if (CountSelectedObjects() != 1) return -1;
  ViewObjectEntry* only = ShownDesignEntry(FirstSelectedObject());
  if (!only) return -1;
  // The answer counts from 1 with 0 for none, so subtracting 1 gives the index, or -1 when no
  // macro is attached: an answer of 3 means choice 2.
  return static_cast<int>(SendObjectMessage(only, kObjectAttachedMacros, kObjectQueryFlag, 0)) - 1;
}

// Tries its own ids first and then hands the rest on in turn to the format, text, sort and panel
// commands. TRUE means the id was claimed, not that something changed.
BOOL RunDesignObjectCommand(HWND pane, UINT id) {
  ViewState* state = GetCurrentViewState();
  if (!state) return FALSE;
  switch (id) {
    case IDM_BRING_TO_FRONT:
      BringSelectionToFront();
      return TRUE;
    case IDM_SEND_TO_BACK:
      SendSelectionToBack();
      return TRUE;
    case IDM_BRING_FORWARD:
      BringSelectionForward();
      return TRUE;
    case IDM_SEND_BACKWARD:
      SendSelectionBackward();
      return TRUE;
    case IDM_GROUP:
      GroupSelection();
      return TRUE;
    case IDM_UNGROUP:
      UngroupSelection();
      return TRUE;
    case IDM_ALIGN:
      AlignSelection();
      return TRUE;
    case IDM_ATTACH_MACRO_MORE: {
      // A missing runner counts as a cancelled dialog. The snapshot waits until a choice is known,
      // so cancelling does not replace the existing undo record.
      const int choice = g_macroPicker ? g_macroPicker(MacroPickerFirstChoice()) : -1;
      if (choice != -1) {
        TakeUndoSnapshot();
        AttachMacroToSelection(choice);
        MarkChanged();
      }
      return TRUE;
    }
    case IDM_COLUMNS:
    case IDM_COLUMNS_ALT:
      DrawSelectionHandles(TRUE);
      // The handles are drawn once before the flag changes and once after, so each call sees its
      // own arrangement.
      state->displayFlags ^= kViewColumnArrangement;
      DrawSelectionHandles(TRUE);
      RequestCommandUiUpdate();
      return TRUE;
    case IDM_SHOW_DATA:
    case IDM_SHOW_DATA_ALT:
      ToggleDesignData(pane);
      return TRUE;
    case IDM_SHOW_RULER:
    case IDM_SHOW_RULER_ALT:
      state->displayFlags ^= kViewShowRulers;
      // The window is laid out again before the rulers are invalidated, since showing or hiding
      // them changes the room left for the pane.
      if (state->window) LayoutViewWindow(state->window);
      InvalidateRulers(0);
      RepaintPane(pane);
      RequestCommandUiUpdate();
      return TRUE;
    default:
      break;
  }
  // One test covers fill, line and shadow ids; ApplyColourCommand sorts them out. The pane is
  // repainted here because that function does not invalidate it.
  if (id >= IDM_FIRST_FILL_COLOR && id <= IDM_LAST_LINE_COLOR) {
    ApplyColourCommand(id);
    RepaintPane(pane);
    return TRUE;
  }
  if (RunDesignFormatCommand(pane, id)) return TRUE;
  if (RunDesignTextCommand(id)) return TRUE;
  if (id == IDM_ADD_REPEATING_PANEL) {
    CreateRepeatingPanel(pane);
    RefreshFrame(kRefreshAfterCommand);
    return TRUE;
  }
  if (id == IDM_SORT_ASCENDING || id == IDM_SORT_DESCENDING || id == IDM_DEFINE_SORT) {
    SortReportBySelection(pane, id);
    return TRUE;
  }
  // The last handler's answer is passed through, so an id that nobody claims comes back as FALSE.
  return RunDesignPanelCommand(pane, id);
}
