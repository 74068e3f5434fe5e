/*
 * Carries out the user's commands on the table options pages for dBASE, FoxPro, Paradox and SQL
 * tables. Commands enter through RouteCommand and are sorted out by HandleDatabasePageCommand.
 * Many choices are only noted in the table's entry and reach the driver when OK runs
 * ApplyDatabasePage, whereas adding or deleting a Paradox index acts at once. Entries and document
 * descriptors are parallel arrays found by the same table number, counted from 1.
 * StoreTablePageChoices has to read the controls before another table is shown, since it finds its
 * entry through currentTable.
 */
#include "resource/preferences/databasepages.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tablecreation.h"
#include "datamgr/records/sortkeys.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "resource/filedialogs/filedialogs.h"
#include "resource/filedialogs/savedialogs.h"
#include "resource/framework/listhelpers.h"
#include "resource/views/viewhost.h"
#include "utils/errreport.h"
#include "utils/message.h"
#include "utils/settings.h"
#include "utils/status.h"

namespace {

// This one is tested in openFlags, the next in tableFlags. SetFieldsReadOnly takes either as
// read-only but changes only the second.
constexpr WORD kTableOpenedReadOnly = 0x8000;
constexpr WORD kTableFieldsReadOnly = 0x0001;
constexpr WORD kCharacterSetOption = 1;
// The index mode of a Paradox secondary index: kept current with the table.
constexpr WORD kSecondaryIndexMode = 1;
// Room for the Add Index dialog's answer: a directory and several names.
constexpr DWORD kChosenNamesSize = 1024;
// The order matters: box i goes with sqlSettings[i] and, when saved, with the key id
// IDS_KEY_SQL_READ_ONLY + i, so a new box needs the same place in all three.
constexpr int kSqlBoxes[kSqlSettingCount] = {IDC_TABLEOP_SQL_READ_ONLY, IDC_TABLEOP_SQL_SYSTEM_TABLES,
                                             IDC_TABLEOP_SQL_CACHE_NAMES};

// The type code is the low word of the id; the high word plays no part in these tests.
bool IsDbaseFamily(DWORD typeId) {
  const WORD code = LOWORD(typeId);
  return code == kTypeDbase3 || code == kTypeDbase4 || code == kTypeFoxpro;
}

bool IsParadox(DWORD typeId) {
  return LOWORD(typeId) == kTypeParadox;
}

// Table 3 is tables[2]. Number 0 or one past the count gives null, which callers take as no table
// shown.
TableOptionsEntry* ShownEntry(TableOptionsPage* s) {
  if (!s || !s->tables || s->currentTable < 1 || s->currentTable > s->tableCount) return nullptr;
  return &s->tables[s->currentTable - 1];
}

// Uses the same number as ShownEntry but checks it against the document's own count, because the
// two arrays are counted separately.
TableDescriptor* ShownTable(TableOptionsPage* s) {
  if (!s || !s->document || s->currentTable < 1 || s->currentTable > s->document->tableCount) return nullptr;
  return &s->document->tables[s->currentTable - 1];
}

bool Checked(HWND window, int id) {
  return IsDlgButtonChecked(window, id) == BST_CHECKED;
}

void Enable(HWND window, int id, bool on) {
  if (HWND control = GetDlgItem(window, id)) EnableWindow(control, on ? TRUE : FALSE);
}

bool IsEnabledControl(HWND window, int id) {
  HWND control = GetDlgItem(window, id);
  return control && IsWindowEnabled(control);
}

// The focus leaves a button about to be disabled for the next control of the page.
void MoveFocusOn(HWND sub, int id) {
  // Call this while the button is still enabled. Windows leaves the focus on a window that gets
  // disabled, and the dialog would then stop answering the keyboard.
  HWND control = GetDlgItem(sub, id);
  if (control && GetFocus() == control) {
    HWND top = GetParent(sub) ? GetParent(sub) : sub;
    if (HWND next = GetNextDlgTabItem(top, control, FALSE)) SetFocus(next);
  }
}

void EnableCloseIndex(HWND sub) {
  HWND list = GetDlgItem(sub, IDC_TABLEOP_INDEX_LIST);
  const bool selected = list && SendMessage(list, LB_GETCURSEL, 0, 0) != LB_ERR;
  Enable(sub, IDC_TABLEOP_CLOSE_INDEX, selected);
}

void AddIndex(TableOptionsPage* s, HWND sub) {
  const TableDescriptor* td = ShownTable(s);
  const DatabaseType* type = td ? GetDatabaseType(td->typeIndex) : nullptr;
  HWND list = GetDlgItem(sub, IDC_TABLEOP_INDEX_LIST);
  if (!type || !list) return;
  // The type's own index files first, then the others a dBASE or FoxPro table may keep open.
  std::string filter = type->indexDescription[0]
                           ? std::string(type->indexDescription) + "|*." + type->indexExtension + "|"
                           : std::string();
  // Each filter is a description and a pattern, both closed by a bar. A type with description "X"
  // and extension "NDX" puts "X|*.NDX|" in front; one without a description leaves just these
  // four.
  filter +=
      "dBASE III+ Indexes (*.NDX)|*.NDX|dbase IV Indexes (*.MDX)|*.MDX|Foxpro 2.0 Indexes (*.IDX)|*.IDX|"
      "Foxpro Compound Indexes (*.CDX)|*.CDX|";
  // The entry is given a pointer into filter, so filter must stay alive and unchanged until the
  // dialog returns.
  const DocumentTypeEntry entry{type->indexExtension, type->indexDescription, 1, filter.c_str()};
  std::vector<char> chosen(kChosenNamesSize, '\0');
  if (RunAddIndexDialog(chosen.data(), kChosenNamesSize, &entry) <= 0) return;
  AddChosenIndexNames(list, chosen.data());
  EnableCloseIndex(sub);
}

void CloseIndex(HWND sub) {
  HWND list = GetDlgItem(sub, IDC_TABLEOP_INDEX_LIST);
  const LRESULT at = list ? SendMessage(list, LB_GETCURSEL, 0, 0) : LB_ERR;
  if (at == LB_ERR) return;
  SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
  const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
  // The selection goes to the entry that moved up into the gap, or to the new last one. Deleting
  // position 2 of three leaves a count of 2, so position 1 is selected.
  if (count > 0) SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(at < count ? at : count - 1), 0);
  if (count <= 0) MoveFocusOn(sub, IDC_TABLEOP_CLOSE_INDEX);
  EnableCloseIndex(sub);
}

// Moves the selected entry of one list box to the other, its item data kept.
void MoveField(HWND from, HWND to) {
  const LRESULT at = SendMessage(from, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return;
  const LRESULT length = SendMessage(from, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
  // LB_GETTEXTLEN leaves out the terminating null that LB_GETTEXT writes, hence the extra byte.
  std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  SendMessage(from, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
  const LRESULT data = SendMessage(from, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
  const LRESULT added = SendMessage(to, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // Negative covers both LB_ERR and LB_ERRSPACE. The entry leaves the first list only after the
  // second has taken it, so a failure loses nothing.
  if (added < 0) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return;
  }
  SendMessage(to, LB_SETITEMDATA, static_cast<WPARAM>(added), data);
  SendMessage(from, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
  const LRESULT left = SendMessage(from, LB_GETCOUNT, 0, 0);
  if (left > 0) SendMessage(from, LB_SETCURSEL, static_cast<WPARAM>(at < left ? at : left - 1), 0);
}

LRESULT Count(HWND sub, int id) {
  HWND list = GetDlgItem(sub, id);
  return list ? SendMessage(list, LB_GETCOUNT, 0, 0) : 0;
}

void SecondaryIndexFieldCommand(TableOptionsPage* s, HWND sub, int id) {
  HWND fields = GetDlgItem(sub, IDC_TABLEOP_FIELDS);
  HWND picked = GetDlgItem(sub, IDC_TABLEOP_KEY_FIELDS);
  if (!fields || !picked) return;
  // A list that runs empty switches off the buttons that draw from it, once the focus has been
  // moved on, and each command switches on the buttons for the list that gains entries.
  switch (id) {
    case IDC_TABLEOP_ADD_FIELD:
      MoveField(fields, picked);
      if (Count(sub, IDC_TABLEOP_FIELDS) == 0) {
        MoveFocusOn(sub, IDC_TABLEOP_ADD_FIELD);
        Enable(sub, IDC_TABLEOP_ADD_FIELD, false);
      }
      Enable(sub, IDC_TABLEOP_REMOVE_FIELD, true);
      Enable(sub, IDC_TABLEOP_CLEAR_FIELDS, true);
      break;
    case IDC_TABLEOP_REMOVE_FIELD:
      MoveField(picked, fields);
      if (Count(sub, IDC_TABLEOP_KEY_FIELDS) == 0) {
        MoveFocusOn(sub, IDC_TABLEOP_REMOVE_FIELD);
        Enable(sub, IDC_TABLEOP_REMOVE_FIELD, false);
        Enable(sub, IDC_TABLEOP_CLEAR_FIELDS, false);
      }
      Enable(sub, IDC_TABLEOP_ADD_FIELD, true);
      break;
    case IDC_TABLEOP_CLEAR_FIELDS:
      SendMessage(picked, LB_RESETCONTENT, 0, 0);
      if (const TableDescriptor* td = ShownTable(s)) FillTableFieldList(fields, *td);
      MoveFocusOn(sub, IDC_TABLEOP_CLEAR_FIELDS);
      Enable(sub, IDC_TABLEOP_REMOVE_FIELD, false);
      Enable(sub, IDC_TABLEOP_CLEAR_FIELDS, false);
      Enable(sub, IDC_TABLEOP_ADD_FIELD, true);
      break;
    default:
      break;
  }
}

// The fields of an index as its driver tells them: a count word, then that many field numbers.
std::vector<WORD> SecondaryIndexFields(OpenTableHead* table, WORD index) {
  // Room for the count and 256 numbers, 514 bytes in all. The count is capped at 256, so the last
  // read starts at offset 2 + 2 * 255 = 512 and stays inside.
  BYTE info[2 + 2 * 256] = {};
  std::vector<WORD> numbers;
  // A driver failure looks like an index without fields: the list box ends up empty and Delete
  // Index does nothing.
  if (CallGetSecondaryIndexInfo(table, index, info, sizeof info) != 0) return numbers;
  const WORD count = std::min<WORD>(ReadLE16(info), 256);
  for (WORD i = 0; i < count; ++i) numbers.push_back(ReadLE16(info + 2 + size_t{2} * i));
  return numbers;
}

// The index chosen in the secondary-index box: its number from 1, 0 when none is chosen.
WORD ChosenSecondaryIndex(HWND sub) {
  const LRESULT at = SendDlgItemMessage(sub, IDC_TABLEOP_SECONDARY_INDEX, CB_GETCURSEL, 0, 0);
  // Position 0 in the box is index 1, which relies on the box listing the indexes in the driver's
  // order.
  return at == CB_ERR ? 0 : static_cast<WORD>(at + 1);
}

void ListSecondaryIndexFields(TableOptionsPage* s, HWND sub) {
  const TableDescriptor* td = ShownTable(s);
  HWND picked = GetDlgItem(sub, IDC_TABLEOP_KEY_FIELDS);
  const WORD index = ChosenSecondaryIndex(sub);
  if (!td || !td->openTable || !picked || !index) return;
  SendMessage(picked, LB_RESETCONTENT, 0, 0);
  // The driver's numbers are not the document's field ids, so each is looked up through
  // driverFieldNumber. The outer loop follows the index, which adds the fields in key order rather
  // than table order.
  for (WORD number : SecondaryIndexFields(td->openTable, index)) {
    for (WORD i = 0; td->fields && i < td->fieldCount; ++i) {
      const FieldDescriptor& f = td->fields[i];
      if (f.driverFieldNumber != number) continue;
      const LRESULT at = SendMessage(picked, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.name));
      if (at >= 0)
        SendMessage(picked, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(f.fieldId));
    }
  }
  const bool any = SendMessage(picked, LB_GETCOUNT, 0, 0) > 0;
  Enable(sub, IDC_TABLEOP_REMOVE_FIELD, any);
  Enable(sub, IDC_TABLEOP_CLEAR_FIELDS, any);
}

// The key over the fields, in their order, ascending; null when one does not compile or memory fails.
ExprList* KeyOverFields(DocumentData* d, const std::vector<DWORD>& fields) {
  ExprList* keys = nullptr;
  if (EXPRCREATES(&keys) != 0) return nullptr;
  for (DWORD id : fields) {
    if (AppendFieldKey(d, &keys, id, kSingleTableMode, 1) != 0) {
      // A partly built list is freed here; a finished one belongs to the caller, who frees it with
      // EXPRDELS.
      EXPRDELS(keys);
      return nullptr;
    }
  }
  return keys;
}

void ReportTableFailure(const TableDescriptor& td, SHORT status) {
  // Neither success nor a cancelled operation brings up a message.
  if (status == 0 || status == kCancelled) return;
  ErrorInfo info{};
  info.code = status;
  info.name = td.name;
  ReportError(&info);
}

// Add Index makes the table's secondary index over the picked fields; Delete Index finds the chosen
// index by its fields and deletes it. Either ends without a change when the key cannot be had.
void ChangeSecondaryIndex(TableOptionsPage* s, HWND sub, bool add) {
  TableDescriptor* td = ShownTable(s);
  if (!td || !td->openTable || !s->document) return;
  std::vector<DWORD> fields;
  if (add) {
    HWND picked = GetDlgItem(sub, IDC_TABLEOP_KEY_FIELDS);
    const LRESULT count = picked ? SendMessage(picked, LB_GETCOUNT, 0, 0) : 0;
    // The item data holds the field id, which stays with an entry as it moves between the lists;
    // the order of the picked list becomes the order of the key.
    for (LRESULT i = 0; i < count; ++i)
      fields.push_back(static_cast<DWORD>(SendMessage(picked, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
  } else {
    const WORD chosen = ChosenSecondaryIndex(sub);
    if (!chosen) return;
    for (WORD number : SecondaryIndexFields(td->openTable, chosen))
      for (WORD i = 0; td->fields && i < td->fieldCount; ++i)
        if (td->fields[i].driverFieldNumber == number) fields.push_back(td->fields[i].fieldId);
  }
  if (fields.empty()) return;
  ExprList* keys = KeyOverFields(s->document, fields);
  if (!keys) return;
  WORD index = 0;
  // The call puts the number of the index over these keys into index, and a deletion goes by that
  // number, not by the position in the box.
  SHORT status = CallIndex(td->openTable, keys, &index, kSecondaryIndexMode, 0, 0);
  EXPRDELS(keys);
  if (status == 0 && !add) status = CallDeleteIndex(td->openTable, index);
  ReportTableFailure(*td, status);
  // The page is built again so that its lists show the changed set of indexes; after a failure it
  // stays as it was.
  if (status == 0) ShowTableOptionsTable(s, s->currentTable);
}

// After a character-set change the driver gives the field names in the new set: the document's
// descriptors take them, position by position.
void ReloadFieldNames(TableDescriptor* td) {
  WORD count = 0;
  BYTE* entries = nullptr;
  if (CallFieldList(td->openTable, &count, &entries) != 0 || !entries) return;
  constexpr int kEntrySize = 51;
  constexpr int kNameOffset = 6;
  // Stops at the shorter of the driver's list and the descriptor's. Entry 2 starts at byte 2 * 51
  // = 102 and its name at 108; a name too long for kFieldNameRoom is cut and still null-ended.
  for (WORD i = 0; i < count && i < td->fieldCount && td->fields; ++i) {
    const auto* name =
        reinterpret_cast<const char*>(entries + static_cast<size_t>(i) * kEntrySize + kNameOffset);
    lstrcpyn(td->fields[i].name, name, kFieldNameRoom);
  }
}

void Compress(TableDescriptor* td, TableOptionsEntry* e) {
  const SHORT status = CallCompactTable(td->openTable);
  // A busy table whose question was cancelled keeps its wish for another OK.
  if (status == kCancelled) return;
  // Cleared after a failure too, so the failure is reported once and not tried again at the next
  // OK.
  e->compressChoice = 0;
  if (status != 0) ShowMessage(IDS_COMPRESS_FAILED, kMessageOk | kMessageIconHand, td->name, status);
  DWORD count = 0;
  // The count is read again whether or not compacting worked; -1 stands for a count that could not
  // be had.
  td->recordCount = GetTableRecordCount(td->openTable, &count, 0) == 0 ? static_cast<LONG>(count) : -1;
}

void SetIndexFiles(TableDescriptor* td, const TableOptionsEntry& e) {
  WORD length = 0;
  // The list is a run of null-ended names closed by an empty one, and every terminator counts.
  // "A.NDX" and "B.NDX" give 6 + 6 + 1 = 13; an empty list gives 1.
  for (LPCSTR name = e.indexList; *name; name += std::strlen(name) + 1)
    length = static_cast<WORD>(length + std::strlen(name) + 1);
  ++length;
  ReportTableFailure(*td, CallSetExtIdx(td->openTable, length, e.indexList));
}

void SetCharacterSet(DocumentData* d, TableDescriptor* td, const TableOptionsEntry& e) {
  const DWORD current = static_cast<DWORD>(IsTableOem(td->openTable));
  // The choice is compared with the set the open table uses now, so an unchanged one costs no
  // driver call and does not mark the document as modified.
  if (e.oemChoice == current) return;
  const SHORT status =
      CallSetTableOptions(td->openTable, kCharacterSetOption, static_cast<WORD>(e.oemChoice));
  if (status != 0) {
    ReportTableFailure(*td, status);
    return;
  }
  // The names must be reloaded before the repaint, or the view would draw the old ones.
  ReloadFieldNames(td);
  if (const auto repaint = GetViewHost().repaintCurrentView) repaint();
  d->modified = 1;
}

void SetFieldsReadOnly(DocumentData* d, TableDescriptor* td, const TableOptionsEntry& e) {
  const bool current = (td->openFlags & kTableOpenedReadOnly) || (td->tableFlags & kTableFieldsReadOnly);
  // The document is marked as modified only when the choice differs from the present state.
  if ((e.readOnlyChoice != 0) == current) return;
  d->modified = 1;
  if (e.readOnlyChoice)
    td->tableFlags |= kTableFieldsReadOnly;
  else
    td->tableFlags &= static_cast<WORD>(~kTableFieldsReadOnly);
}

bool IsServerTable(const TableDescriptor& td) {
  const DatabaseType* type = GetDatabaseType(td.typeIndex);
  return type && type->usesConnection != 0;
}

}  // namespace

std::string ResolveIndexName(const std::string& directory, const std::string& name) {
  std::string dir = directory;
  // With a drive, the first two characters are never cut off. "C:\DATA\" with "..\IDX\A.NDX" first
  // loses its trailing backslash, then "\DATA", and gives "C:\IDX\A.NDX". A further "..\" at "C:"
  // is taken off the name and leaves the directory alone.
  const size_t root = dir.size() >= 2 && dir[1] == ':' ? 2 : 0;
  while (dir.size() > root && dir.back() == '\\') dir.pop_back();
  std::string rest = name;
  while (rest.compare(0, 3, "..\\") == 0) {
    rest.erase(0, 3);
    const size_t cut = dir.find_last_of('\\');
    if (cut != std::string::npos && cut >= root)
      dir.erase(cut);
    else if (dir.size() > root)
      dir.erase(root);
  }
  return dir + "\\" + rest;
}

int AddChosenIndexNames(HWND list, LPCSTR chosen) {
  if (!list || !chosen || !*chosen) return 0;
  std::vector<std::string> words;
  // The answer is split at spaces. A single word is a complete name; otherwise the first word is
  // the directory of all the others: "C:\DATA A.NDX B.NDX" adds C:\DATA\A.NDX and C:\DATA\B.NDX
  // and returns 2.
  for (LPCSTR p = chosen; *p;) {
    while (*p == ' ') ++p;
    LPCSTR end = p;
    while (*end && *end != ' ') ++end;
    if (end > p) words.emplace_back(p, end);
    p = end;
  }
  std::vector<std::string> names;
  if (words.size() == 1) {
    names.push_back(words[0]);
  } else {
    for (size_t i = 1; i < words.size(); ++i) names.push_back(ResolveIndexName(words[0], words[i]));
  }
  int added = 0;
  LRESULT last = LB_ERR;
  for (const std::string& n : names) {
    const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    // Names added before the failure stay in the list and are counted, and the last of them is
    // still selected.
    if (at < 0) {
      ShowMemoryMessage(kMemoryMessageFailed);
      break;
    }
    last = at;
    ++added;
  }
  if (last != LB_ERR) SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(last), 0);
  return added;
}

int StoreTablePageChoices(TableOptionsPage* s) {
  TableOptionsEntry* e = ShownEntry(s);
  HWND sub = s ? s->shown : nullptr;
  // Reads the controls only if the shown subpage is the one of the current table's entry, so that
  // one table's boxes are not stored for another.
  if (!e || !sub || sub != e->subPage) return 0;
  // The subpages differ in their controls. Where a box is missing, its stored value is kept
  // instead of being taken as unchecked.
  if (GetDlgItem(sub, IDC_TABLEOP_READ_ONLY)) e->readOnlyChoice = Checked(sub, IDC_TABLEOP_READ_ONLY) ? 1 : 0;
  if (GetDlgItem(sub, IDC_TABLEOP_OEM)) e->oemChoice = Checked(sub, IDC_TABLEOP_OEM) ? 1 : 0;
  if (GetDlgItem(sub, IDC_TABLEOP_CASE_SENSITIVE))
    e->caseSensitive = Checked(sub, IDC_TABLEOP_CASE_SENSITIVE) ? 1 : 0;
  for (int i = 0; i < kSqlSettingCount; ++i)
    if (GetDlgItem(sub, kSqlBoxes[i])) s->sqlSettings[i] = Checked(sub, kSqlBoxes[i]) ? 1 : 0;
  if (IsDbaseFamily(e->typeId) && CollectIndexNames(sub, &e->indexList) != 0) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return -1;
  }
  return 0;
}

void ShowTablePage(TableOptionsPage* s) {
  HWND combo = s && s->page ? GetDlgItem(s->page, IDC_TABLEOP_TABLES) : nullptr;
  if (!combo) return;
  const LONG data = GetSelectedItemData(combo);
  // The high word of the item data is the table number: 0x00020000 shows table 2. Zero or a
  // negative value selects nothing.
  if (data <= 0) return;
  // Has to come before the switch, which changes the table that ShownEntry finds.
  StoreTablePageChoices(s);
  ShowTableOptionsTable(s, HIWORD(data));
}

void ApplyDatabasePage(TableOptionsPage* s) {
  if (!s || !s->document || !s->tables) return;
  StoreTablePageChoices(s);
  DocumentData* d = s->document;
  const bool indexPage = s->mode == kTableOptionsIndexMode;
  bool serverShown = false;
  for (WORD t = 1; t <= s->tableCount && t <= d->tableCount; ++t) {
    TableOptionsEntry& e = s->tables[t - 1];
    TableDescriptor* td = &d->tables[t - 1];
    // A table without a subpage has no choices to apply.
    if (!e.subPage) continue;
    // Noted before the tests below, so a server table counts even when it is marked read-only or
    // has no open table.
    if (IsServerTable(*td) && !IsDbaseFamily(e.typeId) && !IsParadox(e.typeId)) serverShown = true;
    if (e.readOnlyMark || !td->openTable) continue;
    if (!IsDbaseFamily(e.typeId) && !IsParadox(e.typeId)) continue;
    // In index mode the index files are the only thing applied; the other choices belong to the
    // other mode.
    if (indexPage) {
      if (IsDbaseFamily(e.typeId) && e.indexList) SetIndexFiles(td, e);
      continue;
    }
    if (IsDbaseFamily(e.typeId) && e.compressChoice) Compress(td, &e);
    if (IsParadox(e.typeId) && GetDlgItem(e.subPage, IDC_TABLEOP_CASE_SENSITIVE))
      WriteIniInt(IDS_KEY_PARADOX_CASE_SENSITIVE, static_cast<SHORT>(e.caseSensitive));
    SetCharacterSet(d, td, e);
    SetFieldsReadOnly(d, td, e);
  }
  // The SQL settings are one set for the whole page, so they are written once after the loop, and
  // only if a server table had a subpage.
  if (!indexPage && serverShown)
    for (int i = 0; i < kSqlSettingCount; ++i)
      WriteIniSectionInt(IDS_SECTION_SQL, static_cast<UINT>(IDS_KEY_SQL_READ_ONLY + i),
                         static_cast<SHORT>(s->sqlSettings[i]));
}

LRESULT HandleDatabasePageCommand(TableOptionsPage* s, int id, HWND control, int code) {
  if (!s) return 0;
  // Handled before the checks for a shown subpage, so OK applies the choices even when none is
  // showing. A result of 1 means handled, 0 not.
  if (id == IDOK && !control) {
    ApplyDatabasePage(s);
    return 1;
  }
  HWND sub = s->shown;
  TableOptionsEntry* e = ShownEntry(s);
  switch (id) {
    case IDC_TABLEOP_TABLES:
      // While the list is open the selection only follows the pointer.
      if ((code == CBN_SELCHANGE && !SendMessage(control, CB_GETDROPPEDSTATE, 0, 0)) ||
          code == CBN_SELENDOK || code == CBN_CLOSEUP) {
        ShowTablePage(s);
        return 1;
      }
      return 0;
    default:
      break;
  }
  // Beyond the table list, a command counts only when its control sits directly on the shown
  // subpage.
  if (!sub || !e || (control && GetParent(control) != sub)) return 0;
  switch (id) {
    case IDC_TABLEOP_INDEX_LIST:
      // A double-click stands for the button, so it works only while the button is enabled.
      if (code == LBN_DBLCLK && IsEnabledControl(sub, IDC_TABLEOP_CLOSE_INDEX)) CloseIndex(sub);
      if (code == LBN_SELCHANGE) EnableCloseIndex(sub);
      return 1;
    case IDC_TABLEOP_ADD_INDEX:
      if (code == BN_CLICKED) AddIndex(s, sub);
      return 1;
    case IDC_TABLEOP_CLOSE_INDEX:
      if (code == BN_CLICKED) CloseIndex(sub);
      return 1;
    case IDC_TABLEOP_COMPRESS:
      if (code == BN_CLICKED && !e->readOnlyMark) {
        // Only the wish is noted here; Compress carries it out on OK. With the button off it
        // cannot be asked for twice.
        e->compressChoice = 1;
        MoveFocusOn(sub, IDC_TABLEOP_COMPRESS);
        Enable(sub, IDC_TABLEOP_COMPRESS, false);
      }
      return 1;
    case IDC_TABLEOP_OEM:
    case IDC_TABLEOP_ANSI:
      if (code == BN_CLICKED) e->oemChoice = Checked(sub, IDC_TABLEOP_OEM) ? 1 : 0;
      return 1;
    case IDC_TABLEOP_FIELDS:
      if (code == LBN_DBLCLK && IsEnabledControl(sub, IDC_TABLEOP_ADD_FIELD))
        SecondaryIndexFieldCommand(s, sub, IDC_TABLEOP_ADD_FIELD);
      return 1;
    case IDC_TABLEOP_ADD_FIELD:
    case IDC_TABLEOP_REMOVE_FIELD:
    case IDC_TABLEOP_CLEAR_FIELDS:
      if (code == BN_CLICKED) SecondaryIndexFieldCommand(s, sub, id);
      return 1;
    case IDC_TABLEOP_SECONDARY_INDEX:
      if (code == CBN_SELCHANGE) ListSecondaryIndexFields(s, sub);
      return 1;
    case IDC_TABLEOP_PARADOX_ADD_INDEX:
    case IDC_TABLEOP_PARADOX_DELETE_INDEX:
      if (code == BN_CLICKED) ChangeSecondaryIndex(s, sub, id == IDC_TABLEOP_PARADOX_ADD_INDEX);
      return 1;
    default:
      return 0;
  }
}

namespace {

// Unpacks WM_COMMAND: the low word of wParam is the control's id, the high word its notification
// code, and lParam the control's window.
LRESULT RouteCommand(TableOptionsPage* s, HWND, WPARAM wParam, LPARAM lParam) {
  return HandleDatabasePageCommand(s, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
}

}  // namespace

void InstallDatabasePages() {
  // Has to run before the table options code can pass its commands to RouteCommand.
  SetTableOptionsCommands(RouteCommand);
}
