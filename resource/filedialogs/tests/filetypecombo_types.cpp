// The file dialogs' type combo box: the database types after the file types, once however often the
// list is refilled, or none when the dialog's record says so.
#include <gtest/gtest.h>

#include "datamgr/engine/dbtypes.h"
#include "resource/filedialogs/filetypecombo.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/tests/controls_support.h"

namespace {

using FileTypeComboTest = ctltest::WindowTest;

BOOL g_omit = FALSE;
BOOL Omit(HANDLE) {
  return g_omit;
}

TEST_F(FileTypeComboTest, KeepsOneCopyOfTheDatabaseTypes) {
  ASSERT_EQ(AddBuiltinDatabaseTypes(), 0);
  const int types = GetDatabaseTypeCount();
  ASSERT_GT(types, 0);
  DialogProcServices services;
  services.omitsDatabaseTypes = Omit;
  SetDialogProcServices(&services);
  HWND combo = Child("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 150, 100);
  SubclassFileTypeCombo(combo);
  for (int round = 0; round < 2; ++round) {
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    ASSERT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), types) << round;
  }
  char text[64];
  SendMessage(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, GetDatabaseType(0)->displayName);
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(types - 1), 0), types);
  g_omit = TRUE;
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
  g_omit = FALSE;
  // Other messages reach the combo box itself.
  EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Text files")), 0);
  DestroyWindow(combo);
  SetDialogProcServices(nullptr);
  FreeDatabaseTypes();
}

}  // namespace
