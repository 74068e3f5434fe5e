#include "winmgr/views/viewrecords.h"

#include "datamgr/documents/documentparts.h"
#include "utils/handlelist.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewunits.h"

void ForgetViewRecord(HANDLE view) {
  if (!view) return;
  if (CurrentViewHandle == view) {
    UnlockViewRecord(CurrentViewHandle);
    CurrentViewHandle = nullptr;
    SetCurrentViewRecord(nullptr);
  }
  for (HANDLE handle : ListedViewStates()) {
    ViewState* state = LockViewState(handle);
    if (state && state->view == view) {
      state->view = nullptr;
      state->viewRecord = nullptr;
    }
    UnlockViewState(handle);
  }
}

void FreeViewRecord(HANDLE view) {
  ForgetViewRecord(view);
  FreeViewRecordData(view);
}

HANDLE RemoveViewFromDocument(DocumentData* document, HANDLE view) {
  if (!document || !document->views || document->views->count < 2) return nullptr;
  if (!HandleListRemoveValue(document->views, ToListHandle(view))) return nullptr;
  GetDocumentParts().DetachOleView(document, view);
  if (document->viewCount) --document->viewCount;
  return reinterpret_cast<HANDLE>(document->views->head->value);
}

WORD SetViewColumns(ViewRecord* view, WORD n) {
  if (n > kMaxViewColumns) return 0;
  ViewRecord* v = view ? view : CurrentViewRecord();
  if (!v) return 0;
  const LongRect content = GetViewRecordContentRect(v, v->currentPage);
  const LONG width = (content.right - content.left) / (n + 1);
  v->columnCount = n;
  for (WORD i = 0; i <= n; ++i) v->columnStarts[i] = content.left + i * width;
  return n;
}
