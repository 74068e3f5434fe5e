// The ids of the properties that travel between the properties panel and the program.
#pragma once

#include "user.h"

// Asked when the panel refreshes: the page-set key of what is selected (the snapshot is taken then).
inline constexpr WORD kPropPageSetKey = 0xAE00;
// The page set of the page saying the selection has no panel.
inline constexpr LONG kPageSetNoPanel = 10;
// The host dialogs' value slots and extra slots, by slot number.
inline constexpr WORD kPropFirstSlot = 2000;
inline constexpr WORD kPropLastSlot = 2010;
inline constexpr WORD kPropFirstExtraSlot = 2100;
inline constexpr WORD kPropLastExtraSlot = 2105;
