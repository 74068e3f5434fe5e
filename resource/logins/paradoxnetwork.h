// The file dialogs' "&Connect..." for the Paradox database type: the network login through the
// Paradox driver, which the program does not have yet. Until it does, nothing is asked and the
// answer is that no connection was made.
#pragma once

#include "wintypes.h"

// Fills the request from the settings, runs the Paradox Network Connection dialog, logs in and saves
// the settings after a good login: 1 connected, 0 not. Without a Paradox driver: 0 at once.
int ConnectParadoxNetwork(HWND owner);
