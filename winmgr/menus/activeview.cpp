/*
 * Lets code question the active view window through functions that read the current view. An
 * ActiveViewScope switches the current view for its lifetime, so CurrentViewObject and the
 * selection searches speak of the active window only while such a scope lives. The searches pass
 * their results out of the callbacks through a context pointer.
 */
#include "winmgr/menus/activeview.h"

#include "datamgr/documents/selectionbits.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/viewwindow.h"

ActiveViewScope::ActiveViewScope() : saved_(CurrentViewWindow), entered_(ActiveViewWindow != nullptr) {
  if (entered_) SetCurrentView(ActiveViewWindow);
}

ActiveViewScope::~ActiveViewScope() {
  // Put back even when saved_ is null, so nested scopes unwind to the view each one found.
  if (entered_) SetCurrentView(saved_);
}

ViewState* ActiveViewScope::State() const {
  return entered_ ? GetCurrentViewState() : nullptr;
}

ViewRecord* ActiveViewScope::Record() const {
  return entered_ && GetCurrentViewState() ? CurrentViewRecord() : nullptr;
}

ViewObjectEntry* CurrentViewObject() {
  const ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  // Page and object numbers count from 1, with 0 for none: currentPage 2 and currentObject 3 give
  // entry 2 of pages[1].
  if (!state || !view || state->currentObject == 0 || !view->pages || view->currentPage == 0 ||
      view->currentPage > view->pageCount)
    return nullptr;
  ViewObjectTable& page = view->pages[view->currentPage - 1];
  return state->currentObject <= page.count ? &page.entries[state->currentObject - 1] : nullptr;
}

LRESULT ObjectTakesCommand(ViewObjectEntry* object, UINT id) {
  return SendObjectMessage(object, kObjectCommandState, id, 0);
}

bool AnySelectedObject(bool (*visit)(ViewObjectEntry* object, void* context), void* context) {
  struct Search {
    bool (*visit)(ViewObjectEntry*, void*);
    void* context;
    bool found;
  } search{visit, context, false};
  ForEachSelectedObject(
      SelectionChainHead(),
      [](ViewObjectEntry* object, void* data) {
        auto* s = static_cast<Search*>(data);
        s->found = s->visit(object, s->context);
        // Returning false ends the walk, so the first match is the last object asked.
        return !s->found;
      },
      &search);
  return search.found;
}

ViewObjectEntry* SingleSelectedObject() {
  if (CountSelectedObjects() != 1) return nullptr;
  ViewObjectEntry* single = nullptr;
  ForEachSelectedObject(
      SelectionChainHead(),
      [](ViewObjectEntry* object, void* data) {
        *static_cast<ViewObjectEntry**>(data) = object;
        return false;
      },
      &single);
  return single;
}
