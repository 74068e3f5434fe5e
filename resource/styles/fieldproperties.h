// The properties of field-bound objects on the properties panel: field objects, picture fields,
// check boxes and radio buttons, and macro buttons. Each takes a spare word (ignored) and the query,
// answers 0 and reports through the query's status. Until their properties are built each answers
// the page-set key of its kind and that every other property does not apply (a set: status 1).
#pragma once

#include "resource/framework/listhelpers.h"
#include "resource/styles/propertyids.h"

int GetFieldObjectProperty(WORD spare, PropQuery* query);
int GetPictureFieldProperty(WORD spare, PropQuery* query);
int GetMacroButtonProperty(WORD spare, PropQuery* query);
// Named apart from the Field Format page's SetFieldObjectProperty (fieldobjectproperties.h).
int SetFieldObjectPanelProperty(WORD spare, PropQuery* query);
int SetPictureFieldProperty(WORD spare, PropQuery* query);
int SetMacroButtonProperty(WORD spare, PropQuery* query);

// The answer of a kind whose properties are still to come: its key for the page-set key, else
// status 1 (value 0).
int AnswerKindKeyOnly(LONG key, PropQuery* query);
// A set of a kind whose properties are still to come: status 1.
int AnswerSetNotApplied(PropQuery* query);
