#include "winmgr/views/fieldedits.h"

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "winmgr/views/currentview.h"

int EndFieldEdit(ViewState* state, BOOL discard) {
  (void)discard;
  if (!state) return 1;
  state->currentObject = 0;
  state->editWindow = nullptr;
  state->editedField = 0;
  return 1;
}

int BeginFieldEdit(RecordHit* hit, WORD how, ViewState* state) {
  (void)how;
  if (!hit || !state || hit->objectIndex <= 0) return 0;
  if (!GoToRecordInstance(hit, TRUE)) return 0;
  state->currentObject = static_cast<WORD>(hit->objectIndex);
  state->editedField = hit->fieldId;
  return 1;
}

BOOL CanEditField(DWORD readOnly, const RecordHit* hit, BOOL report) {
  (void)report;
  if (!hit || !hit->fieldId) return FALSE;
  const ViewState* state = GetCurrentViewState();
  if (IsFindMode(state)) return TRUE;
  return readOnly ? FALSE : TRUE;
}

int BeginNewRecordInTable(BYTE* record, const BandLayout* layout, BOOL duplicate, WORD* outFlags) {
  (void)record;
  (void)layout;
  (void)duplicate;
  if (outFlags) *outFlags = 0;
  return 0;
}

void MoveToNextField() {
  EndFieldEdit(GetCurrentViewState(), FALSE);
}

void MoveToPreviousField() {
  EndFieldEdit(GetCurrentViewState(), FALSE);
}
