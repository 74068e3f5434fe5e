// Finding the component libraries: our own by name, others only in the program folder and the
// folder the shared settings name, one message when a component is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kernel.h"
#include "strings_testhome.h"
#include "utils/components.h"
#include "utils/message.h"
#include "utils/settings.h"

namespace {

std::vector<std::string> g_messages;

int CountingRunner(UINT, LPCSTR text, LPCSTR, UINT) {
  g_messages.push_back(text);
  return 1;
}

class ComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_messages.clear();
    SetMessageDialogRunner(CountingRunner);
    dir_ = std::filesystem::temp_directory_path() / ("velq-comp-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    SetMessageDialogRunner(nullptr);
    WritePrivateProfileString("Spell Checker", nullptr, nullptr, "ORVEX.INI");
    SetBuiltinComponentHidden("orxsb04.dll", false);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(ComponentsTest, OurOwnAreFoundByNameAndBindByOrdinal) {
  HMODULE module = LoadComponentLibrary(kComponentStatusBar);
  ASSERT_TRUE(IsLoadedModule(module));
  EXPECT_NE(GetComponentEntry(module, 2), nullptr);
  EXPECT_EQ(GetComponentEntry(module, 1), nullptr);
  EXPECT_EQ(GetComponentEntry(module, 18), nullptr);
  HMODULE again = LoadComponentLibrary(kComponentStatusBar);
  EXPECT_EQ(again, module);
  FreeComponentLibrary(again);
  EXPECT_NE(GetComponentEntry(module, 2), nullptr);  // one load is still held
  FreeComponentLibrary(module);
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(ComponentsTest, AMissingComponentGivesOneMessageAndFileNotFound) {
  SetBuiltinComponentHidden("orxsb04.dll", true);
  HMODULE module = LoadComponentLibrary(kComponentStatusBar);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(module), kLoadFileNotFound);
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], "Couldn't load the Status Bar DynaLink.");
}

TEST_F(ComponentsTest, TheCurrentFolderIsNeverSearched) {
  std::ofstream(dir_ / "orxspl1.dll") << "not a library";
  char saved[512];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  HMODULE module = LoadComponentLibrary(kComponentSpeller);
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(module), kLoadFileNotFound);
  EXPECT_EQ(g_messages.size(), 1u);
}

TEST_F(ComponentsTest, TheSharedSettingsFolderIsSearched) {
  // A file that is there but no library: found in the configured folder, and reported as unloadable.
  std::ofstream(dir_ / "orxspl1.dll") << "not a library";
  ASSERT_TRUE(WritePrivateProfileString("Spell Checker", "Program Path", dir_.c_str(), "ORVEX.INI"));
  HMODULE module = LoadComponentLibrary(kComponentSpeller);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(module), kLoadBadFormat);
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], "Couldn't load the Spell Checker DynaLink.");
}

TEST_F(ComponentsTest, LoadingInItsFolderLeavesTheCurrentFolder) {
  char before[512], after[512];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  const std::string path = (dir_ / "orxdlg02.dll").string();
  EXPECT_TRUE(IsLoadedModule(LoadLibraryInItsDirectory(path.c_str())));
  const std::string missing = (dir_ / "nothing.dll").string();
  EXPECT_FALSE(IsLoadedModule(LoadLibraryInItsDirectory(missing.c_str())));
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
}

}  // namespace
