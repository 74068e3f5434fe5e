// Window-property atoms: every property of the program is named by one of sixteen global atoms made
// once at start and deleted at the end; none is named by a string.
#pragma once

#include "wintypes.h"

inline constexpr int kPropertyAtomCount = 16;

// The atoms by the property they name (the numbers PropertyAtomName takes).
enum PropertyAtom : int {
  kWindowDatumAtom = 1,       // a datum of the window: a dialog's data, the captured window, a font
  kJoinListAtom = 2,          // a datum of the join field-list window
  kDataLowAtom = 3,           // low word of a far pointer to a dialog's or control's data record
  kDataHighAtom = 4,          // its high word; on a message dialog its icon
  kJoinListSecondAtom = 5,    // a second datum of the join field-list window
  kFieldMaxLengthAtom = 6,    // the characters a field editor takes at most
  kBeepCountAtom = 7,         // the input errors reported for the window
  kFieldEditorLowAtom = 8,    // low word of a far pointer to the field editor's state
  kFieldEditorHighAtom = 9,   // its high word
  kFieldDecimalsAtom = 10,    // the decimals of a number field's editor
  kButtonTextLatchAtom = 11,  // a list window's datum; on a parent its latched text button
  kClosingAtom = 12,          // 1 while the main frame is being destroyed after WM_CLOSE
  kListDataLowAtom = 13,      // low word of a far pointer to a list box's item data block
  kListDataHighAtom = 14,     // its high word
  kDialogTemplateAtom = 15,   // the template id of the modal dialog now running
  kDrawingToolsAtom = 16,     // 1 while the drawing-tools icon bar is shown
};

// The table of the running program (null before start-up and after shutdown): word i holds the atom
// of the integer atom i + 1.
extern WORD* PropertyAtoms;

// Makes the table (or 0 when its block cannot be allocated) and the 16 atoms.
WORD* CreatePropertyAtoms();
// Deletes the 16 atoms and frees the table.
void DeletePropertyAtoms(WORD* table);

// The property name of atom n (1 to 16) of the program's table, for SetProp, GetProp and RemoveProp.
LPCSTR PropertyAtomName(int n);
