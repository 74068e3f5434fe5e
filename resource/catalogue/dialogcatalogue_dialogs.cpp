/*
 * Runs the modal dialogs that copy, mail and replicate data, choose a main table, edit file
 * information and list macros. The OnInitDialog methods load controls from members, a record or
 * the current document, the OnCommand methods keep dependent controls in step, and the OnOK
 * methods pack the controls back into option words, strings or the record before the dialog ends.
 * List and combo entries carry an id or index as item data, so that a choice can be traced back
 * whatever its position. FillDataChoices and ChosenDataChoice are the two halves of this for the
 * copy and mail dialogs.
 */
#include "resource/catalogue/dialogcatalogue_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "classlib/except.h"
#include "classlib/winapp.h"
#include "datamgr/documents/localreplica.h"
#include "kernel.h"
#include "platform/components/gwclient/gwclient.h"
#include "resource/framework/docaccess.h"
#include "resource/framework/tabbeddialog.h"
#include "user.h"
#include "utils/components.h"
#include "utils/message.h"
#include "utils/resource_ids.h"

namespace {

// Falls back on the module of the running program when the class library has no instance handle.
HINSTANCE Instance() {
  HINSTANCE instance = AfxGetInstanceHandle();
  return instance != nullptr ? instance : GetModuleHandle(nullptr);
}

bool Checked(HWND dialog, int id) {
  return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Text beyond 259 characters is cut, and a control that does not exist gives the empty string.
std::string ItemText(HWND dialog, int id) {
  char text[260] = "";
  ::GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

void EnableItem(HWND dialog, int id, bool enable) {
  if (HWND control = ::GetDlgItem(dialog, id)) ::EnableWindow(control, enable ? TRUE : FALSE);
}

}  // namespace

// Both ends of the range count. A button that is checked but disabled is passed over, and 0 means
// that none qualified, so 0 cannot serve as a button id.
int FirstCheckedButton(HWND dialog, int first, int last) {
  for (int id = first; id <= last; ++id) {
    HWND button = ::GetDlgItem(dialog, id);
    if (button != nullptr && ::IsWindowEnabled(button) && ::IsDlgButtonChecked(dialog, id) == BST_CHECKED)
      return id;
  }
  return 0;
}

// Leaves the combo with no selection, so ChosenDataChoice answers 0 until an entry is picked.
// Unless keepAll is set, all views drop both the current record and the found set; a single view
// without a current record drops only the current record.
void FillDataChoices(HWND combo, BOOL allViews, BOOL hasCurrentRecord, BOOL keepAll) {
  if (combo == nullptr) return;
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  // The ids run downwards: kFirstDataChoice is the highest and kLastDataChoice the lowest.
  for (UINT id = kFirstDataChoice; id >= kLastDataChoice; --id) {
    if (!keepAll && id == kCurrentRecordChoice && (allViews || !hasCurrentRecord)) continue;
    if (!keepAll && id == kFoundSetChoice && allViews) continue;
    char text[64];
    if (LoadString(Instance(), id, text, sizeof text) <= 0) continue;
    const LRESULT at = ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // The string id travels with the entry because its position shifts when choices are left out.
    if (at >= 0) ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(id));
  }
  // The drop-down shows every entry.
  const LRESULT count = ::SendMessage(combo, CB_GETCOUNT, 0, 0);
  const LRESULT entry = ::SendMessage(combo, CB_GETITEMHEIGHT, 0, 0);
  // Index -1 asks for the height of the selection field. A combo's window height includes its
  // drop-down part, so four entries of 13 pixels and a field of 15 give 52 + 15 + 2 = 69.
  const LRESULT field = ::SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  RECT rc;
  ::GetWindowRect(combo, &rc);
  ::SetWindowPos(combo, nullptr, 0, 0, rc.right - rc.left, static_cast<int>(entry * count + field + 2),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Turns the stored string id into a choice number that rises as the id falls: within the accepted
// range, 712 gives 2 and 711 gives 3. No selection, or item data outside the range, gives 0.
int ChosenDataChoice(HWND combo) {
  const LRESULT sel = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
  if (sel < 0) return 0;
  const LRESULT id = ::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
  return id >= static_cast<LRESULT>(kLastDataChoice) && id <= static_cast<LRESULT>(kFirstDataChoice)
             ? static_cast<int>(714 - id)
             : 0;
}

// ---- Copy View to Clipboard ---------------------------------------------------------------------

BOOL RCopyViewDialog::OnInitDialog() {
  BOOL answer = RModalDialog::OnInitDialog();
  ::CheckRadioButton(m_hWnd, kAllViews, kCurrentViewOnly, kCurrentViewOnly);
  ::CheckDlgButton(m_hWnd, kIncludeData, BST_UNCHECKED);
  // The first FALSE matches the current-view button checked just above.
  FillDataChoices(::GetDlgItem(m_hWnd, kDataCombo), FALSE, m_hasCurrentRecord, FALSE);
  EnableItem(m_hWnd, kDataCombo, false);
  return answer;
}

BOOL RCopyViewDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kIncludeData && HIWORD(wParam) == BN_CLICKED)
    EnableItem(m_hWnd, kDataCombo, Checked(m_hWnd, kIncludeData));
  return RModalDialog::OnCommand(wParam, lParam);
}

// The high bits say what is copied and the low bits hold 5 minus the choice. The current view with
// data gives 0xC004 for choice 1 and 0xC001 for choice 4. With nothing chosen the low bits stay 0,
// giving 0xC000.
void RCopyViewDialog::OnOK() {
  m_result = 1;
  m_options = 0;
  if (Checked(m_hWnd, kCurrentViewOnly)) m_options |= 0x8000;
  if (Checked(m_hWnd, kIncludeData)) {
    m_options |= 0x4000;
    const int choice = ChosenDataChoice(::GetDlgItem(m_hWnd, kDataCombo));
    if (choice >= 1 && choice <= 4) m_options = static_cast<WORD>(m_options | (5 - choice));
  }
  EndDialog(IDOK);
}

// ---- Send Mail ------------------------------------------------------------------------------------

void RSendMailDialog::Refill() {
  // Filling the combo again also clears its selection, so a data choice has to be made anew after
  // switching between all views and the current one. Bit 0x20 of the flags keeps every choice in
  // either case.
  const BOOL allViews = !Checked(m_hWnd, kCurrentViewOnly);
  FillDataChoices(::GetDlgItem(m_hWnd, kDataCombo), allViews, m_hasCurrentRecord, (m_flags & 0x20) != 0);
}

BOOL RSendMailDialog::OnInitDialog() {
  BOOL answer = RModalDialog::OnInitDialog();
  ::CheckRadioButton(m_hWnd, kAllViews, kCurrentViewOnly, kCurrentViewOnly);
  // Refill reads the radio buttons, so they have to be set before it runs.
  Refill();
  return answer;
}

BOOL RSendMailDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if ((LOWORD(wParam) == kAllViews || LOWORD(wParam) == kCurrentViewOnly) && HIWORD(wParam) == BN_CLICKED)
    Refill();
  return RModalDialog::OnCommand(wParam, lParam);
}

// Bit 4 is set on every OK. Attaching the file for the current view without a snapshot gives 4 + 2
// + 16 = 22. The data word is 0 without an attachment, 0x4003 for choice 3, and 0x4005 when
// nothing was picked.
void RSendMailDialog::OnOK() {
  m_options = 4;
  if (Checked(m_hWnd, kAttachFile)) m_options |= 2;
  if (Checked(m_hWnd, kSnapshot)) m_options |= 8;
  if (Checked(m_hWnd, kCurrentViewOnly)) m_options |= 16;
  m_data = 0;
  if (Checked(m_hWnd, kAttachFile)) {
    const int choice = ChosenDataChoice(::GetDlgItem(m_hWnd, kDataCombo));
    m_data = static_cast<WORD>(0x4000 + (choice != 0 ? choice : 5));
  }
  EndDialog(IDOK);
}

// ---- Replication ----------------------------------------------------------------------------------

namespace {

// The replication options word.
constexpr DWORD kReplicateReceive = 1;
constexpr DWORD kReplicateSend = 2;
constexpr DWORD kReplicateReadMarks = 512;
// This bit is the reverse of its check box: it is set when the templates box is not ticked.
constexpr DWORD kReplicateNoTemplates = 1024;

}  // namespace

BOOL RReplicateDialog::OnInitDialog() {
  const BOOL answer = RModalDialog::OnInitDialog();
  // The link has to be up before the servers are listed. If it fails, the dialog still opens, but
  // with its controls unfilled.
  if (!StartGroupwareLink()) {
    ShowMessage(IDS_ERR_DYNALINK, kMessageOk | kMessageIconExclamation, kGroupwareClientLibrary);
    return answer;
  }
  std::vector<std::string> servers;
  const SHORT status = ListGroupwareServers(&servers);
  if (status != 0) {
    // Without the servers nothing else is filled in: the user can only cancel.
    char text[256] = "";
    GetGroupwareEntryTable()->GwStatusText(status, text, sizeof text);
    ShowMessageText(IDD_REPLICATE, kMessageOk | kMessageIconAsterisk, text);
    return answer;
  }
  HWND combo = ::GetDlgItem(m_hWnd, IDC_REPLICATE_SERVER);
  for (const std::string& server : servers)
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(server.c_str()));
  // Starting at -1 searches the whole list. An empty or unknown server name falls back on the
  // first entry.
  LRESULT chosen = m_server.empty() ? CB_ERR
                                    : ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                    reinterpret_cast<LPARAM>(m_server.c_str()));
  if (chosen == CB_ERR) chosen = 0;
  ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
  ::SetDlgItemText(m_hWnd, IDC_REPLICATE_DATABASE, m_database.c_str());
  ::CheckDlgButton(m_hWnd, IDC_REPLICATE_RECEIVE,
                   (m_options & kReplicateReceive) ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, IDC_REPLICATE_SEND, (m_options & kReplicateSend) ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, IDC_REPLICATE_READ_MARKS,
                   (m_options & kReplicateReadMarks) ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, IDC_REPLICATE_TEMPLATES,
                   (m_options & kReplicateNoTemplates) ? BST_UNCHECKED : BST_CHECKED);
  return answer;
}

// Rebuilds the options from nothing, so bits without a check box here do not survive. Receive and
// read marks ticked with templates unticked give 1 + 512 + 1024 = 1537. The controls are read
// before the base handler runs, while they still exist.
void RReplicateDialog::OnOK() {
  m_options = 0;
  if (Checked(m_hWnd, IDC_REPLICATE_RECEIVE)) m_options |= kReplicateReceive;
  if (Checked(m_hWnd, IDC_REPLICATE_SEND)) m_options |= kReplicateSend;
  if (Checked(m_hWnd, IDC_REPLICATE_READ_MARKS)) m_options |= kReplicateReadMarks;
  if (!Checked(m_hWnd, IDC_REPLICATE_TEMPLATES)) m_options |= kReplicateNoTemplates;
  m_server = ItemText(m_hWnd, IDC_REPLICATE_SERVER);
  m_database = ItemText(m_hWnd, IDC_REPLICATE_DATABASE);
  RModalDialog::OnOK();
}

BOOL RNewReplicaDialog::OnInitDialog() {
  BOOL answer = RModalDialog::OnInitDialog();
  EnableItem(m_hWnd, IDC_NEW_REPLICA_DAYS, false);
  // The groupware client names no servers here: only the local location.
  HWND combo = ::GetDlgItem(m_hWnd, IDC_NEW_REPLICA_LOCATION);
  ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Local"));
  ::SendMessage(combo, CB_SETCURSEL, 0, 0);
  // Brings the size, source and replica boxes in line with the list's selection, which blanks them
  // when nothing is selected.
  ShowSelectedEntry();
  return answer;
}

void RNewReplicaDialog::ShowSelectedEntry() {
  HWND list = ::GetDlgItem(m_hWnd, IDC_NEW_REPLICA_DATABASES);
  const LRESULT sel = ::SendMessage(list, LB_GETCURSEL, 0, 0);
  char text[260] = "";
  if (sel >= 0) ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
  const std::string entry = text;
  // Entries that begin with '[' name no database, so they clear the boxes just as a missing
  // selection does. The test for an empty entry has to come before front().
  if (sel < 0 || entry.empty() || entry.front() == '[') {
    for (int id : {IDC_NEW_REPLICA_SIZE, IDC_NEW_REPLICA_SOURCE, IDC_NEW_REPLICA_REPLICA})
      ::SetDlgItemText(m_hWnd, id, "");
    return;
  }
  char number[24];
  std::snprintf(number, sizeof number, "%lu",
                static_cast<unsigned long>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0)));
  ::SetDlgItemText(m_hWnd, IDC_NEW_REPLICA_SIZE, number);
  // The path ends at the first space; an entry without a space is all path. From "sales\orders.db
  // Order list" the source becomes "sales\orders.db".
  const std::string path = entry.substr(0, entry.find(' '));
  ::SetDlgItemText(m_hWnd, IDC_NEW_REPLICA_SOURCE, path.c_str());
  // The replica's suggested name is the part after the last backslash, here "orders.db", or the
  // whole path if it has none.
  const size_t slash = path.find_last_of('\\');
  ::SetDlgItemText(m_hWnd, IDC_NEW_REPLICA_REPLICA,
                   slash == std::string::npos ? path.c_str() : path.substr(slash + 1).c_str());
}

BOOL RNewReplicaDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == IDC_NEW_REPLICA_RECENT_ONLY && code == BN_CLICKED)
    EnableItem(m_hWnd, IDC_NEW_REPLICA_DAYS, Checked(m_hWnd, IDC_NEW_REPLICA_RECENT_ONLY));
  if (id == IDC_NEW_REPLICA_DATABASES && code == LBN_SELCHANGE) ShowSelectedEntry();
  return RModalDialog::OnCommand(wParam, lParam);
}

void RNewReplicaDialog::OnOK() {
  // The replica is the groupware client's work; without the client the dialog stays for Cancel.
  if (!StartGroupwareLink()) {
    ShowMessage(IDS_ERR_DYNALINK, kMessageOk | kMessageIconExclamation, kGroupwareClientLibrary);
    return;
  }
  char server[kGwPathSize] = "";
  char source[kGwPathSize] = "";
  char replica[kGwPathSize] = "";
  ::GetDlgItemText(m_hWnd, IDC_NEW_REPLICA_LOCATION, server, sizeof server);
  ::GetDlgItemText(m_hWnd, IDC_NEW_REPLICA_SOURCE, source, sizeof source);
  ::GetDlgItemText(m_hWnd, IDC_NEW_REPLICA_REPLICA, replica, sizeof replica);
  // -1 is passed on when the recent-only box is not ticked, which keeps that case apart from an
  // entered 0.
  SHORT days = -1;
  if (Checked(m_hWnd, IDC_NEW_REPLICA_RECENT_ONLY)) {
    char text[8] = "";
    ::GetDlgItemText(m_hWnd, IDC_NEW_REPLICA_DAYS, text, sizeof text);
    // Text that is no number counts as 0, negative numbers become 0, and 99999 becomes 9999, so
    // the value fits a SHORT.
    days = static_cast<SHORT>(std::clamp(std::atoi(text), 0, 9999));
  }
  const SHORT status = CreateLocalReplica(ReplicaRequest{RString(server), source, nullptr, replica, days});
  // On failure the client's own text is shown and the dialog stays open with its entries, so the
  // user can correct them and press OK again.
  if (status != 0) {
    char text[256] = "";
    GetGroupwareEntryTable()->GwStatusText(status, text, sizeof text);
    ShowMessageText(IDD_NEW_REPLICA, kMessageOk | kMessageIconAsterisk, text);
    return;
  }
  ShowMessage(IDS_REPLICA_DONE, kMessageOk | kMessageIconAsterisk);
  EndDialog(IDOK);
}

// ---- Define Main Database -------------------------------------------------------------------------

RChooseDatabaseDlg::RChooseDatabaseDlg(UINT nIDTemplate, HWND owner, WORD* pChosen,
                                       const RTableIDArray& tables)
    : RModalDialog(nIDTemplate, owner), m_pValue(pChosen), m_tables(tables) {
  // The caller's variable supplies the table selected at first. It may be null, and then the
  // result is available only through GetChosenTable.
  if (m_pValue != nullptr) m_chosen = *m_pValue;
}

RChooseDatabaseDlg::~RChooseDatabaseDlg() = default;

BOOL RChooseDatabaseDlg::OnInitDialog() {
  // The combo is filled before the base handler is called, since DoDataExchange can only select
  // among entries that are already there.
  HWND list = ::GetDlgItem(m_hWnd, kTableList);
  ::SendMessage(list, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < m_tables.GetSize(); ++i) {
    const WORD id = m_tables.GetAt(i);
    LPCSTR name = GetDocumentAccess().TableName(GetCurrentDocument(), id);
    char fallback[16];
    // A table without a name is listed by its number, so id 12 appears as "12".
    std::snprintf(fallback, sizeof fallback, "%u", id);
    const LRESULT at =
        ::SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name != nullptr ? name : fallback));
    // The table id goes into the high word, so table 3 is stored as 0x00030000. DoDataExchange
    // compares and unpacks the same form.
    if (at >= 0) ::SendMessage(list, CB_SETITEMDATA, static_cast<WPARAM>(at), MAKELONG(0, id));
  }
  return RModalDialog::OnInitDialog();
}

// Saving reads the selected entry into m_chosen, and loading selects the entry that matches
// m_chosen. Setting m_bFailed makes UpdateData answer FALSE, which stops OnOK.
void RChooseDatabaseDlg::DoDataExchange(CDataExchange* pDX) {
  HWND list = ::GetDlgItem(m_hWnd, kTableList);
  if (pDX->m_bSaveAndValidate) {
    const LRESULT at = ::SendMessage(list, CB_GETCURSEL, 0, 0);
    // Nothing chosen is no table: the dialog stays.
    if (at < 0) {
      pDX->m_bFailed = TRUE;
      return;
    }
    m_chosen = HIWORD(::SendMessage(list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    return;
  }
  const LRESULT count = ::SendMessage(list, CB_GETCOUNT, 0, 0);
  // The first entry is selected when no entry matches the chosen table.
  LRESULT select = 0;
  for (LRESULT i = 0; i < count; ++i)
    if (::SendMessage(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == MAKELONG(0, m_chosen)) select = i;
  ::SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(select), 0);
}

void RChooseDatabaseDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The caller's variable is written only here, so Cancel leaves it as it was.
  if (m_pValue != nullptr) *m_pValue = m_chosen;
  EndDialog(IDOK);
}

// Finds the table that a set of fields belongs to and asks the user only when there are several. A
// field id's high word is its table: 0x00030001 and 0x00030005 give table 3 without a dialog,
// while adding 0x00070002 offers tables 3 and 7. Tables outside 1 to 255 are ignored and each one
// is listed once.
WORD ChooseMainTable(const std::vector<DWORD>& fieldIds, WORD itemTable, WORD viewMainTable, HWND owner) {
  RTableIDArray tables;
  for (DWORD field : fieldIds)
    if (HIWORD(field) >= 1 && HIWORD(field) <= 255 && FindTableId(HIWORD(field), 0, &tables) < 0)
      AddTableId(HIWORD(field), &tables);
  if (tables.GetSize() == 0) {
    // With no usable field the item's own table is taken if it lies in 1 to 255, then the view's
    // main table, then table 1.
    if (itemTable != 0 && itemTable <= 255) return itemTable;
    return viewMainTable != 0 ? viewMainTable : 1;
  }
  if (tables.GetSize() == 1) return tables.GetAt(0);
  // The item's table is preselected, and it is also the answer when the dialog is cancelled.
  WORD chosen = itemTable;
  RChooseDatabaseDlg dialog(IDD_CHOOSE_DATABASE, owner, &chosen, tables);
  return dialog.DoModal() == IDOK ? dialog.GetChosenTable() : itemTable;
}

// A class library exception becomes -1 and is deleted here, so it does not reach the caller. The
// assistant must not be null.
int GetAssistantDefaultTable(RTabbedDialog* assistant, WORD pageKind) {
  try {
    return assistant->DefaultTableForKind(pageKind);
  } catch (CException* e) {
    e->Delete();
    return -1;
  }
}

// ---- Velquist File Info ---------------------------------------------------------------------------

namespace {

// A count id of 0 means that the list has no counter. The number shown is what the list box really
// holds, so entries it refused are not counted.
void FillList(HWND dialog, int list, int count, const std::vector<std::string>& items) {
  HWND box = ::GetDlgItem(dialog, list);
  for (const std::string& item : items)
    ::SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  if (count != 0)
    ::SetDlgItemInt(dialog, count, static_cast<UINT>(::SendMessage(box, LB_GETCOUNT, 0, 0)), FALSE);
}

}  // namespace

BOOL RFileInfoDialog::OnInitDialog() {
  BOOL answer = RModalDialog::OnInitDialog();
  // Without a record the controls keep what the template gave them, and OnOK then stores nothing.
  if (m_record == nullptr) return answer;
  ::SetDlgItemText(m_hWnd, kFileName, m_record->fileName.c_str());
  ::SetDlgItemText(m_hWnd, kAuthor, m_record->author.c_str());
  ::SetDlgItemText(m_hWnd, kText1, m_record->text1.c_str());
  ::SetDlgItemText(m_hWnd, kText2, m_record->text2.c_str());
  ::SetDlgItemText(m_hWnd, kCreatedDate, m_record->createdDate.c_str());
  ::SetDlgItemText(m_hWnd, kCreatedTime, m_record->createdTime.c_str());
  ::SetDlgItemText(m_hWnd, kRevisedDate, m_record->revisedDate.c_str());
  ::SetDlgItemText(m_hWnd, kRevisedTime, m_record->revisedTime.c_str());
  ::SetDlgItemInt(m_hWnd, kRevisions, static_cast<UINT>(m_record->revisions), FALSE);
  FillList(m_hWnd, kTableList, kTableCount, m_record->tables);
  FillList(m_hWnd, kViewList, kViewCount, m_record->views);
  FillList(m_hWnd, kMacroList, kMacroCount, m_record->macros);
  FillList(m_hWnd, kRouteList, 0, m_record->route);
  for (int id : {kRouteList, kEditRoute, kRouteLabel})
    ::EnableWindow(::GetDlgItem(m_hWnd, id), m_record->routeEnabled ? TRUE : FALSE);
  HWND list = ::GetDlgItem(m_hWnd, kFieldList);
  for (size_t i = 0; i < m_record->fields.size(); ++i) {
    const FileInfoRecord::Field& field = m_record->fields[i];
    // A tab separates the name from the value; a field without a value shows its name alone.
    const std::string item = field.value.empty() ? field.name : field.name + "\t" + field.value;
    const LRESULT at = ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    // The item data set below is the index into the record's fields, which OnOK uses to find the
    // field again. A field whose entry could not be added is left out, and its flags stay as they
    // are.
    if (at < 0) continue;
    ::SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    ::SendMessage(list, LB_SETSEL, (field.flags & 2) ? TRUE : FALSE, at);
  }
  return answer;
}

// Writes back the author, the two texts and the fields' selection, and marks the record as changed
// even if nothing was edited. Cancel leaves the record alone.
void RFileInfoDialog::OnOK() {
  if (m_record != nullptr) {
    m_record->author = ItemText(m_hWnd, kAuthor);
    m_record->text1 = ItemText(m_hWnd, kText1);
    m_record->text2 = ItemText(m_hWnd, kText2);
    HWND list = ::GetDlgItem(m_hWnd, kFieldList);
    const LRESULT count = ::SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      // A failed query gives -1, which becomes a huge index here and is caught by the bounds test
      // below.
      const auto index = static_cast<size_t>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
      // An entry whose field is gone is skipped.
      if (index >= m_record->fields.size() || !m_record->fields[index].exists) continue;
      WORD& flags = m_record->fields[index].flags;
      // Only the bit of value 2 follows the selection: flags of 5 become 7 when the entry is
      // selected, and 7 becomes 5 when it is not.
      flags = ::SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0 ? static_cast<WORD>(flags | 2)
                                                                            : static_cast<WORD>(flags & ~2);
    }
    m_record->changed = true;
  }
  EndDialog(IDOK);
}

// ---- Macros ---------------------------------------------------------------------------------------

BOOL RMacrosDialog::OnInitDialog() {
  BOOL answer = RModalDialog::OnInitDialog();
  HWND list = ::GetDlgItem(m_hWnd, kMacroList);
  // Without a macro source the list simply stays empty.
  if (const MacroListSource* macros = GetDocumentAccess().DialogMacros(m_hWnd)) {
    for (int i = 0; i < macros->Count(); ++i) {
      const LRESULT at = ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(macros->Name(i)));
      if (at >= 0) ::SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), i);
    }
  }
  ::SendMessage(list, LB_SETCURSEL, 0, 0);
  // A preset macro is selected and its Edit button pressed on the user's behalf. Otherwise a
  // selection change is announced, because LB_SETCURSEL sends no notification itself. Both
  // messages are posted, not sent, so they are handled only after this method has returned.
  if (m_macro >= 0) {
    ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(m_macro), 0);
    ::PostMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(kEdit, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, kEdit)));
  } else {
    ::PostMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(kMacroList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  }
  return answer;
}
