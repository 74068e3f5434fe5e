/*
 * Answers 0 for every document and leaves the document untouched.
 */
#include "winmgr/ole/groupwareitems.h"

int WriteGroupwareItems(DocumentData*, BOOL) {
  return 0;
}
