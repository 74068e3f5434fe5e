// The grid view's printer settings live in the view record, as every view's do; the preview of a
// grid is left while they change so that it is built again on the new page.
#include "winmgr/views/gridprintsetup.h"

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "resource/views/labelprintsetup.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/gridlayout.h"
#include "winmgr/views/gridviewmodes.h"
#include "winmgr/views/printersetup.h"

namespace {

void KeepSettings(ViewRecord* view, HGLOBAL settings) {
  if (view->printerSetup != nullptr && view->printerSetup != settings) GlobalFree(view->printerSetup);
  view->printerSetup = settings;
  view->printerSetupSize = settings != nullptr ? static_cast<DWORD>(GlobalSize(settings)) : 0;
}

}  // namespace

int GridPrinterSetup(BOOL newDefault, HGLOBAL devMode, Grid* grid) {
  ViewRecord* view = CurrentViewRecord();
  if (grid == nullptr || view == nullptr) return 0;
  const WORD previewed = static_cast<WORD>(grid->viewMode & kViewModePreview);
  if (previewed != 0) ExitGridViewMode(FALSE, grid);
  BOOL done = FALSE;
  if (devMode != nullptr || newDefault) {
    KeepSettings(view, devMode);
    done = TRUE;
  } else {
    RunPrintSetupDialog(&view->printerSetup, &done, ViewKindOf(view->kindFlags), grid->window);
    view->printerSetupSize =
        view->printerSetup != nullptr ? static_cast<DWORD>(GlobalSize(view->printerSetup)) : 0;
  }
  if (done) {
    if (newDefault) {
      SetupDefaultPrinter(0, 1);
      UpdateViewsForPrinter(TRUE);
    } else {
      UpdateViewsForPrinter(FALSE);
    }
    LayoutGridPanes(grid);
  }
  if (previewed != 0) SetGridViewMode(kViewModePreview, TRUE, grid);
  return done ? 1 : 0;
}
