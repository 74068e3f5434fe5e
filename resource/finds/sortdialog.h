// The Sort dialog: one dialog procedure for four hosts (the view's Sort command, the default-sort
// page of Preferences, a dialog sorting one given table, the macro editor's Sort step page) that
// states the sort keys of a table, each ascending or descending, summaries on a chosen summary panel
// among them. Its result is a sort specification (an ExprList); the dialog never sorts.
#pragma once

#include "expr/velqexpr.h"
#include "user.h"
#include "utils/buffers.h"
#include "wintypes.h"

struct DocumentData;

// The host kinds of a request.
inline constexpr WORD kSortViewRecords = 1;   // the view's Sort command: template 32714
inline constexpr WORD kSortDefaultSorts = 2;  // the Preferences default-sort page: template 26490
inline constexpr WORD kSortOneTable = 3;      // a host sorting one given table: template 32714
inline constexpr WORD kSortMacroStep = 4;     // the macro editor's Sort step page: template 32425

// What a host hands the dialog. The dialog replaces the list element it works on and frees the one
// it replaces; a null element is no sort.
struct SortDialogRequest {
  WORD kind;  // kSortViewRecords ... kSortMacroStep
  // Kind 1 the view's main table, kind 3 the table to sort, kind 2 the table whose sort is shown
  // (set to 1 when the page opens and changed as the user picks tables), kind 4 1.
  WORD table;
  WORD count;        // elements of lists: kind 2 the document's table count, else 1
  ExprList** lists;  // kind 2 uses element table - 1, every other kind element 0
};

// One choice of a "summarized on" combo box (item data = the entry's index in the block): the
// summary panel of a view, or all records of one table or of every table.
struct SummarizedOnEntry {
  HANDLE view;   // the view record whose panel is meant; null for an "all records" summary
  WORD table;    // the table of an "all records in" summary, 0 all databases
  DWORD panels;  // the view's panel table (the object id the document keeps for it)
  WORD panel;    // the panel number within the view; summary panels are numbered from 256
};

// The entries behind a combo box's items: a growable block of SummarizedOnEntry records.
// Null is an empty block.
WORD SummarizedOnCount(const GrowBuffer* block);
// The entry of an index, null outside the block.
const SummarizedOnEntry* SummarizedOnAt(const GrowBuffer* block, LONG index);
// Appends a copy of the entry: its index, or -1 when memory is refused (the block then as before).
// Makes the block when *block is null.
LONG AppendSummarizedOn(GrowBuffer** block, const SummarizedOnEntry& entry);
// Frees the block and nulls the pointer.
void FreeSummarizedOnBlock(GrowBuffer** block);

// The block of the open Sort dialog or page, shared with the Formula dialog's running-summary page
// for its combo box: program-wide, since only one of them is open at a time.
GrowBuffer** SharedSummarizedOnBlock();

// Fills the combo box (the dialog's control comboId: 141 in the Sort dialog) with the summary panels
// the field can be summarized on, replacing the block's entries. For a summary key the field it
// stands for is taken and the key's own panel selected; only calculated fields whose formula is a
// summary get entries. A definition naming a panel (or all records of a table) gives that one entry;
// without one every panel of the current view showing the field, from 256 up. The remembered entry
// (the first when none) is selected. The number of entries, or -1000 when memory runs out.
int FillSummarizedOnList(HWND dialog, int comboId, DWORD fieldId, GrowBuffer** block);

// Appends the entry and the panel's description to the combo box, the item data being the entry's
// index; *count counts the items added. The descriptions: "Summary of all records in %s", "Summary of
// all records in all databases", or the view's text for its panel. 0, -1000 when memory runs out, or
// -1 when the view side cannot describe the panel (nothing appended).
int DescribeSummaryPanel(HWND combo, DocumentData* document, HANDLE view, WORD table, DWORD panels,
                         WORD panel, WORD* count, GrowBuffer** block);

// The summary key binding the summary field to one panel of one view: the document's key of those
// four words, made (in a free slot, else a new entry) when there is none. Its id (table 32765), or
// 0xAAAAAAAA when none can be made. Keys stay in the document when the dialog is cancelled.
DWORD AddSummaryKey(DocumentData* document, DWORD summaryField, HANDLE view, WORD panel, DWORD panels);

// The sort list built from the dialog's list 105 (dialog non-null), or from the field ids given in
// code, all with the ascending flag, appended to the existing list when one is given (dialog null).
// Duplicates are skipped; a field that cannot be sorted on or does not compile is named in message
// 55647 (dialog use) and left out. The list (an existing one may have moved as it grew: use the answer),
// or null when no key was taken and none was given.
ExprList* BuildSortSpecification(HWND dialog, const DWORD* fieldIds, WORD count, WORD ascending,
                                 ExprList* existing);

// Refills list 105 from the request's current list, the fields' in-use marks set again.
void FillSortList(HWND dialog);

// The dialog procedure of the four hosts. Pages (kinds 2 and 4) get WM_INITDIALOG with wParam 0 and
// lParam the request, and WM_COMMAND IDOK with lParam 0 to build their result without closing.
INT_PTR CALLBACK SortDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs template 32714 for a request of kind 1 or 3: 1 on OK (the request's element holds the new
// list, or null when the list was left empty), 0 on Cancel or failure.
LONG RunSortDialog(SortDialogRequest* request);
// The dialog sorting one table (kind 3) on a copy of the current sort (null: none), which stays as
// it is: 1 on OK with *chosen the new list (null when left empty), 0 on Cancel, -1000 when the copy
// cannot be made (after the memory message).
LONG RunSortDialogOnCopy(WORD table, const ExprList* current, ExprList** chosen);
