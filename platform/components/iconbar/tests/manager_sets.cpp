// The icon-bar manager on its own: set files and tables read from disk (bad ones refused, never a
// crash), sets switched by name, buttons selected, pressed and greyed through its messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/components/iconbar/orxicn05.h"
#include "user.h"

namespace {

BOOL CALLBACK NothingEnabled(WORD) {
  return FALSE;
}

class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("velq-icn-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    reinterpret_cast<BOOL (*)()>(OrxIcn05Entry(1))();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "VelqIcnHost";
    RegisterClass(&wc);
    host_ = CreateWindow("VelqIcnHost", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                         nullptr, nullptr, nullptr);
    manager_ = CreateWindow(kIconManagerClass, "", WS_POPUP, 0, 0, 0, 0, host_, nullptr, nullptr, nullptr);
    ASSERT_NE(manager_, nullptr);
    callbacks_.enabled = NothingEnabled;
    ASSERT_TRUE(SendMessage(manager_, kIcnInit, 0, reinterpret_cast<LPARAM>(&callbacks_)));
  }
  void TearDown() override {
    DestroyWindow(manager_);
    DestroyWindow(host_);
    std::filesystem::remove_all(dir_);
  }
  std::string Write(const char* name, const std::string& text) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  LRESULT Load(const std::string& path) {
    return SendMessage(manager_, kIcnLoadSetFile, 0, reinterpret_cast<LPARAM>(path.c_str()));
  }
  std::filesystem::path dir_;
  HWND host_ = nullptr;
  HWND manager_ = nullptr;
  IcnCallbacks callbacks_{};
};

TEST_F(ManagerTest, BadSetFilesAreRefused) {
  const char* bad[] = {"",
                       "Buttons=1 2 3\n",
                       "Name=X\n",
                       "Name=X\nButtons=12 abc\n",
                       "Name=X\nButtons=70000\n",
                       "\x01\x02\x03\xff"};
  for (const char* text : bad) EXPECT_EQ(Load(Write("bad.bqi", text)), 0) << text;
  EXPECT_EQ(Load((dir_ / "missing.bqi").string()), 0);
  EXPECT_EQ(SendMessage(manager_, kIcnLoadSetFile, 0, 0), 0);
}

TEST_F(ManagerTest, SetsAreKnownByNameOnceLoaded) {
  ASSERT_EQ(Load(Write("one.bqi", "Name=One\r\nButtons=1002 0 1003\r\n")), 1);
  ASSERT_EQ(Load(Write("two.bqi", "Name=Two\nButtons=4409\n")), 1);
  EXPECT_EQ(SendMessage(manager_, kIcnSwitchSet, 0, reinterpret_cast<LPARAM>("Three")), 0);
  EXPECT_EQ(SendMessage(manager_, kIcnSwitchSet, 0, reinterpret_cast<LPARAM>("One")), 1);
  const LRESULT bar = SendMessage(manager_, kIcnCreateBar, 0, reinterpret_cast<LPARAM>(host_));
  ASSERT_EQ(bar, 1);
  EXPECT_EQ(IcnButtonCount(manager_, 1), 3);
  char name[16];
  SendMessage(manager_, kIcnSetName, sizeof name, reinterpret_cast<LPARAM>(name));
  EXPECT_STREQ(name, "One");
  // Select, grey and press a button; a command the set lacks is not there.
  EXPECT_EQ(SendMessage(manager_, kIcnSelectCommand, 4409, 0), 0);
  ASSERT_NE(SendMessage(manager_, kIcnSelectCommand, 1003, 0), 0);
  SendMessage(manager_, kIcnRefreshButton, 1, 0);
  SendMessage(manager_, kIcnPress, 0, 0);
  IcnButtonInfo info{};
  ASSERT_TRUE(IcnButtonAt(manager_, 1, 2, &info));
  EXPECT_EQ(info.command, 1003);
  EXPECT_TRUE(info.pressed);
  EXPECT_FALSE(info.enabled);
  EXPECT_EQ(SendMessage(manager_, kIcnBarState, 1, 0) & kIcnStateShown, 0);
  SendMessage(manager_, kIcnShowBar, 1, 0);
  EXPECT_EQ(SendMessage(manager_, kIcnBarState, 1, 0) & kIcnStateShown, static_cast<LRESULT>(kIcnStateShown));
  EXPECT_EQ(SendMessage(manager_, kIcnBarState, 2, 0), 0);  // no second bar
}

}  // namespace
