// The properties of field-bound objects on the properties panel: field objects, picture fields,
// check boxes and radio buttons, and macro buttons. Each getter and setter takes a spare word
// (ignored) and the query, answers 0 and reports through the query's status. What they do not
// answer themselves goes to the text properties (textproperties.h) and from there to every object's
// (objectproperties.h). Binding an object to a field from the panel goes through the field choosers
// the panel's pages hand over: a field list planted in each, whose window procedure rebinds.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "resource/framework/listhelpers.h"
#include "resource/styles/propertyids.h"
#include "user.h"

// What the setters need of the window side, which installs it at start-up; a member left null
// answers as noted.
struct FieldPropertyHost {
  // Where the object's list of values comes from (0x8000 the field's own, 0x100 and 0x200 the
  // data-entry style): 0 when it has none. None: 0.
  WORD (*valueListFlags)(ViewObjectEntry* object) = nullptr;
  // Runs the field definition from design mode starting at the field: the field chosen, kNoField
  // when none was, 0 after Cancel. None: 0.
  DWORD (*runFieldDefinition)(DWORD fieldId) = nullptr;
  // Turns the object into check boxes (form 2) or radio buttons (form 6) from its list values:
  // TRUE when it made any. None: FALSE.
  BOOL (*convertToButtons)(ViewObjectEntry* object, WORD form) = nullptr;
  // Runs "Define Radio Buttons" (radio TRUE) or "Define Checkbox" for the object's field. None:
  // nothing.
  void (*defineButtons)(ViewObjectEntry* object, BOOL radio) = nullptr;
  // Closes the pending design change after the panel rebound an object. None: nothing.
  void (*closeDesignChange)() = nullptr;
};
void SetFieldPropertyHost(const FieldPropertyHost* host);

int GetFieldObjectProperty(WORD spare, PropQuery* query);
int GetPictureFieldProperty(WORD spare, PropQuery* query);
int GetMacroButtonProperty(WORD spare, PropQuery* query);
// Named apart from the Field Format page's SetFieldObjectProperty (fieldobjectproperties.h), which
// it hands properties 22 and 125 to.
int SetFieldObjectPanelProperty(WORD spare, PropQuery* query);
int SetPictureFieldProperty(WORD spare, PropQuery* query);
int SetMacroButtonProperty(WORD spare, PropQuery* query);

// The list answers of field-bound objects: the table list (1), the label fonts (40), the
// "Settings for:" list; the rest the text objects'. Picture fields name themselves apart.
int AnswerFieldPropertyList(WORD spare, PropQuery* query);
int AnswerPictureFieldList(WORD spare, PropQuery* query);

// The chooser of property 2 to 5 refilled from the table chosen in the hidden table list, the
// field selected (the first when it is not listed), the list enabled only when a table is chosen.
// FALSE when the panel handed over no such chooser.
BOOL RefillFieldChooser(WORD property, DWORD selectedField);

// The window procedure put on each field chooser (the picture-position chooser too): a field picked
// in its list (control 2341) binds the selected objects to it, renaming a label that showed the old
// field's name; a panel's pick is kept in the panel data's pending field. The position button
// itself is the dialog framework's position picker (dlgprocs.h).
LRESULT CALLBACK PanelFieldListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr WORD kPanelFieldListId = 2341;
inline constexpr WORD kPanelTableListId = 2340;
inline constexpr WORD kPicturePositionId = 2347;
// The page set of a field object bound to a calculated field or a variable: no macros tab.
inline constexpr LONG kPageSetCalculatedField = 21;

// The answer of a kind whose properties are still to come: its key for the page-set key, else
// status 1 (value 0).
int AnswerKindKeyOnly(LONG key, PropQuery* query);
// A set of a kind whose properties are still to come: status 1.
int AnswerSetNotApplied(PropQuery* query);
