// What the benchmarks that drive a real view window share: the program's frame made as start-up
// makes it, shown and idle under the fake clock, with a table opened into its window.
#pragma once

#include <string>

#include "datamgr/documents/viewrecord.h"
#include "kernel.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/frame/mainframe.h"
#include "winmgr/frame/startup.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewwindow.h"

namespace bench {

// The table's window, made the current view; null when the frame or the table's window could not
// be made (TearDownMainFrame undoes what was made either way).
inline HWND OpenTableInFrame(const std::string& path) {
  UserSetFakeClock(true);
  ProgramInstance = GetModuleHandle(nullptr);
  if (!InitProgramTables(ProgramInstance) || !CreateMainFrame(ProgramInstance)) return nullptr;
  ShowWindow(MainFrameWindow, SW_SHOW);
  UserPumpUntilIdle();
  if (OpenFileByName(kOpenFileMessage, 0, path.c_str()) != 1) return nullptr;
  UserPumpUntilIdle();
  HWND child = ActiveViewWindow;
  if (child) SetCurrentView(child);
  return child;
}

// A form over the window's table holding one object of the kind (its handler registered for the
// kind too) in the record's body at box, shown in the window: the object's index on the form's first
// page, 0 when the form could not be made.
inline WORD ShowOneObjectForm(HWND child, WORD kind, ObjectHandler handler, const LongRect& box) {
  RegisterObjectKind(kind, handler);
  const ViewState* state = GetCurrentViewState();
  HANDLE view = state ? CreateViewRecord(state->document, kViewForm, nullptr) : nullptr;
  if (!view) return 0;
  ViewRecord* v = LockViewRecord(view);
  v->mainLayout->tableId = 1;
  const WORD index = LinkNewViewObject(&v->pages[0]);
  ViewObjectEntry& entry = v->pages[0].entries[index - 1];
  entry.kind = kind;
  entry.handler = handler;
  entry.placement = ObjectPlacement{kPlacementRepeatedBody, 1, v->mainLayout};
  entry.rect = box;
  UnlockViewRecord(view);
  RebuildPanelTable(view);
  SetViewWindowView(child, view);
  UserPumpUntilIdle();
  return index;
}

}  // namespace bench
