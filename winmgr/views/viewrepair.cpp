#include "winmgr/views/viewrepair.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/fields/viewlayoutpasses.h"
#include "datamgr/records/viewstate.h"
#include "utils/handlelist.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/newviews.h"
#include "winmgr/views/objectwalks.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewswitching.h"

namespace {

std::vector<HANDLE> ListedViews(const DocumentData* d) {
  std::vector<HANDLE> views;
  for (const HandleListNode* node = d->views ? d->views->head : nullptr; node; node = node->next)
    views.push_back(reinterpret_cast<HANDLE>(node->value));
  return views;
}

bool MainTableGone(HANDLE view) {
  const ViewRecord* v = LockViewRecord(view);
  const bool gone = v && v->mainLayout && v->mainLayout->tableId == kNoTableAlt;
  UnlockViewRecord(view);
  return gone;
}

// The windows of the document's view states that show the view.
std::vector<HWND> WindowsShowing(const DocumentData* d, HANDLE view) {
  std::vector<HWND> windows;
  for (HANDLE handle : ListedViewStates()) {
    const ViewState* state = LockViewState(handle);
    if (state && state->document == d && state->view == view && state->window)
      windows.push_back(state->window);
    UnlockViewState(handle);
  }
  return windows;
}

// A band cannot break on a memo or picture field, nor on a calculated field that involves
// summaries; a field the document no longer has breaks nothing.
bool CannotGroupBy(const DocumentData* d, DWORD fieldId) {
  const FieldDescriptor* f = GetFieldDescriptor(d, fieldId);
  return !f || f->type == kMemoFieldType || f->type == kPictureFieldType ||
         (f->formula && (f->formula->flags & kFormulaSummaries));
}

void ClearInvalidBandFields(const DocumentData* d, BandLayout* layout) {
  for (WORD i = 0; i < layout->bandCount && i < kMaxBands; ++i) {
    BandEntry& band = layout->bands[i];
    if ((band.summaryFlags & kBandBreakMask) == kBandBreaksOnField && band.groupValue != kNoField &&
        CannotGroupBy(d, band.groupValue))
      band.groupValue = kNoField;
  }
}

// A picture-field object keeps its field only while it is a picture field, any other object only
// while it is not one.
void RebindObjectFields(const DocumentData* d, ViewRecord* v) {
  ForEachViewObject(v, [d](WORD, ViewObjectEntry* object) {
    const auto field =
        static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
    if (field == 0 || field == kNoField) return;
    const FieldDescriptor* f = GetFieldDescriptor(d, field);
    const bool picture = f && f->type == kPictureFieldType;
    const bool pictureObject = SendObjectMessage(object, kObjectGetKind, 0, 0) == kObjectKindPictureField;
    if (picture != pictureObject) SendObjectMessage(object, kObjectAttachedField, kObjectSetFlag, kNoField);
  });
}

// Every object placed in the layout or in a layout below it leaves every page.
void RemoveLayoutObjects(ViewRecord* v, const BandLayout* layout) {
  const WORD selected = v->currentPage;
  for (WORD p = 1; p <= v->pageCount; ++p)
    if (SelectViewObjectList(v, p)) RemoveObjectsOfPlacement(nullptr, layout);
  if (selected >= 1 && selected <= v->pageCount) SelectViewObjectList(v, selected);
  for (WORD i = 0; layout->children && i < layout->childCount; ++i)
    RemoveLayoutObjects(v, layout->children[i]);
}

// The repeating panels below the layout: one over a table that went, or over the main layout's own
// table, goes with its objects; the others keep what still holds.
void RepairChildLayouts(const DocumentData* d, HANDLE view, ViewRecord* v, BandLayout* layout) {
  const WORD mainTable = v->mainLayout->tableId;
  for (WORD i = 0; layout->children && i < layout->childCount;) {
    BandLayout* child = layout->children[i];
    if (child->tableId == kNoTableAlt || child->tableId == mainTable) {
      RemoveLayoutObjects(v, child);
      // The child takes itself out of the layout's children: the next one moves into its place.
      FreeBandLayoutTree(child);
      RebuildPanelTable(view);
      continue;
    }
    PruneLayoutKeys(child);
    ClearInvalidBandFields(d, child);
    RepairChildLayouts(d, view, v, child);
    ++i;
  }
}

void RepairView(const DocumentData* d, HANDLE view) {
  ViewRecord* v = LockViewRecord(view);
  if (!v) return;
  {
    CurrentViewScope current(v);
    if (v->mainLayout) {
      PruneLayoutKeys(v->mainLayout);
      ClearInvalidBandFields(d, v->mainLayout);
    }
    RebindObjectFields(d, v);
    if (v->mainLayout) RepairChildLayouts(d, view, v, v->mainLayout);
  }
  UnlockViewRecord(view);
}

// Takes the view out of the document, the windows that showed it showing the first remaining one
// instead: that view, or null when the view had to stay (no default form could be made).
HANDLE RemoveView(DocumentData* d, HANDLE view) {
  if (d->views->count < 2 && !FillNewView(kViewForm, 0, nullptr)) return nullptr;
  HANDLE first = RemoveViewFromDocument(d, view);
  if (!first) return nullptr;
  for (HWND window : WindowsShowing(d, view)) SetViewWindowView(window, first, ViewTitle::kKeepTitle);
  FreeViewRecord(view);
  return first;
}

}  // namespace

int RepairViewsAfterTableChange(DocumentData* d) {
  if (!d || !d->views) return 0;
  HWND window = nullptr;
  HANDLE shown = nullptr;
  if (const ViewState* state = GetCurrentViewState(); state && state->document == d) {
    window = state->window;
    shown = state->view;
  }
  std::vector<HWND> retitle;
  int replaced = 0;
  // Each removal starts the walk again; a document cannot lose more views than it had.
  for (size_t removals = ListedViews(d).size(); removals > 0; --removals) {
    HANDLE gone = nullptr;
    for (HANDLE view : ListedViews(d)) {
      if (MainTableGone(view)) {
        gone = view;
        break;
      }
    }
    if (!gone) break;
    const std::vector<HWND> showing = WindowsShowing(d, gone);
    HANDLE first = RemoveView(d, gone);
    if (!first) break;
    retitle.insert(retitle.end(), showing.begin(), showing.end());
    if (gone == shown) {
      shown = first;
      replaced = 1;
    }
  }
  for (HANDLE view : ListedViews(d)) RepairView(d, view);
  for (HWND w : retitle) {
    if (w == window) continue;
    HANDLE handle = GetViewStateHandle(w);
    const ViewState* state = LockViewState(handle);
    HANDLE view = state ? state->view : nullptr;
    UnlockViewState(handle);
    if (view) SetViewWindowView(w, view);
  }
  if (window && shown) {
    SetViewWindowView(window, shown, replaced ? ViewTitle::kRetitle : ViewTitle::kKeepTitle);
    SetCurrentView(window);
    RebuildPanelTable(shown);
  }
  return replaced;
}

void ListViewsOfTable(DocumentData* d, WORD table, std::vector<std::string>* deleted,
                      std::vector<std::string>* stripped) {
  if (!d) return;
  // Whether a layout below this one repeats the table's records.
  auto below = [table](const BandLayout* layout, auto& self) -> bool {
    for (WORD i = 0; layout->children && i < layout->childCount; ++i)
      if (layout->children[i]->tableId == table || self(layout->children[i], self)) return true;
    return false;
  };
  for (HANDLE view : ListedViews(d)) {
    const ViewRecord* v = LockViewRecord(view);
    if (v && v->mainLayout) {
      if (v->mainLayout->tableId == table) {
        if (deleted) deleted->emplace_back(v->name);
      } else if (below(v->mainLayout, below) && stripped) {
        stripped->emplace_back(v->name);
      }
    }
    UnlockViewRecord(view);
  }
}
