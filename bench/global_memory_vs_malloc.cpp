// The platform's memory calls beside glibc's malloc and free doing the same amount of allocation in
// the same run: global objects made and freed, locked and unlocked, the utilities' zero-filled global
// blocks and the heap manager's blocks, one at a time and in batches kept live together as a document
// read keeps them. Prints the best of N rounds (10 unless given) per call and the ratio to glibc (a
// lock, which glibc has no counterpart for, only its time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "heap.h"
#include "kernel/memory.h"
#include "stopwatch.h"
#include "utils/memory.h"

namespace {

constexpr int kCalls = 100000;
constexpr int kBatch = 150;

template <typename F>
double NanosecondsACall(int rounds, int calls, F run) {
  return bench::BestOf(rounds, [&] { return run(); }) * 1e9 / calls;
}

// One malloc and free of bytes, a call.
double GlibcMallocFree(int rounds, std::size_t bytes) {
  return NanosecondsACall(rounds, kCalls, [bytes] {
    for (int i = 0; i < kCalls; ++i) {
      void* p = std::malloc(bytes);
      benchmark::DoNotOptimize(p);
      std::free(p);
    }
    return true;
  });
}

void Report(const char* what, double ours, double glibc) {
  std::printf("%-46s %7.1f ns  glibc %6.1f ns  ratio %.2f\n", what, ours, glibc, ours / glibc);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  std::vector<void*> held(kBatch);

  Report("GlobalAlloc(GMEM_MOVEABLE, 100) + GlobalFree",
         NanosecondsACall(rounds, kCalls,
                          [] {
                            for (int i = 0; i < kCalls; ++i) {
                              HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 100);
                              benchmark::DoNotOptimize(h);
                              if (h == nullptr || GlobalFree(h) != nullptr) return false;
                            }
                            return true;
                          }),
         GlibcMallocFree(rounds, 100));

  // glibc has nothing a lock matches (a malloc and free is other work): its time alone.
  HGLOBAL locked = GlobalAlloc(GHND, 100);
  std::printf("%-46s %7.1f ns  (no glibc counterpart)\n", "GlobalLock + GlobalUnlock",
              NanosecondsACall(rounds, kCalls, [locked] {
                for (int i = 0; i < kCalls; ++i) {
                  void* p = GlobalLock(locked);
                  benchmark::DoNotOptimize(p);
                  if (p == nullptr) return false;
                  GlobalUnlock(locked);
                }
                return true;
              }));
  GlobalFree(locked);

  Report("AllocGlobalBlock(3500) + FreeGlobalBlock",
         NanosecondsACall(rounds, kCalls,
                          [] {
                            for (int i = 0; i < kCalls; ++i) {
                              void* p = AllocGlobalBlock(3500);
                              benchmark::DoNotOptimize(p);
                              if (p == nullptr) return false;
                              FreeGlobalBlock(p);
                            }
                            return true;
                          }),
         NanosecondsACall(rounds, kCalls, [] {
           for (int i = 0; i < kCalls; ++i) {
             void* p = std::calloc(3500, 1);
             benchmark::DoNotOptimize(p);
             std::free(p);
           }
           return true;
         }));

  Report("MemAllocPtr(default pool, 64) + MemFreePtr",
         NanosecondsACall(rounds, kCalls,
                          [] {
                            for (int i = 0; i < kCalls; ++i) {
                              void* p = MemAllocPtr(MemDefaultPool(), 64, MEM_FIXED);
                              benchmark::DoNotOptimize(p);
                              if (p == nullptr) return false;
                              MemFreePtr(p);
                            }
                            return true;
                          }),
         GlibcMallocFree(rounds, 64));

  // Batches of objects of mixed sizes, all live at once, then freed in the order made.
  const int batches = kCalls / kBatch;
  auto sizeOf = [](int i) { return static_cast<DWORD>(48 + (i * 37) % 900); };
  Report("150 moveable zeroed objects made, locked, freed",
         NanosecondsACall(rounds, batches * kBatch,
                          [&] {
                            for (int b = 0; b < batches; ++b) {
                              for (int i = 0; i < kBatch; ++i) {
                                held[i] = GlobalAlloc(GHND, sizeOf(i));
                                if (held[i] == nullptr || GlobalLock(held[i]) == nullptr) return false;
                              }
                              for (int i = 0; i < kBatch; ++i) {
                                GlobalUnlock(held[i]);
                                GlobalFree(held[i]);
                              }
                            }
                            return true;
                          }),
         NanosecondsACall(rounds, batches * kBatch, [&] {
           for (int b = 0; b < batches; ++b) {
             for (int i = 0; i < kBatch; ++i) {
               held[i] = std::calloc(sizeOf(i), 1);
               benchmark::DoNotOptimize(held[i]);
             }
             for (int i = 0; i < kBatch; ++i) std::free(held[i]);
           }
           return true;
         }));
  Report("150 heap blocks made, freed",
         NanosecondsACall(rounds, batches * kBatch,
                          [&] {
                            for (int b = 0; b < batches; ++b) {
                              for (int i = 0; i < kBatch; ++i) {
                                held[i] = MemAllocPtr(MemDefaultPool(), sizeOf(i), MEM_FIXED);
                                if (held[i] == nullptr) return false;
                              }
                              for (int i = 0; i < kBatch; ++i) MemFreePtr(held[i]);
                            }
                            return true;
                          }),
         NanosecondsACall(rounds, batches * kBatch, [&] {
           for (int b = 0; b < batches; ++b) {
             for (int i = 0; i < kBatch; ++i) {
               held[i] = std::malloc(sizeOf(i));
               benchmark::DoNotOptimize(held[i]);
             }
             for (int i = 0; i < kBatch; ++i) std::free(held[i]);
           }
           return true;
         }));
  return 0;
}
