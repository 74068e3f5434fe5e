#include "datamgr/records/joinedslices.h"

int FetchTableRecord(BYTE*, WORD, WORD) {
  return 0;
}

int ReadJoinedSlice(BYTE*, WORD) {
  return 0;
}
