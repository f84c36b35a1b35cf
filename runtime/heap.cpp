/*
 * Hands out blocks from calloc with a header in front of each, and keeps the headers in one doubly
 * linked list headed by Runtime.Heap.Blocks. HeapFree steps back from the caller's pointer to the
 * header and unlinks it without a search. InUse counts the callers' bytes only, not the headers.
 */
#include "runtime/heap.h"

#include <cassert>
#include <cstdlib>

#include "runtime/program.h"

// The alignment makes the header's size a multiple of it, so the address just past the header
// suits any ordinary type.
struct alignas(std::max_align_t) HeapBlock {
  HeapBlock* prev;
  HeapBlock* next;
  std::size_t size;
};

namespace {

constexpr std::size_t kHeaderSize = sizeof(HeapBlock);

}  // namespace

void SetHeapLimit(std::size_t bytes) { Runtime.Heap.Limit = bytes; }
std::size_t HeapInUse() { return Runtime.Heap.InUse; }
// A limit set below what is in use gives 0 here; the unsigned subtraction would wrap to a huge
// size.
std::size_t MaxAvail() { return Runtime.Heap.InUse >= Runtime.Heap.Limit ? 0 : Runtime.Heap.Limit - Runtime.Heap.InUse; }

void* HeapAlloc(std::size_t size) {
  if (MaxAvail() < size) return nullptr;
  auto* header = static_cast<HeapBlock*>(std::calloc(1, kHeaderSize + size));
  if (header == nullptr) return nullptr;
  header->size = size;
  header->next = Runtime.Heap.Blocks;
  if (Runtime.Heap.Blocks) Runtime.Heap.Blocks->prev = header;
  Runtime.Heap.Blocks = header;
  Runtime.Heap.InUse += size;
  return reinterpret_cast<char*>(header) + kHeaderSize;
}

void HeapFree(void* block, std::size_t size) {
  if (block == nullptr) return;
  auto* header = reinterpret_cast<HeapBlock*>(static_cast<char*>(block) - kHeaderSize);
  assert(size == header->size);
  (void)size;
  if (header->prev) header->prev->next = header->next;
  else Runtime.Heap.Blocks = header->next;
  if (header->next) header->next->prev = header->prev;
  Runtime.Heap.InUse -= header->size;
  std::free(header);
}

void HeapReleaseAll() {
  while (Runtime.Heap.Blocks) {
    HeapBlock* next = Runtime.Heap.Blocks->next;
    std::free(Runtime.Heap.Blocks);
    Runtime.Heap.Blocks = next;
  }
  Runtime.Heap = HeapState{};
}
