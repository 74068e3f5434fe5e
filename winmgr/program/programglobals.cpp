#include "winmgr/program/programglobals.h"

#include "kernel.h"

HINSTANCE ProgramInstance = nullptr;
HWND SplashWindow = nullptr;
HWND MainFrameWindow = nullptr;
HWND MDIClientWindow = nullptr;
WORD UserControl = 1;
char* LoginUserName = nullptr;
char* LoginPassword = nullptr;
DatabaseType* DatabaseTypes = nullptr;
WORD DatabaseTypeCount = 0;
void* ClockFormulas = nullptr;
WNDPROC FieldEditBaseProc = nullptr;
IdleRefreshRequests PendingRefresh;

HINSTANCE ResourceInstance() {
  return ProgramInstance ? ProgramInstance : GetModuleHandle(nullptr);
}
