#include "winmgr/commands/fieldpropertyhost.h"

#include "datamgr/documents/documentdata.h"
#include "resource/styles/fieldproperties.h"
#include "user.h"
#include "winmgr/commands/fielddefinitioncommand.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/definebuttons.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/fieldstyledialog.h"

namespace {

// The Style & Properties refresh the frame gets once the definition changed.
constexpr WORD kRedisplayCommand = 1540;
constexpr LPARAM kRedisplay = 1;
// The button definition's modes: check boxes, radio buttons.
constexpr WORD kDefineCheckBoxes = 1;
constexpr WORD kDefineRadioButtons = 2;

// The field definition over the current document, starting at the object's field; the redisplay
// follows a definition that was kept.
DWORD RunFieldDefinitionFromDesign(DWORD fieldId) {
  const WORD table = fieldId != kNoField ? FieldTable(fieldId) : WORD{0};
  const bool ownTable =
      table != 0 && table != kNoTableAlt && table != kCalcTableId && table != kVariableTableId;
  const DWORD chosen = RunFieldDefinitionCommand(fieldId, ownTable ? table : WORD{0}, 0);
  if (chosen != 0 && MainFrameWindow) PostMessage(MainFrameWindow, WM_COMMAND, kRedisplayCommand, kRedisplay);
  return chosen;
}

void DefineButtons(ViewObjectEntry* object, BOOL radio) {
  const auto field = static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
  RunDefineButtonsDialog(object, FieldTable(field), radio ? kDefineRadioButtons : kDefineCheckBoxes);
}

}  // namespace

void InstallFieldPropertyHost() {
  FieldPropertyHost host;
  host.valueListFlags = GetFieldValueListFlags;
  host.runFieldDefinition = RunFieldDefinitionFromDesign;
  host.defineButtons = DefineButtons;
  host.closeDesignChange = MarkDesignChanged;
  SetFieldPropertyHost(&host);
  SetFieldStyleDefinitionRunner(RunFieldDefinitionFromDesign);
}
