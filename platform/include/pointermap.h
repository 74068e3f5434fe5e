// A table from addresses to values, for the registries that record every block of the program.
//
// Each allocation of the program looks its block up, enters it and takes it out again; a
// node-based map spends a node and a division by a prime on each. Here the slots are one array
// (linear probing, a multiplicative hash, at most half full, removal by shifting the run back), so
// a look-up is a multiplication and a few neighbouring slots. The null address is never a key.
// Values move when the table grows or a key is removed: a pointer from Find lasts until the next
// Put or Erase. Not synchronised: its owner's lock guards it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

template <class V>
class PointerMap {
 public:
  // The value of key, null when key is not in the table.
  V* Find(const void* key) {
    if (key == nullptr || count_ == 0) return nullptr;
    for (std::size_t i = Home(key);; i = Next(i)) {
      if (slots_[i].key == key) return &slots_[i].value;
      if (slots_[i].key == nullptr) return nullptr;
    }
  }
  const V* Find(const void* key) const { return const_cast<PointerMap*>(this)->Find(key); }

  // Enters key with value, replacing the value of a key already there; false (the table as it
  // was) without memory.
  bool Put(const void* key, const V& value) {
    if (key == nullptr) return false;
    if ((count_ + 1) * 2 > slotCount_) {
      // A key already there needs no room.
      if (V* there = Find(key)) {
        *there = value;
        return true;
      }
      if (!Grow()) return false;
    }
    // One walk of the run finds the key or the free slot that ends it.
    std::size_t i = Home(key);
    for (; slots_[i].key != nullptr; i = Next(i)) {
      if (slots_[i].key == key) {
        slots_[i].value = value;
        return true;
      }
    }
    slots_[i].key = key;
    slots_[i].value = value;
    ++count_;
    return true;
  }

  // Takes key out; false when it was not there.
  bool Erase(const void* key) { return Take(key, nullptr); }

  // Takes key out, its value to *value unless value is null; false (value untouched) when key was
  // not there.
  bool Take(const void* key, V* value) {
    if (key == nullptr || count_ == 0) return false;
    std::size_t hole = Home(key);
    while (slots_[hole].key != key) {
      if (slots_[hole].key == nullptr) return false;
      hole = Next(hole);
    }
    if (value != nullptr) *value = std::move(slots_[hole].value);
    // Every later key of the run that may sit in the hole moves back into it.
    for (std::size_t i = Next(hole); slots_[i].key != nullptr; i = Next(i)) {
      const std::size_t home = Home(slots_[i].key);
      if (((i - home) & Mask()) >= ((i - hole) & Mask())) {
        slots_[hole] = std::move(slots_[i]);
        hole = i;
      }
    }
    slots_[hole] = Slot{};
    --count_;
    return true;
  }

  std::size_t size() const { return count_; }
  // The keys the table holds room for without growing.
  std::size_t capacity() const { return slotCount_ / 2; }

  // Takes every key out, keeping the room.
  void Clear() {
    for (Slot& slot : slots_) slot = Slot{};
    count_ = 0;
  }

  // Calls visit(key, value) for every key, in no particular order, taking each out as it goes: one
  // pass where ForEach and Clear would make two. visit must not change the table; the room is kept.
  // The pass ends at the last key: a table whose keys went one by one is not read at all.
  template <class Visit>
  void Drain(Visit visit) {
    for (auto slot = slots_.begin(); count_ != 0; ++slot) {
      if (slot->key != nullptr) {
        visit(const_cast<void*>(slot->key), slot->value);
        *slot = Slot{};
        --count_;
      }
    }
  }

  // Calls visit(key, value) for every key, in no particular order; visit must not change the table.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (const Slot& slot : slots_) {
      if (slot.key != nullptr) visit(const_cast<void*>(slot.key), slot.value);
    }
  }

 private:
  struct Slot {
    const void* key = nullptr;
    V value{};
  };

  // The slot count is kept apart from the array's: the array's is a division by the slot's size.
  std::size_t Mask() const { return slotCount_ - 1; }
  std::size_t Next(std::size_t i) const { return (i + 1) & Mask(); }
  // The top bits of the key times 2^64 over the golden ratio: blocks a few strides apart, as an
  // allocator hands them out, fall in slots far apart, at one multiply and one shift.
  std::size_t Home(const void* key) const {
    const auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> homeShift_);
  }

  bool Grow() {
    std::vector<Slot> old;
    try {
      old.resize(slots_.empty() ? 16 : slots_.size() * 2);
    } catch (const std::bad_alloc&) {
      return false;
    }
    old.swap(slots_);
    slotCount_ = slots_.size();
    homeShift_ = 64 - static_cast<unsigned>(std::countr_zero(slotCount_));
    count_ = 0;
    for (Slot& slot : old) {
      if (slot.key == nullptr) continue;
      std::size_t i = Home(slot.key);
      while (slots_[i].key != nullptr) i = Next(i);
      slots_[i] = std::move(slot);
      ++count_;
    }
    return true;
  }

  std::vector<Slot> slots_;
  std::size_t slotCount_ = 0;
  unsigned homeShift_ = 63;  // 64 less the bits of a slot's index
  std::size_t count_ = 0;
};
