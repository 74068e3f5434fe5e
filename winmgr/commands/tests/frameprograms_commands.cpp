// The frame helpers: the start-up dialog and its setting, outside programs started from ORVEX.INI
// without their arguments, and the groupware commands without a groupware client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display.h"
#include "kernel.h"
#include "shell.h"
#include "testing/outsidetools.h"
#include "user.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "utils/settings.h"
#include "winmgr/commands/frameprograms.h"
#include "winmgr/commands/frameprograms_ids.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/views/viewwindow.h"

namespace {

class FramePrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramInstance = GetModuleHandle(nullptr);
    ResetShownMessages();
  }
  void TearDown() override {
    SetProgramStartHook(nullptr);
    WriteIniInt(IDS_KEY_HIDE_STARTUP, 0);
  }
};

// The dialog that ran, seen from its initialisation.
struct Seen {
  int runs = 0;
  int comboEntries = 0;
  std::string firstEntry;
  int templates = 0;
  // Every entry of the Open list as "text=item data", and the selected one's index.
  std::vector<std::string> entries;
  int selected = -1;
};
Seen g_seen;

LRESULT CALLBACK CountingHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && RunningStartupDialog != nullptr &&
      reinterpret_cast<HWND>(wParam) == RunningStartupDialog->m_hWnd) {
    HWND dialog = RunningStartupDialog->m_hWnd;
    ++g_seen.runs;
    g_seen.comboEntries = static_cast<int>(SendDlgItemMessage(dialog, IDC_STARTUP_RECENT, CB_GETCOUNT, 0, 0));
    char text[128] = "";
    SendDlgItemMessage(dialog, IDC_STARTUP_RECENT, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    g_seen.firstEntry = text;
    g_seen.templates = static_cast<int>(SendDlgItemMessage(dialog, IDC_STARTUP_TEMPLATES, LB_GETCOUNT, 0, 0));
    g_seen.entries.clear();
    for (int i = 0; i < g_seen.comboEntries; ++i) {
      SendDlgItemMessage(dialog, IDC_STARTUP_RECENT, CB_GETLBTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text));
      const LRESULT data =
          SendDlgItemMessage(dialog, IDC_STARTUP_RECENT, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
      g_seen.entries.push_back(std::string(text) + "=" + std::to_string(data));
    }
    g_seen.selected = static_cast<int>(SendDlgItemMessage(dialog, IDC_STARTUP_RECENT, CB_GETCURSEL, 0, 0));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(FramePrograms, HiddenStartupScreenShowsNothing) {
  g_seen = {};
  HHOOK hook = SetWindowsHookEx(WH_CBT, CountingHook, nullptr, 0);
  WriteIniInt(IDS_KEY_HIDE_STARTUP, 1);
  EXPECT_EQ(RunStartupDialog(nullptr), 0);
  EXPECT_EQ(g_seen.runs, 0);

  WriteIniInt(IDS_KEY_HIDE_STARTUP, 0);
  WriteIniString(355, "C:\\DATA\\ORDERS.VLQ");
  // Headless with nothing typed, the dialog is cancelled.
  EXPECT_EQ(RunStartupDialog(nullptr), IDCANCEL);
  if (hook != nullptr) {
    EXPECT_EQ(g_seen.runs, 1);
    EXPECT_EQ(g_seen.comboEntries, 2);
    EXPECT_EQ(g_seen.firstEntry, "an Existing File...");
    EXPECT_EQ(g_seen.templates, 6);
    UnhookWindowsHookEx(hook);
  }
  EXPECT_EQ(RunningStartupDialog, nullptr);
  WriteIniString(355, "");
}

// The recent files as the settings file holds them (written by crudini, another program): the list
// ends at the first empty key, and "an Existing File..." comes first and is selected.
TEST_F(FramePrograms, TheOpenListEndsAtTheFirstGapInTheRecentFiles) {
  VELQ_REQUIRE_TOOL(velqtest::ShellOutput("command -v crudini") != "", "crudini");
  const std::string ini = GetSettingsDirectory() + "/" + kProgramIniFile;
  const char* keys[] = {"sRecentFile1", "sRecentFile2", "sRecentFile3", "sRecentFile4", "sRecentFile5"};
  struct Case {
    const char* name;
    std::vector<std::string> files;  // "" leaves the key empty
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"no recent file", {"", "", "", "", ""}, {"an Existing File...=1002"}},
      {"a gap after two",
       {"C:\\DATA\\ORDERS.VLQ", "C:\\DATA\\STOCK.VLQ", "", "C:\\OLD\\LOST.VLQ", ""},
       {"an Existing File...=1002", "1 ORDERS.VLQ=1050", "2 STOCK.VLQ=1051"}},
      {"the first key empty", {"", "C:\\DATA\\STOCK.VLQ", "", "", ""}, {"an Existing File...=1002"}},
      {"all five",
       {"A.VLQ", "B.VLQ", "C.VLQ", "D.VLQ", "E.VLQ"},
       {"an Existing File...=1002", "1 A.VLQ=1050", "2 B.VLQ=1051", "3 C.VLQ=1052", "4 D.VLQ=1053",
        "5 E.VLQ=1054"}},
  };
  HHOOK hook = SetWindowsHookEx(WH_CBT, CountingHook, nullptr, 0);
  ASSERT_NE(hook, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t i = 0; i < 5; ++i)
      velqtest::ShellOutput("crudini --set '" + ini + "' Velquist " + keys[i] + " '" + c.files[i] + "'");
    g_seen = {};
    EXPECT_EQ(RunStartupDialog(nullptr), IDCANCEL);
    EXPECT_EQ(g_seen.runs, 1);
    EXPECT_EQ(g_seen.entries, c.entries);
    EXPECT_EQ(g_seen.selected, 0) << "the Open entry is selected";
  }
  UnhookWindowsHookEx(hook);
  for (const char* key : keys) velqtest::ShellOutput("crudini --set '" + ini + "' Velquist " + key + " ''");
}

// Opens the dialog's Open list as it shows, for the picture.
LRESULT CALLBACK DropDownHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && RunningStartupDialog != nullptr &&
      reinterpret_cast<HWND>(wParam) == RunningStartupDialog->m_hWnd)
    PostMessage(GetDlgItem(RunningStartupDialog->m_hWnd, IDC_STARTUP_RECENT), CB_SHOWDROPDOWN, TRUE, 0);
  return CountingHook(code, wParam, lParam);
}

// A person's look: with VELQ_STARTUP_XVFB naming a PNG and a display with a window manager, the
// start-up dialog shows in a real window with its Open list dropped down after a gap in the recent
// files (two files, an empty third key, a fourth); the screen is saved and Escape typed with xdotool.
TEST_F(FramePrograms, TheOpenListAfterAGapShowsOnARealDisplay) {
  const char* png = getenv("VELQ_STARTUP_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_STARTUP_XVFB and run under Xvfb";
  VELQ_REQUIRE_TOOL(velqtest::ShellOutput("command -v crudini") != "", "crudini");
  const std::string ini = GetSettingsDirectory() + "/" + kProgramIniFile;
  const char* files[] = {"C:\\DATA\\ORDERS.VLQ", "C:\\DATA\\STOCK.VLQ", "", "C:\\OLD\\LOST.VLQ", ""};
  for (int i = 0; i < 5; ++i)
    velqtest::ShellOutput("crudini --set '" + ini + "' Velquist sRecentFile" + std::to_string(i + 1) + " '" +
                          files[i] + "'");
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  HHOOK dropping = SetWindowsHookEx(WH_CBT, DropDownHook, nullptr, 0);
  g_seen = {};
  ASSERT_EQ(std::system((std::string("(sleep 3; import -window root ") + png +
                         "; xdotool key Escape; sleep 0.5; xdotool key Escape) &")
                            .c_str()),
            0);
  EXPECT_EQ(RunStartupDialog(nullptr), IDCANCEL);
  UnhookWindowsHookEx(dropping);
  DisplaySetBackend(nullptr);
  EXPECT_EQ(g_seen.entries,
            (std::vector<std::string>{"an Existing File...=1002", "1 ORDERS.VLQ=1050", "2 STOCK.VLQ=1051"}));
  for (int i = 0; i < 5; ++i)
    velqtest::ShellOutput("crudini --set '" + ini + "' Velquist sRecentFile" + std::to_string(i + 1) + " ''");
}

TEST_F(FramePrograms, OutsideProgramStartsWithoutItsArguments) {
  struct Case {
    const char* value;
    std::vector<bool> answers;  // what each start attempt answers
    std::vector<std::string> started;
    bool ok;
  };
  const Case cases[] = {
      {"/opt/orvex/wp.exe /n letter.doc", {true}, {"/opt/orvex/wp.exe"}, true},
      {"/wrong/place/wp.exe -x", {false, true}, {"/wrong/place/wp.exe", "wp.exe"}, true},
      {"/wrong/place/wp.exe", {false, false}, {"/wrong/place/wp.exe", "wp.exe"}, false},
      {"", {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::vector<std::string> started;
    size_t attempt = 0;
    SetProgramStartHook([&](const std::vector<std::string>& argv) {
      started.push_back(argv.size() == 1 ? argv[0] : "with arguments");
      return attempt < c.answers.size() && c.answers[attempt++];
    });
    WriteSharedProfileString(IDS_PROGRAMS_SECTION, OtherProgramKeyId(1631), c.value);
    ResetShownMessages();
    const UINT result = LaunchOtherProgram(1631);
    EXPECT_EQ(result > 32, c.ok);
    EXPECT_EQ(started, c.started);
    if (c.ok) {
      EXPECT_EQ(GetShownMessageCount(), 0);
    } else {
      ASSERT_EQ(GetShownMessageCount(), 1);
      EXPECT_EQ(GetShownMessageId(0), 33358u);
      EXPECT_STREQ(GetShownMessageText(0), "Couldn't find the spreadsheet.");
    }
  }
}

TEST_F(FramePrograms, EveryProgramCommandHasAKeyAndAName) {
  for (UINT id = 1630; id <= 1637; ++id) {
    char text[64];
    EXPECT_GT(LoadString(ProgramInstance, OtherProgramKeyId(id), text, sizeof text), 0) << id;
    EXPECT_GT(LoadString(ProgramInstance, OtherProgramNameId(id), text, sizeof text), 0) << id;
  }
  EXPECT_EQ(OtherProgramKeyId(1629), 0u);
  EXPECT_EQ(OtherProgramKeyId(1638), 0u);
}

TEST_F(FramePrograms, GroupwareCommandsReportTheMissingClient) {
  for (UINT id : {1616u, 1617u}) {
    SCOPED_TRACE(id);
    ResetShownMessages();
    LRESULT result = -1;
    EXPECT_TRUE(OnFrameProgramCommand(nullptr, id, &result));
    EXPECT_EQ(result, 0);
    ASSERT_EQ(GetShownMessageCount(), 1);
    EXPECT_EQ(GetShownMessageId(0), 33357u);
  }
  LRESULT result = 0;
  EXPECT_FALSE(OnFrameProgramCommand(nullptr, 1629, &result));
}

// The start-up dialog's OK through a stand-in frame that records its commands and, when told,
// opens a view for them.
struct Scenario {
  bool newFile = false;
  bool dontShow = false;
  bool frameOpens = false;
  bool pickRecent = false;
  std::vector<std::pair<WPARAM, LPARAM>> commands;
  LRESULT templateSelection = 0;
  bool openChecked = false;
  int oks = 0;
};
Scenario g_scenario;
HWND g_fakeView = nullptr;

LRESULT CALLBACK FakeFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) {
    g_scenario.commands.emplace_back(wParam, lParam);
    if (g_scenario.frameOpens) ActiveViewWindow = g_fakeView;
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK PressOkHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && RunningStartupDialog != nullptr &&
      reinterpret_cast<HWND>(wParam) == RunningStartupDialog->m_hWnd && g_scenario.oks++ == 0) {
    HWND d = RunningStartupDialog->m_hWnd;
    // After the dialog's own "&Open:" at start, as a user clicks it.
    if (g_scenario.newFile)
      PostMessage(d, WM_COMMAND, MAKEWPARAM(IDC_STARTUP_NEW, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_STARTUP_NEW)));
    if (g_scenario.dontShow) CheckDlgButton(d, IDC_STARTUP_DONT_SHOW, BST_CHECKED);
    if (g_scenario.pickRecent) {
      // Choosing a recent file checks "Open:" and leaves the template list without a selection.
      CheckRadioButton(d, IDC_STARTUP_OPEN, IDC_STARTUP_NEW, IDC_STARTUP_NEW);
      HWND combo = GetDlgItem(d, IDC_STARTUP_RECENT);
      SendMessage(combo, CB_SETCURSEL, 1, 0);
      SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_STARTUP_RECENT, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(combo));
      g_scenario.templateSelection = SendDlgItemMessage(d, IDC_STARTUP_TEMPLATES, LB_GETCURSEL, 0, 0);
      g_scenario.openChecked = IsDlgButtonChecked(d, IDC_STARTUP_OPEN) == BST_CHECKED;
    }
    PostMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(d, IDOK)));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(FramePrograms, StartupDialogOkSendsTheChoiceAndStaysWhenNothingOpened) {
  WNDCLASS wc{};
  wc.lpfnWndProc = FakeFrameProc;
  wc.lpszClassName = "VelqFakeFrame";
  RegisterClass(&wc);
  HWND frame = CreateWindow("VelqFakeFrame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  g_fakeView = frame;
  HWND savedFrame = MainFrameWindow;
  MainFrameWindow = frame;
  struct Case {
    bool newFile;
    bool dontShow;
    bool frameOpens;
    bool pickRecent;
    INT_PTR result;
    WPARAM command;
    LPARAM lParam;
    int hidden;
  };
  const Case cases[] = {
      {false, false, false, false, IDCANCEL, 1002, 0, 0},  // the Open dialog was cancelled: choose again
      {false, true, true, false, IDOK, 1002, 0, 1},
      {true, false, true, false, IDOK, 1001, 1, 0},
      {false, false, true, true, IDOK, 1050, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.newFile << c.dontShow << c.frameOpens);
    WriteIniInt(IDS_KEY_HIDE_STARTUP, 0);
    g_scenario = Scenario{};
    g_scenario.newFile = c.newFile;
    g_scenario.dontShow = c.dontShow;
    g_scenario.frameOpens = c.frameOpens;
    g_scenario.pickRecent = c.pickRecent;
    WriteIniString(355, "C:\\DATA\\ORDERS.VLQ");
    ActiveViewWindow = nullptr;
    HHOOK hook = SetWindowsHookEx(WH_CBT, PressOkHook, nullptr, 0);
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(RunStartupDialog(frame), c.result);
    UnhookWindowsHookEx(hook);
    ASSERT_EQ(g_scenario.commands.size(), 1u);
    EXPECT_EQ(LOWORD(g_scenario.commands[0].first), c.command);
    EXPECT_EQ(g_scenario.commands[0].second, c.lParam);
    EXPECT_EQ(ReadIniInt(IDS_KEY_HIDE_STARTUP, 0), c.hidden);
    if (c.pickRecent) {
      EXPECT_EQ(g_scenario.templateSelection, -1);
      EXPECT_TRUE(g_scenario.openChecked);
    }
  }
  WriteIniString(355, "");
  ActiveViewWindow = nullptr;
  MainFrameWindow = savedFrame;
  DestroyWindow(frame);
}

// The start-up dialog shown without running it: "&Open:" and "Create a &new file:" keep and give back
// the choice of the new-file list, and choosing in that list checks "Create a &new file:".
class StartupChoices : public FramePrograms {
 protected:
  void SetUp() override {
    FramePrograms::SetUp();
    // The list keeps its choice in a property named by the program's atoms.
    if (PropertyAtoms == nullptr) {
      PropertyAtoms = CreatePropertyAtoms();
      ownAtoms_ = true;
    }
    ASSERT_NE(PropertyAtoms, nullptr);
    ASSERT_TRUE(dialog_.Create(IDD_STARTUP, nullptr));
    UserPumpUntilIdle();
    list_ = GetDlgItem(dialog_.m_hWnd, IDC_STARTUP_TEMPLATES);
  }
  void TearDown() override {
    dialog_.DestroyWindow();
    if (ownAtoms_) {
      DeletePropertyAtoms(PropertyAtoms);
      PropertyAtoms = nullptr;
    }
    FramePrograms::TearDown();
  }
  void Click(int id) {
    SendMessage(dialog_.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog_.m_hWnd, id)));
  }
  bool NewChecked() const { return IsDlgButtonChecked(dialog_.m_hWnd, IDC_STARTUP_NEW) == BST_CHECKED; }
  LRESULT Selected() const { return SendMessage(list_, LB_GETCURSEL, 0, 0); }

  RStartupDialog dialog_{nullptr};
  HWND list_ = nullptr;
  bool ownAtoms_ = false;
};

TEST_F(StartupChoices, NewFileBeforeAnyOpenChoiceSelectsTheFirstKind) {
  // The dialog's own "&Open:" at start kept the first entry; a list never kept gives 0 as well.
  RemoveProp(list_, PropertyAtomName(kWindowDatumAtom));
  Click(IDC_STARTUP_NEW);
  EXPECT_TRUE(NewChecked());
  EXPECT_EQ(Selected(), 0);
}

TEST_F(StartupChoices, OpenThenNewFileGivesBackTheKindChosenBefore) {
  Click(IDC_STARTUP_NEW);
  SendMessage(list_, LB_SETCURSEL, 3, 0);
  Click(IDC_STARTUP_OPEN);
  EXPECT_FALSE(NewChecked());
  EXPECT_EQ(Selected(), -1);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(GetProp(list_, PropertyAtomName(kWindowDatumAtom))), 3);
  // A second "&Open:" finds nothing selected and keeps what was kept.
  Click(IDC_STARTUP_OPEN);
  Click(IDC_STARTUP_NEW);
  EXPECT_TRUE(NewChecked());
  EXPECT_EQ(Selected(), 3);
}

TEST_F(StartupChoices, ChoosingAKindChecksNewFile) {
  Click(IDC_STARTUP_OPEN);
  SendMessage(list_, LB_SETCURSEL, 2, 0);
  SendMessage(dialog_.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_STARTUP_TEMPLATES, LBN_SELCHANGE),
              reinterpret_cast<LPARAM>(list_));
  EXPECT_TRUE(NewChecked());
  EXPECT_EQ(IsDlgButtonChecked(dialog_.m_hWnd, IDC_STARTUP_OPEN), BST_UNCHECKED);
  EXPECT_EQ(Selected(), 2);
}

}  // namespace
