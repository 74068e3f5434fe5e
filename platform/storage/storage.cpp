// The storages: open instances over the element tree, direct or transacted, and the root's
// writing of its tree to the medium.
#include <algorithm>
#include <cstring>
#include <new>

#include "storage_private.h"

namespace velq_stg {
namespace {

// Keeps open storages as Nodes over a tree of elements that OpenRoot reads or creates. A parent
// lists its open children weakly in opens, while each child holds its parent strongly. Edits go to
// a node's view, which is the element itself when direct and a copy when transacted. Touch carries
// the changed flag upwards, Commit of a nested transacted storage moves its view into its element,
// and FlushRoot writes the root's view to the medium. Once a node is dropped or its root closed,
// Alive fails for everything below it.
constexpr std::size_t kOpensRoom = 4;

}  // namespace

// Also serves an OpenRoot that failed, by giving back the reference taken there. After a root's
// LastRelease both members are already null and nothing is left to do.
Context::~Context() {
  source.reset();
  if (medium != nullptr) medium->Release();
}

// One reverted ancestor is enough to end a node; the root answers from the context, which
// LastRelease closes. The walk can rely on the parent pointers because they are strong: an
// ancestor's Node outlives its Storage object.
bool Node::Alive() const {
  if (reverted) return false;
  return parent != nullptr ? parent->Alive() : !context->closed;
}

// Matches by the element's address, not its name, and drops expired and reverted entries on the
// way. With a live, an expired and a live entry, kept goes 1, 1, 2: the third moves to slot 1 and
// the tail from slot 2 is erased.
std::shared_ptr<Open> Node::OpenOn(const Element* child) {
  std::shared_ptr<Open> found;
  // The children still open close up in place: the list keeps its room for the next open.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < opens.size(); ++i) {
    auto open = opens[i].lock();
    if (open == nullptr || open->reverted) continue;
    if (open->element.get() == child) found = open;
    if (kept != i) opens[kept] = std::move(opens[i]);
    ++kept;
  }
  opens.erase(opens.begin() + static_cast<std::ptrdiff_t>(kept), opens.end());
  return found;
}

namespace {

// Marks an open element and everything opened under it as gone and lets go of their trees, so that
// nothing keeps a released file's streams alive.
void Drop(Open& open) {
  open.reverted = true;
  if (auto* node = dynamic_cast<Node*>(&open)) {
    for (auto& weak : node->opens) {
      if (auto child = weak.lock()) Drop(*child);
    }
    node->opens.clear();
    // From here on view and element are null, which is why the Storage methods test Alive before
    // they use either.
    node->view.reset();
  }
  open.element.reset();
}

}  // namespace

void Node::RevertOpens() {
  for (auto& weak : opens) {
    if (auto child = weak.lock()) Drop(*child);
  }
  opens.clear();
}

// With a transacted storage B inside a direct A under the root, a change in B marks B alone. A and
// the root are marked when B commits, because Commit calls Touch on the parent.
void Node::Touch() {
  for (Node* n = this; n != nullptr; n = n->parent.get()) {
    n->changed = true;
    if (n->transacted) break;
  }
}

HRESULT CheckMode(DWORD mode) {
  constexpr DWORD kKnown = 0x3 | 0x70 | STGM_TRANSACTED | STGM_PRIORITY | STGM_DELETEONRELEASE | STGM_CREATE |
                           STGM_CONVERT | STGM_NOSCRATCH | 0x08000000 | 0x00200000 | 0x00400000;
  if (mode & ~kKnown) return STG_E_INVALIDFLAG;
  // The access bits are a number from 0 to 2, not two flags, so 3 names no access.
  if ((mode & 3) == 3) return STG_E_INVALIDFLAG;
  // Sharing is a number in steps of 0x10 that ends at 0x40; 0x50, 0x60 and 0x70 are refused, and 0
  // passes as no sharing given.
  if ((mode & 0x70) > STGM_SHARE_DENY_NONE) return STG_E_INVALIDFLAG;
  if ((mode & STGM_CREATE) && (mode & STGM_CONVERT)) return STG_E_INVALIDFLAG;
  return S_OK;
}

void FillStat(const Element& element, const char* name, DWORD flags, DWORD mode, STATSTG* stat) {
  // Cleared first, so pwcsName is null when no name is wanted and the fields not set below read as
  // zero.
  std::memset(stat, 0, sizeof *stat);
  if (!(flags & STATFLAG_NONAME) && name != nullptr) {
    // Counts the terminating zero. The copy belongs to the caller, who frees it with
    // CoTaskMemFree.
    size_t n = std::strlen(name) + 1;
    stat->pwcsName = static_cast<LPSTR>(CoTaskMemAlloc(static_cast<ULONG>(n)));
    if (stat->pwcsName != nullptr) std::memcpy(stat->pwcsName, name, n);
  }
  stat->type = element.type == kTypeStream ? STGTY_STREAM : STGTY_STORAGE;
  // Only streams have a content; for a storage the pointer must not be followed.
  stat->cbSize.QuadPart = element.type == kTypeStream ? element.content->size : 0;
  stat->mtime = element.modified;
  stat->ctime = element.created;
  stat->grfMode = mode;
  stat->clsid = element.clsid;
  stat->grfStateBits = element.stateBits;
}

namespace {

// Replaces what the medium holds without a moment at which it holds no whole compound file: a
// medium that has one gets the new tree past its end first, then at its start, each made current
// by its header; an empty medium gets the tree at its start.
HRESULT WriteInPlace(ILockBytes* medium, const Element& tree, bool sync) {
  STATSTG st{};
  if (HRESULT hr = medium->Stat(&st, STATFLAG_NONAME); FAILED(hr)) return hr;
  const CompoundSync ordered = sync ? CompoundSync::kOrdered : CompoundSync::kNone;
  // A medium no longer than the header has no sector after it, so there is no whole file to
  // protect and one write at the start will do.
  if (st.cbSize.QuadPart <= kHeaderBytes)
    return WriteCompoundFile(medium, tree, 0, sync ? CompoundSync::kAtEnd : CompoundSync::kNone, nullptr,
                             nullptr);
  std::uint64_t needed = 0;
  // Without a medium this only counts the sectors the tree takes.
  if (HRESULT hr = WriteCompoundFile(nullptr, tree, 0, CompoundSync::kNone, &needed, nullptr); FAILED(hr))
    return hr;
  // The first sector number past the old end, the header not counted. For 1536 bytes it is (1536 +
  // 511) / 512 - 1 = 2, which lies at offset 1536; for 1537 bytes it is 3, at offset 2048.
  std::uint64_t old = (st.cbSize.QuadPart + kHeaderBytes - 1) / kHeaderBytes - 1;
  bool current = false;
  // The first copy must clear both the old file and the room the second copy will take at the
  // start. With old 2 and needed 5 it starts at sector 5, so the second write, into sectors 0 to
  // 4, does not touch the copy that is then current.
  if (HRESULT hr = WriteCompoundFile(medium, tree, std::max(old, needed), ordered, nullptr, &current);
      FAILED(hr)) {
    // Before its header the old file is still whole, and what was added past it goes.
    if (!current) medium->SetSize(st.cbSize);
    return hr;
  }
  // The header now names the copy further out, so the sectors at the start are free to be written
  // over; the header goes last again and makes them current.
  return WriteCompoundFile(medium, tree, 0, ordered, nullptr, nullptr);
}

}  // namespace

HRESULT FlushRoot(Node& root, bool sync) {
  if (!root.changed) return S_OK;
  Context& ctx = *root.context;
  // The file is written over: what still reads from it must be read first.
  if (ctx.source != nullptr) {
    // A failure here leaves the medium untouched and the source in place.
    if (HRESULT hr = ctx.source->LoadIssued(); FAILED(hr)) return hr;
    ctx.source.reset();
  }
  root.view->modified = CurrentFileTime();
  HRESULT hr;
  try {
    hr = WriteInPlace(ctx.medium, *root.view, sync);
  } catch (const std::bad_alloc&) {
    hr = STG_E_INSUFFICIENTMEMORY;
  }
  // changed stays set, so a later Commit tries the write again.
  if (FAILED(hr)) return hr;
  root.changed = false;
  // What was written becomes the state Revert goes back to. It has to be a copy, or later edits of
  // the view would change it too. The view itself stays, because open children work on its
  // elements.
  if (root.transacted) root.element = CopyTree(*root.view);
  return S_OK;
}

namespace {

// Empties the excluded elements of a transacted view.
void ExcludeNames(Element& view, SNB exclude) {
  for (SNB name = exclude; *name != nullptr; ++name) {
    std::u16string wide;
    // Names that are invalid or not present are passed over without an error.
    if (FAILED(NameFromAnsi(*name, &wide))) continue;
    if (auto el = view.Find(wide)) {
      if (el->type == kTypeStream) {
        // A new Content instead of clearing the old one: the view's streams share their bytes with
        // the element's, which must stay whole until a commit.
        el->content = EmptyContent();
      } else {
        el->children.clear();
      }
    }
  }
}

bool Excluded(SNB names, const std::u16string& name) {
  for (SNB n = names; n != nullptr && *n != nullptr; ++n) {
    std::u16string wide;
    if (SUCCEEDED(NameFromAnsi(*n, &wide)) && CompareNames(wide, name) == 0) return true;
  }
  return false;
}

// Copies the children of `from` into `to`: streams replace, storages merge.
void Merge(const Element& from, Element& to) {
  // Copies the list because from and to can be the same storage, and the loop replaces children in
  // to. The copied pointers also keep each child alive when its slot is overwritten.
  auto kids = from.children;
  for (const auto& child : kids) {
    size_t at = 0;
    auto existing = to.Find(child->name, &at);
    // Only a storage meeting a storage is merged, and children the source lacks then stay. A
    // stream and a storage of the same name do not mix: the newcomer replaces the other whole.
    if (child->type == kTypeStorage && existing != nullptr && existing->type == kTypeStorage) {
      Merge(*child, *existing);
      existing->clsid = child->clsid;
      existing->stateBits = child->stateBits;
      continue;
    }
    auto copy = CopyTree(*child);
    if (existing != nullptr) {
      // Find has just set at, and nothing has changed the list since, so the slot is right for
      // replacing as well as for inserting in name order.
      to.children[at] = std::move(copy);
    } else {
      to.children.insert(to.children.begin() + static_cast<std::ptrdiff_t>(at), std::move(copy));
    }
  }
}

// The IStorage over one Node. It has no state besides the node, which open children keep alive
// through their parent pointers even after this object is gone.
class Storage final : public Unknown<IStorage> {
 public:
  explicit Storage(std::shared_ptr<Node> node) : node_(std::move(node)) {}
  const std::shared_ptr<Node>& node() const { return node_; }

  HRESULT CreateStream(LPCSTR name, DWORD mode, DWORD, DWORD, IStream** stream) override {
    if (stream == nullptr) return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    return CreateElement(
        name, mode, kTypeStream, [](Element& el) { el.content = EmptyContent(); },
        [&](const std::shared_ptr<Element>& el) { return OpenStreamOn(el, mode, stream); });
  }

  HRESULT OpenStream(LPCSTR name, void*, DWORD mode, DWORD, IStream** stream) override {
    if (stream == nullptr) return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    ElementName wide;
    if (HRESULT hr = Prepare(mode, false, name, &wide); FAILED(hr)) return hr;
    auto el = node_->view->Find(wide.View());
    if (el == nullptr || el->type != kTypeStream) return STG_E_FILENOTFOUND;
    // An element can be open once at a time, whatever modes are asked for.
    if (node_->OpenOn(el.get()) != nullptr) return STG_E_ACCESSDENIED;
    // Follows the sector chain now, so that a damaged stream fails at its opening and not in the
    // middle of reading.
    if (HRESULT hr = el->content->Check(); FAILED(hr)) return hr;
    return Guard([&] { return OpenStreamOn(el, mode, stream); });
  }

  HRESULT CreateStorage(LPCSTR name, DWORD mode, DWORD, DWORD, IStorage** storage) override {
    if (storage == nullptr) return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    return CreateElement(
        name, mode, kTypeStorage, [](Element& el) { el.created = el.modified = CurrentFileTime(); },
        [&](const std::shared_ptr<Element>& el) { return OpenStorageOn(el, mode, nullptr, storage); });
  }

  HRESULT OpenStorage(LPCSTR name, IStorage*, DWORD mode, SNB exclude, DWORD, IStorage** storage) override {
    if (storage == nullptr) return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    ElementName wide;
    if (HRESULT hr = Prepare(mode, false, name, &wide); FAILED(hr)) return hr;
    // Exclusion empties elements in the view. A direct view is the parent's own tree, where that
    // would take effect at once, so only a transacted open may exclude.
    if (exclude != nullptr && !(mode & STGM_TRANSACTED)) return STG_E_INVALIDFUNCTION;
    auto el = node_->view->Find(wide.View());
    if (el == nullptr || el->type != kTypeStorage) return STG_E_FILENOTFOUND;
    if (node_->OpenOn(el.get()) != nullptr) return STG_E_ACCESSDENIED;
    return Guard([&] { return OpenStorageOn(el, mode, exclude, storage); });
  }

  HRESULT CopyTo(DWORD excludeCount, const IID* excludeIids, SNB excludeNames, IStorage* target) override {
    if (!node_->Alive()) return STG_E_REVERTED;
    if (target == nullptr) return STG_E_INVALIDPOINTER;
    // The copy works on the target's tree itself, so a storage from another implementation is
    // refused.
    std::shared_ptr<Node> to = NodeOf(target);
    if (to == nullptr) return STG_E_INVALIDFUNCTION;
    if (!to->Alive()) return STG_E_REVERTED;
    if (!to->Writable()) return STG_E_ACCESSDENIED;
    bool noStreams = false;
    bool noStorages = false;
    for (DWORD i = 0; excludeIids != nullptr && i < excludeCount; ++i) {
      noStreams |= IsEqualIID(excludeIids[i], IID_IStream);
      noStorages |= IsEqualIID(excludeIids[i], IID_IStorage);
    }
    return Guard([&] {
      // A passing parent that only points at the source's children; Merge makes the copies.
      Element picked;
      for (const auto& child : node_->view->children) {
        if (child->type == kTypeStream ? noStreams : noStorages) continue;
        if (Excluded(excludeNames, child->name)) continue;
        // Every child is checked before Merge starts, so a refusal leaves the target as it was.
        // Replacing an open element would leave its holder working on one that is no longer in the
        // tree.
        if (auto existing = to->view->Find(child->name); existing && to->OpenOn(existing.get())) {
          return STG_E_ACCESSDENIED;
        }
        picked.children.push_back(child);
      }
      Merge(picked, *to->view);
      to->view->clsid = node_->view->clsid;
      to->view->stateBits = node_->view->stateBits;
      to->Touch();
      // A copy into a direct root is written through, so that its failure is the copy's.
      if (to->parent == nullptr && !to->transacted) return FlushRoot(*to, true);
      return S_OK;
    });
  }

  HRESULT MoveElementTo(LPCSTR name, IStorage* target, LPCSTR newName, DWORD flags) override {
    std::u16string wide;
    // Asked as a read because copying leaves this storage alone; the write access a move needs is
    // checked below.
    if (HRESULT hr = Prepare(STGM_READ, false, name, &wide); FAILED(hr)) return hr;
    std::shared_ptr<Node> to = NodeOf(target);
    if (to == nullptr) return STG_E_INVALIDFUNCTION;
    if (!to->Alive()) return STG_E_REVERTED;
    if (!to->Writable() || (flags == STGMOVE_MOVE && !node_->Writable())) return STG_E_ACCESSDENIED;
    std::u16string wideNew;
    if (HRESULT hr = NameFromAnsi(newName, &wideNew); FAILED(hr)) return hr;
    auto el = node_->view->Find(wide);
    if (el == nullptr) return STG_E_FILENOTFOUND;
    // An open element may be copied but not moved. This also stops a storage from being moved into
    // one opened beneath it.
    if (flags == STGMOVE_MOVE && node_->OpenOn(el.get()) != nullptr) return STG_E_ACCESSDENIED;
    return Guard([&] {
      size_t at = 0;
      auto existing = to->view->Find(wideNew, &at);
      if (existing != nullptr && to->OpenOn(existing.get()) != nullptr) return STG_E_ACCESSDENIED;
      // A move is a copy as well, with the original erased afterwards.
      auto copy = CopyTree(*el);
      copy->name = wideNew;
      if (existing != nullptr) {
        to->view->children[at] = copy;
      } else {
        to->view->children.insert(to->view->children.begin() + static_cast<std::ptrdiff_t>(at), copy);
      }
      to->Touch();
      if (flags == STGMOVE_MOVE) {
        // The place is looked up again because the insert may have shifted it: moving B at 0 to A
        // in the same storage puts A at 0 and B at 1. If the new name is the old one, the slot
        // already holds the copy, the comparison with el fails and nothing is erased.
        size_t from = 0;
        if (node_->view->Find(wide, &from) == el) Erase(from);
      }
      return S_OK;
    });
  }

  HRESULT Commit(DWORD flags) override {
    if (!node_->Alive()) return STG_E_REVERTED;
    if (!node_->Writable()) return S_OK;
    if (node_->parent == nullptr) {
      return FlushRoot(*node_, !(flags & STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE));
    }
    // A direct child's edits are already in its parent's view, so there is nothing to hand over.
    if (!node_->transacted || !node_->changed) return S_OK;
    return Guard([&] {
      // Copied before the element is touched: running out of memory leaves the old state whole,
      // and the view and the element do not end up sharing children.
      auto fresh = CopyTree(*node_->view);
      // Filled in place and not replaced, because the parent's list of children points at this
      // very element.
      Element& base = *node_->element;
      base.children = std::move(fresh->children);
      base.clsid = fresh->clsid;
      base.stateBits = fresh->stateBits;
      base.modified = CurrentFileTime();
      node_->changed = false;
      // To the parent this commit is one more change; it reaches the medium only when the storages
      // above pass it on.
      node_->parent->Touch();
      return S_OK;
    });
  }

  HRESULT Revert() override {
    if (!node_->Alive()) return STG_E_REVERTED;
    if (!node_->transacted) return S_OK;
    return Guard([&] {
      // Before the view is replaced, because the open children work on elements of the old one and
      // their writes would no longer show anywhere.
      node_->RevertOpens();
      node_->view = CopyTree(*node_->element);
      node_->changed = false;
      return S_OK;
    });
  }

  HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** list) override {
    if (list == nullptr) return STG_E_INVALIDPOINTER;
    *list = nullptr;
    if (!node_->Alive()) return STG_E_REVERTED;
    return Guard([&] { return NewElementList(*node_->view, list); });
  }

  HRESULT DestroyElement(LPCSTR name) override {
    std::u16string wide;
    if (HRESULT hr = Prepare(STGM_WRITE, true, name, &wide); FAILED(hr)) return hr;
    size_t at = 0;
    auto el = node_->view->Find(wide, &at);
    if (el == nullptr) return STG_E_FILENOTFOUND;
    // The holder of an open element keeps its object, but calls that test Alive fail from now on.
    if (auto open = node_->OpenOn(el.get())) Drop(*open);
    Erase(at);
    return S_OK;
  }

  HRESULT RenameElement(LPCSTR oldName, LPCSTR newName) override {
    std::u16string wide;
    if (HRESULT hr = Prepare(STGM_WRITE, true, oldName, &wide); FAILED(hr)) return hr;
    std::u16string wideNew;
    if (HRESULT hr = NameFromAnsi(newName, &wideNew); FAILED(hr)) return hr;
    size_t at = 0;
    auto el = node_->view->Find(wide, &at);
    if (el == nullptr) return STG_E_FILENOTFOUND;
    if (node_->OpenOn(el.get()) != nullptr) return STG_E_ACCESSDENIED;
    auto clash = node_->view->Find(wideNew);
    // The element may clash with itself, which lets a rename change only the case, as from Data to
    // DATA.
    if (clash != nullptr && clash != el) return STG_E_FILEALREADYEXISTS;
    return Guard([&] {
      // Names sort by length first, so a new name can mean a new place, looked up once the old one
      // is free. Renaming B to AAA in B, CC leaves CC after the erase, and Find then gives 1.
      Erase(at);
      el->name = wideNew;
      size_t to = 0;
      node_->view->Find(wideNew, &to);
      Insert(el, to);
      return S_OK;
    });
  }

  HRESULT SetElementTimes(LPCSTR name, const FILETIME* created, const FILETIME*,
                          const FILETIME* modified) override {
    if (!node_->Alive()) return STG_E_REVERTED;
    if (!node_->Writable()) return STG_E_ACCESSDENIED;
    // A null name stands for this storage itself. The accessed time is not kept, as an Element has
    // no field for it.
    std::shared_ptr<Element> el = node_->view;
    if (name != nullptr) {
      std::u16string wide;
      if (HRESULT hr = NameFromAnsi(name, &wide); FAILED(hr)) return hr;
      el = node_->view->Find(wide);
      if (el == nullptr) return STG_E_FILENOTFOUND;
    }
    if (created != nullptr) el->created = *created;
    if (modified != nullptr) el->modified = *modified;
    node_->Touch();
    return S_OK;
  }

  HRESULT SetClass(REFCLSID clsid) override {
    if (!node_->Alive()) return STG_E_REVERTED;
    if (!node_->Writable()) return STG_E_ACCESSDENIED;
    node_->view->clsid = clsid;
    node_->Touch();
    return S_OK;
  }

  HRESULT SetStateBits(DWORD bits, DWORD mask) override {
    if (!node_->Alive()) return STG_E_REVERTED;
    if (!node_->Writable()) return STG_E_ACCESSDENIED;
    // Only the bits in mask change: state 0x0F with bits 0x30 and mask 0x3C gives 0x03 | 0x30 =
    // 0x33.
    node_->view->stateBits = (node_->view->stateBits & ~mask) | (bits & mask);
    node_->Touch();
    return S_OK;
  }

  HRESULT Stat(STATSTG* stat, DWORD flags) override {
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    if (!node_->Alive()) return STG_E_REVERTED;
    std::string name;
    bool named = true;
    if (node_->parent != nullptr) {
      name = NameToAnsi(node_->element->name);
    } else if (!node_->context->fileName.empty()) {
      name = node_->context->fileName;
    } else {
      // A root on a caller's medium has no file name, and pwcsName is then left null.
      named = false;
    }
    FillStat(*node_->view, named ? name.c_str() : nullptr, flags, node_->mode, stat);
    return S_OK;
  }

 private:
  // Turns running out of memory inside work into a result. It undoes nothing: what work changed
  // before the throw stays changed.
  template <typename F>
  HRESULT Guard(F&& work) {
    try {
      return work();
    } catch (const std::bad_alloc&) {
      return STG_E_INSUFFICIENTMEMORY;
    }
  }

  // The checks every call on a child element starts with; the name as a string or held in place.
  template <typename Name>
  HRESULT Prepare(DWORD mode, bool changes, LPCSTR name, Name* wide) {
    if (!node_->Alive()) return STG_E_REVERTED;
    if (HRESULT hr = CheckMode(mode); FAILED(hr)) return hr;
    // The mode asked for a child counts too, so a read-only storage cannot hand out a writable
    // child.
    bool writes = changes || (mode & 3) != STGM_READ;
    if (writes && !node_->Writable()) return STG_E_ACCESSDENIED;
    return NameFromAnsi(name, wide);
  }

  // Clears the way for a new element: an existing one of that name goes only with STGM_CREATE.
  HRESULT MakeRoom(const std::u16string& name, DWORD mode, size_t* at) {
    auto existing = node_->view->Find(name, at);
    if (existing == nullptr) return S_OK;
    if (!(mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
    if (node_->OpenOn(existing.get()) != nullptr) return STG_E_ACCESSDENIED;
    // The slot stays right for the new element, since it carries the same name as the one erased.
    Erase(*at);
    return S_OK;
  }

  // The index must come from a Find with no change in between, as the children are kept in name
  // order.
  void Insert(const std::shared_ptr<Element>& el, size_t at) {
    auto& kids = node_->view->children;
    kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(at), el);
    node_->view->modified = CurrentFileTime();
    node_->Touch();
  }

  void Erase(size_t at) {
    auto& kids = node_->view->children;
    kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(at));
    node_->view->modified = CurrentFileTime();
    node_->Touch();
  }

  // A new element of the type under the name: `fill` gives it what its type starts with before it
  // goes into the directory, `open` opens it there. What CreateStream and CreateStorage share.
  template <typename Fill, typename Open>
  HRESULT CreateElement(LPCSTR name, DWORD mode, BYTE type, Fill fill, Open open) {
    std::u16string wide;
    if (HRESULT hr = Prepare(mode, true, name, &wide); FAILED(hr)) return hr;
    return Guard([&] {
      size_t at = 0;
      if (HRESULT hr = MakeRoom(wide, mode, &at); FAILED(hr)) return hr;
      auto el = std::make_shared<Element>();
      el->name = wide;
      el->type = type;
      fill(*el);
      Insert(el, at);
      return open(el);
    });
  }

  HRESULT OpenStreamOn(const std::shared_ptr<Element>& el, DWORD mode, IStream** stream) {
    auto state = std::make_shared<StreamState>();
    state->element = el;
    state->mode = mode;
    state->parent = node_;
    IStream* made = NewStream(state, 0);
    if (made == nullptr) return STG_E_INSUFFICIENTMEMORY;
    // The list holds the state weakly and the stream holds it strongly, so the entry expires by
    // itself when the stream goes.
    node_->opens.push_back(state);
    *stream = made;
    return S_OK;
  }

  HRESULT OpenStorageOn(const std::shared_ptr<Element>& el, DWORD mode, SNB exclude, IStorage** storage) {
    auto child = std::make_shared<Node>();
    child->element = el;
    child->mode = mode;
    child->context = node_->context;
    child->parent = node_;
    child->transacted = (mode & STGM_TRANSACTED) != 0;
    // A direct child works on the parent's own element and its edits show there at once; a
    // transacted one edits a copy until Commit.
    child->view = child->transacted ? CopyTree(*el) : el;
    if (exclude != nullptr) {
      ExcludeNames(*child->view, exclude);
      // Without this a Commit with no other edit would return early and the exclusion would never
      // reach the parent.
      child->changed = true;
    }
    IStorage* made = NewStorage(child);
    if (made == nullptr) return STG_E_INSUFFICIENTMEMORY;
    node_->opens.push_back(child);
    *storage = made;
    return S_OK;
  }

  // The last release: a root writes what changed (direct mode) and lets go of its medium.
  void LastRelease() override {
    Node& n = *node_;
    // A direct child's edits are already in the parent's tree, while those of a transacted one
    // that were not committed go with its view.
    if (n.parent != nullptr) {
      Drop(n);
      return;
    }
    Context& ctx = *n.context;
    if (!n.reverted && n.Writable() && !n.transacted && n.changed) {
      // The references that are our own: one of the Context and, while the file is still being
      // read from, one of the Source. If scratch memory has no others, nobody could read the
      // result and the write is skipped.
      ULONG ours = 1 + (ctx.source != nullptr ? 1 : 0);
      if (!IsUnsharedScratchMemory(ctx.medium, ours)) FlushRoot(n, true);
    }
    n.element.reset();
    Drop(n);
    ctx.closed = true;
    if (ctx.source != nullptr) {
      // Copies in other storages may still share contents that read from this file. Drop has let
      // go of our own tree first, so contents that only it used are not loaded for nothing.
      ctx.source->LoadIssued();
      ctx.source.reset();
    }
    if (ctx.medium != nullptr) {
      // Released here and not left to the Context, because a stream someone still holds keeps the
      // node and with it the Context alive, and the file would stay open that long.
      ctx.medium->Release();
      ctx.medium = nullptr;
    }
  }

  std::shared_ptr<Node> node_;
};

// A snapshot of a storage's children for EnumElements.
class ElementList final : public Unknown<IEnumSTATSTG> {
 public:
  struct Item {
    std::string name;
    std::shared_ptr<Element> element;
  };
  ElementList(std::shared_ptr<std::vector<Item>> items, size_t next)
      : items_(std::move(items)), next_(next) {}

  HRESULT Next(ULONG count, STATSTG* elements, ULONG* fetched) override {
    if (elements == nullptr) return STG_E_INVALIDPOINTER;
    ULONG n = 0;
    while (n < count && next_ < items_->size()) {
      const Item& item = (*items_)[next_++];
      FillStat(*item.element, item.name.c_str(), STATFLAG_DEFAULT, 0, &elements[n++]);
    }
    if (fetched != nullptr) *fetched = n;
    // S_FALSE tells that the list ended early; asking for 0 elements gives S_OK even at the end.
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    size_t left = items_->size() - next_;
    // Stops at the end: with 5 items and next_ at 3, skipping 4 moves to 5 and returns S_FALSE.
    next_ += std::min<size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    next_ = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumSTATSTG** copy) override {
    if (copy == nullptr) return STG_E_INVALIDPOINTER;
    *copy = new (std::nothrow) ElementList(items_, next_);
    return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
  }

 private:
  // Shared with the clones, each having its own position; the list is not changed once it has been
  // filled.
  std::shared_ptr<std::vector<Item>> items_;
  size_t next_;
};

}  // namespace

IStorage* NewStorage(std::shared_ptr<Node> node) {
  // Gives null when memory runs out instead of throwing, and both callers turn that into
  // STG_E_INSUFFICIENTMEMORY.
  return new (std::nothrow) Storage(std::move(node));
}

std::shared_ptr<Node> NodeOf(IStorage* storage) {
  // A null pointer gives null too, so callers need no check of their own before asking.
  auto* ours = dynamic_cast<Storage*>(storage);
  return ours != nullptr ? ours->node() : nullptr;
}

HRESULT NewElementList(const Element& storage, IEnumSTATSTG** list) {
  auto items = std::make_shared<std::vector<ElementList::Item>>();
  items->reserve(storage.children.size());
  for (const auto& child : storage.children) {
    // A snapshot: later changes of the storage do not move under the list.
    auto copy = std::make_shared<Element>(*child);
    // Otherwise the snapshot would keep whole subtrees alive, though the list shows only the
    // children themselves.
    copy->children.clear();
    items->push_back(ElementList::Item{NameToAnsi(child->name), std::move(copy)});
  }
  *list = new (std::nothrow) ElementList(std::move(items), 0);
  return *list != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT OpenRoot(ILockBytes* medium, std::string fileName, DWORD mode, bool create, SNB exclude,
                 IStorage** storage) {
  try {
    auto ctx = std::make_shared<Context>();
    // Taken before the Context gets the pointer, whose destructor releases it; each failure below
    // therefore gives the reference back.
    medium->AddRef();
    ctx->medium = medium;
    ctx->fileName = std::move(fileName);
    auto node = std::make_shared<Node>();
    // Room for the streams a document opens at once: the list then never grows while it is read.
    node->opens.reserve(kOpensRoom);
    node->context = ctx;
    node->mode = mode;
    node->transacted = (mode & STGM_TRANSACTED) != 0;
    std::shared_ptr<Element> tree;
    if (create) {
      tree = std::make_shared<Element>();
      tree->type = kTypeStorage;
      tree->modified = CurrentFileTime();
      // Marks the new tree as unwritten, so that a storage committed or, when direct, released
      // without any content still becomes a compound file.
      node->changed = true;
    } else if (HRESULT hr = ReadCompoundFile(medium, &ctx->source, &tree); FAILED(hr)) {
      return hr;
    }
    node->element = tree;
    node->view = node->transacted ? CopyTree(*tree) : tree;
    if (exclude != nullptr) {
      // The same rule as in OpenStorage: a direct view is the tree itself, and excluding would
      // empty what the medium holds at the next write.
      if (!node->transacted) return STG_E_INVALIDFUNCTION;
      ExcludeNames(*node->view, exclude);
      node->changed = true;
    }
    *storage = NewStorage(node);
    return *storage != nullptr ? S_OK : STG_E_INSUFFICIENTMEMORY;
  } catch (const std::bad_alloc&) {
    return STG_E_INSUFFICIENTMEMORY;
  }
}

}  // namespace velq_stg
