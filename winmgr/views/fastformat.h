// Fast Format: the look of one object (or of the highlighted panel) captured as a style sheet, and
// given by the next click to the object or panel under it. While a style is held the pointer is a
// paint brush. The view state's Fast Format word is nonzero while a style is held; the sheet itself
// is kept here, one per view state.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/styles/styleclasses.h"
#include "user.h"

// Fast Format flipped: a held style is let go; otherwise the only selected object's look (with its
// panel's colours) or, without exactly one selected, the highlighted panel's is captured and the
// selection tool chosen. TRUE when a style is now held.
BOOL ToggleFastFormat(ViewState* state);
// Lets the held style go; 0.
int EndFastFormat(ViewState* state);
// The sheet (a copy) becomes the style held for the view state, as a capture would make it: what a
// grid captures of its selection's look.
void HoldFastFormatStyle(ViewState* state, const RStyleSheet& sheet);
// The style held for the view state, null when none.
const RStyleSheet* HeldFastFormatStyle(const ViewState* state);

// The held style given to the object over what it is now (its own look as the old style), the
// object redrawn; Fast Format then ends. FALSE when no style is held.
BOOL ApplyFastFormatToObject(ViewState* state, ViewObjectEntry* object);
// The held style's panel colours given to the panel; Fast Format then ends. FALSE when no style is
// held or the panel keeps no colours.
BOOL ApplyFastFormatToPanel(ViewState* state, const PanelPlacement& panel);

// The paint brush cursor.
HCURSOR FastFormatCursor();
