// Names looked up in a folder without regard to case. A folder's listing is kept while the folder is
// unchanged: opening a table asks for its name under several extensions and cases, and listing a
// folder of many files for each would cost more than the rest of the open.
#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "file_private.h"
#include "kernel/codepage.h"
#include "kernel/time.h"

namespace {

// A listing is kept only when the folder's last change, of its entries or of its status, lies more
// than a settling time before the listing was taken: any later change then stamps the folder with
// another time. Where stamps may be coarse (two seconds on FAT, whole seconds on small inodes) that
// is two seconds; on the local file systems that stamp to the nanosecond from a clock that moves
// at least every ten milliseconds, 50 milliseconds, so that a folder just written (a document saved,
// tables copied beside it) is not listed again at every look for a name. A folder changed within
// the settling time is listed again at each look.
constexpr long long kSettledCoarseNanos = 2'000'000'000;
constexpr long long kSettledFineNanos = 50'000'000;
constexpr size_t kKeptFolders = 8;
// A larger folder is listed at each look rather than held in memory.
constexpr size_t kLargestKeptListing = 50000;

// What tells that a folder is as it was listed: the same folder, entries neither added, removed nor
// renamed (each changes its modification time) and its status unchanged.
struct FolderStamp {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  timespec changed{};
};

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameStamp(const FolderStamp& a, const FolderStamp& b) {
  return a.device == b.device && a.inode == b.inode && SameTime(a.modified, b.modified) &&
         SameTime(a.changed, b.changed);
}

bool StampOf(const std::string& folder, FolderStamp* stamp) {
  struct stat st;
  if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  *stamp = {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
  return true;
}

// Folders whose stamps come from other machines' clocks (a network's, or a user-space file system's).
constexpr unsigned long kFuseType = 0x65735546;

// The local file systems that keep nanosecond stamps: ext2/3/4 (on large inodes), XFS, Btrfs, tmpfs,
// overlay, F2FS.
bool StampsFinely(unsigned long type) {
  switch (type) {
    case 0xEF53:
    case 0x58465342:
    case 0x9123683E:
    case 0x01021994:
    case 0x794C7630:
    case 0xF2F52010:
      return true;
    default:
      return false;
  }
}

long long Nanos(const timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Whether a listing taken now of the folder with the stamp may serve later looks.
bool ListingSettles(const std::string& folder, const FolderStamp& stamp) {
  unsigned long type = 0;
  if (!velq_file::FileSystemTypeOf(folder, &type) || type == kFuseType ||
      velq_file::IsNetworkFileSystemType(type))
    return false;
  // Stamps of whole seconds tell of a file system (or inode) that keeps no finer ones.
  const bool fine = StampsFinely(type) && (stamp.modified.tv_nsec != 0 || stamp.changed.tv_nsec != 0);
  const long long lastChange = std::max(Nanos(stamp.modified), Nanos(stamp.changed));
  return lastChange + (fine ? kSettledFineNanos : kSettledCoarseNanos) < Nanos(CacheWallClockTime());
}

// An ANSI name as the lookup compares it.
std::string CaseKey(const std::string& ansi) {
  std::string key = ansi;
  for (char& c : key) c = AnsiUpperChar(c);
  return key;
}

// One folder's entries that the ANSI page can spell, by their case key: for each key the first
// entry in byte order.
struct FolderListing {
  std::string folder;
  FolderStamp stamp;
  UINT codePage = 0;
  std::unordered_map<std::string, std::string> byKey;
  std::uint64_t lastUse = 0;
};

// The ANSI spelling of an entry's name, false when the ANSI page cannot spell it (it cannot be asked
// for then). Most names are ASCII, which is the same in both.
bool AnsiNameOf(const std::string& name, std::string* ansi) {
  if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    *ansi = name;
    return true;
  }
  *ansi = Utf8ToAnsi(name);
  return AnsiToUtf8(*ansi) == name;
}

bool SameCaseKey(const std::string& ansi, const std::string& key) {
  if (ansi.size() != key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    if (AnsiUpperChar(ansi[i]) != key[i]) return false;
  }
  return true;
}

// Lists the folder, whose stamp was taken before and which has settled, into listing; *keep tells
// whether it may serve later looks (a folder of very many entries is not kept).
bool ListFolder(const std::string& folder, const FolderStamp& stamp, FolderListing* listing, bool* keep) {
  *keep = false;
  listing->stamp = stamp;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return false;
  *keep = true;
  listing->folder = folder;
  listing->codePage = GetACP();
  listing->byKey.clear();
  std::string ansi;
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (!AnsiNameOf(name, &ansi)) continue;
    auto [at, added] = listing->byKey.try_emplace(CaseKey(ansi), name);
    if (!added && name < at->second) at->second = std::move(name);
  }
  closedir(dir);
  if (listing->byKey.size() > kLargestKeptListing) *keep = false;
  return true;
}

// One look through a folder that was changed too lately for its listing to be kept (a folder being
// written, tables copied into it): the entry of the name's case key that comes first in byte order,
// read without building the listing. False when the folder cannot be read.
bool ScanFolder(const std::string& folder, const std::string& component, std::string* found) {
  found->clear();
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return false;
  const std::string key = CaseKey(component);
  std::string ansi;
  while (const dirent* entry = readdir(dir)) {
    const size_t length = std::char_traits<char>::length(entry->d_name);
    const bool ascii = std::all_of(entry->d_name, entry->d_name + length,
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // An ASCII name of another length is another name in the ANSI page too.
    if (ascii && length != key.size()) continue;
    std::string name(entry->d_name, length);
    if (!AnsiNameOf(name, &ansi) || !SameCaseKey(ansi, key)) continue;
    if (found->empty() || name < *found) *found = std::move(name);
  }
  closedir(dir);
  return true;
}

struct ListingCache {
  std::mutex mutex;
  std::vector<FolderListing> kept;
  std::uint64_t clock = 0;
};

ListingCache& Cache() {
  static ListingCache cache;
  return cache;
}

std::string Lookup(const FolderListing& listing, const std::string& component) {
  auto at = listing.byKey.find(CaseKey(component));
  return at == listing.byKey.end() ? std::string() : at->second;
}

}  // namespace

namespace velq_file {

std::string FindEntryIgnoringCase(const std::string& folder, const std::string& component, bool* listed) {
  ListingCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  bool ignored = false;
  bool& looked = listed != nullptr ? *listed : ignored;
  looked = false;
  FolderStamp stamp;
  if (!StampOf(folder, &stamp)) return {};
  auto kept = std::find_if(cache.kept.begin(), cache.kept.end(),
                           [&folder](const FolderListing& listing) { return listing.folder == folder; });
  if (kept != cache.kept.end() && SameStamp(kept->stamp, stamp) && kept->codePage == GetACP()) {
    kept->lastUse = ++cache.clock;
    looked = true;
    return Lookup(*kept, component);
  }
  // The stamp is the one taken before the listing: a change made while it is read shows on the next look.
  if (!ListingSettles(folder, stamp)) {
    if (kept != cache.kept.end()) cache.kept.erase(kept);
    std::string found;
    if (!ScanFolder(folder, component, &found)) return {};
    looked = true;
    return found;
  }
  FolderListing fresh;
  bool keep = false;
  if (!ListFolder(folder, stamp, &fresh, &keep)) return {};
  looked = true;
  std::string found = Lookup(fresh, component);
  if (!keep) {
    if (kept != cache.kept.end()) cache.kept.erase(kept);
    return found;
  }
  // The folder's own place, else a new one, else the one used longest ago.
  if (kept == cache.kept.end()) {
    if (cache.kept.size() < kKeptFolders) {
      kept = cache.kept.emplace(cache.kept.end());
    } else {
      kept = std::min_element(
          cache.kept.begin(), cache.kept.end(),
          [](const FolderListing& a, const FolderListing& b) { return a.lastUse < b.lastUse; });
    }
  }
  fresh.lastUse = ++cache.clock;
  *kept = std::move(fresh);
  return found;
}

}  // namespace velq_file
