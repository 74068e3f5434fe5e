// The browse-mode field editor's state for a field with a data-entry format (a mask of literal and
// input positions, or a number layout), and the editor services that deleting text in it relies
// on. The editor window itself lives with the view windows above; what it installs here
// (SetFieldEditorServices) stands in until then as noted at each.
//
// Two kinds of position: a display position counts every character of the display text, literals
// included; a text index counts the typed characters only. Every index into the text and the
// position flags is bounded by kMaskTextSize, so a position a caller passes past the end stands for
// the end.
#pragma once

#include "user.h"

struct DocumentData;

inline constexpr WORD kMaskTextSize = 256;
// The room of a time mask's day-half texts.
inline constexpr WORD kMaskSuffixRoom = 9;
// The editor window's property naming the state's moveable global block.
inline constexpr char kFieldEditorStateProp[] = "hFE";

// Format flags.
inline constexpr BYTE kMaskCountsInput = 0x01;  // digits counted as typed characters
inline constexpr BYTE kMaskNumeric = 0x02;      // a number layout
inline constexpr BYTE kMaskNone = 0x04;         // no mask: positions need no mapping
inline constexpr BYTE kMaskPadded = 0x08;       // padded with "_" when a deletion reaches the end
inline constexpr BYTE kMaskPaddedOther = 0x10;  // as kMaskPadded
inline constexpr BYTE kMaskPositiveDecimals = 0x20;
inline constexpr BYTE kMaskNegativeDecimals = 0x40;
// The sign byte's bits: the value is negative; pasted characters are being typed.
inline constexpr BYTE kMaskNegative = 0x01;
inline constexpr BYTE kMaskPasting = 0x80;

// Position flags.
inline constexpr BYTE kPosSkip = 0x01;          // the caret passes over it (a literal or placeholder)
inline constexpr BYTE kPosNotBehind = 0x02;     // the caret may not stand behind it unless typed
inline constexpr BYTE kPosDecimalPlace = 0x04;  // a decimal place of a number layout
inline constexpr BYTE kPosSeparator = 0x08;     // the decimal separator of a number layout
inline constexpr BYTE kPosLetter = 0x10;        // a letter of a time mask's day-half text
inline constexpr BYTE kPosRun = 0x20;           // continues the run of the position before it
inline constexpr BYTE kPosTyped = 0x80;         // shows a typed character
inline constexpr char kMaskBlank = '_';

struct FieldEditorState {
  HWND editor;  // the edit control
  BYTE formatFlags;
  BYTE sign;
  char text[kMaskTextSize];  // typed characters, "_" for an input position not yet filled
  WORD textLength;
  WORD selectionStart;  // text indexes
  WORD selectionEnd;
  WORD caret;                         // display position
  WORD anchor;                        // where entry starts; for a number layout the decimal separator
  WORD firstCaret;                    // lowest display position the caret may take
  BYTE positionFlags[kMaskTextSize];  // one per display position
  WORD lastInput;                     // the caret may stand at most one beyond it
  WORD inputCount;                    // input positions of the mask
  WORD integerDigits;                 // kept by RecountMaskDigits; both 0 when nothing is typed
  WORD decimals;
  // What the mask is built from: the field, its data-entry format and the pieces taken from them.
  DocumentData* document;
  DWORD fieldId;
  WORD fieldType;
  WORD fieldLength;             // a number field's integer digits
  WORD formatNumber;            // 1-based in the document's display formats, 0 none
  BYTE picture[kMaskTextSize];  // the codes of the positive part
  WORD pictureLength;
  BYTE negative[kMaskTextSize];  // the codes of the negative part
  WORD negativeLength;           // 0: the picture has none
  WORD textCase;                 // free-form text: the text function's number
  WORD trailingLiterals;         // of the positive part (firstCaret counts its leading ones)
  WORD negativeLeading;
  WORD negativeTrailing;
  WORD timeUnit;  // TimeMaskPrecision
  char amText[kMaskSuffixRoom];
  char pmText[kMaskSuffixRoom];
  BYTE hours24;
  char separator;        // of the date or time groups
  WORD decimalCapacity;  // decimal places of a number layout
  WORD letterCount;      // letter places of a time mask
  WORD dateOrder;        // 0 month first, 1 day first, 2 year first
  BYTE fourDigitYears;
  WORD valueYear;               // the year the value had when the edit began, 0 none
  char valueYearDigits[3];      // its two digits as a short-year mask showed them
  char display[kMaskTextSize];  // the display text last laid out
};

// What the editor installs.
struct FieldEditorServices {
  // Lays the display text and position flags out again from the typed text: the number layout
  // and the other masks. None: the layout is left as it stands.
  void (*numericLayout)(FieldEditorState* state) = nullptr;
  void (*maskLayout)(FieldEditorState* state) = nullptr;
  // The procedure the edit control had before the editor subclassed it. None: the control's own.
  WNDPROC previousProcedure = nullptr;
};
void SetFieldEditorServices(const FieldEditorServices* services);

// The state named by the editor's property, locked; null when it has none.
FieldEditorState* LockFieldEditState(HWND editor);
void UnlockFieldEditState(HWND editor);

// Sends a message to the edit control's own procedure, past the editor's.
LRESULT CallEditorDefaultProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam);

// The text index of display position n: the typed positions before it, one more past the decimal
// separator of a number layout, one more for a leading "-"; n itself without a mask.
WORD MapInputToMaskPos(const FieldEditorState* state, WORD n);
// Removes the selected characters from the text: inside a run each is blanked (BlankMaskChar), the
// characters behind closing up; from the first selected position outside a run the rest of the
// selection is cut out, the padded kinds padding with "_" when nothing typed followed it.
void ClearMaskSelection(FieldEditorState* state);
// Sets the integer-digit and decimal counts from the text; the input-counting kinds count their
// typed characters as digits.
void RecountMaskDigits(FieldEditorState* state);
// The display position behind the n-th typed character and the literals after it; with none before
// it, the first caret position adjusted over literals; n itself without a mask.
WORD GetMaskCharPos(FieldEditorState* state, WORD n);
// The international decimal separator that a number's text holds.
char MaskDecimalSeparator();
// The number layout or the other layout, as the format flags say.
void LayOutMaskedDisplay(FieldEditorState* state);
// Writes into the typed text the date value of the edited field in the view's current record: two
// digits for month and day and the year with four digits (two, modulo 100, without the four-digit-year
// setting) in the international date order, without separators; a blank value gives "_" for every
// input position. The value's year is kept for a short-year mask. The length.
WORD DateValueToMaskText(FieldEditorState* state);
