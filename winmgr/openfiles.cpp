/*
 * Runs the work after the splash: the frame is enabled, the accelerators are loaded, then each
 * command-line file goes to OpenFileByName, which traces the request and answers 0.
 */
#include "winmgr/openfiles.h"

#include <string>
#include <vector>

#include "user.h"
#include "winmgr/defaultmenus.h"
#include "winmgr/mainframe.h"
#include "winmgr/starttrace.h"
#include "winmgr/startup.h"

LRESULT OpenFileByName(UINT message, WPARAM flags, LPCSTR name) {
  TraceStartupLine(std::to_string(message) + " " + std::to_string(flags) + " " + (name ? name : ""));
  return 0;
}

LRESULT OpenRecentFile(UINT) {
  return 0;
}

void TrimConnectionList(int) {}

BOOL RegisterDocumentFileType() {
  return 1;
}

void OpenRegistrationDatabase() {}

void CloseRegistrationDatabase() {}

void RunStartupWork() {
  if (MainFrameWindow) EnableWindow(MainFrameWindow, TRUE);
  LoadAcceleratorTable(ProgramInstance);
  bool print = false;
  const std::vector<std::string> files = GetCommandLineFiles(&print);
  for (const std::string& file : files)
    OpenFileByName(print ? kPrintFileMessage : kOpenFileMessage, 0, file.c_str());
  // Without files the frame gets IDM_STARTUP_DIALOG (1550), sent rather than posted, so it is
  // handled before this returns.
  if (files.empty() && MainFrameWindow) SendMessage(MainFrameWindow, WM_COMMAND, 1550, 0);
}
