// The heap budget. Every block the program keeps on its heap (menu records,
// stored strings, saved screen regions) is taken through here, so that the
// "largest free block" test before each allocation means something and tests
// can run the program out of memory on purpose. The end of the program hands
// the whole heap back (HeapReleaseAll), as the run's memory never outlives it.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

inline constexpr std::size_t DefaultHeapLimit = std::size_t{64} << 20;

// The blocks in use are linked, so that the end of the program can free
// them all.
struct HeapBlock;
struct HeapState {
  HeapBlock* Blocks = nullptr;
  std::size_t InUse = 0;
  std::size_t Limit = DefaultHeapLimit;
};

void SetHeapLimit(std::size_t bytes);
std::size_t HeapInUse();
// The largest block that can be allocated now.
std::size_t MaxAvail();

// A block of size bytes, zero-filled; null, allocating nothing, when MaxAvail
// is smaller.
void* HeapAlloc(std::size_t size);
// Frees a block of HeapAlloc with the size it was taken with; null is ignored.
void HeapFree(void* block, std::size_t size);
// Frees every block and restores the default limit.
void HeapReleaseAll();

// Plain records on the heap: value-initialised, never destructed, so they
// must be trivially destructible.
template <class T>
T* HeapNew() {
  static_assert(std::is_trivially_destructible_v<T>);
  void* block = HeapAlloc(sizeof(T));
  return block ? new (block) T{} : nullptr;
}

template <class T>
void HeapDispose(T* record) {
  HeapFree(record, sizeof(T));
}
