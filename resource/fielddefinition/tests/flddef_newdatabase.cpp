// The "Field Definition" dialog opened to define a new database: the template list in place of the
// table list under "&Template:", the caption naming the table, a template named by the request
// applied at once (its fields listed in custom order), and another template chosen from the list
// replacing them.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/fields/tests/formulastest.h"
#include "resource/fielddefinition/tests/flddef_testing.h"
#include "utils/message.h"

namespace {

using namespace flddeftest;

class NewDatabaseDefinition : public DialogTest {
 protected:
  static void SetUpTestSuite() { ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr); }
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(folder_.Create());
    doc_ = NewDocumentData("/tmp/NEWDB.VLQ", 0);
    ASSERT_NE(doc_, nullptr);
    previous_ = SetCurrentDocument(doc_);
    ASSERT_TRUE(vlqtest::SetTableCount(doc_, 1));
    std::snprintf(doc_->tables[0].name, sizeof doc_->tables[0].name, "NEWDB");
    GetDatabaseTypeId(&doc_->tables[0].typeId, 0);
    ASSERT_TRUE(vlqtest::SetMemoryFields(&doc_->tables[0], 0));
    ResetShownMessages();
  }
  void TearDown() override {
    SetCurrentDocument(previous_);
    FreeDocumentData(doc_, TRUE);
    DialogTest::TearDown();
    folder_.Remove();
  }
  DWORD Run(WORD templateNumber, const std::function<void(HWND)>& look) {
    FieldDefinitionRequest request;
    request.document = doc_;
    request.fieldId = &field_;
    request.tableId = 1;
    request.flags = kFieldDefinitionNewDatabase;
    request.templateNumber = templateNumber;
    LookOnce([look](HWND dialog) {
      // The posted choice of the request's template comes first.
      UserPumpUntilIdle();
      look(dialog);
    });
    return RunFieldDefinitionDialog(&request);
  }

  ProgramFolder folder_;
  DocumentData* doc_ = nullptr;
  DocumentData* previous_ = nullptr;
  DWORD field_ = 0;
};

TEST_F(NewDatabaseDefinition, TheTemplateListStandsInForTheTableList) {
  Run(0, [](HWND d) {
    char caption[200] = {};
    GetWindowText(d, caption, sizeof caption);
    EXPECT_STREQ(caption, "Creating New Database: NEWDB");
    char label[40] = {};
    GetDlgItemText(d, IDC_FLDDEF_TABLES_LABEL, label, sizeof label);
    EXPECT_STREQ(label, "&Template:");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, IDC_FLDDEF_TABLES)));
    HWND templates = GetDlgItem(d, IDC_FLDDEF_TEMPLATES);
    EXPECT_TRUE(IsWindowVisible(templates));
    ASSERT_GT(SendMessage(templates, CB_GETCOUNT, 0, 0), 1);
    char first[64] = {};
    SendMessage(templates, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_STREQ(first, "Blank Database");
    EXPECT_EQ(Names(d), "");
  });
}

TEST_F(NewDatabaseDefinition, TheRequestsTemplateIsAppliedAndAnotherReplacesIt) {
  Run(2, [this](HWND d) {
    EXPECT_EQ(Names(d), "Account Number|Account Name|Account Type|Opening Balance|Opened|Active|Notes|");
    EXPECT_EQ(SendDlgItemMessage(d, IDC_FLDDEF_ORDER, CB_GETCURSEL, 0, 0), kOrderCustom);
    EXPECT_EQ(doc_->tables[0].fieldCount, 7);
    // The first template has no fields: choosing it empties the table again.
    HWND templates = GetDlgItem(d, IDC_FLDDEF_TEMPLATES);
    SendMessage(templates, CB_SETCURSEL, 0, 0);
    SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_FLDDEF_TEMPLATES, CBN_SELENDOK),
                reinterpret_cast<LPARAM>(templates));
    EXPECT_EQ(Names(d), "");
  });
}

}  // namespace
