// Evaluating a display format on one value. A display format is a block: its total size, the offset
// in its code of the placeholder field "X" that stands for the value (0xFFFF none), then the compiled
// code; its formula turns the value into text (NumToText, DateToText, TimeToText, Upper, ...).
#pragma once

#include "expr/velqexpr.h"
#include "wintypes.h"

inline constexpr WORD kFormatBlockHeaderSize = 4;
inline constexpr WORD kFormatWithoutPlaceholder = 0xFFFF;

// The key part a field-value callback hands over: a flag byte (bit 7 blank), then the value of the
// part's type in its key length (a text: that many characters).
struct KeyValuePart {
  const BYTE* part;
  WORD valueType;
  WORD keyLength;
};

// The field-value callback (FieldValueProc) that delivers the KeyValuePart its context points at for
// the one field an expression refers to. -1 for a type without a key form (memo, picture).
SHORT ReadKeyValue(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context);

// Runs the format on the value (its type and declared length in the description, the data a flag
// byte and the value), the placeholder bound to the value's type and length while it runs. *length
// holds the room (characters, without the zero) on entry and the text's length on return: 0 with an
// empty text when the result is not text or does not fit. 0, or the formula library's error.
SHORT EvaluateFormatSample(const ExprValueDesc* value, BYTE* block, const BYTE* data, WORD* length,
                           LPSTR out);
