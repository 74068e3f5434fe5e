// The Form Letter Assistant's own pages: the return address and the close, typed as text and kept
// in the settings with their line breaks escaped; the salutation, two texts around up to two
// fields; the inside address, fields put into the slots of an address layout.
#pragma once

#include <memory>
#include <string>

#include "resource/assistants/addressslots.h"
#include "resource/assistants/assistantpages.h"
#include "resource/assistants/letterpages_ids.h"

class RFormLetterAssistant;

// The common base of the return address and close pages.
class RLetterTextPage : public RPartAssistantDlg {
 public:
  RLetterTextPage(CWnd* parent, WORD pageKind, UINT templateId, LPCSTR templateName)
      : RPartAssistantDlg(parent, pageKind, templateId, templateName) {}
  // Saving: with the text chosen, the text escaped into its setting and the use setting 1, else the
  // use setting 0 and an empty text; then the text part (the return address with a line break
  // appended).
  int BuildPart(RAssistantModel* model, const AssistantEntry& entry, RAssistantPart** part) override;

 protected:
  // Makes the page and fills it from the use flag and text settings (the text's default given).
  void FillFromSettings(UINT useKey, UINT textKey, LPCSTR defaultText);
  UINT m_useKey = 0;
  UINT m_textKey = 0;
  bool m_endWithLineBreak = false;
};

class RClosingPage : public RLetterTextPage {
 public:
  RClosingPage(CWnd* parent, WORD pageKind, UINT templateId, LPCSTR templateName);
};

class RReturnAddressPage : public RLetterTextPage {
 public:
  RReturnAddressPage(CWnd* parent, WORD pageKind, UINT templateId, LPCSTR templateName);
};

// Pages that put fields into framed slots: the click of a slot updates Remove, its double click
// presses Add (or Remove) when enabled.
class RFieldBlockPartAssistantDlg : public RPartAssistantDlg {
 public:
  RFieldBlockPartAssistantDlg(CWnd* parent, WORD pageKind, UINT templateId, LPCSTR templateName)
      : RPartAssistantDlg(parent, pageKind, templateId, templateName) {}
};

// The salutation: "&None" or the two texts around the name, from the settings, and the two fields.
class RSalutationPartAssistantDlg : public RFieldBlockPartAssistantDlg {
 public:
  RSalutationPartAssistantDlg(CWnd* parent, WORD pageKind, UINT templateId, LPCSTR templateName);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // "&None": the choice stored and no part; else the texts stored and the salutation part.
  int BuildPart(RAssistantModel* model, const AssistantEntry& entry, RAssistantPart** part) override;

 private:
  void FillFields(int tableCombo, int list);
};

// The inside address: an address layout chosen in combo 62, its slots in area 60, fields added from
// list 102 into the pressed slot and the slots after it.
class RInsideAddressPartAssistantDlg : public RFieldBlockPartAssistantDlg {
 public:
  RInsideAddressPartAssistantDlg(CWnd* parent, WORD pageKind, UINT templateId, LPCSTR templateName);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Every shown slot's field into the address layout, the fields to the letter, the address part.
  int BuildPart(RAssistantModel* model, const AssistantEntry& entry, RAssistantPart** part) override;

  // The fields selected in list 102 into the slots from the pressed one on, in layout order with
  // wrap, each slot filled once at most; the slot after the last filled becomes the pressed one.
  void AddFields();
  // The pressed slot emptied.
  void RemoveField();
  // The slots rebuilt for the address layout chosen in combo 62.
  void RebuildSlots();

  RAddressSlots m_slots;
  RFramedText m_pressedName;  // control 61: the pressed slot's field
  HWND m_popup = nullptr;     // the marker beside the pressed slot

 private:
  RFormLetterAssistant* Assistant() const;
  RAddressLayoutReader* Layout() const;
  // The Remove and Add buttons' states.
  void UpdateRemoveButton();
  void ShowPressedSlot(int number);
  DocumentData* Document() const;
  void FillFields();
};

// Room for a stored letter text (escaped) and for the text as typed.
inline constexpr int kLetterTextSize = 2048;
inline constexpr int kMostLetterText = 1000;
// Decodes a stored letter text ("\r\n" escaped as backslash, r, backslash, n; a backslash doubled; a
// backslash before anything else kept as it stands) into out (size bytes, always ended): the whole
// text, as much as out holds. Answers the length written.
int DecodeLetterText(LPCSTR stored, LPSTR out, int size);
// The stored form of a letter text: CR LF as "\r\n", a backslash doubled.
std::string EncodeLetterText(LPCSTR text);
