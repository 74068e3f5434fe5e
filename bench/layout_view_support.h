// The view record of the benchmarks that lay out or step a view over a table: a view of the kind on
// letter-wide paper of the page height given, its record line the height given, shown by the current
// view state with the page rows installed; its one design page; and its release.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/pagestore.h"
#include "winmgr/views/viewrecords.h"

namespace bench {

// Letter paper in view units: an inch, the page's height of 11 inches and a record line of a
// quarter inch (44 lines a page).
inline constexpr LONG kViewInch = 23040;
inline constexpr LONG kLetterPageBottom = 11 * kViewInch;
inline constexpr LONG kQuarterInchLine = kViewInch / 4;

struct LayoutView {
  HANDLE view = nullptr;
  ViewRecord* record = nullptr;
};

// False when the record or its layout could not be made (what was made is left for CloseLayoutView).
inline bool OpenLayoutView(DocumentData* doc, ViewState* state, WORD kindFlags, LONG pageBottom,
                           LONG lineHeight, LayoutView* out) {
  out->view = NewViewRecord(&out->record);
  if (!out->view) return false;
  ViewRecord* r = out->record;
  r->document = doc;
  r->kindFlags = kindFlags;
  r->pageRect = LongRect{960, 0, 196800, pageBottom};
  r->printableRect = r->pageRect;
  r->bodyRect = r->pageRect;
  const LongRect line{960, 0, 196800, lineHeight};
  r->mainLayout = CreateBandLayout(1, 256, nullptr, &line);
  if (!r->mainLayout) return false;
  state->view = out->view;
  state->viewRecord = r;
  state->scaleWord = kViewScaleFull;
  state->labelCopies = 1;
  SetCurrentViewRecord(r);
  InstallPageRows();
  return true;
}

// Gives the view its one design page, made in the view's own blocks: the page, null without memory.
inline ViewObjectTable* MakeOnePage(ViewRecord* r) {
  r->pageCount = 1;
  r->currentPage = 1;
  r->pages = static_cast<ViewObjectTable*>(NewViewPiece(r, sizeof(ViewObjectTable)));
  r->inViewBlock |= kViewPagesInBlock;
  return r->pages;
}

inline void CloseLayoutView(LayoutView* v) {
  ResetPageTable();
  SetCurrentViewRecord(nullptr);
  if (v->view) {
    UnlockViewRecord(v->view);
    FreeViewRecordData(v->view);
  }
  *v = LayoutView{};
}

}  // namespace bench
