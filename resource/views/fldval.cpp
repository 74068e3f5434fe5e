#include "resource/views/fldval.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/fieldtextentry.h"
#include "datamgr/records/fieldvaluelists.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/grid.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/valuelistpaging.h"
#include "resource/views/fldval_ids.h"
#include "utils/errreport.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/propatoms.h"

namespace {

// The field lists show a table's fields with its calculated fields.
constexpr DWORD kFieldListFilter = 0x650;
// A database type whose tables cannot filter a list.
constexpr DWORD kNoFilterDatabaseType = 2;
// The most characters of the field's name in the dialog's title.
constexpr int kTitleNameLength = 11;
// Pixels below the Tip button when the lower part is open.
constexpr int kOptionsMargin = 42;
constexpr int kValueListQuestionCode = -901;

LPCSTR RecordProp() {
  return PropertyAtomName(kWindowDatumAtom);
}

DropDownListRequest* RequestOf(HWND dialog) {
  LPCSTR prop = RecordProp();
  return prop ? static_cast<DropDownListRequest*>(GetProp(dialog, prop)) : nullptr;
}

bool HasField(DWORD id) {
  return id != 0 && id != kNoField;
}

WORD TableOf(DWORD id) {
  return HasField(id) ? FieldTable(id) : WORD{0};
}

std::string FieldName(DWORD id) {
  const FieldDescriptor* f = HasField(id) ? GetFieldDescriptor(GetCurrentDocumentData(), id) : nullptr;
  return f ? std::string(f->name) : std::string();
}

// The field's name, qualified by its table's when the document has more than one table.
std::string QualifiedName(DWORD id, bool qualify) {
  const std::string name = FieldName(id);
  DocumentData* d = GetCurrentDocumentData();
  const TableDescriptor* t = qualify && d && TableOf(id) >= 1 && TableOf(id) <= d->tableCount
                                 ? &d->tables[TableOf(id) - 1]
                                 : nullptr;
  return t ? std::string(t->name) + "." + name : name;
}

bool Checked(HWND dialog, int id) {
  return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void Check(HWND dialog, int id, bool on) {
  CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void Enable(HWND dialog, int id, bool on) {
  EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

void ChooseRadio(HWND dialog, int id) {
  CheckRadioButton(dialog, IDC_DDL_TYPE_ITEMS, IDC_DDL_FROM_FIELD, id);
}

// The selected field of a field list, kNoField for none.
DWORD SelectedField(HWND dialog, int list) {
  const LONG data = GetSelectedItemData(GetDlgItem(dialog, list));
  return data == -1 || data == kListOtherClass ? kNoField : static_cast<DWORD>(data);
}

// Selects the item carrying the data (none: clears the selection); whether it was there.
bool SelectByData(HWND dialog, int id, LONG data, bool combo) {
  HWND control = GetDlgItem(dialog, id);
  const int at = FindListItemByData(control, data);
  SendMessage(control, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(at >= 0 ? at : -1), 0);
  return at >= 0;
}

bool ListsField(HWND dialog, int id, DWORD field) {
  return HasField(field) && FindListItemByData(GetDlgItem(dialog, id), static_cast<LONG>(field)) >= 0;
}

LONG TableData(WORD table) {
  return static_cast<LONG>(MAKELONG(0, table));
}

// ---- The grid ----

LRESULT SendToGrid(const DropDownListRequest* r, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return r->grid ? SendMessage(r->grid, message, wParam, lParam) : 0;
}

int CurrentRow(const DropDownListRequest* r) {
  return static_cast<int>(SendToGrid(r, kGridSetRow, static_cast<WPARAM>(-1), 0));
}

// Appends rows until the grid shows at least its fewest rows, the current cell kept.
void KeepMinimumRows(DropDownListRequest* r) {
  if (!r->grid) return;
  const int current = CurrentRow(r);
  bool appended = false;
  while (SendToGrid(r, kGridRowCount) < r->visibleRows) {
    SendToGrid(r, kGridAppendRow, r->rowHeight);
    appended = true;
  }
  if (appended && current >= 0) SendToGrid(r, kGridSetRow, static_cast<WPARAM>(current), 1);
}

std::vector<std::string> ListItems(HWND list) {
  std::vector<std::string> items;
  const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    const LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    items.push_back(text);
  }
  return items;
}

void SetListItems(HWND list, const std::vector<std::string>& items) {
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& item : items)
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

// One row per item of the hidden list but its closing empty one, the first cell current and editing.
void RebuildGrid(HWND dialog, DropDownListRequest* r) {
  const std::vector<std::string> items = ListItems(GetDlgItem(dialog, IDC_DDL_ITEMS));
  SendToGrid(r, kGridClearRows);
  for (size_t i = 0; i + 1 < items.size(); ++i) {
    SendToGrid(r, kGridAppendRow, r->rowHeight);
    SendToGrid(r, kGridSetCellText, items[i].size() + 1, reinterpret_cast<LPARAM>(items[i].c_str()));
  }
  KeepMinimumRows(r);
  SendToGrid(r, kGridFirstRow);
  SendToGrid(r, kGridShowCurrent, 1);
}

// The typed items of the request's block into the hidden list, ended by an empty item.
void LoadTypedItems(HWND dialog, const DropDownListRequest* r) {
  HWND list = GetDlgItem(dialog, IDC_DDL_ITEMS);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  if (r->items) {
    const auto* p = static_cast<const BYTE*>(GlobalLock(r->items));
    const DWORD size = static_cast<DWORD>(GlobalSize(r->items));
    if (p && size >= 4) {
      const WORD count = ReadLE16(p);
      const WORD length = ReadLE16(p + 2);
      for (DWORD i = 0; length && i < count && 4 + (i + 1) * length <= size; ++i) {
        const char* text = reinterpret_cast<const char*>(p + 4 + static_cast<size_t>(i) * length);
        const std::string item(text, strnlen(text, length));
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
      }
    }
    if (p) GlobalUnlock(r->items);
  }
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
}

// The list field's stored values into the hidden list (through the value field when given), a page
// at a time; too many values, or a list that takes no more, keep the items shown before.
void RefillFromField(HWND dialog, DropDownListRequest* r, DWORD valueField) {
  HWND list = GetDlgItem(dialog, IDC_DDL_ITEMS);
  const std::vector<std::string> before = ListItems(list);
  const bool filtered = Checked(dialog, IDC_DDL_FILTER);
  const DWORD source[kValueListSourceWords] = {0,
                                               r->listField,
                                               HasField(valueField) ? valueField : r->listField,
                                               filtered ? r->filterField : kNoField,
                                               filtered ? r->filterValueField : kNoField,
                                               0};
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  DWORD position = 0;
  int shown = 0;
  bool refused = false;
  for (;;) {
    WORD count = kDropDownFillStep;
    DWORD next = position;
    HGLOBAL block = GetFieldValueList(source, &count, 1, nullptr, position, &next);
    if (!block) break;
    const char* p = static_cast<const char*>(GlobalLock(block));
    for (WORD i = 0; p && count != 0xFFFF && i < count && !refused; ++i) {
      const LRESULT added = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
      refused = added == LB_ERR || added == LB_ERRSPACE || ++shown > kDropDownMostValues;
      p += std::strlen(p) + 1;
    }
    GlobalUnlock(block);
    GlobalFree(block);
    if (refused || count == 0xFFFF || count < kDropDownFillStep || next == position) break;
    position = next;
  }
  FreeViewValueListCache();
  if (refused) {
    ShowMessage(IDS_DDL_TOO_MANY_VALUES, kMessageOk | kMessageIconExclamation, FieldName(source[2]).c_str());
    SetListItems(list, before);
  } else {
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
  }
  RebuildGrid(dialog, r);
}

// ---- Commands ----

void OpenOptions(HWND dialog, DropDownListRequest* r);

void DescriptionChosen(HWND dialog, DropDownListRequest* r) {
  r->descriptionField = SelectedField(dialog, IDC_DDL_DESCRIPTION);
  RefillFromField(dialog, r, HasField(r->descriptionField) ? r->descriptionField : r->listField);
}

void FieldChosen(HWND dialog, DropDownListRequest* r) {
  const DWORD field = SelectedField(dialog, IDC_DDL_FIELD);
  if (!HasField(field)) {
    ChooseRadio(dialog, IDC_DDL_TYPE_ITEMS);
    return;
  }
  ChooseRadio(dialog, IDC_DDL_FROM_FIELD);
  r->listField = field;
  if (Checked(dialog, IDC_DDL_SHOW_DESCRIPTION))
    DescriptionChosen(dialog, r);
  else
    RefillFromField(dialog, r, r->listField);
}

void FillFieldLists(HWND dialog, WORD table) {
  DocumentData* d = GetCurrentDocumentData();
  FillFieldList(d, table, dialog, IDC_DDL_FIELD, kFieldListFilter);
  FillFieldList(d, table, dialog, IDC_DDL_DESCRIPTION, kFieldListFilter);
}

void TableChosen(HWND dialog, DropDownListRequest* r) {
  const LONG data = GetSelectedItemData(GetDlgItem(dialog, IDC_DDL_TABLE));
  if (data == -1 || data == kListOtherClass) return;
  const WORD table = HIWORD(data);
  FillFieldLists(dialog, table);
  if (!(TableOf(r->listField) == table &&
        SelectByData(dialog, IDC_DDL_FIELD, static_cast<LONG>(r->listField), false)) &&
      !(TableOf(r->fieldId) == table &&
        SelectByData(dialog, IDC_DDL_FIELD, static_cast<LONG>(r->fieldId), false)))
    SendDlgItemMessage(dialog, IDC_DDL_FIELD, LB_SETCURSEL, 0, 0);
  const bool described = Checked(dialog, IDC_DDL_SHOW_DESCRIPTION);
  if (!(described && TableOf(r->descriptionField) == table &&
        SelectByData(dialog, IDC_DDL_DESCRIPTION, static_cast<LONG>(r->descriptionField), false)))
    SendDlgItemMessage(dialog, IDC_DDL_DESCRIPTION, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  if (table != TableOf(r->listField)) {
    r->filterField = kNoField;
    r->filterValueField = kNoField;
    Check(dialog, IDC_DDL_FILTER, false);
    Enable(dialog, IDC_DDL_DEFINE_FILTER, false);
  }
  ChooseRadio(dialog, IDC_DDL_FROM_FIELD);
  if (described)
    DescriptionChosen(dialog, r);
  else
    FieldChosen(dialog, r);
}

void FromFieldClicked(HWND dialog, DropDownListRequest* r) {
  if (IsWindowEnabled(GetDlgItem(dialog, IDC_DDL_OPTIONS))) {
    if (!ListsField(dialog, IDC_DDL_FIELD, r->fieldId)) {
      OpenOptions(dialog, r);
      return;
    }
    SelectByData(dialog, IDC_DDL_FIELD, static_cast<LONG>(r->fieldId), false);
  }
  FieldChosen(dialog, r);
}

void ShowDescriptionClicked(HWND dialog, DropDownListRequest* r) {
  ChooseRadio(dialog, IDC_DDL_FROM_FIELD);
  const bool on = Checked(dialog, IDC_DDL_SHOW_DESCRIPTION);
  Enable(dialog, IDC_DDL_DESCRIPTION, on);
  const DWORD shown = TableOf(r->descriptionField) == TableOf(r->listField) && HasField(r->descriptionField)
                          ? r->descriptionField
                          : r->listField;
  SelectByData(dialog, IDC_DDL_DESCRIPTION, static_cast<LONG>(shown), false);
  FromFieldClicked(dialog, r);
}

void OpenOptions(HWND dialog, DropDownListRequest* r) {
  Enable(dialog, IDC_DDL_OPTIONS, false);
  for (int id : {IDC_DDL_TABLE, IDC_DDL_FIELD, IDC_DDL_SHOW_DESCRIPTION}) Enable(dialog, id, true);
  Enable(dialog, IDC_DDL_DESCRIPTION, Checked(dialog, IDC_DDL_SHOW_DESCRIPTION));
  if (r->filterAllowed) {
    Enable(dialog, IDC_DDL_FILTER, true);
    Enable(dialog, IDC_DDL_DEFINE_FILTER, Checked(dialog, IDC_DDL_FILTER));
  }
  const WORD table = r->listKind == kDropDownFromField && HasField(r->listField) ? TableOf(r->listField)
                                                                                 : TableOf(r->fieldId);
  SelectByData(dialog, IDC_DDL_TABLE, TableData(table), true);
  // The dialog grows to show the lower part, down to just below the Tip button.
  RECT tip;
  GetWindowRect(GetDlgItem(dialog, IDC_DDL_TIP), &tip);
  RECT window;
  GetWindowRect(dialog, &window);
  SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, tip.bottom - window.top + kOptionsMargin,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(GetDlgItem(dialog, IDC_DDL_OPTIONS_TEXT), SW_SHOW);
  if (Checked(dialog, IDC_DDL_FROM_FIELD)) {
    TableChosen(dialog, r);
  } else {
    FillFieldLists(dialog, table);
    SelectByData(dialog, IDC_DDL_FIELD, static_cast<LONG>(r->fieldId), false);
  }
}

void DefineFilter(HWND dialog, DropDownListRequest* r) {
  const bool wasChecked = Checked(dialog, IDC_DDL_FILTER);
  const INT_PTR answer = RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_DEFINE_FILTER), dialog,
                                        DefineFilterDialogProc, reinterpret_cast<LPARAM>(r));
  if (answer == 1 && HasField(r->filterField) && HasField(r->filterValueField)) {
    Check(dialog, IDC_DDL_FILTER, true);
    Enable(dialog, IDC_DDL_DEFINE_FILTER, true);
    ChooseRadio(dialog, IDC_DDL_FROM_FIELD);
    FromFieldClicked(dialog, r);
  } else {
    Check(dialog, IDC_DDL_FILTER, wasChecked);
    Enable(dialog, IDC_DDL_DEFINE_FILTER, wasChecked);
  }
}

void FilterClicked(HWND dialog, DropDownListRequest* r) {
  if (!Checked(dialog, IDC_DDL_FILTER)) {
    Enable(dialog, IDC_DDL_DEFINE_FILTER, false);
    r->filterField = kNoField;
    r->filterValueField = kNoField;
    return;
  }
  // Checked only once a filter is defined.
  Check(dialog, IDC_DDL_FILTER, false);
  DefineFilter(dialog, r);
}

// The typed items checked against the field's type into the hidden list; false when one was refused
// (the dialog stays) or memory failed (the dialog ended).
bool TakeTypedItems(HWND dialog, DropDownListRequest* r) {
  HWND list = GetDlgItem(dialog, IDC_DDL_ITEMS);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  SendToGrid(r, kGridEndEdit, 1);
  DocumentData* d = GetCurrentDocumentData();
  const FieldDescriptor* field = GetFieldDescriptor(d, r->fieldId);
  const int rows = static_cast<int>(SendToGrid(r, kGridRowCount));
  for (int row = 0; row < rows; ++row) {
    SendToGrid(r, kGridSetRow, static_cast<WPARAM>(row), 0);
    char text[kDropDownItemText + 1] = "";
    SendToGrid(r, kGridGetCellText, sizeof text, reinterpret_cast<LPARAM>(text));
    if (!text[0]) continue;
    if (field && field->type != EXPR_MEMO) {
      const size_t room = std::max<size_t>(field->length + 8u, field->valueSize + 1u);
      auto* slot = static_cast<BYTE*>(AllocZeroMemory(static_cast<WORD>(room)));
      if (!slot) {
        ShowMemoryMessage(kMemoryMessageFailed);
        EndDialog(dialog, 0);
        return false;
      }
      const WORD refused = SetFieldFromText(slot, text, field, nullptr);
      FreeMemory(slot);
      if (refused) {
        ErrorInfo info{};
        info.code = kValueListQuestionCode;
        info.messageId = refused;
        info.document = d;
        info.fieldId = r->fieldId;
        if (ReportError(&info) != IDYES) return false;
      }
    }
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  return true;
}

void OnOk(HWND dialog, DropDownListRequest* r) {
  if (Checked(dialog, IDC_DDL_TYPE_ITEMS)) {
    if (!TakeTypedItems(dialog, r)) return;
    HWND list = GetDlgItem(dialog, IDC_DDL_ITEMS);
    if (SendMessage(list, LB_GETCOUNT, 0, 0) > 0) {
      HGLOBAL packed = PackListBoxItems(r->items, list);
      if (!packed) {
        ShowMemoryMessage(kMemoryMessageFailed);
        EndDialog(dialog, 0);
        return;
      }
      r->items = packed;
      r->listKind = kDropDownTypedItems;
    } else {
      r->listKind = kDropDownNoList;
    }
  } else if (Checked(dialog, IDC_DDL_FROM_FIELD)) {
    if (!HasField(SelectedField(dialog, IDC_DDL_FIELD))) {
      r->listField =
          ListsField(dialog, IDC_DDL_FIELD, r->fieldId) ? r->fieldId : MakeFieldId(TableOf(r->fieldId), 1);
      r->descriptionField = kNoField;
      r->filterField = kNoField;
      r->filterValueField = kNoField;
    } else if (Checked(dialog, IDC_DDL_SHOW_DESCRIPTION)) {
      if (!HasField(r->descriptionField) || TableOf(r->descriptionField) != TableOf(r->listField)) {
        ShowMessage(IDS_DDL_DESCRIPTION_TABLE, kMessageOk | kMessageIconExclamation);
        return;
      }
    } else {
      r->descriptionField = kNoField;
    }
    r->listKind = kDropDownFromField;
  }
  r->showArrow = Checked(dialog, IDC_DDL_SHOW_ARROW) ? 1 : 0;
  EndDialog(dialog, 1);
}

// ---- The Drop-Down List dialog's procedure ----

LRESULT DropDownListHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DropDownListRequest* r = message == WM_INITDIALOG ? nullptr : RequestOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      return InitDropDownListDialog(dialog, reinterpret_cast<DropDownListRequest*>(lParam));
    case WM_COMMAND:
      if (r) DropDownListCommand(r, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case kGridNoticeCellChanged:
      if (r) KeepMinimumRows(r);
      return 1;
    case kGridNoticeEditChanged:
      if (r) {
        ChooseRadio(dialog, IDC_DDL_TYPE_ITEMS);
        const int current = CurrentRow(r);
        if (current >= 0 && current + 1 >= SendToGrid(r, kGridRowCount)) {
          SendToGrid(r, kGridAppendRow, r->rowHeight);
          SendToGrid(r, kGridSetRow, static_cast<WPARAM>(current), 0);
          SendToGrid(r, kGridShowCurrent, 1);
        }
      }
      return 1;
    case kGridNoticeEscape:
      EndDialog(dialog, 0);
      return 0;
    case kGridNoticeTab:
      return 1;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      HandleFieldListDrawing(dialog, message, lParam);
      return TRUE;
    case WM_DESTROY:
      if (LPCSTR prop = RecordProp()) RemoveProp(dialog, prop);
      if (r) r->grid = nullptr;
      return 0;
    default:
      return CallDefDialogProc(dialog, message, wParam, lParam);
  }
}

// ---- Define Filter ----

void SetFilterText(HWND dialog, const DropDownListRequest* r) {
  DocumentData* d = GetCurrentDocumentData();
  const bool several = d && d->tableCount > 1;
  const std::string list = QualifiedName(r->listField, several);
  const std::string filterBy = QualifiedName(SelectedField(dialog, IDC_FILTER_FIELD), several);
  const std::string current = QualifiedName(SelectedField(dialog, IDC_FILTER_VALUE_FIELD), several);
  char format[256] = "";
  LoadStringChecked(several ? IDS_FILTER_TEXT : IDS_FILTER_TEXT_ONE_TABLE, format, sizeof format);
  char text[512];
  std::snprintf(text, sizeof text, format, list.c_str(), filterBy.c_str(), current.c_str());
  SetDlgItemText(dialog, IDC_FILTER_TEXT, text);
}

// The fields of the chosen table in the current-value list, the field chosen before (or else the
// object's own field) selected again when the list holds it.
void FillValueFields(HWND dialog, const DropDownListRequest* r, DWORD before) {
  const LONG data = GetSelectedItemData(GetDlgItem(dialog, IDC_FILTER_TABLE));
  if (data == -1 || data == kListOtherClass) return;
  FillFieldList(GetCurrentDocumentData(), HIWORD(data), dialog, IDC_FILTER_VALUE_FIELD, kFieldListFilter);
  if (!(HasField(before) && SelectByData(dialog, IDC_FILTER_VALUE_FIELD, static_cast<LONG>(before), false)))
    SelectByData(dialog, IDC_FILTER_VALUE_FIELD, static_cast<LONG>(r->fieldId), false);
}

LRESULT DefineFilterHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  LPCSTR prop = RecordProp();
  auto* r = message == WM_INITDIALOG
                ? reinterpret_cast<DropDownListRequest*>(lParam)
                : static_cast<DropDownListRequest*>(prop ? GetProp(dialog, prop) : nullptr);
  switch (message) {
    case WM_INITDIALOG: {
      if (!r) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (prop) SetProp(dialog, prop, r);
      r->defineFilterDialog = dialog;
      DocumentData* d = GetCurrentDocumentData();
      FillTableList(d, GetDlgItem(dialog, IDC_FILTER_TABLE), 0);
      const WORD table = HasField(r->filterValueField) ? TableOf(r->filterValueField) : TableOf(r->fieldId);
      SelectByData(dialog, IDC_FILTER_TABLE, TableData(table), true);
      FillValueFields(dialog, r, r->filterValueField);
      const DWORD listed = HasField(r->listField) ? r->listField : r->fieldId;
      FillFieldList(d, TableOf(listed), dialog, IDC_FILTER_FIELD, kFieldListFilter);
      SelectByData(dialog, IDC_FILTER_FIELD, static_cast<LONG>(r->filterField), false);
      SetFilterText(dialog, r);
      return TRUE;
    }
    case WM_COMMAND:
      if (!r) return 0;
      switch (LOWORD(wParam)) {
        case IDOK:
          r->filterField = SelectedField(dialog, IDC_FILTER_FIELD);
          r->filterValueField = SelectedField(dialog, IDC_FILTER_VALUE_FIELD);
          EndDialog(dialog, 1);
          return 0;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return 0;
        case IDC_FILTER_TABLE:
          if (HIWORD(wParam) == CBN_SELCHANGE) {
            FillValueFields(dialog, r, SelectedField(dialog, IDC_FILTER_VALUE_FIELD));
            SetFilterText(dialog, r);
          }
          return 0;
        case IDC_FILTER_VALUE_FIELD:
        case IDC_FILTER_FIELD:
          if (HIWORD(wParam) == LBN_SELCHANGE) SetFilterText(dialog, r);
          return 0;
        default:
          return CallDefDialogProc(dialog, message, wParam, lParam);
      }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      HandleFieldListDrawing(dialog, message, lParam);
      return TRUE;
    case WM_DESTROY:
      if (r) CloseDefineFilterDialog(r);
      return 0;
    default:
      return CallDefDialogProc(dialog, message, wParam, lParam);
  }
}

}  // namespace

extern "C" INT_PTR CALLBACK DropDownListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunDialogShell(DropDownListHandler, dialog, message, wParam, lParam);
}

extern "C" INT_PTR CALLBACK DefineFilterDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunDialogShell(DefineFilterHandler, dialog, message, wParam, lParam);
}

int RunDropDownListDialog(DropDownListRequest* request) {
  if (!request) return 0;
  request->filterAllowed = 1;
  if (DocumentData* d = GetCurrentDocumentData()) {
    for (WORD t = 0; t < d->tableCount; ++t)
      if (d->tables[t].typeId == kNoFilterDatabaseType) request->filterAllowed = 0;
  }
  const INT_PTR answer =
      RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_DROP_DOWN_LIST), ActiveOwnerWindow(),
                     DropDownListDialogProc, reinterpret_cast<LPARAM>(request));
  if (answer < 0) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  return answer == 1 ? 1 : 0;
}

LRESULT InitDropDownListDialog(HWND dialog, DropDownListRequest* r) {
  if (!r || !HasField(r->fieldId)) {
    EndDialog(dialog, 0);
    return 0;
  }
  if (LPCSTR prop = RecordProp()) SetProp(dialog, prop, r);
  r->dialog = dialog;
  char format[128] = "";
  GetDlgItemText(dialog, IDC_DDL_TITLE, format, sizeof format);
  const std::string name = FieldName(r->fieldId).substr(0, kTitleNameLength);
  char title[192];
  std::snprintf(title, sizeof title, format, name.c_str());
  SetDlgItemText(dialog, IDC_DDL_TITLE, title);

  // The grid takes the place of the hidden item list, its one column titled with the list's text.
  HWND items = GetDlgItem(dialog, IDC_DDL_ITEMS);
  ShowWindow(items, SW_HIDE);
  RECT rc;
  GetWindowRect(items, &rc);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
  r->grid = CreateGridWindow(dialog, &rc, kGridLines | kGridTabNotify | WS_VISIBLE | WS_BORDER);
  if (r->grid) {
    SetWindowLongPtr(r->grid, GWLP_ID, IDC_DDL_GRID);
    char caption[64] = "";
    GetWindowText(items, caption, sizeof caption);
    SendToGrid(r, kGridAddColumn, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(caption));
    SendToGrid(r, kGridColumnsDone);
    const FieldDescriptor* field = GetFieldDescriptor(GetCurrentDocumentData(), r->fieldId);
    SendToGrid(r, kGridSetTextLimit, field ? field->length : kDropDownItemText);
    HDC dc = GetDC(dialog);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    r->rowHeight = static_cast<WORD>(tm.tmHeight + kGridRowMargin);
    SendToGrid(r, kGridAppendRow, r->rowHeight);
    const LRESULT visible = SendToGrid(r, kGridVisibleRows);
    r->visibleRows = static_cast<WORD>(visible > 0 ? visible : 1);
  }
  for (int id : {IDC_DDL_FILTER, IDC_DDL_DEFINE_FILTER}) {
    ShowWindow(GetDlgItem(dialog, id), r->filterAllowed ? SW_SHOW : SW_HIDE);
    Enable(dialog, id, false);
  }
  for (int id : {IDC_DDL_TABLE, IDC_DDL_FIELD, IDC_DDL_SHOW_DESCRIPTION, IDC_DDL_DESCRIPTION})
    Enable(dialog, id, false);
  ShowWindow(GetDlgItem(dialog, IDC_DDL_OPTIONS_TEXT), SW_HIDE);
  FillTableList(GetCurrentDocumentData(), GetDlgItem(dialog, IDC_DDL_TABLE), 0);

  if (r->listKind == kDropDownFromField && HasField(r->listField)) {
    ChooseRadio(dialog, IDC_DDL_FROM_FIELD);
    SelectByData(dialog, IDC_DDL_TABLE, TableData(TableOf(r->listField)), true);
    FillFieldLists(dialog, TableOf(r->listField));
    SelectByData(dialog, IDC_DDL_FIELD, static_cast<LONG>(r->listField), false);
    const bool described = HasField(r->descriptionField);
    Check(dialog, IDC_DDL_SHOW_DESCRIPTION, described);
    if (described) SelectByData(dialog, IDC_DDL_DESCRIPTION, static_cast<LONG>(r->descriptionField), false);
    if (!r->filterAllowed || !HasField(r->filterField) || !HasField(r->filterValueField)) {
      r->filterField = kNoField;
      r->filterValueField = kNoField;
      Check(dialog, IDC_DDL_FILTER, false);
    } else {
      Check(dialog, IDC_DDL_FILTER, true);
    }
    if (r->listField != r->fieldId || (described && r->descriptionField != r->fieldId))
      OpenOptions(dialog, r);
    FromFieldClicked(dialog, r);
  } else {
    ChooseRadio(dialog, IDC_DDL_TYPE_ITEMS);
    LoadTypedItems(dialog, r);
    SelectByData(dialog, IDC_DDL_TABLE, TableData(TableOf(r->fieldId)), true);
    FillFieldLists(dialog, TableOf(r->fieldId));
    SelectByData(dialog, IDC_DDL_FIELD, static_cast<LONG>(r->fieldId), false);
    RebuildGrid(dialog, r);
  }
  Check(dialog, IDC_DDL_SHOW_ARROW, r->showArrow != 0);
  char caption[64] = "";
  LoadStringChecked(r->captionFlag ? IDS_DDL_CAPTION : IDS_DDL_FIELD_BOX_CAPTION, caption, sizeof caption);
  SetWindowText(dialog, caption);
  if (r->grid) SetFocus(r->grid);
  return 0;
}

void DropDownListCommand(DropDownListRequest* r, int id, HWND, int code) {
  HWND dialog = r->dialog;
  switch (id) {
    case IDOK:
      OnOk(dialog, r);
      break;
    case IDCANCEL:
      EndDialog(dialog, 0);
      break;
    case IDC_DDL_INSERT:
      SendToGrid(r, kGridInsertRow, r->rowHeight);
      SendToGrid(r, kGridShowCurrent, 1);
      ChooseRadio(dialog, IDC_DDL_TYPE_ITEMS);
      break;
    case IDC_DDL_DELETE:
      SendToGrid(r, kGridEndEdit, 1);
      SendToGrid(r, kGridDeleteRow);
      SendMessage(dialog, kGridNoticeCellChanged, reinterpret_cast<WPARAM>(r->grid), 0);
      ChooseRadio(dialog, IDC_DDL_TYPE_ITEMS);
      break;
    case IDC_DDL_FROM_FIELD:
      if (code == BN_CLICKED) FromFieldClicked(dialog, r);
      break;
    case IDC_DDL_TABLE:
      if (code == CBN_SELCHANGE) TableChosen(dialog, r);
      break;
    case IDC_DDL_FIELD:
      if (code == LBN_SELCHANGE) FieldChosen(dialog, r);
      break;
    case IDC_DDL_SHOW_DESCRIPTION:
      if (code == BN_CLICKED) ShowDescriptionClicked(dialog, r);
      break;
    case IDC_DDL_DESCRIPTION:
      if (code == LBN_SELCHANGE) DescriptionChosen(dialog, r);
      break;
    case IDC_DDL_OPTIONS:
      if (code == BN_CLICKED) OpenOptions(dialog, r);
      break;
    case IDC_DDL_DEFINE_FILTER:
      if (code == BN_CLICKED) DefineFilter(dialog, r);
      break;
    case IDC_DDL_FILTER:
      if (code == BN_CLICKED) FilterClicked(dialog, r);
      break;
    default:
      break;
  }
}

HGLOBAL PackListBoxItems(HGLOBAL old, HWND listBox) {
  const std::vector<std::string> items = ListItems(listBox);
  size_t longest = 0;
  for (const std::string& item : items) longest = std::max(longest, item.size());
  const WORD entry = static_cast<WORD>(longest + 1);
  const DWORD size = 4 + static_cast<DWORD>(items.size()) * entry + kItemBlockSpare;
  HGLOBAL block = old ? GlobalReAlloc(old, size, GMEM_MOVEABLE | GMEM_ZEROINIT) : GlobalAlloc(GHND, size);
  if (!block) return nullptr;
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  std::memset(p, 0, size);
  WriteLE16(p, static_cast<WORD>(items.size()));
  WriteLE16(p + 2, entry);
  for (size_t i = 0; i < items.size(); ++i)
    std::memcpy(p + 4 + i * entry, items[i].c_str(), items[i].size() + 1);
  GlobalUnlock(block);
  return block;
}

HANDLE CloseDefineFilterDialog(DropDownListRequest* request) {
  if (!request) return nullptr;
  LPCSTR prop = RecordProp();
  HANDLE removed =
      prop && request->defineFilterDialog ? RemoveProp(request->defineFilterDialog, prop) : nullptr;
  request->defineFilterDialog = nullptr;
  return removed;
}
