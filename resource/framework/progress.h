// Long operations on the one thread: the hourglass count, the progress window (shown only after
// three seconds, updated at most every half second, with a Cancel that stops the operation) and the
// busy dialogs that turn Cancel, Esc or Enter into the cancel flag the operation polls.
//
// Calling order: ShowProgressDialog(stages) -> per stage SetProgressStage(steps, stage) -> per step
// StepProgressDialog, stopping when it answers nonzero -> EndProgressDialog once.
#pragma once

#include "user.h"

// What the window side supplies: the active modeless dialog, the offer of a message to the modeless
// dialogs and the frame's accelerators, and the sound at the end of an operation. Any may be null.
struct ProgressHost {
  HWND (*activeModeless)() = nullptr;
  void (*setActiveModeless)(HWND dialog) = nullptr;
  BOOL (*isModelessMessage)(MSG* msg) = nullptr;
  BOOL (*translateAccelerators)(MSG* msg) = nullptr;
  void (*operationDone)() = nullptr;
};
void SetProgressHost(const ProgressHost* host);

// The hourglass count: the frame and the active modeless dialog show the wait cursor while it is
// above 0.
void ShowHourglass();
void HideHourglass();
int SetHourglassCount(int count);
int GetHourglassCount();

// The cancel flag of the current view state, or the program-wide one without a current view.
WORD GetCancelFlag();
void SetCancelFlag(WORD value);

// Nonzero when a progress window is open (also one opened before), 0 on failure.
BOOL ShowProgressDialog(WORD stages);
void SetProgressStage(DWORD steps, WORD stage);
// The cancel flag: nonzero when the user cancelled.
WORD StepProgressDialog();
void PumpProgressMessages();
void EndProgressDialog();
// The progress window while one exists (0 once closed or when none was made), and whether it shows.
HWND GetProgressWindow();
BOOL IsProgressWindowShown();

// The dialog procedure the busy dialogs share (as a handler answering like a window procedure).
LRESULT AbortDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The same as a plain dialog procedure, for CreateDialog.
INT_PTR CALLBACK BusyDialogBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PrepareBusyDialog(HWND dialog);
// Puts a busy dialog where the user last left it: the print dialog only when both of its keys are
// set, pulled inside the desktop (the keys then rewritten).
void PlaceBusyDialog(HWND dialog);
void CenterBusyDialogPosition(int* x, int* y);
void IdleHook();
