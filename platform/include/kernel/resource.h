// The module's resources: tables compiled from resource scripts by velqrc and registered at start-up,
// looked up with FindResource / LoadResource / LockResource / SizeofResource and LoadString.
//
// Modules. Every table belongs to a module named when it is compiled ("" is the program itself; a
// library such as the formula library names its own). GetModuleHandle(nullptr) answers the program's
// instance, GetModuleHandle(name) a library's; a null instance passed to the lookups means the program.
// Several tables registered under one module are searched in registration order.
//
// Names and types. A resource's type and name are each a 16-bit number (MAKEINTRESOURCE) or a text.
// Texts compare without regard to case (the compiler upper-cases identifiers, as scripts expect), and a
// text "#123" means the number 123.
//
// Compiled forms. All numbers are little-endian and unaligned unless an alignment is stated; all texts
// are 8-bit ANSI (cp1252) bytes ending in a zero byte. This is the one departure from the 32-bit
// layouts these forms follow, which hold UTF-16 texts: here each text takes one byte per character,
// so the fields after a text need not be even-aligned. A "name or ordinal" field is either the two
// bytes 0xFF 0xFF followed by a 16-bit ordinal, or a zero-terminated text (a lone zero byte when empty).
//
// RT_STRING: one resource per string, its name the string's id, its bytes the text without a zero.
//
// RT_DIALOG, from DIALOG:
//   DWORD style, DWORD extended style, WORD item count, SHORT x, y, cx, cy (dialog units),
//   menu (name or ordinal), class (name or ordinal), caption (text),
//   when the style has DS_SETFONT: WORD point size, font face (text);
//   then each item, starting at an offset from the template's start that is a multiple of 4:
//   DWORD style, DWORD extended style, SHORT x, y, cx, cy, WORD id,
//   class (0xFF 0xFF then 0x0080 button, 0x0081 edit, 0x0082 static, 0x0083 list box, 0x0084 scroll bar,
//   0x0085 combo box; or the class name), title (name or ordinal: an ordinal for an ICON control's
//   icon given by number), WORD creation data size (always 0: scripts give no creation data).
// RT_DIALOG, from DIALOGEX:
//   WORD 1, WORD 0xFFFF, DWORD help id, DWORD extended style, DWORD style, WORD item count,
//   SHORT x, y, cx, cy, menu, class, caption,
//   when the style has DS_SETFONT: WORD point size, WORD weight, BYTE italic, BYTE character set, face;
//   then each item at a multiple of 4: DWORD help id, DWORD extended style, DWORD style,
//   SHORT x, y, cx, cy, DWORD id, class, title, WORD creation data size (0).
//
// RT_MENU, from MENU: WORD version 0, WORD header size 0, then the items of the top level. An item is
// WORD flags, then for a pop-up (flag 0x0010) its text and then its own items, otherwise WORD command
// id and its text. Flags are the menu calls' MF_* values: 0x0001 grayed, 0x0002 inactive, 0x0008
// checked, 0x0010 pop-up, 0x0020 menu-bar break, 0x0040 menu break, 0x0080 last item of its level,
// 0x0800 separator (id 0, empty text), 0x4000 help.
// RT_MENU, from MENUEX: WORD version 1, WORD offset 4, DWORD help id, then items, each starting at a
// multiple of 4 from the template's start: DWORD type (MFT_* values), DWORD state (MFS_*), DWORD id,
// WORD flags (0x80 last of its level, 0x01 pop-up), text; a pop-up then has, at the next multiple of 4,
// DWORD help id followed by its own items.
//
// RT_ACCELERATOR: 8 bytes per entry: WORD flags (0x01 virtual key, 0x02 no invert, 0x04 shift,
// 0x08 control, 0x10 alt; 0x80 on the last entry), WORD key (a virtual key with 0x01, else a character
// code), WORD command, WORD 0.
//
// RT_BITMAP, RT_ICON, RT_CURSOR: the named file's bytes unchanged (a whole .bmp with its file header,
// a whole .ico or .cur file with its directory).
//
// RT_RCDATA and user-defined types: the data items in order, numbers as 16-bit words (32-bit when
// written with L), texts as their bytes (a "\0" in the text adds the zero byte), or a named file's bytes.
#pragma once

#include <cstddef>

#include "wintypes.h"

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)

// One compiled resource. A type or name given by number has its id set and its text null; one given by
// text has the text (upper case) and id 0.
struct ResourceItem {
  WORD typeId;
  LPCSTR typeName;
  WORD nameId;
  LPCSTR nameText;
  const BYTE* data;  // null when size is 0
  DWORD size;
};

// Adds a compiled table to a module (created on first use); returns the module's instance handle.
// The items stay owned by the caller and must live as long as the program. Called by generated code.
HINSTANCE RegisterResourceTable(LPCSTR moduleName, const ResourceItem* items, std::size_t count);

// nullptr: the program's instance; otherwise the named module's (case-insensitive), null when unknown.
HINSTANCE GetModuleHandle(LPCSTR moduleName);

HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
// The resource's data handle; LockResource turns it into the bytes. Resources never move or go away,
// so FreeResource has nothing to do and answers 0 (success).
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);
BOOL FreeResource(HGLOBAL data);

// Calls proc with the name of each resource of the type in the module (a number as MAKEINTRESOURCE),
// in registration order, each name once, until proc answers FALSE; answers FALSE when the module is
// unknown or has none of the type.
using ENUMRESNAMEPROC = BOOL (*)(HINSTANCE module, LPCSTR type, LPCSTR name, LPARAM param);
BOOL EnumResourceNames(HINSTANCE instance, LPCSTR type, ENUMRESNAMEPROC proc, LPARAM param);

// Copies string id into buffer, at most size - 1 characters and a terminating zero; answers the count
// copied, 0 when the string is missing (or empty), the buffer null or size below 1.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);
