// Names looked up in a folder without regard to case. A folder's listing is kept while the folder is
// unchanged: opening a table asks for its name under several extensions and cases, and listing a
// folder of many files for each would cost more than the rest of the open. A listing is kept once
// the folder has settled, as its stamps tell. On a local file system a folder changed too lately
// for that is watched instead: the kernel tells of every entry added, removed or renamed in it
// (inotify), whichever process made the change, so the listing follows the folder even while it is
// being written (tables copied into it, a document saved beside them).
#include <dirent.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// The type of the file system holding the folder, when it is one whose stamps and reports of changes
// come from this machine (not a network's or a user-space file system's).
bool LocalFileSystemOf(const std::string& folder, unsigned long* type) {
  return velq_file::FileSystemTypeOf(folder, type) && *type != kFuseType &&
         !velq_file::IsNetworkFileSystemType(*type);
}

// Whether a listing taken now of the folder with the stamp, on a local file system of the type, may
// serve later looks.
bool ListingSettles(unsigned long type, const FolderStamp& stamp) {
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

// One folder's entries that the ANSI page can spell, by their case key: for each key its entries in
// byte order (the first is the answer). A listing the kernel reports changes of has their watch.
struct FolderListing {
  std::string folder;
  FolderStamp stamp;
  UINT codePage = 0;
  std::unordered_map<std::string, std::vector<std::string>> byKey;
  int watch = -1;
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

void AddEntry(FolderListing* listing, const std::string& ansi, std::string name) {
  std::vector<std::string>& names = listing->byKey[CaseKey(ansi)];
  auto at = std::lower_bound(names.begin(), names.end(), name);
  if (at == names.end() || *at != name) names.insert(at, std::move(name));
}

void RemoveEntry(FolderListing* listing, const std::string& ansi, const std::string& name) {
  auto key = listing->byKey.find(CaseKey(ansi));
  if (key == listing->byKey.end()) return;
  std::vector<std::string>& names = key->second;
  auto at = std::lower_bound(names.begin(), names.end(), name);
  if (at != names.end() && *at == name) names.erase(at);
  if (names.empty()) listing->byKey.erase(key);
}

// Lists the folder, whose stamp was taken before and which has settled or is watched, into listing;
// *keep tells whether it may serve later looks (a folder of very many entries is not kept).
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
    if (AnsiNameOf(name, &ansi)) AddEntry(listing, ansi, std::move(name));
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

// The changes a watch reports: entries coming and going, and the folder itself going away.
constexpr uint32_t kWatchedChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

struct ListingCache {
  std::mutex mutex;
  std::vector<FolderListing> kept;
  std::uint64_t clock = 0;
  // The kernel's reports of changes in watched folders; -1 where none can be had (the listings then
  // wait for their folders to settle). A forked child shares them with the process that made them,
  // and must neither read them nor remove its watches: it does without.
  int notices = -2;
};

// Set in a forked child (the fork handler registered with the reports): a look in the child then
// drops what it shares with its parent, without asking the system who it is at every look.
std::atomic<bool> g_inForkedChild{false};

void NoteForkedChild() {
  g_inForkedChild = true;
}

ListingCache& Cache() {
  static ListingCache cache;
  return cache;
}

int Notices(ListingCache& cache) {
  if (cache.notices == -2) {
    cache.notices = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (cache.notices >= 0) pthread_atfork(nullptr, nullptr, NoteForkedChild);
  }
  return cache.notices;
}

// In a forked child the watched listings are dropped and the reports left to the parent.
void LeaveParentsNotices(ListingCache& cache) {
  if (cache.notices < 0 || !g_inForkedChild) return;
  close(cache.notices);
  cache.notices = -1;
  cache.kept.erase(std::remove_if(cache.kept.begin(), cache.kept.end(),
                                  [](const FolderListing& listing) { return listing.watch >= 0; }),
                   cache.kept.end());
}

void Forget(ListingCache& cache, std::vector<FolderListing>::iterator listing) {
  if (listing->watch >= 0) inotify_rm_watch(cache.notices, listing->watch);
  cache.kept.erase(listing);
}

void ForgetWatched(ListingCache& cache) {
  for (auto at = cache.kept.begin(); at != cache.kept.end();) {
    if (at->watch < 0) {
      ++at;
      continue;
    }
    inotify_rm_watch(cache.notices, at->watch);
    at = cache.kept.erase(at);
  }
}

// Brings the watched listings up to date with every change the kernel has reported so far: a change
// finished before a look is reported before it.
void ApplyNotices(ListingCache& cache) {
  if (cache.notices < 0) return;
  alignas(struct inotify_event) char buffer[16384];
  std::string ansi;
  for (;;) {
    const ssize_t got = read(cache.notices, buffer, sizeof buffer);
    if (got <= 0) return;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(struct inotify_event)) <= got;) {
      const auto* notice = reinterpret_cast<const struct inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + notice->len);
      // Reports were lost: no watched listing can be trusted.
      if (notice->mask & IN_Q_OVERFLOW) {
        ForgetWatched(cache);
        continue;
      }
      auto listing = std::find_if(cache.kept.begin(), cache.kept.end(),
                                  [notice](const FolderListing& l) { return l.watch == notice->wd; });
      if (listing == cache.kept.end()) continue;
      if (notice->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
        Forget(cache, listing);
        continue;
      }
      if (notice->len == 0) continue;
      const std::string name = notice->name;
      if (!AnsiNameOf(name, &ansi)) continue;
      if (notice->mask & (IN_CREATE | IN_MOVED_TO)) AddEntry(&*listing, ansi, name);
      if (notice->mask & (IN_DELETE | IN_MOVED_FROM)) RemoveEntry(&*listing, ansi, name);
      if (listing->byKey.size() > kLargestKeptListing) Forget(cache, listing);
    }
  }
}

// A watch on the folder for a listing about to be taken (set before it is read, so that a change
// made meanwhile is reported too); -1 where the kernel gives no watch.
int WatchFolder(ListingCache& cache, const std::string& folder) {
  if (Notices(cache) < 0) return -1;
  return inotify_add_watch(cache.notices, folder.empty() ? "." : folder.c_str(), kWatchedChanges);
}

std::string Lookup(const FolderListing& listing, const std::string& component) {
  auto at = listing.byKey.find(CaseKey(component));
  return at == listing.byKey.end() ? std::string() : at->second.front();
}

bool SameFolder(const FolderStamp& a, const FolderStamp& b) {
  return a.device == b.device && a.inode == b.inode;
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
  LeaveParentsNotices(cache);
  ApplyNotices(cache);
  auto kept = std::find_if(cache.kept.begin(), cache.kept.end(),
                           [&folder](const FolderListing& listing) { return listing.folder == folder; });
  // A watched listing holds while its name still leads to the folder it watches; another, while the
  // folder's stamps are as they were.
  if (kept != cache.kept.end() && kept->codePage == GetACP() &&
      (kept->watch >= 0 ? SameFolder(kept->stamp, stamp) : SameStamp(kept->stamp, stamp))) {
    kept->lastUse = ++cache.clock;
    looked = true;
    return Lookup(*kept, component);
  }
  if (kept != cache.kept.end()) Forget(cache, kept);
  // A settled folder's listing is kept by its stamps; only a folder changed too lately for them (one
  // being written) is watched. A watch is dear to a short-lived program: when the reports close (at
  // its end at the latest) the kernel waits out a grace period of ten milliseconds or so before the
  // process may end, longer than opening a table takes.
  unsigned long type = 0;
  const bool local = LocalFileSystemOf(folder, &type);
  const bool settled = local && ListingSettles(type, stamp);
  const int watch = local && !settled ? WatchFolder(cache, folder) : -1;
  // The stamp is the one taken before the listing: a change made while it is read shows on the next look.
  if (watch < 0 && !settled) {
    std::string found;
    if (!ScanFolder(folder, component, &found)) return {};
    looked = true;
    return found;
  }
  // The same folder kept under another name has the same watch: the older listing gives way.
  if (watch >= 0) {
    auto other = std::find_if(cache.kept.begin(), cache.kept.end(),
                              [watch](const FolderListing& listing) { return listing.watch == watch; });
    if (other != cache.kept.end()) cache.kept.erase(other);
  }
  FolderListing fresh;
  fresh.watch = watch;
  bool keep = false;
  const bool read = ListFolder(folder, stamp, &fresh, &keep);
  if (!read || !keep) {
    if (watch >= 0) inotify_rm_watch(cache.notices, watch);
    if (!read) return {};
    looked = true;
    return Lookup(fresh, component);
  }
  looked = true;
  std::string found = Lookup(fresh, component);
  // A new place, else the one used longest ago.
  if (cache.kept.size() >= kKeptFolders) {
    Forget(cache, std::min_element(
                      cache.kept.begin(), cache.kept.end(),
                      [](const FolderListing& a, const FolderListing& b) { return a.lastUse < b.lastUse; }));
  }
  fresh.lastUse = ++cache.clock;
  cache.kept.push_back(std::move(fresh));
  return found;
}

}  // namespace velq_file
