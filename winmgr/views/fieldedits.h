// The field edit of a browse view in its least form: which object is edited and whether a field may
// be edited. No field editor window exists yet, so ending an edit only forgets the object, and
// moving between fields only ends the edit; every path that must end the edit before it goes on is
// complete with it.
#pragma once

#include "datamgr/records/viewstate.h"
#include "winmgr/views/recordinstances.h"
#include "wintypes.h"

// Ends the edit of the view's edited object; discard drops what was typed into the editor. 1 when
// it ended (or none was running), 0 when the object refused.
int EndFieldEdit(ViewState* state, BOOL discard);
// Starts the edit of the hit's field: the hit's instance becomes current first (committing the old
// record); 1 when the edit started.
int BeginFieldEdit(RecordHit* hit, WORD how, ViewState* state);
// Whether the hit's field may be edited (readOnly: what the object answers for its read-only
// setting); a refusal is shown only with report.
BOOL CanEditField(DWORD readOnly, const RecordHit* hit, BOOL report);
// Opens the pending edit of a new record (or a duplicate of the record's) in the table the layout
// repeats, at its first editable field; the answer of opening it, 0 when refused. No record is made
// until the field storage lands: it refuses.
int BeginNewRecordInTable(BYTE* record, const BandLayout* layout, BOOL duplicate, WORD* outFlags);
// Tab and Shift+Tab.
void MoveToNextField();
void MoveToPreviousField();
