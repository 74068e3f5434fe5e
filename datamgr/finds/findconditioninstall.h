// The shared record routines' find conditions, answered by the condition sets and the find parser.
#pragma once

// Installs them at start-up.
void InstallFindConditions();
