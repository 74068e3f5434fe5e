// The shell's services: the registration database, files dropped on windows, starting other programs,
// the help viewer and sound events.
//
// The registration database is a text file "registration.txt" in the settings folder, one key a line:
// its path from HKEY_CLASSES_ROOT (names separated by backslashes, compared without case), a tab and
// its value. Writes replace the file through a temporary file, so an interrupted write keeps the old.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "wintypes.h"

// --- Registration database ------------------------------------------------------------------------
VELQ_DECLARE_HANDLE(HKEY);
inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{1});
inline constexpr DWORD REG_SZ = 1;

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_BADDB = 1;
inline constexpr LONG ERROR_BADKEY = 2;
inline constexpr LONG ERROR_CANTOPEN = 3;
inline constexpr LONG ERROR_CANTREAD = 4;
inline constexpr LONG ERROR_CANTWRITE = 5;
inline constexpr LONG ERROR_OUTOFMEMORY = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 7;

// Opens an existing key (a null or empty sub-key opens the key itself again).
LONG RegOpenKey(HKEY key, LPCSTR subKey, HKEY* result);
// Opens the key, creating it and the keys on its way.
LONG RegCreateKey(HKEY key, LPCSTR subKey, HKEY* result);
LONG RegCloseKey(HKEY key);
// The value of the sub-key (of the key itself with a null or empty sub-key): at most *size bytes with
// the terminator; *size receives the length copied with the terminator. ERROR_BADKEY when there is no
// such key; a key without a value answers the empty text.
LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR value, LONG* size);
// Sets the value of the sub-key, creating it as needed. Only REG_SZ; values hold no line breaks or tabs.
LONG RegSetValue(HKEY key, LPCSTR subKey, DWORD type, LPCSTR value, DWORD size);
// Deletes the sub-key with everything below it.
LONG RegDeleteKey(HKEY key, LPCSTR subKey);
// The name of the index-th direct sub-key (in file order); ERROR_BADKEY past the last.
LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD size);

// --- Dropped files --------------------------------------------------------------------------------
VELQ_DECLARE_HANDLE(HDROP);
// Marks the window as taking dropped files (extended style WS_EX_ACCEPTFILES).
void DragAcceptFiles(HWND window, BOOL accept);
// With index 0xFFFFFFFF the number of files; else copies the index-th name (ANSI) and answers its
// length, or with a null buffer the length it needs without the terminator.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
// The drop point in the client coordinates of the window; TRUE when it lies in the client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);
// Drops the files (system paths, UTF-8) at the screen point on the window: posts WM_DROPFILES when the
// window takes dropped files; FALSE (and nothing posted) when it does not.
BOOL DropFilesOnWindow(HWND window, const std::vector<std::string>& files, POINT screenPoint);

// --- Starting other programs ----------------------------------------------------------------------
// Both start the program directly with an argument vector, never through a command interpreter.
// WinExec splits the command line at blanks outside double quotes; the program name is a DOS path
// or found on the search path. Answers above 31 on success, else 2 (file not found) or 0.
UINT WinExec(LPCSTR commandLine, UINT show);
// "open" (or null) of a program starts it with the parameters; of any other file hands it to the
// desktop's opener (xdg-open). Answers above 32 on success, else 2, 31 (no opener) or 0.
HINSTANCE ShellExecute(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                       UINT show);
// Test hook: when set, programs are not started; the hook receives each argument vector (UTF-8) and
// answers true for a successful start.
void SetProgramStartHook(std::function<bool(const std::vector<std::string>&)> hook);

// --- Help -----------------------------------------------------------------------------------------
inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_INDEX = 0x0003;
inline constexpr UINT HELP_CONTENTS = 0x0003;
inline constexpr UINT HELP_HELPONHELP = 0x0004;
inline constexpr UINT HELP_KEY = 0x0101;
inline constexpr UINT HELP_PARTIALKEY = 0x0105;
// The help of a help file "X.HLP" is a folder of HTML pages "X.help" beside it (found whatever its
// case): index.html for the contents, index and searches, context-<n>.html for a context (the index
// when the context has no page of its own). The page is shown in the desktop's browser; headless it is
// only recorded. FALSE when the folder or its index is missing. HELP_QUIT answers TRUE.
BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, std::uintptr_t data);
// The page the last WinHelp call showed (system path), for tests; empty after HELP_QUIT.
std::string GetLastHelpPage();

// --- Sounds ---------------------------------------------------------------------------------------
inline constexpr UINT SND_SYNC = 0x0000;
inline constexpr UINT SND_ASYNC = 0x0001;
inline constexpr UINT SND_NODEFAULT = 0x0002;
// Plays the sound file of the WIN.INI [Sounds] key (its value is "file,description"), or the named
// WAV file when no key has the name. Sound goes through SDL2's audio device; where there is none the
// call is silent and answers FALSE. FALSE too when nothing is assigned.
BOOL sndPlaySound(LPCSTR sound, UINT flags);
// The system path of the file the last successful sndPlaySound played, for tests.
std::string GetLastPlayedSound();
