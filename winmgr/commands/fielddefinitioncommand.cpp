/*
 * Runs the field definition dialog on a copy of the live document and applies the copy only after
 * OK, so Cancel costs no more than freeing it. The same dialog also serves a new database's table,
 * there working on the given document directly. Both ways go through a request structure, and the
 * services the dialog calls back into are installed here.
 */
#include "winmgr/commands/fielddefinitioncommand.h"

#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/newdatabase.h"
#include "datamgr/fields/reconcile.h"
#include "resource/fielddefinition/flddef.h"
#include "resource/framework/dlgprocs.h"
#include "utils/message.h"
#include "winmgr/commands/fieldpropertyhost.h"
#include "winmgr/program/dlgcomponent.h"
#include "winmgr/program/helpsplash.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/printview.h"
#include "winmgr/views/viewwindow.h"

namespace {

// The mode last set, kept even while no dialog component is loaded, so that SetDialogStyle can
// return it.
WORD g_dialogStyle = 0;

}  // namespace

WORD SetDialogStyle(WORD mode, WORD highWord) {
  const WORD previous = g_dialogStyle;
  g_dialogStyle = mode;
  // The component is optional: without it, or without its setup entry, only the stored mode
  // changes.
  if (DialogComponent)
    if (auto setup = reinterpret_cast<DlgSetupProc>(DialogComponent->Entry(kDlgSetup)))
      setup(0, highWord, mode);
  return previous;
}

void InstallFieldDefinitionServices() {
  FieldDefinitionServices services;
  services.setDialogStyle = SetDialogStyle;
  services.printView = [](HWND window, WORD flags) { return PrintView(window, flags, nullptr); };
  SetFieldDefinitionServices(&services);
  SetNewTableFieldsRunner(RunNewTableFieldsDialog);
  InstallFieldPropertyHost();
  // F1 in the dialog opens its help topic.
  if (!GetDialogProcServices().showHelp) {
    // The present services are read, changed and set again, so the other callbacks stay; a help
    // callback already there is kept.
    DialogProcServices help = GetDialogProcServices();
    help.showHelp = [](DWORD context) { ShowHelpContext(context); };
    SetDialogProcServices(&help);
  }
}

DWORD RunFieldDefinitionCommand(DWORD fieldId, WORD tableId, WORD flags, void (*beforeInstall)()) {
  DocumentData* live = GetCurrentDocumentData();
  if (!live) return 0;
  DocumentData* copy = CopyDocumentData(live, 0, FALSE);
  if (!copy) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  // A missing print callback is taken as the sign that the services were not installed yet.
  if (!GetFieldDefinitionServices().printView) InstallFieldDefinitionServices();
  DWORD field = fieldId;
  FieldDefinitionRequest request;
  request.document = copy;
  request.fieldId = &field;
  // Table 0 means no particular table, and the dialog starts at table 1.
  request.tableId = tableId ? tableId : 1;
  // The creating mode is masked out, since this command edits an existing document.
  request.flags = static_cast<WORD>(flags & ~kFieldDefinitionNewDatabase);
  request.liveDocument = live;
  const DWORD result = RunFieldDefinitionDialog(&request);
  if (!result) {
    FreeDocumentData(copy, FALSE);
    return 0;
  }
  // The callback must finish while the live tables still have their old layout.
  if (beforeInstall) beforeInstall();
  ApplyRestructuredTables(live, copy);
  InvalidateAllViewWindows();
  return result;
}

int RunNewTableFieldsDialog(DocumentData* document, WORD tableId) {
  DWORD field = 0;
  FieldDefinitionRequest request;
  request.document = document;
  request.fieldId = &field;
  request.tableId = tableId;
  request.flags = kFieldDefinitionNewDatabase;
  return RunFieldDefinitionDialog(&request) != 0 ? 1 : 0;
}
