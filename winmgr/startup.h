// Start-up and shutdown of the program: the entry routine, the first instance's initialisation in
// its fixed order and the release of everything afterwards, also after a failed start.
#pragma once

#include <string>
#include <vector>

#include "datamgr/engine/dbtypes.h"
#include "user.h"
#include "wintypes.h"

// --- Program-wide start-up state ----------------------------------------------------------------------
extern HINSTANCE ProgramInstance;
extern HWND SplashWindow;
extern HWND MainFrameWindow;  // class "FilerWClass"
extern HWND MDIClientWindow;  // class "FSClient"
// 1 when the user controls the program; 0 for an automation or embedding start until the user opens
// or creates a document or closes a view through the frame.
extern WORD UserControlFlag;
// The "/USER=" and "/PWD=" values of the command line (heap strings), or null.
extern char* LoginUserName;
extern char* LoginPassword;
extern DatabaseType* DatabaseTypes;
extern WORD DatabaseTypeCount;
// The compiled "Today()" and "CurrTime()" in one global block (two records: result type, code
// length, code), or null.
extern void* ClockFormulas;
// The window procedure "FSReg" had at registration, kept for the field editors.
extern WNDPROC FieldEditBaseProc;

// The start-up code's argument vector, handed over by main before WinMain runs. "/PWD=" values are
// blanked in it once read.
void SetStartupArguments(int argc, char** argv);
// Each file named on the command line (not a switch), in order and in ANSI, with whether "/P" asks
// to print. An argument that begins with "/" is a file name unless it is "/USER=" or "/PWD=" or a
// single word that names no file.
std::vector<std::string> GetCommandLineFiles(bool* print);
// The command line WinMain is given: the arguments after the program's own, joined by blanks, with
// no "/PWD=" value in it.
std::string BuildCommandLine(int argc, char** argv);

// The entry routine: the loop's exit code, 0 when start-up ended early.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showState);

// Server switches of a command line. Switches are whole arguments: a file named "x-Embedding.vlq" is
// a file, not a switch.
struct ServerSwitches {
  bool automation = false;
  bool embedding = false;
};
ServerSwitches ReadServerSwitches(int argc, char** argv);

// What a second instance hands to the first: the last file name (as given, in ANSI) and whether to
// print it.
struct HandOver {
  bool hasFile = false;
  bool print = false;
  std::string fileName;
};
HandOver ReadHandOver(int argc, char** argv);
// Takes the "/USER=" and "/PWD=" values into LoginUserName and LoginPassword (read once; the password
// is blanked in argv at once and never logged).
void ReadLoginSwitches(int argc, char** argv);
void FreeLoginValues();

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
// The list of all view states made with the frame.
void DestroyViewStateList();

// Releases what the start made, in a fixed order, also after a failed start (each part only when it
// was made); answers the exit code.
int ShutDownProgram(int exitCode, bool ole1Ready, bool ole2Started, bool penRegistered);

// Whether the program runs without a display (set by the entry from "--headless").
void SetHeadlessStart(bool headless);
bool IsHeadlessStart();
// Chooses the display: a real window when one is asked for and a display backend is there, else
// headless. Answers whether the real display is in use.
bool DisplayStart(bool headless);
