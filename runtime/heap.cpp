#include "runtime/heap.h"

#include <cassert>
#include <cstdlib>

namespace {

// Blocks are linked so that the end of the program can free them all.
struct alignas(std::max_align_t) BlockHeader {
  BlockHeader* prev;
  BlockHeader* next;
  std::size_t size;
};

constexpr std::size_t kHeaderSize = sizeof(BlockHeader);

BlockHeader* blocks = nullptr;
std::size_t in_use = 0;
std::size_t limit = DefaultHeapLimit;

}  // namespace

void SetHeapLimit(std::size_t bytes) { limit = bytes; }
std::size_t HeapInUse() { return in_use; }
std::size_t MaxAvail() { return in_use >= limit ? 0 : limit - in_use; }

void* HeapAlloc(std::size_t size) {
  if (MaxAvail() < size) return nullptr;
  auto* header = static_cast<BlockHeader*>(std::calloc(1, kHeaderSize + size));
  if (header == nullptr) return nullptr;
  header->size = size;
  header->next = blocks;
  if (blocks) blocks->prev = header;
  blocks = header;
  in_use += size;
  return reinterpret_cast<char*>(header) + kHeaderSize;
}

void HeapFree(void* block, std::size_t size) {
  if (block == nullptr) return;
  auto* header = reinterpret_cast<BlockHeader*>(static_cast<char*>(block) - kHeaderSize);
  assert(size == header->size);
  (void)size;
  if (header->prev) header->prev->next = header->next;
  else blocks = header->next;
  if (header->next) header->next->prev = header->prev;
  in_use -= header->size;
  std::free(header);
}

void HeapReleaseAll() {
  while (blocks) {
    BlockHeader* next = blocks->next;
    std::free(blocks);
    blocks = next;
  }
  in_use = 0;
  limit = DefaultHeapLimit;
}
