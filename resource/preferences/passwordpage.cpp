#include "resource/preferences/passwordpage.h"

#include <cstring>
#include <new>
#include <string>

#include "datamgr/documents/documentparts.h"
#include "datamgr/engine/dispatch.h"
#include "kernel.h"
#include "resource/filedialogs/filepassword.h"
#include "resource/preferences/tableop.h"
#include "utils/message.h"

namespace {

// What an edit shows for a password that is set.
constexpr char kPasswordPlaceholder[] = "        ";
constexpr int kPasswordLimit = 16;
constexpr WORD kTableReadOnly = 0x8000;

bool HasPasswords(DWORD typeId) {
  switch (LOWORD(typeId)) {
    case 1:  // dBASE III+
    case 2:  // Paradox
    case 7:  // dBASE IV
    case 9:  // FoxPro
      return true;
    default:
      return false;
  }
}

bool KeepsIndexNames(DWORD typeId) {
  const WORD code = LOWORD(typeId);
  return code == 1 || code == 7 || code == 9;
}

bool IsSet(const BYTE* masked) {
  return masked[0] != 0 && masked[0] != kEmptyPasswordLength;
}

void Wipe(BYTE* masked) {
  explicit_bzero(masked, kMaskedPasswordSize);
}

HWND Control(const PasswordPageState* state, int id) {
  return state->page ? GetDlgItem(state->page, id) : nullptr;
}

BOOL Modified(HWND edit) {
  return edit && SendMessage(edit, EM_GETMODIFY, 0, 0) != 0;
}

BOOL Checked(const PasswordPageState* state, int id) {
  HWND box = Control(state, id);
  return box && SendMessage(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void ShowPasswordEdit(HWND edit, bool set) {
  if (!edit) return;
  SetWindowText(edit, set ? kPasswordPlaceholder : "");
  SendMessage(edit, EM_SETSEL, 0, -1);
  SendMessage(edit, EM_SETMODIFY, FALSE, 0);
}

bool Writable(const PasswordPageEntry& e) {
  return HasPasswords(e.typeId) && !(e.openedReadOnly & kTableReadOnly);
}

// A read-only password is only kept beside a read/write one (OK removes it otherwise), so its
// controls are open only while the read/write box is checked over a password set or being typed.
bool ReadOnlyPasswordOpen(const PasswordPageState* state, const PasswordPageEntry& e) {
  if (!Writable(e) || !Checked(state, kPageReadWritePasswordBox)) return false;
  HWND readWrite = Control(state, kPageReadWritePasswordEdit);
  return IsSet(e.readWritePassword) || (readWrite && GetWindowTextLength(readWrite) > 0);
}

void EnableReadOnlyControls(PasswordPageState* state, bool open) {
  for (int id : {kPageReadOnlyPasswordEdit, kPageReadOnlyPasswordBox})
    if (HWND control = Control(state, id)) EnableWindow(control, open ? TRUE : FALSE);
}

// The controls of the table shown: its boxes and edits by its entry.
void ShowTableControls(PasswordPageState* state) {
  if (state->selected >= state->entries.size()) return;
  const PasswordPageEntry& e = state->entries[state->selected];
  const bool served = HasPasswords(e.typeId);
  for (int id : {kPageReadWritePasswordEdit, kPageReadWritePasswordBox})
    if (HWND control = Control(state, id)) EnableWindow(control, Writable(e) ? TRUE : FALSE);
  CheckDlgButton(state->page, kPageReadWritePasswordBox,
                 served && e.readWriteBox ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(state->page, kPageReadOnlyPasswordBox,
                 served && e.readOnlyBox ? BST_CHECKED : BST_UNCHECKED);
  ShowPasswordEdit(Control(state, kPageReadWritePasswordEdit), served && IsSet(e.readWritePassword));
  ShowPasswordEdit(Control(state, kPageReadOnlyPasswordEdit), served && IsSet(e.readOnlyPassword));
  EnableReadOnlyControls(state, ReadOnlyPasswordOpen(state, e));
}

// The read/write password changed: the read-only controls follow. When they close, what they held
// is shown emptied, since OK would remove it anyway; the box is checked when the edit holds text.
void FollowReadWritePassword(PasswordPageState* state) {
  if (state->selected >= state->entries.size() || !state->page) return;
  const PasswordPageEntry& e = state->entries[state->selected];
  HWND readOnly = Control(state, kPageReadOnlyPasswordEdit);
  const bool open = ReadOnlyPasswordOpen(state, e);
  if (!open && readOnly && IsWindowEnabled(readOnly)) ShowPasswordEdit(readOnly, false);
  EnableReadOnlyControls(state, open);
  if (readOnly)
    CheckDlgButton(state->page, kPageReadOnlyPasswordBox,
                   GetWindowTextLength(readOnly) > 0 ? BST_CHECKED : BST_UNCHECKED);
}

std::string EditText(HWND edit) {
  char text[kPasswordLimit + 1] = "";
  GetWindowText(edit, text, sizeof text);
  std::string copy = text;
  explicit_bzero(text, sizeof text);
  return copy;
}

}  // namespace

PasswordPageEntry::~PasswordPageEntry() {
  Wipe(readOnlyPassword);
  Wipe(readWritePassword);
}

PasswordPageState::~PasswordPageState() {
  Wipe(documentPassword);
}

int InitPasswordPage(HWND page, WORD, PasswordPageState* state, WORD) {
  DocumentData* d = GetCurrentDocumentData();
  state->page = page;
  state->document = d;
  const WORD tables = d ? d->tableCount : 0;
  try {
    state->entries.clear();
    state->entries.resize(tables);
  } catch (const std::bad_alloc&) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  Wipe(state->documentPassword);
  if (d) {
    state->documentPassword[0] = d->passwordLength;
    std::memcpy(state->documentPassword + 1, d->password, d->passwordLength);
  }
  if (HWND edit = Control(state, kPageDocumentPasswordEdit)) {
    EnableWindow(edit, TRUE);
    EnableWindow(Control(state, kPageDocumentPasswordBox), TRUE);
    CheckDlgButton(page, kPageDocumentPasswordBox, state->documentPassword[0] ? BST_CHECKED : BST_UNCHECKED);
    ShowPasswordEdit(edit, state->documentPassword[0] != 0);
  }
  for (WORD i = 0; i < tables; ++i) {
    const TableDescriptor& t = d->tables[i];
    PasswordPageEntry& e = state->entries[i];
    e.typeId = t.typeId;
    if (!HasPasswords(t.typeId)) continue;
    e.openedReadOnly = (t.openFlags & kTableReadOnly) ? kTableReadOnly : 0;
    e.readOnlyChoice = (e.openedReadOnly || (t.tableFlags & 0x0001)) ? 1 : 0;
    if (t.openTable) {
      if (CallGetPassword(t.openTable, 1, e.readOnlyPassword) != 0) Wipe(e.readOnlyPassword);
      if (CallGetPassword(t.openTable, 2, e.readWritePassword) != 0) Wipe(e.readWritePassword);
    }
    e.hasReadOnlyPassword = IsSet(e.readOnlyPassword) ? 1 : 0;
    e.hasReadWritePassword = IsSet(e.readWritePassword) ? 1 : 0;
    e.readOnlyBox = e.hasReadOnlyPassword;
    e.readWriteBox = e.hasReadWritePassword;
  }
  for (int id : {kPageReadOnlyPasswordEdit, kPageReadWritePasswordEdit})
    if (HWND edit = Control(state, id)) SendMessage(edit, EM_LIMITTEXT, kPasswordLimit, 0);
  if (HWND combo = Control(state, kPageTableCombo)) {
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (WORD i = 0; i < tables; ++i)
      SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d->tables[i].name));
  }
  const WORD main = GetDocumentParts().CurrentMainTable();
  state->selected = main >= 1 && main <= tables ? static_cast<WORD>(main - 1) : 0;
  if (HWND combo = Control(state, kPageTableCombo)) SendMessage(combo, CB_SETCURSEL, state->selected, 0);
  ShowTableControls(state);
  return 1;
}

WORD AcceptPasswordEdit(WORD, PasswordPageState* state) {
  if (!state || !state->page || !IsWindow(state->page)) return 1;
  PasswordPageEntry* entry =
      state->selected < state->entries.size() ? &state->entries[state->selected] : nullptr;
  HWND readWrite = Control(state, kPageReadWritePasswordEdit);
  HWND readOnly = Control(state, kPageReadOnlyPasswordEdit);
  HWND document = Control(state, kPageDocumentPasswordEdit);
  HWND edit = nullptr;
  BYTE* target = nullptr;
  if (entry && Modified(readWrite) && GetWindowTextLength(readWrite) > 0) {
    edit = readWrite;
    target = entry->readWritePassword;
  } else if (entry && Modified(readOnly) && Checked(state, kPageReadOnlyPasswordBox) &&
             ReadOnlyPasswordOpen(state, *entry)) {
    edit = readOnly;
    target = entry->readOnlyPassword;
  } else if (Modified(document) && Checked(state, kPageDocumentPasswordBox)) {
    edit = document;
    target = state->documentPassword;
  }
  if (!edit) return 1;
  std::string typed = EditText(edit);
  const bool confirmed = ConfirmPassword(typed.c_str()) != 0;
  if (!confirmed) {
    explicit_bzero(typed.data(), typed.size());
    ShowPasswordEdit(edit, IsSet(target));
    SetFocus(edit);
    return 0;
  }
  if (!typed.empty()) {
    if (HLOCAL masked = MaskPassword(typed.c_str())) {
      auto* bytes = static_cast<BYTE*>(LocalLock(masked));
      std::memcpy(target, bytes, kMaskedPasswordSize);
      explicit_bzero(bytes, kMaskedPasswordSize);
      LocalUnlock(masked);
      LocalFree(masked);
    }
  }
  explicit_bzero(typed.data(), typed.size());
  SendMessage(edit, EM_SETMODIFY, FALSE, 0);
  return 1;
}

int StorePasswordPageChoices(PasswordPageState* state) {
  if (!state || state->selected >= state->entries.size()) return 0;
  PasswordPageEntry& e = state->entries[state->selected];
  if (KeepsIndexNames(e.typeId) && state->page) {
    if (HWND list = Control(state, kPageIndexList)) {
      if (!ReadListBoxNames(list, &e.indexNames)) {
        ShowMemoryMessage(kMemoryMessageFailed);
        return -1;
      }
    }
  }
  if (HasPasswords(e.typeId)) {
    if (Control(state, kPageReadWritePasswordEdit)) {
      e.readOnlyBox = Checked(state, kPageReadOnlyPasswordBox) ? 1 : 0;
      if (e.readOnlyBox && GetWindowTextLength(Control(state, kPageReadOnlyPasswordEdit)) == 0) {
        Wipe(e.readOnlyPassword);
        e.readOnlyPassword[0] = kEmptyPasswordLength;
      }
      e.readWriteBox = Checked(state, kPageReadWritePasswordBox) ? 1 : 0;
    }
    if (Control(state, kPageAllReadOnlyBox)) e.option = Checked(state, kPageAllReadOnlyBox) ? 1 : 0;
    if (Control(state, kPageCharacterSetBox)) e.characterSet = Checked(state, kPageCharacterSetBox) ? 1 : 0;
  } else {
    const int boxes[3] = {kPageSqlReadOnlyBox, kPageSqlSystemTablesBox, kPageSqlCacheNamesBox};
    for (int i = 0; i < 3; ++i)
      if (Control(state, boxes[i])) e.sqlSwitches[i] = Checked(state, boxes[i]) ? 1 : 0;
  }
  return 0;
}

int ApplyPasswordPage(PasswordPageState* state) {
  DocumentData* d = state ? state->document : nullptr;
  if (!d) return 0;
  int result = 0;
  for (WORD i = 0; i < state->entries.size() && i < d->tableCount; ++i) {
    PasswordPageEntry& e = state->entries[i];
    TableDescriptor& t = d->tables[i];
    if (!HasPasswords(e.typeId) || (e.openedReadOnly & kTableReadOnly) || !t.openTable) continue;
    // Without a read/write password, before or now, the read-only controls stayed closed: a
    // read-only password the table came with is left as its driver holds it.
    const bool noReadWrite = !e.hasReadWritePassword && !IsSet(e.readWritePassword);
    SHORT status = 0;
    if (!noReadWrite) {
      if (!e.readOnlyBox || !e.readWriteBox) Wipe(e.readOnlyPassword);
      status = CallSetPassword(t.openTable, 1, e.readOnlyPassword, nullptr);
    }
    if (!e.readWriteBox) Wipe(e.readWritePassword);
    if (status == 0) status = CallSetPassword(t.openTable, 2, e.readWritePassword, nullptr);
    if (status != 0 && result == 0) result = status;
  }
  if (Control(state, kPageDocumentPasswordBox) && !Checked(state, kPageDocumentPasswordBox))
    Wipe(state->documentPassword);
  const BYTE length = state->documentPassword[0] > kDocumentPasswordSize ? 0 : state->documentPassword[0];
  std::memset(d->password, 0, sizeof d->password);
  std::memcpy(d->password, state->documentPassword + 1, length);
  d->passwordLength = length;
  return result;
}

namespace {

constexpr char kWorkAreaProperty[] = "VelqPasswordPage";

// Another table chosen: the shown one's choices are kept and the new one's controls shown.
void SelectTable(PasswordWorkArea* area, HWND combo) {
  const LRESULT chosen = SendMessage(combo, CB_GETCURSEL, 0, 0);
  if (chosen < 0 || static_cast<size_t>(chosen) >= area->entries.size()) return;
  if (StorePasswordPageChoices(area) != 0) return;
  area->selected = static_cast<WORD>(chosen);
  ShowTableControls(area);
}

int BoxOf(int edit) {
  if (edit == kPageDocumentPasswordEdit) return kPageDocumentPasswordBox;
  return edit == kPageReadWritePasswordEdit ? kPageReadWritePasswordBox : kPageReadOnlyPasswordBox;
}

// A box clicked whose password is not confirmed turns back.
void ClickBox(PasswordWorkArea* area, HWND box) {
  if (!AcceptPasswordEdit(0, area))
    SendMessage(box, BM_SETCHECK,
                SendMessage(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  if (GetDlgCtrlID(box) == kPageReadWritePasswordBox) FollowReadWritePassword(area);
}

}  // namespace

INT_PTR CALLBACK PasswordPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* area = reinterpret_cast<PasswordWorkArea*>(lParam);
    if (!area) return TRUE;
    SetProp(page, kWorkAreaProperty, reinterpret_cast<HANDLE>(area));
    InitPasswordPage(page, 0, area, 0);
    return TRUE;
  }
  auto* area = reinterpret_cast<PasswordWorkArea*>(GetProp(page, kWorkAreaProperty));
  if (msg == WM_DESTROY) {
    RemoveProp(page, kWorkAreaProperty);
    if (area) area->page = nullptr;
    return FALSE;
  }
  if (msg != WM_COMMAND || !area) return FALSE;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == IDOK && lParam == 0) {
    if (StorePasswordPageChoices(area) == 0) ApplyPasswordPage(area);
    return TRUE;
  }
  switch (id) {
    case kPageTableCombo:
      if (code == CBN_SELCHANGE) SelectTable(area, reinterpret_cast<HWND>(lParam));
      return TRUE;
    case kPageDocumentPasswordBox:
    case kPageReadWritePasswordBox:
    case kPageReadOnlyPasswordBox:
      if (code == BN_CLICKED) ClickBox(area, reinterpret_cast<HWND>(lParam));
      return TRUE;
    case kPageDocumentPasswordEdit:
    case kPageReadWritePasswordEdit:
    case kPageReadOnlyPasswordEdit:
      if (code == EN_KILLFOCUS) AcceptPasswordEdit(0, area);
      // Typing into an edit checks its box.
      if (code == EN_CHANGE && GetWindowTextLength(reinterpret_cast<HWND>(lParam)) > 0)
        CheckDlgButton(page, BoxOf(id), BST_CHECKED);
      if (id == kPageReadWritePasswordEdit && (code == EN_KILLFOCUS || code == EN_CHANGE))
        FollowReadWritePassword(area);
      return TRUE;
    default:
      return FALSE;
  }
}

WORD ConfirmPendingPassword(WORD, PasswordWorkArea* area) {
  return AcceptPasswordEdit(0, area);
}
