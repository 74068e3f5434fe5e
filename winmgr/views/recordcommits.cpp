#include "winmgr/views/recordcommits.h"

int CommitRecord(WORD, WORD) {
  return 1;
}
