// The properties panel's field-object properties over a view the test builds: attribute bit 1 set or
// cleared on every selected object, and the drop-down list of the first selected field object run
// through the Drop-Down List dialog and stored only after OK.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/documents/tests/objectpage_testing.h"
#include "kernel.h"
#include "resource/framework/tests/dialog_idle.h"
#include "resource/styles/fieldobjectproperties.h"
#include "user.h"
#include "utils/propatoms.h"

namespace {

viewtest::ObjectPage g_page;

LRESULT FieldObject(ViewObjectEntry* e, WORD message, DWORD flags, LPARAM parameter) {
  g_page.Log(e, message, flags, parameter);
  return message == kObjectAttachedField ? static_cast<LRESULT>(MakeFieldId(1, 2)) : 0;
}

int g_reads = 0;
std::vector<WORD> g_stored;

BOOL ReadList(ViewObjectEntry* e, DropDownListRequest* request) {
  ++g_reads;
  EXPECT_EQ(request->fieldId, MakeFieldId(1, 2)) << "the object's own field";
  EXPECT_EQ(g_page.IndexOf(e), 2) << "the first selected object";
  request->listKind = kDropDownNoList;
  request->captionFlag = 1;
  request->items = GlobalAlloc(GHND, 16);  // the request's own copy, freed after the dialog
  return TRUE;
}

void StoreList(ViewObjectEntry* e, const DropDownListRequest*) {
  g_stored.push_back(g_page.IndexOf(e));
}

class FieldObjectProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dialog finds its request through the program's property atoms.
    if (!PropertyAtoms) {
      PropertyAtoms = CreatePropertyAtoms();
      ownAtoms_ = true;
    }
    owner_ = dialogtest::CreateIdleOwner("VelqFieldPropsOwner");
    ASSERT_NE(owner_, nullptr);
    doc_ = NewDocumentData("/tmp/FIELDPROPS.VLQ", 0);
    ASSERT_NE(doc_, nullptr);
    previous_ = SetCurrentDocument(doc_);
    ASSERT_TRUE(vlqtest::SetTableCount(doc_, 1));
    ASSERT_TRUE(vlqtest::SetMemoryFields(&doc_->tables[0], 2));
    // Objects 2 and 3 selected, 1 not.
    g_page.Build(FieldObject, {false, true, true});
    g_stored.clear();
    g_reads = 0;
  }
  void TearDown() override {
    SetFieldObjectLists(nullptr);
    dialogtest::g_onIdle = nullptr;
    SetCurrentDocument(previous_);
    FreeDocumentData(doc_, TRUE);
    DestroyWindow(owner_);
    if (ownAtoms_) {
      DeletePropertyAtoms(PropertyAtoms);
      PropertyAtoms = nullptr;
    }
  }
  static LRESULT Set(WORD property, LONG value) {
    const FormatPropertyQuery q{property, value, nullptr};
    return SetFieldObjectProperty(&q);
  }

  HWND owner_ = nullptr;
  bool ownAtoms_ = false;
  DocumentData* doc_ = nullptr;
  DocumentData* previous_ = nullptr;
};

TEST_F(FieldObjectProperties, AttributeBitClearedWhenOnAndSetWhenOff) {
  CurrentViewScope current(g_page.View());
  for (LONG on : {1, 0}) {
    SCOPED_TRACE(on);
    g_page.sent.clear();
    EXPECT_EQ(Set(kFieldPropAttributeBit, on), 1);
    std::vector<WORD> objects;
    for (const viewtest::SentMessage& l : g_page.sent) {
      if (l.message != kObjectLabelOutside) continue;
      objects.push_back(l.object);
      EXPECT_EQ(l.flags, kObjectSetFlag | (DWORD{2} << 16));
      EXPECT_EQ(l.parameter, on ? 0 : 2);
    }
    EXPECT_EQ(objects, (std::vector<WORD>{2, 3}));
  }
}

TEST_F(FieldObjectProperties, TheListIsStoredOnlyAfterOk) {
  CurrentViewScope current(g_page.View());
  // No field object can give its list yet: nothing runs.
  EXPECT_EQ(Set(kFieldPropDropDownList, 0), 0);
  FieldObjectLists lists;
  lists.readList = ReadList;
  lists.storeList = StoreList;
  SetFieldObjectLists(&lists);
  struct Case {
    int button;
    LRESULT answer;
    std::vector<WORD> stored;
  };
  const Case cases[] = {{IDCANCEL, 0, {}}, {IDOK, 1, {2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    g_stored.clear();
    dialogtest::g_onIdle = [&](HWND dialog) {
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(dialog, c.button)));
    };
    EXPECT_EQ(Set(kFieldPropDropDownList, 0), c.answer);
    EXPECT_EQ(g_stored, c.stored);
  }
  EXPECT_EQ(g_reads, 2);
  // Another property is not a field object's.
  EXPECT_EQ(Set(126, 0), 0);
}

}  // namespace
