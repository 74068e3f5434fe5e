// The sixteen property atoms: made at start, usable as property names, deleted at the end.
#include <gtest/gtest.h>

#include <cstdint>

#include "kernel.h"
#include "user.h"
#include "utils/propatoms.h"

namespace {

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class PropAtomsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "PropAtomsTest";
    RegisterClass(&wc);
    PropertyAtoms = CreatePropertyAtoms();
    ASSERT_NE(PropertyAtoms, nullptr);
  }
  void TearDown() override {
    DeletePropertyAtoms(PropertyAtoms);
    PropertyAtoms = nullptr;
  }
  static HWND MakeWindow() {
    return CreateWindow("PropAtomsTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
};

TEST_F(PropAtomsTest, TheTableHoldsIntegerAtomsOneToSixteen) {
  for (int i = 0; i < kPropertyAtomCount; ++i) EXPECT_EQ(PropertyAtoms[i], i + 1);
  EXPECT_EQ(PropertyAtomName(0), nullptr);
  EXPECT_EQ(PropertyAtomName(17), nullptr);
}

TEST_F(PropAtomsTest, SameAtomOnTwoWindowsDoesNotInterfereAndAFarPointerSplitsOverThreeAndFour) {
  HWND a = MakeWindow();
  HWND b = MakeWindow();
  ASSERT_TRUE(a && b);
  SetProp(a, PropertyAtomName(1), reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x1111)));
  SetProp(b, PropertyAtomName(1), reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x2222)));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(GetProp(a, PropertyAtomName(1))), 0x1111u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(GetProp(b, PropertyAtomName(1))), 0x2222u);

  const DWORD pointer = 0xBEEF1234;
  SetProp(a, PropertyAtomName(3), reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(LOWORD(pointer))));
  SetProp(a, PropertyAtomName(4), reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(HIWORD(pointer))));
  const auto low = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(GetProp(a, PropertyAtomName(3))));
  const auto high = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(GetProp(a, PropertyAtomName(4))));
  EXPECT_EQ(MAKELONG(low, high), pointer);

  for (int n : {1, 3, 4}) RemoveProp(a, PropertyAtomName(n));
  RemoveProp(b, PropertyAtomName(1));
  EXPECT_EQ(GetProp(a, PropertyAtomName(1)), nullptr);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST(PropAtomsLifetime, DeletingANullTableIsHarmless) {
  DeletePropertyAtoms(nullptr);
  WORD* table = CreatePropertyAtoms();
  ASSERT_NE(table, nullptr);
  DeletePropertyAtoms(table);
}

}  // namespace
