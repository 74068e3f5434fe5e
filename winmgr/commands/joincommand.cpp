#include "winmgr/commands/joincommand.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/renumber.h"
#include "datamgr/records/viewstate.h"
#include "resource/joins/njoindlg.h"
#include "resource/views/viewhost.h"
#include "utils/settings.h"
#include "winmgr/commands/fielddefinitioncommand.h"
#include "winmgr/program/preferences_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/viewrepair.h"
#include "winmgr/views/viewwindow.h"

namespace {

// The dialog component's context while the Join dialog runs.
constexpr WORD kJoinDialogStyle = 58;

bool g_installed = false;

}  // namespace

void InstallJoinDialogServices() {
  JoinDialogServices services;
  // Taking the closed tables out of the document repairs its views as the references follow.
  services.reconcile = [](DocumentData* d) { return RemoveDocumentTables(d) == 1 ? 1 : 0; };
  services.viewsOfTable = ListViewsOfTable;
  services.documentChanged = [](DocumentData* d) { d->modified = 1; };
  SetJoinDialogServices(&services);
  g_installed = true;
}

int RunJoinDialog() {
  DocumentData* d = GetCurrentDocumentData();
  if (!d) return 0;
  if (!g_installed) InstallJoinDialogServices();
  if (ActiveViewWindow && GetViewHost().endFieldEdit && !GetViewHost().endFieldEdit(ActiveViewWindow))
    return 0;
  const ViewState* view = GetCurrentViewState();
  const WORD root = view ? GetViewRootTable(view) : WORD{1};
  JoinDialogRequest request{d, root ? root : WORD{1}, ReadIniInt(IDS_KEY_SHOW_CALC_IN_JOIN, 0) != 0, 0};
  const WORD style = SetDialogStyle(kJoinDialogStyle, 0);
  const int answer = RunJoinDialogBox(&request);
  SetDialogStyle(style, 0);
  // The view shown again, or the document's first when the reconciliation deleted it.
  InvalidateAllViewWindows();
  return answer;
}
