// The masked editor's window procedure. The state block is locked for the length of each message;
// the deletions are the state's own (resource/views/maskedentry.h), so cut, clear, the Delete key
// and typing over a selection all delete alike. The edit control underneath only ever holds the
// display text, set through the "FSFld" procedure so that it is not taken for typed text.
#include "winmgr/views/maskededitor.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "resource/views/maskedentry.h"
#include "winmgr/views/entrymasks.h"
#include "winmgr/views/fieldeditors.h"

namespace {

constexpr WPARAM kCharBackspace = 8;
constexpr WPARAM kCharTab = 9;
constexpr WPARAM kCharClear = 12;
constexpr WPARAM kCharEnter = 13;
constexpr WPARAM kCharEscape = 27;
constexpr WORD kFormatOnInput = 0x8000;
// The low 15 bits of the format word are the format number and bit 15 asks for the mask: 0x8005
// means format 5, applied during input.
constexpr WORD kFormatNumber = 0x7FFF;
// lParam of WM_CHAR: the key is an extended one (the numeric keypad's Enter).
constexpr LPARAM kExtendedKey = 1 << 24;
constexpr UINT kEnterCommandId = 3403;

// Bounded so that the result is at most kMaskTextSize - 1, the last index of the buffer, even if
// the terminator is not there.
WORD Length(const char* text) {
  return static_cast<WORD>(strnlen(text, kMaskTextSize - 1));
}

bool IsDateOrTime(const FieldEditorState* s) {
  return (s->formatFlags & (kMaskPadded | kMaskPaddedOther)) != 0;
}

// The selection of the control, start first.
void Selection(HWND window, DWORD* start, DWORD* end) {
  *start = 0;
  *end = 0;
  CallEditorDefaultProc(window, EM_GETSEL, reinterpret_cast<WPARAM>(start), reinterpret_cast<LPARAM>(end));
  if (*start > *end) std::swap(*start, *end);
}

// Moves only the control's caret. The state's caret is separate, and RedisplayMaskedEdit puts the
// control back to that one, so a caller that wants the move to last stores it there too.
void SetCaret(HWND window, WORD caret) {
  CallEditorDefaultProc(window, EM_SETSEL, caret, caret);
}

// One position on from p, then over the literals and unreachable places; at the end one on.
WORD AdvanceCaret(const FieldEditorState* s, WORD p) {
  // With p at 2, a literal at 3 and an input place at 4, the answer is 4. If the flags at 4 were
  // zero, the scan would have run off the laid-out positions and the answer would be plain p + 1,
  // which is 3.
  WORD next = static_cast<WORD>(std::min<int>(p + 1, kMaskTextSize - 1));
  while (next < kMaskTextSize - 1 && s->positionFlags[next] && (s->positionFlags[next] & kPosSkip)) ++next;
  if (next >= kMaskTextSize - 1 || !s->positionFlags[next])
    return static_cast<WORD>(std::min<int>(p + 1, kMaskTextSize - 1));
  return next;
}

// Needed after each change to the typed text, since the length and the negative bit are derived
// from it. The other bits of sign are kept, among them kMaskPasting, which has to last through a
// whole paste.
void UpdateTypedLength(FieldEditorState* s) {
  s->text[kMaskTextSize - 1] = '\0';
  s->textLength = Length(s->text);
  s->sign = static_cast<BYTE>((s->sign & ~kMaskNegative) | (s->text[0] == '-' ? kMaskNegative : 0));
}

// The number picture's typed text from a value text: digits, the sign and the decimal character.
void TakeNumberText(FieldEditorState* s, const char* text) {
  // With "." as the decimal character, "$1,234.50" becomes "1234.50" and "1.2.3" becomes "1.23". A
  // minus counts only before anything else has been kept. The write index never runs ahead of the
  // read pointer, so text may be s->text itself, as SetText passes it.
  const char point = MaskDecimalSeparator();
  WORD n = 0;
  for (const char* c = text; *c && n < kMaskTextSize - 1; ++c) {
    const bool digit = std::isdigit(static_cast<unsigned char>(*c)) != 0;
    if (digit || (*c == '-' && n == 0) || (*c == point && !std::memchr(s->text, point, n))) s->text[n++] = *c;
  }
  s->text[n] = '\0';
}

// The value text the window answers: empty until a digit is typed.
WORD ValueText(FieldEditorState* s, char* out) {
  // Without a mask the typed text is the value. The copy takes the full buffer size, so out must
  // hold kMaskTextSize bytes.
  if (s->formatFlags & kMaskNone) {
    std::memcpy(out, s->text, kMaskTextSize);
    out[kMaskTextSize - 1] = '\0';
    return Length(out);
  }
  RecountMaskDigits(s);
  // A lone minus or decimal character has no digits and therefore answers as an empty value.
  if (s->integerDigits == 0 && s->decimals == 0) {
    out[0] = '\0';
    return 0;
  }
  return BuildEntryText(s, out);
}

// Entered with the state locked by MaskedEditWndProc, and releases that lock itself before
// redisplaying, because RedisplayMaskedEdit takes its own.
LRESULT SetText(HWND window, FieldEditorState* s, LPCSTR text) {
  std::memset(s->text, 0, sizeof s->text);
  // The buffer was zeroed and at most kMaskTextSize - 1 characters are copied, so the text stays
  // terminated even when it is cut short. A null text leaves the field empty.
  if (text) std::strncpy(s->text, text, kMaskTextSize - 1);
  if (!(s->formatFlags & kMaskNone)) {
    if (s->formatFlags & kMaskNumeric) {
      TakeNumberText(s, s->text);
      // The sign decides which flag tells whether decimals are shown. If they are and the text has
      // no decimal character, one is appended: "12" becomes "12.", so that decimals typed later
      // have something to follow.
      const BYTE needed = s->text[0] == '-' ? kMaskNegativeDecimals : kMaskPositiveDecimals;
      const char point = MaskDecimalSeparator();
      const WORD n = Length(s->text);
      if ((s->formatFlags & needed) && !std::strchr(s->text, point) && n < kMaskTextSize - 1) {
        s->text[n] = point;
        s->text[n + 1] = '\0';
      }
    } else {
      BuildEntryText(s, nullptr);
    }
  }
  UpdateTypedLength(s);
  LayOutEntryMask(s);
  s->caret = (s->formatFlags & kMaskNone) ? WORD{0} : s->anchor;
  UnlockFieldEditState(window);
  RedisplayMaskedEdit(window);
  return 0;
}

// Takes over the caller's lock like SetText. The value is built in a local buffer, so the state is
// already released when the caller's buffer is written.
LRESULT GetText(HWND window, FieldEditorState* s, UINT message, WPARAM size, LPARAM buffer) {
  char value[kMaskTextSize];
  const WORD n = ValueText(s, value);
  UnlockFieldEditState(window);
  if (message == WM_GETTEXTLENGTH) return n;
  auto* out = reinterpret_cast<char*>(buffer);
  if (!out || size == 0) return 0;
  // The size counts the terminator: for the value "123456" and size 5, "1234" is copied and 4 is
  // answered. Size 0 has returned above, as size - 1 would wrap round.
  const WORD copied = static_cast<WORD>(std::min<WPARAM>(n, size - 1));
  std::memcpy(out, value, copied);
  out[copied] = '\0';
  return copied;
}

// The clipboard's text typed character by character, the selection deleted first; misfits are
// dropped without a beep. 1 when text was pasted.
LRESULT Paste(HWND window) {
  if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(window)) return 0;
  std::string text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const auto* p = static_cast<const char*>(GlobalLock(data))) text = p;
    GlobalUnlock(data);
  }
  CloseClipboard();
  // The text is a copy by now, so the clipboard is closed before any character is typed, and an
  // empty text leaves the selection alone.
  if (text.empty()) return 0;
  DWORD start = 0;
  DWORD end = 0;
  Selection(window, &start, &end);
  if (start != end) DeleteMaskedText(window, WM_CLEAR, 0, 0, 0);
  if (FieldEditorState* s = LockFieldEditState(window)) {
    // TypeIntoMask runs once per message and learns of the paste only through this bit in the
    // state. It is cleared after the last character, or later typing errors would stay silent.
    s->sign |= kMaskPasting;
    UnlockFieldEditState(window);
  }
  // The cast to BYTE keeps characters from 0x80 up from being sign-extended in wParam: 0xE9 is
  // sent as 233.
  for (char c : text) SendMessage(window, WM_CHAR, static_cast<BYTE>(c), 0);
  if (FieldEditorState* s = LockFieldEditState(window)) {
    s->sign = static_cast<BYTE>(s->sign & ~kMaskPasting);
    UnlockFieldEditState(window);
  }
  return 1;
}

// The state's caret after a deletion, shown.
LRESULT Delete(HWND window, UINT message, WPARAM character) {
  const LRESULT done = DeleteMaskedText(window, message, character, 0, 0);
  if (done) RedisplayMaskedEdit(window);
  return done;
}

}  // namespace

// Reads the digit counts and the caret from the state, so RecountMaskDigits must have run since
// the last change. Take a numeric mask with inputCount 5, decimalCapacity 2, three integer digits
// and two decimals: a digit at the anchor gives accepted and integer, while one to the right of it
// gives accepted, decimal and full (0x0D).
WORD ClassifyMaskChar(const FieldEditorState* s, char c) {
  if (s->formatFlags & kMaskNone) return kMaskCharAccepted;
  const auto u = static_cast<unsigned char>(c);
  const bool numeric = (s->formatFlags & kMaskNumeric) != 0;
  const BYTE here = s->caret < kMaskTextSize ? s->positionFlags[s->caret] : BYTE{0};
  WORD r = 0;
  if (std::isalnum(u) && !std::isalpha(u)) {
    if (numeric && s->caret > s->anchor && s->decimalCapacity > 0) {
      r = kMaskCharAccepted | kMaskCharDecimal;
      if (s->decimals >= s->decimalCapacity) r |= kMaskCharFull;
    } else {
      r = kMaskCharAccepted | kMaskCharInteger;
      // Positional, date and time masks always overwrite.
      if (!numeric || s->integerDigits >= s->inputCount) r |= kMaskCharFull;
    }
    // A positional text that has reached the larger of the two lengths has no room left.
    if (!numeric && s->textLength >= std::max(s->fieldLength, s->inputCount)) r |= kMaskCharFull;
  }
  // Assigned rather than added: the sign and the decimal character take no digit place, so they
  // are neither integer, decimal nor full.
  if (numeric && (c == '-' || c == MaskDecimalSeparator())) r = kMaskCharAccepted;
  // A letter position takes any character, and it replaces the one there.
  if ((s->formatFlags & kMaskPaddedOther) && (here & kPosLetter)) r = kMaskCharAccepted | kMaskCharFull;
  // This bit can stand without the accepted bit. TypeIntoMask then does not store the character
  // but tries to complete the current group with it.
  if (IsDateOrTime(s) && (c == s->separator || c == ' ')) r |= kMaskCharSeparator;
  return r;
}

void InsertIntoPlaceholderGroup(FieldEditorState* s, WORD p, char c) {
  const WORD index = MapInputToMaskPos(s, p);
  if (index >= kMaskTextSize - 1) return;
  // With "12__" and '9' typed at index 0, the first blank is found at 2, two characters move right
  // and the text becomes "912_". A full group "1234" shifts nothing and becomes "9234".
  if (s->text[index] != kMaskBlank) {
    const WORD group = MaskRunLength(s, p);
    const WORD end = static_cast<WORD>(std::min<int>(index + group, kMaskTextSize - 1));
    for (WORD j = index; j < end && s->text[j]; ++j) {
      if (s->text[j] != kMaskBlank) continue;
      std::memmove(s->text + index + 1, s->text + index, j - index);
      break;
    }
  }
  s->text[index] = c;
}

// Takes its own lock, so callers release theirs first. Display text and caret are copied out,
// because the calls below send messages to the window whose handling locks the state again.
void RedisplayMaskedEdit(HWND window) {
  FieldEditorState* s = LockFieldEditState(window);
  if (!s) return;
  LayOutEntryMask(s);
  char display[kMaskTextSize];
  std::memcpy(display, s->display, sizeof display);
  const WORD caret = s->caret;
  UnlockFieldEditState(window);
  // Hidden and shown again without redrawing, so that the new text appears at once; as a move of
  // its place it keeps the keyboard, which hiding a window through ShowWindow hands to its parent.
  constexpr UINT kInPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
  SetWindowPos(window, nullptr, 0, 0, 0, 0, kInPlace | SWP_HIDEWINDOW);
  // Sent to the window instead, this would arrive at SetText, which calls this function again
  // without end.
  CallWindowProc(FieldEditWndProc, window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(display));
  // Setting the text puts the control's caret back at the start, so the caret has to follow it.
  SetCaret(window, caret);
  SetWindowPos(window, nullptr, 0, 0, 0, 0, kInPlace | SWP_SHOWWINDOW);
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

// Deletes the selection, classifies the character at the caret and changes the typed text, then
// moves the state's caret. The control is not updated here: HandleMaskedEditCommand redisplays
// afterwards.
LRESULT TypeIntoMask(HWND window, UINT, WPARAM character, LPARAM) {
  const auto c = static_cast<char>(character);
  DWORD start = 0;
  DWORD end = 0;
  Selection(window, &start, &end);
  if (start != end) {
    // Done before the state is locked below, as the deletion works from the window and changes the
    // state.
    DeleteMaskedText(window, WM_CLEAR, 0, 0, 0);
  }
  FieldEditorState* s = LockFieldEditState(window);
  if (!s) return 0;
  LayOutEntryMask(s);
  // Without a selection the control's caret counts, since a mouse click moves it without telling
  // the state. After a deletion the control's old position is out of date and the state's caret
  // stands.
  if (start == end) s->caret = static_cast<WORD>(std::min<DWORD>(end, kMaskTextSize - 1));
  const bool pasting = (s->sign & kMaskPasting) != 0;
  const bool numeric = (s->formatFlags & kMaskNumeric) != 0;
  RecountMaskDigits(s);
  // The caret is a position in the display text, literals included, while index is the matching
  // place in the typed text. Without a mask the two are the same.
  WORD index = (s->formatFlags & kMaskNone) ? s->caret : MapInputToMaskPos(s, s->caret);
  WORD kind = ClassifyMaskChar(s, c);
  bool beep = false;
  bool moved = false;
  if (!(kind & kMaskCharAccepted)) {
    // A separator or blank in a date or time is no error if it completes the group. The caret is
    // then left as it stands, hence moved.
    if (!(kind & kMaskCharSeparator) || !CompleteDateTimeGroup(s, character)) beep = !pasting;
    moved = true;
  } else {
    // The integer part is full and the caret stands at the decimal separator, so the digit goes on
    // into the decimals. With fieldLength 3 and "123" typed, a 4 becomes the first decimal; index
    // and kind are worked out again for the new place.
    if (numeric && (s->positionFlags[s->caret] & kPosSeparator) && s->integerDigits >= s->fieldLength &&
        std::isdigit(static_cast<unsigned char>(c))) {
      ++s->caret;
      index = MapInputToMaskPos(s, s->caret);
      kind = ClassifyMaskChar(s, c);
    }
    const char point = MaskDecimalSeparator();
    if (numeric && c == '-') {
      // A second minus takes the first one away again, wherever the caret is. Both moves include
      // the terminator: "5" becomes "-5" and then "5".
      if (s->text[0] == '-')
        std::memmove(s->text, s->text + 1, Length(s->text));
      else if (Length(s->text) < kMaskTextSize - 1) {
        std::memmove(s->text + 1, s->text, Length(s->text) + 1U);
        s->text[0] = '-';
      }
      UpdateTypedLength(s);
      LayOutEntryMask(s);
      s->caret = s->anchor;
      moved = true;
    } else if (numeric && c == point) {
      // The decimal character is taken only at the separator itself, where it steps the caret past
      // it. If the text already has one, for instance from SetText, none is added.
      if (s->positionFlags[s->caret] & kPosSeparator) {
        // The decimals begin: the typed text takes the decimal character they follow.
        const WORD n = Length(s->text);
        if (!std::strchr(s->text, point) && n < kMaskTextSize - 1) {
          s->text[n] = point;
          s->text[n + 1] = '\0';
        }
        ++s->caret;
      } else {
        beep = !pasting;
      }
      moved = true;
    } else {
      const WORD typed = Length(s->text);
      // Brings the caret from a literal to the display place that belongs to index, so that the
      // flags tested below are those of the place being filled.
      if (!(s->formatFlags & kMaskNone)) s->caret = GetMaskCharPos(s, index);
      const bool room = !(kind & kMaskCharFull);
      // Inside the typed text there are three cases: an optional group shifts within itself, a
      // full mask overwrites, and otherwise the rest moves right. For "123" with '9' at index 1,
      // full gives "193" and room gives "1923".
      if (index < typed) {
        if (!(s->formatFlags & kMaskNone) && (s->positionFlags[s->caret] & kPosRun)) {
          InsertIntoPlaceholderGroup(s, s->caret, c);
        } else if (kind & kMaskCharFull) {
          s->text[index] = c;
        } else if (typed < kMaskTextSize - 1) {
          std::memmove(s->text + index + 1, s->text + index, typed - index + 1U);
          s->text[index] = c;
        }
      } else if ((room || (s->caret <= s->lastInput && typed < s->fieldLength)) &&
                 typed < kMaskTextSize - 1) {
        // Appended at the end of the typed text, not at index, so a caret further right leaves no
        // gap in the text.
        s->text[typed] = c;
        s->text[typed + 1] = '\0';
      } else {
        beep = !pasting;
        // While pasting, beep stays false for a refused character, so moved is what keeps the
        // caret from stepping on.
        moved = true;
      }
    }
  }
  if (!beep) {
    UpdateTypedLength(s);
    LayOutEntryMask(s);
    RecountMaskDigits(s);
    if (!moved) {
      // A digit that found room in the integer part keeps the caret at the anchor, so further
      // digits come in there and push the earlier ones left. Decimals, overwritten digits and
      // positional characters step the caret on.
      const bool rightAligned = numeric && (kind & kMaskCharInteger) && !(kind & kMaskCharFull);
      if (s->formatFlags & kMaskNone)
        ++s->caret;
      else if (rightAligned)
        s->caret = s->anchor;
      else
        s->caret = AdvanceCaret(s, s->caret);
    }
  }
  UnlockFieldEditState(window);
  if (beep) {
    MessageBeep(static_cast<UINT>(-1));
    return 1;
  }
  return 1;
}

// An answer of 0 makes MaskedEditWndProc offer the message to the navigation keys and then to the
// "FSFld" procedure.
LRESULT HandleMaskedEditCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  FieldEditorState* s = LockFieldEditState(window);
  if (!s) return 0;
  // The lock only proves that there is a state; the functions called below take their own.
  UnlockFieldEditState(window);
  switch (message) {
    case WM_CHAR:
      if (wParam == kCharBackspace || wParam == kCharClear) return Delete(window, WM_CHAR, wParam);
      TypeIntoMask(window, message, wParam, lParam);
      RedisplayMaskedEdit(window);
      return 1;
    case WM_CUT:
      // Copied first, while the selected text is still in the control.
      CallEditorDefaultProc(window, WM_COPY, 0, 0);
      return Delete(window, WM_CLEAR, 0);
    case WM_PASTE: {
      const LRESULT pasted = Paste(window);
      RedisplayMaskedEdit(window);
      return pasted;
    }
    case WM_CLEAR:
      return Delete(window, WM_CLEAR, 0);
    default:
      return 0;
  }
}

LRESULT HandleMaskedNavigationKey(HWND window, UINT message, WPARAM key, LPARAM lParam) {
  // With Shift held these keys extend the selection, which is left to the control.
  if (message != WM_KEYDOWN || GetKeyState(VK_SHIFT) < 0) return 0;
  if (key != VK_HOME && key != VK_END && key != VK_LEFT && key != VK_RIGHT) return 0;
  FieldEditorState* s = LockFieldEditState(window);
  if (!s) return 0;
  LayOutEntryMask(s);
  WORD caret = 0;
  if (key == VK_HOME) {
    caret = AdjustCaretOverLiterals(s, s->firstCaret, -1);
  } else if (key == VK_END) {
    caret = (s->formatFlags & kMaskNone) ? s->textLength
                                         : AdjustCaretOverLiterals(s, static_cast<WORD>(s->lastInput + 1), 1);
  } else {
    UnlockFieldEditState(window);
    // The control makes the move first and the result is then corrected over the literals. The
    // lock is released around the call and the state looked up afresh afterwards.
    CallEditorDefaultProc(window, message, key, lParam);
    DWORD start = 0;
    DWORD end = 0;
    Selection(window, &start, &end);
    s = LockFieldEditState(window);
    // The control has already acted on the key, so it counts as handled even without a state.
    if (!s) return 1;
    const auto at = static_cast<WORD>(std::min<DWORD>(key == VK_LEFT ? start : end, kMaskTextSize - 1));
    caret = AdjustCaretOverLiterals(s, at, key == VK_LEFT ? -1 : 1);
  }
  // Stored in the state as well, or the next redisplay would put the caret back where it was.
  s->caret = caret;
  UnlockFieldEditState(window);
  SetCaret(window, caret);
  return 1;
}

// The messages that set or read the text are answered from the state, and keys and editing
// commands go through the two handlers. What they do not take goes on to the "FSFld" procedure, as
// does everything once there is no state.
LRESULT CALLBACK MaskedEditWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  FieldEditorState* s = LockFieldEditState(window);
  if (!s) return CallWindowProc(FieldEditWndProc, window, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY: {
      // Unlocked before it is freed. The window has owned the block since AttachEntryMaskFor set
      // the property, and this is where it ends.
      UnlockFieldEditState(window);
      HANDLE block = RemoveProp(window, kFieldEditorStateProp);
      if (block) GlobalFree(block);
      return CallWindowProc(FieldEditWndProc, window, message, wParam, lParam);
    }
    case WM_SETTEXT:
      return SetText(window, s, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return GetText(window, s, message, wParam, lParam);
    default:
      break;
  }
  // The handlers below lock the state themselves, so the lock is not held across them.
  UnlockFieldEditState(window);
  if (message == WM_CHAR) {
    if (wParam == kCharEnter && (lParam & kExtendedKey)) {
      HWND view = GetParent(window);
      return view ? SendMessage(view, WM_COMMAND, kEnterCommandId, 0) : 0;
    }
    // The ES_AUTOVSCROLL style is what marks an editor of several lines here.
    const bool severalLines = (GetWindowLong(window, GWL_STYLE) & ES_AUTOVSCROLL) != 0;
    if (wParam == kCharTab || wParam == kCharEscape || (wParam == kCharEnter && !severalLines) ||
        GetKeyState(VK_CONTROL) < 0)
      return CallWindowProc(FieldEditWndProc, window, message, wParam, lParam);
    // Only an editor of several lines gets here; Enter is swallowed, so no line break enters the
    // typed text.
    if (wParam == kCharEnter) return 1;
  }
  // The Delete key deletes as clear does, with Shift as cut does, whatever the control itself sends.
  if (message == WM_KEYDOWN && wParam == VK_DELETE)
    return HandleMaskedEditCommand(window, GetKeyState(VK_SHIFT) < 0 ? WM_CUT : WM_CLEAR, 0, 0);
  if (HandleMaskedEditCommand(window, message, wParam, lParam) ||
      HandleMaskedNavigationKey(window, message, wParam, lParam))
    return 1;
  return CallWindowProc(FieldEditWndProc, window, message, wParam, lParam);
}

BOOL AttachEntryMask(HWND editor, DocumentData* document, DWORD fieldId, WORD formatWord) {
  const FieldDescriptor* f = document ? GetFieldDescriptor(document, fieldId) : nullptr;
  if (!editor || !f || !(formatWord & kFormatOnInput)) return FALSE;
  // Only the format number is passed on, with bit 15 removed.
  return AttachEntryMaskFor(editor, document, fieldId, f->type, f->length, formatWord & kFormatNumber);
}

BOOL AttachEntryMaskFor(HWND editor, DocumentData* document, DWORD fieldId, WORD type, WORD length,
                        WORD number) {
  const bool dated = type == EXPR_DATE || type == EXPR_TIME;
  // Dates and times are masked even with format number 0; number and text fields need a format,
  // and other types get no mask.
  if (!editor || (!dated && !(number && (type == EXPR_NUMBER || type == EXPR_TEXT)))) return FALSE;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(FieldEditorState));
  if (!block) return FALSE;
  auto* s = static_cast<FieldEditorState*>(GlobalLock(block));
  if (!s) {
    GlobalFree(block);
    return FALSE;
  }
  s->editor = editor;
  s->document = document;
  s->fieldId = fieldId;
  s->fieldType = type;
  s->fieldLength = length;
  s->formatNumber = number;
  // Works from the fields set above, so they must be filled in first. The rest of the block starts
  // as zeros.
  SetUpEntryMask(s);
  const bool masked = s->formatFlags != 0;
  GlobalUnlock(block);
  // A format that gives no mask leaves the plain editor, which shows what is typed.
  if (!masked) {
    GlobalFree(block);
    return FALSE;
  }
  FieldEditorServices services;
  services.numericLayout = &LayOutEntryMask;
  services.maskLayout = &LayOutEntryMask;
  services.previousProcedure = &FieldEditWndProc;
  SetFieldEditorServices(&services);
  // The property comes before the procedure, so that the first message MaskedEditWndProc receives
  // already finds its state. From here on the block belongs to the window.
  SetProp(editor, kFieldEditorStateProp, block);
  SetWindowLongPtr(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MaskedEditWndProc));
  return TRUE;
}
