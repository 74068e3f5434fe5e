/*
 * Holds one selection, made at the first call and shared by reference.
 */
#include "resource/styles/propselection.h"

PropPanelSelection& TrackedPropSelection() {
  static PropPanelSelection selection;
  return selection;
}
