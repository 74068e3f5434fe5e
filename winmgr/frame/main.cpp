// The program VELQUIST: the start-up code around WinMain. "--headless" runs without a display; the
// first screen is then written to a PNG whose path is printed.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel.h"
#include "user.h"
#include "winmgr/frame/msgloop.h"
#include "winmgr/frame/secondinstance.h"
#include "winmgr/frame/startup.h"

int main(int argc, char** argv) {
  bool headless = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--headless") == 0) headless = true;
  headless = !DisplayStart(headless);
  SetHeadlessStart(headless);
  RApplication application;
  std::string snapshot;
  if (headless) {
    const char* folder = std::getenv("TMPDIR");
    snapshot = std::string(folder && *folder ? folder : "/tmp") + "/velquist-screen-" +
               std::to_string(getpid()) + ".png";
    SetFirstScreenSnapshot(snapshot.c_str());
  }
  SetStartupArguments(argc, argv);
  CloseFrameOnSignals();
  std::string commandLine = BuildCommandLine(argc, argv);
  return WinMain(GetModuleHandle(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
