// The Sort dialog: the field lists, the sort list with its directions, the summary fields and the
// panels they are summarized on, and the sort specification built from the list. The fields' and
// summary keys' linked-field words mark what the sort list holds while the dialog is open, so that
// the field lists leave those out.
#include "resource/finds/sortdialog.h"

#include <cstdio>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/panelfields.h"
#include "datamgr/fields/summarykeys.h"
#include "datamgr/records/sortkeys.h"
#include "kernel.h"
#include "resource/fielddefinition/express.h"
#include "resource/finds/fieldchoicelists.h"
#include "resource/finds/findspecialcommand.h"
#include "resource/finds/sortdialog_ids.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/modalrunners.h"
#include "resource/views/viewhost.h"
#include "utils/fieldservices.h"
#include "utils/message.h"
#include "utils/submem.h"

// AddChosenField, RemoveChosenField and ClearChosenFields get the dialog but no control ids, so
// the template's ids have to equal the kChoice numbers; changing one set alone stops the build
// here.
static_assert(IDC_SORT_TABLES == kChoiceTables && IDC_SORT_FIELDS == kChoiceFields &&
                  IDC_SORT_KEYS == kChoiceChosen && IDC_SORT_CLEAR == kChoiceClearAll &&
                  IDC_SORT_ADD == kChoiceAdd && IDC_SORT_REMOVE == kChoiceRemove,
              "the Sort dialog's field lists are the shared choice lists");

namespace {

// The request and the summarized-on block are program-wide: one Sort dialog or page at a time.
SortDialogRequest* g_request = nullptr;
// The item data of the summarized-on combo are indexes into this block, so the two are emptied and
// refilled together by FillSummarizedOnList.
GrowBuffer* g_summarizedOn = nullptr;

// Bit 31 of a sort list row's item data, above the field id: id 0x00020003 sorted descending is
// kept as 0x80020003. The bit has to be masked off before the id is looked up.
constexpr DWORD kDescending = 0x80000000u;
constexpr DWORD kFieldFilter = kFieldListNoLinked | kFieldListNoSecondTable | kFieldListNonSummary |
                               kFieldListNoPicture | kFieldListNoMemo;  // 0x8350
constexpr DWORD kSummaryFilter =
    kFieldListNoLinked | kFieldListSortable | kFieldListNoPicture | kFieldListNoMemo;  // 0x8850
constexpr int kTextRoom = 256;

DocumentData* Document() {
  return GetCurrentDocumentData();
}

WORD CurrentMainTable() {
  return GetDocumentParts().CurrentMainTable();
}

// The view record of the current view, whose panels summaries are taken on (null: none).
HANDLE CurrentViewHandle() {
  return GetDocumentParts().CurrentView();
}

// Pages live in a host that closes them.
bool IsPage() {
  return g_request && (g_request->kind == kSortDefaultSorts || g_request->kind == kSortMacroStep);
}

// The default sorts keep one list per table, so with five lists table 3 uses lists[2], while table
// 0 or 6 gives null. The other kinds use lists[0]. Callers must expect null and still dispose of a
// list they have built.
ExprList** CurrentSlot() {
  SortDialogRequest* r = g_request;
  if (!r || !r->lists || r->count == 0) return nullptr;
  if (r->kind == kSortDefaultSorts)
    return r->table >= 1 && r->table <= r->count ? &r->lists[r->table - 1] : nullptr;
  return &r->lists[0];
}

LRESULT Item(HWND dialog, int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessage(dialog, id, msg, wParam, lParam);
}

int Selected(HWND dialog, int id) {
  return static_cast<int>(Item(dialog, id, LB_GETCURSEL));
}

DWORD SelectedData(HWND dialog, int id) {
  const int at = Selected(dialog, id);
  return at < 0 ? kNoField : static_cast<DWORD>(Item(dialog, id, LB_GETITEMDATA, static_cast<WPARAM>(at)));
}

void Enable(HWND dialog, int id, BOOL enable) {
  EnableWindow(GetDlgItem(dialog, id), enable);
}

BOOL Checked(HWND dialog, int id) {
  return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void FillFields(HWND dialog, WORD table) {
  FillFieldList(Document(), table, dialog, IDC_SORT_FIELDS, kFieldFilter);
}

// The direction buttons go dead, the focus leaving them for the field list.
void DisableDirections(HWND dialog) {
  // Windows leaves the focus on a control that gets disabled, and the keyboard would then go
  // nowhere, so the focus moves first.
  HWND focus = GetFocus();
  if (focus == GetDlgItem(dialog, IDC_SORT_ASCENDING) || focus == GetDlgItem(dialog, IDC_SORT_DESCENDING))
    SetFocus(GetDlgItem(dialog, IDC_SORT_FIELDS));
  // Id 0 lies outside the pair, so both buttons are cleared. OnFieldPicked relies on that to tell
  // when it must set the ascending default.
  CheckRadioButton(dialog, IDC_SORT_ASCENDING, IDC_SORT_DESCENDING, 0);
  Enable(dialog, IDC_SORT_ASCENDING, FALSE);
  Enable(dialog, IDC_SORT_DESCENDING, FALSE);
}

void EnableDirections(HWND dialog) {
  Enable(dialog, IDC_SORT_ASCENDING, TRUE);
  Enable(dialog, IDC_SORT_DESCENDING, TRUE);
}

const SummaryDefinition* SummaryDefinitionOf(const FieldDescriptor* f) {
  // The block is read as a definition only if it is large enough to hold one. Null sends
  // FillSummarizedOnList to the panels of the current view instead.
  if (!f->blockChain || GetSubmemSize(f->blockChain) < sizeof(SummaryDefinition)) return nullptr;
  return static_cast<const SummaryDefinition*>(f->blockChain);
}

// ---- Handlers -----------------------------------------------------------------------------------

void OnFieldPicked(HWND dialog, int list) {
  // The two field lists and the sort list share the direction buttons and the summarized-on combo,
  // so a pick in one clears the selection in the other two. When this list has lost its selection
  // but the other field list has one, the buttons stay as they are, since Add takes from either.
  const int other = list == IDC_SORT_FIELDS ? IDC_SORT_SUMMARY_FIELDS : IDC_SORT_FIELDS;
  if (Selected(dialog, list) >= 0) {
    Enable(dialog, IDC_SORT_ADD, TRUE);
    EnableDirections(dialog);
    // A direction already checked is kept, so that several fields can be added in a row with the
    // same one.
    if (!Checked(dialog, IDC_SORT_ASCENDING) && !Checked(dialog, IDC_SORT_DESCENDING))
      CheckRadioButton(dialog, IDC_SORT_ASCENDING, IDC_SORT_DESCENDING, IDC_SORT_ASCENDING);
    if (Selected(dialog, other) >= 0) ClearChoiceSelection(dialog, other);
    if (Selected(dialog, IDC_SORT_KEYS) >= 0) ClearChoiceSelection(dialog, IDC_SORT_KEYS);
    FillSummarizedOnList(dialog, IDC_SORT_SUMMARIZED_ON, SelectedData(dialog, list), &g_summarizedOn);
    return;
  }
  if (Selected(dialog, other) >= 0) return;
  Enable(dialog, IDC_SORT_ADD, FALSE);
  if (Selected(dialog, IDC_SORT_KEYS) < 0) DisableDirections(dialog);
}

void OnKeyPicked(HWND dialog) {
  Enable(dialog, IDC_SORT_CLEAR, Item(dialog, IDC_SORT_KEYS, LB_GETCOUNT) > 0);
  // The data still carries the direction bit: it sets the radio buttons below and is masked off
  // before the summarized-on list looks the key up. With no row selected the value is kNoField and
  // goes unused.
  const DWORD data = SelectedData(dialog, IDC_SORT_KEYS);
  if (Selected(dialog, IDC_SORT_KEYS) >= 0) {
    Enable(dialog, IDC_SORT_REMOVE, TRUE);
    EnableDirections(dialog);
    CheckRadioButton(dialog, IDC_SORT_ASCENDING, IDC_SORT_DESCENDING,
                     (data & kDescending) ? IDC_SORT_DESCENDING : IDC_SORT_ASCENDING);
    FillSummarizedOnList(dialog, IDC_SORT_SUMMARIZED_ON, data & ~kDescending, &g_summarizedOn);
    if (Selected(dialog, IDC_SORT_FIELDS) >= 0) ClearChoiceSelection(dialog, IDC_SORT_FIELDS);
    if (Selected(dialog, IDC_SORT_SUMMARY_FIELDS) >= 0) ClearChoiceSelection(dialog, IDC_SORT_SUMMARY_FIELDS);
    return;
  }
  Enable(dialog, IDC_SORT_REMOVE, FALSE);
  // The directions go dead only when none of the three lists has a selection left; a selected
  // field still needs them for the next Add.
  if (Selected(dialog, IDC_SORT_FIELDS) < 0 && Selected(dialog, IDC_SORT_SUMMARY_FIELDS) < 0) {
    SetFocus(GetDlgItem(dialog, IDC_SORT_FIELDS));
    DisableDirections(dialog);
  }
}

// The chosen entry of 141 as a panel reference; false when the block has none.
bool ChosenPanel(HWND dialog, SummarizedOnEntry* entry) {
  const LRESULT at = Item(dialog, IDC_SORT_SUMMARIZED_ON, CB_GETCURSEL);
  if (at < 0) return false;
  // The item's data, not its position in the combo, is the index into the block. A failed
  // CB_GETITEMDATA gives -1, which SummarizedOnAt turns away.
  const LONG index =
      static_cast<LONG>(Item(dialog, IDC_SORT_SUMMARIZED_ON, CB_GETITEMDATA, static_cast<WPARAM>(at)));
  const SummarizedOnEntry* e = SummarizedOnAt(g_summarizedOn, index);
  if (!e) return false;
  *entry = *e;
  return true;
}

void OnAdd(HWND dialog) {
  int source = IDC_SORT_FIELDS;
  int at = Selected(dialog, source);
  if (at < 0) {
    source = IDC_SORT_SUMMARY_FIELDS;
    at = Selected(dialog, source);
  }
  if (at < 0) return;
  DocumentData* d = Document();
  DWORD id = static_cast<DWORD>(Item(dialog, source, LB_GETITEMDATA, static_cast<WPARAM>(at)));
  if (source == IDC_SORT_FIELDS) {
    Item(dialog, source, LB_DELETESTRING, static_cast<WPARAM>(at));
  } else if (!CanSortOnField(id) && SummarizedOnCount(g_summarizedOn) > 0) {
    SummarizedOnEntry panel{};
    if (!ChosenPanel(dialog, &panel)) return;
    id = AddSummaryKey(d, id, CurrentViewHandle(), panel.panel, panel.panels);
    if (id == kNoField) return;
  }
  // A nonzero linked-field word means that the id is in the sort list already. AddSummaryKey
  // returns the same id for the same summary and panel, so adding that pair twice stops here,
  // while the same summary on another panel has its own id and passes.
  if (GetLinkedField(d, id) != 0) return;
  const DWORD data = Checked(dialog, IDC_SORT_DESCENDING) ? (id | kDescending) : id;
  const int added = AddChosenField(dialog, d, id, 0, data);
  ClearChoiceSelection(dialog, source);
  if (added < 0) return;
  Item(dialog, IDC_SORT_KEYS, LB_SETCURSEL, static_cast<WPARAM>(added));
  SetFocus(GetDlgItem(dialog, IDC_SORT_KEYS));
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the change is raised by hand for OnKeyPicked to set
  // the buttons and the summarized-on list.
  PostChoiceChange(dialog, IDC_SORT_KEYS);
}

void RefillFields(HWND dialog) {
  FillFields(dialog, ChoiceShownTable(dialog));
}

void OnRemove(HWND dialog) {
  const int at = Selected(dialog, IDC_SORT_KEYS);
  if (at < 0) return;
  const DWORD id = SelectedData(dialog, IDC_SORT_KEYS) & ~kDescending;
  const WORD table = FieldTable(id);
  // The field list shows one table at a time: with table 2 shown, a removed key of table 3 does
  // not belong in it, while one of table 2 does. Calculated fields and summary keys count as
  // belonging whatever table is shown.
  const bool listedAgain =
      table == ChoiceShownTable(dialog) || table == kCalcTableId || table == kVariableTableId;
  RemoveChosenField(dialog, Document(), at, id, listedAgain, &RefillFields);
}

void OnDirection(HWND dialog, BOOL descending) {
  const int at = Selected(dialog, IDC_SORT_KEYS);
  if (at < 0) return;
  DWORD data = SelectedData(dialog, IDC_SORT_KEYS);
  // Only the direction bit of the selected row changes. With no row selected the radio buttons
  // merely hold the direction that the next Add will use.
  data = descending ? (data | kDescending) : (data & ~kDescending);
  Item(dialog, IDC_SORT_KEYS, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(data));
}

void OnSummaries(HWND dialog) {
  RECT frame{};
  RECT button{};
  GetWindowRect(dialog, &frame);
  GetWindowRect(GetDlgItem(dialog, IDC_SORT_SUMMARIES), &button);
  LONG bottom = button.bottom + 6;
  // The gap below the button tells whether the dialog is folded. With the button's bottom at 300
  // and the frame's at 306 the gap is 6, so the frame grows to 10 below the summary list, say 430;
  // the next click finds a gap of 130 and folds it back to 306.
  if (frame.bottom - button.bottom <= 25) {
    RECT list{};
    GetWindowRect(GetDlgItem(dialog, IDC_SORT_SUMMARY_FIELDS), &list);
    bottom = list.bottom + 10;
  }
  SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OnSummarizedOnChosen(HWND dialog) {
  const int at = Selected(dialog, IDC_SORT_KEYS);
  if (at < 0 || SummarizedOnCount(g_summarizedOn) == 0) return;
  const DWORD data = SelectedData(dialog, IDC_SORT_KEYS);
  const DWORD id = data & ~kDescending;
  DocumentData* d = Document();
  // Only a summary key has a panel to change. For a plain field the combo's choice has no effect
  // on the row.
  const VariableEntry* key = FieldTable(id) == kVariableTableId ? GetSummaryKeyEntry(d, id) : nullptr;
  SummarizedOnEntry panel{};
  if (!key || !ChosenPanel(dialog, &panel)) return;
  const DWORD moved = AddSummaryKey(d, key->fieldId, CurrentViewHandle(), panel.panel, panel.panels);
  if (moved == kNoField || moved == id) return;
  // The marks have to follow the row: the old key becomes free to be added again, and OnAdd
  // refuses the new one as already listed. The row keeps its place and its direction.
  SetLinkedField(d, id, 0);
  SetLinkedField(d, moved, moved);
  Item(dialog, IDC_SORT_KEYS, LB_SETITEMDATA, static_cast<WPARAM>(at),
       static_cast<LPARAM>(moved | (data & kDescending)));
}

void OnTableChosen(HWND dialog) {
  const WORD table = ChoiceShownTable(dialog);
  SortDialogRequest* r = g_request;
  if (r && r->kind == kSortDefaultSorts && table != 0 && table != r->table) {
    if (ExprList** slot = CurrentSlot()) {
      // The rows are saved before r->table changes, because both CurrentSlot and
      // BuildSortSpecification read it. Going from table 1 to table 3 stores the rows in lists[0],
      // then FillSortList loads lists[2]. An empty sort list is stored as null.
      ExprList* built = BuildSortSpecification(dialog, nullptr, 0, 1, nullptr);
      if (*slot) EXPRDELS(*slot);
      *slot = built;
    }
    r->table = table;
    FillSortList(dialog);
  }
  // The fields are filled after the sort list, whose refill sets the in-use marks that the filter
  // goes by.
  FillFields(dialog, table);
  PostChoiceChange(dialog, IDC_SORT_FIELDS);
}

void OnOk(HWND dialog, LPARAM lParam) {
  // With no rows the result is null, so OK on an empty list clears the sort.
  ExprList* built = BuildSortSpecification(dialog, nullptr, 0, 1, nullptr);
  if (ExprList** slot = CurrentSlot()) {
    if (*slot) EXPRDELS(*slot);
    *slot = built;
  } else if (built) {
    EXPRDELS(built);
  }
  // A click on OK carries the button's window handle in lParam. An IDOK sent with lParam 0 stores
  // the list and leaves the dialog open.
  if (lParam != 0 && !IsPage()) EndDialog(dialog, 1);
}

BOOL OnInitDialog(HWND dialog, WPARAM wParam, LPARAM lParam) {
  // Set before anything else, since IsPage and CurrentSlot read the request through it.
  g_request = reinterpret_cast<SortDialogRequest*>(lParam);
  // A page is placed by its host, whatever the window manager's focus word says.
  if (wParam != 0 && !IsPage()) CenterWindowOnOwner(dialog, GetParent(dialog), FALSE);
  HWND tables = GetDlgItem(dialog, IDC_SORT_TABLES);
  FillTableList(Document(), tables, 0);
  LRESULT select = 0;
  if (g_request && g_request->kind == kSortOneTable) {
    // A table's item data has the form of a field id with field 0: table 3 is looked up as
    // 0x00030000. If it is not found, the first entry stays selected.
    const LRESULT found = FindListItemByData(tables, static_cast<LONG>(MAKELONG(0, g_request->table)));
    if (found >= 0) select = found;
  }
  SendMessage(tables, CB_SETCURSEL, static_cast<WPARAM>(select), 0);
  PostChoiceChange(dialog, IDC_SORT_TABLES);
  // The default sorts open on table 1, whatever the request held, so FillSortList below reads
  // lists[0].
  if (g_request && g_request->kind == kSortDefaultSorts) g_request->table = 1;
  if (g_request && (g_request->kind == kSortDefaultSorts || g_request->kind == kSortOneTable))
    ShowWindow(GetDlgItem(dialog, IDC_SORT_SUMMARIES), SW_HIDE);
  FillSortList(dialog);
  return TRUE;
}

BOOL OnCommand(HWND dialog, int id, int code, LPARAM lParam) {
  switch (id) {
    case IDC_SORT_TABLES:
      if (code == CBN_SELCHANGE) OnTableChosen(dialog);
      return TRUE;
    case IDC_SORT_FIELDS:
    case IDC_SORT_SUMMARY_FIELDS:
      if (code == LBN_SELCHANGE) OnFieldPicked(dialog, id);
      // A double-click stands for the Add button, so it counts only while that button is enabled.
      if (code == LBN_DBLCLK && IsWindowEnabled(GetDlgItem(dialog, IDC_SORT_ADD))) OnAdd(dialog);
      return TRUE;
    case IDC_SORT_KEYS:
      if (code == LBN_SELCHANGE) OnKeyPicked(dialog);
      if (code == LBN_DBLCLK && IsWindowEnabled(GetDlgItem(dialog, IDC_SORT_REMOVE))) OnRemove(dialog);
      return TRUE;
    case IDC_SORT_ADD:
      OnAdd(dialog);
      return TRUE;
    case IDC_SORT_REMOVE:
      OnRemove(dialog);
      return TRUE;
    case IDC_SORT_CLEAR:
      ClearChosenFields(dialog, Document());
      return TRUE;
    case IDC_SORT_ASCENDING:
    case IDC_SORT_DESCENDING:
      if (code == BN_CLICKED) OnDirection(dialog, id == IDC_SORT_DESCENDING);
      return TRUE;
    case IDC_SORT_SUMMARIES:
      // The macro page resizes itself with its host.
      if (!g_request || g_request->kind != kSortMacroStep) OnSummaries(dialog);
      return TRUE;
    case IDC_SORT_SUMMARIZED_ON:
      if (code == CBN_SELCHANGE) OnSummarizedOnChosen(dialog);
      return TRUE;
    case IDOK:
      OnOk(dialog, lParam);
      return TRUE;
    case IDCANCEL:
      if (!IsPage()) EndDialog(dialog, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

WORD SummarizedOnCount(const GrowBuffer* block) {
  return block ? static_cast<WORD>(block->used / sizeof(SummarizedOnEntry)) : 0;
}

const SummarizedOnEntry* SummarizedOnAt(const GrowBuffer* block, LONG index) {
  if (!block || index < 0 || index >= SummarizedOnCount(block)) return nullptr;
  return reinterpret_cast<const SummarizedOnEntry*>(block->pData) + index;
}

LONG AppendSummarizedOn(GrowBuffer** block, const SummarizedOnEntry& entry) {
  if (!*block) *block = CreateGrowBuffer(10 * sizeof(SummarizedOnEntry));
  if (!*block) return -1;
  // Success is judged by whether the used size grew. The new entry's index is the old size in
  // entries: with three stored, the next one is 3.
  const DWORD before = (*block)->used;
  AppendToGrowBuffer(*block, &entry, sizeof entry);
  if ((*block)->used == before) return -1;
  return static_cast<LONG>(before / sizeof entry);
}

void FreeSummarizedOnBlock(GrowBuffer** block) {
  if (!*block) return;
  GlobalFree(DetachGrowBuffer(*block));
  *block = nullptr;
}

GrowBuffer** SharedSummarizedOnBlock() {
  return &g_summarizedOn;
}

int DescribeSummaryPanel(HWND combo, DocumentData* document, HANDLE view, WORD table, DWORD panels,
                         WORD panel, WORD* count, GrowBuffer** block) {
  char text[kTextRoom] = "";
  // With a view, the view host words the panel, and -1 reports that it could not. Without one, the
  // text names the given table, or all databases when the table is 0.
  if (view) {
    const ViewHost& host = GetViewHost();
    if (!host.describeSummaryPanel ||
        !host.describeSummaryPanel(document, view, panels, panel, text, sizeof text))
      return -1;
  } else {
    char format[kTextRoom] = "";
    LoadStringChecked(table ? IDS_SUMMARY_ALL_RECORDS_IN : IDS_SUMMARY_ALL_DATABASES, format, sizeof format);
    LPCSTR name = table ? GetTableName(document, table) : nullptr;
    std::snprintf(text, sizeof text, format, name ? name : "");
  }
  const LONG index = AppendSummarizedOn(block, {view, table, panels, panel});
  if (index < 0) return kOutOfMemory;
  const LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (at < 0) {
    (*block)->used -= sizeof(SummarizedOnEntry);
    return kOutOfMemory;
  }
  SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), index);
  if (count) ++*count;
  return 0;
}

int FillSummarizedOnList(HWND dialog, int comboId, DWORD fieldId, GrowBuffer** block) {
  HWND combo = GetDlgItem(dialog, comboId);
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  FreeSummarizedOnBlock(block);
  DocumentData* d = Document();
  DWORD id = fieldId;
  WORD keyPanel = 0;
  // For a summary key, the underlying field decides what is offered, and the key's panel is
  // remembered so that it can be preselected.
  if (FieldTable(id) == kVariableTableId) {
    const VariableEntry* key = GetSummaryKeyEntry(d, id);
    if (!key) return 0;
    keyPanel = key->panel;
    id = key->fieldId;
  }
  const FieldDescriptor* f = FieldTable(id) == kCalcTableId ? GetFieldDescriptor(d, id) : nullptr;
  // Only a calculated field whose formula has summaries gets entries. Otherwise the combo is left
  // empty and the block null, so SummarizedOnCount gives 0 and OnAdd asks for no panel.
  if (!f || !f->formula || !(f->formula->flags & kFormulaSummaries)) return 0;
  *block = CreateGrowBuffer(10 * sizeof(SummarizedOnEntry));
  if (!*block) return kOutOfMemory;
  WORD count = 0;
  WORD select = 0;
  int status = 0;
  // A field with its own summary definition offers that single setting; without one, the panels of
  // the current view that hold the field are offered.
  if (const SummaryDefinition* s = SummaryDefinitionOf(f)) {
    HANDLE view = nullptr;
    WORD panel = 0;
    DWORD panels = 0;
    WORD table = 0;
    DecodeSummaryDefinition(s, &view, &panel, &panels, &table);
    status = DescribeSummaryPanel(combo, d, view, table, panels, panel, &count, block);
  } else {
    HANDLE view = CurrentViewHandle();
    auto* record = static_cast<ViewRecord*>(view);
    const DWORD panels = GetViewHost().panelTable ? GetViewHost().panelTable(view) : 0;
    for (WORD p = FindNextPanelWithField(id, record, kSummaryPanelsAfter); p != 0 && status != kOutOfMemory;
         p = FindNextPanelWithField(id, record, p)) {
      // Taken before the call below raises count, so it is the number of entries ahead of this
      // one: for panels 2, 5 and 7 and a key on 5, select is 1. A plain field has keyPanel 0,
      // which p never equals here, so the first entry is selected.
      if (p == keyPanel) select = count;
      status = DescribeSummaryPanel(combo, d, view, 0, panels, p, &count, block);
    }
  }
  if (status == kOutOfMemory) return kOutOfMemory;
  if (count) SendMessage(combo, CB_SETCURSEL, select, 0);
  return count;
}

// Finds or makes the key for this summary, view, panel and panel table. A key's id is its place in
// the block plus one, so entries must not move: the one at index 4 is key 5. kNoField means that
// no key could be had.
DWORD AddSummaryKey(DocumentData* d, DWORD summaryField, HANDLE view, WORD panel, DWORD panels) {
  if (!d) return kNoField;
  if (!d->variables) {
    d->variables = static_cast<VariableBlock*>(NewPoolBlock(sizeof(VariableBlock), d->pool));
    if (!d->variables) return kNoField;
  }
  VariableBlock* keys = d->variables;
  LONG free = -1;
  for (WORD i = 0; i < keys->count; ++i) {
    const VariableEntry& e = keys->entries[i];
    // An entry without a field is free. The first one is remembered, but the search goes on, since
    // a matching key may follow it.
    if (e.fieldId == kNoField) {
      if (free < 0) free = i;
      continue;
    }
    if (e.fieldId == summaryField && e.view == view && e.panel == panel && e.objectId == panels)
      return MakeFieldId(kVariableTableId, static_cast<WORD>(i + 1));
  }
  if (free < 0) {
    const DWORD size = (DWORD{keys->count} + 1) * sizeof(VariableEntry);
    if (keys->count == 0x7FFF || size > 0xFFFF) return kNoField;
    // The array grows by one entry, and the old one is freed only after the copy, so a failed
    // allocation leaves the existing keys usable.
    auto* grown = static_cast<VariableEntry*>(NewPoolBlock(size, d->pool));
    if (!grown) return kNoField;
    for (WORD i = 0; i < keys->count; ++i) grown[i] = keys->entries[i];
    if (keys->entries) FreeSubmem(keys->entries);
    keys->entries = grown;
    free = keys->count++;
  }
  VariableEntry& e = keys->entries[free];
  e = VariableEntry{};
  e.fieldId = summaryField;
  e.view = view;
  e.panel = panel;
  e.objectId = panels;
  return MakeFieldId(kVariableTableId, static_cast<WORD>(free + 1));
}

// Builds from the dialog's rows, each with its own direction, or from fieldIds with one direction
// for the lot, then added to existing. With a dialog a new list is made and the old one stays the
// caller's to free. AppendFieldKey takes the pointer's address, so callers must go on with the
// list returned here.
ExprList* BuildSortSpecification(HWND dialog, const DWORD* fieldIds, WORD count, WORD ascending,
                                 ExprList* existing) {
  DocumentData* d = Document();
  ExprList* list = dialog ? nullptr : existing;
  if (!list && EXPRCREATES(&list) != 0) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return existing;
  }
  const WORD table = dialog ? (g_request ? g_request->table : 0) : CurrentMainTable();
  const WORD items = dialog ? static_cast<WORD>(Item(dialog, IDC_SORT_KEYS, LB_GETCOUNT)) : count;
  for (WORD i = 0; i < items; ++i) {
    DWORD id = dialog ? static_cast<DWORD>(Item(dialog, IDC_SORT_KEYS, LB_GETITEMDATA, i)) : fieldIds[i];
    WORD up = ascending;
    if (dialog) {
      up = (id & kDescending) ? 0 : 1;
      id &= ~kDescending;
    }
    // A field the list already uses is passed over, as sorting by it a second time could not
    // change the order.
    if (list->count != 0 && EXPRUSESFLDS(list, id)) continue;
    const int status =
        CanSortOnField(id) ? AppendFieldKey(d, &list, id, kDocumentReferences, up) : kIndexKeyMissing;
    if (status == kOutOfMemory) {
      ShowMemoryMessage(kMemoryMessageFailed);
      break;
    }
    if (status != 0) {
      // From the dialog the user is told which field was left out; without it the field is skipped
      // silently. The remaining fields are still tried either way.
      if (dialog) {
        char text[kTextRoom] = "";
        FormatFieldReference(d, id, text, 0);
        ShowMessage(IDS_CANNOT_SORT_ON, MB_OK | MB_ICONEXCLAMATION, text);
      }
      continue;
    }
    // The table is set when the first key goes in. An existing list that already has keys keeps
    // the table it had.
    if (list->count == 1) SetSortSpecTable(list, table);
  }
  // A new list that got no keys is freed, and null from the dialog then means no sort. A list
  // passed in is never freed here.
  if (list->count == 0 && list != existing) {
    EXPRDELS(list);
    return existing;
  }
  return list;
}

void FillSortList(HWND dialog) {
  Item(dialog, IDC_SORT_KEYS, LB_RESETCONTENT);
  DocumentData* d = Document();
  // The marks are cleared before the rows are added, so fields of the list shown before become
  // available again. The summary list comes last, because its filter leaves out what the new rows
  // have marked.
  ResetFieldMarks(d);
  ExprList** slot = CurrentSlot();
  ExprList* list = slot ? *slot : nullptr;
  for (WORD i = 0; list && i < list->count; ++i) {
    // An entry's field is its first field reference. An entry without one cannot be shown as a row
    // and is left out.
    const DWORD id = GetKeyListTable(list, i);
    if (id == kNoField || id == 0) continue;
    AddChosenField(dialog, d, id, 0, list->entries[i].ascending ? id : (id | kDescending));
  }
  FillFieldList(d, 0, dialog, IDC_SORT_SUMMARY_FIELDS, kSummaryFilter);
  PostChoiceChange(dialog, IDC_SORT_SUMMARY_FIELDS);
  PostChoiceChange(dialog, IDC_SORT_KEYS);
}

INT_PTR CALLBACK SortDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog, wParam, lParam);
    case WM_COMMAND:
      return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam), lParam);
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      return HandleFieldListDrawing(dialog, msg, lParam);
    case WM_DESTROY:
      // The in-use marks mean nothing once the dialog is gone: other field pickers leave out marked
      // fields too.
      ResetFieldMarks(Document());
      FreeSummarizedOnBlock(&g_summarizedOn);
      g_request = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

LONG RunSortDialog(SortDialogRequest* request) {
  if (!request || !request->lists || request->count == 0) return 0;
  const INT_PTR answer =
      RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_SORT), ActiveOwnerWindow(), SortDialogProc,
                     reinterpret_cast<LPARAM>(request));
  // A dialog that could not be made is one memory refused.
  if (answer < 0) ShowMemoryMessage(kMemoryMessageFailed);
  // 1 means that OK has replaced the request's list, possibly by null. Cancel and a dialog that
  // could not be made both give 0.
  return answer == 1 ? 1 : 0;
}

LONG RunSortDialogOnCopy(WORD table, const ExprList* current, ExprList** chosen) {
  ExprList* list = nullptr;
  if (current) {
    list = static_cast<ExprList*>(CopyGlobalBlock(current));
    if (!list) {
      ShowMemoryMessage(kMemoryMessageFailed);
      return kOutOfMemory;
    }
  }
  // The request points at the local list, so OK frees the copy and puts the new list in its place;
  // the caller's current is never touched.
  SortDialogRequest request{kSortOneTable, table, 1, &list};
  if (RunSortDialog(&request) != 1) {
    if (list) EXPRDELS(list);
    return 0;
  }
  // On OK the new list passes to the caller, who frees it; it is null if the user emptied the
  // sort. What *chosen held before is overwritten without being freed, and on Cancel it is left
  // alone.
  if (chosen) {
    *chosen = list;
  } else if (list) {
    EXPRDELS(list);
  }
  return 1;
}
