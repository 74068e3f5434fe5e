// A pointer hung on a window in two properties, its low and its high 32 bits, as the program's window
// data is kept (a property holds one value; a pointer takes a pair).
#pragma once

#include "user.h"

// FALSE when either name is null or a property cannot be set.
BOOL SetPointerProps(HWND hwnd, LPCSTR lowName, LPCSTR highName, const void* pointer);
// Null when either property is missing or a name is null.
void* GetPointerProps(HWND hwnd, LPCSTR lowName, LPCSTR highName);
void RemovePointerProps(HWND hwnd, LPCSTR lowName, LPCSTR highName);

// Subclassing that keeps the previous window procedure in such a pair of properties. Answers FALSE
// (nothing changed) for no window, a window that already keeps one, or properties that cannot be set.
BOOL SubclassKeepingPrevious(HWND hwnd, WNDPROC proc, LPCSTR lowName, LPCSTR highName);
WNDPROC GetKeptPrevious(HWND hwnd, LPCSTR lowName, LPCSTR highName);
// Puts the kept procedure back and removes the properties; answers that procedure.
WNDPROC RestoreKeptPrevious(HWND hwnd, LPCSTR lowName, LPCSTR highName);
