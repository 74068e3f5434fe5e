// The views' band layouts in the renumbering passes: once tables are taken out of a document or a
// table is restructured, each layout of a view's tree names its table's new id, its key list keeps
// the keys of the fields that stay (following them), and a band that breaks on a field names that
// field's new id.
#include "datamgr/fields/viewlayoutpasses.h"

#include "datamgr/documents/tests/viewobjects_testing.h"
#include "datamgr/fields/tests/passes_fixture.h"

using namespace fieldtest;

namespace {

constexpr WORD kBandBreaksOnTable = 4;

class ViewLayouts : public PassesTest {
 protected:
  // A report whose main layout is of table 3 with a field break on 3.2 and a table break, its first
  // child of table 1 with keys over 1.2, 2.1 and 3.3, its second child of table 2.
  void MakeReport() {
    view_ = viewtest::MakeView(doc_, "Report", kViewReport, {});
    ViewRecord* v = LockViewRecord(view_);
    BandLayout* main = v->mainLayout;
    main->tableId = 3;
    main->bands[0].summaryFlags = kBandBreaksOnField;
    main->bands[0].groupValue = MakeFieldId(3, 2);
    main->bands[1].summaryFlags = kBandBreaksOnTable;
    main->bands[1].groupValue = 3;
    main->children[0]->tableId = 1;
    main->children[0]->extra = Keys({MakeFieldId(1, 2), MakeFieldId(2, 1), MakeFieldId(3, 3)});
    main->children[0]->children[0]->tableId = 1;
    main->children[1]->tableId = 2;
    main->children[1]->bands[7].summaryFlags = kBandBreaksOnField;
    main->children[1]->bands[7].groupValue = MakeFieldId(2, 4);
    UnlockViewRecord(view_);
  }
  BandLayout* Main() {
    ViewRecord* v = LockViewRecord(view_);
    UnlockViewRecord(view_);
    return v->mainLayout;
  }

  HANDLE view_ = nullptr;
};

TEST_F(ViewLayouts, FollowTheTablesLeftWhenATableIsTakenOut) {
  MakeTablesAndMacro();
  MakeReport();
  doc_->tables[1].openTable = nullptr;
  RemoveDocumentTables(doc_);
  ASSERT_EQ(doc_->tableCount, 2);
  BandLayout* main = Main();
  EXPECT_EQ(main->tableId, 2) << "table 3 is table 2 now";
  EXPECT_EQ(main->bands[0].groupValue, MakeFieldId(2, 2));
  EXPECT_EQ(main->bands[1].groupValue, 3u) << "only a field break names a field";
  EXPECT_EQ(main->children[0]->tableId, 1);
  EXPECT_EQ(KeyFields(main->children[0]->extra), (std::vector<DWORD>{MakeFieldId(1, 2), MakeFieldId(2, 3)}))
      << "the key of the removed table goes";
  ASSERT_NE(main->children[0]->extra, nullptr);
  auto* list = static_cast<ExprList*>(GlobalLock(main->children[0]->extra));
  EXPECT_EQ(main->children[0]->extraLength, list->size) << "the stored length follows the list";
  GlobalUnlock(main->children[0]->extra);
  EXPECT_EQ(main->children[0]->children[0]->tableId, 1);
  EXPECT_EQ(main->children[1]->tableId, kNoTableAlt) << "the removed table's layout";
  EXPECT_EQ(main->children[1]->bands[7].groupValue, kNoField);
}

TEST_F(ViewLayouts, FollowTheFieldsOfARestructuredTable) {
  MakeTablesAndMacro();
  MakeReport();
  // Table 3: field 2 goes to 4, field 3 goes, field 4 comes to 2. Table 1: fields 1 and 2 swap.
  Reconcile({{2, 1, 3, 4}, kStay, {1, 4, 0, 2}});
  BandLayout* main = Main();
  EXPECT_EQ(main->tableId, 3);
  EXPECT_EQ(main->bands[0].groupValue, MakeFieldId(3, 4));
  EXPECT_EQ(KeyFields(main->children[0]->extra), (std::vector<DWORD>{MakeFieldId(1, 1), MakeFieldId(2, 1)}));
  EXPECT_EQ(main->children[1]->bands[7].groupValue, MakeFieldId(2, 4));
}

TEST_F(ViewLayouts, AKeyListWhoseStoredCodeDoesNotHoldTogetherIsLeftAsItIs) {
  MakeTablesAndMacro();
  MakeReport();
  BandLayout* child = Main()->children[0];
  auto* list = static_cast<ExprList*>(GlobalLock(child->extra));
  list->entries[1].codeOffset = static_cast<WORD>(list->size - 2);
  const std::vector<BYTE> before(reinterpret_cast<BYTE*>(list), reinterpret_cast<BYTE*>(list) + list->size);
  GlobalUnlock(child->extra);
  doc_->tables[1].openTable = nullptr;
  RemoveDocumentTables(doc_);
  list = static_cast<ExprList*>(GlobalLock(child->extra));
  EXPECT_EQ(std::vector<BYTE>(reinterpret_cast<BYTE*>(list) + sizeof(HGLOBAL),
                              reinterpret_cast<BYTE*>(list) + before.size()),
            std::vector<BYTE>(before.begin() + sizeof(HGLOBAL), before.end()));
  GlobalUnlock(child->extra);
  EXPECT_EQ(Main()->tableId, 2) << "the layout itself still follows";
}

}  // namespace
