#include "winmgr/views/newviews.h"

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewswitching.h"

namespace {

constexpr WORD kFirstTable = 1;
// The default form is counted once as it is built and once more as the default.
constexpr WORD kDefaultFormCounts = 2;

// The bit a form letter adds to a form's.
constexpr WORD kLetterBit = kViewFormLetter & ~kViewForm;

bool IsPlainForm(WORD kind) {
  return (kind & kViewForm) && !(kind & kLetterBit);
}

}  // namespace

HANDLE FillNewView(WORD kind, WORD, const ViewSpecification*) {
  DocumentData* d = GetCurrentDocumentData();
  if (!d || !IsPlainForm(kind)) return nullptr;
  HANDLE view = CreateViewRecord(d, kViewForm, nullptr);
  if (!view) return nullptr;
  if (ViewRecord* v = LockViewRecord(view)) {
    v->mainLayout->tableId = d->tableCount ? kFirstTable : kNoTableAlt;
    UnlockViewRecord(view);
  }
  WORD& counter = d->viewNameCounters[ViewKindCounter(kViewForm)];
  counter = static_cast<WORD>(counter + kDefaultFormCounts);
  const ViewState* state = GetCurrentViewState();
  if (state && state->document == d && state->window) {
    HWND window = state->window;
    SetViewWindowView(window, view);
    SetCurrentView(window);
  }
  RebuildPanelTable(view);
  return view;
}
