#include "resource/preferences/tableop.h"

#include <strings.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "datamgr/documents/documentparts.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/fields/tablecreation.h"
#include "kernel.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/listhelpers.h"
#include "utils/intl.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "utils/settings.h"

namespace {

// Sub-pages sit this far below the table list.
constexpr int kSubPageGap = 15;
// Bit 0 of a table's flags: the document marks it read-only.
constexpr WORD kTableMarkedReadOnly = 0x0001;
constexpr WORD kTableOpenedReadOnly = 0x8000;
// The box each "SQL" setting shows in the server sub-page, in key order.
constexpr int kSqlBoxes[kSqlSettingCount] = {IDC_TABLEOP_SQL_READ_ONLY, IDC_TABLEOP_SQL_SYSTEM_TABLES,
                                             IDC_TABLEOP_SQL_CACHE_NAMES};

TableOptionsCommandProc g_commands = nullptr;

LPCSTR RecordProperty() {
  return PropertyAtomName(kWindowDatumAtom);
}

TableOptionsPage* RecordOf(HWND window) {
  LPCSTR prop = RecordProperty();
  return prop ? static_cast<TableOptionsPage*>(GetProp(window, prop)) : nullptr;
}

HINSTANCE Instance() {
  return GetModuleHandle(nullptr);
}

WORD TypeCode(DWORD typeId) {
  return LOWORD(typeId);
}

bool IsDbaseFamily(DWORD typeId) {
  const WORD code = TypeCode(typeId);
  return code == kTypeDbase3 || code == kTypeDbase4 || code == kTypeFoxpro;
}

const TableDescriptor* Table(const TableOptionsPage* r, WORD table) {
  if (!r->document || table < 1 || table > r->tableCount || table > r->document->tableCount) return nullptr;
  return &r->document->tables[table - 1];
}

bool IsServerType(const TableDescriptor& t) {
  const DatabaseType* type = GetDatabaseType(t.typeIndex);
  return type && type->usesConnection != 0;
}

// Outside index lists are kept only on an English Windows.
bool KeepsIndexLists() {
  const IntlSettings* intl = GetIntlSettings();
  const char* language = intl ? intl->language : "ENU";
  return strcasecmp(language, "ENU") == 0 || strcasecmp(language, "ENG") == 0;
}

void ReadSqlSettings(TableOptionsPage* r) {
  for (int i = 0; i < kSqlSettingCount; ++i)
    r->sqlSettings[i] = ReadIniSectionInt(IDS_SECTION_SQL, static_cast<UINT>(IDS_KEY_SQL_READ_ONLY + i), 0);
}

void PlaceSubPage(HWND page, HWND subPage) {
  HWND list = GetDlgItem(page, IDC_TABLEOP_TABLES);
  RECT r{};
  if (list) {
    GetWindowRect(list, &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
  }
  SetWindowPos(subPage, nullptr, 0, r.bottom + kSubPageGap, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Frees the per-table records and what they hold; the sub-pages are the caller's.
void FreeTables(TableOptionsPage* r) {
  for (WORD i = 0; r->tables && i < r->tableCount; ++i) {
    if (r->tables[i].indexList) FreeMemory(r->tables[i].indexList);
    r->tables[i].indexList = nullptr;
  }
  if (r->tables) FreeMemory(r->tables);
  r->tables = nullptr;
  r->tableCount = 0;
}

// The page cannot be had: the low-memory message, and the page gives up what it took.
BOOL FailPage(HWND window, TableOptionsPage* r) {
  ShowMemoryMessage(kMemoryMessageFailed);
  if (r && window == r->page) {
    FreeTables(r);
    r->page = nullptr;
    r->proc = nullptr;
  }
  EndDialog(window, 0);
  return FALSE;
}

BOOL OpenPage(HWND page, TableOptionsPage* r) {
  r->page = page;
  r->closing = nullptr;
  r->shown = nullptr;
  r->document = GetCurrentDocumentData();
  const WORD count = r->document ? r->document->tableCount : 0;
  r->tableCount = 0;
  r->tables = nullptr;
  if (count > 0) {
    const DWORD size = DWORD{count} * sizeof(TableOptionsEntry);
    r->tables =
        size <= 0xFFFF ? static_cast<TableOptionsEntry*>(AllocZeroMemory(static_cast<WORD>(size))) : nullptr;
    if (!r->tables) return FailPage(page, r);
    r->tableCount = count;
  }
  r->proc = TableOptionsDialogProc;
  if (r->mode == kTableOptionsDatabaseMode) ReadSqlSettings(r);
  for (WORD t = 1; t <= r->tableCount; ++t) {
    const TableDescriptor* td = Table(r, t);
    TableOptionsEntry& e = r->tables[t - 1];
    e.typeId = td->typeId;
    const UINT tmpl = TableOptionsSubPage(td->typeId, IsServerType(*td), r->mode);
    if (!tmpl) continue;
    r->currentTable = t;
    e.subPage =
        CreateDialogParam(Instance(), MAKEINTRESOURCE(tmpl), page, r->proc, reinterpret_cast<LPARAM>(r));
    if (e.subPage) PlaceSubPage(page, e.subPage);
  }
  if (HWND list = GetDlgItem(page, IDC_TABLEOP_TABLES)) FillTableList(r->document, list, 0);
  const WORD main = GetDocumentParts().CurrentMainTable();
  ShowTableOptionsTable(r, main >= 1 && main <= r->tableCount ? main : WORD{1});
  return TRUE;
}

// The table's outside index list, read through its driver into a block of the list's size + 2.
BOOL ReadIndexList(HWND subPage, TableOptionsPage* r, TableOptionsEntry& e, const TableDescriptor& td) {
  if (!KeepsIndexLists()) {
    if (HWND other = GetDlgItem(subPage, IDC_TABLEOP_INDEX_OTHER)) {
      ShowWindow(other, SW_HIDE);
      EnableWindow(other, FALSE);
    }
    return TRUE;
  }
  WORD size = 0;
  WORD length = 0;
  if (td.openTable && CallGetExtIdx(td.openTable, &size, &length, nullptr) != 0) size = 0;
  if (size > 0xFFFF - 2) size = 0xFFFF - 2;
  auto* list = static_cast<LPSTR>(AllocZeroMemory(static_cast<WORD>(size + 2)));
  if (!list) return FailPage(subPage, r);
  WORD room = size;
  // A list the driver cannot read again is taken as empty.
  if (size > 0 && CallGetExtIdx(td.openTable, &room, &length, list) != 0) std::memset(list, 0, size + 2u);
  if (e.indexList) FreeMemory(e.indexList);
  e.indexList = list;
  return TRUE;
}

BOOL OpenSubPage(HWND subPage, TableOptionsPage* r) {
  const TableDescriptor* td = Table(r, r->currentTable);
  if (!td || (!IsDbaseFamily(td->typeId) && TypeCode(td->typeId) != kTypeParadox)) return TRUE;
  TableOptionsEntry& e = r->tables[r->currentTable - 1];
  if (IsDbaseFamily(td->typeId) && GetDlgItem(subPage, IDC_TABLEOP_INDEX_LIST) &&
      !ReadIndexList(subPage, r, e, *td))
    return FALSE;
  // A table opened read-only takes no change; the user's read-only choice is only a wish.
  e.readOnlyMark = (td->openFlags & kTableOpenedReadOnly) ? kTableOptionsReadOnlyMark : 0;
  e.readOnlyChoice = (e.readOnlyMark || (td->tableFlags & kTableMarkedReadOnly)) ? 1 : 0;
  e.oemChoice = td->openTable ? static_cast<DWORD>(IsTableOem(td->openTable)) : 0;
  e.caseSensitive = ReadIniInt(IDS_KEY_PARADOX_CASE_SENSITIVE, kParadoxCaseSensitiveDefault) == 1 ? 1 : 0;
  return TRUE;
}

void ClosePage(HWND window, TableOptionsPage* r) {
  if (LPCSTR prop = RecordProperty()) RemoveProp(window, prop);
  if (!r || !r->page || window != r->page) return;
  r->page = nullptr;
  r->closing = window;
  r->shown = nullptr;
  for (WORD i = 0; r->tables && i < r->tableCount; ++i) {
    HWND sub = r->tables[i].subPage;
    r->tables[i].subPage = nullptr;
    if (sub && IsWindow(sub)) DestroyWindow(sub);
  }
  FreeTables(r);
  r->proc = nullptr;
  r->closing = nullptr;
}

void Check(HWND window, int id, bool on) {
  if (GetDlgItem(window, id)) CheckDlgButton(window, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void Enable(HWND window, int id, bool on) {
  if (HWND control = GetDlgItem(window, id)) EnableWindow(control, on ? TRUE : FALSE);
}

// The Paradox index sub-page: the table's secondary indexes (the driver's names, each ended by a NUL,
// then an empty one), the first chosen; its fields to pick from; nothing picked yet.
void FillSecondaryIndexControls(HWND sub, const TableDescriptor& td) {
  if (HWND combo = GetDlgItem(sub, IDC_TABLEOP_SECONDARY_INDEX)) {
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    char names[1024] = {};
    if (td.openTable &&
        CallGetSecondaryIndexes(td.openTable, reinterpret_cast<BYTE*>(names), sizeof names - 1) == 0)
      for (LPCSTR name = names; *name && name < names + sizeof names; name += std::strlen(name) + 1)
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
  }
  if (HWND fields = GetDlgItem(sub, IDC_TABLEOP_FIELDS)) FillTableFieldList(fields, td);
  if (HWND picked = GetDlgItem(sub, IDC_TABLEOP_KEY_FIELDS)) SendMessage(picked, LB_RESETCONTENT, 0, 0);
  Enable(sub, IDC_TABLEOP_ADD_FIELD, true);
  Enable(sub, IDC_TABLEOP_REMOVE_FIELD, false);
  Enable(sub, IDC_TABLEOP_CLEAR_FIELDS, false);
}

void FillIndexList(HWND list, LPCSTR names) {
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (LPCSTR name = names; name && *name; name += std::strlen(name) + 1)
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
}

LRESULT DefaultCommand(TableOptionsPage* r, HWND window, WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_TABLEOP_TABLES && HIWORD(wParam) == CBN_SELCHANGE && window == r->page) {
    const LONG data = GetSelectedItemData(reinterpret_cast<HWND>(lParam));
    if (data > 0) ShowTableOptionsTable(r, HIWORD(data));
  }
  return 0;
}

}  // namespace

void FillTableFieldList(HWND list, const TableDescriptor& td) {
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (WORD i = 0; td.fields && i < td.fieldCount; ++i) {
    const FieldDescriptor& f = td.fields[i];
    if (!f.name[0]) continue;
    const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.name));
    if (at >= 0) SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(f.fieldId));
  }
}

UINT TableOptionsSubPage(DWORD typeId, BOOL serverType, WORD mode) {
  const bool index = mode == kTableOptionsIndexMode;
  if (IsDbaseFamily(typeId)) return index ? IDD_TABLEOP_DBASE_INDEX : IDD_TABLEOP_DBASE_DATABASE;
  if (TypeCode(typeId) == kTypeParadox)
    return index ? IDD_TABLEOP_PARADOX_INDEX : IDD_TABLEOP_PARADOX_DATABASE;
  if (serverType && !index) return IDD_TABLEOP_SQL_DATABASE;
  return 0;
}

void ShowTableOptionsTable(TableOptionsPage* r, WORD table) {
  const TableDescriptor* td = r ? Table(r, table) : nullptr;
  if (!td || !r->tables) return;
  r->currentTable = table;
  const TableOptionsEntry& e = r->tables[table - 1];
  HWND sub = e.subPage;
  if (r->shown && r->shown != sub) ShowWindow(r->shown, SW_HIDE);
  r->shown = sub;
  if (HWND list = GetDlgItem(r->page, IDC_TABLEOP_TABLES)) SelectListItemByData(list, MAKELONG(0, table));
  if (!sub) return;
  const DatabaseType* type = GetDatabaseType(td->typeIndex);
  const bool readOnly = e.readOnlyMark != 0;
  Check(sub, IDC_TABLEOP_READ_ONLY, e.readOnlyChoice != 0);
  Enable(sub, IDC_TABLEOP_READ_ONLY, !readOnly);
  Check(sub, IDC_TABLEOP_OEM, e.oemChoice != 0);
  Check(sub, IDC_TABLEOP_ANSI, e.oemChoice == 0);
  const bool characterSet = !readOnly && !(type && type->browseFlags != 0);
  Enable(sub, IDC_TABLEOP_OEM, characterSet);
  Enable(sub, IDC_TABLEOP_ANSI, characterSet);
  for (int i = 0; i < kSqlSettingCount; ++i) Check(sub, kSqlBoxes[i], r->sqlSettings[i] != 0);
  if (IsDbaseFamily(td->typeId)) {
    if (HWND list = GetDlgItem(sub, IDC_TABLEOP_INDEX_LIST)) {
      FillIndexList(list, e.indexList);
      EnableIndexControls(r, type && type->outsideIndexes != 0);
    }
    Enable(sub, IDC_TABLEOP_COMPRESS, type && type->canCompress != 0 && !readOnly && !e.compressChoice);
  }
  if (TypeCode(td->typeId) == kTypeParadox) {
    Check(sub, IDC_TABLEOP_CASE_SENSITIVE, e.caseSensitive != 0);
    Check(sub, IDC_TABLEOP_CASE_INSENSITIVE, e.caseSensitive == 0);
    FillSecondaryIndexControls(sub, *td);
  }
  ShowWindow(sub, SW_SHOW);
}

void EnableIndexControls(TableOptionsPage* r, BOOL enable) {
  HWND sub = r ? r->shown : nullptr;
  HWND add = sub ? GetDlgItem(sub, IDC_TABLEOP_ADD_INDEX) : nullptr;
  if (!add) return;
  if (!(GetWindowLong(add, GWL_STYLE) & WS_VISIBLE)) {
    if (HWND other = GetDlgItem(sub, IDC_TABLEOP_INDEX_OTHER)) EnableWindow(other, enable);
    return;
  }
  for (int id : {IDC_TABLEOP_INDEX_LABEL, IDC_TABLEOP_INDEX_LIST, IDC_TABLEOP_ADD_INDEX})
    if (HWND control = GetDlgItem(sub, id)) EnableWindow(control, enable);
  HWND list = GetDlgItem(sub, IDC_TABLEOP_INDEX_LIST);
  const bool selected = enable && list && SendMessage(list, LB_SETCURSEL, 0, 0) != LB_ERR;
  if (HWND close = GetDlgItem(sub, IDC_TABLEOP_CLOSE_INDEX)) EnableWindow(close, selected ? TRUE : FALSE);
}

bool ReadListBoxNames(HWND list, std::vector<char>* names) {
  try {
    std::vector<char> collected;
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      const LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
      if (length < 0) continue;
      std::string name(static_cast<size_t>(length) + 1, '\0');
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name.data()));
      collected.insert(collected.end(), name.begin(), name.begin() + length + 1);
    }
    collected.push_back('\0');
    names->swap(collected);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

int CollectIndexNames(HWND subPage, LPSTR* indexList) {
  HWND list = subPage ? GetDlgItem(subPage, IDC_TABLEOP_INDEX_LIST) : nullptr;
  if (!list) return 0;
  std::vector<char> names;
  if (!ReadListBoxNames(list, &names) || names.size() > 0xFFFF) return -1;
  auto* block = static_cast<LPSTR>(AllocZeroMemory(static_cast<WORD>(names.size())));
  if (!block) return -1;
  std::memcpy(block, names.data(), names.size());
  if (*indexList) FreeMemory(*indexList);
  *indexList = block;
  return 0;
}

TableOptionsCommandProc SetTableOptionsCommands(TableOptionsCommandProc proc) {
  const TableOptionsCommandProc previous = g_commands;
  g_commands = proc;
  return previous;
}

LRESULT TableOptionsPageHandler(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* r = reinterpret_cast<TableOptionsPage*>(lParam);
      if (!r) return FailPage(window, nullptr);
      if (LPCSTR prop = RecordProperty()) SetProp(window, prop, reinterpret_cast<HANDLE>(r));
      if (!r->page) return OpenPage(window, r);
      return OpenSubPage(window, r);
    }
    case WM_COMMAND: {
      TableOptionsPage* r = RecordOf(window);
      if (!r) return 0;
      return g_commands ? g_commands(r, window, wParam, lParam) : DefaultCommand(r, window, wParam, lParam);
    }
    case WM_DESTROY:
      ClosePage(window, RecordOf(window));
      return 0;
    default:
      return CallDefDialogProc(window, msg, wParam, lParam);
  }
}

void InstallTableOptionsPages() {
  DialogProcServices services = GetDialogProcServices();
  services.tableOptionsPage = TableOptionsPageHandler;
  SetDialogProcServices(&services);
}
