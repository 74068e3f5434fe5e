/*
 * Translates between the typed text of a masked field and the positions on its display, and edits
 * that text. MapInputToMaskPos goes from display position to text index and GetMaskCharPos goes
 * back; both walk positionFlags, which the installed services rebuild when LayOutMaskedDisplay is
 * called. The state sits in a global block attached to the editor window and is reached by locking
 * it.
 */
#include "resource/views/fieldeditor.h"

#include <algorithm>
#include <cstring>

#include "datamgr/records/recordreads.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "resource/views/maskedentry.h"
#include "utils/intl.h"

namespace {

// A value slot's flag byte marks a blank value with this bit.
constexpr BYTE kMaskBlankValue = 0x80;

FieldEditorServices g_services;

WORD Bounded(WORD n) {
  return std::min<WORD>(n, kMaskTextSize);
}

// The first position of a run does not carry kPosRun itself, so the next one is tested too: with
// the flag on 4 and 5, positions 3, 4 and 5 are in the run.
bool InRun(const FieldEditorState* state, WORD b) {
  const BYTE* f = state->positionFlags;
  return (b < kMaskTextSize && (f[b] & kPosRun)) || (b + 1 < kMaskTextSize && (f[b + 1] & kPosRun));
}

// The next display position from b on that takes input.
WORD NextInputPosition(const FieldEditorState* state, WORD b) {
  // Returns kMaskTextSize when no such position is left, which ends the loop in
  // ClearMaskSelection.
  while (b < kMaskTextSize && (state->positionFlags[b] & kPosSkip) && !(state->positionFlags[b] & kPosTyped))
    ++b;
  return b;
}

}  // namespace

char MaskDecimalSeparator() {
  const IntlSettings* intl = GetIntlSettings();
  return intl && intl->decimalSeparator ? intl->decimalSeparator : '.';
}

void SetFieldEditorServices(const FieldEditorServices* services) {
  g_services = services ? *services : FieldEditorServices{};
}

// The pointer is good only while the block is locked, so each successful call needs a matching
// UnlockFieldEditState.
FieldEditorState* LockFieldEditState(HWND editor) {
  HANDLE block = editor ? GetProp(editor, kFieldEditorStateProp) : nullptr;
  return block ? static_cast<FieldEditorState*>(GlobalLock(block)) : nullptr;
}

void UnlockFieldEditState(HWND editor) {
  if (HANDLE block = editor ? GetProp(editor, kFieldEditorStateProp) : nullptr) GlobalUnlock(block);
}

LRESULT CallEditorDefaultProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC procedure = g_services.previousProcedure;
  // In a subclassed control GWLP_WNDPROC names the editor's procedure, so the saved one comes
  // first.
  if (!procedure) procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtr(editor, GWLP_WNDPROC));
  return procedure ? CallWindowProc(procedure, editor, message, wParam, lParam) : 0;
}

WORD MapInputToMaskPos(const FieldEditorState* state, WORD n) {
  if (state->formatFlags & kMaskNone) return n;
  const WORD end = Bounded(n);
  WORD index = 0;
  for (WORD p = 0; p < end; ++p)
    if (state->positionFlags[p] & kPosTyped) ++index;
  // For 12.34 with the separator at position 2, display position 4 has three typed positions
  // before it; the separator makes it 4, the index of the last digit. A leading minus would make
  // it 5.
  if ((state->formatFlags & kMaskNumeric) && end > state->anchor) ++index;
  if (state->text[0] == '-') ++index;
  return index;
}

// The caret must be the display position of the selection's start, since b starts there and moves
// along with text index a.
void ClearMaskSelection(FieldEditorState* state) {
  state->text[kMaskTextSize - 1] = '\0';
  const auto length = static_cast<WORD>(std::strlen(state->text));
  WORD a = std::min(state->selectionStart, length);
  WORD count = static_cast<WORD>(std::min(state->selectionEnd, length) - std::min(a, state->selectionEnd));
  if (state->selectionEnd < a) count = 0;
  WORD b = state->caret;
  while (count > 0 && b < kMaskTextSize && InRun(state, b)) {
    const WORD n = MaskRunLength(state, b);
    const WORD here = std::min(count, n);
    // The same place is blanked repeatedly because each call draws the characters behind it up.
    for (WORD k = 0; k < here; ++k) BlankMaskChar(state, b, a);
    count = static_cast<WORD>(count - here);
    // Steps over the whole run, whose blanks still take up their n places in the text.
    a = static_cast<WORD>(a + n);
    b = NextInputPosition(state, static_cast<WORD>(b + n));
  }
  if (count == 0 || a >= length) return;
  count = std::min<WORD>(count, static_cast<WORD>(length - a));
  // The input ends at the last typed character: only blanks may follow the selection.
  bool reachesEnd = true;
  for (WORD i = static_cast<WORD>(a + count); i < length; ++i)
    if (state->text[i] != kMaskBlank) reachesEnd = false;
  // The extra byte moves the terminator as well: cutting 2 characters at index 1 turns 12345 into
  // 145.
  std::memmove(state->text + a, state->text + a + count, static_cast<size_t>(length - a - count) + 1);
  // Cutting the last two of 1234 leaves 12 and pads it to 12__, so the length holds. With typed
  // characters behind the cut, the text just gets shorter.
  if (reachesEnd && (state->formatFlags & (kMaskPadded | kMaskPaddedOther))) {
    std::memset(state->text + length - count, kMaskBlank, count);
    state->text[length] = '\0';
  }
}

void RecountMaskDigits(FieldEditorState* state) {
  state->integerDigits = 0;
  state->decimals = 0;
  const char point = MaskDecimalSeparator();
  // A number layout that also counts input or is padded takes the other branch, where each
  // character but the blank counts as an integer digit.
  const bool numeric = (state->formatFlags & kMaskNumeric) &&
                       !(state->formatFlags & (kMaskCountsInput | kMaskPadded | kMaskPaddedOther));
  bool pastPoint = false;
  for (WORD i = 0; i < kMaskTextSize && state->text[i]; ++i) {
    const char c = state->text[i];
    if (!numeric) {
      if (c != kMaskBlank) ++state->integerDigits;
    } else if (c == point) {
      pastPoint = true;
    } else if (c >= '0' && c <= '9') {
      // The sign matches no branch, so -12.5 gives 2 integer digits and 1 decimal.
      ++(pastPoint ? state->decimals : state->integerDigits);
    }
  }
}

WORD GetMaskCharPos(FieldEditorState* state, WORD n) {
  if (state->formatFlags & kMaskNone) return n;
  // The sign is in the text but has no position of its own; the decimal separator of a number
  // layout counts as the typed character it stands for.
  if (state->text[0] == '-' && n > 0) --n;
  if (n == 0) return AdjustCaretOverLiterals(state, state->firstCaret, 1);
  const BYTE counted = (state->formatFlags & kMaskNumeric) ? kPosTyped | kPosSeparator : kPosTyped;
  // One past the last input position is the furthest the caret may go, and the result must stay
  // inside the buffer.
  const WORD end = std::min<WORD>(static_cast<WORD>(state->lastInput + 1), kMaskTextSize - 1);
  WORD seen = 0;
  WORD p = 0;
  // Stops just behind the n-th counted position. For (12) 34 and n = 2 that is 3, and the literals
  // after it then move it to 5. If fewer than n are found, p runs to the end of the buffer and is
  // clamped.
  while (p < kMaskTextSize && seen < n) {
    if (state->positionFlags[p] & counted) ++seen;
    ++p;
  }
  p = std::min(p, end);
  // Over the literals after it, stopping before an input place (an empty decimal place is one).
  constexpr BYTE kInput = kPosTyped | kPosDecimalPlace | kPosLetter;
  while (p < end && (state->positionFlags[p] & kPosSkip) && !(state->positionFlags[p] & kInput)) ++p;
  return p;
}

void LayOutMaskedDisplay(FieldEditorState* state) {
  auto layout = (state->formatFlags & kMaskNumeric) ? g_services.numericLayout : g_services.maskLayout;
  if (layout) layout(state);
}

WORD DateValueToMaskText(FieldEditorState* state) {
  const ViewState* view = GetCurrentViewState();
  const BYTE* slot = view ? LocateFieldValue(state->fieldId, view->currentRecord) : nullptr;
  const bool has = slot && !(slot[0] & kMaskBlankValue);
  LONG date = 0;
  // The value follows the slot's flag byte and so may be unaligned, hence the copy.
  if (has) std::memcpy(&date, slot + 1, sizeof date);
  FormatDateDigits(date, has ? TRUE : FALSE, state->inputCount, state->text, kMaskTextSize);
  state->valueYear = 0;
  WORD year = 0;
  WORD month = 0;
  WORD day = 0;
  if (has && CONVDATE(date, &year, &month, &day) == 0) {
    state->valueYear = year;
    // Keeps the leading zero: 2005 gives 05, 1987 gives 87.
    state->valueYearDigits[0] = static_cast<char>('0' + year / 10 % 10);
    state->valueYearDigits[1] = static_cast<char>('0' + year % 10);
    state->valueYearDigits[2] = '\0';
  }
  state->text[kMaskTextSize - 1] = '\0';
  state->textLength = static_cast<WORD>(std::strlen(state->text));
  return state->textLength;
}
