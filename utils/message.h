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

// --- Messages from the string table --------------------------------------------------------------

// Style bits of ShowMessage (those of the system's message box): the button set in bits 0-3, the icon
// in bits 4-7, the default button in bits 8-11.
constexpr UINT kMessageOk = 0x0000;
constexpr UINT kMessageOkCancel = 0x0001;
constexpr UINT kMessageAbortRetryIgnore = 0x0002;
constexpr UINT kMessageYesNoCancel = 0x0003;
constexpr UINT kMessageYesNo = 0x0004;
constexpr UINT kMessageRetryCancel = 0x0005;
constexpr UINT kMessageIconHand = 0x0010;
constexpr UINT kMessageIconQuestion = 0x0020;
constexpr UINT kMessageIconExclamation = 0x0030;
constexpr UINT kMessageIconAsterisk = 0x0040;
constexpr UINT kMessageDefaultSecond = 0x0100;
constexpr UINT kMessageDefaultThird = 0x0200;

// Button ids a message answers with.
constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerAbort = 3;
constexpr int kAnswerRetry = 4;
constexpr int kAnswerIgnore = 5;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

// Loads the message, formats it with the printf arguments and shows it; answers the button pressed,
// 2 when the string is missing. Until the message dialogs exist the text goes to stderr and the answer
// comes from the queue of ShowMessageAnswer; with an empty queue the message is dismissed as Esc would
// (Cancel, or No, Abort or OK when the set has no Cancel button), so nobody is taken to have agreed.
int ShowMessage(UINT id, UINT style, ...);

// Test hooks: queue an answer for the next message, forget queued answers and the shown messages, and
// read what was shown (the id and formatted text of the count-th message from the last reset).
void ShowMessageAnswer(int answer);
void ResetShownMessages();
int GetShownMessageCount();
UINT GetShownMessageId(int index);
LPCSTR GetShownMessageText(int index);
