// Menus: bars and pop-ups, their items and states, tracking with mouse and keyboard, owner-drawn
// items, the system menu, and keyboard accelerators.
#pragma once

#include "user/controls.h"
#include "user/message.h"

// ---- Item flags (the MF_ values of the menu calls) ----
#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_USECHECKBITMAPS 0x0200
#define MF_STRING 0x0000
#define MF_BITMAP 0x0004
#define MF_OWNERDRAW 0x0100
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_UNHILITE 0x0000
#define MF_HILITE 0x0080
#define MF_SYSMENU 0x2000
#define MF_HELP 0x4000
#define MF_MOUSESELECT 0x8000
#define MF_END 0x0080

// Bitmap items the layer draws itself (the maximised MDI child's boxes on the frame's bar).
#define HBMMENU_SYSTEM (reinterpret_cast<HBITMAP>(static_cast<std::intptr_t>(1)))
#define HBMMENU_MBAR_RESTORE (reinterpret_cast<HBITMAP>(static_cast<std::intptr_t>(2)))

// TrackPopupMenu
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_TOPALIGN 0x0000
#define TPM_VCENTERALIGN 0x0010
#define TPM_BOTTOMALIGN 0x0020
#define TPM_NONOTIFY 0x0080
#define TPM_RETURNCMD 0x0100

// WM_MENUCHAR answers (high word)
#define MNC_IGNORE 0
#define MNC_CLOSE 1
#define MNC_EXECUTE 2
#define MNC_SELECT 3

// Owner-drawn items are measured and drawn with WM_MEASUREITEM and WM_DRAWITEM (CtlType ODT_MENU,
// hwndItem the menu handle).

// ---- Building and changing menus ----
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the pop-ups it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// `item` is the text (MF_STRING), the item data (MF_OWNERDRAW) or the bitmap (MF_BITMAP); `id` is the
// command, or the pop-up's handle with MF_POPUP.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item);
// Inserts before the item named by command or position (at the end when there is none).
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item);
// DeleteMenu destroys an item's pop-up; RemoveMenu leaves it to the caller.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// By command the search goes into pop-ups. Both answer the state before (MF_CHECKED / MF_GRAYED |
// MF_DISABLED), or -1 (as a DWORD) when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT id, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags);
// Checks one item of a range and clears the others.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
// The item's MF_ flags (a pop-up: its item count in the high byte), -1 when there is none.
UINT GetMenuState(HMENU menu, UINT id, UINT flags);
// Copies the text (at most size - 1 characters); answers the count copied. A null buffer answers the length.
int GetMenuString(HMENU menu, UINT id, LPSTR buffer, int size, UINT flags);
int GetMenuItemCount(HMENU menu);
// -1 for a pop-up or a position past the end.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
DWORD GetMenuCheckMarkDimensions();
BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked);

// ---- Menu bars ----
// Gives a top-level window its menu bar (null takes it away); the frame is recalculated and redrawn.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);
// The window's own copy of the system menu (made on first use); revert throws it away and answers null.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT id, UINT flags);
// The bar's height for a window of the width given (the bar wraps to several lines when narrow).
UINT GetMenuBarHeight(HWND hwnd);

// An item's rectangle on the screen: a bar item of the window's bar, or a pop-up item where the pop-up
// was last shown.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rc);

// From the module's RT_MENU resource (either compiled form); null when missing or malformed.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
HMENU LoadMenuIndirect(const void* menuTemplate);
// Like LoadMenuIndirect with the template's size known, so a truncated one is refused.
HMENU LoadMenuFromBytes(const BYTE* data, DWORD size);

// Shows the pop-up at a screen point and tracks it until a choice or a cancel. Answers TRUE for a
// choice (its WM_COMMAND sent to the owner), or with TPM_RETURNCMD the command itself (0: none).
// Headless, tracking ends when the queued input runs out.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
// Ends the menu being tracked, as Esc would.
BOOL EndMenu();

// ---- Accelerators ----
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
using LPACCEL = ACCEL*;

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// Copies up to `count` entries; a null buffer answers the table's size.
int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count);
// A key message matching an entry becomes WM_COMMAND (WM_SYSCOMMAND for system-menu ids) to hwnd,
// HIWORD(wParam) 1. An entry whose command is on the window's menu first gets that menu initialised
// (WM_INITMENU, WM_INITMENUPOPUP) and is not sent when the item is disabled; the key is still taken.
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);
