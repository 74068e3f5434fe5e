// The macro steps through the field-reference passes: the texts with field placeholders, the field
// maps of Export and Import steps, the texts of a Mail step, the formulas of Run and Set steps and the
// key lists of Sort and Find Special steps follow renumbered fields, and pass 2 lets go of what
// vanished.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/macrorecords.h"
#include "wintypes.h"

// One step in the running pass (kPassRemap or kPassPrune).
void FixMacroStepFields(MMSTEP* step, WORD pass);
// Every step of every macro of the document.
void RemapMacroStepFields(DocumentData* document, WORD pass);
