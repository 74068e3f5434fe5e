/*
 * Answers each connect request with 0 and ignores the owner window.
 */
#include "resource/logins/paradoxnetwork.h"

int ConnectParadoxNetwork(HWND) {
  return 0;
}
