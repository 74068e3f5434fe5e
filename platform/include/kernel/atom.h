// Atoms: small numbers standing for case-insensitive strings, reference counted.
// Numbers below 0xC000 are integer atoms (MAKEINTATOM) and stand for themselves; string atoms are
// numbered from 0xC000. The global table is shared by the whole process; the local one belongs to the
// module (a separate table with the same rules).
#pragma once

#include "wintypes.h"

#define MAXINTATOM 0xC000
#define MAKEINTATOM(i) (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
#define INVALID_ATOM (static_cast<ATOM>(0))

// "#123" names the integer atom 123, as does MAKEINTATOM(123). Answers 0 for an empty or over-long
// (more than 255 characters) name, or an integer outside 1..0xBFFF.
ATOM GlobalAddAtom(LPCSTR name);
ATOM GlobalFindAtom(LPCSTR name);
// Answers 0 when the atom is gone (its count reached zero), the atom itself otherwise.
ATOM GlobalDeleteAtom(ATOM atom);
// Copies at most size-1 characters and a terminator; answers the characters copied (0 when unknown).
UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size);

ATOM AddAtom(LPCSTR name);
ATOM FindAtom(LPCSTR name);
ATOM DeleteAtom(ATOM atom);
UINT GetAtomName(ATOM atom, LPSTR buffer, int size);
// Accepted for compatibility: the local table grows as needed.
BOOL InitAtomTable(int size);
