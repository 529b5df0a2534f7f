#include "GameLib/xmpp/XmlNodeMemory.h"

#include <new>

namespace buzz {

namespace {

// Blocks in classes of 16 bytes up to 128 (every node is smaller); each list
// keeps at most as many as a large stanza frees at once.
constexpr size_t kGrain = 16;
constexpr size_t kClasses = 8;
constexpr unsigned kMaxFreeBlocks = 512;

struct FreeBlock {
  FreeBlock* next;
};

struct FreeLists {
  FreeBlock* head[kClasses] = {};
  unsigned count[kClasses] = {};
  ~FreeLists();
};

// Set once this thread's lists are gone (at its exit): nodes freed later go
// straight back to the heap.
thread_local bool t_lists_gone = false;
thread_local FreeLists t_lists;

FreeLists::~FreeLists() {
  for (size_t c = 0; c < kClasses; ++c) {
    while (FreeBlock* block = head[c]) {
      XmlNodeMemory::Unpoison(block, (c + 1) * kGrain);
      head[c] = block->next;
      ::operator delete(block);
    }
  }
  t_lists_gone = true;
}

// Wraps for size 0, which then takes the plain path.
size_t ClassOf(size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* XmlNodeMemory::Allocate(size_t size) {
  const size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  const size_t blockSize = (c + 1) * kGrain;
  void* block = nullptr;
  if (!t_lists_gone) {
    FreeLists& lists = t_lists;
    if (FreeBlock* free = lists.head[c]) {
      Unpoison(free, blockSize);
      lists.head[c] = free->next;
      --lists.count[c];
      block = free;
    }
  }
  // Always a whole class, so that any node of the class fits the block later.
  if (!block) block = ::operator new(blockSize);
  Poison(static_cast<char*>(block) + size, blockSize - size);
  return block;
}

void XmlNodeMemory::Free(void* block, size_t size) noexcept {
  if (!block) return;
  const size_t c = ClassOf(size);
  if (c < kClasses && !t_lists_gone) {
    FreeLists& lists = t_lists;
    if (lists.count[c] < kMaxFreeBlocks) {
      // The write also catches a second delete of the same node, whose block
      // is poisoned by then.
      FreeBlock* free = static_cast<FreeBlock*>(block);
      free->next = lists.head[c];
      Poison(block, (c + 1) * kGrain);
      lists.head[c] = free;
      ++lists.count[c];
      return;
    }
  }
  if (c < kClasses) Unpoison(block, (c + 1) * kGrain);
  ::operator delete(block);
}

}  // namespace buzz
