// velq_makesampleform FOLDER: gives the sample document of the folder its default form, made and
// saved by the program's own frame, view windows and document writer (run without a display): the
// form over CONTACTS that the program opens into, laid out on the PDF printer's page.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kernel.h"
#include "user.h"
#include "user/testing.h"
#include "utils/propatoms.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/frame/mainframe.h"
#include "winmgr/frame/startup.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/newviews.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/viewclose.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwindowhost.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velq_makesampleform FOLDER\n");
    return 2;
  }
  char settings[] = "/tmp/velq-makesampleform-XXXXXX";
  if (!mkdtemp(settings)) return 1;
  setenv("VELQUIST_HOME", settings, 1);
  // The form takes its page from the PDF printer, whatever printers this machine has.
  WriteProfileString("windows", "device", kPdfPrinterEntry);
  const std::string path = (std::filesystem::absolute(argv[1]) / "SAMPLE.VLQ").string();
  SetHeadlessStart(true);
  ProgramInstance = GetModuleHandle(nullptr);
  int status = 1;
  if (InitProgramTables(ProgramInstance) && CreateMainFrame(ProgramInstance)) {
    ShowWindow(MainFrameWindow, SW_SHOW);
    UserPumpUntilIdle();
    if (OpenFileByName(kOpenFileMessage, 0, path.c_str()) == 1) {
      UserPumpUntilIdle();
      HWND window = ActiveViewWindow;
      DocumentData* d = window ? GetViewWindowDocument(window) : nullptr;
      if (d && d->viewCount == 0) {
        SetCurrentView(window);
        FillNewView(kViewForm, 0, nullptr);
        UserPumpUntilIdle();
        d->modified = 1;
      }
      if (d && SaveDocument(window)) status = 0;
      if (d) d->modified = 0;
    }
    DestroyWindow(MainFrameWindow);
  }
  DeletePropertyAtoms(PropertyAtoms);
  PropertyAtoms = nullptr;
  std::filesystem::remove_all(settings);
  if (status != 0) std::fprintf(stderr, "velq_makesampleform: the sample's form could not be made\n");
  return status;
}
