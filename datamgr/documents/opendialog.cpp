#include "datamgr/documents/opendialog.h"

namespace {

OpenDialogRunner g_runner = nullptr;

}  // namespace

OpenDialogRunner SetOpenDialogRunner(OpenDialogRunner runner) {
  const OpenDialogRunner previous = g_runner;
  g_runner = runner;
  return previous;
}

int AskOpenDialog(int typeCount, DatabaseType* types, DWORD purposesOptions, OpenRequest* request,
                  ServerConnection** connection, TextFormatOptions* textOptions) {
  return g_runner != nullptr ? g_runner(typeCount, types, purposesOptions, request, connection, textOptions)
                             : 0;
}
