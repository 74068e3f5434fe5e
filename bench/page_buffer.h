// Memory the benchmarks' peers read files into, starting on a page. The system's copy of a file's
// cached pages runs ten times slower on some processors into memory 1 to 31 bytes further into its page
// than the file's bytes lie in theirs, as a large block of the C library's heap (16 bytes past a page)
// is for a read from a page's start: a peer reading there would be slowed by where its buffer happens
// to lie. The program's own window over a compound file starts on a page.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace bench {

inline constexpr std::align_val_t kPageAlign{4096};

struct PageBufferDelete {
  void operator()(unsigned char* bytes) const { ::operator delete[](bytes, kPageAlign); }
};
using PageBuffer = std::unique_ptr<unsigned char[], PageBufferDelete>;

// size bytes, not filled (each read overwrites them).
inline PageBuffer NewPageBuffer(size_t size) {
  return PageBuffer(static_cast<unsigned char*>(::operator new[](size, kPageAlign)));
}

}  // namespace bench
