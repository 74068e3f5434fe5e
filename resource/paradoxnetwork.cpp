/*
 * Returns 0 for whatever window it is given, connecting nothing.
 */
#include "resource/paradoxnetwork.h"

int ConnectParadoxNetwork(HWND) {
  return 0;
}
