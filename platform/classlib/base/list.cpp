// Run-time class records of the lists.
#include "classlib/list.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_SERIAL(CPtrList, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
