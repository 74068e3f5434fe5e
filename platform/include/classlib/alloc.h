// Raw memory for the class library's objects, strings and collections, drawn from the heap
// manager's default pool so that forced allocation failures reach them.
#pragma once

#include <cstddef>

// Never null: throws the memory exception when the pool refuses.
void* AfxAllocMemory(std::size_t nSize);
// Null when the pool refuses (for callers that report failure themselves).
void* AfxTryAllocMemory(std::size_t nSize) noexcept;
void AfxFreeMemory(void* p) noexcept;
