// The Field Definition rows' refusals for the key fields of a server table: a table of the engine's
// test module "dbkeys", open in the live document, whose driver reports the key fields the test
// marks. A key field's length, decimals and type may not shrink or change; another field is asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/errorcontext.h"
#include "datamgr/engine/tests/driver_module/testdriver.h"
#include "datamgr/fields/tablecreation.h"
#include "datamgr/fields/tests/tablecreation_fixture.h"
#include "resource/fielddefinition/tests/flddefrows_fixture.h"
#include "resource/fielddefinition/tests/keymodule_folder.h"

FieldDefinitionState* GetFieldDefinitionState() {
  return rowstest::g_state;
}

namespace {

// Like the dBASE fixture, but the table is served by a test driver whose set of key fields can be
// changed between commits. Without the driver modules the tests are skipped.
class KeyFieldRows : public rowstest::FieldRowsBase {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
#ifndef VELQ_TEST_DRIVER_DIR
    // Returns from SetUp, yet TearDown still runs. The document pointers are then null, which it
    // checks for.
    GTEST_SKIP() << "the test driver modules are not built for this test";
#else
    ASSERT_TRUE(folder_.Start("velq-flddefkeys", VELQ_TEST_DRIVER_DIR));
    driver_ = folder_.driver;
    root_ = folder_.root;
    const int index = folder_.typeIndex;
    InstallErrorTypeLookup();

    live_ = NewDocumentData((root_ / "KEYS.VLQ").c_str(), 0);
    ASSERT_NE(live_, nullptr);
    previous_ = SetCurrentDocument(live_);
    // Driver field numbers 0 CODE (the key), 1 PRICE, 2 LABEL.
    ASSERT_TRUE(
        creationtest::SetUpTable(live_, (root_ / "SERVER.TBL").string(), index,
                                 {{1, 12, 0xFFFF, "CODE"}, {0, 10, 2, "PRICE"}, {1, 20, 0xFFFF, "LABEL"}}));
    // Creates the table through the driver. The copy is made only after this, so that it takes
    // over the finished fields.
    ASSERT_EQ(CreateTableFile(live_, 1, nullptr, FALSE, nullptr), 0);
    ASSERT_EQ(live_->tables[0].fieldCount, 3);
    copy_ = CopyDocumentData(live_, 0, TRUE);
    ASSERT_NE(copy_, nullptr);
    copy_->tables[0].typeIndex = index;
    OpenGrid();
#endif
  }
  // The table is closed before its document is freed, and the driver folder is stopped only after
  // that, because the open table depends on the module.
  void TearDown() override {
    CloseGrid();
    if (copy_) FreeDocumentData(copy_, TRUE);
    if (live_) {
      creationtest::CloseCreatedTable(&live_->tables[0]);
      SetCurrentDocument(previous_);
      FreeDocumentData(live_, TRUE);
    }
    folder_.Stop();
    ResetShownMessages();
    WindowTest::TearDown();
  }
  // The live field's driver field number, found by its name.
  WORD DriverNumber(LPCSTR name) {
    const TableDescriptor& t = live_->tables[0];
    for (WORD i = 0; i < t.fieldCount; ++i)
      if (lstrcmpi(t.fields[i].name, name) == 0) return t.fields[i].driverFieldNumber;
    ADD_FAILURE() << name;
    return 0;
  }
  // Unlike DriverNumber, this compares the cell text exactly, including letter case.
  int RowOf(LPCSTR name) {
    for (int r = 0; r < Rows(); ++r)
      if (Cell(r, kColumnName) == name) return r;
    ADD_FAILURE() << name;
    return 0;
  }

  keymoduletest::KeyModuleFolder folder_;
  std::filesystem::path root_;
  TestDriverState* driver_ = nullptr;
  DocumentData* previous_ = nullptr;
};

// Pairs the same change on a key and a non-key field. PRICE from 10.2 to 10.1 is refused with
// 32881 as a key, but asks 32886 otherwise. No case alters the field: it is refused, cancelled,
// or, for the last one, the same size of 12 again.
TEST_F(KeyFieldRows, AKeyFieldMayNotShrinkOrChangeItsType) {
  struct Case {
    const char* field;
    bool key;
    WORD typeId;
    const char* size;
    std::vector<UINT> messages;  // each asked question answered Cancel
  };
  const Case cases[] = {
      {"CODE", true, kTypeIdText, "8", {32880}},
      {"LABEL", false, kTypeIdText, "8", {32886}},
      {"PRICE", true, kTypeIdNumeric, "10.1", {32881}},
      {"PRICE", false, kTypeIdNumeric, "10.1", {32886}},
      {"PRICE", true, kTypeIdNumeric, "8.2", {32880}},
      {"PRICE", false, kTypeIdNumeric, "8.2", {32885}},
      {"CODE", true, kTypeIdNumeric, "12", {32879}},
      {"LABEL", false, kTypeIdDate, "Fixed", {32885}},
      {"CODE", true, kTypeIdText, "12", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + (c.key ? " key " : " ") + c.size);
    ResetShownMessages();
    // One bit per driver field number: CODE, number 0, gives 1, and PRICE, number 1, gives 2. A
    // mask of 0 means no key fields.
    driver_->keyFieldMask = c.key ? static_cast<WORD>(1u << DriverNumber(c.field)) : 0;
    const int row = RowOf(c.field);
    const DWORD id = Data(row, kColumnName);
    // A copy by value, since a pointer would show the changed field if the commit wrote to it.
    const FieldDescriptor before = *GetFieldDescriptor(copy_, id);
    char typeName[32] = {};
    LoadStringChecked(c.typeId, typeName, sizeof typeName);
    SetCell(row, kColumnType, typeName);
    SetData(row, kColumnType, c.typeId);
    SetCell(row, kColumnSize, c.size);
    Edit(row);
    const bool applied = CommitFieldRow(dialog_, &edit_, 0) != 0;
    EXPECT_EQ(applied, c.messages.empty());
    EXPECT_EQ(GetShownMessageIds(), c.messages);
    const FieldDescriptor* after = GetFieldDescriptor(copy_, id);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->type, before.type);
    EXPECT_EQ(after->length, before.length);
    EXPECT_EQ(after->decimals, before.decimals);
    state_.flags &= static_cast<WORD>(~kFdRowModified);
    // Put the row back as the field stands.
    char size[32] = {};
    // The refused type and size are still in the cells. PRICE is used by four cases, and each has
    // to start from the stored 10.2.
    FormatFieldSizeText(copy_, 1, after, size, sizeof size);
    FillRow(row, after->name, id, static_cast<WORD>(GetFieldKindNameId(after)), size);
  }
}

}  // namespace
