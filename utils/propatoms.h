// Window-property atoms: every property of the program is named by one of sixteen global atoms made
// once at start and deleted at the end; none is named by a string.
#pragma once

#include "wintypes.h"

inline constexpr int kPropertyAtomCount = 16;

// The table of the running program (null before start-up and after shutdown): word i holds the atom
// of the integer atom i + 1.
extern WORD* PropertyAtoms;

// Makes the table (or 0 when its block cannot be allocated) and the 16 atoms.
WORD* CreatePropertyAtoms();
// Deletes the 16 atoms and frees the table.
void DeletePropertyAtoms(WORD* table);

// The property name of atom n (1 to 16) of the program's table, for SetProp, GetProp and RemoveProp.
LPCSTR PropertyAtomName(int n);
