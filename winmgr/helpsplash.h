// Help, the splash window and the sound events. Help files, the splash dialog and sound playing are
// not built yet: no splash window opens, but its timing is kept (2 seconds after it would have opened
// the frame is disabled and gets message 1028); sounds are silent and help is not available.
#pragma once

#include "wintypes.h"

// The splash dialog (template 32722), or null when none could be made.
HWND CreateSplashWindow(HINSTANCE instance);
// Stops the splash's timer when it has not run out yet.
void EndSplash();
void RegisterSoundEvents();
// "VelquistStart", "VelquistEnd", ...
void PlaySoundEvent(LPCSTR eventName);
// Ends the help (HELP_QUIT).
void EndHelp();
