// The entry routine: the message queue, the heap manager, the command line, the hand-over to a
// running instance, and the first instance's start in its fixed order.
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <string>

#include "display.h"
#include "heap.h"
#include "kernel.h"
#include "user.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"
#include "winmgr/dlgcomponent.h"
#include "winmgr/helpsplash.h"
#include "winmgr/mainframe.h"
#include "winmgr/msgloop.h"
#include "winmgr/olelinks.h"
#include "winmgr/secondinstance.h"
#include "winmgr/starttrace.h"
#include "winmgr/startup.h"
#include "winmgr/winmgr_ids.h"

namespace {

int g_argc = 0;
char** g_argv = nullptr;
bool g_headless = true;

bool Fails(const char* step) {
  TraceStartupStep(step);
  return StartupStepFails(step);
}

// The prefix is given in upper case.
bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (std::toupper(static_cast<unsigned char>(*text)) != *prefix) return false;
  return true;
}

// "/" begins a DOS switch and a full file name alike. A "/" argument is a switch when it gives a
// login value (which may hold a "/") or is one word that names nothing on disk ("/P", "/print",
// "/Embedding"); any other is a file name, as the desktop and the shell hand them over.
bool IsSwitch(const char* argument) {
  if (argument[0] == '-') return true;
  if (argument[0] != '/') return false;
  if (StartsWithNoCase(argument + 1, "USER=") || StartsWithNoCase(argument + 1, "PWD=")) return true;
  struct stat info;
  return std::strchr(argument + 1, '/') == nullptr && stat(argument, &info) != 0;
}

// Compares the switch's text after its first character without regard to case.
bool SwitchIs(const char* argument, const char* name) {
  return IsSwitch(argument) && lstrcmpi(argument + 1, name) == 0;
}

bool SwitchStartsWith(const char* argument, const char* prefix) {
  return IsSwitch(argument) && StartsWithNoCase(argument + 1, prefix);
}

bool IsLoginSwitch(const char* argument) {
  return SwitchStartsWith(argument, "USER=") || SwitchStartsWith(argument, "PWD=");
}

// A switch other than a login value whose first letter is "P" asks to print.
bool IsPrintSwitch(const char* argument) {
  return !IsLoginSwitch(argument) && std::toupper(static_cast<unsigned char>(argument[1])) == 'P';
}

// Names come from the system in UTF-8; the program's texts are ANSI.
std::string CommandLineFileName(const char* argument) {
  return Utf8ToAnsi(argument);
}

// Arguments that belong to this program's own start rather than to the command line proper.
bool IsProgramOption(const char* argument) {
  return std::strcmp(argument, "--headless") == 0;
}

char* CopyToHeap(const char* text) {
  const size_t length = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(AllocZeroMemory(static_cast<WORD>(length > 0xFFFF ? 0xFFFF : length)));
  if (copy) lstrcpyn(copy, text, static_cast<int>(length > 0xFFFF ? 0xFFFF : length));
  return copy;
}

// The message box of a queue that cannot be had: shown as it stands, "%d" included.
void ShowQueueFailure() {
  char text[128];
  char title[80];
  if (!LoadString(GetModuleHandle(nullptr), IDS_INTERNAL_ERROR, text, sizeof text)) text[0] = '\0';
  if (!LoadString(GetModuleHandle(nullptr), IDS_PRODUCT_TITLE, title, sizeof title)) title[0] = '\0';
  MessageBox(nullptr, text, title, MB_ICONSTOP);
}

}  // namespace

void SetStartupArguments(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
}

std::string BuildCommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (IsProgramOption(argv[i])) continue;
    if (!line.empty()) line += ' ';
    line += SwitchStartsWith(argv[i], "PWD=") ? std::string(argv[i], 5) : std::string(argv[i]);
  }
  return line;
}

void SetHeadlessStart(bool headless) {
  g_headless = headless;
}

bool IsHeadlessStart() {
  return g_headless;
}

bool DisplayStart(bool headless) {
  if (headless) {
    UserConnectDisplay();
    DisplaySetBackend(nullptr);
    return false;
  }
  char title[80] = "Orvex Velquist";
  LoadString(GetModuleHandle(nullptr), IDS_PRODUCT_TITLE, title, sizeof title);
  char program[] = "velquist";
  char* arguments[] = {program, nullptr};
  return UserOpenScreen(1, arguments, title);
}

ServerSwitches ReadServerSwitches(int argc, char** argv) {
  ServerSwitches switches;
  for (int i = 1; i < argc; ++i) {
    if (SwitchIs(argv[i], "Automation")) switches.automation = true;
    if (SwitchIs(argv[i], "Embedding")) switches.embedding = true;
  }
  return switches;
}

std::vector<std::string> GetCommandLineFiles(bool* print) {
  std::vector<std::string> files;
  *print = false;
  for (int i = 1; i < g_argc; ++i) {
    const char* argument = g_argv[i];
    if (IsProgramOption(argument) || argument[0] == '\0') continue;
    if (!IsSwitch(argument))
      files.push_back(CommandLineFileName(argument));
    else if (IsPrintSwitch(argument))
      *print = true;
  }
  return files;
}

HandOver ReadHandOver(int argc, char** argv) {
  HandOver handOver;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (IsProgramOption(argument) || argument[0] == '\0') continue;
    if (IsSwitch(argument)) {
      if (IsPrintSwitch(argument)) handOver.print = true;
      continue;
    }
    handOver.hasFile = true;
    handOver.fileName = CommandLineFileName(argument);
  }
  return handOver;
}

void ReadLoginSwitches(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    char* argument = argv[i];
    if (SwitchStartsWith(argument, "USER=")) {
      if (!LoginUserName) LoginUserName = CopyToHeap(argument + 6);
    } else if (SwitchStartsWith(argument, "PWD=")) {
      if (!LoginPassword) LoginPassword = CopyToHeap(argument + 5);
      // Gone from the process's own argument vector, so that nobody reads it from the process list.
      std::memset(argument + 5, 0, std::strlen(argument + 5));
    }
  }
}

void FreeLoginValues() {
  if (LoginPassword) {
    std::memset(LoginPassword, 0, std::strlen(LoginPassword));
    FreeMemory(LoginPassword);
  }
  FreeMemory(LoginUserName);
  LoginPassword = nullptr;
  LoginUserName = nullptr;
}

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showState) {
  // The queue is sized before any window exists, since sizing replaces it; a system short of room
  // gets a smaller one (8 fewer each time, down to 8) rather than no start.
  int queueSize = 96;
  for (; queueSize >= 8; queueSize -= 8) {
    const std::string step = "SetMessageQueue " + std::to_string(queueSize);
    if (!Fails(step.c_str()) && SetMessageQueue(queueSize)) break;
  }
  if (queueSize < 8) {
    ShowQueueFailure();
    return 0;
  }
  // The heap manager with its checks, before anything allocates: the login switches below already
  // copy their values into it.
  TraceStartupStep("MemRegisterTask");
  MemRegisterTask();
  MemSetSafetyLevel(3);
  // A start as an OLE server shows no window of its own and is not under the user's control.
  TraceStartupStep("ServerSwitches");
  UserControlFlag = 1;
  const ServerSwitches switches = ReadServerSwitches(g_argc, g_argv);
  const bool serverStart = switches.automation || switches.embedding;
  if (switches.automation) {
    showState = SW_SHOWMINIMIZED;
    UserControlFlag = 0;
  } else if (switches.embedding) {
    showState = SW_HIDE;
    UserControlFlag = 0;
  }
  // The login values are this instance's alone; a server start takes none.
  ReadLoginSwitches(g_argc, g_argv);
  if (serverStart) FreeLoginValues();
  // One program per settings folder: a running instance takes the files and this one ends before it
  // builds anything.
  TraceStartupStep("FindPreviousInstance");
  if (HandToRunningInstance(serverStart, ReadHandOver(g_argc, g_argv))) {
    FreeLoginValues();
    return 0;
  }
  (void)previousInstance;

  // The class library: its own window classes and message hook, and the application object.
  if (Fails("AfxWinInit") || !AfxWinInit(instance, nullptr, commandLine, showState)) {
    FreeLoginValues();
    return 0;
  }
  // Tables are shared through region locks; without them two users would overwrite each other, so
  // the program refuses to start.
  TraceStartupStep("TestFileSharing");
  if (TestFileSharing() != 0) {
    ShowMessage(IDS_NEED_SHARE, kMessageOk | kMessageIconHand);
    FreeLoginValues();
    return 0;
  }
  bool started = true;
  // The splash shows while the slow steps below run.
  ProgramInstance = instance;
  TraceStartupStep("CreateSplashWindow");
  if (!serverStart) SplashWindow = CreateSplashWindow(instance);
  // The sound events are written to WIN.INI where they are missing, then the start sound plays.
  TraceStartupStep("PlayStartSound");
  RegisterSoundEvents();
  PlaySoundEvent("VelquistStart");
  // The context help of the dialogs; the program runs without it.
  TraceStartupStep("CreateDialogComponent");
  DialogComponent = CreateDialogComponent();
  // The database types, the program's window classes, the property atoms and the clock formulas.
  TraceStartupStep("InitProgramTables");
  if (!InitProgramTables(instance)) started = false;
  // OLE 2: the automation object and its class factory, through which other programs drive this one.
  bool ole2Started = false;
  if (Fails("StartOle2") || StartOle2() != 0)
    started = false;
  else
    ole2Started = true;
  // Pen input registers only where the system reports pen support, which this one never does.
  TraceStartupStep("RegisterPenApp");
  const bool penRegistered = false;
  // The main frame with its menu bar and icon bars, the default printer and the default logins.
  TraceStartupStep("CreateMainFrame");
  if (!CreateMainFrame(instance)) started = false;
  // The OLE 1 client: the clipboard formats of links and embedded objects.
  bool ole1Ready = false;
  if (Fails("SetUpOle1Client") || !SetUpOle1Client(instance))
    started = false;
  else
    ole1Ready = true;

  // Only a complete start shows the frame; a failed one goes straight to the shutdown, which
  // releases whatever was made.
  int exitCode = 0;
  if (started) {
    TraceStartupStep("ShowFrame");
    if (showState == SW_SHOWNORMAL && ReadIniInt(IDS_KEY_MAXIMIZED, 0) != 0) showState = SW_SHOWMAXIMIZED;
    ShowWindow(MainFrameWindow, showState);
    UpdateWindow(MainFrameWindow);
    SetFrameShown(true);
    ListenForSecondInstances();
    TraceStartupStep("RunMessageLoop");
    exitCode = RunMessageLoop();
    StopListeningForSecondInstances();
  } else if (MainFrameWindow) {
    // A frame made before a later step failed is not left behind; the quit its end posts is not
    // for anyone.
    DestroyWindow(MainFrameWindow);
    MSG msg;
    PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
  // The atoms and the clock formulas go after a failed start as well.
  TraceStartupStep("DeletePropertyAtoms");
  DeletePropertyAtoms(PropertyAtoms);
  PropertyAtoms = nullptr;
  FreeClockFormulas();
  return ShutDownProgram(exitCode, ole1Ready, ole2Started, penRegistered);
}
