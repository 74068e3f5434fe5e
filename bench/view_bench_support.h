// A one-table document over a table file, with a browsing view state made current and the record
// sets' services and stepping installed as the program installs them at start-up, for the benchmarks
// that work through a view.
#pragma once

#include <cstdio>
#include <string>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace bench {

// Opens the table (without sharing) as table 1 named name of a new document at documentPath, and
// makes *state the current view state on it; *doc gets the document even when a later step failed, to
// be closed by CloseTableView. The cursors are left to the caller.
inline bool OpenTableView(const std::string& path, const std::string& documentPath, const char* name,
                          ViewState* state, DocumentData** doc) {
  *doc = nullptr;
  if (!AllocScratchBuffer()) return false;
  DocumentData* d = *doc = NewDocumentData(documentPath.c_str(), 0);
  if (d == nullptr) return false;
  SetCurrentDocument(d);
  FreeSubmem(d->tables);
  d->tables = static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, sizeof(TableDescriptor), d->pool));
  d->tableCount = 1;
  TableDescriptor* t = &d->tables[0];
  t->tableId = 1;
  if (SetTableFileName(d, t, path.c_str()) != 0) return false;
  std::snprintf(t->name, sizeof t->name, "%s", name);
  GetDatabaseTypeId(&t->typeId, 0);
  t->typeIndex = 0;
  BYTE options[12] = {0x08};  // without sharing
  if (OpenTableThroughDriver(0, 0, path.c_str(), &t->openTable, options) != 0) return false;
  if (!LoadTableFields(t, FALSE) || !LayoutTableRecord(t) || !LayoutTableRecord(d->calcTable) ||
      !LayoutTableRecord(d->pseudoTable) || LayoutRecordSlices() == nullptr)
    return false;
  state->document = d;
  state->mainTable = 1;
  state->modeWord = kViewModeBrowse;
  SetCurrentViewState(state);
  InstallRecordSetServices();
  InstallNavigation();
  return true;
}

// Frees what OpenTableView made, the view's cursors and edit buffer with it; *doc becomes null.
inline void CloseTableView(ViewState* state, DocumentData** doc) {
  if (*doc != nullptr) {
    FreeEditBuffer();
    FreeCursors(state->cursors, state->cursorCount);
    state->cursors = nullptr;
    state->cursorCount = 0;
    if (state->calcPool) DestroySubmemPool(state->calcPool);
    SetCurrentViewState(nullptr);
    FreeDocumentData(*doc, TRUE);
    SetCurrentDocument(nullptr);
    *doc = nullptr;
  }
  FreeScratchBuffer();
}

}  // namespace bench
