// A second start of the program hands its command line to the first instance and ends. A
// Unix-domain socket in the user's runtime folder stands for finding the running frame and for the
// shareable block: the first instance listens on it, and what a second start sends arrives at the
// frame as kOpenFileMessage or kPrintFileMessage with wParam 1 and the file name in a global block.
#pragma once

#include <string>

#include "winmgr/frame/startup.h"

// The socket of the program that uses the current settings folder: one running program per settings
// folder. Empty when no safe folder for it could be had (the folder must belong to the user and be
// closed to others).
std::string SecondInstanceSocketPath();

// Hands the file (if any) to a running first instance by its full name (a relative name is taken in
// this process's current folder); the first brings its frame forward and focuses it. False when no
// first instance answered.
bool HandToRunningInstance(bool serverStart, const HandOver& handOver);

// The first instance: takes hand-overs from now on (polled from the message loop). False when the
// socket cannot be made; the program then runs without the service.
bool ListenForSecondInstances();
void StopListeningForSecondInstances();

// SIGINT and SIGTERM close the frame as Exit would, from the message loop; so does the loss of the
// display, without the save questions.
void CloseFrameOnSignals();
