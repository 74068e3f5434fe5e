// What the Field Definition rows' tests share: a window standing in for the dialog (with its order
// list and field count), a real grid holding a row per field of a working copy's table and the empty
// last row, the dialog's state reached through GetFieldDefinitionState, and cell helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/fieldlists.h"
#include "resource/fielddefinition/flddefrows.h"
#include "resource/framework/grid.h"
#include "resource/framework/tests/controls_support.h"
#include "utils/message.h"

namespace rowstest {

// What each test program's GetFieldDefinitionState answers.
inline FieldDefinitionState* g_state = nullptr;

// The ids have to match those of the real dialog, since the row code is given just the window and
// finds the controls by number. One test reads the count text back from kCountStatic.
inline constexpr int kOrderList = 103;
inline constexpr int kCountStatic = 100;

// Answers 1 to the grid's notices and does nothing else with them, so moving between cells or
// changing them starts no dialog code. The tests call CommitFieldRow themselves.
inline LRESULT CALLBACK DialogStandIn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= kGridNoticeCellChanged && message <= kGridNoticeTab) return 1;
  return DefWindowProc(window, message, wParam, lParam);
}

// A derived fixture creates live_ and copy_, calls OpenGrid, and in its TearDown calls CloseGrid
// before it frees them. The helpers talk to the grid by messages, and the tests then compare the
// cells with the copy's descriptors.
class FieldRowsBase : public ctltest::WindowTest {
 protected:
  // The grid over table 1 of the copy, the live document being the one the copy was made from.
  void OpenGrid() {
    WNDCLASS wc{};
    wc.lpfnWndProc = DialogStandIn;
    wc.lpszClassName = "FldDefRowsHost";
    // Repeated for each test. Once the class exists the call fails, which does no harm, because
    // CreateWindow uses the class already registered.
    RegisterClass(&wc);
    dialog_ = CreateWindow("FldDefRowsHost", "Field Definition", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                           640, 360, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog_, nullptr);
    order_ = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 120, 100, dialog_,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOrderList)), nullptr, nullptr);
    // The list has no CBS_SORT, so the strings keep this order and "Custom Order" has index 3,
    // which a test compares with kOrderCustom.
    for (const char* o : {"Default Order", "Field Name", "Data Type", "Custom Order"})
      SendMessage(order_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(o));
    SendMessage(order_, CB_SETCURSEL, 0, 0);
    CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 140, 10, 120, 20, dialog_,
                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCountStatic)), nullptr, nullptr);
    RECT r{10, 40, 620, 320};
    grid_ = CreateGridWindow(dialog_, &r, WS_VISIBLE | WS_BORDER | 0x6227);
    ASSERT_NE(grid_, nullptr);
    // The columns are added in the order of the kColumn constants that the cell helpers use, and
    // kGridColumnsDone closes them before the first row is appended.
    for (const char* caption : {"Field Name", "Data Type", "Size", "Formula / Options"})
      SendMessage(grid_, kGridAddColumn, 120, reinterpret_cast<LPARAM>(caption));
    SendMessage(grid_, kGridColumnsDone, 0, 0);

    edit_.dialog = dialog_;
    edit_.document = copy_;
    edit_.liveDocument = live_;
    edit_.tableId = 1;
    edit_.requestFieldId = &requestField_;
    state_.fieldGrid = grid_;
    state_.document = copy_;
    state_.tableId = 1;
    state_.edit = &edit_;
    state_.currentPanel = kNoPanel;
    state_.fieldOrder = kOrderDefault;
    g_state = &state_;
    // Field numbers start at 1 and rows at 0, so field n lands in row n - 1. The name cell's data
    // carries the field's id.
    for (WORD n = 1; n <= copy_->tables[0].fieldCount; ++n) {
      const DWORD id = MakeFieldId(1, n);
      const FieldDescriptor* f = GetFieldDescriptor(copy_, id);
      char size[32];
      FormatFieldSizeText(copy_, 1, f, size, sizeof size);
      AppendRow(f->name, id, static_cast<WORD>(GetFieldKindNameId(f)), size);
    }
    // The row where a new field is typed. Its id of 0 says that it holds none yet.
    AppendRow("", 0, kTypeIdText, "10");
    ResetShownMessages();
  }
  // Must run while the documents still exist, since edit_ points to them. Destroying the dialog
  // also destroys its children, the grid and the order list among them. It copes with a dialog
  // that was never created.
  void CloseGrid() {
    g_state = nullptr;
    FreeFieldEditCopies(&edit_);
    if (dialog_) DestroyWindow(dialog_);
    dialog_ = nullptr;
  }

  // The grid's cell messages act on its current cell, so each of these helpers, the reading ones
  // included, moves the current row and column. Edit therefore belongs after them.
  void SetCell(int row, int column, const std::string& text) {
    SendMessage(grid_, kGridSetRow, static_cast<WPARAM>(row), 0);
    SendMessage(grid_, kGridSetColumn, static_cast<WPARAM>(column), 0);
    SendMessage(grid_, kGridSetCellText, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  void SetData(int row, int column, DWORD value) {
    SendMessage(grid_, kGridSetRow, static_cast<WPARAM>(row), 0);
    SendMessage(grid_, kGridSetColumn, static_cast<WPARAM>(column), 0);
    SendMessage(grid_, kGridSetCellData, 0, static_cast<LPARAM>(value));
  }
  std::string Cell(int row, int column) {
    SendMessage(grid_, kGridSetRow, static_cast<WPARAM>(row), 0);
    SendMessage(grid_, kGridSetColumn, static_cast<WPARAM>(column), 0);
    char text[600] = {};
    SendMessage(grid_, kGridGetCellText, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
  }
  DWORD Data(int row, int column) {
    SendMessage(grid_, kGridSetRow, static_cast<WPARAM>(row), 0);
    SendMessage(grid_, kGridSetColumn, static_cast<WPARAM>(column), 0);
    return static_cast<DWORD>(SendMessage(grid_, kGridGetCellData, 0, 0));
  }
  int Rows() { return static_cast<int>(SendMessage(grid_, kGridRowCount, 0, 0)); }
  void AppendRow(const std::string& name, DWORD id, WORD typeId, const std::string& size) {
    const auto row = static_cast<int>(SendMessage(grid_, kGridAppendRow, 0, 0));
    FillRow(row, name, id, typeId, size);
  }
  // The type id doubles as the string id of the type's name, so text and data of that cell agree.
  // The options column is left as it was.
  void FillRow(int row, const std::string& name, DWORD id, WORD typeId, const std::string& size) {
    SetCell(row, kColumnName, name);
    SetData(row, kColumnName, id);
    char typeName[32] = {};
    LoadStringChecked(typeId, typeName, sizeof typeName);
    SetCell(row, kColumnType, typeName);
    SetData(row, kColumnType, typeId);
    SetCell(row, kColumnSize, size);
  }
  // Makes the row current and marked modified, as an edit of its cells leaves it.
  void Edit(int row) {
    // Both the grid's row and state_.currentRow are set, because the cell helpers move only the
    // first.
    SendMessage(grid_, kGridSetRow, static_cast<WPARAM>(row), 0);
    SendMessage(grid_, kGridSetColumn, 0, 0);
    state_.currentRow = row;
    state_.flags |= kFdRowModified;
  }
  // Normally the empty row for new fields, because the row count includes it.
  int LastRow() { return Rows() - 1; }
  // The id of the copy's field of that name in the table (0x7FFF and 32766 included), 0 for none.
  DWORD FindInCopy(LPCSTR name, WORD table = 1) {
    // The comparison ignores letter case, and the first match wins. NAME sits at index 1, which
    // gives MakeFieldId(1, 2). A table that cannot be found gives 0 as well.
    const TableDescriptor* t = GetTableDescriptor(copy_, table);
    for (WORD i = 0; t && i < t->fieldCount; ++i)
      if (lstrcmpi(t->fields[i].name, name) == 0) return MakeFieldId(table, static_cast<WORD>(i + 1));
    return 0;
  }
  const FieldDescriptor* CopyField(LPCSTR name, WORD table = 1) {
    const DWORD id = FindInCopy(name, table);
    return id ? GetFieldDescriptor(copy_, id) : nullptr;
  }

  // Both documents are created and freed by the derived fixture. This class only points to them.
  DocumentData* live_ = nullptr;
  DocumentData* copy_ = nullptr;
  HWND dialog_ = nullptr;
  HWND order_ = nullptr;
  HWND grid_ = nullptr;
  FieldEditState edit_;
  FieldDefinitionState state_;
  // Written through edit_.requestFieldId when a commit gives a row its field's id.
  DWORD requestField_ = 0;
};

}  // namespace rowstest
