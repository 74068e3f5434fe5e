/*
 * Returns the picker pointer kept in the current view state, clearing it first when show is FALSE.
 */
#include "resource/assistants/fieldpicker.h"

#include "datamgr/records/viewstate.h"

void* MakeOrDestroyFieldPicker(BOOL show) {
  ViewState* state = GetCurrentViewState();
  if (!state) return nullptr;
  if (!show) state->fieldPicker = nullptr;
  return state->fieldPicker;
}

BOOL IsFieldPickerShown(const void* picker) {
  return picker ? TRUE : FALSE;
}
