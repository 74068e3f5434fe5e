// The selection bits of a change of drawing attributes: which members of a DrawAttributes block
// object message 7 (with kObjectSetFlag) and the design selection's attribute setter take.
#pragma once

#include "wintypes.h"

// Selection bits of an attribute change (the flags of object message 7 with kObjectSetFlag).
inline constexpr WORD kChangeLineColour = 0x0001;
inline constexpr WORD kChangeFillColour = 0x0002;
inline constexpr WORD kChangeLineWidth = 0x0004;
inline constexpr WORD kChangeColourIndexOnly =
    0x0008;  // colours keep only the low 10 bits of their high word
inline constexpr WORD kChangeTextColour = 0x2000;
inline constexpr WORD kChangeShadowColour = 0x4000;
inline constexpr WORD kChangeLineStyle = 0x8000;
