// What the common services reach of the window side: the window layer's calls (utils/windowcalls.h)
// and the program's built-in components (the icon bar, balloon help, status bar, context help and
// text control, by file name). A library of its own above velq_utils, so that only a program that
// links it loads the window stack; it installs both when it is loaded, before the program's main
// starts, and InstallWindowServices does it again where a program wants to say so.
#pragma once

// Installs the window layer's calls and registers the built-in components once; later calls change
// nothing.
void InstallWindowServices();
