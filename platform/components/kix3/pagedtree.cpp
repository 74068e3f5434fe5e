// Inserting and removing single entries of an index file's tree, node by node.
#include "platform/components/kix3/pagedtree.h"

#include <algorithm>

namespace {

constexpr int kMaxDepth = 32;

struct Step {
  PagedNode node;
  size_t slot = 0;  // the child taken on the way down
  BOOL dirty = FALSE;
};

// Every read of one operation counts against the number of nodes the file can hold, so that a
// damaged file cannot lead a walk in circles.
class Walker {
 public:
  explicit Walker(PagedNodes* nodes) : n(nodes), budget_(nodes->NodeBound() + 64) {}
  BOOL Read(DWORD id, PagedNode* node) {
    if (budget_ == 0) return FALSE;
    --budget_;
    return n->Read(id, node);
  }
  PagedNodes* n;

 private:
  DWORD budget_;
};

int CompareEntry(const PagedNodes* n, const std::vector<BYTE>& key, DWORD record, const PagedItem& e) {
  int c = n->CompareKeys(key, e.key);
  if (c != 0) return c;
  return record < e.record ? -1 : record > e.record ? 1 : 0;
}

size_t ChildCount(const PagedNodes* n, const PagedNode& b) {
  return b.items.size() + (n->Tailed() ? 1 : 0);
}

DWORD ChildAt(const PagedNode& b, size_t slot) {
  return slot < b.items.size() ? b.items[slot].child : b.tail;
}

// The highest entry under a node, passing over empty leaves: 1 found, 0 none, -1 damaged.
int HighestEntry(Walker* w, DWORD id, int depth, PagedItem* out) {
  PagedNode node;
  if (depth > kMaxDepth || !w->Read(id, &node)) return -1;
  if (node.leaf) {
    if (node.items.empty()) return 0;
    *out = node.items.back();
    return 1;
  }
  for (size_t slot = ChildCount(w->n, node); slot-- > 0;) {
    int found = HighestEntry(w, ChildAt(node, slot), depth + 1, out);
    if (found != 0) return found;
  }
  return 0;
}

// The child an entry belongs under. Where a branch key equals the entry's key but holds no record,
// the highest entry under that child decides.
BOOL Choose(Walker* w, const PagedNode& b, const std::vector<BYTE>& key, DWORD record, size_t* slot) {
  PagedNodes* n = w->n;
  for (size_t i = 0; i < b.items.size(); ++i) {
    int c = n->CompareKeys(key, b.items[i].key);
    if (c > 0) continue;
    if (c == 0) {
      if (n->BranchRecords()) {
        if (record > b.items[i].record) continue;
      } else {
        PagedItem high;
        int found = HighestEntry(w, b.items[i].child, 1, &high);
        if (found < 0) return FALSE;
        if (found == 0 || CompareEntry(n, key, record, high) > 0) continue;
      }
    }
    *slot = i;
    return TRUE;
  }
  if (n->Tailed()) {
    *slot = b.items.size();
    return TRUE;
  }
  if (b.items.empty()) return FALSE;
  *slot = b.items.size() - 1;
  return TRUE;
}

BOOL Descend(Walker* w, const std::vector<BYTE>& key, DWORD record, std::vector<Step>* path) {
  DWORD id = w->n->Root();
  for (int depth = 0; depth <= kMaxDepth; ++depth) {
    Step s;
    if (!w->Read(id, &s.node)) return FALSE;
    if (s.node.leaf) {
      path->push_back(std::move(s));
      return TRUE;
    }
    if (!Choose(w, s.node, key, record, &s.slot)) return FALSE;
    id = ChildAt(s.node, s.slot);
    path->push_back(std::move(s));
  }
  return FALSE;
}

std::vector<PagedItem>::iterator Place(const PagedNodes* n, PagedNode* leaf, const std::vector<BYTE>& key,
                                       DWORD record) {
  return std::lower_bound(leaf->items.begin(), leaf->items.end(), key,
                          [n, record](const PagedItem& e, const std::vector<BYTE>& k) {
                            return CompareEntry(n, k, record, e) > 0;
                          });
}

// The groups of a leaf's entries that each fit a node: two halves, or where compression makes a half
// too big, as many entries a node as fit.
BOOL GroupLeaf(const PagedNodes* n, const PagedNode& node, std::vector<std::vector<PagedItem>>* groups) {
  auto fits = [n](const std::vector<PagedItem>& items) {
    PagedNode probe;
    probe.leaf = TRUE;
    probe.items = items;
    return n->Fits(probe);
  };
  size_t half = node.items.size() / 2;
  std::vector<PagedItem> low(node.items.begin(), node.items.begin() + static_cast<long>(half));
  std::vector<PagedItem> high(node.items.begin() + static_cast<long>(half), node.items.end());
  if (half > 0 && fits(low) && fits(high)) {
    groups->push_back(std::move(low));
    groups->push_back(std::move(high));
    return TRUE;
  }
  std::vector<PagedItem> group;
  for (const PagedItem& e : node.items) {
    group.push_back(e);
    if (fits(group)) continue;
    group.pop_back();
    if (group.empty()) return FALSE;
    groups->push_back(std::move(group));
    group = {e};
  }
  if (!group.empty()) groups->push_back(std::move(group));
  return groups->size() > 1;
}

// Splits an overfull node: new nodes take its lower entries, the node keeps the highest part;
// seps are the branch entries for the new nodes, in order.
BOOL Split(PagedNodes* n, PagedNode* node, std::vector<PagedNode>* parts, std::vector<PagedItem>* seps) {
  std::vector<std::vector<PagedItem>> groups;
  std::vector<DWORD> tails;
  std::vector<PagedItem> raised;  // a tailed branch's key that moves up
  if (node->leaf) {
    if (!GroupLeaf(n, *node, &groups)) return FALSE;
  } else if (n->Tailed()) {
    size_t count = node->items.size();
    if (count < 3) return FALSE;
    size_t m = count / 2;
    groups.emplace_back(node->items.begin(), node->items.begin() + static_cast<long>(m));
    tails.push_back(node->items[m].child);
    raised.push_back(node->items[m]);
    groups.emplace_back(node->items.begin() + static_cast<long>(m + 1), node->items.end());
  } else {
    if (node->items.size() < 2) return FALSE;
    size_t half = node->items.size() / 2;
    groups.emplace_back(node->items.begin(), node->items.begin() + static_cast<long>(half));
    groups.emplace_back(node->items.begin() + static_cast<long>(half), node->items.end());
  }
  for (size_t g = 0; g + 1 < groups.size(); ++g) {
    PagedNode part;
    if (!n->Allocate(&part)) return FALSE;
    part.leaf = node->leaf;
    part.items = std::move(groups[g]);
    PagedItem sep;
    if (!raised.empty()) {
      part.tail = tails[g];
      sep = raised[g];
    } else {
      sep = part.items.back();
    }
    sep.child = part.id;
    seps->push_back(std::move(sep));
    parts->push_back(std::move(part));
  }
  node->items = std::move(groups.back());
  return TRUE;
}

// The new nodes go in before the node on its level.
BOOL Link(Walker* w, std::vector<PagedNode>* parts, PagedNode* node) {
  DWORD before = node->left;
  for (size_t j = 0; j < parts->size(); ++j) {
    (*parts)[j].left = j == 0 ? before : (*parts)[j - 1].id;
    (*parts)[j].right = j + 1 < parts->size() ? (*parts)[j + 1].id : node->id;
  }
  node->left = parts->back().id;
  // Some writers leave links that lead nowhere: only a neighbour that links back is changed.
  PagedNode neighbour;
  if (before == kNoSibling || !w->Read(before, &neighbour) || neighbour.right != node->id ||
      neighbour.leaf != node->leaf)
    return TRUE;
  neighbour.right = parts->front().id;
  return w->n->Write(neighbour);
}

}  // namespace

SHORT PagedInsert(PagedNodes* n, const std::vector<BYTE>& key, DWORD record) {
  Walker w(n);
  std::vector<Step> path;
  if (!Descend(&w, key, record, &path)) return kEngineDamaged;
  PagedNode& leaf = path.back().node;
  auto at = Place(n, &leaf, key, record);
  if (at != leaf.items.end() && CompareEntry(n, key, record, *at) == 0) return 0;
  BOOL highest = at == leaf.items.end();
  leaf.items.insert(at, PagedItem{key, record, 0});
  path.back().dirty = TRUE;
  // A keyed branch's entry follows the highest entry under its child.
  if (!n->Tailed() && highest) {
    for (size_t l = path.size() - 1; l > 0; --l) {
      Step& p = path[l - 1];
      PagedItem& sep = p.node.items[p.slot];
      int c = n->BranchRecords() ? CompareEntry(n, key, record, sep) : n->CompareKeys(key, sep.key);
      if (c <= 0) break;
      sep.key = key;
      sep.record = record;
      p.dirty = TRUE;
      if (p.slot + 1 != p.node.items.size()) break;
    }
  }
  std::vector<PagedNode> added;
  for (size_t l = path.size(); l-- > 0;) {
    Step& s = path[l];
    if (n->Fits(s.node)) continue;
    std::vector<PagedNode> parts;
    std::vector<PagedItem> seps;
    if (!Split(n, &s.node, &parts, &seps)) return kEngineDamaged;
    if (n->Linked() && !Link(&w, &parts, &s.node)) return kEngineWriteFailed;
    s.dirty = TRUE;
    if (l == 0) {
      PagedNode root;
      if (!n->Allocate(&root)) return kEngineWriteFailed;
      root.leaf = FALSE;
      root.items = seps;
      if (n->Tailed()) {
        root.tail = s.node.id;
      } else {
        PagedItem top = s.node.items.back();
        top.child = s.node.id;
        root.items.push_back(std::move(top));
      }
      n->SetRoot(root.id);
      added.push_back(std::move(root));
    } else {
      Step& p = path[l - 1];
      p.node.items.insert(p.node.items.begin() + static_cast<long>(p.slot), seps.begin(), seps.end());
      p.dirty = TRUE;
    }
    for (PagedNode& part : parts) added.push_back(std::move(part));
  }
  for (const PagedNode& node : added)
    if (!n->Write(node)) return kEngineWriteFailed;
  for (const Step& s : path)
    if (s.dirty && !n->Write(s.node)) return kEngineWriteFailed;
  return n->Finish() ? 0 : kEngineWriteFailed;
}

SHORT PagedRemove(PagedNodes* n, const std::vector<BYTE>& key, DWORD record) {
  Walker w(n);
  std::vector<Step> path;
  if (Descend(&w, key, record, &path)) {
    PagedNode& leaf = path.back().node;
    auto at = Place(n, &leaf, key, record);
    if (at != leaf.items.end() && CompareEntry(n, key, record, *at) == 0) {
      leaf.items.erase(at);
      return n->Write(leaf) ? 0 : kEngineWriteFailed;
    }
  }
  // Not under its key (the file was out of step with the table): wherever the record is.
  Walker all(n);
  std::vector<std::pair<DWORD, int>> stack = {{n->Root(), 0}};
  while (!stack.empty()) {
    auto [id, depth] = stack.back();
    stack.pop_back();
    PagedNode node;
    if (depth > kMaxDepth || !all.Read(id, &node)) return kEngineDamaged;
    if (!node.leaf) {
      for (size_t slot = 0; slot < ChildCount(n, node); ++slot)
        stack.push_back({ChildAt(node, slot), depth + 1});
      continue;
    }
    size_t before = node.items.size();
    node.items.erase(std::remove_if(node.items.begin(), node.items.end(),
                                    [record](const PagedItem& e) { return e.record == record; }),
                     node.items.end());
    if (node.items.size() != before && !n->Write(node)) return kEngineWriteFailed;
  }
  return 0;
}

SHORT PagedReplace(PagedNodes* n, const std::vector<BYTE>* before, const std::vector<BYTE>& after,
                   DWORD record) {
  SHORT status = before != nullptr ? PagedRemove(n, *before, record) : SHORT{0};
  return status == 0 ? PagedInsert(n, after, record) : status;
}
