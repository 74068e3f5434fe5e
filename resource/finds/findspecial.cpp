/*
 * Runs the dialog that picks fields and a kind of find, duplicates or distinct, and hands both
 * back in a FindSpecialRequest. InstallFindSpecialDialog registers the two handlers:
 * InitFindSpecial fills the controls from the request and stores the dialog in it, and
 * FindSpecialCommand relies on that to act on later clicks. Changes to the lists are posted as
 * selection changes, whose handlers enable the buttons and let only one of the two lists keep a
 * selection. OK builds a key list from the chosen fields, while Cancel ends with 0 and leaves the
 * request's keys and kind alone.
 */
#include "resource/finds/findspecial.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/finds/findspecialpass.h"
#include "datamgr/records/sortkeys.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"
#include "resource/finds/fieldchoicelists.h"
#include "resource/finds/findspecialcommand.h"
#include "resource/finds/sortdialog_ids.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/modalrunners.h"
#include "user.h"
#include "utils/fieldfilter.h"
#include "utils/message.h"
#include "utils/propatoms.h"

// The linked-field flag is what keeps fields already chosen out of the field list.
static_assert(kFindSpecialFieldFilter == (kFieldListNoLinked | kFieldListNoSecondTable |
                                          kFieldListNoCalculated | kFieldListNoPicture | kFieldListNoMemo));

// The shared list helpers use their own ids, so both sets have to name the same controls or a
// helper would change the wrong one.
static_assert(IDC_FIND_SPECIAL_TABLES == kChoiceTables && IDC_FIND_SPECIAL_FIELDS == kChoiceFields &&
              IDC_FIND_SPECIAL_KEYS == kChoiceChosen);

namespace {

constexpr int kTextRoom = 256;

DocumentData* Document() {
  return GetCurrentDocumentData();
}

LRESULT Item(HWND dialog, int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessage(dialog, id, msg, wParam, lParam);
}

int Selected(HWND dialog, int id) {
  return static_cast<int>(Item(dialog, id, LB_GETCURSEL));
}

int Count(HWND dialog, int id) {
  return static_cast<int>(Item(dialog, id, LB_GETCOUNT));
}

DWORD DataAt(HWND dialog, int id, int at) {
  return static_cast<DWORD>(Item(dialog, id, LB_GETITEMDATA, static_cast<WPARAM>(at)));
}

void Enable(HWND dialog, int id, BOOL enable) {
  EnableWindow(GetDlgItem(dialog, id), enable);
}

// Has the signature RemoveChosenField expects of its refill, so it serves there as well as for a
// change of table.
void FillFields(HWND dialog) {
  FillFieldList(Document(), ChoiceShownTable(dialog), dialog, IDC_FIND_SPECIAL_FIELDS,
                kFindSpecialFieldFilter);
}

// Excluding the first record applies to duplicates only. Under Distinct the box is disabled but
// keeps its check, which does no harm because OnOk tests Distinct first.
void ChooseKind(HWND dialog, int button) {
  CheckRadioButton(dialog, IDC_FIND_SPECIAL_DUPLICATES, IDC_FIND_SPECIAL_DISTINCT, button);
  Enable(dialog, IDC_FIND_SPECIAL_EXCLUDE_FIRST, button == IDC_FIND_SPECIAL_DUPLICATES);
}

WORD ViewMainTable() {
  const ViewState* state = GetCurrentViewState();
  return state ? GetViewRootTable(state) : WORD{0};
}

INT_PTR InitFindSpecial(HWND dialog, WPARAM, LPARAM param) {
  auto* request = reinterpret_cast<FindSpecialRequest*>(param);
  CenterWindowOnOwner(dialog, GetWindow(dialog, GW_OWNER), FALSE);
  if (LPCSTR prop = PropertyAtomName(kWindowDatumAtom)) SetProp(dialog, prop, request);
  if (request) request->dialog = dialog;
  DocumentData* d = Document();
  // Links left from earlier use would hide their fields from the list, so they are cleared before
  // the request's own keys are added and linked.
  ResetFieldMarks(d);
  ExprList* keys = request ? request->keys : nullptr;
  for (WORD i = 0; keys && i < keys->count; ++i) {
    const DWORD id = GetKeyListTable(keys, i);
    // A key without a field id cannot be shown as a field and is passed over.
    if (id != kNoField) AddChosenField(dialog, d, id, 0, id);
  }
  // The request's kind counts only together with keys; without them the dialog starts on
  // duplicates with the first record included.
  if (keys && request->kind == kFindSpecialDistinct) {
    ChooseKind(dialog, IDC_FIND_SPECIAL_DISTINCT);
  } else {
    ChooseKind(dialog, IDC_FIND_SPECIAL_DUPLICATES);
    CheckDlgButton(dialog, IDC_FIND_SPECIAL_EXCLUDE_FIRST,
                   keys && request->kind == kFindSpecialDuplicatesButFirst ? BST_CHECKED : BST_UNCHECKED);
  }
  FillTableList(d, GetDlgItem(dialog, IDC_FIND_SPECIAL_TABLES), 0);
  SelectListItemByData(GetDlgItem(dialog, IDC_FIND_SPECIAL_TABLES),
                       static_cast<LONG>(MakeFieldId(ViewMainTable(), 0)));
  // Selecting by message notifies nobody, so both changes are posted: the first fills the field
  // list for the selected table, the second sets the buttons, which leaves OK disabled while no
  // field is chosen.
  PostChoiceChange(dialog, IDC_FIND_SPECIAL_TABLES);
  PostChoiceChange(dialog, IDC_FIND_SPECIAL_KEYS);
  return TRUE;
}

void OnAdd(HWND dialog) {
  const int at = Selected(dialog, IDC_FIND_SPECIAL_FIELDS);
  if (at < 0) return;
  // The id is read before the item goes, as its data goes with it.
  const DWORD id = DataAt(dialog, IDC_FIND_SPECIAL_FIELDS, at);
  Item(dialog, IDC_FIND_SPECIAL_FIELDS, LB_DELETESTRING, static_cast<WPARAM>(at));
  const int added = AddChosenField(dialog, Document(), id, kReferenceNoTable, id);
  // Clearing this selection and selecting the added field leaves Add disabled and Remove ready for
  // the field just moved.
  ClearChoiceSelection(dialog, IDC_FIND_SPECIAL_FIELDS);
  if (added >= 0) Item(dialog, IDC_FIND_SPECIAL_KEYS, LB_SETCURSEL, static_cast<WPARAM>(added));
  SetFocus(GetDlgItem(dialog, IDC_FIND_SPECIAL_KEYS));
  PostChoiceChange(dialog, IDC_FIND_SPECIAL_KEYS);
}

void OnRemove(HWND dialog) {
  const int at = Selected(dialog, IDC_FIND_SPECIAL_KEYS);
  if (at < 0) return;
  const DWORD id = DataAt(dialog, IDC_FIND_SPECIAL_KEYS, at);
  // The field returns to the field list at once only if its table is the one shown. If a field of
  // table 2 is removed while table 1 is shown, its link is cleared and it appears when table 2 is
  // next selected.
  RemoveChosenField(dialog, Document(), at, id, FieldTable(id) == ChoiceShownTable(dialog), FillFields);
}

void OnKeysChanged(HWND dialog) {
  const BOOL any = Count(dialog, IDC_FIND_SPECIAL_KEYS) > 0;
  const BOOL selected = Selected(dialog, IDC_FIND_SPECIAL_KEYS) >= 0;
  Enable(dialog, IDC_FIND_SPECIAL_CLEAR, any);
  Enable(dialog, IDC_FIND_SPECIAL_REMOVE, selected);
  // The cleared list posts a change of its own, but its handler then finds no selection and clears
  // nothing in return, so the two handlers do not keep calling each other.
  if (selected) ClearChoiceSelection(dialog, IDC_FIND_SPECIAL_FIELDS);
  Enable(dialog, IDOK, any);
}

void OnFieldsChanged(HWND dialog) {
  const BOOL selected = Selected(dialog, IDC_FIND_SPECIAL_FIELDS) >= 0;
  Enable(dialog, IDC_FIND_SPECIAL_ADD, selected);
  if (selected) ClearChoiceSelection(dialog, IDC_FIND_SPECIAL_KEYS);
}

// The chosen fields in order as a key list, each ascending; a field that does not compile is named
// and left out, so that nobody takes the duplicates for ones over every field chosen. Null when none
// was taken.
ExprList* BuildKeyList(HWND dialog) {
  DocumentData* d = Document();
  ExprList* list = nullptr;
  if (EXPRCREATES(&list) != 0) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return nullptr;
  }
  const int n = Count(dialog, IDC_FIND_SPECIAL_KEYS);
  for (int i = 0; i < n; ++i) {
    const DWORD id = DataAt(dialog, IDC_FIND_SPECIAL_KEYS, i);
    // The first chosen field decides the table of the whole list.
    if (i == 0) SetSortSpecTable(list, FieldTable(id));
    // The list is passed by address, so the call may replace it; no copy of the pointer may be
    // kept across the loop.
    const int status = AppendFieldKey(d, &list, id, kDocumentReferences, 1);
    if (status == kOutOfMemory) {
      ShowMemoryMessage(kMemoryMessageFailed);
      break;
    }
    if (status != 0) {
      // Named as the list shows it: a field that is gone has no name of its own left.
      char text[kTextRoom] = "";
      // The length leaves out the terminating zero, so 255 characters just fit. A longer text is
      // not fetched and the message gets an empty name.
      if (Item(dialog, IDC_FIND_SPECIAL_KEYS, LB_GETTEXTLEN, static_cast<WPARAM>(i)) < kTextRoom)
        Item(dialog, IDC_FIND_SPECIAL_KEYS, LB_GETTEXT, static_cast<WPARAM>(i),
             reinterpret_cast<LPARAM>(text));
      ShowMessage(IDS_CANNOT_SORT_ON, MB_OK | MB_ICONEXCLAMATION, text);
    }
  }
  // An empty list is freed here, so the caller owns something only when the result is not null.
  if (list->count == 0) {
    EXPRDELS(list);
    return nullptr;
  }
  return list;
}

void OnOk(HWND dialog, FindSpecialRequest* request) {
  if (!request) return;
  // The request owns its key list, so the old one is freed before its pointer is overwritten.
  if (request->keys) EXPRDELS(request->keys);
  // This may be null when no field compiled, and the dialog still ends with a kind, so the keys
  // have to be tested separately from the result.
  request->keys = BuildKeyList(dialog);
  WORD kind = kFindSpecialDuplicates;
  if (IsDlgButtonChecked(dialog, IDC_FIND_SPECIAL_DISTINCT) == BST_CHECKED)
    kind = kFindSpecialDistinct;
  else if (IsDlgButtonChecked(dialog, IDC_FIND_SPECIAL_EXCLUDE_FIRST) == BST_CHECKED)
    kind = kFindSpecialDuplicatesButFirst;
  request->kind = kind;
  EndDialog(dialog, kind);
}

// The dialog is taken from the request, where InitFindSpecial put it; commands that arrive without
// a request or before that are ignored.
void FindSpecialCommand(HANDLE record, int id, HWND, int code) {
  auto* request = static_cast<FindSpecialRequest*>(record);
  HWND dialog = request ? request->dialog : nullptr;
  if (!dialog) return;
  switch (id) {
    case IDC_FIND_SPECIAL_TABLES:
      if (code == CBN_SELCHANGE) {
        FillFields(dialog);
        PostChoiceChange(dialog, IDC_FIND_SPECIAL_FIELDS);
      }
      break;
    case IDC_FIND_SPECIAL_FIELDS:
      if (code == LBN_SELCHANGE) OnFieldsChanged(dialog);
      // A double click stands for the Add button and obeys its enabled state.
      if (code == LBN_DBLCLK && IsWindowEnabled(GetDlgItem(dialog, IDC_FIND_SPECIAL_ADD))) OnAdd(dialog);
      break;
    case IDC_FIND_SPECIAL_KEYS:
      if (code == LBN_SELCHANGE) OnKeysChanged(dialog);
      if (code == LBN_DBLCLK && IsWindowEnabled(GetDlgItem(dialog, IDC_FIND_SPECIAL_REMOVE)))
        OnRemove(dialog);
      break;
    case IDC_FIND_SPECIAL_DUPLICATES:
    case IDC_FIND_SPECIAL_DISTINCT:
      if (code == BN_CLICKED) ChooseKind(dialog, id);
      break;
    case IDC_FIND_SPECIAL_ADD:
      if (code == BN_CLICKED) OnAdd(dialog);
      break;
    case IDC_FIND_SPECIAL_REMOVE:
      if (code == BN_CLICKED) OnRemove(dialog);
      break;
    case IDC_FIND_SPECIAL_CLEAR:
      if (code == BN_CLICKED) ClearChosenFields(dialog, Document());
      break;
    case IDOK:
      if (code == BN_CLICKED) OnOk(dialog, request);
      break;
    case IDCANCEL:
      if (code == BN_CLICKED) EndDialog(dialog, 0);
      break;
    default:
      break;
  }
}

}  // namespace

void InstallFindSpecialDialog() {
  // The current table of services is read, two entries are changed and the whole is written back,
  // so the handlers of other dialogs stay installed.
  DialogProcServices services = GetDialogProcServices();
  services.initFindSpecial = InitFindSpecial;
  services.findSpecialCommand = FindSpecialCommand;
  SetDialogProcServices(&services);
}
