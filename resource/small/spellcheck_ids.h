// Ids of the Spell Check and Speller Options dialogs (resource/small/spellcheck.rc).
#pragma once

#define IDD_SPELL_CHECK 32622
#define IDD_SPELLER_OPTIONS 32618

// Spell Check: the scope radios in scope order, then the buttons and the memo-only box.
#define IDC_SPELL_SELECTION 101
#define IDC_SPELL_CURRENT 102
#define IDC_SPELL_FOUND_SET 103
#define IDC_SPELL_SELECTION_ACROSS 104
#define IDC_SPELL_LANGUAGE_OPTIONS 105
#define IDC_SPELL_EDIT_DICTIONARY 106
#define IDC_SPELL_OPTIONS 107
#define IDC_SPELL_MEMO_ONLY 108

// Speller Options: one box for each of the four option bits, in bit order.
#define IDC_SPELLER_REPEATED_WORDS 101
#define IDC_SPELLER_WORDS_WITH_NUMBERS 102
#define IDC_SPELLER_INITIAL_CAPS 103
#define IDC_SPELLER_USER_ALTERNATIVES 104

#define IDS_KEY_SPELLER_OPTIONS 842
#define IDS_SPELL_CURRENT_RECORD 8655
#define IDS_SPELL_CURRENT_VIEW 8656
