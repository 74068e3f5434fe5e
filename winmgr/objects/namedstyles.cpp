/*
 * Answers 0 whatever it is given and touches no object.
 */
#include "winmgr/objects/namedstyles.h"

int ApplyNamedStyleToObject(ViewObjectEntry*, LONG, LONG) {
  return 0;
}
