#include <cstdio>

#include "expr/exprlib.h"

int main() {
  std::printf("Velquist %d.%d\n", EXPRVERSION() >> 8, EXPRVERSION() & 0xFF);
  return 0;
}
