/*
 * Edits the text behind a data-entry mask. Two kinds of index run through it: display positions,
 * which the edit control and the caret use, and text indexes, which address the typed characters;
 * MapInputToMaskPos leads from the first to the second and GetMaskCharPos back. Deleting takes the
 * control's selection into the state, widens an empty one by a character, clears it and then
 * places the caret. The remaining functions read positionFlags to find runs, literals and date or
 * time groups.
 */
#include "resource/views/maskedentry.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr WPARAM kBackspace = 8;

WORD Bounded(WORD n) {
  return std::min<WORD>(n, kMaskTextSize - 1);
}

void GetSelection(HWND editor, DWORD* start, DWORD* end) {
  *start = 0;
  *end = 0;
  CallEditorDefaultProc(editor, EM_GETSEL, reinterpret_cast<WPARAM>(start), reinterpret_cast<LPARAM>(end));
  if (*start > *end) std::swap(*start, *end);
}

void SetSelection(HWND editor, WORD start, WORD end) {
  CallEditorDefaultProc(editor, EM_SETSEL, start, end);
}

bool ShowsDecimals(const FieldEditorState* state) {
  // A number format says separately for negative and positive values whether decimals show.
  const BYTE needed = (state->sign & kMaskNegative) ? kMaskNegativeDecimals : kMaskPositiveDecimals;
  return (state->formatFlags & kMaskNumeric) && (state->formatFlags & needed);
}

}  // namespace

void StoreEditSelection(FieldEditorState* state) {
  DWORD start = 0;
  DWORD end = 0;
  GetSelection(state->editor, &start, &end);
  const auto first = static_cast<WORD>(std::min<DWORD>(start, kMaskTextSize));
  const auto last = static_cast<WORD>(std::min<DWORD>(end, kMaskTextSize));
  state->selectionStart = MapInputToMaskPos(state, first);
  state->selectionEnd = first == last ? state->selectionStart : MapInputToMaskPos(state, last);
  state->caret = first;
}

LRESULT DeleteMaskedText(HWND editor, UINT, WPARAM character, WPARAM, LPARAM) {
  FieldEditorState* state = LockFieldEditState(editor);
  if (!state) return 0;
  DWORD start = 0;
  DWORD end = 0;
  GetSelection(state->editor, &start, &end);
  const bool selection = start != end;
  StoreEditSelection(state);
  bool moveOn = false;
  if (!selection) {
    if (character == kBackspace) {
      if (state->caret > 0) {
        // The caret is still the one from before the deletion here. With caret 5 and anchor 6,
        // places 4 to 5 are selected, StoreEditSelection then sets the caret to 4, and moveOn
        // later brings it back to 5.
        SetSelection(state->editor, static_cast<WORD>(state->caret - 1), state->caret);
        // A number's integer part is right-aligned: what stood before the caret moves up to it.
        moveOn = (state->formatFlags & kMaskNumeric) && state->caret <= state->anchor;
      }
    } else {
      SetSelection(state->editor, state->caret, static_cast<WORD>(state->caret + 1));
    }
    StoreEditSelection(state);
  }
  ClearMaskSelection(state);
  RecountMaskDigits(state);
  state->text[kMaskTextSize - 1] = '\0';
  auto length = static_cast<WORD>(std::strlen(state->text));
  const char point = MaskDecimalSeparator();
  if (ShowsDecimals(state) && !std::strchr(state->text, point) && length < kMaskTextSize - 1) {
    state->text[length++] = point;
    state->text[length] = '\0';
  }
  state->textLength = length;
  if (!(state->formatFlags & kMaskNone)) {
    if (moveOn) {
      state->caret = Bounded(static_cast<WORD>(state->caret + 1));
    } else if (state->integerDigits == 0 && state->decimals == 0) {
      state->caret = state->anchor;
    } else if (selection) {
      // The cleared text is laid out before its index is turned back into a display position.
      LayOutMaskedDisplay(state);
      state->caret = GetMaskCharPos(state, state->selectionStart);
    }
  }
  UnlockFieldEditState(editor);
  return 1;
}

WORD AdjustCaretOverLiterals(const FieldEditorState* state, WORD p, SHORT direction) {
  if (state->formatFlags & kMaskNone) return p;
  const BYTE* f = state->positionFlags;
  const WORD lo = Bounded(state->firstCaret);
  const WORD hi = Bounded(static_cast<WORD>(state->lastInput + 1));
  WORD r = 0;
  if (direction < 0) {
    // Literals are crossed only while the places on both sides of the caret are literals, so a
    // caret touching an input place stays. In (___) ___ going left from 5 stops at 4, behind the
    // third blank, and going right from 5 stops at 6.
    r = std::max(Bounded(p), lo);
    while (r > lo && (f[r] & kPosSkip) && (f[r - 1] & kPosSkip)) --r;
    if (r == lo && (f[r] & kPosSkip))
      while (r < kMaskTextSize - 1 && (f[r] & kPosSkip)) ++r;
  } else {
    r = std::min(Bounded(p), hi);
    while (r < hi && r > 0 && (f[r] & kPosSkip) && (f[r - 1] & kPosSkip)) ++r;
    if (r == hi && (f[r] == 0 || (f[r] & kPosSkip)))
      while (r > 0 && (f[r - 1] & kPosSkip)) --r;
  }
  // The caret may not stand behind an untyped place marked kPosNotBehind, so it goes in front of
  // that place.
  if (r != 0 && (f[r - 1] & kPosNotBehind) && !(f[r - 1] & kPosTyped)) --r;
  return r;
}

WORD MaskRunLength(const FieldEditorState* state, WORD b) {
  WORD n = 1;
  while (b + n < kMaskTextSize && (state->positionFlags[b + n] & kPosRun)) ++n;
  return n;
}

void BlankMaskChar(FieldEditorState* state, WORD b, WORD a) {
  if (a >= kMaskTextSize - 1) return;
  WORD n = MaskRunLength(state, b);
  // The run cannot reach past the text's last place.
  n = std::min<WORD>(n, static_cast<WORD>(kMaskTextSize - 1 - a));
  // With a run of three, deleting the 1 of 123 leaves 23_.
  if (n > 1) std::memmove(state->text + a, state->text + a + 1, static_cast<size_t>(n - 1));
  state->text[a + n - 1] = kMaskBlank;
}

WORD IsMaskSpanBlank(const FieldEditorState* state, WORD a, WORD b) {
  const WORD t = MapInputToMaskPos(state, a);
  // An empty or reversed span counts as blank; the sum is made in 32 bits so that the cap at the
  // text's size holds.
  const DWORD end = std::min<DWORD>(DWORD{t} + (b > a ? b - a : 0), kMaskTextSize);
  for (DWORD i = t; i < end; ++i)
    if (state->text[i] != kMaskBlank) return 0;
  return 1;
}

LRESULT CompleteDateTimeGroup(FieldEditorState* state, WPARAM) {
  const BYTE* f = state->positionFlags;
  const WORD caret = Bounded(state->caret);
  auto inGroup = [f](WORD p) { return (f[p] & kPosRun) && !(f[p] & kPosLetter); };
  WORD b = caret;
  // A caret directly behind a group still belongs to it, as after its last digit is typed.
  if (!inGroup(b) && b > 0 && inGroup(static_cast<WORD>(b - 1))) --b;
  if (inGroup(b)) {
    WORD start = b;
    while (start > 0 && inGroup(static_cast<WORD>(start - 1))) --start;
    WORD end = b;
    while (end + 1 < kMaskTextSize - 1 && inGroup(static_cast<WORD>(end + 1))) ++end;
    const auto length = static_cast<WORD>(end - start + 1);
    const WORD index = MapInputToMaskPos(state, start);
    unsigned value = 0;
    bool digits = false;
    for (WORD i = index; i < index + length && i < kMaskTextSize - 1 && state->text[i]; ++i) {
      // Blanks are passed over, so 7_ and _7 both read as 7 and are written as 07.
      if (state->text[i] < '0' || state->text[i] > '9') continue;
      value = value * 10 + static_cast<unsigned>(state->text[i] - '0');
      digits = true;
    }
    if (index < state->inputCount && digits && index + length < kMaskTextSize) {
      // Only the first group of a twelve-hour time is the hour: 15 becomes 03 with the pm text, 0
      // becomes 12 with the am text.
      const bool hourGroup = (state->formatFlags & kMaskPaddedOther) && index == 0 && !state->hours24;
      if (hourGroup) {
        const bool afterNoon = value >= 12 && value < 24;
        value %= 12;
        if (value == 0) value = 12;
        const char* day = afterNoon ? state->pmText : state->amText;
        for (WORD k = 0; k < state->letterCount && state->inputCount + k < kMaskTextSize - 1; ++k)
          state->text[state->inputCount + k] = day[k] && k < kMaskSuffixRoom ? day[k] : kMaskBlank;
      }
      for (WORD k = length; k > 0; --k) {
        state->text[index + k - 1] = static_cast<char>('0' + value % 10);
        value /= 10;
      }
      // Separators carry flags but no run bit, and a flag of 0 ends the mask; there the caret
      // stays right behind the group.
      WORD next = static_cast<WORD>(end + 1);
      while (next < kMaskTextSize - 1 && f[next] && !(f[next] & kPosRun)) ++next;
      state->caret = f[next] ? next : static_cast<WORD>(end + 1);
      return 1;
    }
  }
  if (f[caret] & kPosLetter) {
    state->caret = Bounded(static_cast<WORD>(caret + 1));
    return 1;
  }
  return 0;
}
