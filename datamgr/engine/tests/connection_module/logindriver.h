// What the connection tests read and set in the login test module (export "GetLoginDriverState").
#pragma once

#include "wintypes.h"

struct LoginDriverState {
  int logins;    // successful logins
  int attempts;  // every DBLogin call
  int logouts;
  DWORD lastLogout;  // the handle of the last logout
  SHORT refusal;     // what a wrong password answers
  char lastPassword[32];
};

using LoginDriverStateProc = LoginDriverState* (*)();
// The one password the module accepts; "cancel" answers the driver's own cancel.
inline constexpr char kLoginDriverPassword[] = "right";
