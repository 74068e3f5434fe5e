// Help, the About box, the splash window and the sound events.
//
// The help is the program's own HTML pages ("VELQUIST.help" beside the program, standing for
// "VELQUIST.HLP"), shown in the desktop's browser; headless the request is only recorded.
#pragma once

#include "user.h"
#include "wintypes.h"

// The help's contexts the frame's Help commands open.
inline constexpr DWORD kHelpKeyboardContext = 1501;
inline constexpr DWORD kHelpSupportContext = 2001;
inline constexpr DWORD kHelpFunctionsContext = 54273;

// The splash dialog (IDD_SPLASH), or null when none could be made. Until it closes, the frame is
// not given to dialogs as their owner; closing disables the frame and posts it kStartupWorkMessage.
HWND CreateSplashWindow(HINSTANCE instance);
// Closes the splash once the frame is shown (else only hides it; the next tick tries again).
void CloseSplash(HWND splash);
// Stops the splash's timer when it has not run out yet and destroys a splash still open.
void EndSplash();
INT_PTR CALLBACK SplashDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Writes the three events into WIN.INI [Sounds] where they are missing or empty.
void RegisterSoundEvents();
// "VelquistStart", "VelquistEnd", "VelquistDone": the sound assigned to the event, asynchronously.
BOOL PlaySoundEvent(LPCSTR eventName);
BOOL PlaySoundEventById(UINT keyId);

// WinHelp on the program's help; shows IDS_HELP_NOT_OPENED when the help cannot be opened. WinHelp's answer.
BOOL ShowHelp(UINT command, std::uintptr_t data);
BOOL ShowHelpContext(DWORD context);
// "Using Help": the help about the help.
BOOL ShowHelpOnHelp();
// Ends the help (HELP_QUIT).
void EndHelp();
// IDM_ABOUT.
void ShowAboutBox();
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
