// The window layer's calls as the common services make them: what answers while the window side has
// installed nothing (a program of the engine alone), that the calls reach what is installed, and that
// the window side's library installs the window layer and the built-in components once it is loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "user.h"
#include "utils/caretselection.h"
#include "utils/components.h"
#include "utils/dosfile.h"
#include "utils/measures.h"
#include "utils/message.h"
#include "utils/windowcalls.h"
#include "utils/windows/windowservices.h"

namespace {

// A handle no window has: the stand-ins must never treat it as one.
HWND FakeWindow() {
  return reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x7777));
}

class WindowCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SetWindowCalls(nullptr);
    ResetMemoryMessageCount();
  }
  void TearDown() override {
    ResetBeepCount(FakeWindow());
    SetWindowCalls(saved_);
  }
  const WindowCalls* saved_ = nullptr;
};

TEST_F(WindowCallsTest, WithoutTheWindowSideNothingIsShownAndNothingMoves) {
  // The low-memory message is answered as its box's only button would be, and counted.
  EXPECT_EQ(ShowMemoryMessage(kMemoryMessageLow), kAnswerOk);
  EXPECT_EQ(GetMemoryMessageCount(), 1);
  // A handle that is not a window keeps its beep count in the table: two beeps, then the message.
  EXPECT_TRUE(CountBeep(FakeWindow(), 0));
  EXPECT_TRUE(CountBeep(FakeWindow(), 0));
  EXPECT_FALSE(CountBeep(FakeWindow(), 0));
  POINT points[2] = {{3, 4}, {5, 6}};
  EXPECT_EQ(MapWindowPointsCompat(FakeWindow(), nullptr, points, 2), 0);
  EXPECT_EQ(points[0].x, 3);
  EXPECT_EQ(points[1].y, 6);
  // Nothing to read a caret from: nothing happens.
  SelectWordAtCaret(FakeWindow(), " ");
  EXPECT_EQ(InstalledWindowCalls().mainWindow(), nullptr);
}

struct Recorded {
  std::vector<std::string> boxes;
  std::vector<UINT> beeps;
};
Recorded g_recorded;

TEST_F(WindowCallsTest, TheCallsReachWhatIsInstalledUntilItIsTakenAway) {
  g_recorded = Recorded{};
  WindowCalls recording = InstalledWindowCalls();
  recording.messageBox = [](HWND, LPCSTR text, LPCSTR caption, UINT) {
    g_recorded.boxes.push_back(std::string(caption) + ": " + text);
    return kAnswerOk;
  };
  recording.messageBeep = [](UINT style) {
    g_recorded.beeps.push_back(style);
    return TRUE;
  };
  EXPECT_EQ(SetWindowCalls(&recording), nullptr);
  EXPECT_EQ(ShowMemoryMessage(kMemoryMessageFailed), kAnswerOk);
  ASSERT_EQ(g_recorded.boxes.size(), 1u);
  EXPECT_NE(g_recorded.boxes[0].find("Not enough memory"), std::string::npos) << g_recorded.boxes[0];
  EXPECT_TRUE(CountBeep(FakeWindow(), MB_ICONEXCLAMATION));
  ASSERT_EQ(g_recorded.beeps.size(), 1u);
  EXPECT_EQ(g_recorded.beeps[0], static_cast<UINT>(MB_ICONEXCLAMATION));

  EXPECT_EQ(SetWindowCalls(nullptr), &recording);
  EXPECT_EQ(ShowMemoryMessage(kMemoryMessageFailed), kAnswerOk);
  EXPECT_EQ(g_recorded.boxes.size(), 1u);
}

TEST_F(WindowCallsTest, TheWindowSideInstallsTheWindowLayerAndTheBuiltInComponents) {
  InstallWindowServices();
  EXPECT_EQ(InstalledWindowCalls().isWindow, &IsWindow);
  EXPECT_EQ(InstalledWindowCalls().sendMessage, &SendMessage);
  // Installing again registers nothing twice: the component loads and is freed as one module.
  InstallWindowServices();
  HMODULE bar = LoadComponentLibrary(kComponentStatusBar);
  ASSERT_TRUE(IsLoadedModule(bar));
  EXPECT_NE(GetComponentEntry(bar, 2), nullptr);
  FreeComponentLibrary(bar);
  EXPECT_EQ(GetComponentEntry(bar, 2), nullptr);
  // The text control answers by its file name beside the program, its entries bound by name.
  char folder[300];
  GetProgramDirectory(folder, sizeof folder);
  HMODULE text = LoadLibraryInItsDirectory((std::string(folder) + "velqsttx.dll").c_str());
  ASSERT_TRUE(IsLoadedModule(text));
  EXPECT_NE(GetComponentEntryByName(text, "CreateTextControl"), nullptr);
  FreeComponentLibrary(text);
}

}  // namespace
