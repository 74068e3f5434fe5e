/*
 * Runs the Sort dialog on a private copy of the current record set's sort keys and, on OK, applies
 * the resulting list to the rows already found. Both entry points share one helper: one hands on
 * its status, the other tells whether a sort was applied.
 */
#include "resource/finds/sortcommand.h"

#include "datamgr/finds/applyfind.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "resource/finds/sortdialog.h"
#include "utils/memory.h"
#include "utils/message.h"

namespace {

// The dialog run and its sort applied: the status (0 when sorted or cancelled); applied tells which.
int SortThroughDialog(bool* applied) {
  *applied = false;
  const ViewState* view = GetCurrentViewState();
  if (!view) return 0;
  ExprList* list = nullptr;
  if (view->recordSet && view->recordSet->sortKeys) {
    list = static_cast<ExprList*>(CopyGlobalBlock(view->recordSet->sortKeys));
    if (!list) {
      ShowMemoryMessage(kMemoryMessageFailed);
      return kFindSortNoMemory;
    }
  }
  const WORD table = view->mainTable != kViewNoMainTable ? view->mainTable : 1;
  SortDialogRequest request{kSortViewRecords, table, 1, &list};
  int status = 0;
  if (RunSortDialog(&request) == 1) {
    status = ApplyFindAndSort({kRequestCurrentFind, list, kRequestKeepRows, nullptr});
    *applied = status == 0;
  }
  // OK in the dialog replaces the list through the request's slot, so this frees whichever list is
  // there now, after Cancel too.
  if (list) EXPRDELS(list);
  return status == kFindSortCancelled ? 0 : status;
}

}  // namespace

int RunSortCommand() {
  bool applied = false;
  return SortThroughDialog(&applied);
}

int RunViewSortDialog() {
  bool applied = false;
  SortThroughDialog(&applied);
  return applied ? 1 : 0;
}
