// Settings by string id against real files: values written here are read back by crudini, and files
// written by crudini are read here.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel.h"
#include "user.h"
#include "utils/dosfile.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"
#include "utils/tests/strings_testhome.h"

namespace {

std::string IniPath(const char* name) {
  return GetSettingsDirectory() + "/" + name;
}

void WriteFile(const char* name, const std::string& text) {
  std::filesystem::create_directories(GetSettingsDirectory());
  std::ofstream(IniPath(name), std::ios::binary) << text;
}

std::string RunShell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "<popen failed>";
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::string Crudini(const char* file, const char* section, const char* key) {
  return RunShell("crudini --get '" + IniPath(file) + "' '" + section + "' '" + key + "' 2>&1");
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code ignored;
    std::filesystem::remove(IniPath(kProgramIniFile), ignored);
    std::filesystem::remove(IniPath(kSharedIniFile), ignored);
  }
};

struct NumberCase {
  const char* stored;  // nullptr: key absent
  WORD asInt;
  LONG asLong;
};

TEST_F(SettingsTest, NumbersReadAsTheProfileRulesSay) {
  const NumberCase cases[] = {
      {nullptr, 7, 7},
      {"-1", 65535, -1},
      {"abc", 0, 0},
      {" -12", 65524, -12},
      {"\t42x", 42, 42},
      {"70000", 4464, 70000},
      {"-2147483648", 0, -2147483647 - 1},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    if (c.stored)
      WriteFile(kProgramIniFile, std::string("[Velquist]\nsRecentConnect1=") + c.stored + "\n");
    else
      WriteFile(kProgramIniFile, "[Velquist]\n");
    EXPECT_EQ(ReadIniInt(IDS_KEY_RECENT_CONNECT1, 7), c.asInt);
    EXPECT_EQ(ReadIniLong(IDS_KEY_RECENT_CONNECT1, 7), c.asLong);
    EXPECT_EQ(ReadIniSectionLong(IDS_INI_SECTION, IDS_KEY_RECENT_CONNECT1, 7), c.asLong);
  }
}

TEST_F(SettingsTest, MissingFilesGiveTheDefaults) {
  char buffer[32] = "junk";
  EXPECT_EQ(ReadIniInt(IDS_KEY_RECENT_CONNECT2, 5), 5);
  EXPECT_EQ(ReadIniLong(IDS_KEY_RECENT_CONNECT2, -100000), -100000);
  EXPECT_EQ(ReadIniString(IDS_KEY_RECENT_CONNECT2, "", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetSharedProfileString(IDS_INI_SECTION, IDS_KEY_ICON_PATH, "dflt", buffer, sizeof buffer), 4);
  EXPECT_STREQ(buffer, "dflt");
  EXPECT_EQ(ReadIconIniLong(IDS_KEY_ICON_PATH, 9), 9);
}

TEST_F(SettingsTest, WritesAreReadByCrudini) {
  EXPECT_NE(WriteIniInt(IDS_KEY_RECENT_CONNECT1, -5), 0);
  WriteIniString(IDS_KEY_RECENT_CONNECT2, "3 server");
  WriteIconIniLong(IDS_KEY_ICON_PATH, -70000);
  RECT rc{-1, 2, 300, -400};
  WriteIconIniRect(IDS_ICON_SECTION, &rc);
  WriteSharedProfileString(IDS_INI_SECTION, IDS_KEY_ICON_PATH, "C:\\ICONS");
  EXPECT_EQ(Crudini(kProgramIniFile, "Velquist", "sRecentConnect1"), "-5");
  EXPECT_EQ(Crudini(kProgramIniFile, "Velquist", "sRecentConnect2"), "3 server");
  EXPECT_EQ(Crudini(kProgramIniFile, "BrisqIcons30", "IconPath"), "-70000");
  EXPECT_EQ(Crudini(kProgramIniFile, "BrisqIcons30", "BrisqIcons30"), "-1,2,300,-400");
  EXPECT_EQ(Crudini(kSharedIniFile, "Velquist", "IconPath"), "C:\\ICONS");
  // Read back here as well, through the typed calls.
  EXPECT_EQ(static_cast<SHORT>(ReadIniInt(IDS_KEY_RECENT_CONNECT1, 0)), -5);
  RECT back{};
  EXPECT_TRUE(ReadIconIniRect(IDS_ICON_SECTION, &back));
  EXPECT_EQ(back.left, -1);
  EXPECT_EQ(back.bottom, -400);
}

TEST_F(SettingsTest, FilesWrittenByCrudiniAreRead) {
  WriteFile(kProgramIniFile, "; kept\n");
  const std::string path = IniPath(kProgramIniFile);
  ASSERT_EQ(RunShell("crudini --set '" + path + "' Velquist sRecentConnect3 '12345678' && echo ok"), "ok");
  ASSERT_EQ(RunShell("crudini --set '" + path + "' BrisqIcons30 IconPath '/opt/icons' && echo ok"), "ok");
  EXPECT_EQ(ReadIniLong(IDS_KEY_RECENT_CONNECT3, 0), 12345678);
  char buffer[64];
  EXPECT_STREQ(GetIconPath(buffer, sizeof buffer), "/opt/icons");
}

TEST_F(SettingsTest, KeysAreCutAt31Or63Characters) {
  // The key's text is "Not enough memory to perform that operation." (44 characters).
  WriteIniString(IDS_MEMORY_FAILED, "short");
  WriteIconIniString(IDS_MEMORY_FAILED, "wide");
  EXPECT_EQ(Crudini(kProgramIniFile, "Velquist", "Not enough memory to perform th"), "short");
  EXPECT_EQ(Crudini(kProgramIniFile, "BrisqIcons30", "Not enough memory to perform that operation."), "wide");
}

struct RectCase {
  const char* stored;
  BOOL found;
  RECT rect;
};

TEST_F(SettingsTest, RectanglesStopAtTheFieldsThereAre) {
  const RectCase cases[] = {
      {"", FALSE, {0, 0, 0, 0}},
      {"10,20,30", FALSE, {10, 20, 0, 0}},
      {"10,20,30,40", TRUE, {10, 20, 30, 40}},
      {"1,2,3,4,5", TRUE, {1, 2, 3, 4}},
      {"70000,-1,x,9", TRUE, {4464, -1, 0, 9}},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.stored);
    WriteFile(kProgramIniFile, std::string("[BrisqIcons30]\nIconPath=") + c.stored + "\n");
    RECT rc{99, 99, 99, 99};
    EXPECT_EQ(ReadIconIniRect(IDS_KEY_ICON_PATH, &rc), c.found);
    EXPECT_EQ(rc.left, c.rect.left);
    EXPECT_EQ(rc.top, c.rect.top);
    EXPECT_EQ(rc.right, c.rect.right);
    EXPECT_EQ(rc.bottom, c.rect.bottom);
  }
}

TEST_F(SettingsTest, IconPathFallsBackToTheOldSectionThenTheProgramFolder) {
  char buffer[260];
  WriteFile(kProgramIniFile, "[BrisqIcons]\nIconPath=/old/icons\n");
  EXPECT_STREQ(GetIconPath(buffer, sizeof buffer), "/old/icons");
  WriteFile(kProgramIniFile, "[BrisqIcons30]\nIconPath=\n");
  GetIconPath(buffer, sizeof buffer);
  char programDirectory[260];
  EXPECT_STREQ(buffer, GetProgramDirectory(programDirectory, sizeof programDirectory));
  EXPECT_NE(buffer[0], '\0');
}

std::vector<std::string> g_added;

// Stands for a combo box: keeps the texts added to it.
LRESULT CALLBACK RecordingCombo(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == 0x0143) {  // CB_ADDSTRING
    g_added.emplace_back(reinterpret_cast<LPCSTR>(lParam));
    return static_cast<LRESULT>(g_added.size() - 1);
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(SettingsTest, RecentConnectionsOfTheTypeInKeyOrderUpToTheFirstGap) {
  WriteFile(kProgramIniFile,
            "[Velquist]\nsRecentConnect1=5 first\nsRecentConnect2=7 other\nsRecentConnect3=5 third\n"
            "sRecentConnect4=junk\nsRecentConnect5=5 fifth\nsRecentConnect7=5 beyond\n");
  WNDCLASS wc{};
  wc.lpfnWndProc = RecordingCombo;
  wc.lpszClassName = "RecordingCombo";
  RegisterClass(&wc);
  HWND combo = CreateWindow("RecordingCombo", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  FillRecentConnections(5, combo);
  EXPECT_EQ(g_added, (std::vector<std::string>{"first", "third", "fifth"}));  // key 6 is absent
  DestroyWindow(combo);
}

}  // namespace
