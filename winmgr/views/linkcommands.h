// The browse commands that belong to the links to other programs: Paste Special, Links and the verbs
// of an embedded object. The compound-document support installs its dialogs and verbs here at
// start-up; until it does, each answers what is true without it: Paste Special offers only plain
// text, Links has no links to show, and a verb finds no object to run on.
#pragma once

#include "user.h"
#include "wintypes.h"

// DoOleVerb's answer when no embedded object is open to run the verb on.
inline constexpr LONG kOleVerbNoObject = static_cast<LONG>(0x80040005UL);

struct LinkCommandServices {
  // The Paste Special dialog over the view: 1 when something was pasted.
  int (*pasteSpecial)() = nullptr;
  // The Links dialog for the document's links, owned by the window: 1 when a link changed.
  int (*editLinks)(HWND owner) = nullptr;
  // Runs the verb on the site (null: the current in-place object); the OLE result.
  LONG (*doVerb)(void* site, int verb, const RECT* rect) = nullptr;
};
// Copies the answers (null members: not built); the previous ones are answered.
LinkCommandServices SetLinkCommandServices(const LinkCommandServices& services);

// Without the dialog: 0 (the caller pastes plain text itself).
int ShowPasteSpecialDialog();
BOOL HasPasteSpecialDialog();
// Without the dialog: 0, nothing shown (a document without links support has none).
int ShowEditLinksDialog(HWND owner);
// Without verbs: kOleVerbNoObject.
LONG DoOleVerb(void* site, int verb, const RECT* rect);
