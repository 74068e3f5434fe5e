// The form-letter assistant's pages on which the user types the letter's closing and its return
// address: each shows the text used last time, kept in the settings with its line breaks escaped,
// and whether that part was wanted.
#pragma once

#include "resource/assistants/assistantpages.h"
#include "resource/assistants/letterpages_ids.h"

// The common base of the two pages.
class RLetterTextPage : public RPartAssistantDlg {
 public:
  RLetterTextPage(CWnd* parent, WORD pageKind, UINT templateId, LPCSTR templateName)
      : RPartAssistantDlg(parent, pageKind, templateId, templateName) {}

 protected:
  // Makes the page and fills it from the use flag and text settings (the text's default given).
  void FillFromSettings(UINT useKey, UINT textKey, LPCSTR defaultText);
};

class RClosingPage : public RLetterTextPage {
 public:
  RClosingPage(CWnd* parent, WORD pageKind, UINT templateId, LPCSTR templateName);
};

class RReturnAddressPage : public RLetterTextPage {
 public:
  RReturnAddressPage(CWnd* parent, WORD pageKind, UINT templateId, LPCSTR templateName);
};

// Room for a stored letter text as the pages read it.
inline constexpr int kLetterTextSize = 254;
// Decodes a stored letter text ("\r\n" escaped as backslash, r, backslash, n; a backslash doubled)
// into out (size bytes, always ended): decoding stops at the end of the text or once a step has
// begun past position 250, and at a backslash that starts no escape. Answers the length written.
int DecodeLetterText(LPCSTR stored, LPSTR out, int size);
