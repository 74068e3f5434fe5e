// The record in which every property value travels between the properties panel and its host, in
// both directions: the panel asks for a value or a list, the host answers it or applies it.
#pragma once

#include "wintypes.h"

struct PropQuery {
  WORD property;
  WORD length;      // the caller's buffer size, or the length needed
  WORD status;      // on input 10 asks for a list; on output 1 does not apply, 2 answered, 4 mixed,
                    // 6 no buffer given, 7 buffer too small
  BYTE* value;      // the caller's buffer for text and list answers
  LONG number = 0;  // an integer value, both ways (-1 when the selection is mixed)
};
inline constexpr WORD kQueryNotApplicable = 1;
inline constexpr WORD kQueryAnswered = 2;
inline constexpr WORD kQueryMixed = 4;
inline constexpr WORD kQueryAsksList = 10;
inline constexpr WORD kQueryNoBuffer = 6;
inline constexpr WORD kQueryTooSmall = 7;

// A list answer (PanelListBlock): a header of this size whose last 32-bit word is the item count,
// then per item its text (zero-ended), its 32-bit value and twelve more bytes; the bytes asked per
// item are its text's length and these.
inline constexpr DWORD kPanelListHeader = 32;
inline constexpr DWORD kPanelListPerItem = 18;
inline constexpr DWORD kPanelListCountAt = 28;
inline constexpr DWORD kPanelListItemTail = 16;
