#include "utils/findconditions.h"

HGLOBAL NewConditionSet(WORD, WORD) {
  return nullptr;
}

void FreeConditionSet(HGLOBAL) {}

int ParseFindConditionText(HGLOBAL, LPCSTR, DWORD) {
  return -1;
}
