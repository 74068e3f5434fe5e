// The properties panel's field-object properties over a view the test builds: attribute bit 1 set or
// cleared on every selected object, and the drop-down list of the first selected field object run
// through the Drop-Down List dialog and stored only after OK.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/fieldoptions.h"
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

std::vector<WORD> g_storedKinds;

void StoreList(ViewObjectEntry* e, const DropDownListRequest* request) {
  g_stored.push_back(g_page.IndexOf(e));
  g_storedKinds.push_back(request->listKind);
}

// The two values, each as wide as the longer and its zero, as the dialog packs a typed list.
constexpr char kValues[] = "Alder\0\0Brandt";
constexpr WORD kValueWidth = 7;
constexpr size_t kValueBytes = size_t{2} * kValueWidth;

BOOL ReadTypedList(ViewObjectEntry*, DropDownListRequest* request) {
  request->listKind = kDropDownTypedItems;
  request->items = GlobalAlloc(GHND, 4 + kValueBytes + 64);
  auto* p = static_cast<BYTE*>(GlobalLock(request->items));
  WriteLE16(p, 2);
  WriteLE16(p + 2, kValueWidth);
  std::memcpy(p + 4, kValues, kValueBytes);
  GlobalUnlock(request->items);
  return TRUE;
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
    g_storedKinds.clear();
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

TEST_F(FieldObjectProperties, ATypedListTheSameAsTheFieldsOwnIsDroppedAndAnotherKept) {
  CurrentViewScope current(g_page.View());
  FieldObjectLists lists;
  lists.readList = ReadTypedList;
  lists.storeList = StoreList;
  SetFieldObjectLists(&lists);
  auto press = [] {
    dialogtest::g_onIdle = [](HWND dialog) {
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    };
  };
  // Without a list of the field's own the typed one is kept.
  press();
  EXPECT_EQ(Set(kFieldPropDropDownList, 0), 1);
  // The field's definition lists the same two values.
  std::vector<BYTE> own(kTextListHeadSize + kValueBytes, 0);
  WriteLE16(own.data(), 2);
  WriteLE16(own.data() + 2, kValueWidth);
  std::memcpy(own.data() + kTextListHeadSize, kValues, kValueBytes);
  ValidationHead head{};
  void* options = nullptr;
  ASSERT_EQ(AssembleValidationOptions(doc_->pool, head, nullptr, 0, own.data(),
                                      static_cast<DWORD>(own.size()), nullptr, 0, &options),
            0);
  doc_->tables[0].fields[1].validation = options;
  press();
  EXPECT_EQ(Set(kFieldPropDropDownList, 0), 1);
  EXPECT_EQ(g_storedKinds, (std::vector<WORD>{kDropDownTypedItems, kDropDownNoList}));
}

}  // namespace
