// The Form Assistant's exchange with its form item: the tables and their defaults, the parts the
// pages built, and the view-option word from the current view.
#include <gtest/gtest.h>

#include <memory>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "resource/assistants/formassistant.h"
#include "resource/catalogue/dialogcatalogue_dialogs.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/views/documentaccess.h"
#include "user.h"

namespace {

// Opens a Form Assistant over an item and a document whose number of tables the test chooses.
class FormAssistantExchangeTest : public liststest::ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    InstallDocumentAccess();
  }
  void TearDown() override {
    // A test may have closed the assistant itself, which leaves the pointer null.
    if (assistant_ != nullptr) assistant_->DestroyWindow();
    assistant_.reset();
    ListsTest::TearDown();
  }
  RFormAssistant& Open(WORD tables, FormDefinitionItem* item) {
    document_.tableCount = tables;
    assistant_ = std::make_unique<RFormAssistant>(1, &parent, item, &document_);
    EXPECT_TRUE(assistant_->Create(IDD_FORM_ASSISTANT, &parent));
    return *assistant_;
  }
  DocumentData document_{};
  std::unique_ptr<RFormAssistant> assistant_;
};

// UpdateData(FALSE) loads the item's tables into the assistant and UpdateData(TRUE) saves them
// back. A table of -1 is not chosen: it stays -1 in the assistant, and the default is put into the
// item at saving; with one table the panel stays -1.
TEST_F(FormAssistantExchangeTest, TablesNotChosenTakeTheirDefaults) {
  struct Case {
    const char* name;
    WORD tables;
    SHORT itemMain, itemPanel;
    SHORT savedMain, savedPanel;
  } cases[] = {
      {"one table keeps no panel", 1, -1, -1, 1, -1},
      // The panel's default never is the main part's table: the next one.
      {"three tables", 3, 2, -1, 2, 2},
      {"both chosen", 3, 3, 1, 3, 1},
      {"main not chosen", 2, -1, 2, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormDefinitionItem item(&document_);
    item.SetMainTable(c.itemMain);
    item.SetPanelTable(c.itemPanel);
    RFormAssistant& assistant = Open(c.tables, &item);
    ASSERT_TRUE(assistant.UpdateData(FALSE));
    EXPECT_EQ(assistant.m_mainTable, c.itemMain);
    EXPECT_EQ(assistant.m_panelTable, c.itemPanel);
    ASSERT_TRUE(assistant.UpdateData(TRUE));
    EXPECT_EQ(item.GetMainTable(), c.savedMain);
    EXPECT_EQ(item.GetPanelTable(), c.savedPanel);
    // The assistant's own words stay as they were.
    EXPECT_EQ(assistant.m_mainTable, c.itemMain);
    EXPECT_EQ(assistant.m_panelTable, c.itemPanel);
    // The next case opens its own assistant over a new item, so this one is closed while its item
    // still exists.
    assistant_->DestroyWindow();
    assistant_.reset();
  }
}

TEST_F(FormAssistantExchangeTest, TheDefaultTablesWithoutPagesDiffer) {
  FormDefinitionItem item(&document_);
  RFormAssistant& assistant = Open(3, &item);
  EXPECT_EQ(GetAssistantDefaultTable(&assistant, 1), 1);
  EXPECT_EQ(GetAssistantDefaultTable(&assistant, 3), 2);
  // The assistant reads the count through its document pointer, so a change after opening counts
  // at the next call: with one table, kind 3 falls back to table 1.
  document_.tableCount = 1;
  EXPECT_EQ(GetAssistantDefaultTable(&assistant, 3), 1);
}

TEST_F(FormAssistantExchangeTest, SavingHandsThePartsToTheItem) {
  FormDefinitionItem item(&document_);
  RFormAssistant& assistant = Open(2, &item);
  // The entry of kind 0 makes no part, so two parts come from three entries.
  assistant.m_model->entries = {{4, 21}, {40, 22}, {0, 0}};
  ASSERT_TRUE(assistant.UpdateData(TRUE));
  ASSERT_EQ(item.parts.GetSize(), 2);
  EXPECT_EQ(GetPartAt(item.parts, 0)->m_kind, 4);
  EXPECT_EQ(GetPartAt(item.parts, 1)->m_data, 22u);
  // The parts have one owner: after saving they are the item's, and the model has let them go.
  EXPECT_TRUE(assistant.m_model->parts.empty());
}

TEST_F(FormAssistantExchangeTest, TheViewOptionWordFollowsTheCurrentView) {
  FormDefinitionItem item(&document_);
  item.viewOptions = 5;
  RFormAssistant& assistant = Open(2, &item);
  ASSERT_TRUE(assistant.UpdateData(TRUE));
  EXPECT_EQ(item.viewOptions, 0);  // no view window
  ViewRecord view{};
  view.options[7] = 0x01;  // the fourth option word
  {
    CurrentViewScope scope(&view);
    // Loading renews the option word too, not just saving.
    ASSERT_TRUE(assistant.UpdateData(FALSE));
    EXPECT_NE(item.viewOptions, 0);
  }
  ViewRecord plain{};
  // The inner scope has ended, so this view is the current one; its zero options must clear the
  // word the last view left.
  CurrentViewScope scope(&plain);
  ASSERT_TRUE(assistant.UpdateData(TRUE));
  EXPECT_EQ(item.viewOptions, 0);
}

}  // namespace
