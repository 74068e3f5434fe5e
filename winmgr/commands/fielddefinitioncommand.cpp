#include "winmgr/commands/fielddefinitioncommand.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/newdatabase.h"
#include "datamgr/fields/reconcile.h"
#include "gdi.h"
#include "resource/fielddefinition/flddef.h"
#include "resource/framework/dlgprocs.h"
#include "utils/message.h"
#include "winmgr/program/dlgcomponent.h"
#include "winmgr/program/helpsplash.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/viewwindow.h"

namespace {

WORD g_dialogStyle = 0;
std::string g_printOutput;

std::string PrintOutputPath() {
  if (!g_printOutput.empty()) return g_printOutput;
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder && *folder ? folder : "/tmp") + "/velquist-print-" + std::to_string(getpid()) +
         ".pdf";
}

}  // namespace

WORD SetDialogStyle(WORD mode, WORD highWord) {
  const WORD previous = g_dialogStyle;
  g_dialogStyle = mode;
  if (DialogComponent)
    if (auto setup = reinterpret_cast<DlgSetupProc>(DialogComponent->Entry(kDlgSetup)))
      setup(0, highWord, mode);
  return previous;
}

void SetPrintViewOutput(LPCSTR path) {
  g_printOutput = path ? path : "";
}

BOOL PrintView(HWND window, WORD flags) {
  (void)flags;
  if (!window) return FALSE;
  const std::string output = PrintOutputPath();
  HDC dc = CreateDC("PDF", nullptr, output.c_str(), nullptr);
  if (!dc) return FALSE;
  DOCINFO info{};
  info.cbSize = sizeof info;
  char title[128] = {};
  GetWindowText(window, title, sizeof title);
  info.lpszDocName = title;
  info.lpszOutput = output.c_str();
  BOOL printed = StartDoc(dc, &info) > 0 && StartPage(dc) > 0;
  if (printed) {
    printed = SendMessage(window, kPrintYourself, reinterpret_cast<WPARAM>(dc), 0) != 0;
    printed = EndPage(dc) > 0 && printed;
    printed = EndDoc(dc) > 0 && printed;
  }
  DeleteDC(dc);
  return printed;
}

void InstallFieldDefinitionServices() {
  FieldDefinitionServices services;
  services.setDialogStyle = SetDialogStyle;
  services.printView = PrintView;
  SetFieldDefinitionServices(&services);
  SetNewTableFieldsRunner(RunNewTableFieldsDialog);
  // F1 in the dialog opens its help topic.
  if (!GetDialogProcServices().showHelp) {
    DialogProcServices help = GetDialogProcServices();
    help.showHelp = [](DWORD context) { ShowHelpContext(context); };
    SetDialogProcServices(&help);
  }
}

DWORD RunFieldDefinitionCommand(DWORD fieldId, WORD tableId, WORD flags) {
  DocumentData* live = GetCurrentDocumentData();
  if (!live) return 0;
  DocumentData* copy = CopyDocumentData(live, 0, FALSE);
  if (!copy) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  if (!GetFieldDefinitionServices().printView) InstallFieldDefinitionServices();
  DWORD field = fieldId;
  FieldDefinitionRequest request;
  request.document = copy;
  request.fieldId = &field;
  request.tableId = tableId ? tableId : 1;
  request.flags = static_cast<WORD>(flags & ~kFieldDefinitionNewDatabase);
  request.liveDocument = live;
  const DWORD result = RunFieldDefinitionDialog(&request);
  if (!result) {
    FreeDocumentData(copy, FALSE);
    return 0;
  }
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
