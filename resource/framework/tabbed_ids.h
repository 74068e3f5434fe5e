// Ids of the step-by-step assistant's texts (resource/framework/tabbed.rc) and of the controls it finds
// in an assistant's template (resource/assistants/catalogue_assistants.rc), shared by the scripts and
// the code.
#pragma once

#define IDC_ASSISTANT_NAME 114  // the view's name, where the assistant asks for it
#define IDC_ASSISTANT_TEXT 117
#define IDC_ASSISTANT_NEXT 118
#define IDC_ASSISTANT_BACK 119
#define IDC_ASSISTANT_TABS 122
#define IDC_ASSISTANT_SAMPLE 200

#define IDS_ASSISTANT_FONT 643
#define IDS_KEY_ASSISTANT_TAB_MODE 838  // "iAssistantsWorkLikeZentWanted"
// The step titles are IDS_STEP_TEXT_BASE + the step kind (1 "Step %d: Fields" ...).
#define IDS_STEP_TEXT_BASE 35999
