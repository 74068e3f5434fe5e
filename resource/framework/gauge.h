// "GasGauge": a horizontal progress bar with its percentage in the middle, driven by WM_COMMAND
// messages from its owner. Dialog templates name the class; it is registered once at start-up.
#pragma once

#include "user.h"

inline constexpr char kGaugeClassName[] = "GasGauge";

// WM_COMMAND wParam values the owner sends (lParam the value).
inline constexpr WPARAM kGaugeSetBarColor = 100;
inline constexpr WPARAM kGaugeSetBackColor = 101;
inline constexpr WPARAM kGaugeSetRange = 102;
inline constexpr WPARAM kGaugeSetPosition = 103;

// Window extra bytes of a gauge.
inline constexpr int kGaugeRange = 0;       // 32 bits, read as signed 16
inline constexpr int kGaugePosition = 4;    // 32 bits, read as signed 16
inline constexpr int kGaugeWidth = 8;       // 16 bits
inline constexpr int kGaugeHeight = 10;     // 16 bits
inline constexpr int kGaugeBackColor = 12;  // RGB
inline constexpr int kGaugeBarColor = 16;   // RGB
inline constexpr int kGaugeExtraBytes = 20;

LRESULT CALLBACK GasGaugeWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Registers "GasGauge" for the instance (an existing registration counts as success).
BOOL RegisterGasGaugeClass(HINSTANCE instance);
