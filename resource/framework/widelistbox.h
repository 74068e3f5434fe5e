// "hListBox" (and its twin "hVelqListBox"): a list box that keeps its horizontal extent equal to the
// width of its widest item, so the horizontal scroll bar shows exactly when an item does not fit, and
// scrolls each new item into view. Everything else is the system list box's.
#pragma once

#include "user.h"

inline constexpr char kHListBoxClassName[] = "hListBox";
inline constexpr char kHVelqListBoxClassName[] = "hVelqListBox";

LRESULT CALLBACK HListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Registers both classes as superclasses of "LISTBOX" for the instance. Answers the second
// registration's result (an existing class counts as registered), 0 when the first fails.
BOOL RegisterHListBoxClasses(HINSTANCE instance);

// What a list's width table holds: the item widths in descending order.
struct HListBoxWidths {
  WORD count;
  WORD capacity;
  const WORD* widths;
};
// FALSE when the window has no width table.
BOOL GetHListBoxWidths(HWND hwnd, HListBoxWidths* out);

// The width an item of the text takes in the list box: its text extent in the list's font plus the
// font's average character width.
int MeasureHListBoxItem(HWND hwnd, LPCSTR text, int length);
