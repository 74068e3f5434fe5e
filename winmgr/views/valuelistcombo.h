// The drop-down over a field shown with a value list while it is edited: a choose-only list or a
// type-or-choose box whose edit part is a field editor. A chosen displayed value (a name standing
// for a code of the list's table) is stored as the value it stands for; a displayed value no record
// holds any more is refused and the list stays open.
#pragma once

#include <string>

#include "datamgr/documents/viewrecord.h"
#include "user.h"
#include "winmgr/views/fieldedits.h"
#include "wintypes.h"

// The window procedure the drop-down runs under: its parts keep the system's colours, and the keys
// that leave a field go to the view as from a field editor.
LRESULT CALLBACK ValueListComboProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The drop-down's list part (its "A&$Mrk!." property), null when it has none.
HWND GetValueListPart(HWND combo);
// Takes the list part's property off and destroys the drop-down.
void DestroyValueList(HWND combo);
// Whether the window is a field's drop-down.
BOOL IsValueListEditor(HWND window);

// The value of storedField in the first record of its table whose displayedField shows the text,
// formatted for display: 1 found (out holds it), 0 when no record shows it or the two fields cannot
// be looked up together (not of one table, a memo or picture shown). out is left empty then.
int LookUpListStoredValue(DWORD displayedField, DWORD storedField, LPCSTR text, std::string* out);

// Message 15 for a field object with a value list: the create makes and shows the drop-down (1; 0
// for an object without room), the end stores the chosen or typed value (nonzero: refused, the list
// stays), the text request answers the chosen item's or the typed text (null: nothing chosen).
LRESULT CreateValueListEditor(ViewObjectEntry* object, DWORD flags, FieldEditContext* context);
LRESULT EndValueListEditor(ViewObjectEntry* object, DWORD flags, FieldEditContext* context);
HGLOBAL ValueListEditorText(HWND combo);
