// The one-line summary of a macro step's settings that the Define Macro dialog's step list shows in
// its Options column. While a page is edited the summary can take the live text of the page's edit
// controls, so that the row follows the typing.
#pragma once

#include "resource/macros/dialogcatalogue_macro.h"
#include "wintypes.h"

// The longest summary, in characters (the buffer holds one more for the end).
inline constexpr int kStepDescriptionLength = 170;

// Strings of the summaries.
inline constexpr UINT IDS_STEP_NO_WARNING = 8304;        // "No Warning Dialogs"
inline constexpr UINT IDS_STEP_DISCONNECT = 8305;        // "Disconnect"
inline constexpr UINT IDS_STEP_CURRENT_RECORD = 8306;    // "Current Record"
inline constexpr UINT IDS_STEP_FOUND_SET = 8307;         // "Found Set"
inline constexpr UINT IDS_STEP_FILE = 8308;              // "File: "
inline constexpr UINT IDS_STEP_EDIT_CUT = 8309;          // "Cut" ... 8313 "Select All"
inline constexpr UINT IDS_STEP_RECORDS_NEXT = 8314;      // "Next" ... 8322 "Duplicate"
inline constexpr UINT IDS_STEP_ZOOM_IN = 8327;           // "In", "Actual", "Out"
inline constexpr UINT IDS_STEP_TAB_SHIFT = 8330;         // "Shift"
inline constexpr UINT IDS_STEP_RUN_RETURN = 8331;        // " and return to the next line in this macro"
inline constexpr UINT IDS_STEP_RUN_IF = 8332;            // without an else branch
inline constexpr UINT IDS_STEP_RUN_IF_ELSE = 8333;       // with one
inline constexpr UINT IDS_STEP_SAVE_AS = 8334;           // "Velquist File as: %s"
inline constexpr UINT IDS_STEP_FIND_PAUSE = 8354;        // "and Pause for Input" ... 8357 "Refresh"
inline constexpr UINT IDS_STEP_FIND_NONE_FOUND = 8360;   // "and run %s when none found"
inline constexpr UINT IDS_STEP_FIND_SPECIAL = 8365;      // kinds 1 to 3
inline constexpr UINT IDS_STEP_REPLICATE = 8370;         // "from Server: %s to database: %s"
inline constexpr UINT IDS_STEP_VIEW_SWITCH = 8375;       // "Switch To: ", "Show: ", "Hide: "
inline constexpr UINT IDS_STEP_SET_EQUALS = 60;          // "="
inline constexpr UINT IDS_STEP_MAIL_DOCUMENT = 514;      // "Velquist View File", the program's
inline constexpr UINT IDS_STEP_MAIL_NO_DATABASES = 709;  // the data choices, 713 down to 709

// A Run step keeps the macro it runs in the low word of its number and the else branch's macro in the
// high word; its action word is the condition's action (0: it runs unconditionally, else one of the
// kRun...Action words, the string ids of their captions) and its option word the else branch's action,
// or bit 0 (return afterwards) for an unconditional step.

// The page's controls whose live text a summary takes while it is edited.
inline constexpr int kDescribedRecordNumber = 600;
inline constexpr int kDescribedRunCondition = 107;

// Writes the summary of the step into out (kStepDescriptionLength characters at most, then the end)
// and answers out. page: the window of the page being edited, null to take the stored values only.
// macros: the document's macro names for the steps that run a macro, null when none are known.
LPSTR DescribeMacroStep(LPSTR out, HWND page, const MacroStep& step, const MacroNameList* macros);
