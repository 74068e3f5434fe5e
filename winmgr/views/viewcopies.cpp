// A copy is made apart from the document and joins its views only once it is whole, so a copy that
// runs out of memory half way is freed without ever having been listed or shown. The objects travel
// through the design clipboard's object stream, page by page, with the view window switched to the
// source to write them and to the copy to paste them.
#include "winmgr/views/viewcopies.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "classlib/except.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/styles/styles_ids.h"
#include "kernel.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "winmgr/grids/grid.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/objectpaste.h"
#include "winmgr/views/objectstream.h"
#include "winmgr/views/panelrect.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewunits.h"

namespace {

// What a view stores of its own settings ends where its working state begins.
constexpr std::size_t kStoredSettingsBytes = offsetof(ViewRecord, pages);

HGLOBAL CopyGlobalBlock(HGLOBAL source, DWORD length) {
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, length);
  if (!copy) return nullptr;
  const void* from = GlobalLock(source);
  void* to = GlobalLock(copy);
  if (from && to) std::memcpy(to, from, length);
  GlobalUnlock(copy);
  GlobalUnlock(source);
  if (!from || !to) {
    GlobalFree(copy);
    return nullptr;
  }
  return copy;
}

// A copy of the layout and its children under the parent; null, with nothing made, without memory.
BandLayout* CopyLayoutTree(const BandLayout* source, BandLayout* parent) {
  auto* copy = static_cast<BandLayout*>(AllocZeroMemory(sizeof(BandLayout)));
  if (!copy) return nullptr;
  *copy = *source;
  copy->parent = parent;
  copy->childCount = 0;
  copy->children = nullptr;
  copy->inViewBlock = 0;
  copy->extra = nullptr;
  if (source->extra && !(copy->extra = CopyGlobalBlock(source->extra, source->extraLength))) {
    FreeMemory(copy);
    return nullptr;
  }
  if (source->childCount == 0) return copy;
  // NOLINTNEXTLINE(bugprone-sizeof-expression): an array of links
  copy->children = static_cast<BandLayout**>(AllocZeroMemory(sizeof(BandLayout*) * source->childCount));
  for (WORD i = 0; copy->children && i < source->childCount; ++i) {
    BandLayout* child = CopyLayoutTree(source->children[i], copy);
    if (!child) break;
    copy->children[copy->childCount++] = child;
  }
  if (copy->childCount != source->childCount) {
    FreeBandLayoutTree(copy);
    return nullptr;
  }
  return copy;
}

WORD PageObjectCount(const ViewRecord* view, WORD page) {
  if (!view || !view->pages || page < 1 || page > view->pageCount) return 0;
  const ViewObjectTable& table = view->pages[page - 1];
  return table.entries ? static_cast<WORD>(table.count - table.freeCount) : WORD{0};
}

void ShowOn(HWND window, HANDLE view) {
  SetViewWindowView(window, view, ViewTitle::kKeepTitle);
  SetCurrentView(window);
}

// The source's stored settings over the copy's, the copy keeping its own printer setup, working
// state and (unless given one of the source's) its layout.
void TakeStoredSettings(ViewRecord* copy, const ViewRecord& source) {
  const HGLOBAL printer = copy->printerSetup;
  const DWORD printerSize = copy->printerSetupSize;
  std::memcpy(static_cast<void*>(copy), &source, kStoredSettingsBytes);
  copy->printerSetup = printer;
  copy->printerSetupSize = printerSize;
  copy->working = source.working;
  copy->extraPagesAcross = source.extraPagesAcross;
  copy->pixelsX = source.pixelsX;
  copy->pixelsY = source.pixelsY;
}

void NameCopy(ViewRecord* copy, const ViewRecord& source) {
  char format[kViewNameSize] = {};
  if (!LoadStringChecked(IDS_STYLE_COPY_OF, format, sizeof format)) return;
  // The string ends in a blank that separates what a style name gets appended; a view's name keeps
  // none.
  for (std::size_t n = std::strlen(format); n > 0 && format[n - 1] == ' '; --n) format[n - 1] = '\0';
  char name[2 * kViewNameSize] = {};
  std::snprintf(name, sizeof name, format, source.name);
  lstrcpyn(copy->name, name, sizeof copy->name);
}

struct PageStreams {
  HGLOBAL outside = nullptr;  // all but the title page's header and footer
  HGLOBAL title = nullptr;    // the title page's header and footer
  ~PageStreams() {
    if (outside) GlobalFree(outside);
    if (title) GlobalFree(title);
  }
};

// The source page's objects written (each header and footer set apart when the view has two), then
// pasted onto the copy's page: false when the copy's page does not end with as many objects.
bool CopyPageObjects(HWND window, HANDLE source, HANDLE copy, WORD page, bool twoSets) {
  ShowOn(window, source);
  SelectDesignPage(page);
  const ViewRecord* from = CurrentViewRecord();
  const WORD expected = PageObjectCount(from, page);
  PageStreams streams;
  if (twoSets) SelectHeaderFooterSet(FALSE);
  streams.outside = SerializeViewObjectsForClipboard(kStreamOutsideTitleAreas, FALSE);
  if (twoSets) {
    SelectHeaderFooterSet(TRUE);
    streams.title = SerializeViewObjectsForClipboard(kStreamTitleAreas, FALSE);
    SelectHeaderFooterSet(FALSE);
  }
  ShowOn(window, copy);
  SelectDesignPage(page);
  if (twoSets) SelectHeaderFooterSet(FALSE);
  RebuildPanelTable(nullptr);
  if (streams.outside) PasteViewObjects(streams.outside, 0, kPasteAsNew);
  if (streams.title) {
    SelectHeaderFooterSet(TRUE);
    PasteViewObjects(streams.title, 0, kPasteAsNew);
    SelectHeaderFooterSet(FALSE);
  }
  return PageObjectCount(CurrentViewRecord(), page) == expected;
}

// The layout, the objects and the grid of the source into the copy: false when one cannot be made.
bool CopyViewContents(HWND window, HANDLE source, HANDLE copy, ViewRecord* s, ViewRecord* c) {
  FreeBandLayoutTree(c->mainLayout);
  c->mainLayout = s->mainLayout ? CopyLayoutTree(s->mainLayout, nullptr) : nullptr;
  if (s->mainLayout && !c->mainLayout) return false;
  if (s->gridObject && !(c->gridObject = CloneViewGrid(s->gridObject))) return false;
  if (RebuildPanelTable(copy) != 0) return false;
  const bool twoSets = (s->kindFlags & kViewHasTitlePage) != 0;
  for (WORD page = 1; page <= s->pageCount; ++page)
    if (!CopyPageObjects(window, source, copy, page, twoSets)) return false;
  return true;
}

}  // namespace

void SelectHeaderFooterSet(BOOL alternate) {
  ViewRecord* view = CurrentViewRecord();
  if (!view) return;
  const bool shown = (view->kindFlags & kViewDesignShowsTitlePage) != 0;
  if (shown != (alternate != FALSE)) {
    const LongRect oldContent = GetViewContentRect(0);
    view->kindFlags ^= kViewDesignShowsTitlePage;
    FitMainLayoutToContent(oldContent);
  }
  RebuildPanelTable(nullptr);
}

Grid* CloneViewGrid(const Grid* grid) {
  if (!grid) return nullptr;
  GridSpec* spec = CreateGridSpec(grid);
  if (!spec) return nullptr;
  // A worksheet's record axis walks no rows of its own, which the grid's construction would take for
  // a part it could not make: the parts are attached to an empty grid instead.
  Grid* copy = ConstructGrid(grid->window, nullptr, false);
  if (copy) AttachGridSpec(copy, *spec);
  DestroyGridSpec(spec);
  return copy;
}

HANDLE DuplicateViewRecord(HANDLE, BOOL detached, BOOL blank) {
  ViewState* state = GetCurrentViewState();
  HANDLE source = CurrentViewHandle;
  ViewRecord* s = CurrentViewRecord();
  HWND window = state ? state->window : nullptr;
  if (!s || !window) return nullptr;
  const WORD designPage = state->designPage;
  const WORD sourceSet = static_cast<WORD>(s->kindFlags & kViewDesignShowsTitlePage);
  const WORD mode = state->modeWord;
  HANDLE copy = CreateViewRecord(s->document, s->kindFlags, nullptr, NewViewPlace::kNotAdded);
  ViewRecord* c = copy ? LockViewRecord(copy) : nullptr;
  bool whole = c != nullptr;
  try {
    if (whole) {
      TakeStoredSettings(c, *s);
      if (!detached) NameCopy(c, *s);
      if (blank) {
        c->pageCount = 1;
        c->kindFlags &= static_cast<WORD>(~kViewDesignShowsTitlePage);
        if (c->mainLayout) c->mainLayout->rect = c->bodyRect;
        whole = RebuildPanelTable(copy) == 0;
      } else {
        // The objects are written and placed in their panels as the design shows them.
        state->modeWord = kViewModeDesign;
        whole = CopyViewContents(window, source, copy, s, c);
      }
    }
  } catch (CException* e) {
    e->Delete();
    whole = false;
  }
  state->modeWord = mode;
  ShowOn(window, source);
  if ((s->kindFlags & kViewDesignShowsTitlePage) != sourceSet) SelectHeaderFooterSet(sourceSet != 0);
  SelectDesignPage(designPage ? designPage : 1);
  if (c) UnlockViewRecord(copy);
  if (whole && !detached) whole = AddViewToDocument(s->document, copy) != 0;
  if (!whole) {
    if (copy) FreeViewRecord(copy);
    ShowMemoryMessage(kMemoryMessageFailed);
    return nullptr;
  }
  RebuildPanelTable(copy);
  RebuildPanelTable(source);
  return copy;
}

int DuplicateCurrentView(HWND window) {
  SetCurrentView(window);
  if (!CommitViewChanges(1, 1, 0)) return 0;
  HANDLE copy = DuplicateViewRecord(CurrentViewHandle, FALSE, FALSE);
  if (!copy) return 0;
  return SwitchView(0, copy, FALSE);
}
