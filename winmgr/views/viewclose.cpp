#include "winmgr/views/viewclose.h"

#include <set>

#include "datamgr/documents/docsave.h"
#include "datamgr/documents/docsave_ids.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/viewwindowhost.h"
#include "user.h"
#include "utils/dosfile.h"
#include "utils/message.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwindowhost.h"

namespace {

BOOL g_saveOnClose = FALSE;
BOOL g_discardOnClose = FALSE;
// Windows whose close the frame's query already agreed to: the close that follows does not ask again.
std::set<HWND> g_agreed;

}  // namespace

// The caption of a view window: its document's file name, whichever separators its path has (the
// Save dialog answers in the DOS form).
void ShowDocumentName(HWND window, const DocumentData* d) {
  if (d->path) SetWindowText(window, FindFileNamePart(d->path));
}

int SaveDocument(HWND window) {
  DocumentData* d = GetViewWindowDocument(window);
  if (!window || !d) return 0;
  SetCurrentDocument(d);
  CurrentViewWindow = window;
  if (ViewWindowHost* host = GetViewWindowHost(); host && !host->DesignMayChange(window)) return 0;
  const int saved = SaveDocumentData(d);
  ShowDocumentName(window, d);
  return saved;
}

BOOL QueryCloseView(HWND window) {
  const DocumentData* d = GetViewWindowDocument(window);
  if (!d || !d->modified || (d->flags & kDocEmbedded) || g_discardOnClose) return TRUE;
  const int answer = g_saveOnClose
                         ? kAnswerYes
                         : ShowMessage(IDS_ASK_SAVE_DOCUMENT, kMessageYesNoCancel | kMessageIconQuestion,
                                       d->path ? d->path : "");
  if (answer == kAnswerYes) return SaveDocument(window) ? TRUE : FALSE;
  return answer == kAnswerNo ? TRUE : FALSE;
}

BOOL QueryEndView(HWND window) {
  if (!QueryCloseView(window)) return FALSE;
  g_agreed.insert(window);
  return TRUE;
}

BOOL QueryCloseViewOnce(HWND window) {
  if (g_agreed.erase(window)) return TRUE;
  return QueryCloseView(window);
}

void ForgetViewQuery(HWND window) {
  g_agreed.erase(window);
}

void SetSaveOnClose(BOOL on) {
  g_saveOnClose = on;
}

void SetDiscardOnClose(BOOL on) {
  g_discardOnClose = on;
}
