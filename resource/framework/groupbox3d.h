// "GroupBox3DVelquist": a group box drawn as an etched frame with its caption on light grey. Dialog
// templates name the class; it is registered once at start-up.
#pragma once

#include "user.h"

inline constexpr char kGroupBox3DClassName[] = "GroupBox3DVelquist";

LRESULT CALLBACK GroupBox3DWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// A copy of the system button class with class style 0, no background, no menu and the procedure
// above; an existing registration counts as success.
BOOL RegisterGroupBox3DClass(HINSTANCE instance);
