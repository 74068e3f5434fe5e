// The active view state in the renumbering passes, as the record sets install it: after a table is
// taken out or restructured, the key list of the view's current find keeps the keys of the fields that
// stay, naming them by their new ids, and the find's and the view's main tables take their new ids.
#include "datamgr/records/viewstatepasses.h"

#include "datamgr/fields/tests/passes_fixture.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"

using namespace fieldtest;

namespace {

class ActiveViewState : public PassesTest {
 protected:
  void SetUp() override {
    PassesTest::SetUp();
    MakeTablesAndMacro();
    previousPass_ = SetActiveViewStatePass(&RemapActiveViewState);
    state_.document = doc_;
    state_.recordSet = &set_;
    state_.mainTable = 3;
    set_.mainTable = 3;
    HGLOBAL keys = Keys({MakeFieldId(3, 2), MakeFieldId(2, 1), MakeFieldId(1, 4)});
    set_.sortKeys = static_cast<ExprList*>(GlobalLock(keys));
    previousState_ = SetCurrentViewState(&state_);
  }
  void TearDown() override {
    SetCurrentViewState(previousState_);
    SetActiveViewStatePass(previousPass_);
    if (set_.sortKeys) EXPRDELS(set_.sortKeys);
    PassesTest::TearDown();
  }
  std::vector<DWORD> FindKeys() {
    if (!set_.sortKeys) return {};
    std::vector<DWORD> ids;
    for (WORD i = 0; i < set_.sortKeys->count; ++i) {
      const std::vector<DWORD> one =
          ReferencedIds(reinterpret_cast<BYTE*>(set_.sortKeys) + set_.sortKeys->entries[i].codeOffset);
      ids.insert(ids.end(), one.begin(), one.end());
    }
    return ids;
  }

  ViewState state_{};
  RecordSet set_{};
  ActiveViewStatePass previousPass_ = nullptr;
  ViewState* previousState_ = nullptr;
};

TEST_F(ActiveViewState, TheCurrentFindFollowsTheTablesLeftWhenATableIsTakenOut) {
  doc_->tables[1].openTable = nullptr;
  RemoveDocumentTables(doc_);
  EXPECT_EQ(FindKeys(), (std::vector<DWORD>{MakeFieldId(2, 2), MakeFieldId(1, 4)}));
  EXPECT_EQ(set_.mainTable, 2);
  EXPECT_EQ(state_.mainTable, 2);
}

TEST_F(ActiveViewState, TheCurrentFindFollowsTheFieldsOfARestructuredTable) {
  // Table 3: field 2 goes to 3; table 1: field 4 goes.
  Reconcile({{1, 2, 3, 0}, kStay, {1, 3, 2, 4}});
  EXPECT_EQ(FindKeys(), (std::vector<DWORD>{MakeFieldId(3, 3), MakeFieldId(2, 1)}));
  EXPECT_EQ(set_.mainTable, 3);
}

TEST_F(ActiveViewState, AViewStateOfAnotherDocumentIsLeftAlone) {
  state_.document = nullptr;
  doc_->tables[1].openTable = nullptr;
  RemoveDocumentTables(doc_);
  EXPECT_EQ(FindKeys(), (std::vector<DWORD>{MakeFieldId(3, 2), MakeFieldId(2, 1), MakeFieldId(1, 4)}));
  EXPECT_EQ(set_.mainTable, 3);
}

TEST_F(ActiveViewState, TheRecordSetsInstallTheirPassAtStartUp) {
  SetActiveViewStatePass(nullptr);
  InstallRecordSetServices();
  EXPECT_EQ(SetActiveViewStatePass(nullptr), &RemapActiveViewState);
}

}  // namespace
