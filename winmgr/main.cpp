// Program entry. The frame and its message loop are still to come; for now the program reports its
// title, version and the settings folder it uses.
#include <cstdio>

#include "kernel.h"
#include "utils/resource_ids.h"

#ifndef VELQUIST_VERSION
#define VELQUIST_VERSION "0.0.0"
#endif

int main() {
  char title[80];
  if (LoadString(GetModuleHandle(nullptr), IDS_PRODUCT_TITLE, title, sizeof title) == 0) {
    std::fputs("velquist: the program's string table is missing\n", stderr);
    return 1;
  }
  char settings[260];
  GetWindowsDirectory(settings, sizeof settings);
  std::printf("%s %s\nSettings folder: %s\n", title, VELQUIST_VERSION, settings);
  return 0;
}
