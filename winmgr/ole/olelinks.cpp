#include "winmgr/ole/olelinks.h"

int StartOle2() {
  return 0;
}

void EndOle2() {}

BOOL SetUpOle1Client(HINSTANCE) {
  return 1;
}

void EndOle1Client() {}

void RegisterClipboardFormats() {}
