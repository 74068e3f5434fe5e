#include "resource/filedialogs/fixedlength.h"

#include <cstdlib>
#include <string>

#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/fields/fieldlists.h"
#include "datamgr/transfer/fixedlengthheader.h"
#include "datamgr/transfer/fixedlengthlayout.h"
#include "kernel.h"
#include "resource/fielddefinition/fieldtypename.h"
#include "resource/fielddefinition/flddef_ids.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/grid.h"
#include "resource/framework/modalrunners.h"
#include "utils/errreport.h"
#include "utils/message.h"
#include "utils/propatoms.h"

namespace {

// The fixed-length text format's type id in the database-type table.
constexpr WORD kFixedTextTypeCode = 4;
constexpr WORD kFixedTextSubtype = 0;
constexpr WORD kTypeText = 1;
constexpr WORD kTypeMemo = 4;
constexpr WORD kTypePicture = 6;
// The field types a fixed-length file can hold (number to boolean).
constexpr WORD kLastOfferedType = 5;
constexpr WORD kHeaderFontStyle = 0x03A0;
constexpr WORD kCellFontStyle = 0x0380;
constexpr int kFontPoints = 8;
constexpr int kNameColumnSlack = 17;
constexpr int kCellTextRoom = 256;

// The dialog's own record, kept as its window-datum property.
struct SetupDialogRecord {
  HWND dialog;
  FixedTextSetup* setup;
};

// While the dialog runs: its grid, the row height, the rows that fit in the grid less one, and the
// row last prepared for entry (-1: none since the dialog started).
HWND g_grid = nullptr;
int g_rowHeight = 0;
int g_rowsFit = 0;
int g_lastPrepared = -1;

LPCSTR RecordProp() {
  return PropertyAtoms ? PropertyAtomName(kWindowDatumAtom) : nullptr;
}

SetupDialogRecord* RecordOf(HWND dialog) {
  LPCSTR prop = RecordProp();
  return prop ? static_cast<SetupDialogRecord*>(GetProp(dialog, prop)) : nullptr;
}

std::string LoadText(UINT id) {
  char text[kCellTextRoom] = {};
  LoadStringChecked(id, text, sizeof text);
  return text;
}

void GoToCell(int row, int column) {
  SendMessage(g_grid, kGridSetRow, static_cast<WPARAM>(row), 0);
  SendMessage(g_grid, kGridSetColumn, static_cast<WPARAM>(column), 0);
}

std::string CellText(int row, int column) {
  GoToCell(row, column);
  char text[kCellTextRoom] = {};
  SendMessage(g_grid, kGridGetCellText, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

void SetCellText(int row, int column, const std::string& text) {
  GoToCell(row, column);
  SendMessage(g_grid, kGridSetCellText, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// A number typed into a cell; 0 for an empty or unreadable one.
long CellNumber(int row, int column) {
  return std::strtol(CellText(row, column).c_str(), nullptr, 10);
}

int RowCount() {
  return static_cast<int>(SendMessage(g_grid, kGridRowCount, 0, 0));
}

void AppendRows(int count) {
  for (int i = 0; i < count; ++i) SendMessage(g_grid, kGridAppendRow, static_cast<WPARAM>(g_rowHeight), 0);
}

// The Data Type cell shows the type's name and holds its name id; the editor list selects it. A type
// without a name leaves the cell empty, to be chosen.
void SetTypeCell(int row, WORD type) {
  const int nameId = GetFieldTypeNameId(type);
  SetCellText(row, kFixedColumnType, nameId > 0 ? LoadText(static_cast<UINT>(nameId)) : std::string());
  SendMessage(g_grid, kGridSetCellData, 0, nameId > 0 ? nameId : 0);
  HWND combo = reinterpret_cast<HWND>(SendMessage(g_grid, kGridGetEditor, 0, 0));
  const LRESULT count = SendMessage(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == nameId)
      SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

// The names of the field types the fixed-length format offers, each with its name id. Until the
// format is in the type table every one of them is offered.
void FillTypeList(HWND combo) {
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  WORD index = 0;
  const DatabaseType* format =
      FindDatabaseType(&index, kFixedTextTypeCode, kFixedTextSubtype) ? GetDatabaseType(index) : nullptr;
  for (WORD type = 0; type <= kLastOfferedType; ++type) {
    if (format && !TypeOffersFieldType(*format, type)) continue;
    const int nameId = GetFieldTypeNameId(type);
    const std::string name = LoadText(static_cast<UINT>(nameId));
    const LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (at < 0) break;
    SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), nameId);
  }
}

// A layout whose count was cleared (a cancelled run) counts as none.
bool HasLayout(const FixedTextSetup* setup) {
  return setup->fields && setup->fieldCount > 0;
}

// Shows the set-up record's layout, one row per field but its picture fields, memo fields 1024 wide
// and every start right after its predecessor; then a screenful of empty rows.
void ShowLayout(const FixedTextSetup* setup) {
  if (FixedLengthField* e = HasLayout(setup) ? LayoutEntries(setup->fields) : nullptr) {
    for (int i = 0; i < setup->fieldCount; ++i) {
      if (e[i].type == kTypePicture) continue;
      if (e[i].type == kTypeMemo) e[i].width = kFixedMemoWidth;
      if (i > 0) e[i].start = static_cast<WORD>(e[i - 1].start + e[i - 1].width);
    }
    AppendRows(1);
    int shown = 0;
    for (int i = 0; i < setup->fieldCount; ++i) {
      if (e[i].type == kTypePicture) continue;
      if (shown > 0) AppendRows(1);
      const int row = RowCount() - 1;
      SetCellText(row, kFixedColumnName, e[i].name);
      SetTypeCell(row, e[i].type);
      SetCellText(row, kFixedColumnStart, std::to_string(e[i].start));
      SetCellText(row, kFixedColumnWidth, std::to_string(e[i].width));
      ++shown;
    }
    LocalUnlock(setup->fields);
  }
  AppendRows(g_rowsFit + 1);
  SendMessage(g_grid, kGridFirstRow, 0, 0);
}

int ControlWidth(HWND dialog, int id) {
  RECT rc{};
  GetWindowRect(GetDlgItem(dialog, id), &rc);
  return rc.right - rc.left;
}

int DialogTextHeight(HWND dialog) {
  HDC dc = GetDC(dialog);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(dialog, WM_GETFONT, 0, 0)));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  return tm.tmHeight - tm.tmExternalLeading;
}

void AddColumns(HWND dialog) {
  RECT client{};
  GetClientRect(g_grid, &client);
  const int typeWidth = ControlWidth(dialog, IDC_FIXED_TYPES);
  const int numberWidth = ControlWidth(dialog, IDC_FIXED_NUMBER_WIDTH);
  const int nameWidth =
      client.right - typeWidth - 2 * numberWidth - 2 * GetSystemMetrics(SM_CXVSCROLL) / 3 - kNameColumnSlack;
  const struct {
    int width;
    UINT caption;
  } columns[] = {{nameWidth, IDS_FLDDEF_COLUMN_NAME},
                 {typeWidth, IDS_FLDDEF_COLUMN_TYPE},
                 {numberWidth, IDS_FIXED_COLUMN_START},
                 {-1, IDS_FIXED_COLUMN_WIDTH}};
  for (const auto& c : columns) {
    const std::string caption = LoadText(c.caption);
    SendMessage(g_grid, kGridAddColumn, static_cast<WPARAM>(c.width),
                reinterpret_cast<LPARAM>(caption.c_str()));
  }
  SendMessage(g_grid, kGridSetColumn, kFixedColumnName, 0);
  SendMessage(g_grid, kGridSetTextLimit, kLayoutNameLength, 0);
  SendMessage(g_grid, kGridSetColumn, kFixedColumnType, 0);
  SendMessage(g_grid, kGridSetEditor, 1, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_FIXED_TYPES)));
  SendMessage(g_grid, kGridColumnsDone, 0, 0);
}

BOOL InitDialog(HWND dialog, FixedTextSetup* setup) {
  CenterWindowOnOwner(dialog, GetDialogHost().mainFrame ? GetDialogHost().mainFrame() : nullptr, FALSE);
  auto* record = static_cast<SetupDialogRecord*>(LocalAlloc(LPTR, sizeof(SetupDialogRecord)));
  LPCSTR prop = RecordProp();
  if (!record || !prop || !setup) {
    if (record) LocalFree(record);
    ShowMemoryMessage(kMemoryMessageFailed);
    EndDialog(dialog, 0);
    return TRUE;
  }
  record->dialog = dialog;
  record->setup = setup;
  SetProp(dialog, prop, record);

  HWND placeholder = GetDlgItem(dialog, IDC_FIXED_PLACEHOLDER);
  ShowWindow(placeholder, SW_HIDE);
  EnableWindow(placeholder, FALSE);
  RECT rc{};
  GetWindowRect(placeholder, &rc);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
  g_grid = CreateGridWindow(dialog, &rc, WS_VISIBLE | WS_BORDER | kGridLines);
  if (!g_grid) {
    ShowMemoryMessage(kMemoryMessageFailed);
    EndDialog(dialog, 0);
    return TRUE;
  }
  SetWindowLongPtr(g_grid, GWLP_ID, IDC_FIXED_GRID);
  HWND combo = GetDlgItem(dialog, IDC_FIXED_TYPES);
  FillTypeList(combo);

  g_rowHeight = DialogTextHeight(dialog) + kGridRowMargin;
  g_rowsFit = (rc.bottom - rc.top + 2) / g_rowHeight - 1;
  AddColumns(dialog);
  ShowLayout(setup);

  SendMessage(g_grid, kGridSetHeaderFont, 0, MAKELONG(kFontPoints, kHeaderFontStyle));
  SendMessage(g_grid, kGridSetCellFont, 0, MAKELONG(kFontPoints, kCellFontStyle));
  SendMessage(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), g_rowHeight);
  SendMessage(combo, CB_SETITEMHEIGHT, 0, g_rowHeight);
  SendMessage(g_grid, kGridSetScrollRange, static_cast<WPARAM>(g_rowsFit), 0);

  CheckRadioButton(dialog, IDC_FIXED_ANSI, IDC_FIXED_OEM,
                   setup->characterSet ? IDC_FIXED_OEM : IDC_FIXED_ANSI);
  CheckDlgButton(dialog, IDC_FIXED_FIRST_ROW_NAMES, setup->firstRowNames ? BST_CHECKED : BST_UNCHECKED);
  ShowWindow(g_grid, SW_SHOW);
  SendMessage(g_grid, kGridShowCurrent, 1, 0);
  SetFocus(g_grid);
  return FALSE;
}

// The current cell moved to (column, row): keeps a screenful of rows below it, and an empty row
// entered for the first time starts as a text field right after the row above.
LRESULT PrepareRow(int column, int row) {
  const int wanted = row + g_rowsFit;
  if (RowCount() < wanted) {
    AppendRows(wanted - RowCount());
    SendMessage(g_grid, kGridSetScrollRange, static_cast<WPARAM>(wanted), 0);
  }
  if (row != g_lastPrepared) {
    g_lastPrepared = row;
    if (CellText(row, kFixedColumnName).empty()) {
      const long start =
          row == 0 ? 1 : CellNumber(row - 1, kFixedColumnStart) + CellNumber(row - 1, kFixedColumnWidth);
      SetTypeCell(row, kTypeText);
      SetCellText(row, kFixedColumnStart, std::to_string(start));
    }
  }
  GoToCell(row, column);
  SendMessage(g_grid, kGridShowCurrent, 1, 0);
  return 1;
}

void ReportCode(int code, LPCSTR name) {
  ErrorInfo info{};
  info.code = static_cast<int16_t>(code);
  info.name = name;
  ReportError(&info);
}

// The file's heading line names the fields, unless a layout is given already.
void TakeHeadingNames(HWND dialog, FixedTextSetup* setup) {
  if (IsDlgButtonChecked(dialog, IDC_FIXED_FIRST_ROW_NAMES) != BST_CHECKED) return;
  if (HasLayout(setup) || !setup->fileName) return;
  const SHORT status = ReadFixedLengthHeader(setup->fileName, setup);
  if (status != 0) {
    ReportCode(status, setup->fileName);
    return;
  }
  SendMessage(g_grid, kGridClearRows, 0, 0);
  g_lastPrepared = -1;
  ShowLayout(setup);
  SendMessage(g_grid, kGridShowCurrent, 1, 0);
}

// Refuses OK for the cell, naming what is missing, and puts the grid on it.
void RefuseEntry(int row, int column, UINT what) {
  const std::string name = LoadText(what);
  ShowMessage(IDS_FIXED_INCOMPLETE_ENTRY, kMessageOk | kMessageIconExclamation, name.c_str());
  GoToCell(row, column);
  SendMessage(g_grid, kGridShowCurrent, 1, 0);
  SetFocus(g_grid);
}

// Builds the layout from the named rows; false (with the message shown) while one is incomplete.
bool BuildLayout(FixedLengthField* entries, int rows, int* count) {
  int made = 0;
  for (int row = 0; row < rows; ++row) {
    const std::string name = CellText(row, kFixedColumnName);
    if (name.empty()) continue;
    FieldDescriptor field{};
    const bool typed =
        !CellText(row, kFixedColumnType).empty() &&
        SetFieldTypeFromNameId(static_cast<int>(SendMessage(g_grid, kGridGetCellData, 0, 0)), &field) == 0;
    if (!typed) {
      RefuseEntry(row, kFixedColumnType, IDS_FLDDEF_COLUMN_TYPE);
      return false;
    }
    const long next = made > 0 ? entries[made - 1].start + entries[made - 1].width : 1;
    long start = CellText(row, kFixedColumnStart).empty() ? next : CellNumber(row, kFixedColumnStart);
    if (start < next && made > 0) start = next;
    if (start < 1) start = 1;
    const long width = CellNumber(row, kFixedColumnWidth);
    if (width <= 0 || start + width > 0xFFFF) {
      RefuseEntry(row, kFixedColumnWidth, IDS_FIXED_COLUMN_WIDTH);
      return false;
    }
    FixedLengthField& e = entries[made++];
    lstrcpyn(e.name, name.c_str(), sizeof e.name);
    e.type = field.type;
    e.start = static_cast<WORD>(start);
    e.width = static_cast<WORD>(width);
  }
  *count = made;
  return true;
}

void Confirm(HWND dialog, FixedTextSetup* setup) {
  FreeSetupLayout(setup);
  const int rows = RowCount();
  HLOCAL layout = AllocLayoutArray(rows);
  if (!layout) {
    ShowMemoryMessage(kMemoryMessageFailed);
    EndDialog(dialog, 0);
    return;
  }
  SendMessage(g_grid, kGridEndEdit, 1, 0);
  SendMessage(g_grid, kGridFirstRow, 0, 0);
  int count = 0;
  const bool complete = BuildLayout(LayoutEntries(layout), rows, &count);
  LocalUnlock(layout);
  if (!complete || count == 0) {
    LocalFree(layout);
    if (complete) ShowMessage(IDS_FIXED_EMPTY_LAYOUT, kMessageOk | kMessageIconExclamation);
    return;
  }
  if (HLOCAL shrunk = ResizeLayoutArray(layout, count)) layout = shrunk;
  setup->fields = layout;
  setup->fieldCount = static_cast<WORD>(count);
  setup->characterSet =
      IsDlgButtonChecked(dialog, IDC_FIXED_OEM) == BST_CHECKED ? kLayoutCharsetOem : kLayoutCharsetAnsi;
  setup->firstRowNames = IsDlgButtonChecked(dialog, IDC_FIXED_FIRST_ROW_NAMES) == BST_CHECKED ? 1 : 0;
  EndDialog(dialog, 1);
}

void Cancel(HWND dialog, FixedTextSetup* setup) {
  if (setup) setup->fieldCount = 0;
  EndDialog(dialog, 0);
}

LRESULT SetupHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  SetupDialogRecord* record = message == WM_INITDIALOG ? nullptr : RecordOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      return InitDialog(dialog, reinterpret_cast<FixedTextSetup*>(lParam));
    case kGridNoticeCellChanged:
      return PrepareRow(LOWORD(lParam), HIWORD(lParam));
    case kGridNoticeEscape:
      Cancel(dialog, record ? record->setup : nullptr);
      return 0;
    case WM_COMMAND:
      if (!record) return 0;
      switch (LOWORD(wParam)) {
        case IDOK:
          Confirm(dialog, record->setup);
          return 0;
        case IDCANCEL:
          Cancel(dialog, record->setup);
          return 0;
        case IDC_FIXED_FIRST_ROW_NAMES:
          if (HIWORD(wParam) == BN_CLICKED) TakeHeadingNames(dialog, record->setup);
          return 0;
        default:
          return CallDefDialogProc(dialog, message, wParam, lParam);
      }
    case WM_DESTROY:
      if (LPCSTR prop = RecordProp()) RemoveProp(dialog, prop);
      if (record) LocalFree(record);
      g_grid = nullptr;
      return 0;
    default:
      return CallDefDialogProc(dialog, message, wParam, lParam);
  }
}

}  // namespace

extern "C" INT_PTR CALLBACK FixedLengthSetupDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunDialogShell(SetupHandler, dialog, message, wParam, lParam);
}

int RunFixedLengthSetup(FixedTextSetup* setup) {
  const INT_PTR answer =
      RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_FIXED_LENGTH_SETUP), ActiveOwnerWindow(),
                     FixedLengthSetupDlgProc, reinterpret_cast<LPARAM>(setup));
  g_lastPrepared = -1;
  if (answer < 0) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  return answer == 1 ? 1 : 0;
}
