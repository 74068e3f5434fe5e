// A current view for tests that records how its painting is held back ("-") and let go ("+").
#pragma once

#include <string>

#include "utils/currentview.h"

class PaintingView : public CurrentViewAccess {
 public:
  BOOL HasView() override { return TRUE; }
  BOOL IsPaintingSuspended() override { return suspended; }
  void SetRedraw(BOOL redraw) override {
    suspended = !redraw;
    calls += redraw ? "+" : "-";
  }
  void SetBusyCancel(WORD) override {}
  BOOL IsInDesignMode() override { return FALSE; }

  std::string calls;
  BOOL suspended = FALSE;
};
