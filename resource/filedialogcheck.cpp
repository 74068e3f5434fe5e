/*
 * Copies the chosen name and read-only flag into the caller's request and posts IDABORT, so the
 * dialog ends only after this check has returned; a missing state or request gives 0.
 */
#include "resource/filedialogcheck.h"

#include "datamgr/documents/documents.h"
#include "kernel.h"
#include "resource/filedialogs.h"
#include "user.h"

int CheckOpenDialogChoice(FileDialogState* state) {
  if (state == nullptr || state->request == nullptr) return 0;
  OpenRequest* request = state->request;
  // The export dialog points lpstrFile at this same buffer, so there is nothing to copy then.
  if (state->ofn.lpstrFile != request->fileName)
    lstrcpyn(request->fileName, state->ofn.lpstrFile, sizeof request->fileName);
  request->typeIndex = -1;
  request->readOnly = (state->ofn.Flags & OFN_READONLY) != 0 ? TRUE : FALSE;
  PostMessage(state->dialog, WM_COMMAND, IDABORT, 1);
  return 1;
}
