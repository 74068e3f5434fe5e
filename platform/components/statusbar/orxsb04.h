// The status-bar component, bound by ordinal. A bar is a child window along the bottom of its host
// holding fields side by side; the host answers for each field's text, picture and list through the
// six callbacks it hands over at creation.
#pragma once

#include <cstdint>

#include "wintypes.h"

// Bar and field handles are opaque values of the component (0: none).
using SbBar = std::uintptr_t;
using SbField = std::uintptr_t;

struct SbCallbacks {
  // Copies the field's text (0 or -1: none) and answers its length.
  int(CALLBACK* text)(SbBar bar, SbField field, LPSTR buffer, int size);
  // The field's picture, null for none.
  HBITMAP(CALLBACK* picture)(SbBar bar, SbField field);
  // The user picked entry `index` of the field's list.
  void(CALLBACK* choice)(SbBar bar, SbField field, int index);
  void(CALLBACK* click)(SbBar bar, SbField field);
  // The number of entries of the field's list (0: no list, the click goes to `click`).
  int(CALLBACK* listSize)(SbBar bar, SbField field);
  int(CALLBACK* listText)(SbBar bar, SbField field, int index, LPSTR buffer, int size);
};

// Style bits of a field.
inline constexpr WORD kSbStyleInset = 0x0001;   // drawn sunken
inline constexpr WORD kSbStyleText = 0x0004;    // shows the text callback's answer
inline constexpr WORD kSbStyleList = 0x0010;    // a click opens the list
inline constexpr WORD kSbStyleCentre = 0x0008;  // text centred
inline constexpr WORD kSbStyleRight = 0x0080;   // text right-aligned
inline constexpr WORD kSbStyleArrow = 0x4000;   // a record arrow (a picture button)

// Entries by ordinal.
using SbCreateProc = SbBar (*)(WORD flags, HWND host, WORD id, const SbCallbacks* callbacks);  // 2
using SbDestroyProc = void (*)(SbBar bar);                                                     // 5
using SbPlaceProc = void (*)(SbBar bar, int left, int top, int right);                         // 3
using SbQueryProc = BOOL (*)(SbBar bar, RECT* placement);             // 6: TRUE when shown
using SbTextWidthProc = int (*)(SbBar bar, LPCSTR text, int length);  // 8
using SbShowProc = BOOL (*)(SbBar bar);                               // 4, 17
using SbRefreshProc = void (*)(SbBar bar, SbField field);             // 7: 0 refreshes every field
using SbMetricsProc = int (*)(SbBar bar);                             // 10: the bar's height in pixels
using SbAddFieldProc = SbField (*)(SbBar bar, int width, WORD style, SbField previous);  // 11
using SbFieldProc = BOOL (*)(SbBar bar, SbField field);                 // 12 release, 14 remove
using SbSetStateProc = BOOL (*)(SbBar bar, SbField field, WORD state);  // 15
using SbSpareProc = LRESULT (*)(SbBar bar, WPARAM, LPARAM);             // 9, 13, 16, 19, 20

using OrxEntry = void (*)();
// The entry of an ordinal, null for one the component does not have.
OrxEntry OrxSb04Entry(WORD ordinal);

// Test support: the field handles of a bar, left to right, and a field's rectangle in the bar.
int SbFieldCount(SbBar bar);
SbField SbFieldAt(SbBar bar, int index);
BOOL SbFieldRect(SbBar bar, SbField field, RECT* rect);
HWND SbBarWindow(SbBar bar);
