// The registry of compiled resource tables and the lookups over it.
#include "kernel/resource.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Table {
  const ResourceItem* items;
  std::size_t count;
};

// A resource typed and named by number, by its type and name in one key.
struct NumberedItem {
  std::uint32_t key;
  const ResourceItem* item;
};

std::uint32_t NumberedKey(WORD type, WORD name) {
  return (std::uint32_t{type} << 16) | name;
}

// A module's instance handle is the address of its record; the deque keeps records in place.
struct Module {
  explicit Module(std::string moduleName) : name(std::move(moduleName)) {}
  std::string name;
  std::vector<Table> tables;
  // The resources typed and named by number (strings are looked up at every message), sorted by
  // key, the first registered of each key alone: made at the first such look-up after a table came.
  std::vector<NumberedItem> numbered;
  std::atomic<bool> numberedMade{false};
};

std::mutex& NumberedLock() {
  static std::mutex lock;
  return lock;
}

void MakeNumbered(Module& module) {
  const std::lock_guard<std::mutex> guard(NumberedLock());
  if (module.numberedMade.load(std::memory_order_relaxed)) return;
  std::vector<NumberedItem> items;
  for (const Table& t : module.tables) {
    for (std::size_t i = 0; i < t.count; ++i) {
      const ResourceItem& r = t.items[i];
      if (r.typeName == nullptr && r.nameText == nullptr)
        items.push_back({NumberedKey(r.typeId, r.nameId), &r});
    }
  }
  // Stable: of the resources of one key the first in registration order stays, as the search in
  // order would find it.
  std::stable_sort(items.begin(), items.end(),
                   [](const NumberedItem& a, const NumberedItem& b) { return a.key < b.key; });
  items.erase(std::unique(items.begin(), items.end(),
                          [](const NumberedItem& a, const NumberedItem& b) { return a.key == b.key; }),
              items.end());
  module.numbered = std::move(items);
  module.numberedMade.store(true, std::memory_order_release);
}

const ResourceItem* FindNumbered(Module& module, WORD type, WORD name) {
  if (!module.numberedMade.load(std::memory_order_acquire)) MakeNumbered(module);
  const std::uint32_t key = NumberedKey(type, name);
  const auto at = std::lower_bound(module.numbered.begin(), module.numbered.end(), key,
                                   [](const NumberedItem& a, std::uint32_t k) { return a.key < k; });
  return at != module.numbered.end() && at->key == key ? at->item : nullptr;
}

// Built on first use: generated tables register during static initialisation in any order.
std::deque<Module>& Modules() {
  static std::deque<Module> modules;
  return modules;
}

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameTextNoCase(LPCSTR a, LPCSTR b) {
  for (; *a && *b; ++a, ++b) {
    if (UpperAscii(*a) != UpperAscii(*b)) return false;
  }
  return *a == *b;
}

Module* FindModule(LPCSTR name) {
  for (Module& m : Modules()) {
    if (SameTextNoCase(m.name.c_str(), name)) return &m;
  }
  return nullptr;
}

Module* ModuleOf(HINSTANCE instance) {
  if (!instance) return FindModule("");
  for (Module& m : Modules()) {
    if (reinterpret_cast<HINSTANCE>(&m) == instance) return &m;
  }
  return nullptr;
}

// A wanted type or name: a number, or a text (a "#123" text counts as the number 123).
struct Key {
  bool isNumber = false;
  WORD id = 0;
  LPCSTR text = nullptr;
};

bool MakeKey(LPCSTR p, Key& key) {
  if (IS_INTRESOURCE(p)) {
    key.isNumber = true;
    key.id = LOWORD(reinterpret_cast<std::uintptr_t>(p));
    return true;
  }
  if (p[0] == '#') {
    unsigned long value = 0;
    const char* q = p + 1;
    if (*q == '\0') return false;
    for (; *q; ++q) {
      if (*q < '0' || *q > '9') return false;
      value = value * 10 + static_cast<unsigned long>(*q - '0');
      if (value > 0xFFFF) return false;
    }
    key.isNumber = true;
    key.id = static_cast<WORD>(value);
    return true;
  }
  key.text = p;
  return true;
}

bool Matches(const Key& key, WORD id, LPCSTR text) {
  if (key.isNumber) return text == nullptr && id == key.id;
  return text != nullptr && SameTextNoCase(text, key.text);
}

const ResourceItem* Find(Module* module, const Key& name, const Key& type) {
  if (!module) return nullptr;
  if (name.isNumber && type.isNumber) return FindNumbered(*module, type.id, name.id);
  for (const Table& t : module->tables) {
    for (std::size_t i = 0; i < t.count; ++i) {
      const ResourceItem& r = t.items[i];
      if (Matches(type, r.typeId, r.typeName) && Matches(name, r.nameId, r.nameText)) return &r;
    }
  }
  return nullptr;
}

// Stands in for the bytes of an empty resource, so that a found resource always loads to non-null.
const BYTE kEmptyData[1] = {0};

}  // namespace

HINSTANCE RegisterResourceTable(LPCSTR moduleName, const ResourceItem* items, std::size_t count) {
  if (!moduleName) moduleName = "";
  Module* m = FindModule(moduleName);
  if (!m) m = &Modules().emplace_back(moduleName);
  if (items && count) {
    const std::lock_guard<std::mutex> guard(NumberedLock());
    m->tables.push_back(Table{items, count});
    m->numberedMade.store(false, std::memory_order_release);
  }
  return reinterpret_cast<HINSTANCE>(m);
}

HINSTANCE GetModuleHandle(LPCSTR moduleName) {
  Module* m = FindModule(moduleName ? moduleName : "");
  if (!m && !moduleName) return RegisterResourceTable("", nullptr, 0);
  return reinterpret_cast<HINSTANCE>(m);
}

HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  if (!name || !type) return nullptr;
  Key nameKey;
  Key typeKey;
  if (!MakeKey(name, nameKey) || !MakeKey(type, typeKey)) return nullptr;
  const ResourceItem* r = Find(ModuleOf(instance), nameKey, typeKey);
  return reinterpret_cast<HRSRC>(const_cast<ResourceItem*>(r));
}

HGLOBAL LoadResource(HINSTANCE, HRSRC resource) {
  if (!resource) return nullptr;
  const auto* r = reinterpret_cast<const ResourceItem*>(resource);
  const BYTE* data = r->data ? r->data : kEmptyData;
  return const_cast<BYTE*>(data);
}

LPVOID LockResource(HGLOBAL data) {
  return data;
}

DWORD SizeofResource(HINSTANCE, HRSRC resource) {
  return resource ? reinterpret_cast<const ResourceItem*>(resource)->size : 0;
}

BOOL FreeResource(HGLOBAL) {
  return FALSE;
}

BOOL EnumResourceNames(HINSTANCE instance, LPCSTR type, ENUMRESNAMEPROC proc, LPARAM param) {
  Key typeKey;
  Module* module = ModuleOf(instance);
  if (!module || !type || !proc || !MakeKey(type, typeKey)) return FALSE;
  // Taken first, so that proc may look resources up.
  std::vector<const ResourceItem*> found;
  for (const Table& t : module->tables) {
    for (std::size_t i = 0; i < t.count; ++i) {
      const ResourceItem& r = t.items[i];
      if (!Matches(typeKey, r.typeId, r.typeName)) continue;
      Key nameKey;
      nameKey.isNumber = r.nameText == nullptr;
      nameKey.id = r.nameId;
      nameKey.text = r.nameText;
      // A name registered again later is hidden by the first, as the look-ups find it.
      if (Find(module, nameKey, typeKey) == &r) found.push_back(&r);
    }
  }
  for (const ResourceItem* r : found) {
    LPCSTR name = r->nameText ? r->nameText : MAKEINTRESOURCE(r->nameId);
    if (!proc(reinterpret_cast<HINSTANCE>(module), type, name, param)) break;
  }
  return found.empty() ? FALSE : TRUE;
}

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = '\0';
  if (id > 0xFFFF) return 0;
  HRSRC found = FindResource(instance, MAKEINTRESOURCE(id), RT_STRING);
  if (!found) return 0;
  const auto* r = reinterpret_cast<const ResourceItem*>(found);
  std::size_t n = r->size;
  if (n > static_cast<std::size_t>(size - 1)) n = static_cast<std::size_t>(size - 1);
  if (n) std::memcpy(buffer, r->data, n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
