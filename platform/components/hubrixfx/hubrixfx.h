// The groupware field-exchange component ("hubrixfx.dll"), bound by ordinal when a replication
// starts. Its nine entries stand in for the groupware's own: each records its call, the first eight
// answer 0, and the ninth (a text and an argument, shown to the user by the real library) answers
// what a test set. Its strings lie in its own table (GetModuleHandle("hubrixfx.dll")).
#pragma once

#include <string>
#include <vector>

#include "wintypes.h"

inline constexpr char kHubrixFxModule[] = "hubrixfx.dll";

// The ordinals of the nine entries, in the order of the entry table.
inline constexpr WORD kFxFirstOrdinal = 101;
inline constexpr WORD kFxEntryCount = 9;
inline constexpr WORD kFxShowTextOrdinal = kFxFirstOrdinal + 8;

// The first eight entries take two arguments; the ninth a text and an argument.
using FxEntryProc = LONG (*)(LONG, LONG);
using FxShowTextProc = LONG (*)(LPCSTR text, LONG argument);

using FxEntry = void (*)();
FxEntry HubrixFxEntry(WORD ordinal);

// Test support: what the entries were handed, and the ninth entry's answer.
struct FxCall {
  WORD ordinal;
  std::string text;  // the ninth entry's text
  LONG argument;
};
const std::vector<FxCall>& HubrixFxCalls();
void HubrixFxReset(LONG showTextAnswer = 1);
