// The properties every object has, the per-kind getters and setters of the shapes, illustrations
// and OLE objects, and the getter of several objects or a group. Each takes a spare word (ignored)
// and the query, answers 0 and reports through the query's status.
#pragma once

#include "resource/framework/listhelpers.h"

// Until a kind's properties are built: the page-set key answers the page without a panel, every
// other property that it does not apply.
int AnswerPropertyNotApplicable(PropQuery* query);

int GetMultipleSelectionProperty(WORD spare, PropQuery* query);
// The setter chosen for several objects or a group when the snapshot was taken.
int SetMultipleSelectionProperty(WORD spare, PropQuery* query);
int GetBaseObjectProperty(WORD spare, PropQuery* query);
int GetEllipseProperty(WORD spare, PropQuery* query);
int GetRoundRectProperty(WORD spare, PropQuery* query);
int GetLineProperty(WORD spare, PropQuery* query);
int GetIllustrationProperty(WORD spare, PropQuery* query);
int GetOleObjectProperty(WORD spare, PropQuery* query);
int SetObjectProperty(WORD spare, PropQuery* query);
int EllipseSetter(WORD spare, PropQuery* query);
int RoundRectSetter(WORD spare, PropQuery* query);
int LineSetter(WORD spare, PropQuery* query);
int SetIllustrationProperty(WORD spare, PropQuery* query);
int OleObjectSetter(WORD spare, PropQuery* query);
