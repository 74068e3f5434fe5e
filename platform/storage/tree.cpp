// The element tree in memory: finding children, copying subtrees, and streams' bytes shared until
// one of the sharers writes.
#include <cstdlib>
#include <ctime>

#include "storage_private.h"

namespace velq_stg {

std::shared_ptr<Element> Element::Find(std::u16string_view childName, size_t* at) const {
  size_t lo = 0;
  size_t hi = children.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    int c = CompareNames(children[mid]->name, childName);
    if (c == 0) {
      if (at != nullptr) *at = mid;
      return children[mid];
    }
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (at != nullptr) *at = lo;
  return nullptr;
}

std::shared_ptr<Element> CopyTree(const Element& element) {
  auto copy = std::make_shared<Element>();
  copy->name = element.name;
  copy->type = element.type;
  copy->clsid = element.clsid;
  copy->stateBits = element.stateBits;
  copy->created = element.created;
  copy->modified = element.modified;
  copy->content = element.content;
  copy->children.reserve(element.children.size());
  for (const auto& child : element.children) copy->children.push_back(CopyTree(*child));
  return copy;
}

std::shared_ptr<Content> EmptyContent() {
  return std::make_shared<Content>();
}

HRESULT WritableContent(Element& stream, Content** content) {
  std::shared_ptr<Content>& shared = stream.content;
  if (HRESULT hr = shared->Load(); FAILED(hr)) return hr;
  if (shared.use_count() > 1) {
    auto own = std::make_shared<Content>();
    own->bytes = shared->bytes;
    own->size = shared->size;
    shared = own;
  }
  *content = shared.get();
  return S_OK;
}

FILETIME CurrentFileTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // 100-ns intervals from 1601 to 1970.
  std::uint64_t ticks = 116444736000000000ull + static_cast<std::uint64_t>(now.tv_sec) * 10000000ull +
                        static_cast<std::uint64_t>(now.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace velq_stg

LPVOID CoTaskMemAlloc(ULONG bytes) {
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void CoTaskMemFree(LPVOID block) {
  std::free(block);
}
