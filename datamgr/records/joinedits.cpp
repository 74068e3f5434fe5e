#include "datamgr/records/joinedits.h"

void PropagateJoinEdit(WORD, WORD) {}

int ConfirmJoinFieldChange(BYTE*, DWORD, WORD, HGLOBAL, WORD*) {
  return 1;
}
