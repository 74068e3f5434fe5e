// Run-time class records of the maps.
#include "classlib/map.h"

IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToPtr, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_SERIAL(CMapWordToPtr, CObject, 0)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)
IMPLEMENT_SERIAL(CMapPtrToPtr, CObject, 0)
IMPLEMENT_SERIAL(CMapPtrToWord, CObject, 0)
