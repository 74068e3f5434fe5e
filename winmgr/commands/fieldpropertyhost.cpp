#include "winmgr/commands/fieldpropertyhost.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/records/fieldindexes.h"
#include "datamgr/records/viewstate.h"
#include "resource/styles/fieldproperties.h"
#include "user.h"
#include "winmgr/commands/fielddefinitioncommand.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/definebuttons.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/fieldstyledialog.h"
#include "winmgr/views/viewswitching.h"

namespace {

// The Style & Properties refresh the frame gets once the definition changed.
constexpr WORD kRedisplayCommand = 1540;
constexpr LPARAM kRedisplay = 1;
// The button definition's modes: check boxes, radio buttons.
constexpr WORD kDefineCheckBoxes = 1;
constexpr WORD kDefineRadioButtons = 2;

void DefineButtons(ViewObjectEntry* object, BOOL radio) {
  const auto field = static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
  RunDefineButtonsDialog(object, FieldTable(field), radio ? kDefineRadioButtons : kDefineCheckBoxes);
}

// What the definition takes out of the indexes it may change: each table's, then the calculated
// fields'.
void UpdateAllFieldIndexes() {
  DocumentData* document = GetCurrentDocumentData();
  if (!document) return;
  for (WORD t = 0; t < document->tableCount; ++t)
    UpdateFieldIndexes(&document->tables[t], static_cast<WORD>(t + 1));
  if (document->calcTable) UpdateFieldIndexes(document->calcTable, kCalcTableId);
}

// The record being typed in browse goes to its table before the tables are restructured under it.
void EndBrowseEntry() {
  const ViewState* state = GetCurrentViewState();
  if (state && (state->modeWord & kViewModeBrowse)) EndDataEntry();
}

}  // namespace

DWORD RunFieldDefinitionFromDesign(DWORD fieldId) {
  if (IsFindMode(GetCurrentViewState())) SetViewMode(kViewModeBrowse, TRUE);
  ClearFieldFlag4();
  UpdateAllFieldIndexes();
  const WORD table = fieldId != kNoField ? FieldTable(fieldId) : WORD{0};
  const bool ownTable =
      table != 0 && table != kNoTableAlt && table != kCalcTableId && table != kVariableTableId;
  const DWORD chosen = RunFieldDefinitionCommand(fieldId, ownTable ? table : WORD{0}, 0, &EndBrowseEntry);
  if (chosen != 0 && MainFrameWindow) PostMessage(MainFrameWindow, WM_COMMAND, kRedisplayCommand, kRedisplay);
  return chosen;
}

void InstallFieldPropertyHost() {
  FieldPropertyHost host;
  host.valueListFlags = GetFieldValueListFlags;
  host.runFieldDefinition = RunFieldDefinitionFromDesign;
  host.defineButtons = DefineButtons;
  host.closeDesignChange = MarkDesignChanged;
  SetFieldPropertyHost(&host);
  SetFieldStyleDefinitionRunner(RunFieldDefinitionFromDesign);
}
