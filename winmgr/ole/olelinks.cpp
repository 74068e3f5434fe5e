/*
 * Empty bodies let start-up and shutdown call these procedures without effect.
 */
#include "winmgr/ole/olelinks.h"

BOOL SetUpOle1Client(HINSTANCE) {
  return 1;
}

void EndOle1Client() {}

void RegisterClipboardFormats() {}
