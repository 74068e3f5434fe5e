/*
 * Passes questions and orders about the current view on to the installed access object, so its
 * callers need not know the views. At the start g_none stands in, answering FALSE and ignoring
 * orders.
 */
#include "utils/currentview.h"

#include "utils/installed.h"

namespace {

// Before the views install theirs: no view is ever current.
class NoCurrentView : public CurrentViewAccess {
 public:
  BOOL HasView() override { return FALSE; }
  BOOL IsPaintingSuspended() override { return FALSE; }
  void SetRedraw(BOOL) override {}
  void SetBusyCancel(WORD) override {}
  BOOL IsInDesignMode() override { return FALSE; }
};

NoCurrentView g_none;
// The functions below call through this without a null test, relying on g_none as the starting
// target.
Installed<CurrentViewAccess> g_access(&g_none);

}  // namespace

CurrentViewAccess* SetCurrentViewAccess(CurrentViewAccess* access) {
  return g_access.Set(access);
}

BOOL HasCurrentView() {
  return g_access->HasView();
}

BOOL IsCurrentViewPaintingSuspended() {
  return g_access->IsPaintingSuspended();
}

void SetCurrentViewRedraw(BOOL redraw) {
  g_access->SetRedraw(redraw);
}

void SetCurrentViewBusyCancel(WORD value) {
  g_access->SetBusyCancel(value);
}

BOOL IsCurrentViewInDesignMode() {
  return g_access->IsInDesignMode();
}
