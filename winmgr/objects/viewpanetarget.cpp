/*
 * Keeps the installed source in one variable and asks it anew on each call, so the pane answered
 * is not cached here.
 */
#include "winmgr/objects/viewpanetarget.h"

#include <functional>

namespace {

ViewPaneTargetSource g_source = nullptr;

}  // namespace

ViewPaneTargetSource SetViewPaneTargetSource(ViewPaneTargetSource source) {
  ViewPaneTargetSource previous = g_source;
  g_source = source;
  return previous;
}

ViewPaneTarget CurrentViewPaneTarget() {
  return g_source ? g_source() : ViewPaneTarget{nullptr, nullptr, nullptr};
}

// Tests whether the address lies within a page's entries, without reading the object. The end is
// exclusive: with count 3, entries 0 to 2 match.
BOOL ViewHoldsObject(const ViewRecord* view, const ViewObjectEntry* object) {
  if (!view || !object || !view->pages) return FALSE;
  // Entries of different pages lie in unrelated arrays: only std::less orders their addresses.
  const std::less<const ViewObjectEntry*> before;
  for (WORD i = 0; i < view->pageCount; ++i) {
    const ViewObjectTable& page = view->pages[i];
    if (!page.entries) continue;
    if (!before(object, page.entries) && before(object, page.entries + page.count)) return TRUE;
  }
  return FALSE;
}
