// The keys go in the columns' order across the record line, not the order the objects were
// selected in, so that the report sorts as it reads.
#include "winmgr/views/designsort.h"

#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/finds/applyfind.h"
#include "datamgr/records/sortkeys.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"
#include "resource/finds/sortcommand.h"
#include "utils/message.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designpage.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/relayout.h"

namespace {

// The most keys a sort takes from the selection.
constexpr WORD kMostSortFields = 16;

// A missing state counts as data not shown, so callers need no null test of their own.
bool DataShown(const ViewState* state) {
  return state && !(state->displayFlags & kViewNoDataInDesign);
}

}  // namespace

// Forcing the list makes this work outside column arrangement too, and the null placement limits
// it to the repeated body of the main layout. The list is already sorted by left edge, so the
// order of the keys comes from walking it once.
WORD GetSelectedColumnFields(DWORD* fields, WORD max) {
  HGLOBAL list = BuildColumnList(nullptr, TRUE);
  if (!list) return 0;
  WORD count = 0;
  if (const auto* bytes = static_cast<const BYTE*>(GlobalLock(list))) {
    const WORD listed = ColumnListCount(bytes);
    for (WORD i = 0; i < listed && count < max; ++i) {
      ViewObjectEntry* entry = ShownDesignEntry(ColumnListAt(bytes, i).index);
      // The test is for nonzero, so objects with the word 2, taken along by a column operation,
      // give their fields as well.
      if (!entry || !entry->selected) continue;
      const auto field =
          static_cast<DWORD>(SendObjectMessage(entry, kObjectAttachedField, kObjectQueryFlag, 0));
      // The count rises only when a field is stored, so skipped objects use no room: selected
      // objects answering 12, 0 and 15 fill fields[0] and fields[1] and return 2. Two objects on
      // one field store it twice.
      if (field != 0 && field != kNoField) fields[count++] = field;
    }
    GlobalUnlock(list);
  }
  // The list is the caller's to free, and this is reached even when the lock failed.
  GlobalFree(list);
  return count;
}

BOOL SortReportBySelection(HWND pane, UINT id) {
  const ViewRecord* view = CurrentViewRecord();
  const ViewState* state = GetCurrentViewState();
  if (!view || !state || !(view->kindFlags & kViewReport)) return FALSE;
  if (id == IDM_DEFINE_SORT) {
    RunSortCommand();
  } else {
    std::vector<DWORD> fields(kMostSortFields);
    const WORD count = GetSelectedColumnFields(fields.data(), kMostSortFields);
    // Leaving before the key list is created means there is nothing to delete on this path.
    if (count == 0) return FALSE;
    ExprList* keys = nullptr;
    if (EXPRCREATES(&keys) != 0) {
      ShowMemoryMessage(kMemoryMessageFailed);
      return FALSE;
    }
    const WORD ascending = id == IDM_SORT_ASCENDING ? 1 : 0;
    // The first key that cannot be appended ends the loop, and the sort is then not applied at
    // all, so a partial key list never reorders the records.
    bool made = true;
    for (WORD i = 0; i < count && made; ++i)
      made = AppendFieldKey(GetCurrentDocumentData(), &keys, fields[i], kDocumentReferences, ascending) == 0;
    if (made) ApplyFindAndSort(FindSortRequest{kRequestCurrentFind, keys, kRequestKeepRows, nullptr});
    // The list is deleted on both paths, which is why the failure return comes after it.
    EXPRDELS(keys);
    if (!made) return FALSE;
  }
  if (DataShown(state)) {
    RelayoutView();
    if (pane) InvalidateRect(pane, nullptr, TRUE);
  }
  return TRUE;
}
