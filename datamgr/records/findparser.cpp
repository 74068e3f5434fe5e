/*
 * Refuses any find text with kOutOfMemory and reports kNoFirstCondition as its first condition.
 */
#include "datamgr/records/findparser.h"

#include "utils/status.h"

int LoadFindOperators() {
  return kOutOfMemory;
}

int ParseFindText(HGLOBAL*, LPCSTR, DWORD, WORD, WORD* firstIndex) {
  if (firstIndex) *firstIndex = kNoFirstCondition;
  return kOutOfMemory;
}
