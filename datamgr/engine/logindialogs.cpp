#include "datamgr/engine/logindialogs.h"

#include <cstdio>
#include <cstring>

#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "kernel/codepage.h"
#include "kernel/resource.h"
#include "user.h"
#include "utils/memory.h"
#include "utils/message.h"

namespace {

constexpr int kTextSize = 256;

// What tells the four dialogs apart: the limits of their fields.
struct DialogSpec {
  UINT id;
  WORD code;
  int serverLimit;
  int userLimit;
  int passwordLimit;
};
constexpr DialogSpec kSpecs[] = {
    {IDD_CONNECT_SQLSERVER, 8, 30, 30, 30},
    {IDD_CONNECT_DB2DDCS, 15, 30, 30, 30},
    {IDD_CONNECT_ORACLE, 3, 144, 30, 30},
    {IDD_CONNECT_DB2MDI, 11, 30, 8, 8},
};
constexpr int kNetworkLimit = 1;
constexpr int kCatalogLimit = 8;
constexpr int kTablespaceLimit = 17;

const DialogSpec* SpecOf(UINT id) {
  for (const DialogSpec& spec : kSpecs) {
    if (spec.id == id) return &spec;
  }
  return nullptr;
}

// The DB2 MDI dialog's connect-options block.
struct ConnectOptions {
  char catalog[33];
  char tablespace[256];
};

struct DialogState {
  const DialogSpec* spec;
  ServerConnection* record;
  ConnectOptions options;
  int typeIndex;
};

DialogState* StateOf(HWND dialog) {
  return reinterpret_cast<DialogState*>(GetWindowLongPtr(dialog, DWLP_USER));
}

// Splits at the first ":", blank or tab: the part before into first, the rest into second; without
// one, all of it into second.
void SplitAtSeparator(LPCSTR text, char* first, int firstSize, char* second, int secondSize) {
  const char* at = std::strpbrk(text, ": \t");
  if (at == nullptr) {
    first[0] = '\0';
    lstrcpyn(second, text, secondSize);
    return;
  }
  const int length = static_cast<int>(at - text) + 1;
  lstrcpyn(first, text, length < firstSize ? length : firstSize);
  lstrcpyn(second, at + 1, secondSize);
}

void Joined(LPCSTR before, LPCSTR after, char* out, int size) {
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
    if (GetDlgItem(dialog, IDC_CONNECT_NETWORK) != nullptr) {
      GetDlgItemText(dialog, IDC_CONNECT_NETWORK, network, kTextSize);
    }
  }
};

// Selects the box's entry for what the fields now hold, or nothing.
void MatchPriorConnection(HWND dialog) {
  DialogState* state = StateOf(dialog);
  const TypedFields typed(dialog);
  char text[4 * kTextSize];
  MakeLoginText(state->spec->id, typed.user, typed.server, typed.network, state->options.catalog,
                state->options.tablespace, text, sizeof text);
  LRESULT found = SendDlgItemMessage(dialog, IDC_CONNECT_PRIOR, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(text));
  SendDlgItemMessage(dialog, IDC_CONNECT_PRIOR, CB_SETCURSEL,
                     found >= 0 ? static_cast<WPARAM>(found) : static_cast<WPARAM>(-1), 0);
}

// A remembered login chosen: its parts go into the fields, the password goes.
void TakePriorConnection(HWND dialog) {
  DialogState* state = StateOf(dialog);
  const LRESULT selected = SendDlgItemMessage(dialog, IDC_CONNECT_PRIOR, CB_GETCURSEL, 0, 0);
  if (selected < 0) return;
  char text[4 * kTextSize] = {};
  if (SendDlgItemMessage(dialog, IDC_CONNECT_PRIOR, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0) >=
      static_cast<LRESULT>(sizeof text)) {
    return;
  }
  SendDlgItemMessage(dialog, IDC_CONNECT_PRIOR, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                     reinterpret_cast<LPARAM>(text));
  LoginParts parts;
  SplitLoginText(state->spec->id, text, &parts);
  if (state->spec->id == IDD_CONNECT_DB2MDI) {
    lstrcpyn(state->options.catalog, parts.catalog, sizeof state->options.catalog);
    lstrcpyn(state->options.tablespace, parts.tablespace, sizeof state->options.tablespace);
  }
  if (state->spec->id == IDD_CONNECT_ORACLE) SetDlgItemText(dialog, IDC_CONNECT_NETWORK, parts.network);
  SetDlgItemText(dialog, IDC_CONNECT_SERVER, parts.server);
  SetDlgItemText(dialog, IDC_CONNECT_USER, parts.user);
  SetDlgItemText(dialog, IDC_CONNECT_PASSWORD, "");
  // Setting the fields searched the box again; the choice stands.
  SendDlgItemMessage(dialog, IDC_CONNECT_PRIOR, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void CentreOverOwner(HWND dialog) {
  HWND owner = GetParent(dialog);
  if (owner == nullptr) owner = GetDesktopWindow();
  RECT outer;
  RECT inner;
  if (!GetWindowRect(owner, &outer) || !GetWindowRect(dialog, &inner)) return;
  const int width = inner.right - inner.left;
  const int height = inner.bottom - inner.top;
  SetWindowPos(dialog, nullptr, outer.left + (outer.right - outer.left - width) / 2,
               outer.top + (outer.bottom - outer.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

BOOL InitDialog(HWND dialog, DialogState* state) {
  SetWindowLongPtr(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  CentreOverOwner(dialog);
  const ServerConnection& record = *state->record;
  HWND combo = GetDlgItem(dialog, IDC_CONNECT_PRIOR);
  SendMessage(combo, CB_SETEXTENDEDUI, TRUE, 0);
  FillPriorConnections(LOWORD(record.typeId), HIWORD(record.typeId), combo);
  // A type that borrows the SQL Server layout shows its own name.
  const DatabaseType* type = GetDatabaseType(state->typeIndex);
  if (type != nullptr && (type->typeCode != state->spec->code || type->subtype != 0)) {
    char caption[96];
    std::snprintf(caption, sizeof caption, "Connect to %s", type->displayName);
    SetWindowText(dialog, caption);
  }
  SendDlgItemMessage(dialog, IDC_CONNECT_SERVER, EM_LIMITTEXT, static_cast<WPARAM>(state->spec->serverLimit),
                     0);
  SendDlgItemMessage(dialog, IDC_CONNECT_USER, EM_LIMITTEXT, static_cast<WPARAM>(state->spec->userLimit), 0);
  SendDlgItemMessage(dialog, IDC_CONNECT_PASSWORD, EM_LIMITTEXT,
                     static_cast<WPARAM>(state->spec->passwordLimit), 0);
  char user[kTextSize];
  char server[kTextSize];
  char network[kTextSize] = {};
  lstrcpyn(user, record.user, sizeof user);
  lstrcpyn(server, record.server, sizeof server);
  bool hasServer = server[0] != '\0';
  if (state->spec->id == IDD_CONNECT_ORACLE) {
    SendDlgItemMessage(dialog, IDC_CONNECT_NETWORK, EM_LIMITTEXT, kNetworkLimit, 0);
    hasServer = std::strpbrk(record.server, ": \t") != nullptr;
    SplitAtSeparator(record.server, network, sizeof network, server, sizeof server);
    SetDlgItemText(dialog, IDC_CONNECT_NETWORK, network);
  } else if (state->spec->id == IDD_CONNECT_DB2MDI) {
    SplitAtSeparator(record.user, state->options.tablespace, sizeof state->options.tablespace, user,
                     sizeof user);
    SplitAtSeparator(record.server, state->options.catalog, sizeof state->options.catalog, server,
                     sizeof server);
  }
  char shown[kTextSize];
  lstrcpyn(shown, user, sizeof shown);
  if (state->typeIndex >= 0) QuoteFieldName(state->typeIndex, 0, shown, sizeof shown);
  SetDlgItemText(dialog, IDC_CONNECT_SERVER, server);
  SetDlgItemText(dialog, IDC_CONNECT_USER, shown);
  SetDlgItemText(dialog, IDC_CONNECT_PASSWORD, "");
  if (hasServer) {
    MatchPriorConnection(dialog);
    SetFocus(GetDlgItem(dialog, IDC_CONNECT_PASSWORD));
  } else {
    SetFocus(
        GetDlgItem(dialog, state->spec->id == IDD_CONNECT_ORACLE ? IDC_CONNECT_NETWORK : IDC_CONNECT_SERVER));
  }
  return FALSE;
}

void StoreFields(HWND dialog, DialogState* state) {
  ServerConnection& record = *state->record;
  TypedFields typed(dialog);
  char* user = typed.user;
  const char* server = typed.server;
  const char* network = typed.network;
  if (state->typeIndex >= 0) CallChkFldName(state->typeIndex, 0, 1, user, 0, 0, 0);
  if (state->spec->id == IDD_CONNECT_ORACLE) {
    char joined[2 * kTextSize];
    std::snprintf(joined, sizeof joined, "%s:%s", network, server);
    lstrcpyn(record.server, joined, sizeof record.server);
    lstrcpyn(record.user, user, sizeof record.user);
  } else if (state->spec->id == IDD_CONNECT_DB2MDI) {
    Joined(state->options.tablespace, user, record.user, sizeof record.user);
    Joined(state->options.catalog, server, record.server, sizeof record.server);
  } else {
    lstrcpyn(record.server, server, sizeof record.server);
    lstrcpyn(record.user, user, sizeof record.user);
  }
  GetDlgItemText(dialog, IDC_CONNECT_PASSWORD, record.password, sizeof record.password);
}

INT_PTR CALLBACK OptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* options = reinterpret_cast<ConnectOptions*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      options = reinterpret_cast<ConnectOptions*>(lParam);
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      CentreOverOwner(dialog);
      SendDlgItemMessage(dialog, IDC_OPTIONS_CATALOG, EM_LIMITTEXT, kCatalogLimit, 0);
      SendDlgItemMessage(dialog, IDC_OPTIONS_TABLESPACE, EM_LIMITTEXT, kTablespaceLimit, 0);
      SetDlgItemText(dialog, IDC_OPTIONS_CATALOG, options->catalog);
      SetDlgItemText(dialog, IDC_OPTIONS_TABLESPACE, options->tablespace);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        GetDlgItemText(dialog, IDC_OPTIONS_CATALOG, options->catalog, sizeof options->catalog);
        GetDlgItemText(dialog, IDC_OPTIONS_TABLESPACE, options->tablespace, sizeof options->tablespace);
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

INT_PTR CALLBACK ConnectProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* state = StateOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      return InitDialog(dialog, reinterpret_cast<DialogState*>(lParam));
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (state == nullptr) break;
      if (id == IDOK) {
        // With the list dropped down, Enter only closes the list.
        if (SendDlgItemMessage(dialog, IDC_CONNECT_PRIOR, CB_GETDROPPEDSTATE, 0, 0) != 0) {
          SendDlgItemMessage(dialog, IDC_CONNECT_PRIOR, CB_SHOWDROPDOWN, FALSE, 0);
          return TRUE;
        }
        StoreFields(dialog, state);
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (id == IDC_CONNECT_OPTIONS && state->spec->id == IDD_CONNECT_DB2MDI) {
        ConnectOptions edited = state->options;
        if (DialogBoxParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_CONNECT_OPTIONS), dialog,
                           OptionsProc, reinterpret_cast<LPARAM>(&edited)) == 1) {
          state->options = edited;
          MatchPriorConnection(dialog);
        }
        return TRUE;
      }
      if (code == EN_CHANGE &&
          (id == IDC_CONNECT_SERVER || id == IDC_CONNECT_USER || id == IDC_CONNECT_NETWORK)) {
        MatchPriorConnection(dialog);
        return TRUE;
      }
      if (id == IDC_CONNECT_PRIOR && code == CBN_SELCHANGE) {
        TakePriorConnection(dialog);
        return TRUE;
      }
      break;
    }
    default:
      break;
  }
  return FALSE;
}

}  // namespace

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
  std::memset(parts, 0, sizeof *parts);
  if (templateId == IDD_CONNECT_ORACLE) {
    std::sscanf(text, "%255[^@]@%255[^:]:%255s", parts->user, parts->network, parts->server);
    return;
  }
  char userPart[256] = {};
  char serverPart[256] = {};
  std::sscanf(text, "%255[^@]@%255s", userPart, serverPart);
  if (templateId == IDD_CONNECT_DB2MDI) {
    SplitAtSeparator(userPart, parts->tablespace, sizeof parts->tablespace, parts->user, sizeof parts->user);
    SplitAtSeparator(serverPart, parts->catalog, sizeof parts->catalog, parts->server, sizeof parts->server);
  } else {
    lstrcpyn(parts->user, userPart, sizeof parts->user);
    lstrcpyn(parts->server, serverPart, sizeof parts->server);
  }
}

int RunLoginDialog(UINT templateId, ServerConnection* record, HWND owner) {
  const DialogSpec* spec = SpecOf(templateId);
  if (spec == nullptr || record == nullptr) return -1;
  // The options block lives as long as the dialog.
  auto* state = static_cast<DialogState*>(AllocZeroMemory(sizeof(DialogState)));
  if (state == nullptr) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return templateId == IDD_CONNECT_DB2MDI ? 0 : -1;
  }
  state->spec = spec;
  state->record = record;
  WORD index = 0;
  state->typeIndex = FindDatabaseType(&index, LOWORD(record->typeId), HIWORD(record->typeId)) ? index : -1;
  const INT_PTR result = DialogBoxParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(templateId), owner,
                                        ConnectProc, reinterpret_cast<LPARAM>(state));
  FreeMemory(state);
  return result == 1 ? 1 : result == 0 ? 0 : -1;
}
