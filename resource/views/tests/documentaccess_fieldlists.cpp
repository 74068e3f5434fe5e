// The dialogs' field lists over a document: FillFieldList on a headless list box lists what the data
// side's filter gives, for every filter word and order mode; the field count static.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/fields/fieldlists.h"
#include "datamgr/fields/fieldlists_ids.h"
#include "datamgr/fields/tests/fieldlistsfixture.h"
#include "resource/framework/docaccess.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/tests/lists_fixture.h"
#include "resource/views/documentaccess.h"
#include "user.h"

namespace {

using namespace fieldlisttest;

// Puts a plain list box and a static under the test's parent window. The functions tested receive
// the parent, so they reach the controls by id: 101 for the list and IDC_FIELD_COUNT for the
// count.
class DocumentFieldLists : public liststest::ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    InstallDocumentAccess();
    list_ = ::CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 120, parent.m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(101)), nullptr, nullptr);
    count_ = ::CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 10, 140, 200, 20, parent.m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_FIELD_COUNT)), nullptr, nullptr);
  }
  void TearDown() override {
    SetDocumentAccess(nullptr);
    ListsTest::TearDown();
  }
  // The field ids are kept as item data, so reading them row by row gives both the content and the
  // order of the list.
  std::vector<DWORD> Shown() const {
    std::vector<DWORD> ids;
    const int n = static_cast<int>(::SendMessage(list_, LB_GETCOUNT, 0, 0));
    ids.reserve(static_cast<size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i)
      ids.push_back(static_cast<DWORD>(::SendMessage(list_, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    return ids;
  }
  std::string Text(int i) const {
    char buf[256] = "";
    ::SendMessage(list_, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return buf;
  }
  std::string CountText() const {
    char buf[64] = "";
    ::GetWindowText(count_, buf, sizeof buf);
    return buf;
  }

  FieldListDocument doc_;
  HWND list_ = nullptr;
  HWND count_ = nullptr;
};

TEST_F(DocumentFieldLists, TheListShowsWhatTheDataSideFilterGivesInEveryMode) {
  // The custom order is set once before the loop; the mode decides whether it is used.
  doc_.SetCustomOrder({kArea, kPhoto, kZip, kName});
  for (WORD mode : {kFieldOrderDefinition, kFieldOrderByName, kFieldOrderByType, kFieldOrderCustom}) {
    doc_.SetOrderMode(mode);
    for (const FilterCase& c : DefinitionOrderCases()) {
      std::vector<DWORD> expected;
      ASSERT_EQ(ListMatchingFields(doc_.doc, c.table, c.filter, &expected), 0);
      // The hand-written ids are in definition order, so they can check the data side in this mode
      // only. In the other modes its answer serves as the expectation for the list box.
      if (mode == kFieldOrderDefinition) {
        EXPECT_EQ(expected, c.ids) << c.table << " " << std::hex << c.filter;
      }
      ASSERT_EQ(FillFieldList(nullptr, c.table, parent.m_hWnd, 101, c.filter), 0);
      EXPECT_EQ(Shown(), expected) << mode << " " << c.table << " " << std::hex << c.filter;
      // The count is worked out by a separate function and must agree with the list for the same
      // filter.
      EXPECT_EQ(CountMatchingFields(doc_.doc, c.table, c.filter), static_cast<int>(expected.size()));
    }
  }
}

// Table 0 lists the fields of every table, where names need their table in front. Rate belongs to
// no table and stays bare, and the fields of a single table are bare too.
TEST_F(DocumentFieldLists, TableFieldsArePrefixedInAListOfEveryTable) {
  ASSERT_EQ(FillFieldList(nullptr, 0, parent.m_hWnd, 101, kFieldListNoCalculated), 0);
  EXPECT_EQ(Text(0), "Customers.Zip");
  EXPECT_EQ(Text(8), "Orders.Item");
  EXPECT_EQ(Text(10), "Rate");
  ASSERT_EQ(FillFieldList(nullptr, 1, parent.m_hWnd, 101, kFieldListNone | kFieldListNoCalculated), 0);
  // kFieldListNone puts a row without a field on top, so Zip moves from row 0 to row 1.
  EXPECT_EQ(Text(1), "Zip");
  // The cast to LONG lets the row's -1 compare equal even if it was stored as an unsigned 32-bit
  // value.
  EXPECT_EQ(static_cast<LONG>(::SendMessage(list_, LB_GETITEMDATA, 0, 0)), -1);
}

TEST_F(DocumentFieldLists, TheFieldCountSaysFieldOrFields) {
  ShowFieldCount(parent.m_hWnd, doc_.doc, 2, 1);
  EXPECT_EQ(CountText(), "8 fields");  // Item, Amount, the variable and five calculated fields
  // An emptied name takes a field out of the count. Seven of the eight go, leaving Item, which
  // needs the singular.
  for (DWORD id : {kRate, kTotal, kSum, kAvg, kCount, kRemark, kAmount})
    GetFieldDescriptor(doc_.doc, id)->name[0] = 0;
  ShowFieldCount(parent.m_hWnd, doc_.doc, 2, 1);
  EXPECT_EQ(CountText(), "1 field");
  // Leaving out table fields drops Item as well, and zero takes the plural.
  ShowFieldCount(parent.m_hWnd, doc_.doc, kFieldListNoTables, 1);
  EXPECT_EQ(CountText(), "0 fields");
}

}  // namespace
