// The value-list drop-down of browse mode: a system combo box over a field whose list shows either
// a ready list of values handed over whole or the values stored in the table, read page by page as
// the user scrolls. The program takes over the combo box's list window (ValueListWndProc) and keeps
// the list's state block on it.
#pragma once

#include "user.h"

// Flags of the state block.
inline constexpr WORD kValueListSetUp = 0x01;
inline constexpr WORD kValueListAllRead = 0x02;
inline constexpr WORD kValueListWhole = 0x04;
inline constexpr WORD kValueListTracking = 0x10;
inline constexpr WORD kValueListUnchanged = 0x20;
inline constexpr WORD kValueListAllAtSetUp = 0x40;
inline constexpr WORD kValueListNoEdit = 0x80;

// Private messages of the list window.
inline constexpr UINT kVlInit = 1152;        // lParam: the list's previous procedure
inline constexpr UINT kVlSetUp = 1153;       // lParam: the value-list block
inline constexpr UINT kVlSelectText = 1154;  // lParam: a text to select exactly
inline constexpr UINT kVlGetText = 1155;     // lParam: a buffer of 256 or null
inline constexpr UINT kVlGetTextLength = 1156;
inline constexpr UINT kVlShow = 1157;        // as WM_SHOWWINDOW, not passed on
inline constexpr UINT kVlFindPrefix = 1040;  // lParam: a prefix to look up without selecting

inline constexpr int kValueListTextSize = 256;

// The value-list block handed by the creator and kept (copied) as the list's state.
struct ValueListBlock {
  DWORD source[6];     // field ids and filter of the list, for the value reader
  HGLOBAL readyList;   // whole-list mode: word count, word entry size, fixed-size texts; else null
  WORD pageSize;       // items visible in the list
  WORD itemCount;      // items in the list
  WORD reserved[5];    // cleared at set-up
  WORD downSelection;  // selection at the last button-down
  WORD scrollSpan;     // the item count when all are read, else 1.5 x the item count
  WORD zero;
  WORD flags;
  HWND ownScrollBar;  // the list window while it shows its own 0..100 scroll bar
  HWND edit;          // the combo box's edit field, null for a drop-down list
  HWND combo;
  WNDPROC savedListProc;
  WNDPROC savedEditProc;  // while the mouse is tracked
  DWORD firstPosition;    // paged mode: the reading position of the first item in the list
  char text[kValueListTextSize];
};

// The window property that marks combo-box lists (and, on the new combo box, names its list) and the
// one that holds the state block on the list window.
inline constexpr char kValueListMark[] = "A&$Mrk!.";
inline constexpr char kValueListStateProp[] = "I";

// Creates the combo box (style bits & 3, child, CBS_AUTOHSCROLL) at the rectangle with the control
// id, takes over its list and sets the list up from the block; null when the window cannot be made.
HWND CreateValueListCombo(DWORD styleBits, const RECT& rect, HWND hParent, int nId, HINSTANCE hInstance,
                          const ValueListBlock* pBlock, HFONT hFont);
LRESULT CALLBACK ValueListWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// The list's state block (null when it has none).
ValueListBlock* GetValueListState(HWND hList);
// The list window the combo box made (its mark), or null.
HWND GetValueListWindow(HWND hCombo);

// The active view window that Tab, Enter and Esc in the list go to; the view windows install it
// (none until they exist: the keys are then dropped).
using ActiveViewProc = HWND (*)();
void SetValueListViewProc(ActiveViewProc proc);
