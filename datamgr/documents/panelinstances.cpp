#include "datamgr/documents/panelinstances.h"

#include "datamgr/documents/dataset.h"

namespace {

LaidOutInstanceSearch g_search{};

}  // namespace

LaidOutInstanceSearch* GetLaidOutInstanceSearch() {
  return &g_search;
}

int MatchLaidOutInstance(WORD, const LaidOutInstance* instance) {
  if (!instance || instance->key != g_search.key || instance->panel != g_search.panel) return 1;
  if (g_search.panel && (!instance->record || !g_search.referenceRecord ||
                         !IsSameRecord(g_search.referenceRecord, instance->record, *g_search.panel)))
    return 1;
  g_search.found = *instance;
  return 0;
}
