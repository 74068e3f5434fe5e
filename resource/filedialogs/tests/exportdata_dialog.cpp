// The Export Data dialog run headless through the Save dialog and its hook chain: its own controls
// set up from the export's state, and Cancel choosing nothing.
#include "datamgr/documents/documentdata.h"
#include "resource/filedialogs/exportdata.h"

#include <cstdio>
#include <string>

#include "datamgr/engine/dbtypes.h"
#include "resource/filedialogs/tests/filedialog_fixture.h"
#include "resource/views/documentaccess.h"
#include "utils/memory.h"
#include "utils/submem.h"

using namespace filedialogtest;

namespace {

// Runs the Export Data dialog headless over an in-memory document and checks how its controls
// start and what the dialog leaves behind. SetUp adds a current document to the Open dialog
// fixture and makes it the export state's source. A test queues its step with Then before it calls
// RunExportDataDialog, because the step plays while that call is running. Steps copy what they see
// into locals, and the expectations read those locals, the state and the request once the dialog
// has ended.
class ExportDataDialog : public OpenDialog {
 protected:
  void SetUp() override {
    OpenDialog::SetUp();
    document_ = NewDocumentData(folder_.dos("ORDERS.VLQ").c_str(), 0);
    ASSERT_NE(document_, nullptr);
    SetCurrentDocument(document_);
    state_.source = document_;
  }
  // The export state is released first, while the document its source points to still exists. The
  // current document is cleared before the document is freed, so nothing is left pointing at freed
  // memory.
  void TearDown() override {
    ReleaseExportDialogState(&state_);
    SetCurrentDocument(nullptr);
    FreeDocumentData(document_, TRUE);
    OpenDialog::TearDown();
  }

  DocumentData* document_ = nullptr;
  ExportDialogState state_;
};

TEST_F(ExportDataDialog, AViewWithoutFindOrSortExportsAllRecordsAndNothingIsChosenOnCancel) {
  // Each flag starts at the opposite of the expected value, so a step that never ran fails the
  // test.
  bool all = false, foundSetEnabled = true, removeEnabled = true, hasLists = false;
  Then([&](HWND dialog) {
    all = IsDlgButtonChecked(dialog, IDC_EXPORT_ALL_RECORDS) == BST_CHECKED;
    foundSetEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_EXPORT_FOUND_SET)) != FALSE;
    removeEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_EXPORT_REMOVE)) != FALSE;
    hasLists = GetDlgItem(dialog, IDC_EXPORT_FIELDS) && GetDlgItem(dialog, IDC_EXPORT_CHOSEN) &&
               GetDlgItem(dialog, IDC_EXPORT_TABLES);
    // Posted rather than sent, so the step returns before the dialog handles Cancel.
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(RunExportDataDialog(&state_, &request_), 0);
  EXPECT_TRUE(all);
  EXPECT_FALSE(foundSetEnabled);
  EXPECT_FALSE(removeEnabled);
  EXPECT_TRUE(hasLists);
  EXPECT_EQ(state_.definition.fieldCount, 0);
}

TEST_F(ExportDataDialog, AViewWithMarkedRowsOffersItsFoundSet) {
  // Marked rows alone are enough: the found set is then both enabled and checked at the start,
  // where the test above finds it disabled.
  state_.view.markedRows = TRUE;
  bool foundSet = false, foundSetEnabled = false;
  Then([&](HWND dialog) {
    foundSet = IsDlgButtonChecked(dialog, IDC_EXPORT_FOUND_SET) == BST_CHECKED;
    foundSetEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_EXPORT_FOUND_SET)) != FALSE;
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(RunExportDataDialog(&state_, &request_), 0);
  EXPECT_TRUE(foundSet);
  EXPECT_TRUE(foundSetEnabled);
}

TEST_F(ExportDataDialog, OkWithTwoFieldsBuildsTheExportTablesDefinition) {
  InstallDocumentAccess();
  // The array the document came with is freed before its pointer is overwritten. The new one comes
  // from the document's own pool, while the fields below are a global block of their own.
  FreeSubmem(document_->tables);
  document_->tables =
      static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, sizeof(TableDescriptor), document_->pool));
  ASSERT_NE(document_->tables, nullptr);
  document_->tableCount = 1;
  TableDescriptor& t = document_->tables[0];
  t.tableId = 1;
  std::snprintf(t.name, sizeof t.name, "CUST");
  GetDatabaseTypeId(&t.typeId, 0);
  t.fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(2 * sizeof(FieldDescriptor)));
  ASSERT_NE(t.fields, nullptr);
  t.fieldCount = 2;
  const struct {
    const char* name;
    WORD type, length;
  } fields[] = {{"NAME", 1, 10}, {"QTY", 0, 4}};
  for (WORD i = 0; i < 2; ++i) {
    std::snprintf(t.fields[i].name, sizeof t.fields[i].name, "%s", fields[i].name);
    t.fields[i].type = fields[i].type;
    t.fields[i].length = fields[i].length;
    t.fields[i].fieldId = MakeFieldId(1, static_cast<WORD>(i + 1));
  }
  // Chosen in the reverse of the table's order, QTY (field 2) before NAME (field 1), so that QTY
  // coming out first below proves the chosen order is kept.
  state_.chosenFields = {MakeFieldId(1, 2), MakeFieldId(1, 1)};
  state_.exportTable = 1;
  int listed = 0;
  Then([&](HWND dialog) {
    listed = static_cast<int>(SendDlgItemMessage(dialog, IDC_EXPORT_CHOSEN, LB_GETCOUNT, 0, 0));
    TypeName(dialog, "OUT.DBF");
  });
  ASSERT_EQ(RunExportDataDialog(&state_, &request_), 1);
  EXPECT_EQ(listed, 2);
  // Only the name is looked for, since the request may hold a path in front of it.
  EXPECT_NE(std::string(request_.fileName).find("OUT.DBF"), std::string::npos) << request_.fileName;
  ASSERT_EQ(state_.definition.fieldCount, 2);
  EXPECT_STREQ(state_.definition.fields[0].name, "QTY");
  // The exported field keeps the id of its source, field 2 of table 1.
  EXPECT_EQ(state_.definition.fields[0].linkedField, MakeFieldId(1, 2));
  EXPECT_EQ(state_.fieldMapCount, 2);
}

}  // namespace
