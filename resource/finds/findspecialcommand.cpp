#include "resource/finds/findspecialcommand.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/finds/applyfind.h"
#include "datamgr/finds/findspecialpass.h"
#include "datamgr/finds/storedfindlist.h"
#include "datamgr/finds/storedfinds.h"
#include "datamgr/records/findsort_ids.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "resource/finds/findspecial.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/modalrunners.h"
#include "user.h"
#include "utils/memory.h"
#include "utils/message.h"

namespace {

// The find is applied to the rows found so far, and its failures are the caller's to tell.
constexpr WORD kFindSpecialRequestFlags = kRequestQuiet | kRequestKeepRows;

SHORT TakeFirstReference(BYTE* reference, ExprContext context) {
  *reinterpret_cast<DWORD*>(context) = ReadLE32(reference + 1);
  return 1;
}

// A list of the caller's own from the stored find's keys: a stored list's handle word may name
// another block (a list read from a file, or copied byte for byte), so it is never used in place.
// Null when the find has none or memory fails.
ExprList* CopyStoredKeys(HGLOBAL stored) {
  if (!stored) return nullptr;
  const auto* list = static_cast<const ExprList*>(GlobalLock(stored));
  ExprList* copy = list && list->count ? static_cast<ExprList*>(CopyGlobalBlock(list)) : nullptr;
  GlobalUnlock(stored);
  return copy;
}

// The stored find takes the list (null: none), freeing its old one.
void StoreKeys(StoredFind& find, ExprList* list) {
  if (find.specialKeys) GlobalFree(find.specialKeys);
  find.specialKeys = list ? list->handle : nullptr;
}

bool HasKeys(const StoredFind& find) {
  if (!find.specialKeys) return false;
  const auto* list = static_cast<const ExprList*>(GlobalLock(find.specialKeys));
  const bool any = list && list->count != 0;
  GlobalUnlock(find.specialKeys);
  return any;
}

// The stored find the run works on: a copy of the view's current find (its conditions and Find
// Special settings kept) with the run flag, else a new empty one. 0 when none can be had.
WORD FindForRun(DocumentData* d, const ViewState* state, BOOL run) {
  const WORD current = run && state && state->recordSet ? state->recordSet->storedFind : WORD{0};
  if (current == 0 || current > d->findCount) return NewStoredFind(d, FALSE);
  const WORD copy = CopyStoredFind(d, d, current, TRUE);
  if (copy == 0) return 0;
  StoredFind& find = d->finds[copy - 1];
  if (!IsFindSpecialKind(find.specialKind) || !HasKeys(find)) find.specialKind = kFindSpecialDuplicates;
  return copy;
}

}  // namespace

DWORD GetKeyListTable(const ExprList* keys, WORD entry) {
  DWORD id = kNoField;
  if (!keys || entry >= keys->count) return id;
  auto* code = reinterpret_cast<FormulaCode*>(const_cast<BYTE*>(reinterpret_cast<const BYTE*>(keys)) +
                                              keys->entries[entry].codeOffset);
  EXPRFINDFLD(code, &TakeFirstReference, reinterpret_cast<ExprContext>(&id));
  return id;
}

int RunFindSpecialDialog(FindSpecialRequest* request) {
  const INT_PTR answer =
      RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_FIND_SPECIAL), ActiveOwnerWindow(),
                     FindSpecialDialogProc, reinterpret_cast<LPARAM>(request));
  if (answer < 0) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  return static_cast<int>(answer);
}

int RunFindSpecial(BOOL showDialog, BOOL run, WORD* kind, ExprList** keys) {
  DocumentData* d = GetCurrentDocumentData();
  ViewState* state = GetCurrentViewState();
  // Without a view there is no found set to search.
  if (!d || !state) return 0;
  const bool keysGiven = keys && *keys && (*keys)->count != 0;
  if (run && keysGiven && FieldTable(GetKeyListTable(*keys, 0)) != GetViewRootTable(state)) {
    ShowMessage(IDS_FIND_SPECIAL_OTHER_TABLE, MB_OK | MB_ICONSTOP);
    return IDS_FIND_SPECIAL_OTHER_TABLE;
  }
  const WORD n = FindForRun(d, state, run);
  if (n == 0) return 0;
  AddStoredFindRef(n);
  if (keysGiven) {
    ExprList* copy = static_cast<ExprList*>(CopyGlobalBlock(*keys));
    if (!copy) {
      ShowMemoryMessage(kMemoryMessageFailed);
      ReleaseStoredFind(n);
      return kFindSortNoMemory;
    }
    StoreKeys(d->finds[n - 1], copy);
    if (kind && IsFindSpecialKind(*kind)) d->finds[n - 1].specialKind = *kind;
  }

  int answer = 0;
  bool confirmed = false;
  bool cancelled = false;
  bool ask = showDialog != FALSE;
  for (;;) {
    if (ask) {
      StoredFind& find = d->finds[n - 1];
      FindSpecialRequest request{CopyStoredKeys(find.specialKeys), find.specialKind, nullptr};
      if (!request.keys || !IsFindSpecialKind(request.kind)) request.kind = kFindSpecialDuplicates;
      if (RunFindSpecialDialog(&request) == 0) {
        if (request.keys) EXPRDELS(request.keys);
        cancelled = true;
        break;
      }
      StoredFind& chosen = d->finds[n - 1];
      StoreKeys(chosen, request.keys);
      chosen.specialKind = request.kind;
      confirmed = true;
    }
    if (!run || !HasKeys(d->finds[n - 1])) break;
    answer =
        ApplyFindAndSort(FindSortRequest{static_cast<SHORT>(n), nullptr, kFindSpecialRequestFlags, nullptr});
    if (answer != kFindSortNoRecords || keysGiven) break;
    if (ShowMessage(IDS_FIND_NO_RECORDS, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDNO) break;
    ask = true;
  }

  if (!run && keys) {
    if (confirmed) {
      ExprList* copy = CopyStoredKeys(d->finds[n - 1].specialKeys);
      if (*keys) EXPRDELS(*keys);
      *keys = copy;
      if (kind) *kind = d->finds[n - 1].specialKind;
    } else if (cancelled) {
      answer = kFindSpecialDialogCancelled;
    }
  }
  ReleaseStoredFind(n);
  return answer;
}
