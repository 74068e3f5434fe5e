// The option panels of the Field Definition dialog that belong to the dialog itself (Pixelane
// Options, Variable Options, no options; the field options' panels are resource/fielddefinition/fldopt.h's),
// and the owner drawing of the field options' tab box. Each panel is a child dialog that answers kPanelLoad,
// kPanelValidate, kPanelDiscard and kPanelCommit (resource/fielddefinition/flddefstate.h).
#pragma once

#include "resource/fielddefinition/flddefstate.h"
#include "user.h"

// Pixelane block states.
inline constexpr WORD kPixelaneChanged = 1;
inline constexpr WORD kPixelaneNoObjectClasses = 2;

// Parameter: a PixelanePanelBlock.
INT_PTR CALLBACK PixelaneOptionsPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
// Parameter: a VariablePanelBlock.
INT_PTR CALLBACK VariableOptionsPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
// Memo fields and the panels still to come: always valid, nothing to commit.
INT_PTR CALLBACK NoOptionsPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);

// The Variable Options panel's OK: the type and text of the panel stored as a new variable options
// record in the document's pool (the old one freed), a change reported to the dialog with bit 8.
// Nonzero when stored or unchanged.
BOOL VariableOptionsCommand(HWND panel, const VariablePanelBlock* block);

// Owner drawing of tab box 106: the item's height (bitmap, label and 2 pixels) and its picture above
// its label.
void MeasureOptionTab(HWND tabBox, MEASUREITEMSTRUCT* item);
void DrawOptionTab(const DRAWITEMSTRUCT* item);
