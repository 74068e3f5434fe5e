// The names of the macro step types: string 870 + type (type 25 has none).
#pragma once

#include <string>

#include "wintypes.h"

inline constexpr UINT kMacroStepNameBase = 870;

// The type's name from the string table; empty for a type without one, the empty step (-1) and
// types above 27.
std::string MacroStepName(SHORT type);
