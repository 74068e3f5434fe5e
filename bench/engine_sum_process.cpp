// The engine's one-field sum as a whole process, started by bench_engine_vs_sqlite beside cat: the
// engine started and the table opened as a program does it, the field summed in record order, the
// sum and the count of records printed. It loads the engine's libraries alone, as a program of the
// engine would: neither the peer's nor the benchmark library. Arguments: the table, the field's number.
#include <cstdio>
#include <cstdlib>

#include "bench/engine_bench_support.h"
#include "bench/engine_field_sum.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s TABLE FIELD-NUMBER\n", argv[0]);
    return 2;
  }
  if (!bench::StartEngine()) return 1;
  OpenTableRecord* t = bench::OpenCurrentTable(argv[1]);
  if (t == nullptr) return 1;
  double sum = 0;
  DWORD scanned = 0;
  bench::ScanEngine(t, static_cast<WORD>(std::atoi(argv[2])), &sum, &scanned);
  CloseTable(t);
  BuiltinExitDB(nullptr);
  std::printf("%.17g %u\n", sum, scanned);
  return 0;
}
