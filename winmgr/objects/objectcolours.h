// The colours of view objects' drawing attributes: a colour reference whose high word is at most
// 0x3FF (RGB, palette index or palette RGB); anything else, kNoColour among them, is no colour, in
// which nothing is drawn. The device takes the reference without the bits above the palette flags.
#pragma once

#include "wintypes.h"

inline constexpr DWORD kHighestColourWord = 0x3FF;
inline constexpr DWORD kDeviceColourBits = 0x03FFFFFF;

inline constexpr bool IsValidColour(DWORD colour) {
  return (colour >> 16) <= kHighestColourWord;
}
inline constexpr COLORREF DeviceColour(DWORD colour) {
  return colour & kDeviceColourBits;
}
