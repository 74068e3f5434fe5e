// The release of everything after the loop, also after a failed start, in a fixed order.
#include <cstdlib>

#include "datamgr/engine/connections.h"
#include "heap.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/frame/startup.h"
#include "winmgr/objects/textwindow.h"
#include "winmgr/ole/olelinks.h"
#include "winmgr/ole/oleserver.h"
#include "winmgr/program/dlgcomponent.h"
#include "winmgr/program/helpsplash.h"
#include "winmgr/program/starttrace.h"
#include "winmgr/views/proppanelwindow.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewwindow.h"

int ShutDownProgram(int exitCode, bool ole1Ready, bool ole2Started, bool penRegistered) {
  TraceStartupStep("PlayEndSound");
  PlaySoundEvent("VelquistEnd");
  TraceStartupStep("FreeFieldEditorProc");
  FieldEditBaseProc = nullptr;
  TraceStartupStep("TrimConnectionList");
  TrimConnectionList(0);
  TraceStartupStep("EndDatabaseTypes");
  EndDatabaseTypes();
  TraceStartupStep("DeletePicturePalette");
  DeletePicturePalette();
  TraceStartupStep("DeleteDialogComponent");
  DeleteDialogComponent();
  if (penRegistered) TraceStartupStep("UnregisterPenApp");
  if (ole1Ready) {
    TraceStartupStep("EndOle1Client");
    EndOle1Client();
  }
  TraceStartupStep("ReleasePropertiesPanel");
  ReleasePropertiesPanel();
  TraceStartupStep("UnloadTextControl");
  UnloadTextControlLibrary();
  if (ole2Started) {
    TraceStartupStep("StopOleServer");
    StopOleServer();
  }
  TraceStartupStep("HeapReport");
  // The list of live blocks is long and mostly of interest to whoever hunts a leak.
  if (std::getenv("VELQUIST_HEAP_REPORT")) MemReportLeaks(nullptr);
  DestroyViewStateList();
  FreeLoginValues();
  EndSplash();
  SplashWindow = nullptr;
  ProgramInstance = nullptr;
  return exitCode;
}
