/*
 * Lets the user mark which fields of a table form its key, and add one new key field where the
 * database type allows it. RunChooseKeyFieldDialog packs the caller's entries and count into a
 * request, which WM_INITDIALOG ties to the window as a DialogState. Adding and removing touch only
 * that state and the list box; the caller's entries are written on OK alone, so Cancel leaves them
 * as they were. The answer tells whether fields were only marked, one was added, or nothing was
 * done.
 */
#include "resource/fielddefinition/choosekeyfield.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/fields/driverfieldentry.h"
#include "datamgr/fields/tablecreation.h"
#include "kernel.h"
#include "resource/framework/modalrunners.h"
#include "utils/message.h"

namespace {

constexpr char kStateProp[] = "VelqChooseKeyField";
// The item data of the added key field; the others hold their entry's index.
constexpr LPARAM kAddedItem = 0xFFFF;
// Used when the database type gives no positive width.
constexpr WORD kDefaultKeyLength = 10;

// One per dialog, owned by the window through its property and deleted at WM_DESTROY. The new
// field waits in added, apart from the caller's entries, until OK.
struct DialogState {
  ChooseKeyFieldRequest* request;
  BYTE added[kDriverFieldEntrySize];
  bool hasAdded;
};

DialogState* StateOf(HWND dialog) {
  return static_cast<DialogState*>(GetProp(dialog, kStateProp));
}

// An index equal to the count is the slot just past the last entry, which CommitSelection uses for
// the added field.
BYTE* EntryOf(const ChooseKeyFieldRequest& r, WORD index) {
  return r.entries + std::size_t{index} * kDriverFieldEntrySize;
}

HWND List(HWND dialog) {
  return GetDlgItem(dialog, IDC_KEY_FIELD_LIST);
}

// "Velquist_key_name", with a number while a field of the table has that name.
std::string UnusedKeyName(const ChooseKeyFieldRequest& r) {
  // The comparison ignores case, so a name that differs only in capitals counts as used.
  auto used = [&r](const std::string& name) {
    for (WORD i = 0; i < *r.count; ++i)
      if (lstrcmpi(EntryNameAt(EntryOf(r, i)), name.c_str()) == 0) return true;
    return false;
  };
  std::string name = kAddedKeyFieldName;
  // If the plain name and the one ending in 1 are taken, the result ends in 2.
  for (unsigned n = 1; used(name); ++n) name = kAddedKeyFieldName + std::to_string(n);
  return name;
}

void ShowButtons(HWND dialog, const DialogState& s) {
  const TableCreationWords words = GetTableCreationWords(s.request->typeIndex);
  ShowWindow(GetDlgItem(dialog, IDC_KEY_FIELD_ADD), words.canAddKey != 0 ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(dialog, IDC_KEY_FIELD_REMOVE), words.canAddKey != 0 ? SW_SHOW : SW_HIDE);
  // Only one field can be added at a time, so the two buttons are enabled in turn.
  EnableWindow(GetDlgItem(dialog, IDC_KEY_FIELD_ADD), !s.hasAdded);
  EnableWindow(GetDlgItem(dialog, IDC_KEY_FIELD_REMOVE), s.hasAdded);
}

bool InitDialog(HWND dialog, ChooseKeyFieldRequest* request) {
  auto* s = new (std::nothrow) DialogState{request, {}, false};
  if (s == nullptr) return false;
  SetProp(dialog, kStateProp, s);
  CenterWindowOnOwner(dialog, GetWindow(dialog, GW_OWNER), FALSE);
  HWND list = List(dialog);
  for (WORD i = 0; i < *request->count; ++i) {
    BYTE* entry = EntryOf(*request, i);
    // The list box answers with the position it gave the string, which need not be i. The entry's
    // index is therefore kept as item data, and later steps go by that rather than by position.
    const auto item =
        static_cast<int>(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(EntryNameAt(entry))));
    SendMessage(list, LB_SETITEMDATA, item, i);
    // Any number other than 0 marks a key field, which starts out selected.
    if (EntryWordAt(entry, fieldentry::kNumber) != 0) SendMessage(list, LB_SETSEL, TRUE, item);
  }
  ShowButtons(dialog, *s);
  return true;
}

void AddKeyField(HWND dialog, DialogState* s) {
  if (s->hasAdded || GetTableCreationWords(s->request->typeIndex).canAddKey == 0) return;
  std::memset(s->added, 0, sizeof s->added);
  const DatabaseType* type = GetDatabaseType(s->request->typeIndex);
  // A missing type gives -1, which like 0 falls back to the default below: a maxWidth of 64 is
  // used as it is, while 0 or -1 becomes 10.
  const SHORT width = type != nullptr ? type->fieldLimits[0].maxWidth : SHORT{-1};
  SetEntryWordAt(s->added, fieldentry::kType, 0);
  SetEntryWordAt(s->added, fieldentry::kLength, width > 0 ? static_cast<WORD>(width) : kDefaultKeyLength);
  lstrcpyn(EntryNameAt(s->added), UnusedKeyName(*s->request).c_str(), kFieldNameRoom);
  HWND list = List(dialog);
  const auto item =
      static_cast<int>(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(EntryNameAt(s->added))));
  SendMessage(list, LB_SETITEMDATA, item, kAddedItem);
  SendMessage(list, LB_SETSEL, TRUE, item);
  s->hasAdded = true;
  ShowButtons(dialog, *s);
}

void RemoveKeyField(HWND dialog, DialogState* s) {
  if (!s->hasAdded) return;
  HWND list = List(dialog);
  const auto items = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int item = 0; item < items; ++item) {
    // The added item is found by its data, since its position is not stored. No entry's index can
    // equal 0xFFFF, because the count is a WORD and the indexes stay below it.
    if (SendMessage(list, LB_GETITEMDATA, item, 0) == kAddedItem) {
      SendMessage(list, LB_DELETESTRING, item, 0);
      break;
    }
  }
  s->hasAdded = false;
  ShowButtons(dialog, *s);
}

// The selection becomes the key marks. An added key field that was left unselected is dropped: a
// key field that is no key would only be an unasked-for column.
int CommitSelection(HWND dialog, DialogState* s) {
  ChooseKeyFieldRequest& r = *s->request;
  HWND list = List(dialog);
  bool addedSelected = false;
  const auto items = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int item = 0; item < items; ++item) {
    const bool selected = SendMessage(list, LB_GETSEL, item, 0) > 0;
    const LPARAM data = SendMessage(list, LB_GETITEMDATA, item, 0);
    if (data == kAddedItem) {
      addedSelected = selected;
      continue;
    }
    // Written for unselected entries too, so that a mark from before is cleared.
    SetEntryWordAt(EntryOf(r, static_cast<WORD>(data)), fieldentry::kNumber,
                   selected ? static_cast<WORD>(kKeyMarkKey) : 0);
  }
  if (!s->hasAdded || !addedSelected) return kKeyFieldsMarked;
  // Marked before the copy, so that the mark travels with the entry.
  SetEntryWordAt(s->added, fieldentry::kNumber, static_cast<WORD>(kKeyMarkAdded));
  // The caller's array must have room for one entry more than the count. With a count of 3 the
  // field goes to index 3, and the count then becomes 4.
  std::memcpy(EntryOf(r, *r.count), s->added, kDriverFieldEntrySize);
  ++*r.count;
  return kKeyFieldAdded;
}

}  // namespace

extern "C" INT_PTR CALLBACK ChooseKeyFieldDialogProc(HWND dialog, UINT message, WPARAM wParam,
                                                     LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the state, and also after that step has failed, which is
  // why WM_COMMAND checks it.
  DialogState* s = StateOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      if (!InitDialog(dialog, reinterpret_cast<ChooseKeyFieldRequest*>(lParam))) {
        ShowMemoryMessage(kMemoryMessageFailed);
        EndDialog(dialog, kKeyFieldsCancelled);
      }
      return TRUE;
    case WM_COMMAND:
      if (s == nullptr) return FALSE;
      switch (LOWORD(wParam)) {
        case IDOK:
          EndDialog(dialog, CommitSelection(dialog, s));
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, kKeyFieldsCancelled);
          return TRUE;
        case IDC_KEY_FIELD_ADD:
          AddKeyField(dialog, s);
          return TRUE;
        case IDC_KEY_FIELD_REMOVE:
          RemoveKeyField(dialog, s);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY:
      // The property goes first, so that StateOf cannot return the deleted state. After a failed
      // start s is null, and deleting it does nothing.
      RemoveProp(dialog, kStateProp);
      delete s;
      return FALSE;
    default:
      return FALSE;
  }
}

int RunChooseKeyFieldDialog(DocumentData* document, WORD tableId, BYTE* entries, WORD* count) {
  const TableDescriptor* table = GetTableDescriptor(document, tableId);
  if (table == nullptr || entries == nullptr || count == nullptr) return kKeyFieldsCancelled;
  // The request can live on the stack, because the dialog is modal and has ended before this
  // function returns.
  ChooseKeyFieldRequest request{document, tableId, entries, count, table->typeIndex};
  const INT_PTR answer =
      RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_CHOOSE_KEY_FIELD), ActiveOwnerWindow(),
                     ChooseKeyFieldDialogProc, reinterpret_cast<LPARAM>(&request));
  // Any other answer, such as that of a dialog that could not be opened, counts as cancelled.
  return answer == kKeyFieldsMarked || answer == kKeyFieldAdded ? static_cast<int>(answer)
                                                                : kKeyFieldsCancelled;
}
