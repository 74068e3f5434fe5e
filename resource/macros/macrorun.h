// Running a document's macros from the views: the engine that runs one (installed by the macro
// runner; until it is, no macro runs and each run answers 0), the queue of macros waiting to run,
// and the scan for steps that refer to a view or a menu bar by name.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/macrorecords.h"
#include "wintypes.h"

using MacroRunEngine = int (*)(DocumentData* document, Macro30* macro, BYTE* record);
// Answers the previous engine (null: none).
MacroRunEngine SetMacroRunEngine(MacroRunEngine engine);
// The engine's result, 0 without an engine.
int RunMacroEngine(DocumentData* document, Macro30* macro, BYTE* record);

// A running macro that waits on a find request is handed the request's end: kMacroFindComplete when
// the request is complete, kMacroFindCancelled when it was cancelled. The macro engine installs the
// handler; without it no macro waits and nothing is handed. Answers 0.
inline constexpr int kMacroFindCancelled = 0;
inline constexpr int kMacroFindComplete = 1;
using MacroFindResultHandler = void (*)(int option);
MacroFindResultHandler SetMacroFindResultHandler(MacroFindResultHandler handler);
int RunMacrosDialog(DocumentData* document, int option);

// Appends the macro number to the document's queue while attached macros are enabled; answers 1.
int QueueMacro(DocumentData* document, WORD number);
// The oldest queued number of the document into *number: FALSE when none waits.
BOOL TakeQueuedMacro(DocumentData* document, WORD* number);
// Forgets what waits for the document (it is going).
void ClearMacroQueue(DocumentData* document);
void SetAttachedMacrosEnabled(BOOL enabled);

// What ScanMacroReferences looks for: a View step naming the view, a Menu Switch step naming the bar;
// and the renaming of a view in every View step that names it.
inline constexpr int kScanViewSteps = 1;
inline constexpr int kScanMenuSwitchSteps = 2;
inline constexpr int kScanRenameView = 5;
// 1 when a step of any macro of the array refers to the target by name (case counts), else 0.
int ScanMacroReferences(const RMacroArray* macros, int kind, LPCSTR target);
// A renaming's old and new name.
struct MacroRenameTarget {
  LPCSTR oldName;
  LPCSTR newName;
};
// kScanRenameView: every View step whose name equals the old name exactly gets the new name.
// Answers 0.
int ScanMacroReferences(const RMacroArray* macros, int kind, const MacroRenameTarget& names);
