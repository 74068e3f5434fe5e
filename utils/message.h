// The prepared low-memory messages. They are loaded at start-up so that showing one needs no
// further memory; they are shown in the system's own message box.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "utils/status.h"
#include "wintypes.h"

// Actions of ShowMemoryMessage.
constexpr int kMemoryMessagePrepare = 1;  // load the texts (start-up)
constexpr int kMemoryMessageLow = 2;      // "Memory is low. ..."
constexpr int kMemoryMessageFailed = 3;   // "Not enough memory to perform that operation."
constexpr int kMemoryMessageRelease = 4;  // shutdown

// Prepare: 0, kMemoryTextMissing when the first text cannot be loaded, kMemoryTitleMissing when the
// second or third cannot. Show:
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
// 2 when the string is missing. A queued answer (ShowMessageAnswer) comes first; else the installed
// message dialog shows it; without one the text goes to stderr and the message is dismissed as Esc
// would (Cancel, or No, Abort or OK when the set has no Cancel button), so nobody is taken to have agreed.
int ShowMessage(UINT id, UINT style, ...);
int ShowMessageV(UINT id, UINT style, va_list args);
// Shows a text already formatted for message id (as the last step of ShowMessage).
int ShowMessageText(UINT id, UINT style, LPCSTR text);
// The same under a caption of its own in place of the program's title (id 0 for a fixed text).
int ShowCaptionedMessageText(UINT id, UINT style, LPCSTR caption, LPCSTR text);

// Shows a formatted message in a real dialog and answers the button id, 0 when the dialog could not
// be made. The window side installs one; without it (and whenever an answer is queued) messages are
// answered from the queue as described at ShowMessage.
using MessageDialogRunner = int (*)(UINT id, LPCSTR text, LPCSTR caption, UINT style);
void SetMessageDialogRunner(MessageDialogRunner runner);

// LoadString from the program; a missing string is reported ("Internal error: couldn't load string
// %d.") and answers 0.
int LoadStringChecked(UINT id, LPSTR buffer, int size);

// For input errors typed again and again: the first two calls for a window only beep and answer 0,
// the third and later show the message. ResetBeepCount starts the count again for the window.
int BeepOrMessageBox(HWND window, UINT id, UINT style, ...);
void ResetBeepCount(HWND window);
// Raises the window's count and answers true (having beeped) while it is below 3.
bool CountBeep(HWND window, UINT style);

// A question with three buttons whose texts are string ids: 1, 2 or 3 for the button pressed, 0 when
// the dialog failed (after showing "Not enough memory to perform that operation.").
int ShowChoiceMessage(UINT id, UINT first, UINT second, UINT third, ...);
// Shows the three-button question and answers 1 to 3, 0 when the dialog could not be made; the window
// side installs one. Without it (and whenever an answer is queued) the queue answers.
using ChoiceDialogRunner = int (*)(LPCSTR text, const LPCSTR buttons[3]);
void SetChoiceDialogRunner(ChoiceDialogRunner runner);

// --- Layout of the message dialog -------------------------------------------------------------------

// Dialog template of a button set (IDD_MESSAGE_OK ...).
UINT MessageTemplateId(UINT style);

// The buttons of the style's set in their order (at most three) and how many there are.
int MessageButtons(UINT style, int buttons[3]);
// The default button of the style: the third when bits 8-11 are 2 and the set has three, the second
// when they are 1 and the set has two or more, else the first.
int MessageDefaultButton(UINT style);
// The answer to Cancel (Esc): Cancel when the set has it, else No, Abort or OK.
int MessageEscapeAnswer(UINT style);
// The text with every "&" doubled, so that a static control shows it instead of underlining.
std::string DoubleAmpersands(LPCSTR text);

// Test hooks: queue an answer (also for ShowChoiceMessage) for the next message, forget queued answers and
// the shown messages, and read what was shown (the id and formatted text of the count-th message from the
// last reset).
void ShowMessageAnswer(int answer);
void ResetShownMessages();
int GetShownMessageCount();
UINT GetShownMessageId(int index);
// The ids of every message shown since the last reset, in order.
std::vector<UINT> GetShownMessageIds();
LPCSTR GetShownMessageText(int index);
