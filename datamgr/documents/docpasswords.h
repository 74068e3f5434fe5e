// The document password locks the document's design: until it has been typed once after the
// document was opened, design changes and saving are refused. The prompt lives above the data side,
// which installs it at start-up (SetDesignPasswordPrompt); without one a locked document stays locked.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// openOptions bit: the right password was typed (kept in memory only).
inline constexpr BYTE kDesignPasswordGiven = 0x01;

struct DesignPasswordPrompt {
  // "Enter Velquist File Password": the typed text masked (MaskPassword, a local block the check
  // wipes and frees), or null when cancelled.
  HLOCAL (*ask)();
  // Asks the frame to bring its menus up to date once the design is open.
  void (*unlocked)();
};

// Installs the prompt (null: none); answers the previous one.
const DesignPasswordPrompt* SetDesignPasswordPrompt(const DesignPasswordPrompt* prompt);

// The design access check: TRUE when the document has no password or it was given. Otherwise, with
// ask, the prompt runs; the right password (case does not count) opens the design until the
// document is closed, a wrong one shows "Incorrect password for the Velquist file %s.".
BOOL CheckDesignAccess(DocumentData* document, BOOL ask);
