// The progress window as finds and sorts see it: the window side installs its routines at start-up.
// Without them (headless tools, tests) a find runs without a window and is never cancelled.
#pragma once

#include "wintypes.h"

// Stages of a find or sort (the window's stage texts).
inline constexpr WORD kStageFindingRecords = 1;
inline constexpr WORD kStageSortingRecords = 2;
inline constexpr WORD kStageCreatingIndex = 5;
inline constexpr WORD kStageFindingDuplicates = 6;

struct FindProgressHooks {
  BOOL (*show)(WORD stages);
  void (*setStage)(DWORD steps, WORD stage);
  WORD (*step)();  // nonzero when the user cancelled
  void (*end)();
};
// Null removes them.
void SetFindProgressHooks(const FindProgressHooks* hooks);

// Shows and ends the window. A window shown inside another's run (an index build within a find)
// joins that one: only the outermost shows it and ends it, so that neither the cancel flag nor the
// window of the outer run is lost.
BOOL ShowFindProgress(WORD stages);
void SetFindProgressStage(DWORD steps, WORD stage);
// Nonzero when the user cancelled.
WORD StepFindProgress();
void EndFindProgress();

// The hourglass over the data side's long operations (null removes it): on with TRUE, off with
// FALSE, calls paired.
using FindHourglassProc = void (*)(BOOL on);
void SetFindHourglassHook(FindHourglassProc hook);
void ShowFindHourglass(BOOL on);
