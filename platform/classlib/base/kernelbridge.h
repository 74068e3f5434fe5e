// The few system services the class library's strings rely on, gathered in one place.
#pragma once

#include "wintypes.h"

namespace classlib {

int CompareText(LPCSTR a, LPCSTR b);
int CompareTextNoCase(LPCSTR a, LPCSTR b);
void UpperBuffer(char* p, UINT n);
void LowerBuffer(char* p, UINT n);
// Copies string table entry nID into buf (at most nMax - 1 characters); the count, 0 when missing.
int LoadResourceString(UINT nID, char* buf, int nMax);

}  // namespace classlib
