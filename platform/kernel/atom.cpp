// Atom tables: case-insensitive strings with reference counts, numbered from 0xC000.
#include "kernel/atom.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Counted in bytes without the terminator; a longer name is refused, not shortened.
constexpr size_t kMaxAtomName = 255;

// An entry's position is its atom's number, so entries are emptied for reuse and not erased from
// the vector, which would renumber those after it.
struct AtomEntry {
  std::string name;  // empty: free slot
  unsigned refs = 0;
};

class AtomTable {
 public:
  ATOM Add(LPCSTR name) {
    ATOM integer = 0;
    switch (Classify(name, &integer)) {
      case Kind::kBad:
        return 0;
      case Kind::kInteger:
        return integer;
      case Kind::kString:
        break;
    }
    // A repeated add only counts a reference and keeps the first spelling: after "Foo" and then
    // "FOO", the atom has two references and is still named "Foo".
    if (ATOM found = Lookup(name)) {
      ++entries_[found - MAXINTATOM].refs;
      return found;
    }
    // The lowest free slot is taken first, so the number of a deleted atom can later stand for
    // another string.
    size_t slot = 0;
    while (slot < entries_.size() && entries_[slot].refs != 0) ++slot;
    if (slot == entries_.size()) {
      // An ATOM has 16 bits, so slots end where MAXINTATOM + slot would pass 0xFFFF.
      if (entries_.size() >= 0x10000 - MAXINTATOM) return 0;
      entries_.emplace_back();
    }
    entries_[slot].name = name;
    entries_[slot].refs = 1;
    index_[Folded(name)] = slot;
    return static_cast<ATOM>(MAXINTATOM + slot);
  }

  ATOM Find(LPCSTR name) const {
    ATOM integer = 0;
    switch (Classify(name, &integer)) {
      case Kind::kBad:
        return 0;
      case Kind::kInteger:
        return integer;
      case Kind::kString:
        break;
    }
    return Lookup(name);
  }

  // Returns 0 on success and the atom itself on failure, the reverse of Add. The string goes only
  // when its last reference does.
  ATOM Delete(ATOM atom) {
    if (atom < MAXINTATOM) return 0;  // integer atoms are never stored
    AtomEntry* e = Entry(atom);
    if (!e) return atom;
    if (--e->refs == 0) {
      // The index key is rebuilt from the name, so this must come before the name is cleared;
      // otherwise the index would keep leading to a freed slot.
      index_.erase(Folded(e->name.c_str()));
      e->name.clear();
    }
    return 0;
  }

  UINT Name(ATOM atom, LPSTR buffer, int size) const {
    if (!buffer || size <= 0 || atom == 0) return 0;
    std::string text;
    if (atom < MAXINTATOM) {
      // This is the form Classify reads back, so "#123" added again gives atom 123.
      text = "#" + std::to_string(atom);
    } else {
      const AtomEntry* e = const_cast<AtomTable*>(this)->Entry(atom);
      if (!e) {
        buffer[0] = '\0';
        return 0;
      }
      text = e->name;
    }
    // One byte is kept for the terminator: "Hello" with size 4 is stored as "Hel" and 3 is
    // returned.
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
  }

 private:
  enum class Kind { kBad, kInteger, kString };

  static Kind Classify(LPCSTR name, ATOM* integer) {
    // This must come before strlen, since such a name is a number and not an address.
    if (IS_INTRESOURCE(name)) {
      auto v = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
      if (v == 0 || v >= MAXINTATOM) return Kind::kBad;
      *integer = v;
      return Kind::kInteger;
    }
    size_t len = std::strlen(name);
    if (len == 0 || len > kMaxAtomName) return Kind::kBad;
    if (name[0] == '#' && len > 1) {
      unsigned long v = 0;
      for (size_t i = 1; i < len; ++i) {
        if (name[i] < '0' || name[i] > '9') return Kind::kString;
        v = v * 10 + static_cast<unsigned>(name[i] - '0');
        // Stopping at the limit also keeps v from overflowing. "#12" is integer 12 and "#12a" a
        // string, but "#99999x" is refused before its x is seen.
        if (v >= MAXINTATOM) return Kind::kBad;
      }
      if (v == 0) return Kind::kBad;
      *integer = static_cast<ATOM>(v);
      return Kind::kInteger;
    }
    return Kind::kString;
  }

  // The name as the index keys it: every letter folded.
  static std::string Folded(LPCSTR name) {
    std::string key(name);
    for (char& c : key) c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
    return key;
  }

  // Case folding in the ANSI code page: ASCII letters and the Latin-1 letters 0xC0..0xDE.
  static unsigned char Fold(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    // 0xF7 is the division sign, not a letter, and 0xFF has no capital in this range, so both stay
    // as they are; 0xE9 becomes 0xC9.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    return c;
  }

  // A look-up by name costs the same however many atoms there are: window properties are asked for
  // by name on every paint.
  ATOM Lookup(LPCSTR name) const {
    const auto it = index_.find(Folded(name));
    return it == index_.end() ? ATOM{0} : static_cast<ATOM>(MAXINTATOM + it->second);
  }

  AtomEntry* Entry(ATOM atom) {
    size_t slot = static_cast<size_t>(atom - MAXINTATOM);
    // A freed slot gives null, so a second delete of the same atom fails as long as its slot has
    // not been reused.
    if (atom < MAXINTATOM || slot >= entries_.size() || entries_[slot].refs == 0) return nullptr;
    return &entries_[slot];
  }

  std::vector<AtomEntry> entries_;
  std::unordered_map<std::string, size_t> index_;  // folded name -> slot of each atom in use
};

AtomTable& GlobalTable() {
  static AtomTable table;
  return table;
}

// Numbers from this table mean nothing in the global one, so an atom must be deleted through the
// family of functions that added it.
AtomTable& LocalTable() {
  static AtomTable table;
  return table;
}

}  // namespace

ATOM GlobalAddAtom(LPCSTR name) {
  return name ? GlobalTable().Add(name) : 0;
}
ATOM GlobalFindAtom(LPCSTR name) {
  return name ? GlobalTable().Find(name) : 0;
}
ATOM GlobalDeleteAtom(ATOM atom) {
  return GlobalTable().Delete(atom);
}
UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size) {
  return GlobalTable().Name(atom, buffer, size);
}

ATOM AddAtom(LPCSTR name) {
  return name ? LocalTable().Add(name) : 0;
}
ATOM FindAtom(LPCSTR name) {
  return name ? LocalTable().Find(name) : 0;
}
ATOM DeleteAtom(ATOM atom) {
  return LocalTable().Delete(atom);
}
UINT GetAtomName(ATOM atom, LPSTR buffer, int size) {
  return LocalTable().Name(atom, buffer, size);
}
BOOL InitAtomTable(int size) {
  // The size reserves nothing, because the table grows as atoms are added.
  return size > 0;
}
