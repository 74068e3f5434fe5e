/*
 * Runs the Spell Check and Speller Options dialogs over one request that both edit directly, with
 * no copy taken. A runner passes the request's address as the dialog parameter, WM_INITDIALOG
 * stores it in the window and sets the controls from it, and later clicks change its scope and
 * flag bits. Since Cancel does not undo those changes in the dialog procedures, the options runner
 * restores the flags itself, while the main runner drops its request. The installed checker is
 * called after OK.
 */
#include "resource/small/spellcheck.h"

#include "kernel.h"
#include "resource/framework/modalrunners.h"
#include "utils/message.h"
#include "utils/settings.h"

namespace {

// Indexed by scope - 1, so the order must follow the scope values: scope 3 picks
// IDC_SPELL_FOUND_SET.
constexpr int kScopeButtons[] = {IDC_SPELL_SELECTION, IDC_SPELL_CURRENT, IDC_SPELL_FOUND_SET,
                                 IDC_SPELL_SELECTION_ACROSS};

SpellCheckRequest* RequestOf(HWND dialog) {
  return reinterpret_cast<SpellCheckRequest*>(GetWindowLongPtr(dialog, DWLP_USER));
}

// Stores the pointer, not the request, so the request must outlive the dialog. RunSpellCheck can
// pass a local because the modal run ends before it returns.
void KeepRequest(HWND dialog, LPARAM lParam) {
  CenterWindowOnOwner(dialog, GetParent(dialog), FALSE);
  SetWindowLongPtr(dialog, DWLP_USER, lParam);
}

void EnableItem(HWND dialog, int id, bool enable) {
  EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE);
}

void SetItemFromString(HWND dialog, int id, UINT stringId) {
  char text[80] = "";
  LoadStringChecked(stringId, text, sizeof text);
  SetDlgItemText(dialog, id, text);
}

// Sets up for data or for view texts; data wins if both flags are set. With neither flag the
// controls keep their template state, apart from the scope radio.
void InitSpellCheck(HWND dialog, const SpellCheckRequest* request) {
  const bool selection = (request->flags & kSpellHasSelection) != 0;
  if (request->flags & kSpellData) {
    EnableItem(dialog, IDC_SPELL_SELECTION, selection);
    SetItemFromString(dialog, IDC_SPELL_CURRENT, IDS_SPELL_CURRENT_RECORD);
    EnableItem(dialog, IDC_SPELL_SELECTION_ACROSS, selection);
    EnableItem(dialog, IDC_SPELL_MEMO_ONLY, request->scope != kSpellScopeSelection);
    CheckDlgButton(dialog, IDC_SPELL_MEMO_ONLY,
                   request->flags & kSpellMemoOnly ? BST_CHECKED : BST_UNCHECKED);
  } else if (request->flags & kSpellViewTexts) {
    EnableItem(dialog, IDC_SPELL_SELECTION, selection);
    SetItemFromString(dialog, IDC_SPELL_CURRENT, IDS_SPELL_CURRENT_VIEW);
    for (int id : {IDC_SPELL_FOUND_SET, IDC_SPELL_SELECTION_ACROSS, IDC_SPELL_MEMO_ONLY})
      ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
  }
  // A scope outside 1 to 4 checks no radio; the test also keeps the array index in range.
  if (request->scope >= kSpellScopeSelection && request->scope <= kSpellScopeSelectionAcross)
    CheckDlgButton(dialog, kScopeButtons[request->scope - 1], BST_CHECKED);
}

BOOL SpellCheckCommand(HWND dialog, int id) {
  SpellCheckRequest* request = RequestOf(dialog);
  switch (id) {
    case IDOK:
      EndDialog(dialog, 1);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return TRUE;
    case IDC_SPELL_SELECTION:
    case IDC_SPELL_CURRENT:
    case IDC_SPELL_FOUND_SET:
    case IDC_SPELL_SELECTION_ACROSS:
      // Relies on the radio ids being consecutive in scope order: 103 - 101 + 1 = 3, the found
      // set.
      request->scope = static_cast<WORD>(id - IDC_SPELL_SELECTION + kSpellScopeSelection);
      // Memo fields only means nothing for a selection; its check stays for the other scopes.
      if (request->flags & kSpellData) EnableItem(dialog, IDC_SPELL_MEMO_ONLY, id != IDC_SPELL_SELECTION);
      return TRUE;
    case IDC_SPELL_MEMO_ONLY:
      // Flips the bit without reading the box, so the two agree only because the set-up checked
      // the box from this same bit.
      request->flags ^= kSpellMemoOnly;
      return TRUE;
    case IDC_SPELL_LANGUAGE_OPTIONS:
      RunLanguageOptionsDialog(request);
      return TRUE;
    case IDC_SPELL_EDIT_DICTIONARY:
      RunEditDictionaryDialog(request);
      return TRUE;
    case IDC_SPELL_OPTIONS:
      // Works on this dialog's own request, so options accepted there count for the check being
      // prepared.
      RunSpellerOptionsDialog(request);
      return TRUE;
    default:
      return FALSE;
  }
}

// Position is the bit number of the option in the flags word, so the order must match the option
// bits.
constexpr int kOptionButtons[] = {IDC_SPELLER_REPEATED_WORDS, IDC_SPELLER_WORDS_WITH_NUMBERS,
                                  IDC_SPELLER_INITIAL_CAPS, IDC_SPELLER_USER_ALTERNATIVES};

INT_PTR RunRequestDialog(UINT templateId, DLGPROC proc, SpellCheckRequest* request) {
  return RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(templateId), ActiveOwnerWindow(), proc,
                        reinterpret_cast<LPARAM>(request));
}

}  // namespace

extern "C" INT_PTR CALLBACK SpellCheckDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      KeepRequest(dialog, lParam);
      InitSpellCheck(dialog, reinterpret_cast<SpellCheckRequest*>(lParam));
      return TRUE;
    case WM_COMMAND:
      // BN_CLICKED is 0, so the IDOK and IDCANCEL that the dialog manager sends for Enter and
      // Escape pass this test too.
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      return SpellCheckCommand(dialog, LOWORD(wParam));
    default:
      return FALSE;
  }
}

extern "C" INT_PTR CALLBACK SpellerOptionsDialogProc(HWND dialog, UINT message, WPARAM wParam,
                                                     LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      KeepRequest(dialog, lParam);
      const WORD flags = reinterpret_cast<SpellCheckRequest*>(lParam)->flags;
      for (int bit = 0; bit < 4; ++bit)
        CheckDlgButton(dialog, kOptionButtons[bit], flags & (1U << bit) ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    }
    case WM_COMMAND: {
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      const int id = LOWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id == IDOK ? 1 : 0);
        return TRUE;
      }
      // The distance from the first id is the bit number: id 103 gives bit 2, mask 0x0004.
      if (id >= IDC_SPELLER_REPEATED_WORDS && id <= IDC_SPELLER_USER_ALTERNATIVES)
        RequestOf(dialog)->flags ^= static_cast<WORD>(1U << (id - IDC_SPELLER_REPEATED_WORDS));
      return FALSE;
    }
    default:
      return FALSE;
  }
}

int RunSpellerOptionsDialog(SpellCheckRequest* request) {
  // The clicks toggle bits in the caller's request at once, so Cancel needs this copy to put the
  // word back.
  const WORD kept = request->flags;
  const INT_PTR result = RunRequestDialog(IDD_SPELLER_OPTIONS, SpellerOptionsDialogProc, request);
  if (result == -1) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  if (result == 1) {
    // The scope of the check and other high bits are not options: flags 0x400D are written as 13.
    WriteIniInt(IDS_KEY_SPELLER_OPTIONS, static_cast<SHORT>(request->flags & kSpellOptionBits));
  } else {
    request->flags = kept;
  }
  return static_cast<int>(result);
}

int RunSpellCheck(WORD what, BOOL hasSelection) {
  SpellCheckRequest request{};
  request.scope = hasSelection ? kSpellScopeSelection : kSpellScopeCurrent;
  // The mask keeps other stored bits from posing as request flags: a stored 0x35 gives 0x05,
  // without the memo-only bit 0x10.
  request.flags = static_cast<WORD>(ReadIniInt(IDS_KEY_SPELLER_OPTIONS, 0) & kSpellOptionBits);
  // The | binds tighter than the ?:, so data gets both of its bits: options 0x05 become 0x8015, or
  // 0x4005 for view texts.
  request.flags |= what == kSpellCheckViewTexts ? kSpellViewTexts : kSpellData | kSpellMemoOnly;
  if (hasSelection) request.flags |= kSpellHasSelection;
  const INT_PTR result = RunRequestDialog(IDD_SPELL_CHECK, SpellCheckDialogProc, &request);
  if (result == -1) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  if (result != 1) return 0;
  SpellChecker checker = GetSpellChecker();
  return checker != nullptr ? checker(&request) : kNoSpeller;
}
