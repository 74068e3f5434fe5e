/*
 * Answers 1 for every call and reads none of its arguments.
 */
#include "winmgr/ole/sitehostnames.h"

BOOL SetSiteHostNames(LPCSTR, IMoniker*, OleSite*) {
  return 1;
}
