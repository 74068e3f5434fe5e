// Commit groups: a command that saves thousands of records one after another asks for each save to
// reach the disk, and a sync a record is most of what such a command costs. Inside a group a commit
// only marks its handle; the group's end writes each marked file once. A marked handle closed first
// is synced before it goes, so what was committed is on disk by the time the command ends either way.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "file_private.h"

namespace velq_file {
namespace {

struct CommitGroup {
  std::mutex mutex;
  int depth = 0;
  std::vector<int> marked;
};

CommitGroup& Group() {
  static CommitGroup group;
  return group;
}

UINT SyncNow(int fd) {
  return fsync(fd) == 0 ? kDosOk : DosErrorFromErrno(errno);
}

}  // namespace

bool DeferCommit(int fd) {
  CommitGroup& g = Group();
  std::lock_guard<std::mutex> lock(g.mutex);
  if (g.depth == 0) return false;
  if (std::find(g.marked.begin(), g.marked.end(), fd) == g.marked.end()) g.marked.push_back(fd);
  return true;
}

void CommitBeforeClose(int fd) {
  CommitGroup& g = Group();
  {
    std::lock_guard<std::mutex> lock(g.mutex);
    auto it = std::find(g.marked.begin(), g.marked.end(), fd);
    if (it == g.marked.end()) return;
    g.marked.erase(it);
  }
  SyncNow(fd);
}

}  // namespace velq_file

using namespace velq_file;

void BeginFileCommitGroup() {
  CommitGroup& g = Group();
  std::lock_guard<std::mutex> lock(g.mutex);
  ++g.depth;
}

UINT EndFileCommitGroup() {
  CommitGroup& g = Group();
  std::vector<int> marked;
  {
    std::lock_guard<std::mutex> lock(g.mutex);
    if (g.depth == 0 || --g.depth > 0) return kDosOk;
    marked.swap(g.marked);
  }
  UINT first = kDosOk;
  for (int fd : marked) {
    const UINT error = SyncNow(fd);
    if (first == kDosOk && error != kDosOk) first = Fail(error);
  }
  return first;
}
