// The stored finds the Find steps of a document's macros name, taken over into another document.
#pragma once

#include "wintypes.h"

struct DocumentData;

// Copies into the target each stored find that a Find step of the source's macros names, once (later
// steps naming it reuse the copy, whose use count grows by one a step), and makes each step name its
// copy; a step whose find could not be copied becomes an empty step. 0.
SHORT CopyMacroStoredFinds(DocumentData* target, DocumentData* source);
