// A text object edited in place: a text-control window laid over the object in the view pane (id
// 11111, properties "IsFSObject" with the object's index and "SCL" with the scale it was laid out at),
// its references shown by name while it is edited and stored again when the edit ends, when the
// block keeps plain text unless the text needs the formatted one (several runs, a field tag, a tab,
// paragraph settings of its own, a rotation). One object is edited at a time.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "user.h"
#include "wintypes.h"

// Flags of object message 15 for a text: start, end, repaint the frame around the window; cancel.
inline constexpr DWORD kTextEditStart = 0x0001;
inline constexpr DWORD kTextEditEnd = 0x0004;
inline constexpr DWORD kTextEditNothing = 0x0010;
inline constexpr DWORD kTextEditFrame = 0x0080;
inline constexpr DWORD kTextEditCancel = 0x1000;
// Editing is refused while the font is displayed smaller than this (twips).
inline constexpr LONG kLeastEditedFontTwips = 80;
// The window properties of the edit window.
inline constexpr char kTextEditObjectProp[] = "IsFSObject";
inline constexpr char kTextEditScaleProp[] = "SCL";

// Message 15: starts (answers 1, or 0 when refused), ends (answers the text's length), or repaints
// the frame.
LRESULT TextObjectEdit(ViewObjectEntry* object, DWORD flags, LPARAM parameter);
// Ends the object's edit when it is the one edited (kTextEditCancel: the block stays as it was).
void EndTextObjectEdit(ViewObjectEntry* object, DWORD flags);
// The window the object is edited in, or null.
HWND TextObjectEditWindow(const ViewObjectEntry* object);
BOOL IsTextObjectEdited(const ViewObjectEntry* object);
// Message 18: the window moved onto the object (and zoomed when the scale changed).
void RepositionTextEdit(ViewObjectEntry* object);
// Message 19.
LRESULT FocusTextEdit(ViewObjectEntry* object);
// Message 33: WM_CUT, WM_COPY, WM_PASTE to the edit window.
LRESULT TextEditWindowMessage(ViewObjectEntry* object, WORD message);
// Message 39: whether a command applies to the text (its edit window's state).
LRESULT TextCommandState(ViewObjectEntry* object, DWORD command, LPARAM editData);
// Message 43: the page-number, date, time or a chosen field's tag into the edit window's selection;
// any other command "<<>>".
LRESULT InsertTextTag(ViewObjectEntry* object, DWORD command);
// Message 86: the text (the parameter) in place of the edit window's selection.
LRESULT ReplaceTextEditSelection(ViewObjectEntry* object, LPCSTR text);
// The field kinds of the field, date and time tags in the edit window's selection (bit 1 << field
// type; the date tag bit 2, the time tag bit 3), 0 without any, and in *format (when given) their
// common display format, 0 when they differ or have none.
WORD GetSelectedFieldTypes(HWND window, WORD* format);
// Display Format (5544) while the object is edited: the selected tags' format edited and each tag
// given its field's instance for the new format. 0 when no tag is selected or nothing changed.
LRESULT EditTextTagFormat(ViewObjectEntry* object);
// The display format (0 none) given to every field, date and time tag of the edited text, the whole
// text selected. 0 when the object is not edited.
LRESULT FormatEditedTextTags(ViewObjectEntry* object, WORD format);
// Message 93: the field's tag, by name, in place of the edit window's selection.
LRESULT InsertTextFieldTag(ViewObjectEntry* object, DWORD fieldId);
// The font (null: kept) and the text colour (kNoColour: kept) on the edit window's selection while the
// object is edited, otherwise on the whole of its formatted text.
void ApplyTextFormat(ViewObjectEntry* object, const FontSpec* font, DWORD textColour);

// The view's context menu, shown on a right press in the edit window (the text control keeps the
// right button to itself); the frame registers it at start-up, null shows none.
void SetTextEditContextMenu(void (*show)());

// A text-control window given the object's text as an edit starts with it: a formatted text whole,
// a plain one in the object's font with the view's default stops; turned when the text is.
void LoadTextObjectIntoControl(ViewObjectEntry* object, HWND window);
// The object's block made again from the window's text as an ended edit makes it (plain unless the
// text needs the formatted block), its references taken as stored ones. FALSE without memory (the
// block kept).
BOOL StoreTextObjectFromControl(ViewObjectEntry* object, HWND window);

// The field chosen for an Insert Field (the Add Field dialog), 0 when cancelled.
using FieldTagChooser = DWORD (*)(HWND owner);
// Sets the chooser (null: the Add Field dialog); answers the previous one.
FieldTagChooser SetFieldTagChooser(FieldTagChooser chooser);
DWORD ChooseFieldForTag(HWND owner);

// The edit window's procedure put in front of the control's own: a blue one-pixel frame around it,
// Ctrl+click selects the sentence, Ctrl+double-click the line, the view is told (1540) when the
// caret's format changed, and timer 1234 runs while the button is held.
LRESULT CALLBACK TextEditorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
