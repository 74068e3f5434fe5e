// The shell's services: the registration database file, dropped files, starting programs without a
// command interpreter, the help pages and sound events.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel.h"
#include "platform/kernel/tests/file_testdir.h"
#include "shell.h"
#include "user.h"

namespace fs = std::filesystem;

namespace {

// The settings folder is the test's folder.
class Shell : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    setenv("VELQUIST_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    SetProgramStartHook(nullptr);
    TempFolderTest::TearDown();
    unsetenv("VELQUIST_HOME");
  }
};

std::string Query(HKEY key, LPCSTR sub, LONG* status = nullptr) {
  char value[256];
  LONG size = sizeof value;
  LONG r = RegQueryValue(key, sub, value, &size);
  if (status) *status = r;
  return r == ERROR_SUCCESS ? std::string(value) : std::string("<none>");
}

TEST_F(Shell, RegistrationDatabaseKeysAndValues) {
  LONG status = 0;
  EXPECT_EQ(Query(HKEY_CLASSES_ROOT, "VelquistView", &status), "<none>");
  EXPECT_EQ(status, ERROR_BADKEY);

  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ".vlq", REG_SZ, "VelquistView", 12), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "VelquistView", REG_SZ, "Velquist View File", 18), ERROR_SUCCESS);
  ASSERT_EQ(
      RegSetValue(HKEY_CLASSES_ROOT, "VelquistView\\shell\\open\\command", REG_SZ, "/opt/v/velquist %1", 0),
      ERROR_SUCCESS);
  EXPECT_EQ(Query(HKEY_CLASSES_ROOT, "velquistview"), "Velquist View File");
  EXPECT_EQ(Query(HKEY_CLASSES_ROOT, "VelquistView\\shell"), "");

  HKEY view = nullptr;
  ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "VelquistView", &view), ERROR_SUCCESS);
  EXPECT_EQ(Query(view, "shell\\open\\command"), "/opt/v/velquist %1");
  HKEY print = nullptr;
  ASSERT_EQ(RegCreateKey(view, "shell\\print\\command", &print), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValue(print, nullptr, REG_SZ, "/opt/v/velquist /p %1", 0), ERROR_SUCCESS);
  char name[32];
  HKEY shell = nullptr;
  ASSERT_EQ(RegOpenKey(view, "shell", &shell), ERROR_SUCCESS);
  ASSERT_EQ(RegEnumKey(shell, 0, name, sizeof name), ERROR_SUCCESS);
  EXPECT_STREQ(name, "open");
  ASSERT_EQ(RegEnumKey(shell, 1, name, sizeof name), ERROR_SUCCESS);
  EXPECT_STREQ(name, "print");
  EXPECT_EQ(RegEnumKey(shell, 2, name, sizeof name), ERROR_BADKEY);

  // Values that cannot be kept on one line are refused, and nothing else changes.
  EXPECT_EQ(RegSetValue(view, nullptr, REG_SZ, "two\nlines", 0), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Query(view, nullptr), "Velquist View File");
  EXPECT_NE(Contents("registration.txt").find("VelquistView\\shell\\print\\command\t/opt/v/velquist /p %1\n"),
            std::string::npos);

  ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "VelquistView\\shell"), ERROR_SUCCESS);
  EXPECT_EQ(Query(view, "shell\\open\\command"), "<none>");
  EXPECT_EQ(Query(view, nullptr), "Velquist View File");
  for (HKEY k : {view, print, shell}) EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(view), ERROR_BADKEY);
  EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "Missing", &view), ERROR_BADKEY);
}

TEST_F(Shell, ProgramsStartWithAnArgumentVector) {
  std::vector<std::vector<std::string>> started;
  SetProgramStartHook([&started](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  });
  EXPECT_GT(WinExec("sh \"a b\" c;rm -rf x $(y)", 1), 31u);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (std::vector<std::string>{"sh", "a b", "c;rm", "-rf", "x", "$(y)"}));

  std::string doc = dir_ + "/letter.vlq";
  std::ofstream(doc) << "x";
  EXPECT_GT(reinterpret_cast<std::uintptr_t>(ShellExecute(nullptr, "open", doc.c_str(), nullptr, nullptr, 1)),
            32u);
  EXPECT_EQ(started.back(), (std::vector<std::string>{"xdg-open", doc}));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(
                ShellExecute(nullptr, "open", (dir_ + "/missing.vlq").c_str(), nullptr, nullptr, 1)),
            2u);
}

TEST_F(Shell, RealProgramStartsAndMissingOneIsReported) {
  std::string marker = dir_ + "/ran";
  std::string line = "/usr/bin/touch " + marker;
  ASSERT_GT(WinExec(line.c_str(), 1), 31u);
  for (int i = 0; i < 200 && !fs::exists(marker); ++i) usleep(10000);
  EXPECT_TRUE(fs::exists(marker));
  EXPECT_EQ(WinExec("no-such-program-velq --x", 1), 2u);
}

TEST_F(Shell, HelpPagesByCommand) {
  fs::create_directories(dir_ + "/VELQUIST.help");
  std::ofstream(dir_ + "/VELQUIST.help/index.html") << "<h1>Contents</h1>";
  std::ofstream(dir_ + "/VELQUIST.help/context-1501.html") << "<h1>Keyboard</h1>";
  std::string file = dir_ + "/VELQUIST.HLP";
  ASSERT_TRUE(WinHelp(nullptr, file.c_str(), HELP_CONTEXT, 1501));
  EXPECT_EQ(GetLastHelpPage(), dir_ + "/VELQUIST.help/context-1501.html");
  ASSERT_TRUE(WinHelp(nullptr, file.c_str(), HELP_CONTEXT, 4242));
  EXPECT_EQ(GetLastHelpPage(), dir_ + "/VELQUIST.help/index.html");
  ASSERT_TRUE(WinHelp(nullptr, file.c_str(), HELP_PARTIALKEY, 0));
  EXPECT_EQ(GetLastHelpPage(), dir_ + "/VELQUIST.help/index.html");
  EXPECT_TRUE(WinHelp(nullptr, file.c_str(), HELP_QUIT, 0));
  EXPECT_EQ(GetLastHelpPage(), "");
  EXPECT_FALSE(WinHelp(nullptr, (dir_ + "/WINHELP.HLP").c_str(), HELP_INDEX, 0));
}

// A short silent WAV file.
void WriteWav(const std::string& path) {
  std::vector<unsigned char> data(800, 128);
  std::ofstream out(path, std::ios::binary);
  auto le = [&out](unsigned v, int n) {
    for (int i = 0; i < n; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  out << "RIFF";
  le(36 + static_cast<unsigned>(data.size()), 4);
  out << "WAVEfmt ";
  le(16, 4);
  le(1, 2);
  le(1, 2);
  le(8000, 4);
  le(8000, 4);
  le(1, 2);
  le(8, 2);
  out << "data";
  le(static_cast<unsigned>(data.size()), 4);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

TEST_F(Shell, SoundEventsPlayTheAssignedFile) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string wav = dir_ + "/done.wav";
  WriteWav(wav);
  ASSERT_TRUE(WriteProfileString("Sounds", "VelquistDone", (wav + ",Velquist Operation Completed").c_str()));
  ASSERT_TRUE(WriteProfileString("Sounds", "VelquistStart", ",Velquist Starting"));
  EXPECT_FALSE(sndPlaySound("VelquistStart", SND_ASYNC | SND_NODEFAULT));
  EXPECT_FALSE(sndPlaySound("NoSuchEvent", SND_ASYNC | SND_NODEFAULT));
  ASSERT_TRUE(sndPlaySound("VelquistDone", SND_SYNC | SND_NODEFAULT));
  EXPECT_EQ(GetLastPlayedSound(), wav);
}

TEST_F(Shell, DroppedFilesReachAWindowThatTakesThem) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "VelqDropTarget";
  RegisterClass(&wc);
  HWND window = CreateWindow("VelqDropTarget", "", WS_OVERLAPPED | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                             nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(DropFilesOnWindow(window, {"/tmp/a.vlq"}, POINT{20, 20}));
  DragAcceptFiles(window, TRUE);
  POINT at{60, 60};
  POINT client = at;
  ScreenToClient(window, &client);
  ASSERT_TRUE(DropFilesOnWindow(window, {"/tmp/a.vlq", "/tmp/caf\xc3\xa9.dbf"}, at));
  MSG msg{};
  ASSERT_TRUE(PeekMessage(&msg, window, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
  auto drop = reinterpret_cast<HDROP>(msg.wParam);
  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
  char name[64];
  EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), 13u);
  DragQueryFile(drop, 1, name, sizeof name);
  EXPECT_STREQ(name, "/tmp/caf\xe9.dbf");
  POINT p{};
  DragQueryPoint(drop, &p);
  EXPECT_EQ(p.x, client.x);
  EXPECT_EQ(p.y, client.y);
  DragFinish(drop);
  DestroyWindow(window);
}

}  // namespace
