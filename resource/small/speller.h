// What the Spell Check dialogs need of the speller, which checks the words and keeps the dictionaries.
// The speller is not part of the program yet: its dialogs answer 0 as if cancelled, and no checker
// is installed, so a check that was asked for reports that nothing could check it.
#pragma once

#include "wintypes.h"

// The speller's request: what to check and how. Made by RunSpellCheck for one check.
struct SpellCheckRequest {
  WORD scope;  // 1 selection, 2 current record (view), 3 found set, 4 selection across found set
  WORD flags;  // the kSpell... bits
};

inline constexpr WORD kSpellScopeSelection = 1;
inline constexpr WORD kSpellScopeCurrent = 2;
inline constexpr WORD kSpellScopeFoundSet = 3;
inline constexpr WORD kSpellScopeSelectionAcross = 4;

inline constexpr WORD kSpellRepeatedWords = 0x0001;
inline constexpr WORD kSpellWordsWithNumbers = 0x0002;
inline constexpr WORD kSpellInitialCaps = 0x0004;
inline constexpr WORD kSpellUserAlternatives = 0x0008;
inline constexpr WORD kSpellOptionBits = 0x000F;  // the ones kept as "iSpellerOptions"
inline constexpr WORD kSpellMemoOnly = 0x0010;
inline constexpr WORD kSpellHasSelection = 0x1000;
inline constexpr WORD kSpellViewTexts = 0x4000;
inline constexpr WORD kSpellData = 0x8000;

// What the speller asks of an object whose text it checks (object messages 87 and 88): while the
// object is being edited (editing nonzero, with the field edit context) the edit window's text and
// selection, otherwise the stored value of the field for the record. The object answers the text in
// a new global block the speller frees, with its length; for a replacement the speller gives the new
// word and where the old one lies (start, end, length), and gets the changed text back the same way.
struct SpellTextRequest {
  WORD editing;
  void* editContext;
  BYTE* record;
  HGLOBAL text;
  DWORD length;
  DWORD selectionStart;
  DWORD selectionEnd;
  DWORD selectionLength;
  LPCSTR newWord;
  DWORD newLength;
  DWORD oldStart;
  DWORD oldEnd;
  DWORD oldLength;
};

// The speller's Language Options (32619) and Edit Dictionary (32620) dialogs: their result. None
// yet: 0.
int RunLanguageOptionsDialog(SpellCheckRequest* request);
int RunEditDictionaryDialog(SpellCheckRequest* request);

// RunSpellCheck's answer after OK when no speller is installed.
inline constexpr int kNoSpeller = -1;

// Checks what the accepted request names; 0, or a negative code. The speller installs it.
using SpellChecker = int (*)(const SpellCheckRequest* request);
void SetSpellChecker(SpellChecker checker);
SpellChecker GetSpellChecker();
