/*
 * Runs the connect dialogs that edit the login in a ServerConnection. RunLoginDialog picks the
 * layout by template, makes a zeroed options block and runs the dialog, which splits the record
 * into its fields. As the user types, the fields are put together as a login text and the equal
 * entry of the prior connections is selected; choosing an entry takes the opposite path, from text
 * to fields. In the DB2 MDI dialog the catalog and tablespace live in the options block and are
 * joined in front of server and user. The record is written only on OK, after server and user are
 * found to fit.
 */
#include "resource/logins/logindialogs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "kernel/codepage.h"
#include "kernel/resource.h"
#include "resource/framework/modalrunners.h"
#include "user.h"
#include "utils/memory.h"
#include "utils/message.h"

namespace {

// Room for 255 characters and the null. Two such texts with ":" between them need 512 bytes, hence
// the buffers of twice this size; two joined parts with "@" between them need 1024, hence those of
// four times.
constexpr int kTextSize = 256;

// In the order of Spec: template, type code, then the limits for server, user and password. SpecOf
// hands out pointers into this table, and a dialog keeps a reference to its row.
constexpr RConnectDialog::Spec kSpecs[] = {
    {IDD_CONNECT_SQLSERVER, 8, 30, 30, 30},
    {IDD_CONNECT_DB2DDCS, 15, 30, 30, 30},
    {IDD_CONNECT_ORACLE, 3, 144, 30, 30},
    {IDD_CONNECT_DB2MDI, 11, 30, 8, 8},
};
// These limits hold for typing only. EM_LIMITTEXT does not cut text set by the program, so a
// longer value from the record is still shown.
constexpr int kNetworkLimit = 1;
constexpr int kCatalogLimit = 8;
constexpr int kTablespaceLimit = 17;

// Splits at the first ":", blank or tab: the part before into first, the rest into second; without
// one, all of it into second.
void SplitAtSeparator(LPCSTR text, char* first, int firstSize, char* second, int secondSize) {
  // "T:PROD" gives "T" and "PROD"; "PROD" gives "" and "PROD"; "A:B:C" gives "A" and "B:C", as
  // only the first separator counts.
  const char* at = std::strpbrk(text, ": \t");
  if (at == nullptr) {
    first[0] = '\0';
    lstrcpyn(second, text, secondSize);
    return;
  }
  // One more than the part's length, because lstrcpyn counts the null: for "T:PROD" it is 2, which
  // copies "T". A part too long for first is cut to fit.
  const int length = static_cast<int>(at - text) + 1;
  lstrcpyn(first, text, length < firstSize ? length : firstSize);
  lstrcpyn(second, at + 1, secondSize);
}

// before, ":" and after when before is set, else after alone; out has room for two whole texts.
void Joined(LPCSTR before, LPCSTR after, char* out, int size) {
  // An empty prefix brings no ":" with it, so SplitAtSeparator gets the same two parts back.
  if (before[0] != '\0') {
    std::snprintf(out, static_cast<size_t>(size), "%s:%s", before, after);
  } else {
    lstrcpyn(out, after, size);
  }
}

// What the user, server and network fields hold (the network field only in the Oracle dialog).
struct TypedFields {
  char user[kTextSize] = {};
  char server[kTextSize] = {};
  char network[kTextSize] = {};

  explicit TypedFields(HWND dialog) {
    GetDlgItemText(dialog, IDC_CONNECT_USER, user, kTextSize);
    GetDlgItemText(dialog, IDC_CONNECT_SERVER, server, kTextSize);
    // The other templates lack this control; network then stays the empty string it was
    // initialised to.
    if (GetDlgItem(dialog, IDC_CONNECT_NETWORK) != nullptr) {
      GetDlgItemText(dialog, IDC_CONNECT_NETWORK, network, kTextSize);
    }
  }
};

// The name of a dialog's field: the text of the label before it, without its "&" and ":".
std::string FieldName(HWND dialog, int id) {
  // The label is found as the window just before the field in the dialog's order, so each field's
  // label must directly precede it in the template. "&Server:" comes out as "Server".
  char label[64] = {};
  ::GetWindowText(::GetWindow(::GetDlgItem(dialog, id), GW_HWNDPREV), label, sizeof label);
  std::string name;
  for (const char* c = label; *c != '\0'; ++c)
    if (*c != '&') name += *c;
  if (!name.empty() && name.back() == ':') name.pop_back();
  return name;
}

// Whether text fits a field of the record of that size whole; if not, the user is told how much of
// the dialog's field fits after what goes before it (before characters), and the field has the focus.
bool FitsWhole(HWND dialog, int id, LPCSTR text, size_t size, size_t before) {
  if (std::strlen(text) < size) return true;
  // With a size of 31 and 9 characters in front, 21 are left for the user's own text. The
  // comparison keeps the unsigned subtraction from wrapping when the prefix alone fills the field.
  const size_t room = size - 1 > before ? size - 1 - before : 0;
  ShowMessage(IDS_ERR_TEXT_TOO_LONG, kMessageOk | kMessageIconExclamation, FieldName(dialog, id).c_str(),
              static_cast<int>(room));
  ::SetFocus(::GetDlgItem(dialog, id));
  return false;
}

}  // namespace

// ---- Connect Options ---------------------------------------------------------------------------

BOOL RConnectOptionsDialog::OnInitDialog() {
  const BOOL answer = RModalDialog::OnInitDialog();
  CenterWindowOnOwner(m_hWnd, ::GetParent(m_hWnd), FALSE);
  ::SendDlgItemMessage(m_hWnd, IDC_OPTIONS_CATALOG, EM_LIMITTEXT, kCatalogLimit, 0);
  ::SendDlgItemMessage(m_hWnd, IDC_OPTIONS_TABLESPACE, EM_LIMITTEXT, kTablespaceLimit, 0);
  ::SetDlgItemText(m_hWnd, IDC_OPTIONS_CATALOG, m_options->catalog);
  ::SetDlgItemText(m_hWnd, IDC_OPTIONS_TABLESPACE, m_options->tablespace);
  return answer;
}

// Writes straight into the block it was given; RConnectDialog::OnCommand passes a copy and adopts
// it when the answer is 1.
void RConnectOptionsDialog::OnOK() {
  ::GetDlgItemText(m_hWnd, IDC_OPTIONS_CATALOG, m_options->catalog, sizeof m_options->catalog);
  ::GetDlgItemText(m_hWnd, IDC_OPTIONS_TABLESPACE, m_options->tablespace, sizeof m_options->tablespace);
  EndDialog(1);
}

void RConnectOptionsDialog::OnCancel() {
  EndDialog(0);
}

// ---- The connect dialogs -----------------------------------------------------------------------

const RConnectDialog::Spec* RConnectDialog::SpecOf(UINT templateId) {
  for (const Spec& spec : kSpecs) {
    if (spec.id == templateId) return &spec;
  }
  return nullptr;
}

RConnectDialog::RConnectDialog(const Spec& spec, ServerConnection* record, ConnectOptions* options,
                               int typeIndex, HWND owner)
    : RModalDialog(spec.id, owner),
      m_spec(spec),
      m_record(record),
      m_options(options),
      m_typeIndex(typeIndex) {}

// Runs on each change of a field, and by hand after the options change, since those are part of
// the login text but not of this dialog's fields.
void RConnectDialog::MatchPriorConnection() {
  const TypedFields typed(m_hWnd);
  char text[4 * kTextSize];
  MakeLoginText(m_spec.id, typed.user, typed.server, typed.network, m_options->catalog, m_options->tablespace,
                text, sizeof text);
  // Starting from -1 searches the whole list, and the entry must match in full, though not in
  // case. A miss comes back negative and clears the selection.
  LRESULT found = ::SendDlgItemMessage(m_hWnd, IDC_CONNECT_PRIOR, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text));
  ::SendDlgItemMessage(m_hWnd, IDC_CONNECT_PRIOR, CB_SETCURSEL,
                       found >= 0 ? static_cast<WPARAM>(found) : static_cast<WPARAM>(-1), 0);
}

void RConnectDialog::TakePriorConnection() {
  const LRESULT selected = ::SendDlgItemMessage(m_hWnd, IDC_CONNECT_PRIOR, CB_GETCURSEL, 0, 0);
  if (selected < 0) return;
  // CB_GETLBTEXT takes no buffer size, so the length is asked first. It does not count the null:
  // 1023 characters still fit, and a longer entry is ignored.
  char text[4 * kTextSize] = {};
  if (::SendDlgItemMessage(m_hWnd, IDC_CONNECT_PRIOR, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0) >=
      static_cast<LRESULT>(sizeof text)) {
    return;
  }
  ::SendDlgItemMessage(m_hWnd, IDC_CONNECT_PRIOR, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                       reinterpret_cast<LPARAM>(text));
  LoginParts parts;
  SplitLoginText(m_spec.id, text, &parts);
  // The block is set before the fields, because each field set below triggers a search that reads
  // the block too.
  if (m_spec.id == IDD_CONNECT_DB2MDI) {
    lstrcpyn(m_options->catalog, parts.catalog, sizeof m_options->catalog);
    lstrcpyn(m_options->tablespace, parts.tablespace, sizeof m_options->tablespace);
  }
  if (m_spec.id == IDD_CONNECT_ORACLE) ::SetDlgItemText(m_hWnd, IDC_CONNECT_NETWORK, parts.network);
  ::SetDlgItemText(m_hWnd, IDC_CONNECT_SERVER, parts.server);
  ::SetDlgItemText(m_hWnd, IDC_CONNECT_USER, parts.user);
  ::SetDlgItemText(m_hWnd, IDC_CONNECT_PASSWORD, "");
  // Setting the fields searched the box again; the choice stands.
  ::SendDlgItemMessage(m_hWnd, IDC_CONNECT_PRIOR, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

BOOL RConnectDialog::OnInitDialog() {
  RModalDialog::OnInitDialog();
  HWND dialog = m_hWnd;
  CenterWindowOnOwner(dialog, ::GetParent(dialog), FALSE);
  const ServerConnection& record = *m_record;
  HWND combo = ::GetDlgItem(dialog, IDC_CONNECT_PRIOR);
  ::SendMessage(combo, CB_SETEXTENDEDUI, TRUE, 0);
  // The list must be filled before the fields are set, as setting them already searches it.
  FillPriorConnections(LOWORD(record.typeId), HIWORD(record.typeId), combo);
  // A type that borrows the SQL Server layout shows its own name.
  const DatabaseType* type = GetDatabaseType(m_typeIndex);
  // The template's caption stays when the type has the layout's own code and subtype 0, such as
  // code 8 in the SQL Server layout.
  if (type != nullptr && (type->typeCode != m_spec.code || type->subtype != 0)) {
    char caption[96];
    std::snprintf(caption, sizeof caption, "Connect to %s", type->displayName);
    ::SetWindowText(dialog, caption);
  }
  ::SendDlgItemMessage(dialog, IDC_CONNECT_SERVER, EM_LIMITTEXT, static_cast<WPARAM>(m_spec.serverLimit), 0);
  ::SendDlgItemMessage(dialog, IDC_CONNECT_USER, EM_LIMITTEXT, static_cast<WPARAM>(m_spec.userLimit), 0);
  ::SendDlgItemMessage(dialog, IDC_CONNECT_PASSWORD, EM_LIMITTEXT, static_cast<WPARAM>(m_spec.passwordLimit),
                       0);
  char user[kTextSize];
  char server[kTextSize];
  char network[kTextSize] = {};
  lstrcpyn(user, record.user, sizeof user);
  lstrcpyn(server, record.server, sizeof server);
  bool hasServer = server[0] != '\0';
  if (m_spec.id == IDD_CONNECT_ORACLE) {
    ::SendDlgItemMessage(dialog, IDC_CONNECT_NETWORK, EM_LIMITTEXT, kNetworkLimit, 0);
    // An Oracle server counts as given only with a network part. "T:PROD" fills both fields and
    // leads the focus to the password; "PROD" leaves the network empty and leads the focus there.
    hasServer = std::strpbrk(record.server, ": \t") != nullptr;
    SplitAtSeparator(record.server, network, sizeof network, server, sizeof server);
    ::SetDlgItemText(dialog, IDC_CONNECT_NETWORK, network);
  } else if (m_spec.id == IDD_CONNECT_DB2MDI) {
    // The record holds "SPACE:USER1" and "CAT:SRV"; the prefixes go into the options block and
    // only "USER1" and "SRV" into the fields. StoreFields puts them together again.
    SplitAtSeparator(record.user, m_options->tablespace, sizeof m_options->tablespace, user, sizeof user);
    SplitAtSeparator(record.server, m_options->catalog, sizeof m_options->catalog, server, sizeof server);
  }
  char shown[kTextSize];
  lstrcpyn(shown, user, sizeof shown);
  // The name is quoted for display in a copy. On the way back StoreFields passes the typed name
  // through CallChkFldName; both steps are left out when the type has no index.
  if (m_typeIndex >= 0) QuoteFieldName(m_typeIndex, 0, shown, sizeof shown);
  ::SetDlgItemText(dialog, IDC_CONNECT_SERVER, server);
  ::SetDlgItemText(dialog, IDC_CONNECT_USER, shown);
  ::SetDlgItemText(dialog, IDC_CONNECT_PASSWORD, "");
  if (hasServer) {
    MatchPriorConnection();
    ::SetFocus(::GetDlgItem(dialog, IDC_CONNECT_PASSWORD));
  } else {
    ::SetFocus(
        ::GetDlgItem(dialog, m_spec.id == IDD_CONNECT_ORACLE ? IDC_CONNECT_NETWORK : IDC_CONNECT_SERVER));
  }
  // The focus is set.
  return FALSE;
}

bool RConnectDialog::StoreFields() {
  ServerConnection& record = *m_record;
  TypedFields typed(m_hWnd);
  // Points into typed, so CallChkFldName works on the very text that is measured and stored below.
  char* user = typed.user;
  if (m_typeIndex >= 0) CallChkFldName(m_typeIndex, 0, 1, user, 0, 0, 0);
  // The texts stored, and how many of their characters go in front of the server and the user typed.
  char server[2 * kTextSize];
  char login[2 * kTextSize];
  size_t serverBefore = 0;
  size_t userBefore = 0;
  if (m_spec.id == IDD_CONNECT_ORACLE) {
    // The ":" is written even when the network is empty: ":PROD" is split back into "" and "PROD"
    // when the record is next shown.
    std::snprintf(server, sizeof server, "%s:%s", typed.network, typed.server);
    serverBefore = std::strlen(typed.network) + 1;
    lstrcpyn(login, user, sizeof login);
  } else if (m_spec.id == IDD_CONNECT_DB2MDI) {
    Joined(m_options->tablespace, user, login, sizeof login);
    Joined(m_options->catalog, typed.server, server, sizeof server);
    // What the joined text has beyond the typed one is the prefix with its ":". "SPACE:USER1" has
    // 11 characters, "USER1" 5, so 6 go in front; without a tablespace it is 0.
    userBefore = std::strlen(login) - std::strlen(user);
    serverBefore = std::strlen(server) - std::strlen(typed.server);
  } else {
    lstrcpyn(server, typed.server, sizeof server);
    lstrcpyn(login, user, sizeof login);
  }
  // A server or user cut to the record's field would log in as somebody else, or nowhere.
  if (!FitsWhole(m_hWnd, IDC_CONNECT_SERVER, server, sizeof record.server, serverBefore) ||
      !FitsWhole(m_hWnd, IDC_CONNECT_USER, login, sizeof record.user, userBefore)) {
    return false;
  }
  // Reached only when both texts fit, so a refusal leaves the record untouched. If both are too
  // long, the user hears of the server first.
  lstrcpyn(record.server, server, sizeof record.server);
  lstrcpyn(record.user, login, sizeof record.user);
  ::GetDlgItemText(m_hWnd, IDC_CONNECT_PASSWORD, record.password, sizeof record.password);
  return true;
}

void RConnectDialog::OnOK() {
  // With the list dropped down, Enter only closes the list.
  if (::SendDlgItemMessage(m_hWnd, IDC_CONNECT_PRIOR, CB_GETDROPPEDSTATE, 0, 0) != 0) {
    ::SendDlgItemMessage(m_hWnd, IDC_CONNECT_PRIOR, CB_SHOWDROPDOWN, FALSE, 0);
    return;
  }
  // After a refusal the dialog stays open, with the focus on the field to shorten.
  if (StoreFields()) EndDialog(1);
}

void RConnectDialog::OnCancel() {
  EndDialog(0);
}

BOOL RConnectDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == IDC_CONNECT_OPTIONS && m_spec.id == IDD_CONNECT_DB2MDI) {
    // The options dialog edits a copy, which replaces the block only when it was closed with OK.
    ConnectOptions edited = *m_options;
    if (RConnectOptionsDialog(&edited, m_hWnd).DoModal() == 1) {
      *m_options = edited;
      MatchPriorConnection();
    }
    return TRUE;
  }
  // Also arrives when the program sets a field, so filling the dialog and taking a prior
  // connection both pass through here.
  if (code == EN_CHANGE &&
      (id == IDC_CONNECT_SERVER || id == IDC_CONNECT_USER || id == IDC_CONNECT_NETWORK)) {
    MatchPriorConnection();
    return TRUE;
  }
  // CB_SETCURSEL does not send this notification, so the selection made by MatchPriorConnection
  // does not overwrite what the user is typing.
  if (id == IDC_CONNECT_PRIOR && code == CBN_SELCHANGE) {
    TakePriorConnection();
    return TRUE;
  }
  return RModalDialog::OnCommand(wParam, lParam);
}

// The result has to equal the entries of the prior list for a match to be found. Oracle gives
// "USER1@T:PROD", DB2 MDI "SPACE:USER1@CAT:SRV" or, without options, "USER1@SRV", and the rest
// "USER1@SRV". Text beyond size is cut.
void MakeLoginText(UINT templateId, LPCSTR user, LPCSTR server, LPCSTR network, LPCSTR catalog,
                   LPCSTR tablespace, LPSTR text, int size) {
  const size_t room = static_cast<size_t>(size);
  if (templateId == IDD_CONNECT_ORACLE) {
    std::snprintf(text, room, "%s@%s:%s", user, network, server);
  } else if (templateId == IDD_CONNECT_DB2MDI) {
    char userPart[2 * kTextSize];
    char serverPart[2 * kTextSize];
    Joined(tablespace, user, userPart, sizeof userPart);
    Joined(catalog, server, serverPart, sizeof serverPart);
    std::snprintf(text, room, "%s@%s", userPart, serverPart);
  } else {
    std::snprintf(text, room, "%s@%s", user, server);
  }
}

void SplitLoginText(UINT templateId, LPCSTR text, LoginParts* parts) {
  // sscanf leaves alone the parts it does not reach, so they must be empty beforehand. Its widths
  // of 255 match the arrays of 256, null included.
  std::memset(parts, 0, sizeof *parts);
  if (templateId == IDD_CONNECT_ORACLE) {
    std::sscanf(text, "%255[^@]@%255[^:]:%255s", parts->user, parts->network, parts->server);
    return;
  }
  char userPart[256] = {};
  char serverPart[256] = {};
  std::sscanf(text, "%255[^@]@%255s", userPart, serverPart);
  // Works in two steps: "SPACE:USER1@CAT:SRV" is first cut at "@", then each half at its
  // separator. A half without one goes whole to user or server.
  if (templateId == IDD_CONNECT_DB2MDI) {
    SplitAtSeparator(userPart, parts->tablespace, sizeof parts->tablespace, parts->user, sizeof parts->user);
    SplitAtSeparator(serverPart, parts->catalog, sizeof parts->catalog, parts->server, sizeof parts->server);
  } else {
    lstrcpyn(parts->user, userPart, sizeof parts->user);
    lstrcpyn(parts->server, serverPart, sizeof parts->server);
  }
}

// The options block starts zeroed, so for the templates without options the catalog and tablespace
// are simply empty texts.
int RunLoginDialog(UINT templateId, ServerConnection* record, HWND owner) {
  const RConnectDialog::Spec* spec = RConnectDialog::SpecOf(templateId);
  if (spec == nullptr || record == nullptr) return -1;
  // The options block lives as long as the dialog.
  auto* options = static_cast<ConnectOptions*>(AllocZeroMemory(sizeof(ConnectOptions)));
  if (options == nullptr) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return templateId == IDD_CONNECT_DB2MDI ? 0 : -1;
  }
  WORD index = 0;
  // An unknown type is no failure: the dialog runs with -1 and skips the type's own handling of
  // the user name.
  const int typeIndex = FindDatabaseType(&index, LOWORD(record->typeId), HIWORD(record->typeId)) ? index : -1;
  // The dialog is a temporary that is gone at the end of this statement, so freeing the block
  // afterwards leaves no pointer to it in use.
  const INT_PTR result = RConnectDialog(*spec, record, options, typeIndex, owner).DoModal();
  FreeMemory(options);
  // Any answer other than 1 or 0 from DoModal is reported as -1.
  return result == 1 ? 1 : result == 0 ? 0 : -1;
}
