/*
 * Keeps one copy of the panel's answers; null restores the defaults.
 */
#include "resource/styles/formatpanel.h"

namespace {
FormatPanel g_panel;
}

void SetFormatPanel(const FormatPanel* panel) {
  g_panel = panel ? *panel : FormatPanel{};
}

const FormatPanel& GetFormatPanel() {
  return g_panel;
}
