// What the links to other programs do to a macro's steps when the macros go to another document: a
// step's references to those programs adjusted for the target. That adjustment is not built yet: a
// step stays as it is and the answer says it was not adapted. The adapter that will do it is
// installed with SetMacroStepAdapter.
#pragma once

#include "classlib/map.h"
#include "datamgr/documents/macrorecords.h"
#include "wintypes.h"

struct DocumentData;

// Adapts one step for the target (map: the merge's old and new view names, null when none); TRUE
// when it was adapted.
using MacroStepAdapter = BOOL (*)(DocumentData* target, const CMapStringToString* map, MMSTEP* step);
// Installs the adapter (null: none); answers the previous one.
MacroStepAdapter SetMacroStepAdapter(MacroStepAdapter adapter);
// The installed adapter's answer; FALSE, the step unchanged, without one.
BOOL AdaptMacroStep(DocumentData* target, const CMapStringToString* map, MMSTEP* step);
