#include "datamgr/records/viewstatewalk.h"

#include "datamgr/records/viewstate.h"

namespace {

ViewStateWalker g_walker = nullptr;

}  // namespace

ViewStateWalker SetViewStateWalker(ViewStateWalker walker) {
  ViewStateWalker previous = g_walker;
  g_walker = walker;
  return previous;
}

void ForEachViewState(const DocumentData* document, ViewStateVisitor visit, void* context) {
  if (!document || !visit) return;
  if (g_walker) {
    g_walker(document, visit, context);
    return;
  }
  ViewState* state = GetCurrentViewState();
  if (!state) return;
  const DocumentData* shown = state->document ? state->document : GetCurrentDocumentData();
  if (shown == document) visit(state, context);
}
