// The prepared low-memory messages. They are loaded at start-up so that showing one needs no
// further memory. Until the window layer exists a shown message goes to stderr.
#pragma once

#include "wintypes.h"

// Actions of ShowMemoryMessage.
constexpr int kMemoryMessagePrepare = 1;  // load the texts (start-up)
constexpr int kMemoryMessageLow = 2;      // "Memory is low. ..."
constexpr int kMemoryMessageFailed = 3;   // "Not enough memory to perform that operation."
constexpr int kMemoryMessageRelease = 4;  // shutdown

// Prepare: 0, -2 when the first text cannot be loaded, -3 when the second or third cannot. Show:
// the message box result (IDOK). Release: 0. Any other action: the action less 4.
int ShowMemoryMessage(int action);

// Test hook: how many low-memory messages were shown, and a reset of the count.
int GetMemoryMessageCount();
void ResetMemoryMessageCount();
