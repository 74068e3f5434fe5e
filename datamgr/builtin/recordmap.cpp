// Shared read-only mappings of table files, one a table, renewed when the file behind the handle
// changes its identity or outgrows the mapping.
#include "datamgr/builtin/recordmap.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "datamgr/builtin/opentable.h"
#include "utils/shortcopy.h"

namespace {

struct TableMap {
  const OpenTableRecord* table = nullptr;
  BYTE* base = nullptr;
  std::size_t mapped = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// Room mapped beyond the file's end, so that a table others append to is not mapped again at every
// batch: pages past the end become readable as the file grows into them.
constexpr std::size_t kSlackBytes = 4u << 20;
constexpr std::uint64_t kMostMapped = 0xFFFFFFFFu;

std::vector<TableMap>& Maps() {
  static std::vector<TableMap> maps;
  return maps;
}

void Unmap(TableMap* m) {
  if (m->base != nullptr) munmap(m->base, m->mapped);
  m->base = nullptr;
  m->mapped = 0;
}

// The copy under way on this thread, where a bus error inside it lands. Volatile: the compiler knows
// the library's copy never reads it, and would otherwise drop the store made before the copy.
thread_local sigjmp_buf* volatile t_copyLanding = nullptr;
struct sigaction g_previousBusAction {};

void OnBusError(int signal, siginfo_t* info, void* context) {
  if (t_copyLanding != nullptr) siglongjmp(*t_copyLanding, 1);
  // Not a copy of ours: the fault is handled as it would have been without us.
  if (g_previousBusAction.sa_flags & SA_SIGINFO) {
    g_previousBusAction.sa_sigaction(signal, info, context);
    return;
  }
  sigaction(SIGBUS, &g_previousBusAction, nullptr);
}

void CatchBusErrors() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    // Not blocked while handled: the jump out of the handler leaves the mask as the copy found it.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &g_previousBusAction);
  });
}

}  // namespace

const BYTE* MapTableFile(OpenTableRecord* table, DWORD* length) {
  *length = 0;
  struct stat file {};
  if (table->dbfHandle < 0 || fstat(table->dbfHandle, &file) != 0 || !S_ISREG(file.st_mode) ||
      file.st_size <= 0)
    return nullptr;
  const auto size = static_cast<std::size_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(file.st_size), kMostMapped));
  std::vector<TableMap>& maps = Maps();
  auto m = std::find_if(maps.begin(), maps.end(), [&](const TableMap& e) { return e.table == table; });
  if (m == maps.end()) {
    maps.push_back(TableMap{table});
    m = maps.end() - 1;
  }
  if (m->base != nullptr && (m->device != file.st_dev || m->inode != file.st_ino || m->mapped < size))
    Unmap(&*m);
  if (m->base == nullptr) {
    CatchBusErrors();
    const std::size_t want = size + kSlackBytes;
    void* base = mmap(nullptr, want, PROT_READ, MAP_SHARED, table->dbfHandle, 0);
    if (base == MAP_FAILED) {
      maps.erase(m);
      return nullptr;
    }
    m->base = static_cast<BYTE*>(base);
    m->mapped = want;
    m->device = file.st_dev;
    m->inode = file.st_ino;
  }
  *length = static_cast<DWORD>(size);
  return m->base;
}

void ReleaseTableMap(const OpenTableRecord* table) {
  std::vector<TableMap>& maps = Maps();
  auto m = std::find_if(maps.begin(), maps.end(), [&](const TableMap& e) { return e.table == table; });
  if (m == maps.end()) return;
  Unmap(&*m);
  maps.erase(m);
}

namespace {

// Runs the copy with the fault of a page past the file's end caught: FALSE when it came.
template <class Copy>
BOOL GuardedCopy(const Copy& copy) {
  sigjmp_buf landing;
  if (sigsetjmp(landing, 0) != 0) {
    t_copyLanding = nullptr;
    return FALSE;
  }
  t_copyLanding = &landing;
  copy();
  t_copyLanding = nullptr;
  return TRUE;
}

}  // namespace

BOOL CopyMappedBytes(void* to, const BYTE* from, std::size_t count) {
  return GuardedCopy([&] { std::memcpy(to, from, count); });
}

BOOL CopyMappedPieces(const MappedCopy* copies, std::size_t copyCount, const MappedPiece* pieces,
                      std::size_t pieceCount) {
  // The records a few ahead are asked for while one is copied: the processor's own fetching ahead
  // stops at each page's end, and a record of a few hundred bytes crosses one every few records.
  constexpr std::size_t kAhead = 8;
  return GuardedCopy([&] {
    for (std::size_t c = 0; c < copyCount; ++c) {
      if (c + kAhead < copyCount)
        for (std::size_t i = 0; i < pieceCount; ++i)
          __builtin_prefetch(copies[c + kAhead].from + pieces[i].offset);
      for (std::size_t i = 0; i < pieceCount; ++i)
        CopyShortBytes(copies[c].to + pieces[i].offset, copies[c].from + pieces[i].offset, pieces[i].length);
    }
  });
}
