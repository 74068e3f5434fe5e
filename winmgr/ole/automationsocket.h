// The automation socket: while OLE runs, other programs of the same user reach the automation objects
// through a Unix-domain socket beside the hand-over socket (same private runtime folder, same
// settings-folder key). Requests are read from the program's own loop and wait while a dialog or a
// long operation pumps its own messages. Each connection counts as a lock on the server, so a program
// started for OLE closes itself when its last client goes.
#pragma once

#include <string>

// The socket's path; empty when no private runtime folder can be had.
std::string AutomationSocketPath();
// False when the socket cannot be made; the program then runs without it.
bool ListenForAutomation();
void StopListeningForAutomation();
// Test hook: answers the requests now, as the timer would (busy or not, as the program's state says).
void PollAutomationRequests();
