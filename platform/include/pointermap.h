// A table from addresses to values, for the registries that record every block of the program.
//
// Each allocation of the program looks its block up, enters it and takes it out again; a
// node-based map spends a node and a division by a prime on each. Here the slots are an array
// (linear probing, a multiplicative hash, at most half full, removal by shifting the run back), so
// a look-up is a multiplication and a few neighbouring slots. The keys are an array apart from the
// values: a probe reads keys alone, eight to a cache line, and a slot's value is read or written
// once its key is found. The null address is never a key.
// Values move when the table grows or a key is removed: a pointer from Find lasts until the next
// Put or Erase. Not synchronised: its owner's lock guards it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

template <class V>
class PointerMap {
  // A free slot's value stays as it was, never read again: nothing is to be released with it.
  static_assert(std::is_trivially_copyable_v<V> && std::is_trivially_destructible_v<V>);

 public:
  // The value of key, null when key is not in the table.
  V* Find(const void* key) {
    if (key == nullptr || count_ == 0) return nullptr;
    for (std::size_t i = Home(key);; i = Next(i)) {
      if (keys_[i] == key) return &values_[i];
      if (keys_[i] == nullptr) return nullptr;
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
    for (; keys_[i] != nullptr; i = Next(i)) {
      if (keys_[i] == key) {
        values_[i] = value;
        return true;
      }
    }
    keys_[i] = key;
    values_[i] = value;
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
    while (keys_[hole] != key) {
      if (keys_[hole] == nullptr) return false;
      hole = Next(hole);
    }
    if (value != nullptr) *value = std::move(values_[hole]);
    // Every later key of the run that may sit in the hole moves back into it.
    for (std::size_t i = Next(hole); keys_[i] != nullptr; i = Next(i)) {
      const std::size_t home = Home(keys_[i]);
      if (((i - home) & Mask()) >= ((i - hole) & Mask())) {
        keys_[hole] = keys_[i];
        values_[hole] = std::move(values_[i]);
        hole = i;
      }
    }
    keys_[hole] = nullptr;
    --count_;
    return true;
  }

  std::size_t size() const { return count_; }
  // The keys the table holds room for without growing.
  std::size_t capacity() const { return slotCount_ / 2; }

  // Takes every key out, keeping the room.
  void Clear() {
    for (std::size_t i = 0; i < slotCount_; ++i) keys_[i] = nullptr;
    count_ = 0;
  }

  // Calls visit(key, value) for every key, in no particular order, taking each out as it goes: one
  // pass where ForEach and Clear would make two. visit must not change the table; the room is kept.
  // The pass ends at the last key: a table whose keys went one by one is not read at all.
  template <class Visit>
  void Drain(Visit visit) {
    for (std::size_t i = 0; count_ != 0; ++i) {
      if (keys_[i] != nullptr) {
        visit(const_cast<void*>(keys_[i]), values_[i]);
        keys_[i] = nullptr;
        --count_;
      }
    }
  }

  // Calls visit(key, value) for every key, in no particular order; visit must not change the table.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (std::size_t i = 0; i < slotCount_; ++i) {
      if (keys_[i] != nullptr) visit(const_cast<void*>(keys_[i]), values_[i]);
    }
  }

 private:
  std::size_t Mask() const { return slotCount_ - 1; }
  std::size_t Next(std::size_t i) const { return (i + 1) & Mask(); }
  // The top bits of the key times 2^64 over the golden ratio: blocks a few strides apart, as an
  // allocator hands them out, fall in slots far apart, at one multiply and one shift.
  std::size_t Home(const void* key) const {
    const auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> homeShift_);
  }

  bool Grow() {
    const std::size_t slotCount = slotCount_ != 0 ? slotCount_ * 2 : 16;
    std::unique_ptr<const void*[]> keys(new (std::nothrow) const void*[slotCount]());
    std::unique_ptr<V[]> values(new (std::nothrow) V[slotCount]());
    if (keys == nullptr || values == nullptr) return false;
    keys.swap(keys_);
    values.swap(values_);
    const std::size_t oldCount = slotCount_;
    slotCount_ = slotCount;
    homeShift_ = 64 - static_cast<unsigned>(std::countr_zero(slotCount_));
    for (std::size_t at = 0; at < oldCount; ++at) {
      if (keys[at] == nullptr) continue;
      std::size_t i = Home(keys[at]);
      while (keys_[i] != nullptr) i = Next(i);
      keys_[i] = keys[at];
      values_[i] = std::move(values[at]);
    }
    return true;
  }

  std::unique_ptr<const void*[]> keys_;  // null in a free slot
  std::unique_ptr<V[]> values_;
  std::size_t slotCount_ = 0;
  unsigned homeShift_ = 63;  // 64 less the bits of a slot's index
  std::size_t count_ = 0;
};
