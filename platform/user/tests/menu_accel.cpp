// Keyboard accelerators: tables from resources and by hand, firing commands, and items on the menu
// initialised first and refused when disabled.
#include "platform/user/tests/menu_test_support.h"

namespace {

using usertest::Log;

// Injects key chords into a frame that carries the test menu bar, passes the resulting messages
// through an accelerator table and compares the frame's WM_COMMANDs with what each chord should
// give. SetUp empties the log through its base and then loads the table. A test calls Chord, then
// Pump, and only then reads Commands, because the commands are logged while Pump runs. The table
// test at the end uses no frame and works on table handles alone.
class MenuAccel : public menutest::MenuFrameTest {
 protected:
  void SetUp() override {
    MenuFrameTest::SetUp();
    accel_ = LoadAccelerators(nullptr, "TESTACCEL");
    ASSERT_NE(accel_, nullptr);
  }
  void TearDown() override {
    DestroyAcceleratorTable(accel_);
    MenuFrameTest::TearDown();
  }

  // A message loop that gives the accelerators the first look.
  int Pump() {
    int taken = 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A message the table takes must skip the two calls below, or the key would also reach the
      // window as ordinary input. Ctrl+S counts once: only the S press matches, not the Ctrl press
      // or the releases.
      if (TranslateAccelerator(frame_, accel_, &msg)) {
        ++taken;
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    UserPumpUntilIdle();
    return taken;
  }

  // The key goes in last, so the modifiers are already down when it arrives: {VK_CONTROL}, 'S'
  // gives Ctrl down, S down, S up, Ctrl up.
  static void Chord(std::vector<UINT> mods, UINT vk) {
    mods.push_back(vk);
    MenuFrameTest::Chord(mods);
  }

  HACCEL accel_ = nullptr;
};

struct ChordCase {
  const char* name;
  std::vector<UINT> mods;
  UINT vk;
  // The high word 1 marks an accelerator as the source, so command 101 arrives as 0x10065. An
  // empty list means that nothing may fire.
  std::vector<WPARAM> commands;
};

class AccelChords : public MenuAccel, public ::testing::WithParamInterface<ChordCase> {};

TEST_P(AccelChords, Fire) {
  Chord(GetParam().mods, GetParam().vk);
  Pump();
  EXPECT_EQ(Commands(), GetParam().commands);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AccelChords,
    ::testing::Values(ChordCase{"ctrl_o", {VK_CONTROL}, 'O', {MAKEWPARAM(101, 1)}},
                      ChordCase{"plain_o_is_typing", {}, 'O', {}},
                      ChordCase{"ctrl_shift_o_no_match", {VK_CONTROL, VK_SHIFT}, 'O', {}},
                      ChordCase{"shift_f2", {VK_SHIFT}, VK_F2, {MAKEWPARAM(202, 1)}},
                      ChordCase{"f2_alone", {}, VK_F2, {}}, ChordCase{"ctrl_s_grayed", {VK_CONTROL}, 'S', {}},
                      ChordCase{"char_a", {}, 'A', {MAKEWPARAM(301, 1)}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(MenuAccel, MenuIsInitialisedBeforeTheCommand) {
  Chord({VK_SHIFT}, VK_F2);
  Pump();
  auto seq = usertest::Sequence({WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND});
  std::vector<std::string> want = {usertest::Tag("frame", WM_INITMENU),
                                   usertest::Tag("frame", WM_INITMENUPOPUP),
                                   usertest::Tag("frame", WM_COMMAND)};
  EXPECT_EQ(seq, want);
  for (auto& e : Log()) {
    // Position 1 holds command 202, so that pop-up is the one to be announced.
    if (e.msg == WM_INITMENUPOPUP) {
      EXPECT_EQ(reinterpret_cast<HMENU>(e.wParam), GetSubMenu(bar_, 1));
    }
  }
}

TEST_F(MenuAccel, ItemEnabledDuringInitMenuPopupFires) {
  // The window enables Save as the menu is initialised: the key then fires it.
  usertest::Override() = [this](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_INITMENUPOPUP) EnableMenuItem(bar_, 102, MF_BYCOMMAND | MF_ENABLED);
    return false;
  };
  Chord({VK_CONTROL}, 'S');
  EXPECT_EQ(Pump(), 1);
  EXPECT_EQ(Commands(), std::vector<WPARAM>{MAKEWPARAM(102, 1)});
}

TEST_F(MenuAccel, GrayedItemStillTakesTheKey) {
  Chord({VK_CONTROL}, 'S');
  EXPECT_EQ(Pump(), 1) << "the key is taken even though nothing fires";
  EXPECT_TRUE(Commands().empty());
}

TEST(AccelTables, CreateCopyDestroy) {
  ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'N', 11}, {FVIRTKEY, VK_DELETE, 12}};
  HACCEL t = CreateAcceleratorTable(entries, 2);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(CopyAcceleratorTable(t, nullptr, 0), 2);
  ACCEL out[2]{};
  ASSERT_EQ(CopyAcceleratorTable(t, out, 2), 2);
  EXPECT_EQ(out[1].key, VK_DELETE);
  EXPECT_EQ(out[1].cmd, 12);
  HACCEL loaded = LoadAccelerators(nullptr, "TESTACCEL");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(CopyAcceleratorTable(loaded, nullptr, 0), 4);
  ASSERT_TRUE(DestroyAcceleratorTable(t));
  EXPECT_FALSE(DestroyAcceleratorTable(t));
  MSG msg{};
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_DELETE;
  // The message would match entry 12 of a live table, so 0 shows that the destroyed handle is
  // refused.
  EXPECT_EQ(TranslateAccelerator(GetDesktopWindow(), t, &msg), 0);
  EXPECT_EQ(CreateAcceleratorTable(entries, 0), nullptr);
  EXPECT_EQ(LoadAccelerators(nullptr, "NOSUCH"), nullptr);
  DestroyAcceleratorTable(loaded);
}

}  // namespace
