/*
 * Moves design objects between the current page, the clipboard and the view's undo record, with a
 * flat object stream as the common form. Cut, Clear and Undo go through DeleteSelectedObjects,
 * which streams the selection before unlinking it, and SetUndo then takes that stream over as the
 * view's undo record. Undo swaps: it removes what is selected, pastes the recorded stream back and
 * records what it removed, so a further Undo redoes. Clipboard data is either put there at once or
 * promised with null handles; for promises g_promisingView remembers which view has to render
 * them. Whoever holds a stream last frees it: the caller, the undo record or the clipboard.
 */
#include "winmgr/views/objectclipboard.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/selectionbits.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "kernel/memory.h"
#include "user.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/objectarithmetic.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/textfieldrefs.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/columnarrange.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/gridclipboard.h"
#include "winmgr/views/growth.h"
#include "winmgr/views/objectpaste.h"
#include "winmgr/views/objectpicture.h"
#include "winmgr/views/objectstream.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewunits.h"

namespace {

// The view that promised clipboard formats last: it renders them when the clipboard asks.
HWND g_promisingView = nullptr;

// The format is registered on the first call and the number kept, so writing, rendering and
// pasting all compare against the same value.
UINT ObjectStreamFormat() {
  static const UINT format = RegisterClipboardFormat(kDocumentClipboardFormat);
  return format;
}

void MarkChanged() {
  if (DocumentData* d = GetCurrentDocumentData()) d->modified = 1;
}

// What every handled design command ends with: the properties panel, the menus and the status bar
// brought up to date.
void AfterDesignChange(ViewState* state) {
  if (MainFrameWindow) SendMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 1);
  RequestMenuUpdate(state->modeWord, state->view);
  MarkChanged();
}

// The object edited in place, null when none.
ViewObjectEntry* EditedObject(ViewState* state) {
  // currentObject counts from 1, with 0 for none, so object 3 is entries[2]. An index past the
  // page's count or an entry without a handler also counts as nothing being edited.
  ViewObjectTable* page = CurrentDesignPage();
  if (!state || !state->currentObject || !page || state->currentObject > page->count) return nullptr;
  ViewObjectEntry* entry = &page->entries[state->currentObject - 1];
  return entry->handler ? entry : nullptr;
}

// The stream and the picture on the clipboard, which then owns both: false (both freed) when the
// clipboard could not be had.
bool PutObjectsOnClipboard(HGLOBAL stream, HGLOBAL picture) {
  if (!OpenClipboard(MainFrameWindow)) {
    if (stream) GlobalFree(stream);
    if (picture) {
      // The picture block only refers to its metafile by handle, so the metafile is deleted first;
      // freeing the block alone would leak it.
      if (const auto* p = static_cast<const METAFILEPICT*>(GlobalLock(picture))) {
        DeleteMetaFile(p->hMF);
        GlobalUnlock(picture);
      }
      GlobalFree(picture);
    }
    return false;
  }
  // Emptying makes the frame window the clipboard's owner and drops the previous contents, so it
  // has to come before any SetClipboardData.
  EmptyClipboard();
  g_promisingView = CurrentViewWindow;
  if (picture) SetClipboardData(CF_METAFILEPICT, picture);
  SetClipboardData(ObjectStreamFormat(), stream);
  CloseClipboard();
  return true;
}

HGLOBAL ViewKindText() {
  const ViewRecord* view = CurrentViewRecord();
  if (!view) return nullptr;
  const char* text = ViewKindOf(view->kindFlags) == kViewReport ? kReportClipboardText : kFormClipboardText;
  // The clipboard needs a movable block. It is zero-filled and larger than the text: the longer of
  // the two texts takes 16 of its 32 bytes, terminator included.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kViewClipboardTextSize);
  auto* bytes = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!bytes) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  std::memcpy(bytes, text, std::strlen(text) + 1);
  GlobalUnlock(block);
  return block;
}

}  // namespace

// Without picture the caller owns the returned stream. With picture the handle is only a sign of
// success, since the clipboard owns it by then and the caller must not free it.
HGLOBAL SerializeViewObjectsForClipboard(WORD choice, BOOL picture) {
  // A column's heading goes with its selected fields, and the stream says how wide the column was.
  HGLOBAL columns = choice == kStreamSelectedObjects && !picture ? BuildColumnList(nullptr, FALSE) : nullptr;
  DWORD span = kNoColumnSpan;
  if (columns)
    span = static_cast<DWORD>(ArrangeColumns(columns, kColumnsTakeAlong, nullptr, nullptr, nullptr));
  // Written between the take-along and the release, so that the headings are in the stream.
  // Without a column list the span stays kNoColumnSpan.
  HGLOBAL stream = WriteObjectStream(choice, span);
  if (columns) {
    ArrangeColumns(columns, kColumnsRelease, nullptr, nullptr, nullptr);
    GlobalFree(columns);
  }
  if (!picture) return stream;
  HGLOBAL drawn = MakeObjectsPicture(choice);
  return PutObjectsOnClipboard(stream, drawn) ? stream : nullptr;
}

// Answers a handle that the caller hands to the clipboard. The grid comes first and serves every
// format itself; a view in grid mode whose grid does not exist yet falls through to the formats
// below.
HANDLE RenderViewClipboardFormat(UINT format) {
  const ViewState* state = GetCurrentViewState();
  if (!state) return nullptr;
  // A worksheet or crosstab shown as its grid gives the grid's cells.
  if (state->modeWord & kViewModeGrid) {
    const ViewRecord* view = CurrentViewRecord();
    if (view && view->gridObject) return RenderGridData(format, view->gridObject);
  }
  // Asked for without the picture, because the other path would open and empty the clipboard that
  // is waiting for this data.
  if (format == ObjectStreamFormat()) return SerializeViewObjectsForClipboard(kStreamSelectedObjects, FALSE);
  if (format == CF_TEXT)
    return (state->modeWord & kViewModeBrowse) && !(state->modeWord & kViewModeDesign) ? ViewKindText()
                                                                                       : nullptr;
  if (format == CF_METAFILEPICT) return MakeViewPicture();
  return nullptr;
}

// A null result does not mean that nothing was deleted: without undo the objects go and no stream
// is returned.
HGLOBAL DeleteSelectedObjects(BOOL undo) {
  ViewObjectTable* page = CurrentDesignPage();
  if (!page || CountSelectedObjects() == 0) return nullptr;
  // The stream has to be taken while the objects are still linked and before the columns close up,
  // as it records their places and the column's width.
  HGLOBAL stream = undo ? SerializeViewObjectsForClipboard(kStreamSelectedObjects, FALSE) : nullptr;
  // A deleted column takes its heading and the columns on its right close the gap.
  if (HGLOBAL columns = BuildColumnList(nullptr, FALSE)) {
    ArrangeColumns(columns, kColumnsTakeAlong, nullptr, nullptr, nullptr);
    ArrangeColumns(columns, kColumnsClose, nullptr, nullptr, nullptr);
    GlobalFree(columns);
  }
  // Bounds the walk by the entry count at its start: with 3 entries at most 3 links are followed,
  // so a chain that loops back on itself still ends.
  WORD steps = 0;
  const WORD limit = page->count;
  for (WORD i = page->drawHead; i && i <= page->count && steps++ < limit;) {
    ViewObjectEntry& entry = page->entries[i - 1];
    // Read before the entry is unlinked, since its links cannot be relied on afterwards.
    const WORD behind = entry.next;
    if (entry.selected) {
      entry.selected = 0;
      SelectObjectPanelOrigin(&entry.placement);
      CallObjectInViewDC(&entry, kObjectSelectionHandles, 0, 0);
      UnlinkViewObject(i, TRUE, TRUE);
    }
    i = behind;
  }
  return stream;
}

// Takes ownership of the stream in every case; without a current view it is freed here, so callers
// never free it after the call.
void SetUndo(HGLOBAL stream, WORD kind) {
  ClearUndo();
  ViewState* state = GetCurrentViewState();
  if (!state) {
    if (stream) GlobalFree(stream);
    return;
  }
  if (kind == kUndoNothing) kind = stream ? kUndoObjects : kUndoCreated;
  state->undoKind = kind;
  state->undoHandle = stream;
  state->undoExtra = 0;
}

int CutOrCopySelection(UINT message) {
  ViewState* state = GetCurrentViewState();
  if (!state) return 0;
  // An object being edited gets the message before the selection or the mode is looked at, and the
  // command counts as handled whatever the object does with it.
  if (ViewObjectEntry* edited = EditedObject(state)) {
    SelectObjectPanelOrigin(&edited->placement);
    SendObjectMessage(edited, kObjectWindowMessage, message, reinterpret_cast<LPARAM>(state));
    return 1;
  }
  if (CountSelectedObjects() == 0 || !(state->modeWord & kViewModeDesign)) return 0;
  if (!SerializeViewObjectsForClipboard(kStreamSelectedObjects, TRUE)) return 0;
  if (message != WM_CUT) return 1;
  // The clipboard owns the stream made above, so the deletion makes a second one for the undo
  // record.
  SetUndo(DeleteSelectedObjects(TRUE), kUndoNothing);
  AfterDesignChange(state);
  RebuildGrowthTable();
  return 1;
}

int UndoDesignChange() {
  ViewState* state = GetCurrentViewState();
  if (!state) return 0;
  if (ViewObjectEntry* edited = EditedObject(state)) {
    SelectObjectPanelOrigin(&edited->placement);
    SendObjectMessage(edited, kObjectWindowMessage, WM_UNDO, reinterpret_cast<LPARAM>(state));
    ClearUndo();
    return 1;
  }
  switch (state->undoKind) {
    case kUndoKindValues:
      // Field values are undone elsewhere and its answer is passed straight on, without the design
      // refresh at the end.
      return UndoCurrentFieldChange();
    case kUndoColumnMove:
      if (!UndoColumnMove()) return 0;
      break;
    case kUndoObjects:
    case kUndoCreated: {
      // The record is taken out of the state, so that the new one does not free it.
      HGLOBAL kept = state->undoHandle;
      const WORD kind = state->undoKind;
      state->undoHandle = nullptr;
      state->undoKind = kUndoNothing;
      // A record that fails its check is dropped before anything is deleted: nothing is lost.
      ObjectStreamHeader head{};
      // Only kUndoObjects carries a stream to check; after kUndoCreated there is none, and undoing
      // just deletes the selected objects. On refusal the record is already out of the state, so a
      // repeated Undo finds nothing to do.
      if (kind == kUndoObjects && kept &&
          !ValidateObjectStreamBlock(kept, kObjectIndexLimit - 1, &head, nullptr)) {
        GlobalFree(kept);
        ReportRefusedObjectStream();
        return 0;
      }
      // Deleting goes by selection and the paste below selects what it restores, so the deletion
      // must come first or it would take the restored objects too. It also frees the entries they
      // may return to. After a cut of 3 objects with nothing selected since, this gives null, the
      // 3 come back selected and the new record is kUndoCreated; the next Undo deletes those 3 and
      // keeps their stream as kUndoObjects.
      HGLOBAL current = DeleteSelectedObjects(TRUE);
      if (kept) {
        PasteViewObjects(kept, 1, kPasteRestore);
        // Pasting only reads the stream, so it is still this function's to free.
        GlobalFree(kept);
      }
      SetUndo(current, kUndoNothing);
      if (!(state->displayFlags & kViewNoDataInDesign)) RelayoutView();
      break;
    }
    default:
      return 0;
  }
  if (HWND pane = CurrentViewWindow) UpdateWindow(pane);
  AfterDesignChange(state);
  return 1;
}

namespace {

// Text another program put on the clipboard: a new text object holding it at the top left of the
// form's body, as wide as its longest line and as high as its lines in the view's default font, and
// selected alone; Undo takes it away again.
int PasteTextAsObject(HANDLE clipboardText) {
  ViewRecord* view = CurrentViewRecord();
  const auto* locked = static_cast<LPCSTR>(GlobalLock(clipboardText));
  if (!view || !locked) return 0;
  // The length is bounded by the block's size, because another program's text may lack its
  // terminator.
  std::string text(locked, strnlen(locked, GlobalSize(clipboardText)));
  GlobalUnlock(clipboardText);
  text.resize(static_cast<std::size_t>(StripCarriageReturns(text.data())));
  if (text.empty()) return 0;
  const ObjectPlacement placement{kPlacementRepeatedBody, 1, view->mainLayout};
  SelectObjectPanelOrigin(&placement);
  // The default font has to be selected before the lines are measured, or the extents would belong
  // to another font.
  SelectDrawAttributes(view->defaults, 0, kSelectFont);
  HDC dc = TextReferenceDC ? TextReferenceDC : DrawingDC;
  LONG widest = 0;
  LONG lines = 0;
  // Each newline ends a line and the rest counts as one more, even when empty: "ab\ncd" gives 2
  // lines, and so does "ab\n". Empty lines add height but are not measured.
  for (std::size_t at = 0; at <= text.size(); ++lines) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    SIZE extent{};
    if (dc && end > at) GetTextExtentPoint32(dc, text.c_str() + at, static_cast<int>(end - at), &extent);
    widest = std::max<LONG>(widest, extent.cx);
    at = end + 1;
  }
  // One average character is left free on either side of the longest line.
  const LONG margin = HeldToShort(SelectedReferenceMetrics().tmAveCharWidth);
  const LONG width = ObjectDcLengthToView(HeldToShort(widest + 2 * margin));
  const LONG height = SelectedLineHeight() * std::max<LONG>(1, lines);
  const LONG inset = kViewUnitsPerInch / 4;
  const TextObjectCreation creation{LongRect{inset, inset, inset + width, inset + height}, text.c_str()};
  // The old selection has to go first: undoing kUndoCreated deletes whatever is selected, so the
  // new object must be the only one.
  DeselectAllObjects();
  SetUndo(nullptr, kUndoCreated);
  const WORD index = BuildViewObjectWith(kObjectKindText, placement, kTextCreateWithText,
                                         reinterpret_cast<LPARAM>(&creation), nullptr, nullptr);
  if (!index) return 0;
  ToggleObjectSelection(index, -1);
  if (HWND pane = CurrentViewWindow) InvalidateRect(pane, nullptr, TRUE);
  MarkChanged();
  return 1;
}

}  // namespace

int PasteClipboardIntoView() {
  ViewState* state = GetCurrentViewState();
  if (!state || !(state->modeWord & kViewModeDesign)) return 0;
  if (ViewObjectEntry* edited = EditedObject(state)) {
    // The edited text takes the clipboard's text at its caret.
    SelectObjectPanelOrigin(&edited->placement);
    SendObjectMessage(edited, kObjectWindowMessage, WM_PASTE, reinterpret_cast<LPARAM>(state));
    return 1;
  }
  if (!OpenClipboard(MainFrameWindow)) return 0;
  // The object stream is preferred over plain text. Both handles stay the clipboard's: they are
  // used before it is closed and are not freed here.
  HANDLE stream = GetClipboardData(ObjectStreamFormat());
  int pasted = 0;
  if (stream)
    pasted = PasteViewObjects(stream, 1, kPasteAsNew);
  else if (HANDLE text = GetClipboardData(CF_TEXT))
    pasted = PasteTextAsObject(text);
  CloseClipboard();
  if (!pasted) return 0;
  if (HWND pane = CurrentViewWindow) UpdateWindow(pane);
  AfterDesignChange(state);
  return 1;
}

int ClearDesignSelection() {
  ViewState* state = GetCurrentViewState();
  if (!state || !(state->modeWord & kViewModeDesign) || CountSelectedObjects() == 0) return 0;
  // Like Cut, but the clipboard keeps what it held; the deleted objects live on only in the undo
  // record.
  SetUndo(DeleteSelectedObjects(TRUE), kUndoNothing);
  AfterDesignChange(state);
  RebuildGrowthTable();
  return 1;
}

int OfferViewClipboardFormats() {
  if (!GetCurrentViewState() || !OpenClipboard(MainFrameWindow)) return 0;
  EmptyClipboard();
  g_promisingView = CurrentViewWindow;
  // A null handle promises the format: the system sends WM_RENDERFORMAT to the owning frame window
  // once a program asks for it.
  SetClipboardData(CF_TEXT, nullptr);
  SetClipboardData(CF_METAFILEPICT, nullptr);
  CloseClipboard();
  return 1;
}

// The clipboard is not opened here, because the program asking for the data already has it open.
// If the promising view's window has been closed since, the format stays without data.
void RenderPromisedClipboardFormat(UINT format) {
  if (!g_promisingView || !IsWindow(g_promisingView)) return;
  auto data = reinterpret_cast<HANDLE>(SendMessage(g_promisingView, kViewRenderFormatMessage, format, 0));
  if (data) SetClipboardData(format, data);
}
