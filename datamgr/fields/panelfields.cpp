#include "datamgr/fields/panelfields.h"

#include "utils/installed.h"

namespace {

PanelFieldSearch g_none;
Installed<PanelFieldSearch> g_search(&g_none);

}  // namespace

WORD PanelFieldSearch::FindNextPanelWithField(DWORD, ViewRecord*, WORD) {
  return 0;
}

PanelFieldSearch* SetPanelFieldSearch(PanelFieldSearch* search) {
  return g_search.Set(search);
}

WORD FindNextPanelWithField(DWORD fieldId, ViewRecord* view, WORD after) {
  return g_search->FindNextPanelWithField(fieldId, view, after);
}
