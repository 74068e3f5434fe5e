// "OptionButton": the program's option buttons, a copy of the system button class that also answers
// its state to WM_USER and takes it with WM_USER + 1 (wParam BST_UNCHECKED or BST_CHECKED). Dialog
// templates name the class; it is registered once at start-up.
#pragma once

#include "user.h"

inline constexpr char kOptionButtonClassName[] = "OptionButton";
inline constexpr UINT kOptionButtonGetState = WM_USER;
inline constexpr UINT kOptionButtonSetState = WM_USER + 1;

// An existing registration counts as success.
BOOL RegisterOptionButtonClass(HINSTANCE instance);
