// The "Enter dBASE Password" prompt the engine asks through when a table's companion file holds
// passwords.
#pragma once

#include "resource/filedialogs/tablepassword_ids.h"
#include "user.h"

// Shows the prompt for the table file (its name shortened for display) and writes the typed password
// in the engine's masked 17-byte form into the buffer: 0 after OK, kCancelled after Cancel, kOutOfMemory when
// the dialog cannot be shown. The password is in the buffer only; nothing else keeps it.
SHORT AskTablePassword(LPCSTR tableFile, BYTE* maskedPassword);

extern "C" {
// The dialog's procedure; its parameter is a TablePasswordRequest.
INT_PTR CALLBACK EnterDbasePasswordProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

struct TablePasswordRequest {
  LPCSTR tableFile;
  BYTE* maskedPassword;
};
