// The Paradox Network Connection dialog: the network user name, the network control file path and
// the networking version, filled into the caller's request only at OK.
#pragma once

#include "resource/logins/paradoxconnect_ids.h"
#include "user.h"

inline constexpr int kParadoxUserSize = 33;
inline constexpr int kParadoxControlPathSize = 145;
inline constexpr int kParadoxTypedPathLength = 79;  // typing stops here; a longer stored path stays whole
inline constexpr WORD kParadoxNetworking35 = 1;
inline constexpr WORD kParadoxNetworking4x = 2;

struct ParadoxNetworkRequest {
  char user[kParadoxUserSize];
  char controlPath[kParadoxControlPathSize];
  WORD version;  // kParadoxNetworking35 or kParadoxNetworking4x
};

extern "C" {
// Ends with 1 after OK (the request filled from the controls) and 0 after Cancel (untouched).
INT_PTR CALLBACK ParadoxNetworkDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

// Runs the dialog over the request, owned by the active owner window: 1 after OK, 0 after Cancel or
// when it could not be made (after the low-memory message).
int RunParadoxNetworkDialog(ParadoxNetworkRequest* request);
