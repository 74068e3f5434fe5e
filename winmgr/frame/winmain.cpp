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
#include "winmgr/frame/mainframe.h"
#include "winmgr/frame/msgloop.h"
#include "winmgr/frame/secondinstance.h"
#include "winmgr/frame/startup.h"
#include "winmgr/ole/automationsocket.h"
#include "winmgr/ole/olelinks.h"
#include "winmgr/ole/oleserver.h"
#include "winmgr/program/dlgcomponent.h"
#include "winmgr/program/helpsplash.h"
#include "winmgr/program/starttrace.h"
#include "winmgr/program/winmgr_ids.h"

namespace {

bool g_headless = true;

bool Fails(const char* step) {
  TraceStartupStep(step);
  return StartupStepFails(step);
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
  UserControl = 1;
  const ServerSwitches switches = ReadServerSwitches(StartupArgumentCount(), StartupArguments());
  const bool serverStart = switches.automation || switches.embedding;
  AutomationMode = switches.automation ? 1 : 0;
  EmbeddingMode = switches.embedding ? 1 : 0;
  if (switches.automation) {
    showState = SW_SHOWMINIMIZED;
    UserControl = 0;
  } else if (switches.embedding) {
    showState = SW_HIDE;
    UserControl = 0;
  }
  // The login values are this instance's alone; a server start takes none.
  ReadLoginSwitches(StartupArgumentCount(), StartupArguments());
  if (serverStart) FreeLoginValues();
  // One program per settings folder: a running instance takes the files and this one ends before it
  // builds anything.
  TraceStartupStep("FindPreviousInstance");
  if (HandToRunningInstance(serverStart, ReadHandOver(StartupArgumentCount(), StartupArguments()))) {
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
  // OLE 2: the automation object and the class factories, through which other programs drive this one.
  bool ole2Started = false;
  if (Fails("StartOleServer") || StartOleServer() != 0)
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
    if (ApplicationObject) ListenForAutomation();
    TraceStartupStep("RunMessageLoop");
    exitCode = RunMessageLoop();
    StopListeningForAutomation();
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
