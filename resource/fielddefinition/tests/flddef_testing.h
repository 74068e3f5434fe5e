// What the Field Definition dialog's tests share: the window setting a modal dialog runs in headless
// (message dialog classes without a runner, so messages answer from the queue; the tab box class; the
// document access; an owner that runs the test's look when the dialog's loop runs dry), and the grid
// worked as a user works it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/engine/dbtypes.h"

#include "resource/fielddefinition/flddef.h"
#include "resource/fielddefinition/flddef_ids.h"
#include "resource/framework/grid.h"
#include "resource/framework/messagedialog.h"
#include "resource/framework/tabbox.h"
#include "resource/framework/tests/controls_support.h"
#include "resource/framework/tests/dialog_idle.h"
#include "resource/views/documentaccess.h"
#include "utils/message.h"

namespace flddeftest {

inline HWND GridOf(HWND dialog) {
  return GetDlgItem(dialog, IDC_FLDDEF_GRID);
}
inline int Rows(HWND dialog) {
  return static_cast<int>(SendMessage(GridOf(dialog), kGridRowCount, 0, 0));
}
inline int CurrentRow(HWND dialog) {
  return static_cast<int>(SendMessage(GridOf(dialog), kGridSetRow, static_cast<WPARAM>(-1), 0));
}
inline int CurrentColumn(HWND dialog) {
  return static_cast<int>(SendMessage(GridOf(dialog), kGridSetColumn, static_cast<WPARAM>(-1), 0));
}
inline void GoTo(HWND dialog, int row, int column) {
  SendMessage(GridOf(dialog), kGridSetRow, static_cast<WPARAM>(row), 0);
  SendMessage(GridOf(dialog), kGridSetColumn, static_cast<WPARAM>(column), 0);
}
inline std::string Cell(HWND dialog, int row, int column) {
  const int oldRow = CurrentRow(dialog);
  const int oldColumn = CurrentColumn(dialog);
  GoTo(dialog, row, column);
  char text[600] = {};
  SendMessage(GridOf(dialog), kGridGetCellText, sizeof text, reinterpret_cast<LPARAM>(text));
  GoTo(dialog, oldRow, oldColumn);
  return text;
}
// The names of the rows, "|" between them (the empty last row shows as a trailing "|").
inline std::string Names(HWND dialog) {
  std::string out;
  for (int row = 0, rows = Rows(dialog); row < rows; ++row) out += (row ? "|" : "") + Cell(dialog, row, 0);
  return out;
}
// A move as the user makes it: the grid moves, then tells the dialog, which may refuse (the grid
// then goes back). Answers the dialog's answer.
inline LRESULT MoveTo(HWND dialog, int row, int column) {
  const int oldRow = CurrentRow(dialog);
  const int oldColumn = CurrentColumn(dialog);
  GoTo(dialog, row, column);
  const LRESULT answer = SendMessage(dialog, kGridNoticeCellChanged, reinterpret_cast<WPARAM>(GridOf(dialog)),
                                     MAKELONG(column, row));
  if (!answer) GoTo(dialog, oldRow, oldColumn);
  return answer;
}
// Typing a cell's text as the user does: the editor's text changes, then the editor loses the focus.
inline void Type(HWND dialog, LPCSTR text) {
  SendMessage(GridOf(dialog), kGridSetCellText, 0, reinterpret_cast<LPARAM>(text));
  SendMessage(dialog, kGridNoticeEditChanged, reinterpret_cast<WPARAM>(GridOf(dialog)), 0);
  SendMessage(dialog, kGridNoticeEditKilled, reinterpret_cast<WPARAM>(GridOf(dialog)), 0);
}
// Table id of the document named "T<id>", of the built-in database type 0, with that many memory
// fields (vlqtest::SetMemoryFields: number, text, date, boolean, ...).
inline bool NameMemoryTable(DocumentData* document, WORD id, WORD fields) {
  TableDescriptor& t = document->tables[id - 1];
  std::snprintf(t.name, sizeof t.name, "T%u", id);
  t.typeIndex = 0;
  GetDatabaseTypeId(&t.typeId, 0);
  return vlqtest::SetMemoryFields(&t, fields);
}

// The engine's test module of that file name (from the build's module folder) put in the program's
// module folder and the type table built again with it; the index of its type of the code.
inline bool AddTestDriverModule(const std::filesystem::path& programModules, const char* builtModules,
                                const char* file, WORD code, WORD* index) {
  std::filesystem::copy_file(std::filesystem::path(builtModules) / file, programModules / file);
  FreeDatabaseTypes();
  DatabaseType* types = nullptr;
  WORD count = 0;
  return BuildDatabaseTypeTable(GetModuleHandle(nullptr), &types, &count) == 0 &&
         FindDatabaseType(index, code, 0);
}

inline void Press(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class DialogTest : public ctltest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(InstallMessageDialogs());
    SetMessageDialogRunner(nullptr);
    RegisterTabBoxClass();
    InstallDocumentAccess();
    WNDCLASS wc{};
    wc.lpfnWndProc = dialogtest::IdleOwnerProc;
    wc.lpszClassName = "VelqFieldDefinitionOwner";
    RegisterClass(&wc);
    owner_ = CreateWindow("VelqFieldDefinitionOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 700,
                          500, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    SetActiveWindow(owner_);
    UserPumpUntilIdle();
    ResetShownMessages();
  }
  void TearDown() override {
    dialogtest::g_onIdle = nullptr;
    SetFieldDefinitionServices(nullptr);
    if (owner_) DestroyWindow(owner_);
    owner_ = nullptr;
    UserPumpUntilIdle();
    ResetShownMessages();
    WindowTest::TearDown();
  }
  // The look runs once the dialog's loop runs dry; the dialog is cancelled afterwards unless the
  // look ended it (a message posted to an ended dialog is never handled).
  static void LookOnce(std::function<void(HWND)> look) {
    dialogtest::g_onIdle = [look = std::move(look)](HWND dialog) {
      look(dialog);
      PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    };
  }

  // Runs the dialog on a fresh working copy of the live document (*copy, an earlier copy freed),
  // showing the table and *field first; the look works it from inside the dialog's loop. The
  // dialog's answer.
  static DWORD RunOnCopy(DocumentData* live, DocumentData** copy, WORD tableId, DWORD* field,
                         const std::function<void(HWND)>& look) {
    if (*copy) FreeDocumentData(*copy, FALSE);
    *copy = CopyDocumentData(live, 0, FALSE);
    EXPECT_NE(*copy, nullptr);
    if (!*copy) return 0;
    FieldDefinitionRequest request;
    request.document = *copy;
    request.fieldId = field;
    request.tableId = tableId;
    request.liveDocument = live;
    bool looked = false;
    LookOnce([&looked, look](HWND dialog) {
      looked = true;
      look(dialog);
    });
    const DWORD result = RunFieldDefinitionDialog(&request);
    EXPECT_TRUE(looked) << "the dialog never ran its loop";
    EXPECT_EQ(GetFieldDefinitionState(), nullptr);
    return result;
  }

  HWND owner_ = nullptr;
};

}  // namespace flddeftest
