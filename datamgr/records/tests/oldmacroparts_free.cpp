// An old macro record's owned parts are freed with it, and its stored find loses exactly one
// reference; the view's in-place object refuses undo and its window holders answer their window.
#include <gtest/gtest.h>

#include "datamgr/records/inplaceobject.h"
#include "datamgr/records/oldmacroparts.h"
#include "datamgr/records/tests/findref_counting.h"
#include "kernel.h"
#include "utils/submem.h"

namespace {

// Builds macro records on the stack, has FreeMacroEntryParts free them, and judges the outcome
// from a counting services object and from block sizes in a private pool. The services and the
// pool live for one test, so no count carries over. Two plain tests after the fixture check
// reference counts, error codes and window handles, using made-up handles that are compared but
// not used as windows.
class OldMacroPartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = SetRecordServices(&services);
    pool = CreateSubmemPool(0, 1024);
    ASSERT_NE(pool, 0);
  }
  void TearDown() override {
    DestroySubmemPool(pool);
    // The counting services are a member of this fixture, so leaving them installed would leave a
    // dangling pointer behind.
    SetRecordServices(previous);
  }
  // The number is stored low byte first: 4 becomes 04 00.
  static void SetFind(OldMacroRecord* r, WORD find) {
    r->fixed[kOldMacroFindOffset] = LOBYTE(find);
    r->fixed[kOldMacroFindOffset + 1] = HIBYTE(find);
  }
  FormulaRecordHead* Formula() {
    return static_cast<FormulaRecordHead*>(AllocSubmem(GMEM_ZEROINIT, 40, pool));
  }

  FindRefCounting services;
  RecordServices* previous = nullptr;
  WORD pool = 0;
};

TEST_F(OldMacroPartsTest, EveryPartGoesAndOnlyANamedFindLosesAReference) {
  const struct {
    WORD find;
    int released;
  } cases[] = {{0xFFFF, 0}, {0, 0}, {4, 1}};
  // Both 0xFFFF and 0 name no find, so find 4 keeps its 2 uses; when 4 itself is named, 2 - 1 = 1
  // is left.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.find);
    services.uses = {{4, 2}};
    OldMacroRecord r{};
    SetFind(&r, c.find);
    r.commands = GlobalAlloc(GMEM_MOVEABLE, 16);
    r.block = GlobalAlloc(GMEM_MOVEABLE, 32);
    r.formula = Formula();
    r.setFormula = Formula();
    FreeMacroEntryParts(&r);
    EXPECT_EQ(GetSubmemSize(r.formula), 0u);
    EXPECT_EQ(GetSubmemSize(r.setFormula), 0u);
    EXPECT_EQ(services.uses[4], 2 - c.released);
    // Asked with count, because operator[] would insert the very entry that must not exist.
    EXPECT_EQ(services.uses.count(0xFFFF), 0u);
    EXPECT_EQ(services.uses.count(0), 0u);
  }
}

TEST_F(OldMacroPartsTest, AnEntryHoldingOnlyAKeyListFreesJustThat) {
  FormulaRecordHead* other = Formula();
  OldMacroRecord r{};
  r.block = GlobalAlloc(GMEM_MOVEABLE, 32);
  FreeMacroEntryParts(&r);
  // The zeroed record has find number 0, which names no find.
  EXPECT_TRUE(services.uses.empty());
  // Blocks it did not hold are still there.
  EXPECT_EQ(GetSubmemSize(other), 40u);
  FreeSubmem(other);
  FreeMacroEntryParts(nullptr);
}

TEST(ViewInPlaceObject, UndoAfterDeactivationIsRefusedAndNothingChanges) {
  auto* object = new RViewInPlaceObject(reinterpret_cast<HWND>(0x1234));
  IOleInPlaceObject* site = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&site)), S_OK);
  EXPECT_EQ(site->InPlaceDeactivate(), E_NOTIMPL);
  EXPECT_EQ(site->ReactivateAndUndo(), static_cast<HRESULT>(0x800401A0u));
  EXPECT_EQ(site->ReactivateAndUndo(), INPLACE_E_NOTUNDOABLE);
  EXPECT_FALSE(object->IsActive());
  HWND window = nullptr;
  EXPECT_EQ(site->GetWindow(&window), S_OK);
  EXPECT_EQ(window, reinterpret_cast<HWND>(0x1234));
  void* other = nullptr;
  const IID unknownIid = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  EXPECT_EQ(object->QueryInterface(unknownIid, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  // The new object starts with one reference and QueryInterface added a second, so the two
  // releases answer 1 and 0.
  EXPECT_EQ(site->Release(), 1u);
  EXPECT_EQ(object->Release(), 0u);
}

TEST(WindowHolders, AHolderAnswersItsWindow) {
  const WindowHolder holder{reinterpret_cast<HWND>(0x42)};
  EXPECT_EQ(GetHolderWindow(&holder), reinterpret_cast<HWND>(0x42));
  EXPECT_EQ(GetHolderWindow(nullptr), nullptr);
}

}  // namespace
