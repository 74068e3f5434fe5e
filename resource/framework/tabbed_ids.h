// Ids of the step-by-step assistant's texts (resource/framework/tabbed.rc), shared by the script and
// the code.
#pragma once

#define IDS_ASSISTANT_FONT 643
#define IDS_KEY_ASSISTANT_TAB_MODE 838  // "iAssistantsWorkLikeZentWanted"
// The step titles are IDS_STEP_TEXT_BASE + the step kind (1 "Step %d: Fields" ...).
#define IDS_STEP_TEXT_BASE 35999
