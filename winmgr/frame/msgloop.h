// The application object and its message loop: pre-translation of every message in a fixed order,
// idle refreshes asked for by flags, the exit code.
#pragma once

#include "classlib/winapp.h"
#include "gdi.h"

class RApplication : public CWinApp {
 public:
  RApplication();
  ~RApplication() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnIdle(LONG lCount) override;
  int ExitInstance() override;
  virtual void RebuildButtonFaceBrush();

  CObject* m_ownedObject = nullptr;
  HBRUSH m_buttonFaceBrush = nullptr;
};

// The program's application object, or null when none exists.
RApplication* TheApplication();

// Wraps the frame for the class library, runs the loop and answers its exit code.
int RunMessageLoop();
// Non-zero when the current modeless dialog (or one of its parents below the frame) took the message.
BOOL IsModelessDialogMessage(MSG* msg);
// The window the progress and busy windows register as the current modeless dialog (0: none).
void SetCurrentModelessDialog(HWND dialog);
HWND GetCurrentModelessDialog();
// Runs the queued macros of the view window's document; always 0.
BOOL RunQueuedMacros(HWND viewWindow);

// Test hook: called with the name of each pre-translation step as it is offered the message.
using PreTranslateStepHook = void (*)(const char* step);
void SetPreTranslateStepHook(PreTranslateStepHook hook);
// Where the first screen goes as a PNG (empty: nowhere); its path is printed. It is taken at the
// first idle once the splash has closed and the start-up work it posts (the files named on the
// command line) is done: the screen the user starts with, not the splash over the frame.
void SetFirstScreenSnapshot(const char* path);
