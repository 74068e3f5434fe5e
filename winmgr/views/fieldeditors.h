// The windows a field is edited in: an "FSFld" edit control placed over the field's painted value.
// Its procedure hands the keys that leave a field to the view (or grid) it lies in, keeps typing
// within the field's length, and selects a memo's sentence or paragraph on Ctrl+click and
// Ctrl+double-click. FieldObjectEdit is a field object's answer to the edit message: it makes the
// editor, hands back its text and ends it with the value stored.
#pragma once

#include <string>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "user.h"
#include "wintypes.h"

struct FieldEditContext;

// The window properties of an editor: the 1-based object that owns it.
inline constexpr char kEditorObjectProp[] = "IsFSObject";

// The window procedure of "FSFld" (RegisterEditClasses gives it the class).
LRESULT CALLBACK FieldEditWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Makes an "FSFld" window (style, rectangle in the parent's client pixels) and shows it. fieldId and
// formatWord name the field and its data entry format (bit 15 set: it has one, bits 0-14 its number):
// a date or time field, or a number or text field with a format number, gets its entry mask.
HWND CreateFieldEditWindow(DWORD style, const RECT& rect, HWND parent, int id, HINSTANCE instance,
                           DWORD fieldId, WORD formatWord);
// The editor's length limits: number fields their length and (above 0) decimals, text fields their
// length; other fields none.
void SetFieldLengthLimits(HWND window, DocumentData* document, DWORD fieldId);
// Takes the editor's limits off again.
void RemoveFieldLengthLimits(HWND window);
// The first line a multi-line editor shows (the edit control's own answer); 0 without a window.
int FirstVisibleLine(HWND editWindow);

// A field object's answer to object message 15 (flags kEdit..., winmgr/views/fieldedits.h; context:
// the FieldEditContext*). A create answers 1 when an editor was made; an end answers 0 when the edit
// ended, nonzero when the value was refused (the editor stays); a text request answers the text as a
// global block.
LRESULT FieldObjectEdit(ViewObjectEntry* object, DWORD flags, LPARAM context);

// What the value-list drop-down shares with the plain editor: the pane, grid or tab host that the
// keys leaving a field go to (null none); the field's value as an editor shows it; the object's
// rectangle in the pane's pixels; the typed text stored for the context's record (a memo as its
// value), nonzero when refused; the metrics in pixels of the font (null: the pane's own) on the pane.
HWND FindFieldLeavingTarget(HWND window);
TEXTMETRIC PaneFontMetrics(HWND pane, HFONT font);
std::string EditedFieldText(DWORD fieldId, BYTE* record);
RECT FieldObjectPixels(ViewObjectEntry* object);
LRESULT StoreEditedText(const std::string& text, const FieldEditContext& context);
