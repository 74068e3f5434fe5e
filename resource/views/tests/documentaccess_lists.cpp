// The document side's answers reach the framework's list fillers: a field list filled headless from
// the current document lists its tables' fields, calculated fields and variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "kernel/memory.h"
#include "resource/framework/docaccess.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/views/documentaccess.h"
#include "user.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace {

// A framework list box is filled from a hand-built document, with no view open, and its items are
// read back. The fixture puts two tables, a calculated field and a variable into a new document,
// makes it the current one and installs the document access that the list fillers ask. Each test
// calls a filler on the list box and compares its items through Texts, which reads them in display
// order.
class DocumentLists : public liststest::ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    doc_ = NewDocumentData("/tmp/lists.vlq", 0);
    ASSERT_NE(doc_, nullptr);
    // The table array the document came with is released before its pointer is overwritten. The
    // new one is zeroed, so Fill finds null field pointers in it.
    FreeSubmem(doc_->tables);
    doc_->tables =
        static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, 2 * sizeof(TableDescriptor), doc_->pool));
    doc_->tableCount = 2;
    Fill(&doc_->tables[0], 1, "Customers", {"Name", "City"});
    Fill(&doc_->tables[1], 2, "Customers:2", {"Name"});
    doc_->tables[0].tableFlags = doc_->tables[1].tableFlags = 0x0100;
    Fill(doc_->calcTable, kCalcTableId, "", {"Total"});
    Fill(doc_->pseudoTable, kPseudoTableId, "", {"Rate"});
    SetCurrentDocument(doc_);
    InstallDocumentAccess();
    list_ = ::CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 120, parent.m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(101)), nullptr, nullptr);
  }
  void TearDown() override {
    // Both routes to the document, the access object and the current-document pointer, are cut
    // before the document is freed.
    SetDocumentAccess(nullptr);
    SetCurrentDocument(nullptr);
    FreeDocumentData(doc_, TRUE);
    ListsTest::TearDown();
  }
  static void Fill(TableDescriptor* t, WORD id, LPCSTR name, const std::vector<LPCSTR>& fields) {
    t->tableId = id;
    std::strcpy(t->name, name);
    // The calculated and variable tables may already own a field block, so that one is released
    // before a new one takes its place.
    if (t->fields) FreeGlobalBlock(t->fields);
    t->fields = static_cast<FieldDescriptor*>(
        AllocGlobalBlock(static_cast<DWORD>(fields.size() * sizeof(FieldDescriptor))));
    std::memset(t->fields, 0, fields.size() * sizeof(FieldDescriptor));
    t->fieldCount = static_cast<WORD>(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
      std::strcpy(t->fields[i].name, fields[i]);
      t->fields[i].type = 1;
      t->fields[i].length = 20;
    }
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    const int n = static_cast<int>(::SendMessage(list_, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buf[256] = "";
      ::SendMessage(list_, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      out.emplace_back(buf);
    }
    return out;
  }

  DocumentData* doc_ = nullptr;
  HWND list_ = nullptr;
};

TEST_F(DocumentLists, FieldListShowsTheCurrentDocumentsFields) {
  EXPECT_EQ(GetCurrentDocument(), doc_);
  ASSERT_EQ(FillFieldList(nullptr, 0, parent.m_hWnd, 101, 0), 0);
  const std::vector<std::string> shown = Texts();
  for (const char* expected : {"Customers.Name", "Customers.City", "Customers:2.Name", "Total", "Rate"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), expected), shown.end()) << expected;
  // Two fields of Customers, one of Customers:2, one calculated field and one variable make five,
  // so nothing is listed twice.
  EXPECT_EQ(shown.size(), 5u);
  // A start of -1 searches from the first item. City is the second field of table 1, and fields
  // count from 1, so its item must carry MakeFieldId(1, 2).
  const int city = static_cast<int>(::SendMessage(list_, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                  reinterpret_cast<LPARAM>("Customers.City")));
  EXPECT_EQ(static_cast<DWORD>(::SendMessage(list_, LB_GETITEMDATA, static_cast<WPARAM>(city), 0)),
            MakeFieldId(1, 2));
}

TEST_F(DocumentLists, TableListNamesARepeatedTableOnce) {
  // With the flag the second opening of the same table is left out; without it both names appear,
  // in table order.
  ASSERT_EQ(FillTableList(nullptr, list_, kTableListFirstRepeat), 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Customers"}));
  ASSERT_EQ(FillTableList(nullptr, list_, 0), 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Customers", "Customers:2"}));
}

}  // namespace
