// A memory resource that keeps every small piece given back to it for the next request of its size.
//
// Node-based containers take and give back one small piece for each element; a registry that
// records every block of the program does so on every allocation, and the general allocator's work
// for those pieces would cost more than the blocks themselves. Pieces of up to kLargest bytes are
// kept on one list per 16-byte size; larger ones (bucket arrays) come from and go back to the
// global operator new. Not synchronised: its owner's lock guards it. Pieces still on its lists are
// released when it is destroyed, so it must outlive the containers that use it.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <new>

class RecycledNodes final : public std::pmr::memory_resource {
 public:
  RecycledNodes() = default;
  RecycledNodes(const RecycledNodes&) = delete;
  RecycledNodes& operator=(const RecycledNodes&) = delete;
  ~RecycledNodes() override {
    for (std::size_t size = 0; size < kSizes; ++size) {
      while (Piece* piece = free_[size]) {
        free_[size] = piece->next;
        ::operator delete(piece);
      }
    }
  }

 private:
  static constexpr std::size_t kStep = 16;
  static constexpr std::size_t kSizes = 16;
  static constexpr std::size_t kLargest = kStep * kSizes;

  struct Piece {
    Piece* next;
  };

  static constexpr std::size_t PieceBytes(std::size_t size) { return (size + 1) * kStep; }

  // The list of a request, or kSizes for one that goes to operator new.
  static std::size_t SizeOf(std::size_t bytes, std::size_t alignment) {
    if (bytes > kLargest || alignment > alignof(std::max_align_t)) return kSizes;
    return bytes == 0 ? 0 : (bytes - 1) / kStep;
  }

  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    const std::size_t size = SizeOf(bytes, alignment);
    if (size == kSizes) return ::operator new (bytes, std::align_val_t{alignment});
    if (Piece* piece = free_[size]) {
      free_[size] = piece->next;
      return piece;
    }
    return ::operator new(PieceBytes(size));
  }

  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
    const std::size_t size = SizeOf(bytes, alignment);
    if (size == kSizes) {
      ::operator delete (p, std::align_val_t{alignment});
      return;
    }
    auto* piece = static_cast<Piece*>(p);
    piece->next = free_[size];
    free_[size] = piece;
  }

  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  Piece* free_[kSizes] = {};
};
