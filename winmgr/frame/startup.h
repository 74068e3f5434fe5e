// Start-up and shutdown of the program: the entry routine, the first instance's initialisation in
// its fixed order and the release of everything afterwards, also after a failed start.
#pragma once

#include "user.h"
#include "winmgr/program/commandline.h"
#include "winmgr/program/programglobals.h"
#include "wintypes.h"

// The entry routine: the loop's exit code, 0 when start-up ended early.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showState);

// The answer of TestFileSharing when the system keeps no region locks (the DOS lock call is unknown).
inline constexpr int kNoFileSharing = -1;
// 0 when region locking works, kEngineCreateFailed when the probe file cannot be opened, kNoFileSharing
// or kEngineFileError when the lock fails.
int TestFileSharing();
// 1 success, 0 failure; each failing sub-step clears the result but the rest still run.
BOOL InitProgramTables(HINSTANCE instance);
SHORT InitDatabaseTypes(HINSTANCE instance, DatabaseType** table, WORD* count);
void EndDatabaseTypes();
BOOL CompileClockFormulas();
void FreeClockFormulas();
BOOL CreateMainFrame(HINSTANCE instance);
void SetUpDefaultLogins();
BOOL LoadPictureFilters();
void DeletePicturePalette();

// Releases what the start made, in a fixed order, also after a failed start (each part only when it
// was made); answers the exit code.
int ShutDownProgram(int exitCode, bool ole1Ready, bool ole2Started, bool penRegistered);

// Whether the program runs without a display (set by the entry from "--headless").
void SetHeadlessStart(bool headless);
bool IsHeadlessStart();
// Chooses the display: a real window when one is asked for and a display backend is there, else
// headless. Answers whether the real display is in use.
bool DisplayStart(bool headless);
