#include "utils/fieldservices.h"

// Views have no layout bands yet: no field asks to be placed by them.

BOOL IsLayoutOrderedField(DWORD) {
  return FALSE;
}

int CompareFieldLayoutPlaces(DWORD, DWORD) {
  return -1;
}
