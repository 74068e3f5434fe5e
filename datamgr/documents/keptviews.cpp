#include "datamgr/documents/keptviews.h"

#include <new>
#include <string>
#include <vector>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/viewrecord.h"
#include "kernel.h"
#include "utils/docstream.h"
#include "utils/handlelist.h"

struct KeptView {
  std::vector<BYTE> blocks;
  std::string name;
  WORD place;
};

struct KeptViews {
  std::vector<KeptView> views;
};

namespace {

// The kept views' places in order, walked beside the views read: the read view at index r (from 0)
// stands at file index r plus the kept views placed before it.
template <class Visit>
void ForEachFilePlace(const DocumentData* d, Visit visit) {
  const WORD read = d->views ? static_cast<WORD>(d->views->count) : 0;
  const std::vector<KeptView> none;
  const std::vector<KeptView>& kept = d->keptViews ? d->keptViews->views : none;
  size_t k = 0;
  WORD at = 0;
  for (WORD r = 0; r < read; ++r) {
    while (k < kept.size() && kept[k].place <= at) {
      if (!visit(at++, &kept[k++], 0)) return;
    }
    if (!visit(at++, nullptr, static_cast<WORD>(r + 1))) return;
  }
  while (k < kept.size()) {
    if (!visit(at++, &kept[k++], 0)) return;
  }
}

int WriteKeptView(const KeptView& view) {
  const std::vector<BYTE>& b = view.blocks;
  for (size_t at = 0; at + kStreamBlockHeaderSize <= b.size();) {
    const DWORD length = ReadLE32(b.data() + at);
    const WORD tag = ReadLE16(b.data() + at + 4);
    if (length < kStreamBlockHeaderSize || length > b.size() - at) return kStreamInternal;
    const DWORD payload = length - kStreamBlockHeaderSize;
    if (int status = BeginStreamBlock(payload, tag)) return status;
    if (int status = WriteStreamBytes(b.data() + at + kStreamBlockHeaderSize, payload)) return status;
    at += length;
  }
  return 0;
}

}  // namespace

int KeepViewBlocks(DocumentData* d, const BYTE* bytes, DWORD count, LPCSTR name, WORD place) {
  if (!d->keptViews) {
    d->keptViews = new (std::nothrow) KeptViews;
    if (!d->keptViews) return kStreamNoMemory;
  }
  try {
    d->keptViews->views.push_back(KeptView{std::vector<BYTE>(bytes, bytes + count), name ? name : "", place});
  } catch (const std::bad_alloc&) {
    return kStreamNoMemory;
  }
  return 0;
}

WORD KeptViewCount(const DocumentData* d) {
  return d && d->keptViews ? static_cast<WORD>(d->keptViews->views.size()) : 0;
}

void FreeKeptViews(DocumentData* d) {
  delete d->keptViews;
  d->keptViews = nullptr;
}

bool DocumentViewNameTaken(DocumentData* d, LPCSTR name) {
  if (!d) return false;
  if (d->keptViews) {
    for (const KeptView& v : d->keptViews->views)
      if (!v.name.empty() && lstrcmpi(v.name.c_str(), name) == 0) return true;
  }
  if (!d->views) return false;
  for (HandleListNode* node = d->views->head; node; node = node->next) {
    auto view = reinterpret_cast<HANDLE>(node->value);
    const ViewRecord* record = LockViewRecord(view);
    if (!record) continue;
    const bool same = lstrcmpi(record->name, name) == 0;
    UnlockViewRecord(view);
    if (same) return true;
  }
  return false;
}

WORD ReadViewPosition(const DocumentData* d, WORD filePosition) {
  WORD found = 0;
  ForEachFilePlace(d, [&](WORD at, const KeptView*, WORD read) {
    if (at + 1 != filePosition) return true;
    found = read;
    return false;
  });
  return found;
}

WORD FileViewPosition(const DocumentData* d, WORD readPosition) {
  WORD found = 0;
  ForEachFilePlace(d, [&](WORD at, const KeptView*, WORD read) {
    if (read != readPosition) return true;
    found = static_cast<WORD>(at + 1);
    return false;
  });
  return found;
}

int WriteViewsInPlace(DocumentData* d, int (*writeView)(DocumentData* document, HANDLE view)) {
  HandleListNode* node = d->views ? d->views->head : nullptr;
  int status = 0;
  ForEachFilePlace(d, [&](WORD, const KeptView* kept, WORD) {
    if (kept) {
      status = WriteKeptView(*kept);
    } else {
      status = writeView(d, reinterpret_cast<HANDLE>(node->value));
      node = node->next;
    }
    return status == 0;
  });
  return status;
}
