// The Define Macro dialog's list of the macro's steps: a two-column grid (step name, one-line
// description), refilled from the dialog's steps, with Clear All and the repaint of the step page area.
// The descriptions are the steps' summaries (macrostepdescriptions.h) unless another describer is
// installed (SetMacroStepDescriber).
#pragma once

#include "resource/macros/dialogcatalogue_macro.h"

inline constexpr int kStepListGrid = IDC_DEFINE_MACRO_STEPS;
inline constexpr int kClearAllSteps = IDC_DEFINE_MACRO_CLEAR_ALL;
// Room of a step's name and of its description.
inline constexpr int kStepNameRoom = 39;
inline constexpr int kStepDescriptionRoom = 172;

// Writes the step's one-line description into text (size bytes, always ended).
using MacroStepDescriber = void (*)(const MacroStep& step, LPSTR text, int size);
// Installs the builder (null: the steps' own summaries); answers the previous one.
MacroStepDescriber SetMacroStepDescriber(MacroStepDescriber describer);

// Refills the list from the dialog's steps: a row a step, and an empty row after a last step that is
// not the empty step; the first cell made current.
void RefreshMacroStepList(RDefineMacroDialog* dialog);
// The current step's row shows the description (the other rows and the current cell stay).
void SetCurrentStepDescription(RDefineMacroDialog* dialog, LPCSTR description);
// Cuts the macro down to one empty step and refills the list; the macro is changed.
void ClearAllMacroSteps(RDefineMacroDialog* dialog);
// Repaints the area the current step's page is shown in.
void RepaintStepPage(RDefineMacroDialog* dialog);
